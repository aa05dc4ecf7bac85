// A category icon from the host's picker, encoded again on the device: at
// most 256 by 256 pixels and 262,144 bytes, a PNG kept as PNG and anything
// else written as JPEG named ".jpg", so the content type sent always matches
// the bytes.
#pragma once

#include "models/shop/common/shop_manage.h"

#include <QByteArray>
#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

namespace zk {

class FilePickSource;

struct ShopCategoryIcon {
    static constexpr int kSide = 256;
    static constexpr qint64 kBytes = 262144;

    // None when the bytes are no picture, or cannot be brought under the cap.
    static std::optional<ShopImageFile> encode(const QByteArray& bytes, const QString& name);
    // None when cancelled, without a picker, or for a picture encode refuses (toasted).
    static QCoro::Task<std::optional<ShopImageFile>> pick(FilePickSource* picker);
};

}  // namespace zk
