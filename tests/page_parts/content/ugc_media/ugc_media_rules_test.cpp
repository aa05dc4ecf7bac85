// The pure rules of user-content media: the grid of a post's pictures, the
// address of a picture named by key, which image a tap opens, the editor's
// limits from the capabilities and the tags kept.
#include "page_parts/content/ugc/ugc_tag_choice.h"
#include "services/content/ugc/ugc_media_draft.h"
#include "services/content/ugc/ugc_media_grid.h"

#include <gtest/gtest.h>

namespace zk::test {
namespace ugc_media_rules_test {

// The size defaults to 0 by 0, which stands for a medium of unknown size.
UgcMedia medium(const QString& kind, int w = 0, int h = 0) {
    UgcMedia m;
    m.kind = kind;
    m.w = w;
    m.h = h;
    return m;
}

TEST(UgcMediaGridTest, CellsFollowTheCountAndTheWidth) {
    struct Case {
        const char* name;
        QList<QSize> sizes;
        // A width of 0 or below means no bound, so the grid takes its own greatest width: 240 for
        // a single picture, 360 for several.
        int width;
        QSize size;
        int columns;
        QRect last;
    };
    // A single picture is at most 240 wide, and its ratio is held between 0.75 and 16:9: 1000 by
    // 4000 is 0.25, becomes 0.75, and 240 / 0.75 gives 320. Several pictures share at most 360
    // with gaps of 4. Five in three columns give (360 - 8) / 3 = 117 rounded down, so the second
    // column starts at 121 and two rows are 2 * 117 + 4 = 238 high.
    const QList<Case> cases = {
        {"nothing", {}, 400, QSize(), 0, QRect()},
        {"portrait clamped to 0.75", {{1000, 4000}}, 400, {240, 320}, 1, {0, 0, 240, 320}},
        {"wide clamped to 16:9", {{4000, 1000}}, 400, {240, 135}, 1, {0, 0, 240, 135}},
        {"no size is a square", {{0, 600}}, 400, {240, 240}, 1, {0, 0, 240, 240}},
        {"narrow single", {{800, 600}}, 200, {200, 150}, 1, {0, 0, 200, 150}},
        {"unbounded single", {{800, 600}}, 0, {240, 180}, 1, {0, 0, 240, 180}},
        {"two in two columns", {{1, 1}, {1, 1}}, 300, {300, 148}, 2, {152, 0, 148, 148}},
        {"four in two columns", {{1, 1}, {1, 1}, {1, 1}, {1, 1}}, 500, {360, 360}, 2, {182, 182, 178, 178}},
        {"five in three columns", {{1, 1}, {1, 1}, {1, 1}, {1, 1}, {1, 1}}, 500, {360, 238}, 3, {121, 121, 117, 117}},
        {"nine unbounded", QList<QSize>(9, QSize(1, 1)), -1, {360, 359}, 3, {242, 242, 117, 117}},
    };
    // Rounding down leaves the total width as it is but not the height: nine pictures are 360
    // wide, yet 3 * 117 + 8 = 359 high. Four pictures take two columns, not three with one left
    // over.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const UgcMediaGrid g = UgcMediaGrid::of(c.sizes, c.width);
        EXPECT_EQ(g.columns, c.columns);
        EXPECT_EQ(g.cells.size(), c.sizes.size());
        // The first and last cell may not be asked of an empty list, so the empty case ends after
        // its column and cell counts.
        if (c.sizes.isEmpty()) continue;
        EXPECT_EQ(g.size, c.size);
        EXPECT_EQ(g.cells.last(), c.last);
        EXPECT_EQ(g.cells.first().topLeft(), QPoint(0, 0));
    }
}

// Only pictures under the area's own https base load: an author names any address.
TEST(UgcMediaGridTest, AKeyIsPlacedUnderTheMediaBaseAndNothingComesFromElsewhere) {
    const QString base = QStringLiteral("https://media.example/ugc");
    struct Case {
        QString value, base, want;
    };
    // A full address passes only if scheme, host, port and path all match the base and it carries
    // no user name or query. Anything else is read as a key: one leading slash is dropped, so
    // "/ugc_thumb/12-ab.jpg" under a base ending in a slash still joins with a single slash. Empty
    // parts, "..", spaces and a foreign extension give the empty address, as does a base that is
    // missing or not https.
    const QList<Case> cases = {
        {"https://media.example/ugc/t/1.jpg", base, "https://media.example/ugc/t/1.jpg"},
        {"ugc_thumb/12-ab.jpg", base, "https://media.example/ugc/ugc_thumb/12-ab.jpg"},
        {"/ugc_thumb/12-ab.jpg", base + "/", "https://media.example/ugc/ugc_thumb/12-ab.jpg"},
        {"ugc_image/7-3f", base, "https://media.example/ugc/ugc_image/7-3f"},  // a stored key has no extension
        {"https://tracker.example/p.png", base, ""},
        {"http://media.example/ugc/t/1.jpg", base, ""},
        {"https://media.example:8443/ugc/t/1.jpg", base, ""},
        {"https://media.example/other/1.jpg", base, ""},
        {"https://media.example/ugc/t/1.jpg?reader=7", base, ""},
        {"https://who@media.example/ugc/t/1.jpg", base, ""},
        {"ugc_thumb/12-ab.jpg", "http://media.example/ugc", ""},
        {"ugc_thumb/12-ab.svg", base, ""},
        {"ugc_thumb/12-ab.jpg", "", ""},
        {"../secret.jpg", base, ""},
        {"a//b.jpg", base, ""},
        {"a b.jpg", base, ""},
        {"a.jpg", "not a base", ""},
        {"", base, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(ugcMediaAddress(c.value, c.base), c.want) << c.value.toStdString();

    // A voice clip's address follows the same rule with an audio file's extension.
    const QList<Case> voices = {
        {"ugc_voice/7-ab", base, "https://media.example/ugc/ugc_voice/7-ab"},
        {"https://media.example/ugc/v/1.m4a", base, "https://media.example/ugc/v/1.m4a"},
        {"ugc_voice/7.jpg", base, ""},
        {"/dev/zero", base, "https://media.example/ugc/dev/zero"},
        {"file:///dev/zero", base, ""},
        {"https://cdn.example/v/1.m4a", base, ""},
        {"ugc_voice/1.m4a", "", ""},
    };
    // "/dev/zero" is taken as a key and lands under the base, so it never names a local path; with
    // the file scheme in front it gives nothing. A picture's extension is refused here, while a
    // key without an extension passes as it does for pictures.
    for (const Case& c : voices) EXPECT_EQ(ugcVoiceAddress(c.value, c.base), c.want) << c.value.toStdString();

    UgcMedia image = medium("image");
    image.url = base + "/full/3.jpg";
    EXPECT_EQ(ugcCellAddress(image, base), image.url) << "an image without a preview shows itself";
    image.url = "https://cdn.example/full.jpg";
    EXPECT_EQ(ugcCellAddress(image, base), "") << "from another host: the placeholder";
    // The preview is now asked first, so the cell has an address although the image's own url
    // still lies on another host.
    image.thumb = "ugc_thumb/9.jpg";
    EXPECT_EQ(ugcCellAddress(image, base), "https://media.example/ugc/ugc_thumb/9.jpg");
    UgcMedia video = medium("video");
    video.url = "https://cdn.example/v.mp4";
    EXPECT_EQ(ugcCellAddress(video, base), "") << "a video without a cover shows the placeholder";
}

TEST(UgcMediaGridTest, KindsSplitAndTheGalleryStartsAtTheImage) {
    const QList<UgcMedia> media = {medium("video"), medium("voice"), medium("image"),
                                   medium("gif"),   medium("image"), medium("voice")};
    const QList<UgcMedia> visual = ugcVisualMedia(media);
    // Of the six media the gif belongs to neither list: one video and two images are visual, two
    // are voice.
    ASSERT_EQ(visual.size(), 3);
    EXPECT_EQ(ugcVoiceMedia(media).size(), 2);
    // The result is the number of images before the tapped place. For place 2 in video, image,
    // image that is 1, the second page of a gallery that holds images only.
    EXPECT_EQ(ugcImageInitial(visual, 0), 0);
    EXPECT_EQ(ugcImageInitial(visual, 1), 0) << "the video in front is not counted";
    EXPECT_EQ(ugcImageInitial(visual, 2), 1);

    UgcMedia clip = medium("voice");
    clip.url = "https://cdn.example/v.m4a";
    // Without a key the id is the url with the place added, so two clips with one address still
    // differ. A key alone is enough once there is one, and the place is left out.
    EXPECT_EQ(ugcVoiceClipId(clip, 3), "https://cdn.example/v.m4a#3");
    clip.key = "ugc_voice/1";
    EXPECT_EQ(ugcVoiceClipId(clip, 3), "ugc_voice/1");
}

TEST(UgcMediaDraftRulesTest, TheEditorLimitsComeFromTheCapabilities) {
    UgcCaps caps;
    caps.media.insert("image", {2, 5000, 0});
    caps.media.insert("video", {1, 90000, 30});
    AppBlockSetup s = UgcMediaDraft::setupOf(caps);
    // Count and bytes are carried over as they are, while the containers and sorts are the same
    // for every set of capabilities. Covers are stored under the same sort as previews.
    EXPECT_EQ(s.maxImages, 2);
    EXPECT_EQ(s.imageMaxBytes, 5000);
    EXPECT_EQ(s.maxVideos, 1);
    ASSERT_TRUE(s.videoLimits);
    EXPECT_EQ(s.videoLimits->maxBytes, 90000);
    EXPECT_EQ(s.videoLimits->containers, QStringList({"mp4", "mov"}));
    EXPECT_EQ(s.sorts.image, "ugc_image");
    EXPECT_EQ(s.sorts.thumb, "ugc_thumb");
    EXPECT_EQ(s.sorts.video, "ugc_video");
    EXPECT_EQ(s.sorts.cover, "ugc_thumb");
    EXPECT_TRUE(s.extras.isEmpty());
    EXPECT_EQ(s.maxBlocks, 0);
    EXPECT_EQ(s.texts.tooManyImages, "ugc_media_too_many");
    EXPECT_TRUE(s.texts.tooManyBlocks.isEmpty()) << "too many blocks says nothing";

    // Inserting under the same name replaces the earlier limit. The setup is a plain value that
    // does not follow caps, so it has to be made anew.
    caps.media.insert("video", {0, 90000, 30});
    s = UgcMediaDraft::setupOf(caps);
    EXPECT_FALSE(s.videoLimits) << "a video count of 0 allows no video";
    // A kind the capabilities do not name counts as not allowed, not as unlimited.
    EXPECT_EQ(UgcMediaDraft::setupOf(UgcCaps{}).maxImages, 0);

    struct Voice {
        int maxSeconds, want;
    };
    // Zero and negative seconds fall back to 60; a positive figure passes unchanged, however small
    // or large. The 3 is not raised here, though the recorder in the picker test opens with 5.
    for (const Voice& v : QList<Voice>{{0, 60}, {-4, 60}, {3, 3}, {300, 300}, {45, 45}}) {
        UgcCaps c;
        c.media.insert("voice", {1, 0, v.maxSeconds});
        EXPECT_EQ(UgcMediaDraft::voiceSecondsOf(c), v.want) << v.maxSeconds;
    }
    // These three codes mean that a key can no longer be used. Another refusal, such as a closed
    // area, says nothing about the keys and must not be taken for one.
    EXPECT_TRUE(ugcMediaKeyGone("ugc.media_lost"));
    EXPECT_TRUE(ugcMediaKeyGone("ugc.media_taken"));
    EXPECT_TRUE(ugcMediaKeyGone("ugc.media_unavailable"));
    EXPECT_FALSE(ugcMediaKeyGone("ugc.closed"));
}

TEST(UgcTagChoiceTest, AtMostTheMaximumIsKept) {
    // The first ids are kept in the order given, and cut tells the caller that something was
    // dropped. Exactly filling or staying under the maximum is no cut, and a maximum of 0 keeps
    // nothing.
    EXPECT_EQ(ugcTagChoice({"a", "b", "c", "d"}, 3).ids, QStringList({"a", "b", "c"}));
    EXPECT_TRUE(ugcTagChoice({"a", "b", "c", "d"}, 3).cut);
    EXPECT_FALSE(ugcTagChoice({"a", "b"}, 3).cut);
    EXPECT_EQ(ugcTagChoice({"a"}, 0).ids, QStringList());
}

}  // namespace ugc_media_rules_test
}  // namespace zk::test
