/*
 * Puts one address check in front of both ways into the shared icon cache, so an address that
 * fails it yields nullopt without the cache being asked.
 */
#include "services/files/wallet_icon_cache.h"

#include "services/files/url_media_cache.h"

#include <QUrl>

namespace zk {

namespace wallet_icon_cache_detail {

bool fetchable(const QString& url) {
    const QUrl u(url, QUrl::StrictMode);
    return u.isValid() && u.scheme() == QLatin1String("https") && !u.host().isEmpty();
}

}  // namespace wallet_icon_cache_detail

std::optional<QByteArray> WalletIconCache::memory(const QString& url) {
    if (!wallet_icon_cache_detail::fetchable(url)) return std::nullopt;
    return m_icons.memory(url);
}

QCoro::Task<std::optional<QByteArray>> WalletIconCache::load(QString url, DownloadCancel cancel) {
    if (!wallet_icon_cache_detail::fetchable(url)) co_return std::nullopt;
    auto run = m_icons.load(std::move(url), std::move(cancel));
    std::optional<QByteArray> bytes = co_await run;
    co_return bytes;
}

}  // namespace zk
