#include "app/startup/ui/register_shop_refund_ui.h"

#include "app/startup/app_extensions.h"
#include "app/startup/ui/window_parts.h"
#include "core/clock.h"
#include "core/snackbar_util.h"
#include "core/translator.h"
#include "features/shop_refund/shop_refund_apply_controller.h"
#include "features/shop_refund/shop_refund_return_addr_controller.h"
#include "features/shop_refund/ui/shop_refund_apply_view.h"
#include "features/shop_refund/ui/shop_refund_return_addr_view.h"
#include "routing/navigation.h"
#include "routing/root_navigator.h"
#include "services/shop/shop_places.h"
#include "services/shop/shop_services.h"
#include "services/shop/ui/shop_price_text.h"
#include "services/shop/ui/shop_qty_stepper.h"
#include "services/shop_order/shop_order_api.h"
#include "services/shop_order/shop_order_services.h"
#include "services/shop_refund/shop_refund_services.h"
#include "services/shop_refund/ui/shop_refund_hooks.h"
#include "services/shop_refund/ui/shop_refund_sheets.h"

#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

#include <memory>

namespace zk {

namespace register_shop_refund_ui_detail {

using Services = std::shared_ptr<ShopRefundServices>;

void toast(QString text, MessageType kind) { SnackbarUtil::say(text, kind); }

QCoro::Task<QList<ShopRefundShot>> pickShots(int max) { return ShopRefundApi::pickShots(windowFilePicker(), max); }

ShopRefundApplyViewParts applyParts(const TimeSource& time, RootNavigator* nav) {
    ShopRefundApplyViewParts parts;
    parts.time = time;
    parts.shots = [](ShopRefundShotsPart p, QWidget* parent) -> QWidget* {
        ShopProofPickerArgs a;
        a.shots = std::move(p.shots);
        a.onChanged = std::move(p.onChanged);
        a.enabled = p.enabled;
        a.max = p.max;
        a.error = std::move(p.error);
        a.keyPrefix = p.keyPrefix;
        a.pick = &pickShots;
        auto* picker = new ShopProofPicker(std::move(a), parent);
        picker->setObjectName(p.keyPrefix);
        return picker;
    };
    parts.qty = [](ShopRefundQtyPart p, QWidget* parent) -> QWidget* {
        ShopQtyFieldArgs q;
        q.value = p.value;
        q.onChanged = std::move(p.onChanged);
        q.label = zk::tr(QStringLiteral("shopr_apply_qty"));
        q.scale = p.scale;
        q.min = QStringLiteral("0");
        q.max = p.max;
        q.enabled = p.enabled;
        q.keyPrefix = p.keyPrefix;
        return new ShopQtyField(std::move(q), parent);
    };
    parts.money = [](const std::optional<ShopAmount>& unit, const QString& minor, int size, QWidget* parent) -> QWidget* {
        const std::optional<ShopAmount> amount = shopAmountWith(unit, minor);
        if (!amount) return new QLabel(QStringLiteral("—"), parent);
        ShopAmountTextArgs a;
        a.size = size;
        return new ShopAmountText(*amount, a, parent);
    };
    parts.back = [nav] {
        if (nav) nav->pop();
    };
    return parts;
}

// The application page above every shell; completes with the new refund's id.
QCoro::Task<QString> openApply(Services services, ShopOrderServices* orders, TimeSource time, QString merchantid,
                               QString orderid) {
    RootNavigator* nav = rootNavigator();
    if (!nav) co_return QString();
    ShopRefundApi* api = &services->api();
    ShopRefundApplyDeps d;
    d.options = [api](QString m, QString o) { return api->options(std::move(m), std::move(o)); };
    d.order = [orders](QString m, QString o) -> QCoro::Task<ShopOrderDetail> {
        if (!orders) throw std::runtime_error("no order client");
        co_return co_await orders->api().detail(std::move(m), std::move(o));
    };
    d.upload = [api](QString m, QString o, QList<ShopRefundShot> shots) {
        return api->uploadShots(std::move(m), std::move(o), std::move(shots));
    };
    d.apply = [api](QString m, QString o, int kind, QList<ShopRefundLineAmt> lines, QString note, QStringList proofs,
                    int reason) {
        return api->apply(std::move(m), std::move(o), kind, std::move(lines), std::move(note), std::move(proofs), reason);
    };
    d.toast = &toast;
    d.close = [nav](QString refundid) { nav->pop(std::any(refundid)); };
    auto* holder = new QWidget;
    holder->setObjectName(QStringLiteral("shopr_apply_page"));
    auto* column = new QVBoxLayout(holder);
    column->setContentsMargins(0, 0, 0, 0);
    auto* c = new ShopRefundApplyController(std::move(d), merchantid, orderid);
    c->updateTitle(zk::tr(QStringLiteral("shopr_apply_title")));
    column->addWidget(new ShopRefundApplyView(*c, applyParts(time, nav), holder));
    // After the view: its fields hold the controller's texts, so the controller goes last.
    c->setParent(holder);
    c->start();
    const std::any result = co_await nav->pushPlain(QStringLiteral("shopr_apply"), {}, holder, {});
    const QString* id = std::any_cast<QString>(&result);
    co_return id ? *id : QString();
}

QCoro::Task<bool> openReturnAddr(Services services, TimeSource time, QString merchantid) {
    RootNavigator* nav = rootNavigator();
    if (!nav) co_return false;
    ShopRefundApi* api = &services->api();
    ShopMReturnAddrDeps d;
    d.load = [api](QString m) { return api->returnAddr(std::move(m)); };
    d.save = [api](QString m, ShopReturnAddr addr) -> QCoro::Task<> { co_await api->setReturnAddr(std::move(m), std::move(addr)); };
    d.toast = &toast;
    d.close = [nav] { nav->pop(std::any(true)); };
    d.region = shopSystemRegion();
    auto* holder = new QWidget;
    holder->setObjectName(QStringLiteral("shopmr_addr_page"));
    auto* column = new QVBoxLayout(holder);
    column->setContentsMargins(0, 0, 0, 0);
    auto* c = new ShopMReturnAddrController(std::move(d), merchantid);
    c->updateTitle(zk::tr(QStringLiteral("shopmr_addr_title")));
    column->addWidget(new ShopMReturnAddrView(*c, time, [nav] { nav->pop(); }, holder));
    c->setParent(holder);  // after the view, as above
    c->start();
    const std::any result = co_await nav->pushPlain(QStringLiteral("shopmr_addr"), {}, holder, {});
    const bool* saved = std::any_cast<bool>(&result);
    co_return saved && *saved;
}

}  // namespace register_shop_refund_ui_detail

ShopRefundPages& registerShopC15a(AppExtensions& extensions, ShopRefundUiDeps deps) {
    namespace d = register_shop_refund_ui_detail;
    ShopRefundPages& pages = extensions.keep(std::make_unique<ShopRefundPages>());
    if (!deps.shop) return pages;
    const TimeSource time = deps.time ? *deps.time : TimeSource::system();
    const Clock* clock = time.clock;
    auto services = std::make_shared<ShopRefundServices>(deps.shop->deps().http, deps.files,
                                                         [clock] { return clock->nowMs(); });
    ShopOrderServices* orders = deps.orders;
    pages.apply = [services, orders, time](QWidget*, QString merchantid, QString orderid) {
        return d::openApply(services, orders, time, std::move(merchantid), std::move(orderid));
    };
    pages.returnAddr = [services, time](QWidget*, QString merchantid) {
        return d::openReturnAddr(services, time, std::move(merchantid));
    };
    ShopRefundHookDeps hooks;
    hooks.api = &services->api();
    hooks.pages = &pages;
    hooks.time = time;
    hooks.pickShots = &d::pickShots;
    // The client lives as long as the pages' bag, whose points hold it.
    ShopOrderPoints& points = extensions.shopOrders;
    points.refund = [hooks] { return shopRefundBuyerAction(hooks); };
    points.dispute = [hooks] { return shopRefundDisputeAction(hooks); };
    points.merchantRefund = [hooks](QWidget* context, const ShopOrderDetail& detail) {
        return shopRefundStoreHook(hooks, context, detail);
    };
    const ShopRefundPages* bag = &pages;
    points.aftersaleHeader = [bag](QWidget* parent, const ShopOrderCard&) { return shopRefundAftersaleHeader(bag, parent); };
    return pages;
}

}  // namespace zk
