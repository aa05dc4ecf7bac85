// Where the kit's app icons get their pictures: the app icon cache registers
// itself here at start-up (tests register their own). Without one every icon
// shows its letter tile.
#pragma once

#include "core/media_cache/download_cancel.h"

#include <QByteArray>
#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

namespace zk {

class AppIconSource {
public:
    virtual ~AppIconSource() = default;
    // The bytes held in memory, without disk or network.
    virtual std::optional<QByteArray> memory(const QString& url) = 0;
    // The bytes from memory, disk or network; none on a failure or a cancel.
    virtual QCoro::Task<std::optional<QByteArray>> load(QString url, DownloadCancel cancel) = 0;
};

}  // namespace zk
