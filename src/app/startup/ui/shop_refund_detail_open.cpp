/*
 * Builds and pushes the after-sale pages, all along one path: check the client, turn the shared
 * deps into the controller's calls, make a holder widget, put controller and view in it, start the
 * controller, then push the holder and wait. Both refund lists share openList and differ only in
 * their arguments. The deps are passed by value from page to page, so a list can open a refund and
 * a refund its dispute without either relying on the opener's copy.
 */
#include "app/startup/ui/shop_refund_detail_open.h"

#include "core/controller/dialogs.h"
#include "core/keep_captures.h"
#include "core/net/app_lifecycle.h"
#include "core/snackbar_util.h"
#include "core/translator.h"
#include "features/shop/refund/shop_refund_detail_deps.h"
#include "features/shop/refund/ui/shop_credit_view.h"
#include "features/shop/refund/ui/shop_dispute_view.h"
#include "features/shop/refund/ui/shop_refund_detail_view.h"
#include "features/shop/refund/ui/shop_refund_list_view.h"
#include "routing/app_pages.h"
#include "routing/navigation.h"
#include "routing/root_navigator.h"
#include "services/shop/refund/shop_refund_api.h"
#include "widgets/ui/overlay/overlay_dialogs.h"

#include <QVBoxLayout>

namespace zk {

namespace shop_refund_detail_open_detail {

using Api = ShopRefundApi*;

// The callbacks that the views share, whichever page they are on. Only the client pointer is
// captured, not the whole deps, so the client has to outlive the views.
ShopRefundPageParts partsOf(const ShopRefundPagesDeps& deps) {
    ShopRefundPageParts parts;
    const Api api = deps.api;
    // A coroutine lambda reads its captures through the closure object, even after a suspension.
    // The wrapper is there to keep the captured client pointer valid until the download ends.
    parts.file = keepCaptures([api](QString mid, QString key, bool store, QString refundid,
                       QString disputeid) -> QCoro::Task<std::optional<QByteArray>> {
        try {
            co_return co_await api->file(mid, key, store, disputeid, refundid);
        } catch (const std::exception&) {
            co_return std::nullopt;  // the picture shows its broken state
        }
    });
    parts.back = [] {
        // The navigator is looked up at the click, not when the parts are built, and a missing one
        // makes the button do nothing.
        if (RootNavigator* nav = rootNavigator()) nav->pop();
    };
    parts.time = deps.time;
    return parts;
}

// Filled by position: the order here has to follow the members of ShopRefundClients.
ShopRefundClients clientsOf(const ShopRefundPagesDeps& deps) { return {deps.api, deps.orders, deps.morders, deps.pay}; }

// The page in a holder that owns its controller, pushed until it closes.
QCoro::Task<> push(const QString& name, QWidget* holder) {
    RootNavigator* nav = rootNavigator();
    if (!nav) {
        // With no navigator nothing takes the holder over, so it is freed here together with its
        // children. Callers must not touch the controller or view after awaiting this.
        delete holder;
        co_return;
    }
    co_await nav->pushPlain(name, {}, holder, {});
}

// The layout has no margins, so the view fills the page. The openers add their view through
// holder->layout(), which therefore has to be set here.
QWidget* holderOf(const QString& name) {
    auto* holder = new QWidget;
    holder->setObjectName(name);
    auto* column = new QVBoxLayout(holder);
    column->setContentsMargins(0, 0, 0, 0);
    return holder;
}

// Starts from the server calls and adds what needs the window: sheets, dialogs, routes, the
// clipboard and toasts. The sheets are copied as they are, so an unset one stays unset.
ShopRefundDetailDeps detailDeps(const ShopRefundPagesDeps& deps) {
    ShopRefundDetailDeps d = shopRefundDetailCalls(clientsOf(deps));
    d.noteSheet = deps.noteSheet;
    d.shipSheet = deps.shipSheet;
    d.receiveSheet = deps.receiveSheet;
    d.addrSheet = deps.addrSheet;
    d.proofSheet = deps.proofSheet;
    d.confirm = [](ConfirmDialogArgs args) { return confirmDialog(std::move(args)); };
    // Captures its own copy of the deps, since this callback runs long after detailDeps has
    // returned. The dispute's coroutine then copies them again into its parameters.
    d.openDispute = [deps](QString mid, QString did, bool store) { return openShopDispute(deps, mid, did, store); };
    d.openReturnAddr = deps.openReturnAddr;
    d.viewOrder = [](QString mid, QString oid) {
        openRoute(RouteId::shopOrder, {{QStringLiteral("merchantid"), mid}, {QStringLiteral("orderid"), oid}});
    };
    d.copy = deps.copy;
    d.toast = [](QString text, MessageType kind) { SnackbarUtil::say(text, kind); };
    return d;
}

}  // namespace shop_refund_detail_open_detail

QCoro::Task<> openShopRefundDetail(ShopRefundPagesDeps deps, QString merchantId, QString refundId, bool store) {
    namespace d = shop_refund_detail_open_detail;
    // Checked before anything is built, so without a refund client the task ends at once and no
    // page appears.
    if (!deps.api) co_return;
    QWidget* holder = d::holderOf(QStringLiteral("shopr_detail_page"));
    auto* c = new ShopRefundDetailController(d::detailDeps(deps), ShopRefundDetailArgs{merchantId, refundId, store}, holder);
    c->updateTitle(zk::tr(QStringLiteral("shopr_detail_title")));
    holder->layout()->addWidget(new ShopRefundDetailView(*c, d::partsOf(deps), holder));
    c->start();
    if (deps.lifecycle) {
        // The controller is the connection's context object, so closing the page also ends the
        // reloads. A refund already reported as not found is not asked for again.
        QObject::connect(deps.lifecycle, &AppLifecycle::focusRegained, c, [c] {
            if (!c->state().get().notFound) c->reload();
        });
    }
    co_await d::push(QStringLiteral("shopr_detail"), holder);
}

namespace shop_refund_detail_open_detail {

// The common body of both lists; args.store picks the object name, the title and the route name,
// for example shopmr_list for the store and shopr_list for the buyer.
QCoro::Task<> openList(ShopRefundPagesDeps deps, ShopRefundListArgs args) {
    if (!deps.api) co_return;
    ShopRefundListDeps l = shopRefundListCalls(clientsOf(deps));
    l.open = [deps](QString mid, QString rid, bool store) { return openShopRefundDetail(deps, mid, rid, store); };
    l.openReturnAddr = deps.openReturnAddr;
    // Read before args is moved into the controller, because the names further down still need it.
    const bool store = args.store;
    QWidget* holder = holderOf(store ? QStringLiteral("shopmr_list_page") : QStringLiteral("shopr_list_page"));
    auto* c = new ShopRefundListController(std::move(l), std::move(args), holder);
    c->updateTitle(zk::tr(store ? QStringLiteral("shopmr_title") : QStringLiteral("shopr_list_title")));
    holder->layout()->addWidget(new ShopRefundListView(*c, partsOf(deps), holder));
    c->start();
    const QString name = store ? QStringLiteral("shopmr_list") : QStringLiteral("shopr_list");
    co_await push(name, holder);
}

}  // namespace shop_refund_detail_open_detail

QCoro::Task<> openShopRefundList(ShopRefundPagesDeps deps) {
    // Not a coroutine itself: it hands on openList's task, whose frame owns the moved deps.
    return shop_refund_detail_open_detail::openList(std::move(deps), ShopRefundListArgs{});
}

QCoro::Task<> openShopMRefundList(ShopRefundPagesDeps deps, QString merchantId, bool canEditAddr, QString initialTab) {
    ShopRefundListArgs args;
    args.store = true;
    args.merchantId = std::move(merchantId);
    args.canEditAddr = canEditAddr;
    args.initialTab = std::move(initialTab);
    return shop_refund_detail_open_detail::openList(std::move(deps), std::move(args));
}

QCoro::Task<> openShopDispute(ShopRefundPagesDeps deps, QString merchantId, QString disputeId, bool store) {
    namespace d = shop_refund_detail_open_detail;
    if (!deps.api) co_return;
    ShopDisputeDeps s = shopDisputeCalls(d::clientsOf(deps));
    // Passed as a function, not as a value, so the serial number can be read when the controller
    // asks for it.
    s.mySn = deps.mySn;
    s.evidenceSheet = deps.evidenceSheet;
    QWidget* holder = d::holderOf(QStringLiteral("shopd_page"));
    auto* c = new ShopDisputeController(std::move(s), ShopDisputeArgs{merchantId, disputeId, store}, holder);
    c->updateTitle(zk::tr(QStringLiteral("shopd_title")));
    holder->layout()->addWidget(new ShopDisputeView(*c, d::partsOf(deps), holder));
    c->start();
    co_await d::push(QStringLiteral("shopd_dispute"), holder);
}

QCoro::Task<> openShopCredit(ShopRefundPagesDeps deps, QString merchantId) {
    namespace d = shop_refund_detail_open_detail;
    // The credit page follows the same steps as the others but needs only the merchant, with no
    // role flag.
    if (!deps.api) co_return;
    ShopCreditDeps s = shopCreditCalls(d::clientsOf(deps));
    QWidget* holder = d::holderOf(QStringLiteral("shopc_page"));
    auto* c = new ShopCreditController(std::move(s), merchantId, holder);
    c->updateTitle(zk::tr(QStringLiteral("shopc_title")));
    holder->layout()->addWidget(new ShopCreditView(*c, d::partsOf(deps), holder));
    c->start();
    co_await d::push(QStringLiteral("shopc_credit"), holder);
}

}  // namespace zk
