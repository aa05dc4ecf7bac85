// Where the wallet's coin and token icons get their remote pictures: the
// wallet icon cache registers itself here at start-up (tests register their
// own). Without one every icon shows its built-in picture or its initial.
#pragma once

#include "core/media_cache/download_cancel.h"
#include "core/uncaught_error.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace zk {

class WalletIconSource {
public:
    virtual ~WalletIconSource() = default;
    // The bytes held in memory, without disk or network; a list's rebuild asks this only.
    virtual std::optional<QByteArray> memory(const QString& url) = 0;
    // The bytes from memory, disk or network; none on a failure, a refusal or a cancel.
    virtual QCoro::Task<std::optional<QByteArray>> load(QString url, DownloadCancel cancel) = 0;

    // Loads url for nobody to await and hands its bytes to show, unless the load
    // failed or was cancelled or context is gone by then.
    void fetch(QString url, DownloadCancel cancel, QObject* context, std::function<void(const QByteArray&)> show) {
        auto loading = load(std::move(url), cancel);
        runDetached(deliver(std::move(loading), std::move(cancel), context, std::move(show)),
                    QStringLiteral("WalletIconSource::fetch"));
    }

private:
    static QCoro::Task<> deliver(QCoro::Task<std::optional<QByteArray>> loading, DownloadCancel cancel,
                                 QPointer<QObject> context, std::function<void(const QByteArray&)> show) {
        const std::optional<QByteArray> bytes = co_await loading;
        if (!context || cancel.isCancelled() || !bytes) co_return;
        show(*bytes);
    }
};

}  // namespace zk
