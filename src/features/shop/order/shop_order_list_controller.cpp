/*
 * Drives the order list page: it passes tab, filter, search and paging on to ShopOrderListState
 * and copies the result into observable state for the view. start() creates the list and wires its
 * changed callback to sync(), the one place that writes the shown cards and flags. Search text and
 * the filter sheet both end in loadWith(), which decides between a plain reload and a new filter.
 * Once the page closes the list is gone, and the methods that need it do nothing.
 */
#include "features/shop/order/shop_order_list_controller.h"

#include "core/uncaught_error.h"
#include "services/shop/order/shop_order_list_state.h"

#include <QPointer>

namespace zk {

ShopOrderListController::ShopOrderListController(ShopOrderListDeps deps, QObject* parent)
    : BaseController(parent), m_deps(std::move(deps)) {}

ShopOrderListController::~ShopOrderListController() = default;

void ShopOrderListController::onClose() {
    BaseController::onClose();
    // Replies still on their way belong to a page that has gone.
    m_list.reset();
    m_search.reset();
}

void ShopOrderListController::start(const QString& tab) {
    // An existing list means the page has started already, so a repeated call neither loads again
    // nor changes the tab.
    if (m_list || isClosed() || !m_deps.api) return;
    ShopOrderListState::Deps d;
    d.api = m_deps.api;
    d.actions = m_deps.actions;
    d.changed = [this] { sync(); };
    m_list = std::make_unique<ShopOrderListState>(std::move(d), ShopOrderListState::tabIndexOf(tab));
    m_tab.set(m_list->tab());
    launch(m_list->load());
    if (m_deps.flushSent) m_deps.flushSent();
}

void ShopOrderListController::sync() {
    // The callback can find no list: before start() has stored the new object, or after onClose()
    // has reset it.
    if (!m_list) return;
    const ShopOrderListState& l = *m_list;
    m_tab.set(l.tab());
    m_state.update([&](ShopOrderListShown& s) {
        // What showed stays in place when only a flag moved or a further page
        // appended; a first page that landed, or a prepare pass that ended with
        // the same cards, draws them anew.
        const QList<ShopOrderCard>& next = l.orders();
        // s still holds what was shown before, so all comparisons have to come before the
        // assignments below. An empty list counts as a prefix of any other.
        bool prefix = s.cards.size() <= next.size();
        for (int i = 0; prefix && i < s.cards.size(); ++i) prefix = s.cards[i].orderid == next[i].orderid;
        const bool same = prefix && s.cards.size() == next.size();
        const bool landed = s.loading && !l.loading();
        const bool flagMoved = s.loading != l.loading() || s.loadingMore != l.loadingMore() || s.failed != l.failed();
        const bool appended = prefix && !same && (s.loadingMore || l.loadingMore());
        // A new layout number tells the view to draw the cards anew. With A, B shown and C
        // arriving as a further page the number stays; when A, B turns into A, C it rises; when a
        // first page lands it rises even if A, B came back unchanged.
        if (landed || !((same && flagMoved) || appended)) ++s.layout;
        s.cards = l.orders();
        // Stores are only added, never removed, so the choices seen so far remain when a narrower
        // filter returns fewer orders.
        for (auto it = l.storeNames().cbegin(); it != l.storeNames().cend(); ++it) {
            const auto known = std::find_if(s.stores.cbegin(), s.stores.cend(),
                                            [&](const QPair<QString, QString>& p) { return p.first == it.key(); });
            if (known == s.stores.cend()) s.stores.append({it.key(), it.value()});
        }
        s.cursor = l.cursor();
        s.loading = l.loading();
        s.failed = l.failed();
        s.loadingMore = l.loadingMore();
        s.off = l.featureOff();
    });
}

void ShopOrderListController::pickTab(int index) {
    if (m_list) m_list->pickTab(index);
}

void ShopOrderListController::retry() {
    if (m_list) launch(m_list->load(false));
}

QCoro::Task<> ShopOrderListController::pull() {
    if (!m_list) co_return;
    auto loading = m_list->load(true);
    co_await loading;
}

void ShopOrderListController::loadWith(ShopOrderFilter filter) {
    if (!m_list) return;
    // Set before the branch below, which may move the filter into the list.
    m_filter.set(filter);
    // An equal filter is loaded directly, so that repeating a search really asks the server again.
    if (filter == m_list->filter()) launch(m_list->load(false));
    else m_list->setFilter(std::move(filter));
}

void ShopOrderListController::query(const QString& text) {
    m_search.reset();
    if (!m_deps.time.oneShot) return;
    const QString q = text.trimmed();
    m_search = m_deps.time.oneShot(kSearchDelayMs, [this, q] {
        // The filter is read when the delay ends, not when the text was typed, so a store or pay
        // method picked meanwhile is kept and only the text is replaced.
        if (isClosed()) return;
        // The same text searches again: the user asked for it.
        loadWith(m_filter.get().copyWith(std::nullopt, std::nullopt, std::nullopt, q));
    });
}

void ShopOrderListController::nearEnd(int remainingPx) {
    if (m_list && m_list->wantsMore(remainingPx)) launch(m_list->loadMore());
}

ShopOrderFilterPick ShopOrderListController::filterPick() const {
    const ShopOrderFilter& f = m_filter.get();
    // The range comes from m_range because the filter holds only the start time counted from it,
    // not which range was picked.
    return ShopOrderFilterPick{m_range, f.merchantid, f.method};
}

void ShopOrderListController::applyFilter(const ShopOrderFilterPick& pick) {
    if (isClosed()) return;
    m_range = pick.range;
    const qint64 now = m_deps.time.clock ? m_deps.time.clock->nowMs() : 0;
    // A range other than all is counted from now, so confirming it again later reloads.
    const ShopOrderFilter next =
        m_filter.get().copyWith(shopOrderFromOf(pick.range, now), pick.method, pick.merchantid, std::nullopt);
    // Confirming the sheet without a change does nothing. This test is needed here because
    // loadWith() would reload for an equal filter.
    if (next == m_filter.get()) return;
    loadWith(next);
}

void ShopOrderListController::open(const ShopOrderCard& card) { launch(openOrder(card.merchantid, card.orderid)); }

// Takes both ids by value: the card that was tapped may be replaced by a sync() while the order
// page is open.
QCoro::Task<> ShopOrderListController::openOrder(QString merchantid, QString orderid) {
    if (!m_deps.open) co_return;
    QPointer<ShopOrderListController> self(this);
    auto opening = m_deps.open(std::move(merchantid), std::move(orderid));
    co_await opening;
    if (!self || isClosed()) co_return;
    // The order may have changed while it was open, so the list is loaded again once the opened
    // page's task ends.
    auto loading = pull();
    co_await loading;
}

}  // namespace zk
