/*
 * Fetches the per-category digest, then hands its clamped total to the sink unless the epoch
 * changed while the request was running.
 */
#include "services/shop/notice/shop_notice_badge.h"

#include "repositories/shop/common/shop_notice_api.h"

#include <QDebug>

#include <exception>
#include <limits>

namespace zk {

ShopNoticeBadge::ShopNoticeBadge(ShopNoticeApi* api, Epoch epoch, Sink sink)
    : m_api(api), m_epoch(std::move(epoch)), m_sink(std::move(sink)) {}

int ShopNoticeBadge::sum(const QList<ShopNoticeCatDigest>& digests) {
    qint64 total = 0;
    for (const ShopNoticeCatDigest& d : digests) {
        if (d.unread > 0) total += d.unread;
        // Capped inside the loop, so 2147483647 plus 5 yields 2147483647 and the cast below cannot
        // wrap.
        if (total > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    }
    return static_cast<int>(total);
}

QCoro::Task<> ShopNoticeBadge::refresh() {
    if (!m_api) co_return;
    // Must be read before co_await; read afterwards it would match in setFrom and let a stale
    // answer through.
    const int noted = epoch();
    try {
        auto asking = m_api->digest();
        const QList<ShopNoticeCatDigest> digests = co_await asking;
        setFrom(digests, noted);
    } catch (const std::exception& e) {
        qInfo().noquote() << "shop badge: digest failed:" << e.what();
    }
}

void ShopNoticeBadge::setFrom(const QList<ShopNoticeCatDigest>& digests, int noted) {
    if (noted != epoch()) return;
    // An empty list still sends 0, replacing the earlier count.
    if (m_sink) m_sink(sum(digests));
}

}  // namespace zk
