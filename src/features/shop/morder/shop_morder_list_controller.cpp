/*
 * Turns tab, search, filter and paging intents into list requests and publishes the answers
 * through observable state. The tab, query and filter are stored first and then read by load(), so
 * an intent has to set its value before it calls reload(). A fresh load takes a new generation
 * number, a further page borrows the current one, and an answer whose number is out of date is
 * dropped. After a wait, the coroutines check that the controller still exists and is open before
 * they touch its members.
 */
#include "features/shop/morder/shop_morder_list_controller.h"

#include "core/translator.h"
#include "models/shop/common/shop_query.h"
#include "models/shop/common/shop_values.h"
#include "models/shop/morder/shop_morder.h"
#include "services/shop/morder/shop_morder_api.h"

#include <QPointer>

namespace zk {

const QStringList& ShopMOrderListController::tabs() { return shopMOrderTabs(); }

// A merchant id passed in directly wins over the one read from the route. Only manage is moved out
// of args, so the other fields are still intact when the body reads them.
ShopMOrderListController::ShopMOrderListController(ShopMOrderListDeps deps, ShopMOrderListArgs args, QObject* parent)
    : BaseController(parent), m_deps(std::move(deps)), m_manage(std::move(args.manage)) {
    const ShopMOrderArgs route = shopMOrderArgs(args.arguments, args.query);
    m_mid = !args.merchantid.isEmpty() ? args.merchantid : route.merchantid;
    // indexOf gives -1 for a tab name that is not in the list, and max turns that into 0, the
    // first tab.
    m_tab.set(std::max<int>(0, int(tabs().indexOf(route.tab))));
}

void ShopMOrderListController::onClose() {
    // Answers still on their way are dropped.
    m_gen.invalidate();
    BaseController::onClose();
}

// Without store data the buyer search is allowed here; a refusal by the server is then handled in
// forbidden().
bool ShopMOrderListController::buyerSearch() const { return !m_manage || shopMCanSearchBuyer(m_manage->my); }

QStringList ShopMOrderListController::labels() const {
    QStringList out;
    const QMap<QString, qint64>& counts = m_state.get().counts;
    for (const QString& name : tabs()) {
        const QString plain = zk::tr(QStringLiteral("shopm_ord_tab_") + name);
        // Only the first five tabs count: "all" never shows a number.
        const qint64 n = name == QLatin1String("all") ? 0 : counts.value(name, 0);
        // A count of 0 or below gives the bare label, 99 is shown as "99", and 100 or more as
        // "99+".
        if (n < 1) {
            out << plain;
        } else {
            const QString shown = n < 100 ? QString::number(n) : QStringLiteral("99+");
            out << zk::tr(QStringLiteral("shopm_ord_tab_n"), {{QStringLiteral("name"), plain}, {QStringLiteral("n"), shown}});
        }
    }
    return out;
}

// Picks the name with the user's language and the store's, both falling back to "zh". A location
// with no usable name is shown by its id, so id 12 reads "#12".
QString ShopMOrderListController::locationName(const ShopLocation& location) const {
    QString lang = m_deps.language ? m_deps.language().toLower() : QString();
    if (lang.isEmpty()) lang = QStringLiteral("zh");
    const QString storeLang = m_manage ? m_manage->lang : QStringLiteral("zh");
    const QString name = location.name.pick(lang, storeLang);
    return name.isEmpty() ? QStringLiteral("#") + location.locationid : name;
}

QList<QPair<QString, QString>> ShopMOrderListController::locationOptions() const {
    QList<QPair<QString, QString>> out{{QString(), zk::tr(QStringLiteral("shopm_ord_loc_all"))}};
    for (const ShopLocation& l : m_locations) out.append({l.locationid, locationName(l)});
    return out;
}

void ShopMOrderListController::start() {
    if (m_started) return;
    m_started = true;
    // loadLocations() reads m_manage and calls m_deps.locations without checking them, so both
    // must be present here.
    if (m_manage && m_deps.locations) launch(loadLocations());
    reload();
}

void ShopMOrderListController::toast(const QString& text, MessageType kind) const {
    if (m_deps.toast) m_deps.toast(text, kind);
}

QCoro::Task<> ShopMOrderListController::loadLocations() {
    QPointer<ShopMOrderListController> self = this;
    QList<ShopLocation> all;
    try {
        all = co_await m_deps.locations(m_manage->merchantid);
    } catch (const std::exception&) {
        // The location group stays hidden.
        co_return;
    }
    if (!self || isClosed()) co_return;
    m_locations = shopMVisibleLocations(m_manage->my, all);
    m_state.set(m_state.get());  // the filter's options follow
}

void ShopMOrderListController::retranslate() {
    updateTitle(zk::tr(QStringLiteral("shopm_ord_title")));
    // The bad link text is the one error made again here, and it arises only with an empty
    // merchant id. Other errors keep the words they were set with.
    if (!m_mid.isEmpty() || !m_state.get().error) return;
    ShopMOrderListState s = m_state.get();
    s.error = zk::tr(QStringLiteral("shopm_ord_bad_link"));
    m_state.set(std::move(s));
}

void ShopMOrderListController::more() {
    const ShopMOrderListState& s = m_state.get();
    // An empty cursor means there is no further page. The two flags keep a second request from
    // asking for the same cursor and appending its orders twice.
    if (s.cursor.isEmpty() || s.loading || s.loadingMore) return;
    launch(load(true));
}

QCoro::Task<> ShopMOrderListController::load(bool more) {
    QPointer<ShopMOrderListController> self = this;
    ShopMOrderListState s = m_state.get();
    if (m_mid.isEmpty()) {
        // A broken link: nothing is asked.
        s.loading = false;
        s.loadingMore = false;
        s.error = zk::tr(QStringLiteral("shopm_ord_bad_link"));
        m_state.set(std::move(s));
        co_return;
    }
    // If a fresh load takes number 5, a further page also runs under 5. A tab change then moves on
    // to 6, and both older answers fail the check after the wait.
    const quint64 gen = more ? m_gen.current() : m_gen.next();
    if (more) {
        s.loadingMore = true;
    } else {
        s.loading = true;
        s.loadingMore = false;
        s.error.reset();
    }
    // Built before s is moved from, because it still needs the cursor. A fresh load sends an empty
    // cursor and so starts at the first page.
    ShopMListQuery q{m_mid, tabKey(), more ? s.cursor : QString(), m_query.get(), m_filter.get()};
    // Moved, so no copy of the orders outlives this turn: an appended page then grows the list in place.
    m_state.set(std::move(s));
    std::optional<ShopOrderPage> page;
    std::optional<QString> failure;
    bool refused = false;
    try {
        page = co_await m_deps.list(std::move(q));
    } catch (const ShopFeatureOffError&) {
        if (self && !isClosed()) {
            ShopMOrderListState off = m_state.get();
            off.featureOff = true;
            m_state.set(std::move(off));
        }
        co_return;
    } catch (const ShopMOrderFailure& e) {
        // Only noted here; forbidden() runs after the generation check, so a refusal of an
        // outdated request neither shows a message nor closes the page.
        refused = e.key() == QLatin1String("shop.forbidden");
        failure = e.message().isEmpty() ? zk::tr(QStringLiteral("msg_load_failed")) : e.message();
    } catch (const std::exception&) {
        failure = zk::tr(QStringLiteral("msg_load_failed"));
    }
    if (!self || isClosed() || !m_gen.isCurrent(gen)) co_return;
    if (refused) {
        forbidden();
        co_return;
    }
    if (page && more) {
        // In place: the orders already shown are neither copied nor compared.
        m_state.update([&page](ShopMOrderListState& st) {
            st.loading = false;
            st.loadingMore = false;
            st.items.append(std::move(page->items));
            st.counts = std::move(page->counts);
            st.cursor = std::move(page->cursor);
        });
        co_return;
    }
    ShopMOrderListState next = m_state.get();
    next.loading = false;
    next.loadingMore = false;
    if (page) {
        next.items = std::move(page->items);
        next.counts = page->counts;
        next.cursor = page->cursor;
        ++next.listRevision;
    } else if (!more) {
        next.error = failure;
    }
    m_state.set(std::move(next));
}

void ShopMOrderListController::forbidden() {
    const QString q = m_query.get();
    // A query in the form of a serial number is dropped and the list loaded without it. The second
    // refusal then finds an empty query and takes the path below, so this cannot loop.
    if (!q.isEmpty() && shopSnOk(q)) {
        // The refusal concerns the buyer search, not the list.
        toast(zk::tr(QStringLiteral("shopm_ord_search_forbidden")), MessageType::warn);
        // Emptied before the text field: if clearing the field leads to searchEdited(), that finds
        // no query in force and starts no second load.
        m_query.set(QString());
        m_searchText.clear();
        reload();
        return;
    }
    toast(zk::tr(QStringLiteral("shopm_ord_forbidden")), MessageType::warn);
    ShopMOrderListState s = m_state.get();
    s.loading = false;
    s.loadingMore = false;
    s.items.clear();
    ++s.listRevision;
    s.error = zk::tr(QStringLiteral("shopm_ord_forbidden"));
    m_state.set(std::move(s));
    if (m_deps.close) m_deps.close();
}

void ShopMOrderListController::setTab(int index) {
    if (index < 0 || index >= tabs().size() || index == m_tab.get()) return;
    m_tab.set(index);
    // Clearing at once keeps the old tab's orders from standing under the new tab, and the empty
    // cursor stops more() until the new first page is in.
    ShopMOrderListState s = m_state.get();
    s.items.clear();
    s.cursor.clear();
    ++s.listRevision;
    m_state.set(std::move(s));
    reload();
}

// An empty text skips the checks and clears the query. Other text must be an order number or,
// where buyer search is allowed, a serial number; a rejected text leaves the query in force and
// the list untouched.
void ShopMOrderListController::search(const QString& text) {
    const QString t = text.trimmed();
    if (!t.isEmpty() && !shopMOrderNoOk(t)) {
        const bool buyer = buyerSearch();
        if (!buyer || !shopSnOk(t)) {
            toast(buyer ? zk::tr(QStringLiteral("shopm_ord_search_bad_sn")) : zk::tr(QStringLiteral("shopm_ord_search_bad")),
                  MessageType::warn);
            return;
        }
    }
    m_query.set(t);
    reload();
}

void ShopMOrderListController::searchEdited(const QString& text) {
    if (text.isEmpty() && !m_query.get().isEmpty()) search(QString());
}

void ShopMOrderListController::applyFilter(const ShopMOrderFilter& filter) {
    m_filter.set(filter);
    reload();
}

void ShopMOrderListController::openFilter() {
    if (m_deps.pickFilter) launch(filterTask());
}

QCoro::Task<> ShopMOrderListController::filterTask() {
    QPointer<ShopMOrderListController> self = this;
    const std::optional<ShopMOrderFilter> picked = co_await m_deps.pickFilter(m_filter.get(), locationOptions());
    // A dismissed sheet gives no value, and the filter and list stay as they are.
    if (!self || isClosed() || !picked) co_return;
    applyFilter(*picked);
}

void ShopMOrderListController::act(const ShopOrderCard& order, const QString& action) {
    if (action != QLatin1String("accept")) {
        open(order);
        return;
    }
    // A second press on a row whose accept is still running is ignored.
    if (m_accepting.get().contains(order.orderid)) return;
    launch(acceptTask(order));
}

// The order is taken by value because the coroutine runs on after the caller's reference may have
// ended.
QCoro::Task<> ShopMOrderListController::acceptTask(ShopOrderCard order) {
    QPointer<ShopMOrderListController> self = this;
    QSet<QString> busy = m_accepting.get();
    busy.insert(order.orderid);
    m_accepting.set(busy);
    bool ok = false;
    try {
        co_await m_deps.accept(order);
        ok = true;
    } catch (const std::exception&) {
        // Shown by the transport: accept is a toast path.
    }
    if (!self || isClosed()) co_return;
    if (ok) toast(zk::tr(QStringLiteral("shopm_ord_accepted")), MessageType::success);
    // Read again after the wait, since other rows may have been added or removed meanwhile;
    // writing back the earlier set would undo that.
    busy = m_accepting.get();
    busy.remove(order.orderid);
    m_accepting.set(busy);
    // Reloads after a failure as well, so the row shows the order's present state.
    reload();
}

void ShopMOrderListController::open(const ShopOrderCard& order) {
    if (m_deps.open) launch(openTask(order));
}

QCoro::Task<> ShopMOrderListController::openTask(ShopOrderCard order) {
    QPointer<ShopMOrderListController> self = this;
    // Resumes once the order's page is closed; the reload then picks up what was changed there.
    co_await m_deps.open(std::move(order));
    if (!self || isClosed()) co_return;
    reload();
}

}  // namespace zk
