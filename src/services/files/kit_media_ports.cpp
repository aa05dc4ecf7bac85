/*
 * Puts the app's file uploads, bank logos and wallet icons behind small interfaces and binds those
 * in the registry. The upload and logo adapters hold guarded pointers and do not own the services
 * behind them, so a call made after a service is gone gives none. Their coroutines touch no member
 * after a wait, only locals.
 */
#include "services/files/kit_media_ports.h"

#include "core/registry.h"
#include "services/files/file_service.h"
#include "services/files/url_media_cache.h"
#include "services/files/wallet_icon_cache.h"
#include "widgets/bank_logo.h"
#include "widgets/block_media_services.h"

#include <QPointer>

namespace zk {

namespace kit_media_ports_detail {

// A record with an empty key counts as a failed upload, so a caller that gets a value has a
// non-empty key.
std::optional<QString> keyOf(const std::optional<FileRecord>& record) {
    if (!record || record->filekey.isEmpty()) return std::nullopt;
    return record->filekey;
}

// Uploads through the file service; none when it is gone or the upload gave no record.
class FileBlockUploads : public BlockUploads {
public:
    explicit FileBlockUploads(FileService* files) : m_files(files) {}

    QCoro::Task<std::optional<QString>> upload(QByteArray bytes, QString contentType, QString name, QString sort,
                                               UploadProgress progress) override {
        QPointer<FileService> files = m_files;
        if (!files) co_return std::nullopt;
        // Only progress is set: with no content key and sealed left false, whether the file may go
        // up plain rests on the presign reply.
        FileUploadOptions options;
        options.onProgress = std::move(progress);
        std::optional<FileRecord> record =
            co_await files->upload(std::move(bytes), std::move(contentType), std::move(name), std::move(sort), options);
        co_return keyOf(record);
    }
    QCoro::Task<std::optional<QString>> uploadScoped(bool allowPlain, QByteArray bytes, QString contentType,
                                                     QMap<QString, QString> scope, QString name, QString sort,
                                                     UploadProgress progress) override {
        QPointer<FileService> files = m_files;
        if (!files) co_return std::nullopt;
        // Values stay strings: a scope of id to 7 becomes {"id": "7"}, not a number, and an empty
        // map becomes an empty object, not null.
        Json scopeJson = Json::object();
        for (auto it = scope.cbegin(); it != scope.cend(); ++it)
            scopeJson[it.key().toStdString()] = it.value().toStdString();
        std::optional<FileRecord> record =
            co_await files->uploadScoped(allowPlain, std::move(bytes), std::move(contentType), std::move(scopeJson),
                                         std::move(name), std::move(sort), std::move(progress));
        co_return keyOf(record);
    }

private:
    QPointer<FileService> m_files;
};

// Logos through the bank-logo cache, which shares one download per address
// and stops it when its last waiting caller cancels. The kit's cancel is a
// plain flag with no signal, so each waiting load watches its flag on a
// periodic timer and hands a raised one on as its own download cancel.
class UrlBankLogoSource : public BankLogoSource {
public:
    UrlBankLogoSource(UrlMediaCache* logos, TimeSource time) : m_logos(logos), m_time(std::move(time)) {}

    std::optional<QByteArray> memory(const QString& url) override {
        return m_logos ? m_logos->memory(url) : std::nullopt;
    }
    QCoro::Task<std::optional<QByteArray>> load(QString url, std::shared_ptr<BankLogoCancel> cancel) override {
        QPointer<UrlMediaCache> logos = m_logos;
        if (!logos || (cancel && cancel->isCancelled())) co_return std::nullopt;
        // The cache gets this one and the timer raises a copy, so copies must share one state.
        // With no cancel passed, nothing raises it.
        DownloadCancel mine;
        std::unique_ptr<PeriodicTimer> watch;
        if (cancel) {
            auto onTick = [cancel, mine]() mutable {
                if (cancel->isCancelled()) mine.cancel();
            };
            // A raised flag is noticed at the next tick, so the stop can lag by about one
            // kBankLogoCancelPollMs.
            watch = m_time.periodic(kBankLogoCancelPollMs, std::move(onTick));
        }
        auto call = logos->load(std::move(url), mine);
        std::optional<QByteArray> bytes = co_await call;
        watch.reset();
        // The flag may have gone up after the last tick, with the load complete; the bytes are
        // dropped so that a cancelled caller gets none.
        if (cancel && cancel->isCancelled()) co_return std::nullopt;
        co_return bytes;
    }

private:
    QPointer<UrlMediaCache> m_logos;
    TimeSource m_time;
};

}  // namespace kit_media_ports_detail

// Uploads and logos are bound even with null services, and then answer none; the wallet icon
// source is bound only when walletIcons is set.
void registerKitMediaPorts(Registry& reg, KitMediaDeps deps) {
    using namespace kit_media_ports_detail;
    reg.bind<BlockUploads>(reg.put(std::make_unique<FileBlockUploads>(deps.files), {}, true), {}, true);
    reg.bind<BankLogoSource>(
        reg.put(std::make_unique<UrlBankLogoSource>(deps.bankLogos, std::move(deps.time)), {}, true), {}, true);
    if (deps.walletIcons)
        reg.bind<WalletIconSource>(reg.put(std::make_unique<WalletIconCache>(*deps.walletIcons), {}, true), {}, true);
}

}  // namespace zk
