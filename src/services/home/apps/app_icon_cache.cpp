/*
 * Puts a web-address check in front of the URL cache and offers the result through the
 * AppIconSource interface. The adapter holds an AppIconCache by value, which in turn keeps only a
 * reference, so the UrlMediaCache must outlive the sources made here.
 */
#include "services/home/apps/app_icon_cache.h"

#include "routing/open_web_page.h"
#include "services/files/url_media_cache.h"
#include "widgets/app_icon_source.h"

namespace zk {

namespace app_icon_cache_detail {

class CacheIconSource : public AppIconSource {
public:
    explicit CacheIconSource(UrlMediaCache& icons) : m_cache(icons) {}
    std::optional<QByteArray> memory(const QString& url) override { return m_cache.memory(url); }
    QCoro::Task<std::optional<QByteArray>> load(QString url, DownloadCancel cancel) override {
        return m_cache.load(std::move(url), std::move(cancel));
    }

private:
    AppIconCache m_cache;
};

}  // namespace app_icon_cache_detail

QCoro::Task<std::optional<QByteArray>> AppIconCache::load(QString url, DownloadCancel cancel) {
    // Icons come from the server's records: only absolute web addresses are fetched.
    if (!isWebLink(url)) co_return std::nullopt;
    auto run = m_icons.load(std::move(url), std::move(cancel));
    std::optional<QByteArray> bytes = co_await run;
    co_return bytes;
}

std::optional<QByteArray> AppIconCache::memory(const QString& url) {
    // The same check as in load, so an address refused there is never looked up in memory either.
    if (!isWebLink(url)) return std::nullopt;
    return m_icons.memory(url);
}

std::unique_ptr<AppIconSource> makeAppIconSource(UrlMediaCache& icons) {
    return std::make_unique<app_icon_cache_detail::CacheIconSource>(icons);
}

}  // namespace zk
