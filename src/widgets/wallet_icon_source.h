// Where the wallet's coin and token icons get their remote pictures: the
// wallet icon cache registers itself here at start-up (tests register their
// own). Without one every icon shows its built-in picture or its initial.
#pragma once

#include "core/media_cache/download_cancel.h"

#include <QByteArray>
#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

namespace zk {

class WalletIconSource {
public:
    virtual ~WalletIconSource() = default;
    // The bytes held in memory, without disk or network; a list's rebuild asks this only.
    virtual std::optional<QByteArray> memory(const QString& url) = 0;
    // The bytes from memory, disk or network; none on a failure, a refusal or a cancel.
    virtual QCoro::Task<std::optional<QByteArray>> load(QString url, DownloadCancel cancel) = 0;
};

}  // namespace zk
