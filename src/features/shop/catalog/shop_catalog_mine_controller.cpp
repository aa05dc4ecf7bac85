/*
 * Keeps a store's paged list of submissions and changes it through loads, further pages,
 * withdrawals and resubmissions. Two counters order the work: m_loadNo names the newest load, and
 * m_oldestValid is the lowest load number whose answer may still be used. A withdrawal edits its
 * row in place, while a resubmission or a version conflict loads the list again. The store may be
 * missing at first; the list needs just its id, but resubmitting needs the store itself.
 */
#include "features/shop/catalog/shop_catalog_mine_controller.h"

#include "core/translator.h"
#include "features/shop/catalog/shop_catalog_rules.h"
#include "models/shop/common/shop_query.h"

#include <QPointer>

namespace zk {

ShopCatalogMineController::ShopCatalogMineController(ShopCatalogMineDeps deps, std::optional<ShopManage> store,
                                                     QString focus, Json args, QObject* parent)
    : BaseController(parent), m_deps(std::move(deps)), m_store(std::move(store)) {
    const QPair<QString, QString> route = shopCatalogMineArgs(args);
    // The id of a given store wins over the route's, and an explicit focus wins over the route's
    // submission; the route fills in whichever is empty.
    m_id = m_store && !m_store->merchantid.isEmpty() ? m_store->merchantid : route.first;
    m_focus = !focus.isEmpty() ? focus : route.second;
}

void ShopCatalogMineController::start() {
    if (std::exchange(m_started, true)) return;
    launch(load());
}

QCoro::Task<> ShopCatalogMineController::load() {
    QPointer guard = this;
    const quint64 n = ++m_loadNo;
    m_state.update([](ShopCatalogMineState& s) {
        s.loading = true;
        s.error = false;
    });
    bool off = false;
    std::optional<ShopCatalogMinePage> page;
    // A store that fails to come doesn't stop the list from loading, and the next load asks for it
    // again. A feature that is off skips the list request.
    if (!m_store && m_deps.loadStore) {
        std::optional<ShopManage> store;
        try {
            store = co_await m_deps.loadStore(m_id);
        } catch (const ShopFeatureOffError&) {
            off = true;
        } catch (...) {
        }
        if (!guard) co_return;
        // Tested again because an overlapping load may have set the store during the wait.
        if (store && !m_store) m_store = std::move(store);
    }
    if (!off && m_deps.mine) {
        try {
            page = co_await m_deps.mine(m_id, QString());
        } catch (const ShopFeatureOffError&) {
            off = true;
        } catch (...) {
        }
        if (!guard) co_return;
    }
    // An overtaken load leaves the state alone, including the loading flag, which belongs to the
    // newer load.
    if (n != m_loadNo) co_return;
    // If load 3 is running when a withdrawal succeeds, m_oldestValid becomes 4 and the answer of
    // load 3 is dropped, with just its loading flag cleared. Load 4 passes, as 4 is not below 4.
    if (n < m_oldestValid) {
        m_state.update([](ShopCatalogMineState& s) { s.loading = false; });
        co_return;
    }
    m_state.update([&](ShopCatalogMineState& s) {
        s.loading = false;
        s.featureOff = off;
        s.error = !page;
        if (page) s.page = std::move(page);
        // Counts up with each finished load until the view calls markFocused(), so a focused row
        // that was not found yet gets another try.
        if (s.page && !m_focus.isEmpty() && !m_focused) ++s.focusTries;
    });
}

QCoro::Task<> ShopCatalogMineController::loadMoreTask() {
    const ShopCatalogMineState& now = m_state.get();
    if (!now.page || now.page->next.isEmpty() || now.loadingMore || !m_deps.mine) co_return;
    QPointer guard = this;
    // Reads the load number without raising it: a further page doesn't overtake a load, but a load
    // started meanwhile makes this page useless.
    const quint64 n = m_loadNo;
    const QString cursor = now.page->next;
    m_state.update([](ShopCatalogMineState& s) { s.loadingMore = true; });
    std::optional<ShopCatalogMinePage> more;
    try {
        more = co_await m_deps.mine(m_id, cursor);
    } catch (...) {
    }
    if (!guard) co_return;
    m_state.update([&](ShopCatalogMineState& s) {
        s.loadingMore = false;
        // The page is appended only to the list it was asked for. After a failure the cursor
        // stays, so the same page can be requested again.
        if (!more || !s.page || n != m_loadNo || s.page->next != cursor) return;
        QSet<QString> seen;
        for (const ShopCatalogMine& e : std::as_const(s.page->items)) seen.insert(e.item.catalogid);
        // Entries can move between pages while the user scrolls: with A and B shown, a page of B
        // and C adds just C.
        for (const ShopCatalogMine& e : std::as_const(more->items))
            if (!seen.contains(e.item.catalogid)) {
                seen.insert(e.item.catalogid);
                s.page->items.append(e);
            }
        s.page->next = more->next;
    });
}

// The entry is taken by value because the coroutine goes on after the caller's reference may have
// ended. The busy set is keyed by catalogue id, so different rows can be withdrawn at the same
// time.
QCoro::Task<> ShopCatalogMineController::withdrawTask(ShopCatalogMine entry) {
    const QString c = entry.item.catalogid;
    if (m_state.get().busy.contains(c) || !m_deps.withdraw) co_return;
    QPointer guard = this;
    m_state.update([&](ShopCatalogMineState& s) { s.busy.insert(c); });
    const Result r = co_await m_deps.withdraw(m_id, c, entry.version);
    if (!guard) co_return;
    m_state.update([&](ShopCatalogMineState& s) { s.busy.remove(c); });
    if (r.isFailure()) {
        if (r.key() == QLatin1String("shop.conflict")) {
            if (m_deps.toast) m_deps.toast(zk::tr(QStringLiteral("shopcat_state_changed")), MessageType::warn);
            co_await load();
        }
        co_return;
    }
    // Set after the server's answer, so loads begun while the withdrawal was running are dropped
    // as well; they may have read the old state.
    m_oldestValid = m_loadNo + 1;
    const Json value = r.value().value_or(Json());
    // The row needs the newest version known, since the next withdrawal or resubmission sends it
    // along.
    const QString version = shop_catalog_read::has(value, "version")
                                ? shop_catalog_read::text(shop_catalog_read::at(value, "version"))
                                : entry.version;
    m_state.update([&](ShopCatalogMineState& s) {
        if (!s.page) return;
        for (ShopCatalogMine& e : s.page->items) {
            if (e.item.catalogid != c) continue;
            e.state = 5;
            e.reasonText.clear();
            e.rejectText.clear();
            e.version = version;
            // Resubmitting starts from a product of the store, so a source id that is empty or "0"
            // rules it out.
            e.canResubmit = !e.srcProductid.isEmpty() && e.srcProductid != QLatin1String("0");
            e.canWithdraw = false;
        }
    });
    if (m_deps.toast) m_deps.toast(zk::tr(QStringLiteral("shopcat_withdrawn")), MessageType::success);
}

QCoro::Task<> ShopCatalogMineController::resubmitTask(ShopCatalogMine entry) {
    if (!m_store || !m_deps.submit) co_return;
    QPointer guard = this;
    // State 3, the one with the unlisted badge, asks the submit page for a manual review.
    const bool done =
        co_await m_deps.submit(*m_store, entry.srcProductid, entry.item.catalogid, entry.version, entry.state == 3);
    if (!guard || !done) co_return;
    co_await load();
}

}  // namespace zk
