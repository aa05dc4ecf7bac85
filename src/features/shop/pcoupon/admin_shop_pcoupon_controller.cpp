/*
 * Feeds the platform coupon list of the admin page: tabs by state, cards made from coupons, and
 * pages loaded as the user scrolls. start(), selectTab() and the end of an editing session fetch
 * the first page, while scrolled() asks for the next one. Both kinds of fetch run through load(),
 * where a generation ticket sorts out late replies.
 */
#include "features/shop/pcoupon/admin_shop_pcoupon_controller.h"

#include "core/text/time_format.h"
#include "core/translator.h"
#include "models/shop/promo/shop_promo_failure.h"
#include "repositories/shop/promo/shop_pcoupon_admin_api.h"
#include "services/shop/promo/shop_promo_texts.h"

#include <QPointer>

namespace zk {

AdminShopPCouponController::AdminShopPCouponController(AdminShopPCouponDeps deps, QObject* parent)
    : BaseController(parent), m_deps(std::move(deps)) {}

// Replies still out are dropped.
AdminShopPCouponController::~AdminShopPCouponController() {
    m_gen.invalidate();
}

QStringList AdminShopPCouponController::tabLabels() {
    // The position is the tab number: 0 for all, then states 1 to 3. selectTab() accepts the same
    // range.
    QStringList out{zk::tr(QStringLiteral("spromo_tab_all"))};
    for (qint64 state = 1; state <= 3; ++state) out << zk::tr(ShopPromoState::labelKey(state));
    return out;
}

AdminShopPCouponCard AdminShopPCouponController::cardOf(const ShopPCoupon& coupon) {
    AdminShopPCouponCard card;
    card.key = QStringLiteral("admin_pcoupon_item_") + coupon.pcouponid;
    card.name = coupon.name;
    card.kindLabel = zk::tr(ShopPCouponKind::labelKey(coupon.kind));
    card.stateLabel = zk::tr(ShopPromoState::labelKey(coupon.state));
    card.running = coupon.state == ShopPromoState::running;
    card.rule = shopPCouponRuleText(coupon);
    card.period = zk::tr(QStringLiteral("spromo_period_v"), {{QStringLiteral("from"), localTimeText(coupon.startMs)},
                                                             {QStringLiteral("to"), localTimeText(coupon.endMs)}});
    // The budget line needs both amounts; if either is unset, card.budget keeps its default.
    if (coupon.budget && coupon.used)
        card.budget = zk::tr(QStringLiteral("spromo_budget_used")) + QLatin1Char(' ') + shopAmountString(*coupon.used) +
                      QStringLiteral(" / ") + shopAmountString(*coupon.budget);
    return card;
}

void AdminShopPCouponController::start() {
    if (std::exchange(m_started, true)) return;
    reload();
}

void AdminShopPCouponController::selectTab(int tab) {
    if (tab < 0 || tab > 3 || tab == m_state.get().tab) return;
    // The old rows and cursor go at once, so the new tab neither shows the previous tab's coupons
    // nor pages on from its cursor.
    m_state.update([tab](AdminShopPCouponState& s) {
        s.tab = tab;
        s.rows.clear();
        s.next.clear();
    });
    reload();
}

void AdminShopPCouponController::scrolled(int distanceToEnd) {
    const AdminShopPCouponState& s = m_state.get();
    // A negative distance counts as 0, the very end. An empty cursor means there is no further
    // page.
    if (std::max(distanceToEnd, 0) >= kNextPageMargin || s.next.isEmpty() || s.loading || s.loadingMore) return;
    launch(load(true));
}

QCoro::Task<> AdminShopPCouponController::load(bool more) {
    if (!m_deps.api) co_return;
    QPointer guard = this;
    quint64 ticket = 0;
    if (more) {
        // A next page joins the current generation, while a first page opens a new one. If a
        // reload starts while a next page is on its way, that page's ticket is stale and its rows
        // are not appended.
        ticket = m_gen.current();
        m_state.update([](AdminShopPCouponState& s) { s.loadingMore = true; });
    } else {
        ticket = m_gen.next();
        m_state.update([](AdminShopPCouponState& s) {
            s.loading = true;
            s.error.reset();
        });
    }
    const AdminShopPCouponState& now = m_state.get();
    // Cursor and tab are copied before the wait, as the state can change while the request is out.
    const QString cursor = more ? now.next : QString();
    const int tab = now.tab;
    std::optional<ShopPCouponPage> page;
    std::exception_ptr failure;
    QString message;
    try {
        page = co_await m_deps.api->list(cursor, tab);
    } catch (const ShopPromoFailure& e) {
        failure = std::current_exception();
        message = e.message();
    } catch (const std::exception&) {
        failure = std::current_exception();
    }
    // The controller may be gone after the wait, so guard is tested first. A stale reply leaves
    // the flags alone; the newer load clears them.
    if (!guard || isClosed() || !m_gen.isCurrent(ticket)) co_return;
    m_state.update([&](AdminShopPCouponState& s) {
        s.loading = false;
        s.loadingMore = false;
        if (page) {
            if (more)
                s.rows += page->items;
            else
                s.rows = page->items;
            s.next = page->next;
            if (!more) s.failure = nullptr;
        } else if (!more) {
            s.error = message.isEmpty() ? zk::tr(QStringLiteral("msg_load_failed")) : message;
            s.failure = failure;
        }
    });
}

QCoro::Task<> AdminShopPCouponController::openTask(std::optional<ShopPCoupon> coupon) {
    if (!m_deps.openEditor) co_return;
    QPointer guard = this;
    co_await m_deps.openEditor(std::move(coupon), m_deps.api);
    if (!guard || isClosed()) co_return;
    // Reloads from the first page whatever happened in the editor.
    co_await load(false);
}

}  // namespace zk
