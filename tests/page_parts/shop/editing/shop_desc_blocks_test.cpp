// A description language in the block editor: what opens, what "done" gives
// back or refuses, and the media setup the shop's private uploads need.
#include "page_parts/shop/editing/shop_desc_blocks.h"

#include <gtest/gtest.h>

namespace zk {
namespace shop_desc_blocks_test {

// A text block is one without media, whatever its kind.
ShopDescBlock text(const char* t, const char* body) { return ShopDescBlock{t, body, std::nullopt}; }

// A media block has no text. Type 2 gets a length of 12 seconds and any other type 0, so a lost or
// mixed-up length shows in the round trip.
ShopDescBlock media(const char* t, int type, const char* key, const char* th) {
    ShopMedia m;
    m.k = key;
    m.t = type;
    m.th = th;
    m.w = 640;
    m.h = 480;
    m.sec = type == 2 ? 12 : 0;
    return ShopDescBlock{t, {}, m};
}

// The default limit is large enough that only the tests which pass their own limit can be refused
// for length.
ShopDescPageArgs argsWith(QList<ShopDescBlock> blocks, qint64 charsMax = 20000) {
    ShopDescPageArgs a;
    a.merchantid = "7";
    a.lang = "en";
    a.blocks = std::move(blocks);
    a.limits.descCharsMax = charsMax;
    return a;
}

// Takes the blocks out of the result, which holds either blocks or a refusal. A refusal is
// recorded as a failure and gives an empty list, because gtest's ASSERT cannot be used in a
// function that returns a value and std::get would throw.
QList<ShopDescBlock> doneBlocks(const ShopDescPageState& s) {
    auto out = s.done();
    EXPECT_TRUE(std::holds_alternative<QList<ShopDescBlock>>(out));
    return std::holds_alternative<QList<ShopDescBlock>>(out) ? std::get<QList<ShopDescBlock>>(out) : QList<ShopDescBlock>{};
}

TEST(ShopDescPageStateTest, AnEmptyLanguageOpensWithOneEmptyParagraphAndGivesNothingBack) {
    ShopDescPageState s(argsWith({}));
    ASSERT_EQ(s.editing().blocks().get().size(), 1);
    EXPECT_EQ(s.editing().blocks().get()[0]->kind, "p");
    EXPECT_FALSE(s.changed()) << "opening is no change";
    // The paragraph added on opening is blank, so it is dropped on the way out and the language
    // stays empty.
    EXPECT_TRUE(doneBlocks(s).isEmpty());
}

TEST(ShopDescPageStateTest, StoredBlocksRoundTripWithQuotesAndCoversInTheirPlaces) {
    // Five blocks, one for each rule: kinds kept, "q" turned into "quote" and back, a blank
    // paragraph, a picture and a video.
    ShopDescPageState s(argsWith({text("h", "Title"), text("q", "Said"), text("p", "   "),
                                  media("img", 1, "k1", "t1"), media("video", 2, "v1", "c1")}));
    const auto& blocks = s.editing().blocks().get();
    ASSERT_EQ(blocks.size(), 5) << "no extra paragraph when blocks exist";
    EXPECT_EQ(blocks[1]->kind, "quote");
    // The one stored key th goes to two places: to thumb for a picture and to cover for a video.
    // Mixing them up would lose the video's cover when the blocks are written back.
    EXPECT_EQ(blocks[3]->thumb, "t1");
    EXPECT_TRUE(blocks[3]->cover.isEmpty());
    EXPECT_TRUE(blocks[4]->thumb.isEmpty()) << "a video's thumbnail key is its cover";
    EXPECT_EQ(blocks[4]->cover, "c1");

    const QList<ShopDescBlock> out = doneBlocks(s);
    // The blank third block is missing here, so the picture moves from index 3 to 2 and the video
    // from 4 to 3.
    ASSERT_EQ(out.size(), 4) << "the whitespace-only paragraph is dropped";
    EXPECT_EQ(out[0].t, "h");
    EXPECT_EQ(out[1].t, "q");
    EXPECT_EQ(out[1].text, "Said");
    // Both optionals are checked before they are read through the arrow.
    ASSERT_TRUE(out[2].media && out[3].media);
    EXPECT_EQ(out[2].media->t, 1);
    EXPECT_EQ(out[2].media->th, "t1");
    EXPECT_EQ(out[3].media->t, 2);
    EXPECT_EQ(out[3].media->th, "c1");
    EXPECT_EQ(out[3].media->sec, 12);
    EXPECT_TRUE(out[3].media->url.isEmpty());

    // Writing through the block's own text controller is enough to count as a change; nothing else
    // has to be reported.
    s.editing().blocks().get()[0]->textCtrl->setText("New title");
    EXPECT_TRUE(s.changed());
}

TEST(ShopDescPageStateTest, DoneCountsCharactersAgainstTheLimitAndWaitsForUploads) {
    struct Case {
        qint64 max;
        QString body;
        bool ok;
    };
    const QString family = QString::fromUtf8("\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7");
    const Case cases[] = {
        {100, QString(100, 'a'), true},
        {100, QString(101, 'a'), false},
        {0, QString(30000, 'a'), true},
        {3, family + family + family, true},  // an emoji of several code points counts once
        {2, family + family + family, false},
    };
    // The limit itself is allowed: 100 characters pass at 100 and 101 do not. A limit of 0 means
    // none, so 30000 pass. Three emoji pass at 3 and fail at 2, so the count cannot go by code
    // units or code points.
    for (const Case& c : cases) {
        ShopDescPageState s(argsWith({ShopDescBlock{"p", c.body, std::nullopt}}, c.max));
        auto out = s.done();
        EXPECT_EQ(std::holds_alternative<QList<ShopDescBlock>>(out), c.ok) << c.max << " " << c.body.size();
        if (!c.ok) {
            const auto& r = std::get<ShopDescRefusal>(out);
            EXPECT_EQ(r.key, "shopp_desc_too_long");
            // The refusal carries the limit and not the typed length, so 101 characters against
            // 100 report 100.
            EXPECT_EQ(r.n, int(c.max));
        }
    }

    ShopDescPageState s(argsWith({}));
    // Has a key but no finished upload. The block must hold up the whole result, since leaving it
    // out would lose the picture without a word.
    AppEditMedia uploading;
    uploading.key = "k";
    s.editing().appendBlocks({AppEditBlock::media("img", uploading)});
    auto out = s.done();
    ASSERT_TRUE(std::holds_alternative<ShopDescRefusal>(out));
    EXPECT_EQ(std::get<ShopDescRefusal>(out).key, "shopp_wait_upload");
}

TEST(ShopDescPageStateTest, TranslatedLinesOnlyForTheMainLanguageAtMostThree) {
    ShopDescPageArgs a = argsWith({text("p", "a"), text("p", "b"), text("p", "c"), text("p", "d"), text("p", "e")});
    // Keys end in the block's index. Walking the five blocks gives 0, skips 1 for its empty text,
    // takes 2 and 3 and stops at three lines, so 4 is left out. The entry for zh must not fill the
    // gap at 1.
    a.translated = {{"desc.en.0", "A"}, {"desc.en.1", ""}, {"desc.en.2", "C"}, {"desc.en.3", "D"}, {"desc.en.4", "E"},
                    {"desc.zh.1", "B"}};
    EXPECT_TRUE(ShopDescPageState(a).translatedLines().isEmpty()) << "no translation handle: no lines";
    a.translate = true;
    const auto lines = ShopDescPageState(a).translatedLines();
    ASSERT_EQ(lines.size(), 3);
    // The number in each pair is the block's index, not the line's position, so skipped blocks
    // leave gaps: 0, 2, 3.
    EXPECT_EQ(lines[0], (std::pair<int, QString>{0, "A"}));
    EXPECT_EQ(lines[1], (std::pair<int, QString>{2, "C"}));
    EXPECT_EQ(lines[2], (std::pair<int, QString>{3, "D"}));
}

TEST(ShopMediaSetupTest, PrivateShopUploadsScopedToTheMerchant) {
    const AppBlockSetup s = shopMediaSetup("7", 30, 3, ShopMediaSetupArgs{60, 20000, false});
    EXPECT_EQ(s.sorts.image, "shop_priv");
    EXPECT_EQ(s.sorts.cover, "shop_priv");
    // The map is compared as a whole, so an additional scope entry would fail too.
    EXPECT_EQ(s.scope, (QMap<QString, QString>{{"merchantid", "7"}}));
    EXPECT_TRUE(s.allowPlain);
    EXPECT_FALSE(s.pickMultiple);
    EXPECT_EQ(s.maxBlocks, 60);
    // 2 × 1024 × 1024 bytes.
    EXPECT_EQ(s.imageMaxBytes, 2097152);
    ASSERT_TRUE(s.videoLimits);
    // Compared with the shared shop limits and not with a number, so the two cannot drift apart.
    EXPECT_EQ(s.videoLimits->maxBytes, VideoLimits::shop().maxBytes);
    EXPECT_EQ(s.texts.coverPick, "shopp_blk_cover_pick");
    EXPECT_EQ(s.texts.drag, "shopp_blk_drag");
}

}  // namespace shop_desc_blocks_test
}  // namespace zk
