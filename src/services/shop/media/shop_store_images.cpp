/*
 * Takes a store picture from the picker and uploads it, as two separate steps joined by
 * ShopImageFile. Both report an ordinary failure as an empty result, but only pick() tells the
 * user; upload() just logs, so its caller has to act on none.
 */
#include "services/shop/media/shop_store_images.h"

#include "core/diag/app_diag.h"
#include "core/snackbar_util.h"
#include "platform/image/file_picker.h"
#include "services/files/file_service.h"

namespace zk {

// Goes by the name alone: "Logo.PNG" gives image/png, a name without an ending image/jpeg.
QString ShopStoreImages::contentTypeOf(const QString& name) {
    return name.endsWith(QLatin1String(".png"), Qt::CaseInsensitive) ? QStringLiteral("image/png")
                                                                     : QStringLiteral("image/jpeg");
}

QCoro::Task<std::optional<ShopImageFile>> ShopStoreImages::pick(FilePickSource* picker) {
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
        // Only PlatformPickError is handled here; other exceptions reach the caller.
        SnackbarUtil::say(e.message(), MessageType::fail);
        co_return std::nullopt;
    }
    if (picked.isEmpty()) co_return std::nullopt;
    co_return ShopImageFile{picked.first().bytes, picked.first().name};
}

QCoro::Task<std::optional<QString>> ShopStoreImages::upload(FileService* files, ShopImageFile file) {
    if (!files || file.bytes.isEmpty()) co_return std::nullopt;
    try {
        const QString type = contentTypeOf(file.name);
        auto uploading = files->upload(std::move(file.bytes), type, file.name, QStringLiteral("shop_store"));
        const std::optional<FileRecord> record = co_await uploading;
        // A record without a key could not be referred to later, so it counts as a failed upload.
        if (!record || record->filekey.isEmpty()) co_return std::nullopt;
        QString key = record->filekey;
        co_return key;
    } catch (const std::exception& e) {
        qWarning().noquote() << "shop store image upload:" << AppDiag::scrub(QString::fromUtf8(e.what()));
    }
    co_return std::nullopt;
}

}  // namespace zk
