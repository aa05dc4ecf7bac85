#include "services/apps/app_icon_cache.h"

#include "routing/open_web_page.h"
#include "services/files/url_media_cache.h"

namespace zk {

QCoro::Task<std::optional<QByteArray>> AppIconCache::load(QString url, DownloadCancel cancel) {
    // Icons come from the server's records: only absolute web addresses are fetched.
    if (!isWebLink(url)) co_return std::nullopt;
    auto run = UrlMediaCache::appIcons().load(std::move(url), std::move(cancel));
    std::optional<QByteArray> bytes = co_await run;
    co_return bytes;
}

std::optional<QByteArray> AppIconCache::memory(const QString& url) {
    if (!isWebLink(url)) return std::nullopt;
    return UrlMediaCache::appIcons().memory(url);
}

}  // namespace zk
