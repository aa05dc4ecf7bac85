/*
 * Checks reading QR codes from pictures, with codes made on the spot by libqrencode. A code is
 * painted into an image, encoded as PNG and given to the decoder as bytes or as a file, and the
 * text must come back unchanged. The limits on side length and file size are tried at their edges.
 * Input that yields no code gives an empty string, not an error.
 */
#include "platform/image/qr_image_decoder.h"

#include "support/test_util.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <qrencode.h>

namespace zk {
namespace qr_image_test_ns {

// A QR code of text drawn at `module` pixels per module with a quiet zone,
// centred on a white canvas of the given size.
QImage renderQr(const QByteArray& text, int module, QSize canvas = {}) {
    // Version 0 lets the library choose the smallest symbol that fits. The last argument keeps
    // upper and lower case apart.
    QRcode* code = QRcode_encodeString(text.constData(), 0, QR_ECLEVEL_M, QR_MODE_8, 1);
    const int n = code->width;
    // The 8 extra modules are the quiet zone, 4 on each side. A 21-module code at 6 pixels per
    // module needs (21 + 8) * 6 = 174 pixels.
    const int side = (n + 8) * module;
    if (!canvas.isValid()) canvas = QSize(side, side);
    QImage img(canvas, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    // Centres the code with its quiet zone, then moves in by 4 modules to the first dark or light
    // square.
    const int ox = (canvas.width() - side) / 2 + 4 * module, oy = (canvas.height() - side) / 2 + 4 * module;
    // The lowest bit of each data byte tells whether the module is dark; the other bits carry
    // internal information and are masked off.
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x)
            if (code->data[y * n + x] & 1) p.fillRect(ox + x * module, oy + y * module, module, module, Qt::black);
    p.end();
    // The symbol belongs to the caller and must be freed here, once its data has been painted.
    QRcode_free(code);
    return img;
}

QByteArray png(const QImage& img) {
    QByteArray out;
    QBuffer buf(&out);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "PNG");
    return out;
}


TEST(QrImageDecoderTest, DecodesAGeneratedCode) {
    const QByteArray text = "zemko://pay?code=8F2A-77&amount=12.50";
    EXPECT_EQ(decodeQrBytesCapped(png(renderQr(text, 6))), QString::fromUtf8(text));
    QImage blank(50, 50, QImage::Format_RGB32);
    blank.fill(Qt::white);  // a new image's pixels are whatever the heap held
    EXPECT_EQ(decodeQrBytesCapped(png(blank)), "");
    EXPECT_EQ(decodeQrBytesCapped("not a picture"), "");
    EXPECT_EQ(decodeQrBytesCapped({}), "");
}

TEST(QrImageDecoderTest, CapsAndScalesPictures) {
    struct Case {
        QSize in;
        std::optional<QSize> want;
    };
    // The longer side is brought down to 1600: 1200x2400 is scaled by 2/3 to 800x1600. A side
    // above 4096 is refused outright, even when the other is only 10 pixels.
    const QList<Case> cases = {
        {{1600, 1200}, QSize(1600, 1200)},
        {{1200, 2400}, QSize(800, 1600)},
        {{3000, 3000}, QSize(1600, 1600)},
        {{4097, 10}, std::nullopt},
        {{10, 4097}, std::nullopt},
    };
    for (const auto& c : cases) {
        QImage img(c.in, QImage::Format_RGB32);
        img.fill(Qt::white);
        const auto got = qrPrepareImage(png(img));
        ASSERT_EQ(got.has_value(), c.want.has_value()) << c.in.width() << "x" << c.in.height();
        if (got) {
            EXPECT_EQ(got->size(), *c.want);
        }
    }
    EXPECT_FALSE(qrPrepareImage("GIF89a truncated").has_value());
}

TEST(QrImageDecoderTest, LargestPictureIsDecodedAfterScaling) {
    const QByteArray text = "https://example.invalid/invite/9931";
    // At the largest accepted side, scaling to 1600 turns 60-pixel modules into about 23 pixels,
    // still ample for reading.
    EXPECT_EQ(decodeQrBytesCapped(png(renderQr(text, 60, QSize(4096, 4096)))), QString::fromUtf8(text));
}

TEST(QrImageDecoderTest, FileSizeCapIsTwentyMiB) {
    QTemporaryDir dir;
    const QByteArray text = "pair:7731";
    QByteArray bytes = png(renderQr(text, 5));
    // Trailing bytes after the image end are ignored by the decoder.
    bytes.append(QByteArray(kQrMaxFileBytes - bytes.size(), '\0'));
    const QString atCap = dir.filePath("at_cap.png");
    const QString overCap = dir.filePath("over_cap.png");
    // The first file is exactly at the limit and the second one byte over, so both hold the same
    // readable code and only the size can explain the different results.
    for (const auto& [path, extra] : {std::pair{atCap, 0}, std::pair{overCap, 1}}) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The file is closed when f goes out of scope at the end of each round, so the bytes are
        // on disk before decoding starts.
        f.write(bytes + QByteArray(extra, '\0'));
    }
    EXPECT_EQ(test::await(decodeQrImageFile(atCap)), QString::fromUtf8(text));
    EXPECT_EQ(test::await(decodeQrImageFile(overCap)), "");
    EXPECT_EQ(test::await(decodeQrImageFile(dir.filePath("missing.png"))), "");
}

}  // namespace qr_image_test_ns

}  // namespace zk
