// The pure side of chat media: reading a message's content and extra, the
// names, sizes and times shown, the gone notices' reach, and the thumbnail and
// blur placeholder made of a picture.
#include "services/chat/im/im_media_types.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>

#include <gtest/gtest.h>

namespace zk {
namespace im_media_types_test {

// A received picture message whose content and extra are given as raw text, so a test can pass
// malformed JSON as well. Its id is a server id, not a "local:" one.
ChatMessage imageMessage(const QString& content, const QString& extra = {}) {
    ChatMessage m;
    m.id = "500";
    m.convkey = "1:a";
    m.fromsn = "peer";
    m.kind = MsgKind::image;
    m.content = content;
    m.extra = extra;
    return m;
}

// Reading accepts whatever a peer may have sent: unusable content gives no attachment, and a
// single bad field is dropped without losing the rest.
TEST(ImMediaTypesTest, ContentAndExtraReadWithoutEverFailing) {
    // The content must begin with the brace itself. The same object after one space is refused, as
    // the next check shows by contrast.
    EXPECT_FALSE(im_media::attachmentOf(imageMessage(R"( {"filekey":"f"})"), "me"));
    ASSERT_TRUE(im_media::attachmentOf(imageMessage(R"({"filekey":"f"})"), "me"));
    EXPECT_FALSE(im_media::attachmentOf(imageMessage(R"(["filekey"])"), "me"));
    ChatMessage text = imageMessage(R"({"filekey":"f"})");
    text.kind = MsgKind::text;
    EXPECT_FALSE(im_media::attachmentOf(text, "me"));

    const auto a = im_media::attachmentOf(imageMessage(R"({"filekey":"f","key":"k","thumb":"t"})",
                                                       R"({"size":2048,"mime":"image/png","seconds":3})"),
                                          "me");
    ASSERT_TRUE(a);
    EXPECT_EQ(a->size, 2048) << "size from extra";
    EXPECT_EQ(a->mime, "image/png");
    EXPECT_FALSE(a->hasThumb()) << "a thumb that is no object";
    // A size written as a decimal number is not taken, so the size text is empty, just as for 0.
    EXPECT_EQ(im_media::attachmentOf(imageMessage(R"({"filekey":"f","size":12.0})"), "me")->sizeText(), "");

    ChatMessage local = imageMessage(R"({"filekey":"f","thumb":{"filekey":"t","key":"tk"}})");
    // The "local:" prefix marks a message that has no server id yet. It makes the attachment the
    // user's own although fromsn says "peer", and leaves msgId empty.
    local.id = "local:9";
    const auto mine = im_media::attachmentOf(local, "me");
    EXPECT_TRUE(mine->msgId.isEmpty());
    EXPECT_TRUE(mine->mine);
    const Attachment thumb = mine->thumbAttachment();
    EXPECT_EQ(thumb.fileKey, "t");
    EXPECT_EQ(thumb.key, "tk");
    EXPECT_TRUE(thumb.isThumb);
    // The thumbnail's name is fixed, not derived from the file's name.
    EXPECT_EQ(thumb.name, "thumb.jpg");
}

TEST(ImMediaTypesTest, SizesNamesAndTimesAsShown) {
    // The unit is chosen before rounding. 1536 / 1024 = 1.5 shows as 2 KB, and 1048575 is still
    // below the megabyte step, so it rounds to 1024 KB and not to 1.0 MB.
    const std::pair<qint64, const char*> sizes[] = {{0, ""}, {1023, "1023 B"}, {1024, "1 KB"}, {1536, "2 KB"},
                                                    {1048575, "1024 KB"}, {1048576, "1.0 MB"}};
    for (const auto& [size, text] : sizes) {
        Attachment a;
        a.size = size;
        EXPECT_EQ(a.sizeText(), QString::fromLatin1(text)) << size;
    }
    // Only the last extension survives, in lower case. It must be made of plain letters or digits:
    // "jpeg~" is dropped. Nine characters still pass and ten do not.
    const std::pair<const char*, const char*> names[] = {
        {"noext", "file"},          {"Photo.JPG", "file.jpg"},      {".png", "file.png"},
        {"a.tar.gz", "file.gz"},    {"x.jpeg~", "file"},            {"x.verylongext", "file"},
        {"clip.mp4.part", "file.part"}, {"a.123456789", "file.123456789"}, {"a.1234567890", "file"}};
    for (const auto& [name, up] : names) EXPECT_EQ(im_media::uploadName(name), QString::fromLatin1(up)) << name;
    EXPECT_TRUE(im_media::isAllowedVideo("a.MP4"));
    EXPECT_FALSE(im_media::isAllowedVideo("clip.mp4.part"));

    // A time without a zone is read as UTC+8, whatever the host's zone: 12:00 becomes 04:00 UTC.
    // The next two checks give the same instant with an explicit offset and with Z.
    const QDateTime noon = *im_media::createTimeOf("2026-03-01 12:00:00");
    EXPECT_EQ(noon.toUTC(), QDateTime(QDate(2026, 3, 1), QTime(4, 0), Qt::UTC));
    EXPECT_EQ(*im_media::createTimeOf("2026-03-01T12:00:00+08:00"), noon);
    EXPECT_EQ(*im_media::createTimeOf("2026-03-01T04:00:00Z"), noon);
    EXPECT_FALSE(im_media::createTimeOf(""));
    EXPECT_FALSE(im_media::createTimeOf("yesterday"));
}

// A notice carries an account, a conversation, a message id and a floor. With a floor it reaches
// that id and lower ones, with an id just that message, and with neither the whole conversation.
TEST(ImMediaTypesTest, GoneNoticesReachOnlyTheirAccountConversationAndFloor) {
    const ImMediaGone floor{"me", "1:a", {}, "1000"};
    // Ids compare as numbers: as text, "999" would sort after "1000" and be missed.
    EXPECT_TRUE(floor.hits("me", "1:a", "999"));
    EXPECT_TRUE(floor.hits("me", "1:a", "1000"));
    // A message without an id counts as below the floor.
    EXPECT_TRUE(floor.hits("me", "1:a", ""));
    EXPECT_FALSE(floor.hits("me", "1:a", "1001"));
    EXPECT_FALSE(floor.hits("other", "1:a", "999"));
    EXPECT_FALSE(floor.hits("me", "1:b", "999"));
    EXPECT_TRUE((ImMediaGone{"me", "1:a", "7", {}}).hits("me", "1:a", "7"));
    EXPECT_FALSE((ImMediaGone{"me", "1:a", "7", {}}).hits("me", "1:a", "8"));
    EXPECT_TRUE((ImMediaGone{"me", "1:a", {}, {}}).hits("me", "1:a", "8"));
}

QByteArray picture(int w, int h) {
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(QColor(10, 20, 30));
    QByteArray out;
    QBuffer b(&out);
    b.open(QIODevice::WriteOnly);
    img.save(&b, "PNG");
    return out;
}

TEST(ImMediaTypesTest, ThumbnailsAndBlurTexts) {
    // The longer side is brought down to 320 and the other follows: 4000 / 320 = 12.5 and 3000 /
    // 12.5 = 240. A picture already smaller is not enlarged.
    const std::tuple<int, int, int, int> cases[] = {{4000, 3000, 320, 240}, {3000, 4000, 240, 320}, {200, 100, 200, 100}};
    for (const auto& [w, h, tw, th] : cases) {
        const auto jpeg = im_media::makePoster(picture(w, h));
        ASSERT_TRUE(jpeg);
        EXPECT_TRUE(jpeg->startsWith("\xFF\xD8")) << "JPEG";
        const QImage back = QImage::fromData(*jpeg);
        EXPECT_EQ(back.size(), QSize(tw, th));
    }
    // Bytes that do not decode as a picture give neither thumbnail nor blur, and no error.
    const im_media::Poster none = im_media::makeThumbAndBlur("not a picture at all");
    EXPECT_FALSE(none.bytes);
    EXPECT_TRUE(none.blur.isEmpty());

    const QString blur = im_media::encodeBlur(picture(1, 1));
    // One byte for the grid's side and three colour bytes per cell: 1 + 4 * 4 * 3 = 49 bytes,
    // which padded base64 turns into 17 groups of four, 68 characters.
    EXPECT_EQ(blur.size(), 68);
    const auto grid = im_media::decodeBlur(blur);
    ASSERT_TRUE(grid);
    EXPECT_EQ(grid->n, 4);
    ASSERT_EQ(grid->cells.size(), 16);
    for (const auto& c : grid->cells) EXPECT_EQ(c, (im_media::BlurCell{10, 20, 30}));

    // The smallest valid text: side 1 and one cell, 1 + 3 = 4 bytes. The length must match the
    // side exactly, so a fifth byte is refused, and so is a side of 0.
    EXPECT_EQ(im_media::decodeBlur(QByteArray::fromHex("01010203").toBase64())->cells.size(), 1);
    EXPECT_FALSE(im_media::decodeBlur(QByteArray::fromHex("0101020304").toBase64()));
    EXPECT_FALSE(im_media::decodeBlur(QByteArray::fromHex("00").toBase64()));
    // The asterisk is outside the base64 alphabet, and it makes the whole text invalid instead of
    // being skipped.
    EXPECT_FALSE(im_media::decodeBlur("B*AA"));
    EXPECT_FALSE(im_media::decodeBlur(""));
}

// The extension is replaced only if it differs, ignoring case, so "clip.MP4" keeps its spelling.
// An empty name becomes "video", and a leading dot does not start an extension.
TEST(ImMediaTypes, APreparedVideoTakesItsExtensionInTheShownName) {
    const struct {
        const char* name;
        const char* ext;
        const char* want;
    } cases[] = {
        {"clip.MOV", "mp4", "clip.mp4"}, {"clip", "mp4", "clip.mp4"},     {"clip.mp4", "mp4", "clip.mp4"},
        {"clip.MP4", "mp4", "clip.MP4"}, {"", "mov", "video.mov"},        {".hidden", "mp4", ".hidden.mp4"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(im_media::nameWithExt(QString::fromUtf8(c.name), QString::fromLatin1(c.ext)), QString::fromUtf8(c.want))
            << c.name;
    PreparedVideo::Info info;
    info.container = QStringLiteral("mp4");
    info.contentType = QStringLiteral("video/mp4");
    info.seconds = 9;
    info.size = 50;
    // The picked file is a .mov but the prepared one is mp4, and the draft must follow the
    // prepared one in its name, duration and size.
    const MediaDraft draft = im_media::videoDraft(
        ImPickedVideo{PickedVideo{QStringLiteral("/v/a.mov"), QStringLiteral("a.mov")}, QByteArray("p"), QStringLiteral("b")},
        std::make_shared<PreparedVideo>(info));
    EXPECT_EQ(draft.kind, MsgKind::video);
    EXPECT_EQ(draft.name, QStringLiteral("a.mp4"));
    EXPECT_EQ(draft.seconds, 9);
    // The draft carries no bytes for a prepared video, so its size has to come from the prepared
    // video's info, here 50.
    EXPECT_TRUE(draft.bytes.isEmpty());
    EXPECT_EQ(draft.knownSize(), 50);
    EXPECT_TRUE(im_media::isAllowedVideo(draft.name));
}

}  // namespace im_media_types_test
}  // namespace zk
