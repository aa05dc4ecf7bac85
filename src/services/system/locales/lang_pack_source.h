// Where downloadable language packs come from: the manifest
// "res/locales/index.json" on the server (the codes it offers and an optional
// base address of the pack files) and the packs themselves, fetched plainly
// and revalidated by entity tag.
#pragma once

#include "core/net/downloader.h"
#include "locales/lang_pack_downloader.h"
#include "services/system/locales/lang_manifest.h"

#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

namespace zk {

class LangPackSource : public LangPackDownloader {
public:
    static constexpr qint64 kManifestTimeoutMs = 10'000;
    static constexpr qint64 kMaxManifestBytes = 256 * 1024;

    // assetUri: the server's own file at a path ("res/locales/index.json");
    // secure: whether the server is reached over https.
    LangPackSource(Downloader downloader, std::function<QUrl(const QString& path)> assetUri, bool secure);
    // Over the compiled-in server; net: where its HTTP clients are made.
    static std::shared_ptr<LangPackSource> forServer(TimeSource time, NetHooks* net);

    // The manifest as the server has it now; none on any failure.
    QCoro::Task<std::optional<LangManifest>> fetchManifest();
    // The base address packs come from (the manifest's "base").
    void setBase(const QString& base) { m_base = base; }
    QUrl packUri(const QString& code) const;
    // The progress of the pack being fetched; shared by every fetch.
    DownloadProgress& progress() { return m_progress; }

    QCoro::Task<LangPackDownload> fetch(QString code, QString knownEtag) override;

private:
    Downloader m_downloader;
    std::function<QUrl(const QString&)> m_assetUri;
    bool m_secure;
    QString m_base;
    DownloadProgress m_progress;
};

}  // namespace zk
