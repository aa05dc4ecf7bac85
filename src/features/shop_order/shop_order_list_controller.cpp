/*
 * Keeps the list state of one page and fills it through coroutines. A change of tab, search or
 * filter runs load(), which takes a new generation from m_gen; loadMore() and the prepare steps
 * work under the generation they found and give up once it has moved on. Both loads send their
 * page through toShow() before it reaches m_state, and fill() asks for another page when prepare
 * steps left too few cards. After each wait the QPointer is tested before a member is touched,
 * because the controller may have been deleted meanwhile.
 */
#include "features/shop_order/shop_order_list_controller.h"

#include "models/shop/shop_query.h"

#include <QDebug>
#include <QPointer>
#include <QSet>

namespace zk {

ShopOrderListController::ShopOrderListController(ShopOrderListDeps deps, QObject* parent)
    : BaseController(parent), m_deps(std::move(deps)) {}

ShopOrderListController::~ShopOrderListController() { m_gen.invalidate(); }

void ShopOrderListController::onClose() {
    BaseController::onClose();
    // Replies still on their way belong to a page that has gone.
    m_gen.invalidate();
    m_search.reset();
}

void ShopOrderListController::start(const QString& tab) {
    if (m_started) return;
    m_started = true;
    // The tab is set before load(), which reads tabName() as soon as it starts.
    m_tab.set(shopOrderTabIndex(tab));
    launch(load(false));
    if (m_deps.flushSent) m_deps.flushSent();
}

void ShopOrderListController::pickTab(int index) {
    if (index < 0 || index >= kShopOrderTabCount || index == m_tab.get()) return;
    m_tab.set(index);
    launch(load(false));
}

void ShopOrderListController::query(const QString& text) {
    // Each change drops the pending search first, so typing "a", "ab", "abc" quickly runs one
    // search, for "abc".
    m_search.reset();
    if (!m_deps.time.oneShot) return;
    const QString q = text.trimmed();
    m_search = m_deps.time.oneShot(kSearchDelayMs, [this, q] {
        if (isClosed()) return;
        // The same text searches again: the user asked for it.
        m_filter.set(m_filter.get().copyWith(std::nullopt, std::nullopt, std::nullopt, q));
        launch(load(false));
    });
}

void ShopOrderListController::nearEnd() {
    const ShopOrderListState& s = m_state.get();
    // A QCoro task runs up to its first wait when called, so loadMore() has set loadingMore before
    // a second scroll event gets here.
    if (s.loading || s.loadingMore || s.cursor.isEmpty()) return;
    launch(loadMore());
}

void ShopOrderListController::fill() {
    const ShopOrderListState& s = m_state.get();
    // With 3 cards left and a cursor, one more page is asked for. The chain ends at 6 cards, an
    // empty cursor, a failed page or a page from which nothing was dropped.
    if (s.cards.size() >= kFillBelow || s.cursor.isEmpty() || s.loadingMore) return;
    launch(loadMore());
}

QCoro::Task<> ShopOrderListController::load(bool keep) {
    QPointer<ShopOrderListController> self(this);
    // Taken before the state is reset, so answers to older requests are already out of date when
    // the flags change.
    const quint64 gen = m_gen.next();
    m_state.update([keep](ShopOrderListState& s) {
        s.loading = true;
        s.failed = false;
        // An overtaken loadMore() returns without clearing this flag, so it has to be cleared here
        // or paging would stay blocked.
        s.loadingMore = false;
        s.cursor.clear();
        if (!keep) s.cards.clear();
    });
    const QString tab = tabName();
    ShopOrderPage page;
    bool off = false;
    bool failed = false;
    try {
        auto asking = m_deps.list(tab, m_filter.get(), QString());
        page = co_await asking;
    } catch (const ShopFeatureOffError&) {
        off = true;
    } catch (const std::exception& e) {
        qDebug().noquote() << "shop orders: list not loaded:" << e.what();
        failed = true;
    }
    // The handlers above touch locals alone, so this one check covers success and failure. An
    // overtaken load leaves the flags to the newer one.
    if (!self || !current(gen)) co_return;
    if (off || failed) {
        m_state.update([off](ShopOrderListState& s) {
            if (off) s.off = true;
            s.loading = false;
            s.failed = !off;
        });
        co_return;
    }
    auto preparing = toShow(gen, tab, page.items);
    const std::optional<QList<ShopOrderCard>> prepared = co_await preparing;
    if (!self || !prepared) co_return;
    const QList<ShopOrderCard>& shown = *prepared;
    m_state.update([&](ShopOrderListState& s) {
        s.cards = shown;
        // Goes through the page as it came, not the prepared list, so a store whose orders were
        // all dropped can still be offered in the filter.
        for (const ShopOrderCard& card : page.items) {
            if (card.store.name.isEmpty()) continue;
            bool known = false;
            for (QPair<QString, QString>& store : s.stores)
                if (store.first == card.merchantid) {
                    known = true;
                    break;
                }
            if (!known) s.stores.append({card.merchantid, card.store.name});
        }
        s.cursor = page.cursor;
        s.loading = false;
        s.off = false;
        ++s.layout;
    });
    // Runs after the update because fill() reads the new cards and cursor.
    if (shown.size() < page.items.size()) fill();
}

QCoro::Task<> ShopOrderListController::loadMore() {
    QPointer<ShopOrderListController> self(this);
    // Reads the generation without moving it: a further page belongs to the load that began the
    // list.
    const quint64 gen = m_gen.current();
    m_state.update([](ShopOrderListState& s) { s.loadingMore = true; });
    const QString tab = tabName();
    bool dropped = false;
    try {
        auto asking = m_deps.list(tab, m_filter.get(), m_state.get().cursor);
        ShopOrderPage page = co_await asking;
        if (!self || !current(gen)) co_return;
        auto preparing = toShow(gen, tab, page.items);
        const std::optional<QList<ShopOrderCard>> prepared = co_await preparing;
        if (!self || !prepared) co_return;
        const QList<ShopOrderCard>& shown = *prepared;
        m_state.update([&](ShopOrderListState& s) {
            // A page may repeat orders already listed: with 1, 2, 3 shown, a page of 3, 4 appends
            // just 4.
            QSet<QString> seen;
            for (const ShopOrderCard& card : s.cards) seen.insert(card.orderid);
            for (const ShopOrderCard& card : shown)
                if (!seen.contains(card.orderid)) {
                    seen.insert(card.orderid);
                    s.cards.append(card);
                }
            s.cursor = page.cursor;
        });
        // Compares the page with the prepared list, so skipped duplicates do not count as dropped.
        dropped = shown.size() < page.items.size();
    } catch (const std::exception& e) {
        // The cursor stays: scrolling near the end again retries.
        qDebug().noquote() << "shop orders: further page not loaded:" << e.what();
    }
    if (!self || !current(gen)) co_return;
    m_state.update([](ShopOrderListState& s) { s.loadingMore = false; });
    // Must follow the clearing of loadingMore, since fill() returns while that is set.
    if (dropped) fill();
}

QCoro::Task<std::optional<QList<ShopOrderCard>>> ShopOrderListController::toShow(quint64 gen, QString tab,
                                                                                   QList<ShopOrderCard> items) {
    const bool waits = m_deps.prepare.wait && m_deps.prepare.wait(tab);
    if (!waits || !m_deps.prepare.run) {
        // The steps get their own copy and the page goes back unchanged at once, so the caller
        // does not wait for them.
        launch(prepareLater(gen, tab, items));
        co_return items;
    }
    QPointer<ShopOrderListController> self(this);
    auto preparing = m_deps.prepare.run(tab, std::move(items));
    QList<ShopOrderCard> shown = co_await preparing;
    if (!self || !current(gen)) co_return std::nullopt;
    co_return shown;
}

QCoro::Task<> ShopOrderListController::prepareLater(quint64 gen, QString tab, QList<ShopOrderCard> cards) {
    if (!m_deps.prepare.any || !m_deps.prepare.any() || !m_deps.prepare.run) co_return;
    QPointer<ShopOrderListController> self(this);
    auto preparing = m_deps.prepare.run(tab, std::move(cards));
    // The resulting list is ignored: cards already on the page stay, and the new layout number
    // makes them draw again.
    co_await preparing;
    if (!self || !current(gen)) co_return;
    m_state.update([](ShopOrderListState& s) { ++s.layout; });
}

ShopOrderFilterPick ShopOrderListController::filterPick() const {
    const ShopOrderFilter& f = m_filter.get();
    return ShopOrderFilterPick{m_range, f.merchantid, f.method};
}

void ShopOrderListController::applyFilter(const ShopOrderFilterPick& pick) {
    if (isClosed()) return;
    // Kept beside the filter, which holds a start time worked out from the range and not the range
    // itself; filterPick() needs the range back.
    m_range = pick.range;
    const qint64 now = m_deps.time.clock ? m_deps.time.clock->nowMs() : 0;
    // A range other than all is counted from now, so confirming it again later reloads.
    const ShopOrderFilter next =
        m_filter.get().copyWith(shopOrderFromOf(pick.range, now), pick.method, pick.merchantid, std::nullopt);
    if (next == m_filter.get()) return;
    m_filter.set(next);
    launch(load(false));
}

void ShopOrderListController::open(const ShopOrderCard& card) { launch(openOrder(card.merchantid, card.orderid)); }

QCoro::Task<> ShopOrderListController::openOrder(QString merchantid, QString orderid) {
    if (!m_deps.open) co_return;
    QPointer<ShopOrderListController> self(this);
    auto opening = m_deps.open(std::move(merchantid), std::move(orderid));
    co_await opening;
    if (!self || isClosed()) co_return;
    // The order may have changed while its page was open, so the list is loaded again with the old
    // cards left in place.
    auto loading = load(true);
    co_await loading;
}

}  // namespace zk
