/*
 * Puts the order list and the order page into the app's route table. Registering only stores two
 * page specs; controllers, views and their parts are built later, when a route opens, from one
 * shared copy of the dependencies. The controllers get the api and the ways out of the page, while
 * the views get factories for cards, covers, amounts and action bars, so neither has to know the
 * services behind them. In both specs the view is built before its controller is started.
 */
#include "features/shop/order/ui/register_shop_order_pages.h"

#include "core/controller/base_binding.h"
#include "core/ready_task.h"
#include "core/snackbar_util.h"
#include "core/translator.h"
#include "features/shop/order/shop_order_detail_controller.h"
#include "features/shop/order/ui/shop_invoice_sheet.h"
#include "features/shop/order/ui/shop_order_detail_view.h"
#include "features/shop/order/ui/shop_order_list_view.h"
#include "platform/oauth/external_launchers.h"
#include "routing/app_pages.h"
#include "routing/navigation.h"
#include "routing/route_binding.h"
#include "services/shop/kit/shop_services.h"
#include "services/shop/media/ui/shop_media_image.h"
#include "services/shop/kit/ui/shop_price_text.h"
#include "services/shop/order/shop_order_api.h"
#include "services/shop/order/ui/shop_order_action_bar.h"
#include "services/shop/order/ui/shop_order_card_tile.h"
#include "themes/themes.h"

#include <QClipboard>
#include <QGuiApplication>

#include <memory>

namespace zk {

namespace register_shop_order_pages_detail {

// Returns a copy, but reads deps.time when a page opens, not at registration, so the pointer has
// to stay valid for as long as these routes can be opened.
TimeSource timeOf(const ShopOrderPagesDeps& deps) { return deps.time ? *deps.time : TimeSource::system(); }

QCoro::Task<> openOrder(QString merchantid, QString orderid) {
    // The route's result is dropped by the empty mapping, which leaves the plain task that the
    // list's open hook returns.
    return mapTask(pushRoute(RouteId::shopOrder,
                             {{QStringLiteral("merchantid"), merchantid}, {QStringLiteral("orderid"), orderid}}),
                   [](const std::any&) {});
}

std::unique_ptr<ShopOrderListController> makeList(const ShopOrderPagesDeps& deps) {
    ShopOrderApi* api = deps.api;
    ShopOrderListDeps c;
    c.api = api;
    c.actions = deps.actions;
    c.open = &openOrder;
    c.flushSent = deps.flushSent;
    c.time = timeOf(deps);
    return std::make_unique<ShopOrderListController>(std::move(c));
}

// Unlike the list's controller, this one gets neither the order actions nor the time source; both
// reach the order page through detailParts instead.
std::unique_ptr<ShopOrderDetailController> makeDetail(const ShopOrderPagesDeps& deps) {
    ShopOrderApi* api = deps.api;
    ShopOrderDetailDeps c;
    c.api = api;
    c.invoiceSheet = &showShopInvoiceSheet;
    c.openUrl = [](QString url) { return ExternalBrowserLauncher::openExternalUrl(url); };
    c.copy = [](const QString& text) {
        // Without a clipboard the text is silently not copied.
        if (QClipboard* board = QGuiApplication::clipboard()) board->setText(text);
    };
    c.toast = [](const QString& text, bool warning) {
        SnackbarUtil::say(text, warning ? MessageType::warn : MessageType::success);
    };
    c.openProduct = [](QString merchantid, QString productid) {
        openRoute(RouteId::shopProduct, {{QStringLiteral("merchantid"), merchantid}, {QStringLiteral("productid"), productid}});
    };
    c.flushSent = deps.flushSent;
    return std::make_unique<ShopOrderDetailController>(std::move(c));
}

std::function<QWidget*(const ShopOrderCard&, std::function<QCoro::Task<>()>, std::function<void()>, QWidget*)>
cardOf(const ShopOrderPagesDeps& deps) {
    // The returned function is kept beyond this call, so it captures the pointers and the time
    // themselves and not the deps reference. The objects behind the pointers must outlive the
    // cards.
    ShopServices* shop = deps.shop;
    const ShopOrderActions* actions = deps.actions;
    ShopOrderApi* api = deps.api;
    const TimeSource time = timeOf(deps);
    return [shop, actions, api, time](const ShopOrderCard& card, std::function<QCoro::Task<>()> onDone,
                                      std::function<void()> onTap, QWidget* parent) -> QWidget* {
        ShopOrderCardTileArgs a;
        a.card = card;
        a.actions = actions;
        a.api = api;
        a.onDone = std::move(onDone);
        a.onTap = std::move(onTap);
        // Without shop services the tile is still built, with its ports and icons left at their
        // defaults.
        if (shop) {
            a.ports = shop->mediaPorts();
            a.icons = shop->shopIcons();
        }
        a.time = time;
        return new ShopOrderCardTile(std::move(a), parent);
    };
}

ShopOrderDetailViewParts detailParts(const ShopOrderPagesDeps& deps) {
    ShopServices* shop = deps.shop;
    ShopOrderDetailViewParts parts;
    // With no shop services the cover factory stays empty, while the other parts are filled
    // regardless.
    if (shop) {
        parts.cover = [shop](const ShopMedia& cover, const QString& merchantid, const QString& title,
                             QWidget* parent) -> QWidget* {
            ShopMediaImageArgs a;
            // A cover with an empty k counts as no picture: media stays unset, and the image has
            // the title and merchant to go by.
            if (!cover.k.isEmpty()) a.media = cover;
            a.name = title;
            a.merchantid = merchantid;
            a.owner = ShopMediaRef{false, merchantid, QString(), QStringLiteral("0")};
            a.size = 48;
            a.radius = 8;
            a.ports = shop->mediaPorts();
            return new ShopMediaImage(std::move(a), parent);
        };
    }
    // Payable amounts are bold in the danger colour and minus amounts take the success colour; any
    // other look keeps the default weight and colour.
    parts.amount = [](const ShopAmount& amount, ShopOrderAmountLook look, QWidget* parent) -> QWidget* {
        ShopAmountTextArgs a;
        a.size = 14;
        a.alignment = Qt::AlignRight | Qt::AlignVCenter;
        if (look == ShopOrderAmountLook::payable) {
            a.weight = QFont::Bold;
            a.color = presentThemeColor().dangerAction();
        } else if (look == ShopOrderAmountLook::minus) {
            a.color = presentThemeColor().successText();
        }
        // A taken-off amount shows with its minus sign.
        const ShopAmount shown =
            look == ShopOrderAmountLook::minus && amount.value() ? amount.withAmount(-*amount.value()) : amount;
        // For the minus look a value of 5 arrives here as -5. An amount without a value has
        // nothing to negate and is passed on as it came, as are amounts in the other looks.
        return new ShopAmountText(shown, a, parent);
    };
    const ShopOrderActions* actions = deps.actions;
    ShopOrderApi* api = deps.api;
    const TimeSource time = timeOf(deps);
    parts.actionBar = [actions, api, time](const ShopOrderCard& card, std::function<QCoro::Task<>()> onDone,
                                           QWidget* parent) -> QWidget* {
        ShopOrderActionBarArgs a;
        a.card = card;
        a.actions = actions;
        a.api = api;
        a.onDone = std::move(onDone);
        a.stacked = true;
        a.time = time;
        return new ShopOrderActionBar(std::move(a), parent);
    };
    parts.qrEntries = deps.qrEntries;
    parts.back = [] { safeBack(routePath(RouteId::shopOrders)); };
    parts.time = timeOf(deps);
    return parts;
}

}  // namespace register_shop_order_pages_detail

void registerShopOrderPages(ShopOrderPagesDeps deps) {
    namespace d = register_shop_order_pages_detail;
    // Without the api nothing is registered, and both routes keep whatever page they had.
    if (!deps.api) return;
    // Both specs outlive this call, so they share one const copy. deps is moved from here on and
    // must not be read again.
    auto shared = std::make_shared<const ShopOrderPagesDeps>(std::move(deps));

    PageSpec list;
    list.bindings.push_back(
        bindController<ShopOrderListController>([shared] { return d::makeList(*shared); }, DepMode::create));
    list.page = [shared](const RoutePage& page, QWidget* parent) -> QWidget* {
        ShopOrderListController& c = find<ShopOrderListController>();
        ShopOrderListViewParts parts;
        parts.card = d::cardOf(*shared);
        parts.aftersaleHeader = shared->aftersaleHeader;
        parts.back = [] { safeBack(routePath(RouteId::homeMy)); };
        parts.time = d::timeOf(*shared);
        auto* view = new ShopOrderListView(c, std::move(parts), parent);
        // Started after the view exists, so the view is already built over the controller when the
        // first state changes come. A query without "tab" passes an empty string.
        c.start(page.query.value(QStringLiteral("tab")));
        return view;
    };
    AppPages::setPage(RouteId::shopOrders, std::move(list));

    PageSpec detail;
    detail.bindings.push_back(
        bindController<ShopOrderDetailController>([shared] { return d::makeDetail(*shared); }, DepMode::create));
    detail.page = [shared](const RoutePage& page, QWidget* parent) -> QWidget* {
        ShopOrderDetailController& c = find<ShopOrderDetailController>();
        auto* view = new ShopOrderDetailView(c, d::detailParts(*shared), parent);
        // The order page hands over the whole query, which carries the "merchantid" and "orderid"
        // that openOrder put there.
        c.open(page.query);
        return view;
    };
    AppPages::setPage(RouteId::shopOrder, std::move(detail));
}

}  // namespace zk
