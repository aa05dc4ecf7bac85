/*
 * Builds the shop cart screen in two forms, a routed page and a tab, from the same two helpers:
 * one fills the controller's dependencies, the other supplies the small widgets and actions the
 * view asks for. The page gets its controller from the route's binding, while the tab makes its
 * own and ties it to the tab widget. In both forms the controller is started before the view is
 * built on it. The callbacks hold the shop services as a plain pointer, so those services must
 * outlive the controller and the view.
 */
#include "features/shop/cart/ui/register_shop_cart_page.h"

#include "core/controller/base_binding.h"
#include "core/ready_task.h"
#include "core/snackbar_util.h"
#include "core/text/count_text.h"
#include "core/translator.h"
#include "features/shop/cart/shop_cart_controller.h"
#include "features/shop/cart/ui/shop_cart_view.h"
#include "routing/app_pages.h"
#include "routing/navigation.h"
#include "routing/route_binding.h"
#include "services/shop/kit/shop_services.h"
#include "services/shop/media/ui/shop_media_image.h"
#include "services/shop/kit/ui/shop_price_text.h"
#include "services/shop/cart/ui/shop_qty_stepper.h"
#include "services/shop/store/ui/shop_store_logo.h"
#include "services/shop/cart/shop_guest_cart.h"
#include "themes/themes.h"
#include "widgets/ui/overlay/overlay_dialogs.h"

#include <QVBoxLayout>

#include <memory>

namespace zk {

namespace register_shop_cart_page_detail {

// Not a coroutine: it hands on the dialog's own task, so the caller awaits the buyer's answer
// directly. The count goes into the title only.
QCoro::Task<bool> confirmClear(qint64 n) {
    ConfirmDialogArgs args;
    args.title = zk::trCount(QStringLiteral("shopc_clear_invalid_confirm"), n);
    args.confirmText = zk::tr(QStringLiteral("shopc_clear_invalid"));
    args.danger = true;
    return confirmDialog(std::move(args));
}

// The arguments travel as a Json inside std::any, so the checkout route has to unpack that exact
// type. mapTask drops whatever the route returns, leaving a task that only signals completion.
QCoro::Task<> openCheckout(Json arguments) {
    return mapTask(pushRoute(RouteId::shopCheckout, {}, std::any(std::move(arguments))), [](const std::any&) {});
}

TimeSource timeOf(const ShopCartPageDeps& deps) { return deps.time ? *deps.time : TimeSource::system(); }

std::unique_ptr<ShopCartController> makeController(const ShopCartPageDeps& deps, const Rx<int>* reload) {
    ShopServices* shop = deps.shop;
    ShopCartDeps c;
    c.api = &shop->cartApi();
    c.count = &shop->cartCount();
    // Keeps a copy of the account function and calls it at each check, so a sign-in after the
    // controller is built is noticed. A missing function or an empty serial number counts as
    // signed out.
    c.signedIn = [sn = shop->deps().accountSn] { return sn && !sn().isEmpty(); };
    // Stays null when no time source was passed, whereas timeOf falls back to the system one.
    const Clock* clock = deps.time ? deps.time->clock : nullptr;
    // Makes a new cart object over the device store at each call instead of keeping one here.
    c.guest = [clock] { return ShopGuestCart(ShopLocalStore::device(QString::fromLatin1(ShopGuestCart::kKey)), clock); };
    c.takeSkipped = [shop] {
        const QString sn = shop->deps().accountSn ? shop->deps().accountSn() : QString();
        return shopCartSkippedAfterMerge(&shop->guestData(), sn);
    };
    c.toast = [](const QString& text) { SnackbarUtil::say(text, MessageType::success); };
    c.confirmClear = &confirmClear;
    c.checkout = &openCheckout;
    c.time = timeOf(deps);
    // Null for the routed page; the tab passes its caller's signal by pointer, not a copy.
    c.reload = reload;
    return std::make_unique<ShopCartController>(std::move(c));
}

ShopCartViewParts viewParts(const ShopCartPageDeps& deps, bool asTab) {
    ShopServices* shop = deps.shop;
    ShopCartViewParts parts;
    parts.cover = [shop](const ShopCartItem& item, const ShopCartGroup& group, QWidget* parent) -> QWidget* {
        ShopMediaImageArgs a;
        // A line without a card still gets an image widget, with size, radius and ports but no
        // media, name or product.
        if (item.card) {
            a.media = item.card->cover;
            a.name = item.card->title;
            a.merchantid = item.card->merchantid;
            a.productid = item.card->productid;
            // Location "0" becomes an empty string, while "12" stays "12".
            const QString location = group.locationid == QLatin1String("0") ? QString() : group.locationid;
            a.owner = ShopMediaRef{false, item.card->merchantid, item.card->productid, location};
        }
        a.size = 64;
        a.radius = 8;
        a.ports = shop->mediaPorts();
        return new ShopMediaImage(std::move(a), parent);
    };
    parts.logo = [shop](const ShopCartGroup& group, QWidget* parent) -> QWidget* {
        ShopStoreLogoArgs a;
        a.name = group.store.name;
        a.logo = group.store.logo;
        a.merchantid = group.merchantid;
        a.size = 24;
        a.ports = shop->mediaPorts();
        a.icons = shop->shopIcons();
        return new ShopStoreLogo(std::move(a), parent);
    };
    parts.amount = [](const ShopAmount& amount, bool total, QWidget* parent) -> QWidget* {
        ShopAmountTextArgs a;
        a.size = 14;
        a.weight = total ? QFont::Bold : QFont::DemiBold;
        a.color = presentThemeColor().dangerAction();
        if (total) a.alignment = Qt::AlignRight | Qt::AlignVCenter;
        return new ShopAmountText(amount, a, parent);
    };
    parts.qty = [](const ShopCartItem& item, bool enabled, std::function<void(const QString&)> commit,
                   QWidget* parent) -> QWidget* {
        ShopQtyFieldArgs q;
        q.value = item.qty;
        q.label = zk::tr(QStringLiteral("shopp_qty"));
        q.scale = item.qtyRule.scale;
        q.min = item.qtyRule.min;
        q.max = item.qtyRule.max;
        q.step = item.qtyRule.step;
        q.unitKey = item.qtyRule.unit;
        q.unitName = item.qtyRule.unitName;
        q.hardMax = QStringLiteral("1000000");
        q.enabled = enabled;
        // The item id keeps field keys apart between lines: item "42" gives "shop_cart_qty_42_".
        q.keyPrefix = QStringLiteral("shop_cart_qty_") + item.itemid + QLatin1Char('_');
        q.onChanged = std::move(commit);
        return new ShopQtyField(std::move(q), parent);
    };
    parts.back = [asTab] { safeBack(routePath(asTab ? RouteId::home : RouteId::shopHome)); };
    parts.time = timeOf(deps);
    return parts;
}

}  // namespace register_shop_cart_page_detail

void registerShopCartPage(ShopCartPageDeps deps) {
    namespace d = register_shop_cart_page_detail;
    // Without shop services the route gets no page here, since makeController would dereference
    // the null pointer.
    if (!deps.shop) return;
    PageSpec entry;
    entry.bindings.push_back(
        bindController<ShopCartController>([deps] { return d::makeController(deps, nullptr); }, DepMode::create));
    // Captures deps by value because it runs after registration has returned. find relies on the
    // binding pushed above.
    entry.page = [deps](const RoutePage&, QWidget* parent) -> QWidget* {
        ShopCartController& c = find<ShopCartController>();
        c.start();
        return new ShopCartView(c, d::viewParts(deps, false), false, parent);
    };
    AppPages::setPage(RouteId::shopCart, std::move(entry));
}

// Returns null when there are no shop services, so the caller must check before using the tab.
QWidget* makeShopCartTab(const ShopCartPageDeps& deps, const Rx<int>* reload, QWidget* parent) {
    namespace d = register_shop_cart_page_detail;
    if (!deps.shop) return nullptr;
    auto* holder = new QWidget(parent);
    holder->setObjectName(QStringLiteral("shop_cart_tab"));
    auto* column = new QVBoxLayout(holder);
    column->setContentsMargins(0, 0, 0, 0);
    // No binding owns this controller, so release and setParent hand it to the holder, which
    // deletes it along with the tab.
    ShopCartController* c = d::makeController(deps, reload).release();
    c->setParent(holder);
    c->start();
    column->addWidget(new ShopCartView(*c, d::viewParts(deps, true), true, holder));
    return holder;
}

}  // namespace zk
