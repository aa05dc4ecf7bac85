// The video failure line: error kinds, brand, sniff, mime and size fields, and
// the scrub of paths, addresses, queries and the file's own name.
#include "services/chat/im/video_fail_line.h"

#include <gtest/gtest.h>

namespace zk::video_fail_line_test {

// The length 4 is needed because the bytes begin with zeros, and a plain C string would end at the
// first one. The brand starts at byte 8, after the four leading bytes and "ftyp".
QByteArray mp4Head(const QByteArray& brand) { return QByteArray("\0\0\0\x18", 4) + "ftyp" + brand + QByteArray(8, '\0'); }

TEST(VideoFailLine, FieldsOfTheLine) {
    const VideoFailSubject video{QStringLiteral("clip.mp4"), QStringLiteral("Video/MP4; codecs=\"avc1\""), 4096, 12};
    // With no head given, the brand is "-", the sniff "?" and the size is the subject's 4096. The
    // mime is lower-cased and loses its parameters.
    const QString text = videoFailLogLine(video, std::nullopt, {}, "unsupported",
                                          {VideoFailError::Kind::text, {}, "supportsVideoPlayback=false", {}});
    EXPECT_TRUE(text.startsWith(QStringLiteral("im: 视频播放失败 stage=unsupported kind=error platform=")));
    EXPECT_TRUE(text.contains(" brand=- sniff=? mime=video/mp4 size=4096 seconds=12 why=supportsVideoPlayback=false"))
        << text.toStdString();
    // With a head present the size field is the length of those bytes, 4 + 4 + 4 + 8 = 20, and not
    // the subject's 4096. The two spaces of the brand become underscores, which keeps the field
    // one word in a line split by spaces.
    const QString platform = videoFailLogLine(video, mp4Head("qt  "), {}, "init",
                                              {VideoFailError::Kind::platform, "VideoError", {}, {}});
    EXPECT_TRUE(platform.contains("kind=PlatformException(VideoError)")) << platform.toStdString();
    EXPECT_TRUE(platform.contains("brand=qt__")) << platform.toStdString();
    EXPECT_TRUE(platform.contains(QStringLiteral("size=%1").arg(mp4Head("qt  ").size())));
    EXPECT_TRUE(platform.endsWith("why=")) << "a platform error without a message";
    EXPECT_TRUE(videoFailLogLine(video, std::nullopt, {}, "play", {}).contains("kind=unknown"));
}

TEST(VideoFailLine, BrandAndMime) {
    // A brand needs 12 bytes: cut to 11, the last letter is missing and the result is "-". The
    // same goes for a head of full length without "ftyp" at byte 4, and for a brand holding a
    // control byte.
    struct Brand {
        std::optional<QByteArray> head;
        const char* want;
    } brands[] = {
        {std::nullopt, "-"},
        {mp4Head("isom"), "isom"},
        {mp4Head("isom").left(11), "-"},
        {QByteArray("\0\0\0\x18moovisom", 12), "-"},
        {mp4Head(QByteArray("is\x7fm", 4)), "-"},
    };
    for (const Brand& b : brands) EXPECT_EQ(ftypBrand(b.head), QString::fromLatin1(b.want));
    EXPECT_EQ(safeVideoMime(""), "-");
    EXPECT_EQ(safeVideoMime("Video/MP4;codecs=x"), "video/mp4");
    // A long type is cut to 40 characters, and one with no usable characters becomes "-", so the
    // field is never empty.
    EXPECT_EQ(safeVideoMime(QString(50, QLatin1Char('a'))), QString(40, QLatin1Char('a')));
    EXPECT_EQ(safeVideoMime("(())"), "-");
}

TEST(VideoFailLine, ScrubMasksPathsAddressesQueriesAndTheName) {
    // Listed paths also match with forward slashes, and "/tmp" beside a longer path under it still
    // leaves one mask. Names are masked when long enough to be distinctive: eight letters are,
    // seven are not, and "a.mp4" stays. A short name outside ASCII is masked all the same.
    struct Case {
        QString text;
        QString name;
        QStringList paths;
        QString want;
    } cases[] = {
        {"open /tmp/imv_1_ab.mp4 failed", "x.mp4", {"/tmp/imv_1_ab.mp4", "/tmp"}, "open <path> failed"},
        {"C:/Temp/v.mp4 and C:\\Temp\\v.mp4", "", {"C:\\Temp\\v.mp4"}, "<path> and <path>"},
        {"see https://cdn.example.com/a?b=c now", "", {}, "see <url> now"},
        {"host cdn.example.com/v/1 down", "", {}, "host <url> down"},
        {"got ?token=abc back", "", {}, "got ?<q> back"},
        {"bad %2Fhome%2Fann%2Fv.mp4", "", {}, "bad <path>"},
        {"holiday.mp4 broke", "holiday.mp4", {}, "<name> broke"},
        {"a.mp4 broke", "a.mp4", {}, "a.mp4 broke"},
        {"clipname broke", "clipname", {}, "<name> broke"},
        {"clipnam broke", "clipnam", {}, "clipnam broke"},
        {"假期.mp4 broke", "假期.mp4", {}, "<name> broke"},
        {"  many \n  spaces ", "", {"x"}, "many spaces"},
    };
    for (const Case& c : cases) EXPECT_EQ(scrubVideoLog(c.text, c.name, c.paths), c.want) << c.text.toStdString();
    // The limit is 300 characters before the ellipsis: 300 pass untouched, while 301 become 300
    // and the "…", so a cut line is 301 long.
    EXPECT_EQ(scrubVideoLog(QString(300, QLatin1Char('a')), {}, {}), QString(300, QLatin1Char('a')));
    EXPECT_EQ(scrubVideoLog(QString(301, QLatin1Char('a')), {}, {}), QString(300, QLatin1Char('a')) + QStringLiteral("…"));
}

}  // namespace zk::video_fail_line_test
