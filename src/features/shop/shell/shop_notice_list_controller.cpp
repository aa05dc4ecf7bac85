/*
 * Shows one category's notices from the cache first, then from the server, and adds further pages
 * as the view scrolls. load() takes a new generation and loadMore() joins the current one, so a
 * reload makes a page still under way obsolete. Changes to the shown list by loadMore() and
 * remove() are written back to the cache through syncCache(). Marking as read runs apart from the
 * list and may finish after the controller is gone.
 */
#include "features/shop/shell/shop_notice_list_controller.h"

#include "core/cache/resident_cache.h"
#include "core/keep_captures.h"
#include "core/uncaught_error.h"
#include "repositories/shop/common/shop_notice_api.h"
#include "services/shop/notice/shop_notice_cache.h"

#include <QPointer>
#include <QSet>

#include <memory>

namespace zk {

ShopNoticeListController::ShopNoticeListController(ShopNoticePagesDeps deps, ShopMsgCat cat, bool hasUnread,
                                                   QObject* parent)
    : QObject(parent), m_deps(shopNoticeDepsFilled(std::move(deps))), m_cat(cat), m_hasUnread(hasUnread) {}

ShopNoticeListController::~ShopNoticeListController() {
    close();
}

void ShopNoticeListController::close() {
    m_closed = true;
    m_gen.invalidate();
}

void ShopNoticeListController::start() {
    ResidentHit<ShopNoticePage> hit;
    if (m_deps.cache) hit = m_deps.cache->read<ShopNoticePage>(kShopNoticeZone, key());
    if (hit.value) {
        m_state.items = hit.value->items;
        m_state.next = hit.value->next;
        m_state.loading = false;
        Q_EMIT changed();
    }
    // A stale copy is still painted above, but only a fresh one with no unread notices reported
    // saves the server call.
    if (hit.value && hit.fresh && !m_hasUnread) {
        markRead();
        return;
    }
    runDetached(load(hit.value.has_value()), QStringLiteral("shop notice list"));
}

QCoro::Task<> ShopNoticeListController::load(bool merge) {
    QPointer<ShopNoticeListController> self(this);
    // A loadMore() of the older generation returns without clearing its flag, so loadingMore has
    // to be reset here or no further page could load.
    const quint64 gen = m_gen.next();
    m_state.failed = false;
    m_state.moreFailed = false;
    m_state.loadingMore = false;
    Q_EMIT changed();
    // The loader answers a failure with an empty page, so the exception travels in this shared
    // slot. The loader captures no part of the controller and can finish without it.
    auto error = std::make_shared<std::exception_ptr>();
    ShopNoticeApi* api = m_deps.api;
    const QString cat = key();
    ResidentCache::Loader<ShopNoticePage> loader = keepCaptures([api, cat, error]() -> QCoro::Task<std::optional<ShopNoticePage>> {
        try {
            auto listing = api->list(cat);
            co_return co_await listing;
        } catch (...) {
            *error = std::current_exception();
        }
        co_return std::nullopt;
    });
    std::optional<ShopNoticePage> page;
    if (m_deps.cache) {
        ResidentCache::Merge<ShopNoticePage> fold;
        // Only start() with a cached page asks for merging; retry() leaves this empty.
        if (merge) fold = &mergeShopNotice;
        auto fetching = m_deps.cache->fetch<ShopNoticePage>(kShopNoticeZone, cat, std::move(loader), std::move(fold));
        page = co_await fetching;
    } else {
        auto fetching = loader();
        page = co_await fetching;
    }
    if (!self || m_closed || !m_gen.isCurrent(gen)) co_return;
    m_state.loading = false;
    if (!page) {
        // With notices already on display a failed refresh sets only the error and keeps the list.
        m_state.failed = m_state.items.isEmpty();
        m_state.error = *error;
        Q_EMIT changed();
        co_return;
    }
    // The cache holds the merged page; show what it holds.
    if (m_deps.cache) {
        if (std::optional<ShopNoticePage> held = m_deps.cache->peek<ShopNoticePage>(kShopNoticeZone, cat)) page = held;
    }
    m_state.items = page->items;
    m_state.next = page->next;
    Q_EMIT changed();
    markRead();
}

QCoro::Task<> ShopNoticeListController::loadMore(bool retry) {
    // An empty next means there is no further page. After a failure scrolling does not ask again;
    // only retryMore() passes retry.
    if (m_state.loading || m_state.loadingMore || m_state.next.isEmpty() || (m_state.moreFailed && !retry)) co_return;
    QPointer<ShopNoticeListController> self(this);
    const quint64 gen = m_gen.current();
    m_state.loadingMore = true;
    m_state.moreFailed = false;
    Q_EMIT changed();
    try {
        auto listing = m_deps.api->list(key(), m_state.next);
        const ShopNoticePage page = co_await listing;
        if (!self || m_closed || !m_gen.isCurrent(gen)) co_return;
        // Pages can overlap when the list moves between two calls: with a and b shown, a page of b
        // and c adds only c. Added ids are noted too, so a repeat within the page is skipped as
        // well.
        QSet<QString> shown;
        for (const ShopNoticeItem& i : m_state.items) shown.insert(i.noticeid);
        for (const ShopNoticeItem& i : page.items) {
            if (!shown.contains(i.noticeid)) {
                m_state.items.append(i);
                shown.insert(i.noticeid);
            }
        }
        m_state.next = page.next;
        // Stores the longer list together with its new cursor, so a later start() can go on from
        // there.
        syncCache();
    } catch (...) {
        if (!self || m_closed || !m_gen.isCurrent(gen)) co_return;
        m_state.moreFailed = true;
    }
    if (!self || m_closed || !m_gen.isCurrent(gen)) co_return;
    m_state.loadingMore = false;
    Q_EMIT changed();
}

void ShopNoticeListController::scrolled(int left) {
    // A negative distance counts as 0 and so asks for more. Frequent calls are harmless because
    // loadMore() returns at once while a page is loading.
    if (std::max(0, left) < kMoreWithin) runDetached(loadMore(), QStringLiteral("shop notice more"));
}

void ShopNoticeListController::retry() {
    runDetached(load(false), QStringLiteral("shop notice retry"));
}

void ShopNoticeListController::retryMore() {
    runDetached(loadMore(true), QStringLiteral("shop notice more"));
}

void ShopNoticeListController::tapDelete(const QString& noticeid) {
    runDetached(remove(noticeid), QStringLiteral("shop notice delete"));
}

void ShopNoticeListController::tapOpen(const ShopNoticeItem& item) {
    runDetached(open(item), QStringLiteral("shop notice open"));
}

void ShopNoticeListController::markRead() {
    // Set before the request goes out, so a second call does not send it twice. A failure clears
    // it, so the next finished load tries again.
    if (m_state.readMarked) return;
    const bool anyUnread =
        std::any_of(m_state.items.cbegin(), m_state.items.cend(), [](const auto& i) { return i.unread; });
    if (!m_hasUnread && !anyUnread) return;
    m_state.readMarked = true;
    QPointer<ShopNoticeListController> self(this);
    ShopNoticeApi* api = m_deps.api;
    ResidentCache* cache = m_deps.cache;
    const QString cat = key();
    // Everything is passed as a parameter because parameters are copied into the coroutine, while
    // captures would stay in the lambda, which ends with markRead().
    auto run = [](QPointer<ShopNoticeListController> self, ShopNoticeApi* api, ResidentCache* cache,
                  QString cat) -> QCoro::Task<> {
        try {
            auto reading = api->read(cat);
            co_await reading;
            if (cache) {
                // Only the cached page turns read; the items in m_state keep their unread flags.
                cache->update<ShopNoticePage>(kShopNoticeZone, cat, [](const ShopNoticePage& page) {
                    ShopNoticePage out{{}, page.next};
                    for (const ShopNoticeItem& i : page.items) out.items.append(i.asRead());
                    return out;
                });
            }
        } catch (...) {
            if (self) self->m_state.readMarked = false;
        }
    };
    runDetached(run(self, api, cache, cat), QStringLiteral("shop notice read"));
}

void ShopNoticeListController::syncCache() {
    if (!m_deps.cache) return;
    const ShopNoticeListState& s = m_state;
    m_deps.cache->update<ShopNoticePage>(kShopNoticeZone, key(), [&s](const ShopNoticePage&) {
        ShopNoticePage out{{}, s.next};
        // The shown items may still be flagged unread after marking, so they are stored as read;
        // otherwise the marks would return from the cache.
        for (const ShopNoticeItem& i : s.items) out.items.append(s.readMarked && i.unread ? i.asRead() : i);
        return out;
    });
}

QCoro::Task<> ShopNoticeListController::remove(QString noticeid) {
    qsizetype at = -1;
    for (qsizetype i = 0; i < m_state.items.size(); ++i) {
        if (m_state.items[i].noticeid == noticeid) {
            at = i;
            break;
        }
    }
    if (at < 0) co_return;
    QPointer<ShopNoticeListController> self(this);
    // Taken out before the server answers and kept, so a refusal can put it back.
    const ShopNoticeItem taken = m_state.items.takeAt(at);
    syncCache();
    Q_EMIT changed();
    try {
        auto removing = m_deps.api->remove({noticeid});
        co_await removing;
    } catch (...) {
        if (!self || m_closed) co_return;
        // The old position is capped at the present length: position 5 with three items left
        // becomes 3, the end.
        m_state.items.insert(std::min(at, m_state.items.size()), taken);
        syncCache();
        Q_EMIT changed();
    }
}

QCoro::Task<> ShopNoticeListController::open(ShopNoticeItem item) {
    QPointer<ShopNoticeListController> self(this);
    auto landing = m_deps.land(ShopNoticeLandReq{item.key, item.land, item.noticeid});
    co_await landing;
    if (!self || m_closed) co_return;
    pruneGone();
}

// A landing may drop notices from the cached page, as the broadcast controller does for one that
// is gone. With a, b and c shown and a and c cached, b is removed; nothing is ever added. Without
// a cached page there is nothing to compare with, so the list stays.
void ShopNoticeListController::pruneGone() {
    if (!m_deps.cache) return;
    const std::optional<ShopNoticePage> page = m_deps.cache->peek<ShopNoticePage>(kShopNoticeZone, key());
    if (!page) return;
    QSet<QString> held;
    for (const ShopNoticeItem& i : page->items) held.insert(i.noticeid);
    const qsizetype before = m_state.items.size();
    m_state.items.removeIf([&held](const ShopNoticeItem& i) { return !held.contains(i.noticeid); });
    if (m_state.items.size() != before) Q_EMIT changed();
}

}  // namespace zk
