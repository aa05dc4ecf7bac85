/*
 * Downloads the language manifest and the packs through one downloader. fetchManifest only returns
 * the manifest and does not apply its base: the caller hands that to setBase, and until then
 * packUri yields the server's own file. fetch asks packUri for the address and turns the download
 * outcome into a pack status.
 */
#include "services/system/locales/lang_pack_source.h"

#include "core/json.h"
#include "core/net/constants.h"
#include "core/net/helper_util.h"
#include "locales/locales.h"

namespace zk {

LangPackSource::LangPackSource(Downloader downloader, std::function<QUrl(const QString&)> assetUri, bool secure)
    : m_downloader(std::move(downloader)), m_assetUri(std::move(assetUri)), m_secure(secure) {}

std::shared_ptr<LangPackSource> LangPackSource::forServer(TimeSource time, NetHooks* net) {
    const bool secure = Constants::secure();
    return std::make_shared<LangPackSource>(
        Downloader(std::move(time), net),
        [secure](const QString& path) {
            // The scheme comes from the same flag that is passed as secure below, so the server's
            // own address and the https rule for pack bases agree.
            return HelperUtil::buildAssetUri(secure ? QStringLiteral("https") : QStringLiteral("http"), path);
        },
        secure);
}

QCoro::Task<std::optional<LangManifest>> LangPackSource::fetchManifest() {
    auto fetching = m_downloader.fetch(m_assetUri(QStringLiteral("res/locales/index.json")), kMaxManifestBytes,
                                       std::nullopt, nullptr, kManifestTimeoutMs);
    const DownloadResult r = co_await fetching;
    // A failed download and a body that does not parse look the same to the caller: no manifest.
    if (r.outcome != DownloadOutcome::ok || !r.bytes) co_return std::nullopt;
    co_return parseLangManifest(*r.bytes);
}

QUrl LangPackSource::packUri(const QString& code) const {
    return langPackUri(m_base, code, m_secure, m_assetUri(QStringLiteral("res/locales/client/") + code + QStringLiteral(".json")));
}

QCoro::Task<LangPackDownload> LangPackSource::fetch(QString code, QString knownEtag) {
    std::optional<QString> etag;
    // An empty tag becomes no tag at all, so the request is then made without a known version to
    // compare with.
    if (!knownEtag.isEmpty()) etag = knownEtag;
    // Clears what the previous fetch left behind. Since the progress object is shared, starting a
    // second fetch while one is running also resets the first one's progress.
    m_progress.reset();
    auto fetching = m_downloader.fetch(packUri(code), Locales::kMaxPackBytes, etag, &m_progress);
    const DownloadResult r = co_await fetching;
    LangPackDownload out;
    switch (r.outcome) {
        case DownloadOutcome::ok:
            out.status = LangPackDownload::Status::Fresh;
            out.body = r.bytes.value_or(QByteArray());
            out.etag = r.etag.value_or(QString());
            break;
        case DownloadOutcome::notModified: out.status = LangPackDownload::Status::NotModified; break;
        case DownloadOutcome::notFound: out.status = LangPackDownload::Status::NotFound; break;
        // Cancelling is reported as Failed too; only the message can tell the two apart.
        case DownloadOutcome::cancelled:
        case DownloadOutcome::failed:
            out.status = LangPackDownload::Status::Failed;
            out.error = r.message;
            break;
    }
    co_return out;
}

}  // namespace zk
