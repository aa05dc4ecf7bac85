/*
 * Loads the refund list page by page into one ShopRefundListState and keeps overlapping replies
 * from mixing. start(), a tab switch and the return from a refund all end in load(false), which
 * takes a new generation, while more() runs load(true) under the current one. After its await a
 * load writes only if the controller is alive, open and still at that generation.
 */
#include "features/shop/refund/shop_refund_list_controller.h"

#include "core/translator.h"
#include "models/shop/common/shop_query.h"

#include <QPointer>
#include <QSet>

namespace zk {

ShopRefundListController::ShopRefundListController(ShopRefundListDeps deps, ShopRefundListArgs args, QObject* parent)
    : BaseController(parent), m_deps(std::move(deps)), m_args(std::move(args)) {
    ShopRefundListState s;
    // The buyer's list has no tabs, so its index stays 0 and setTab() refuses to change it.
    s.tab = m_args.store ? tabIndex(m_args.initialTab) : 0;
    m_state.set(std::move(s));
}

void ShopRefundListController::onClose() {
    m_gen.invalidate();
    BaseController::onClose();
}

const QStringList& ShopRefundListController::tabs() {
    static const QStringList names{QStringLiteral("pending"), QStringLiteral("return"), QStringLiteral("owe"),
                                   QStringLiteral("dispute"), QStringLiteral("all")};
    return names;
}

QString ShopRefundListController::tabLabel(const QString& name) {
    // An unknown name is labelled as "all", the last tab, whereas tabIndex() sends it to the
    // first: "xyz" gives "shopmr_tab_all" but index 0.
    return QStringLiteral("shopmr_tab_") + (tabs().contains(name) ? name : QStringLiteral("all"));
}

// indexOf gives -1 for an unknown name, which max lifts to 0; "owe" gives 2.
int ShopRefundListController::tabIndex(const QString& name) { return std::max<int>(0, int(tabs().indexOf(name))); }

void ShopRefundListController::start() {
    if (m_started) return;
    m_started = true;
    reload();
}

void ShopRefundListController::more() {
    const ShopRefundListState& s = m_state.get();
    // An empty cursor means the end of the list, but also a first-page load that is running or has
    // failed, since load(false) clears it. After such a failure only a new first-page load gets
    // the list going again.
    if (s.cursor.isEmpty() || s.loading || s.loadingMore) return;
    launch(load(true));
}

QCoro::Task<> ShopRefundListController::load(bool more) {
    QPointer<ShopRefundListController> self = this;
    // A further page joins the current generation, so a first-page load started later makes its
    // reply stale. Taking next() for both would let scrolling discard a running reload.
    const quint64 gen = more ? m_gen.current() : m_gen.next();
    ShopRefundListState s = m_state.get();
    if (more) {
        s.loadingMore = true;
    } else {
        s.loading = true;
        s.error.reset();
        s.cursor.clear();
    }
    const QString cursor = more ? s.cursor : QString();
    const QString tab = tabs().value(s.tab);
    m_state.set(std::move(s));
    std::optional<ShopRefundPage> page;
    bool off = false;
    try {
        if (m_args.store) {
            page = co_await m_deps.mList(m_args.merchantId, cursor, tab);
        } else {
            page = co_await m_deps.list(cursor);
        }
    } catch (const ShopFeatureOffError&) {
        off = true;
    } catch (const std::exception&) {
    }
    // self is tested first, as the members may be gone. An overtaken load leaves the flags alone;
    // the newer first-page load clears both, including a loadingMore set by the one it overtook.
    if (!self || isClosed() || !m_gen.isCurrent(gen)) co_return;
    // Edited in place: a copy of the state would copy every refund listed on each page.
    m_state.update([&](ShopRefundListState& next) {
        next.loading = false;
        next.loadingMore = false;
        if (page) {
            if (more) {
                // The listed refunds are looked up in the page's few ids, not the other way round.
                QSet<QString> fresh;
                for (const ShopRefund& r : page->items) fresh.insert(r.refundid);
                // Filled before anything is appended. With refunds 1 to 20 listed and a page of 20
                // to 39, shown holds just 20, and 21 to 39 are appended in the page's order.
                QSet<QString> shown;
                for (const ShopRefund& r : std::as_const(next.items))
                    if (fresh.contains(r.refundid)) shown.insert(r.refundid);
                for (ShopRefund& r : page->items)
                    if (!shown.contains(r.refundid)) next.items.append(std::move(r));
            } else {
                next.items = std::move(page->items);
            }
            next.cursor = page->cursor;
            ++next.serial;
        } else if (off) {
            // A failed further page sets neither flag nor error: the items and the cursor stay, so
            // the next more() asks for the same page again.
            next.featureOff = true;
        } else if (!more) {
            next.error = zk::tr(QStringLiteral("sys_load_failed"));
        }
    });
}

void ShopRefundListController::setTab(int index) {
    if (!m_args.store || index < 0 || index >= tabs().size() || index == m_state.get().tab) return;
    ShopRefundListState s = m_state.get();
    s.tab = index;
    // The old tab's refunds go at once, so they are not shown under the new tab while it loads;
    // serial rises because items changed.
    s.items.clear();
    ++s.serial;
    s.cursor.clear();
    s.error.reset();
    m_state.set(std::move(s));
    reload();
}

void ShopRefundListController::open(const ShopRefund& refund) {
    if (!m_deps.open) return;
    launch(openTask(refund));
}

// The refund is taken by value because the coroutine suspends while the refund's page is open,
// longer than the caller's reference need last.
QCoro::Task<> ShopRefundListController::openTask(ShopRefund refund) {
    QPointer<ShopRefundListController> self = this;
    // The store's list keeps to its own store.
    const QString merchantid = m_args.store ? m_args.merchantId : refund.merchantid;
    co_await m_deps.open(merchantid, refund.refundid, m_args.store);
    if (!self || isClosed()) co_return;
    // Reached once the refund's page has closed; the first page is read again so that changes made
    // there appear, and further pages are dropped from the list.
    co_await load(false);
}

void ShopRefundListController::openReturnAddr() {
    if (!m_args.store || !m_args.canEditAddr || !m_deps.openReturnAddr) return;
    launch(m_deps.openReturnAddr(m_args.merchantId));
}

}  // namespace zk
