/*
 * Checks that an uploaded category picture is decoded and encoded again within a limit on bytes
 * and on width and height. The helpers build pictures in memory and read the real format back from
 * the result's bytes, so names and contents are checked apart. The table covers small pictures and
 * refusals, and a last case covers scaling.
 */
#include "services/staff/shop_admin/shop_category_icon.h"

#include <QBuffer>
#include <QColor>
#include <QImage>
#include <QImageReader>
#include <QRandomGenerator>

#include <gtest/gtest.h>

namespace zk {
namespace shop_category_icon_test {

QByteArray encoded(const QImage& image, const char* format) {
    QByteArray out;
    // The buffer writes straight into out, so out holds the whole picture once save returns.
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return out;
}

// The fixed seed gives the same pixels on every run, so the encoded size, on which the refusal
// case depends, does not vary between runs.
QImage noise(int w, int h, bool alpha = false) {
    QImage image(w, h, QImage::Format_ARGB32);
    QRandomGenerator random(7);
    for (int y = 0; y < h; ++y)
        for (int i = 0; i < w; ++i) {
            const quint32 x = random.generate();
            // Three bytes of the random number give the colour and the top one the alpha. Without
            // alpha the pixel is fully opaque.
            image.setPixel(i, y, qRgba(int(x) & 255, int(x >> 8) & 255, int(x >> 16) & 255, alpha ? int(x >> 24) & 255 : 255));
        }
    return image;
}

QByteArray formatOf(const QByteArray& bytes) {
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    // No file name is given to the reader, so the format can come only from the bytes.
    return QImageReader(&buffer).format();
}

TEST(ShopCategoryIcon, ThePictureIsEncodedAgainUnderTheCaps) {
    QImage small(40, 30, QImage::Format_ARGB32);
    small.fill(QColor(10, 200, 30, 128));
    struct Case {
        const char* what;
        QByteArray bytes;
        const char* name;
        const char* outName;   // "" none
        const char* outFormat;
    };
    const std::vector<Case> cases = {
        {"a png stays png", encoded(small, "PNG"), "leaf.PNG", "leaf.png", "png"},
        {"a jpeg is named .jpg", encoded(small, "JPEG"), "photo.jpeg", "photo.jpg", "jpeg"},
        // Bytes that are PNG under another name keep their own kind: the name follows the bytes.
        {"png bytes named .jpg", encoded(small, "PNG"), "x.jpg", "x.png", "png"},
        {"a bmp becomes jpeg", encoded(small, "BMP"), "old.bmp", "old.jpg", "jpeg"},
        {"no picture", QByteArray("not an image"), "x.png", "", ""},
        // Noise does not compress: four channels of it at 256 by 256 stay over the cap as PNG.
        {"a noisy png", encoded(noise(256, 256, true), "PNG"), "big.png", "", ""},
    };
    for (const Case& c : cases) {
        const std::optional<ShopImageFile> out = ShopCategoryIcon::encode(c.bytes, QString::fromLatin1(c.name));
        // An empty outName means a refusal is expected. The continue keeps the checks below from
        // reading an empty optional.
        if (!*c.outName) {
            EXPECT_FALSE(out.has_value()) << c.what << " " << (out ? out->bytes.size() : 0);
            continue;
        }
        ASSERT_TRUE(out.has_value()) << c.what;
        EXPECT_EQ(out->name, QString::fromLatin1(c.outName)) << c.what;
        EXPECT_EQ(formatOf(out->bytes), QByteArray(c.outFormat)) << c.what;
        EXPECT_LE(out->bytes.size(), ShopCategoryIcon::kBytes) << c.what;
    }
    // A large picture is scaled to fit 256 by 256, keeping its shape.
    const std::optional<ShopImageFile> big = ShopCategoryIcon::encode(encoded(noise(1024, 512), "JPEG"), QStringLiteral("w.jpg"));
    ASSERT_TRUE(big.has_value());
    const QImage back = QImage::fromData(big->bytes);
    // Both sides are divided by 4: 1024 becomes 256 and 512 becomes 128.
    EXPECT_EQ(back.size(), QSize(256, 128));
}

}  // namespace shop_category_icon_test
}  // namespace zk
