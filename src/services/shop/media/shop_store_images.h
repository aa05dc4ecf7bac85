// A store's logo and cover: one picture from the host's picker, compressed on
// the device to at most 1024 by 1024 pixels and 1 MiB, and its upload with
// the storage sort "shop_store".
#pragma once

#include "models/shop/common/shop_manage.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

namespace zk {

class FilePickSource;
class FileService;

struct ShopStoreImages {
    static constexpr int kSide = 1024;
    static constexpr qint64 kBytes = 1048576;

    // None when cancelled or without a picker; a failing picker is toasted and gives none.
    static QCoro::Task<std::optional<ShopImageFile>> pick(FilePickSource* picker);
    // The stored file's key; none without files, on any failure or an empty key.
    static QCoro::Task<std::optional<QString>> upload(FileService* files, ShopImageFile file);
    // "image/png" for a ".png" name in any case, else "image/jpeg".
    static QString contentTypeOf(const QString& name);
};

}  // namespace zk
