/*
 * Loads a buyer's orders page by page and keeps them ready for drawing. load() starts a new
 * generation and replaces the list, while loadMore() works inside the present generation and
 * appends, so a new load() outdates requests still under way. Both pass their page through
 * shown(), which either waits for the prepare steps or lets them run behind the list. When the
 * steps drop orders, fill() may ask for a further page.
 */
#include "services/shop/order/shop_order_list_state.h"

#include "core/uncaught_error.h"
#include "models/shop/common/shop_query.h"
#include "services/shop/order/shop_order_actions.h"

#include <QSet>

namespace zk {

int ShopOrderListState::tabIndexOf(const QString& tabParam) {
    const qsizetype at = ShopOrderApi::tabs().indexOf(tabParam);
    return at < 0 ? 0 : int(at);
}

// A tab out of range moves to the nearest end, so tabName() can index the list without a check.
// pickTab() keeps m_tab in range by ignoring such an index.
ShopOrderListState::ShopOrderListState(Deps deps, int tab)
    : m_deps(std::move(deps)), m_tab(std::clamp(tab, 0, int(ShopOrderApi::tabs().size()) - 1)) {}

ShopOrderListState::~ShopOrderListState() {
    m_gen.invalidate();
    m_alive.kill();
}

QString ShopOrderListState::tabName() const { return ShopOrderApi::tabs().at(m_tab); }

void ShopOrderListState::changed() const {
    if (m_deps.changed) m_deps.changed();
}

void ShopOrderListState::pickTab(int index) {
    if (index == m_tab || index < 0 || index >= ShopOrderApi::tabs().size()) return;
    m_tab = index;
    changed();
    runDetached(load(), QStringLiteral("shop order list"));
}

void ShopOrderListState::setFilter(ShopOrderFilter filter) {
    filter.q = filter.q.trimmed();
    // Compared after trimming, so typing a space behind "shoe" sends no request.
    if (filter == m_filter) return;
    m_filter = std::move(filter);
    runDetached(load(), QStringLiteral("shop order list"));
}

QCoro::Task<QList<ShopOrderCard>> ShopOrderListState::shown(QString tab, QList<ShopOrderCard> items, quint64 gen) {
    const ShopOrderActions* actions = m_deps.actions;
    // A tab whose steps filter has to wait, or orders about to be dropped would show first. Other
    // tabs get their items at once.
    if (actions && actions->filters(tab)) {
        auto prepared = actions->prepared(tab, items);
        co_return co_await prepared;
    }
    prepareLater(gen, tab, items);
    co_return items;
}

void ShopOrderListState::prepareLater(quint64 gen, QString tab, QList<ShopOrderCard> items) {
    const ShopOrderActions* actions = m_deps.actions;
    if (!actions || !actions->hasPrepare()) return;
    // The lambda captures nothing on purpose: a coroutine keeps its parameters in its own frame,
    // while captures would die with the closure when this method returns.
    auto run = [](ShopOrderListState* self, std::weak_ptr<int> alive, const ShopOrderActions* actions, quint64 gen,
                  QString tab, QList<ShopOrderCard> items) -> QCoro::Task<> {
        auto prepared = actions->prepared(tab, std::move(items));
        co_await prepared;
        // The cards draw their actions again from what the steps loaded.
        if (!alive.expired() && self->m_gen.isCurrent(gen)) self->changed();
    };
    runDetached(run(this, m_alive.token(), actions, gen, std::move(tab), std::move(items)), QStringLiteral("shop order prepare"));
}

QCoro::Task<> ShopOrderListState::load(bool keep) {
    const quint64 g = m_gen.next();
    const std::weak_ptr<int> alive = m_alive.token();
    m_loading = true;
    m_failed = false;
    // An outdated loadMore() returns without clearing this flag, so it is cleared here. Left true,
    // it would block wantsMore() and fill().
    m_loadingMore = false;
    m_cursor.clear();
    if (!keep) m_orders.clear();
    changed();
    const QString tab = tabName();
    // The token is tested first: m_gen belongs to the object and may be read only while that
    // lives.
    const auto current = [&] { return !alive.expired() && m_gen.isCurrent(g); };
    try {
        auto send = m_deps.api->list(tab, m_filter);
        ShopOrderPage page = co_await send;
        if (!current()) co_return;
        auto showing = shown(tab, page.items, g);
        const QList<ShopOrderCard> show = co_await showing;
        if (!current()) co_return;
        m_orders = show;
        // Names come from page.items, not from show, so a store is remembered even when the steps
        // dropped its orders.
        for (const ShopOrderCard& c : page.items)
            if (!c.store.name.isEmpty()) m_stores.insert(c.merchantid, c.store.name);
        m_counts = page.counts;
        m_cursor = page.cursor;
        m_loading = false;
        changed();
        // If a page of 10 orders keeps 4 after the steps, 4 is below kFillBelow (6) and fill()
        // loads on, provided there is a cursor.
        if (show.size() < page.items.size()) fill();
    } catch (const ShopFeatureOffError&) {
        if (!current()) co_return;
        m_featureOff = true;
        changed();
    } catch (...) {
        if (!current()) co_return;
        m_loading = false;
        m_failed = true;
        changed();
    }
}

// Callers check m_loadingMore first, as wantsMore() and fill() do; this method does not, and a
// second run would send the same cursor again.
QCoro::Task<> ShopOrderListState::loadMore() {
    const quint64 g = m_gen.current();
    const std::weak_ptr<int> alive = m_alive.token();
    const auto current = [&] { return !alive.expired() && m_gen.isCurrent(g); };
    m_loadingMore = true;
    changed();
    const QString tab = tabName();
    bool dropped = false;
    try {
        auto send = m_deps.api->list(tab, m_filter, m_cursor);
        ShopOrderPage page = co_await send;
        if (!current()) co_return;
        auto showing = shown(tab, page.items, g);
        const QList<ShopOrderCard> show = co_await showing;
        if (!current()) co_return;
        // Orders already listed are skipped by orderid: with A and B shown, a page of B and C
        // leaves A, B, C.
        QSet<QString> have;
        for (const ShopOrderCard& c : m_orders) have.insert(c.orderid);
        for (const ShopOrderCard& c : show)
            if (!have.contains(c.orderid)) {
                have.insert(c.orderid);
                m_orders.append(c);
            }
        m_cursor = page.cursor;
        dropped = show.size() < page.items.size();
    } catch (...) {
        // The cursor stays: the next scroll tries again.
    }
    if (!current()) co_return;
    // Cleared before fill(), which starts nothing while the flag is set.
    m_loadingMore = false;
    changed();
    if (dropped) fill();
}

// The bound is exclusive: 299 pixels left can load, 300 cannot. An empty cursor means there is no
// further page.
bool ShopOrderListState::wantsMore(int remainingPx) const {
    return remainingPx < kMoreWithinPx && !m_loading && !m_loadingMore && !m_cursor.isEmpty();
}

void ShopOrderListState::fill() {
    if (m_orders.size() < kFillBelow && !m_cursor.isEmpty() && !m_loadingMore)
        runDetached(loadMore(), QStringLiteral("shop order list"));
}

}  // namespace zk
