#include "services/media/voice_clip_downloads.h"

#include "services/files/url_media_cache.h"

#include <stdexcept>

namespace zk {

namespace voice_clip_downloads_detail {

bool plausible(const QByteArray& bytes) { return !bytes.isEmpty() && bytes.size() <= VoiceClipDownloads::kMaxBytes; }

QCoro::Task<FetchResult> fill(VoiceClipDownloads downloads, QString url, DownloadCancel cancel) {
    co_return co_await downloads.fetch(std::move(url), std::move(cancel), VoiceClipDownloads::kMaxBytes);
}

}  // namespace voice_clip_downloads_detail

QCoro::Task<std::optional<QByteArray>> voiceClipBytes(VoiceClipDownloads downloads, QString url) {
    namespace d = voice_clip_downloads_detail;
    if (!downloads.fetch) co_return std::nullopt;
    if (UrlDiskLayer* disk = downloads.disk) {
        UrlDiskLayer::Fill fill = [downloads, url](DownloadCancel cancel) { return d::fill(downloads, url, std::move(cancel)); };
        std::optional<std::optional<QByteArray>> held;
        try {
            held.emplace(co_await disk->get(QString::fromLatin1(VoiceClipDownloads::kPartition), url, std::move(fill),
                                            &d::plausible, DownloadCancel()));
        } catch (const std::exception&) {
            // The media cache is not open yet: the clip downloads without it.
        }
        if (held) co_return std::move(*held);
    }
    FetchResult r = co_await downloads.fetch(url, DownloadCancel(), VoiceClipDownloads::kMaxBytes);
    if (r.status != FetchStatus::ok || !r.bytes || !d::plausible(*r.bytes)) co_return std::nullopt;
    co_return std::move(r.bytes);
}

}  // namespace zk
