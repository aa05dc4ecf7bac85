/*
 * Keeps the buyer's held coupons, paged per tab, and the list of running platform coupons in one
 * state, with a touch() after changes so that watchers of changes() redraw. The held coupons come
 * through load(), which a tab change, a retry, a refresh and a successful claim on the first tab
 * share; the platform list comes through loadPlatform() and fails on its own. A generation number
 * decides which held load may land. Coroutines check after each wait that the controller is still
 * there and not closed before they write.
 */
#include "features/shop/promo/shop_coupons_controller.h"

#include "core/text/code_key.h"
#include "core/translator.h"
#include "models/shop/common/shop_query.h"
#include "models/shop/promo/shop_promo_failure.h"
#include "repositories/shop/promo/shop_promo_api.h"
#include "services/shop/promo/shop_promo_texts.h"

#include <QPointer>

#include <algorithm>

namespace zk {

QString ShopCouponState::labelKey(qint64 state) {
    return codeKey(QLatin1String("spromo_cstate_"), state, 1, 5);
}

// Held kinds 2 and 3 sit one above the platform kinds: an unnamed coupon of kind 3 gets the
// platform label 2. Any other kind gets the store label.
QString shopMyCouponTitle(const ShopMyCoupon& coupon) {
    if (!coupon.name.isEmpty()) return coupon.name;
    if (coupon.kind == 2) return zk::tr(ShopPCouponKind::labelKey(1));
    if (coupon.kind == 3) return zk::tr(ShopPCouponKind::labelKey(2));
    return zk::tr(ShopPromoKind::labelKey(1));
}

ShopCouponsController::ShopCouponsController(ShopCouponsDeps deps, QObject* parent)
    : BaseController(parent), m_deps(std::move(deps)) {}

ShopCouponsController::~ShopCouponsController() { m_gen.invalidate(); }

void ShopCouponsController::onInit() {
    BaseController::onInit();
    updateTitle(zk::tr(QStringLiteral("spromo_mine_title")));
    launch(load());
    launch(loadPlatform());
}

void ShopCouponsController::retranslate() { updateTitle(zk::tr(QStringLiteral("spromo_mine_title"))); }

// The flag comes first, so a load or claim that returns after the close changes no state and says
// nothing.
void ShopCouponsController::onClose() {
    m_closed = true;
    m_gen.invalidate();
    BaseController::onClose();
}

// A fresh load takes a new generation, while a next page runs under the current one. If the tab
// changes while a page is on its way, the generation moves on and that page is dropped instead of
// being appended to the other tab's coupons.
QCoro::Task<> ShopCouponsController::load(bool more) {
    if (!m_deps.api) co_return;
    QPointer<ShopCouponsController> self(this);
    const quint64 gen = more ? m_gen.current() : m_gen.next();
    if (more) {
        m_state.loadingMore = true;
    } else {
        m_state.loading = true;
        m_state.error.reset();
    }
    touch();
    const int tab = m_state.tab + 1;
    const QString cursor = more ? m_state.cursor : QString();
    try {
        auto loading = m_deps.api->mine(tab, cursor);
        ShopMyCouponPage page = co_await loading;
        if (!self || m_closed || !m_gen.isCurrent(gen)) co_return;
        if (more) m_state.items.append(page.items);
        else m_state.items = std::move(page.items);
        m_state.cursor = page.next;
        m_state.loading = false;
        m_state.loadingMore = false;
        touch();
    } catch (const ShopFeatureOffError&) {
        if (!self || m_closed) co_return;
        m_state.featureOff = true;
        touch();
    } catch (const std::exception& e) {
        if (!self || m_closed || !m_gen.isCurrent(gen)) co_return;
        m_state.loading = false;
        m_state.loadingMore = false;
        // A failed next page sets no error: the coupons and the cursor stay, so more() can ask for
        // the same page again.
        if (!more) {
            const auto* failure = dynamic_cast<const ShopPromoFailure*>(&e);
            m_state.error = failure && !failure->message().isEmpty() ? failure->message()
                                                                      : zk::tr(QStringLiteral("msg_load_failed"));
        }
        touch();
    }
}

QCoro::Task<> ShopCouponsController::loadPlatform() {
    if (!m_deps.api) co_return;
    QPointer<ShopCouponsController> self(this);
    try {
        auto loading = m_deps.api->pcList();
        const ShopPCouponOffers offers = co_await loading;
        if (!self || m_closed) co_return;
        // Built anew each time, so offers that are not enabled leave an empty list.
        QList<ShopPCoupon> running;
        if (offers.enabled)
            for (const ShopPCoupon& c : offers.items)
                if (c.state == ShopPromoState::running) running << c;
        m_state.platform = running;
        touch();
    } catch (...) {
        // The platform list keeps what it showed.
    }
}

QCoro::Task<> ShopCouponsController::refresh() {
    launch(loadPlatform());
    co_await load();
}

void ShopCouponsController::retry() { launch(load()); }

// Coupons and cursor go before the load starts: the old tab's coupons don't stand under the new
// one, and more() finds no cursor to page with.
void ShopCouponsController::setTab(int index) {
    if (index < 0 || index >= kTabs || index == m_state.tab) return;
    m_state.tab = index;
    m_state.items.clear();
    m_state.cursor.clear();
    launch(load());
}

void ShopCouponsController::more() {
    if (m_state.cursor.isEmpty() || m_state.loading || m_state.loadingMore) return;
    launch(load(true));
}

// The id is taken by value because the coroutine runs on after the caller's string may be gone.
QCoro::Task<> ShopCouponsController::claim(QString pcouponid) {
    if (!m_deps.api || m_state.busy.contains(pcouponid)) co_return;
    QPointer<ShopCouponsController> self(this);
    m_state.busy.insert(pcouponid);
    touch();
    bool ok = false;
    try {
        auto claiming = m_deps.api->pcClaim(pcouponid);
        co_await claiming;
        ok = true;
    } catch (...) {
        // The transport has shown the server's message.
    }
    if (!self || m_closed) co_return;
    m_state.busy.remove(pcouponid);
    touch();
    if (!ok) co_return;
    if (m_deps.said) m_deps.said(zk::tr(QStringLiteral("spromo_claimed")));
    // Only the first tab reloads here; setTab() loads the others anew when they are opened.
    if (m_state.tab == 0) co_await load();
}

void ShopCouponsController::claimTapped(const QString& pcouponid) { launch(claim(pcouponid)); }

QString ShopCouponsController::ruleText(const ShopMyCoupon& coupon) {
    return shopPromoRuleText(coupon.ruleKind(), coupon.rule);
}

QString ShopCouponsController::ruleText(const ShopPCoupon& coupon) { return shopPCouponRuleText(coupon); }

void ShopCouponsController::open(const ShopMyCoupon& coupon) {
    if (coupon.kind == 2 || coupon.kind == 3 || coupon.merchantid.isEmpty() || !m_deps.openStore) return;
    m_deps.openStore(coupon.merchantid);
}

}  // namespace zk
