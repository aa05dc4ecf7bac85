/*
 * Decodes a picked picture, shrinks it to fit the icon's square and encodes it again until it
 * meets the byte cap. The picker's options ask for the same limits, but encode applies them itself
 * to whatever bytes arrive.
 */
#include "services/staff/shop_admin/shop_category_icon.h"

#include "core/snackbar_util.h"
#include "core/translator.h"
#include "platform/image/file_picker.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>

namespace zk {

namespace shop_category_icon_detail {

QByteArray write(const QImage& image, const char* format, int quality) {
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    // A negative quality leaves the writer's default in place.
    if (quality >= 0) writer.setQuality(quality);
    if (!writer.write(image)) return {};
    return out;
}

QString named(const QString& name, const QString& ext) {
    // Only the last extension is replaced: "shop.v2.webp" becomes "shop.v2.jpg", and ".png" has no
    // base and becomes "icon.png".
    QString base = QFileInfo(name).completeBaseName();
    if (base.isEmpty()) base = QStringLiteral("icon");
    return base + ext;
}

}  // namespace shop_category_icon_detail

std::optional<ShopImageFile> ShopCategoryIcon::encode(const QByteArray& bytes, const QString& name) {
    namespace d = shop_category_icon_detail;
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    // Asked before reading, while the device still stands at the image header.
    const QByteArray format = reader.format().toLower();
    const QSize size = reader.size();
    // Scaling during decoding avoids holding the full picture: 4000 by 3000 is read as 256 by 192.
    // The bound is square, so a rotation by the auto transform still fits.
    if (size.isValid() && (size.width() > kSide || size.height() > kSide))
        reader.setScaledSize(size.scaled(kSide, kSide, Qt::KeepAspectRatio));
    QImage image = reader.read();
    if (image.isNull()) return std::nullopt;
    // Catches formats whose size was not known before decoding.
    if (image.width() > kSide || image.height() > kSide)
        image = image.scaled(kSide, kSide, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    // PNG is lossless and has no quality steps to try, so one over the cap is refused.
    if (format == "png") {
        const QByteArray png = d::write(image, "png", -1);
        if (!png.isEmpty() && png.size() <= kBytes) return ShopImageFile{png, d::named(name, QStringLiteral(".png"))};
        return std::nullopt;
    }
    // JPEG has no alpha: flatten on white first so transparent parts do not turn black.
    if (image.hasAlphaChannel()) {
        QImage flat(image.size(), QImage::Format_RGB32);
        flat.fill(Qt::white);
        QPainter(&flat).drawImage(0, 0, image);
        image = flat;
    }
    // Best quality first; the first result within the cap wins.
    for (int quality : {85, 70, 55, 40}) {
        const QByteArray jpg = d::write(image, "jpeg", quality);
        if (!jpg.isEmpty() && jpg.size() <= kBytes) return ShopImageFile{jpg, d::named(name, QStringLiteral(".jpg"))};
    }
    return std::nullopt;
}

QCoro::Task<std::optional<ShopImageFile>> ShopCategoryIcon::pick(FilePickSource* picker) {
    if (!picker) co_return std::nullopt;
    PickOptions o;
    o.allowMultiple = false;
    o.shouldCompress = true;
    o.width = kSide;
    o.height = kSide;
    o.maxSize = kBytes;
    QList<PickedFileData> picked;
    try {
        auto picking = picker->pickFiles(PickFileType::image, o);
        picked = co_await picking;
    } catch (const PlatformPickError& e) {
        SnackbarUtil::say(e.message(), MessageType::fail);
        co_return std::nullopt;
    }
    // An empty pick is a cancel and stays silent.
    if (picked.isEmpty()) co_return std::nullopt;
    std::optional<ShopImageFile> file = encode(picked.first().bytes, picked.first().name);
    if (!file) SnackbarUtil::say(zk::tr(QStringLiteral("shop_admin_image_failed")), MessageType::error);
    co_return file;
}

}  // namespace zk
