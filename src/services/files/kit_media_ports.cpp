#include "services/files/kit_media_ports.h"

#include "core/registry.h"
#include "services/files/file_service.h"
#include "services/files/url_media_cache.h"
#include "widgets/bank_logo.h"
#include "widgets/block_media_services.h"

namespace zk {

namespace kit_media_ports_detail {

std::optional<QString> keyOf(const std::optional<FileRecord>& record) {
    if (!record || record->filekey.isEmpty()) return std::nullopt;
    return record->filekey;
}

// Uploads through the registered FileService; none when it is not registered
// or the upload gave no record.
class FileBlockUploads : public BlockUploads {
public:
    QCoro::Task<std::optional<QString>> upload(QByteArray bytes, QString contentType, QString name, QString sort,
                                               UploadProgress progress) override {
        auto* files = tryFind<FileService>();
        if (!files) co_return std::nullopt;
        FileUploadOptions options;
        options.onProgress = std::move(progress);
        std::optional<FileRecord> record =
            co_await files->upload(std::move(bytes), std::move(contentType), std::move(name), std::move(sort), options);
        co_return keyOf(record);
    }
    QCoro::Task<std::optional<QString>> uploadScoped(bool allowPlain, QByteArray bytes, QString contentType,
                                                     QMap<QString, QString> scope, QString name, QString sort,
                                                     UploadProgress progress) override {
        auto* files = tryFind<FileService>();
        if (!files) co_return std::nullopt;
        Json scopeJson = Json::object();
        for (auto it = scope.cbegin(); it != scope.cend(); ++it)
            scopeJson[it.key().toStdString()] = it.value().toStdString();
        std::optional<FileRecord> record =
            co_await files->uploadScoped(allowPlain, std::move(bytes), std::move(contentType), std::move(scopeJson),
                                         std::move(name), std::move(sort), std::move(progress));
        co_return keyOf(record);
    }
};

// Logos through UrlMediaCache::bankLogos(). The kit's cancel is a plain flag
// with no signal: a cancelled load's answer is dropped, and the shared
// download finishes for the other callers.
class UrlBankLogoSource : public BankLogoSource {
public:
    std::optional<QByteArray> memory(const QString& url) override { return UrlMediaCache::bankLogos().memory(url); }
    QCoro::Task<std::optional<QByteArray>> load(QString url, std::shared_ptr<BankLogoCancel> cancel) override {
        if (cancel && cancel->isCancelled()) co_return std::nullopt;
        std::optional<QByteArray> bytes = co_await UrlMediaCache::bankLogos().load(std::move(url), DownloadCancel());
        if (cancel && cancel->isCancelled()) co_return std::nullopt;
        co_return bytes;
    }
};

}  // namespace kit_media_ports_detail

void registerKitMediaPorts() {
    using namespace kit_media_ports_detail;
    auto& reg = Registry::instance();
    reg.bind<BlockUploads>(reg.put(std::make_unique<FileBlockUploads>(), {}, true), {}, true);
    reg.bind<BankLogoSource>(reg.put(std::make_unique<UrlBankLogoSource>(), {}, true), {}, true);
}

}  // namespace zk
