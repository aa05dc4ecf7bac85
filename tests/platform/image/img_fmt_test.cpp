/*
 * Checks how image formats are recognised, named and decoded. Formats are told from the first
 * bytes, using hand-built heads that are often one byte too short or differ in a single brand, and
 * from extensions and content types. The decoding tests encode real pictures in memory and compare
 * the result with Qt's own detection and with the sizes worked out for a cap. Formats Qt may lack
 * on a machine are skipped there.
 */
#include "platform/image/img_fmt.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>

#include <gtest/gtest.h>

namespace zk {
namespace img_fmt_test_ns {

// Builds an ISO media "ftyp" box: size, type, major brand, four zero bytes for the minor version,
// then the compatible brands.
QByteArray iso(const QByteArray& major, const QList<QByteArray>& compat) {
    QByteArray b;
    // Four fields of 4 bytes make 16, and each compatible brand adds 4, so two brands give 24. The
    // size is written high byte first, as the format requires, and leaves out the 8 bytes of the
    // next box, where a walk over the brands has to stop.
    const quint32 size = 16 + 4 * compat.size();
    b.append(char(size >> 24)).append(char(size >> 16)).append(char(size >> 8)).append(char(size));
    b.append("ftyp").append(major).append(QByteArray(4, '\0'));
    for (const auto& c : compat) b.append(c);
    b.append(QByteArray(8, '\0'));  // the next box
    return b;
}

}  // namespace img_fmt_test_ns

// Literals with zero bytes inside are given an explicit length, since QByteArray would otherwise
// end at the first zero. The ISO cases fix the order of decision: under the major brand mif1 the
// compatible brands are read in turn and the first avif or heic wins, with heic as the answer when
// neither appears. Under isom an avif brand does not count.
TEST(ImgFmtTest, SniffsByMagicBytes) {
    using img_fmt_test_ns::iso;
    struct Case {
        const char* what;
        QByteArray bytes;
        ImgFmt want;
    };
    const QList<Case> cases = {
        {"jpeg needs four bytes", QByteArray::fromHex("ffd8ff"), ImgFmt::unknown},
        {"jpeg", QByteArray::fromHex("ffd8ffe0"), ImgFmt::jpeg},
        {"png", QByteArray::fromHex("89504e470d0a"), ImgFmt::png},
        {"gif", "GIF89a", ImgFmt::gif},
        {"bmp", QByteArray("BM\x10\x00", 4), ImgFmt::bmp},
        {"tiff le", QByteArray::fromHex("49492a00"), ImgFmt::tiff},
        {"tiff be", QByteArray::fromHex("4d4d002a"), ImgFmt::tiff},
        {"ico", QByteArray::fromHex("00000100"), ImgFmt::ico},
        {"webp", QByteArray("RIFF\x10\0\0\0WEBPVP8 ", 16), ImgFmt::webp},
        {"riff of 11 bytes", QByteArray("RIFF\x10\0\0\0WEB", 11), ImgFmt::unknown},
        {"avif major", iso("avif", {}), ImgFmt::avif},
        {"heic major", iso("heix", {}), ImgFmt::heic},
        {"mif1 then avif", iso("mif1", {"mif1", "avif"}), ImgFmt::avif},
        {"heic brand ends the walk", iso("mif1", {"mif1", "heic", "avif"}), ImgFmt::heic},
        {"mif1 alone", iso("mif1", {"mif1"}), ImgFmt::heic},
        {"other iso brand", iso("isom", {"avif"}), ImgFmt::unknown},
        {"text", "hello world!", ImgFmt::unknown},
    };
    for (const auto& c : cases) EXPECT_EQ(sniffImage(c.bytes), c.want) << c.what;
}

TEST(ImgFmtTest, ExtensionsLabelsAndNames) {
    // A leading dot and upper case make no difference. DNG maps to TIFF, on which that format is
    // built.
    EXPECT_EQ(fmtOfExt(".JPEG"), ImgFmt::jpeg);
    EXPECT_EQ(fmtOfExt("dng"), ImgFmt::tiff);
    EXPECT_EQ(fmtOfExt("heif"), ImgFmt::heic);
    EXPECT_EQ(fmtOfExt("txt"), ImgFmt::unknown);

    // Where several extensions share a format, the label keeps the one the user saw, so heif does
    // not turn into HEIC. An unknown format shows its extension in capitals, or a question mark if
    // there is none.
    EXPECT_EQ(fmtLabel(ImgFmt::heic, "heif"), "HEIF");
    EXPECT_EQ(fmtLabel(ImgFmt::heic, "heic"), "HEIC");
    EXPECT_EQ(fmtLabel(ImgFmt::tiff, "dng"), "DNG");
    EXPECT_EQ(fmtLabel(ImgFmt::webp, "webp"), "WebP");
    EXPECT_EQ(fmtLabel(ImgFmt::unknown, "xyz"), "XYZ");
    EXPECT_EQ(fmtLabel(ImgFmt::unknown, ""), "?");

    // Only the last extension is replaced, after trimming: " a.b.c " becomes "a.b" and then
    // "a.b.png". A dot at the very start belongs to the name, and a blank name falls back to
    // "image".
    EXPECT_EQ(nameWithImageExt("photo.heic", "jpg"), "photo.jpg");
    EXPECT_EQ(nameWithImageExt("IMG_0001", "jpg"), "IMG_0001.jpg");
    EXPECT_EQ(nameWithImageExt("   ", "jpg"), "image.jpg");
    EXPECT_EQ(nameWithImageExt(".hidden", "png"), ".hidden.png");
    EXPECT_EQ(nameWithImageExt(" a.b.c ", "png"), "a.b.png");

    // Units are steps of 1024: 262144 / 1024 = 256 KB, and 1572864 / 1048576 = 1.5 MB. Whole
    // numbers lose their decimal part.
    EXPECT_EQ(humanSize(262144), "256 KB");
    EXPECT_EQ(humanSize(1048576), "1 MB");
    EXPECT_EQ(humanSize(2097152), "2 MB");
    EXPECT_EQ(humanSize(1572864), "1.5 MB");
}


// This sniffer draws its lines elsewhere than sniffImage: PNG needs all eight signature bytes
// where six were enough there, JPEG needs three rather than four, and BMP is not recognised. For
// an icon the two bytes after the type hold the image count, low byte first, and a count of zero
// is refused.
TEST(ImgFmtTest, ImageTypeBySignature) {
    const QByteArray png = QByteArray::fromHex("89504e470d0a1a0a");
    const struct {
        QByteArray bytes;
        std::optional<QString> want;
    } cases[] = {
        {png, "image/png"},
        {png.left(7), std::nullopt},
        {QByteArray::fromHex("ffd8ff"), "image/jpeg"},
        {QByteArray::fromHex("ffd8"), std::nullopt},
        {QByteArray("RIFF\0\0\0\0WEBP", 12), "image/webp"},
        {QByteArray("RIFF\0\0\0\0WEB", 11), std::nullopt},
        {QByteArray("GIF89a"), "image/gif"},
        {QByteArray("GIF87a"), "image/gif"},
        {QByteArray("GIF88a"), std::nullopt},
        {QByteArray::fromHex("000001000100"), "image/x-icon"},
        {QByteArray::fromHex("000001000000"), std::nullopt},  // no image in the directory
        {QByteArray("BM\0\0\0\0", 6), std::nullopt},
        {QByteArray("<html>"), std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(sniffImageType(c.bytes), c.want) << c.bytes.toHex().toStdString();
}

TEST(ImgFmtTest, RemoteImageAcceptance) {
    const QSet<QString> accepted = {"image/png", "image/jpeg"};
    const QByteArray gif("GIF89a....");
    const QByteArray pngBytes = QByteArray::fromHex("89504e470d0a1a0a00");
    // The declared type decides first. An accepted type keeps the bytes unseen, so even a GIF sent
    // as image/png stays; an empty or generic binary type leaves it to the bytes, which must sniff
    // as an accepted type; another type is refused even with good PNG bytes. Parameters, case and
    // outer blanks in the header are ignored.
    const struct {
        const char* contentType;
        RemoteImageType type;
        QByteArray bytes;
        bool keep;
    } cases[] = {
        {"image/png; charset=binary", RemoteImageType::accept, gif, true},
        {" IMAGE/JPEG ", RemoteImageType::accept, gif, true},
        {"", RemoteImageType::sniff, pngBytes, true},
        {"application/octet-stream", RemoteImageType::sniff, gif, false},
        {"binary/octet-stream", RemoteImageType::sniff, pngBytes, true},
        {"text/html", RemoteImageType::reject, pngBytes, false},
        {"image/gif", RemoteImageType::reject, gif, false},
    };
    for (const auto& c : cases) {
        const RemoteImageType t = remoteImageTypeOf(QString::fromLatin1(c.contentType), accepted);
        EXPECT_EQ(t, c.type) << c.contentType;
        EXPECT_EQ(remoteImageBytesOk(t, c.bytes, accepted), c.keep) << c.contentType;
    }
    // The same GIF bytes were refused above under the generic type, so the accepted set alone
    // makes the difference.
    const QSet<QString> withGif = {"image/gif"};
    EXPECT_TRUE(remoteImageBytesOk(remoteImageTypeOf("application/octet-stream", withGif), gif, withGif));
}

TEST(ImgFmtTest, CappedDecodingKeepsAspectAndNeverEnlarges) {
    const auto encode = [](int w, int h) {
        QImage img(w, h, QImage::Format_RGB32);
        img.fill(Qt::red);
        QByteArray out;
        QBuffer buf(&out);
        buf.open(QIODevice::WriteOnly);
        img.save(&buf, "JPG", 10);  // quick to write at this size
        return out;
    };
    // The cap applies to the longer side: 3000 * 1080 / 4000 = 810, and 300 * 600 / 1200 = 150. A
    // picture already below the cap keeps its size.
    EXPECT_EQ(cappedMemoryImage(encode(4000, 3000), 1080).size(), QSize(1080, 810));
    EXPECT_EQ(cappedMemoryImage(encode(300, 1200), 600).size(), QSize(150, 600));
    EXPECT_EQ(cappedMemoryImage(encode(40, 30), 1080).size(), QSize(40, 30));
    EXPECT_TRUE(cappedMemoryImage(QByteArray("not a picture"), 100).isNull());
    EXPECT_TRUE(cappedMemoryImage(QByteArray(), 100).isNull());
}

// Read by the format the bytes begin with, a picture decodes as the reader's
// own detection decodes it; bytes that name no format are left to that.
TEST(ImgFmtTest, DecodingBySniffedFormatMatchesDetection) {
    // Alpha is 255 throughout, so formats without transparency can store the picture too. The
    // largest channel values are 40 * 5 = 200 and 60 * 3 = 180, which stay within a byte.
    QImage picture(6, 4, QImage::Format_ARGB32);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) picture.setPixel(x, y, qRgba(40 * x, 60 * y, 200, 255));
    const QList<QByteArray> writable = QImageWriter::supportedImageFormats();
    struct Case {
        const char* writer;
        const char* named;
    };
    const QList<Case> cases = {{"png", "png"}, {"bmp", "bmp"}, {"jpeg", "jpeg"},
                               {"ico", "ico"}, {"tiff", "tiff"}, {"webp", "webp"}};
    int checked = 0;
    for (const auto& c : cases) {
        if (!writable.contains(c.writer)) continue;  // a plugin this machine lacks
        QByteArray bytes;
        QBuffer buf(&bytes);
        buf.open(QIODevice::WriteOnly);
        ASSERT_TRUE(picture.save(&buf, c.writer)) << c.writer;
        EXPECT_STREQ(readerFormat(sniffImage(bytes)), c.named);
        const QImage read = decodeImage(bytes);
        ASSERT_FALSE(read.isNull()) << c.writer;
        // Compared with Qt's own reading of the same bytes and not with the source picture, which
        // a lossy format such as JPEG would not give back exactly.
        EXPECT_EQ(read, QImage::fromData(bytes)) << c.writer;
        // A cap of 3 halves the 6x4 picture to 3x2.
        EXPECT_EQ(cappedMemoryImage(bytes, 3).size(), QSize(3, 2)) << c.writer;
        ++checked;
    }
    EXPECT_GE(checked, 2);  // png and bmp are built in

    EXPECT_EQ(readerFormat(ImgFmt::heic), nullptr);
    EXPECT_EQ(readerFormat(ImgFmt::avif), nullptr);
    EXPECT_EQ(readerFormat(ImgFmt::unknown), nullptr);
    // Checked from a bare signature, since GIF is not among the formats written above.
    EXPECT_STREQ(readerFormat(sniffImage("GIF89a")), "gif");
    // A PNG's signature and no more, and bytes that are no picture, decode to nothing.
    EXPECT_TRUE(decodeImage(QByteArray::fromHex("89504e470d0a1a0a0000")).isNull());
    EXPECT_TRUE(decodeImage(QByteArray("not a picture")).isNull());
    EXPECT_TRUE(decodeImage(QByteArray()).isNull());
}

}  // namespace zk
