/*
 * Wires the merchant's orders into the app: the list route, the order page pushed above it, and
 * the dialogs and sheets that act on an order. Each list controller gets one API client, which the
 * detail pages opened from it share through a shared_ptr. Controllers receive their actions as
 * callbacks, while the parts structs tell the views how to draw amounts, covers, icons and payment
 * claims. The shop services and the extension points are held by address and must outlive the
 * route.
 */
#include "app/startup/ui/register_shop_morder_ui.h"

#include "app/startup/app_extensions.h"
#include "app/startup/ui/register_shop_ui.h"
#include "core/controller/base_binding.h"
#include "core/keep_captures.h"
#include "core/router/router.h"
#include "core/snackbar_util.h"
#include "core/text/count_text.h"
#include "core/util/int_range.h"
#include "features/shop/morder/shop_morder_detail_controller.h"
#include "features/shop/morder/shop_morder_list_controller.h"
#include "features/shop/morder/shop_morder_page_deps.h"
#include "features/shop/morder/ui/shop_morder_detail_view.h"
#include "features/shop/morder/ui/shop_morder_list_view.h"
#include "features/shop/morder/ui/shop_morder_tile.h"
#include "repositories/shop/morder/shop_morder_repository.h"
#include "services/money/balance/ui/pay_method_icon.h"
#include "services/shop/places/shop_places.h"
#include "services/shop/media/ui/shop_media_image.h"
#include "services/shop/kit/ui/shop_price_text.h"
#include "routing/app_pages.h"
#include "routing/navigation.h"
#include "routing/root_navigator.h"
#include "routing/route_binding.h"
#include "services/shop/kit/shop_services.h"
#include "services/shop/morder/shop_morder_api.h"
#include "services/shop/morder/shop_morder_texts.h"
#include "services/shop/morder/ui/shop_manage_c14_entry.h"
#include "services/shop/morder/ui/shop_morder_claim_card.h"
#include "services/shop/morder/ui/shop_morder_sheets.h"
#include "services/shop/order/shop_order_actions.h"
#include "widgets/ui/app_filter_sheet.h"
#include "widgets/ui/app_form_card.h"
#include "widgets/ui/overlay/overlay_dialogs.h"
#include "widgets/ui/text_scale.h"

#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

#include <memory>

namespace zk {

namespace register_shop_morder_ui_detail {

using ApiRef = std::shared_ptr<ShopMOrderApi>;

// The callback owns the repository through its shared_ptr, so the repository lives as long as the
// API made over it. Arguments are moved along, and http itself is only borrowed.
ApiRef apiOver(HttpProvider* http) {
    auto repo = std::make_shared<ShopMOrderRepository>(http);
    return std::make_shared<ShopMOrderApi>([repo](QString path, Json body) { return repo->call(std::move(path), std::move(body)); });
}

void toast(QString text, MessageType kind) { SnackbarUtil::say(text, kind); }

// Yields a copy, so later users do not depend on deps.time staying valid; a null pointer gives the
// system clock.
TimeSource timeOf(const ShopUiDeps& deps) { return deps.time ? *deps.time : TimeSource::system(); }

// Declared ahead because confirmClaim uses it before its definition further down.
QWidget* amountText(const ShopAmount& amount, bool bold, QColor color, QWidget* parent);

// The claim's question with the amount due below its text, on a card.
QCoro::Task<bool> confirmClaim(ShopPayRow row) {
    ConfirmDialogArgs args;
    args.title = zk::tr(QStringLiteral("shopm_ord_confirm_title"));
    args.confirmText = zk::tr(QStringLiteral("shopm_ord_act_confirm_pay"));
    auto* body = new QWidget;
    auto* col = new QVBoxLayout(body);
    col->setContentsMargins(0, 0, 0, 0);
    auto* text = new QLabel(zk::tr(QStringLiteral("shopm_ord_confirm_desc")));
    // Keeps QLabel from detecting markup in the text; it is shown exactly as written.
    text->setTextFormat(Qt::PlainText);
    text->setWordWrap(true);
    col->addWidget(text);
    // A row without a due amount shows a default ShopAmount, so the card is there in either case.
    QWidget* due = amountText(row.due.value_or(ShopAmount{}), true, QColor(), nullptr);
    due->setObjectName(QStringLiteral("shopm_confirm_amount"));
    col->addWidget(new AppFormCard({due}));
    return confirmDialog(std::move(args), body);
}

// The filter sheet: pay methods, the period and, with two or more options, the location.
QCoro::Task<std::optional<ShopMOrderFilter>> pickFilter(ShopMOrderFilter current, QList<QPair<QString, QString>> locations) {
    // Null when there is no root navigator or it is not a widget.
    auto* context = dynamic_cast<QWidget*>(rootNavigator());
    // Builds the choice groups from the draft it is given, and each choice reports a changed copy
    // of that draft through update. The locations are captured by value because the enclosing
    // function returns while the sheet is still open.
    AppFilterBuilder<ShopMOrderFilter> builder = [locations](QWidget*, const ShopMOrderFilter& draft,
                                                             std::function<void(ShopMOrderFilter)> update) -> QList<QWidget*> {
        QList<QWidget*> groups;
        AppFilterChoice<int>::Args methods;
        methods.title = zk::tr(QStringLiteral("shopm_ord_filter_method"));
        // Balance too: orders paid with it are listed.
        for (int m : {1, 2, 3, 5, 4}) methods.options.append({m, zk::tr(QStringLiteral("shoppay_kind_") + QString::number(m))});
        // The prefix sets the names of this group's choices apart from those of the days and
        // locations.
        methods.keyPrefix = QStringLiteral("shopm_ord_filter_method_");
        methods.first = true;
        methods.values = draft.methods;
        // The arguments of copyWith go by position: days, location, methods. The empty optionals
        // pass no new value for the first two, so picking methods 1 and 3 with days at 30 hands
        // over only the new list.
        methods.onValues = [draft, update](QList<int> v) { update(draft.copyWith(std::nullopt, std::nullopt, v)); };
        groups << new AppFilterChoice<int>(std::move(methods));
        AppFilterChoice<int>::Args days;
        days.title = zk::tr(QStringLiteral("shopm_ord_filter_time"));
        // Zero is the choice for no time limit; the other values are numbers of days, as 7 for the
        // last week.
        days.options.append({0, zk::tr(QStringLiteral("shopm_ord_days_all"))});
        for (int n : {7, 30, 90}) days.options.append({n, zk::trCount(QStringLiteral("shopm_ord_days_n"), n)});
        days.keyPrefix = QStringLiteral("shopm_ord_filter_days_");
        days.value = draft.days;
        days.onSelect = [draft, update](int v) { update(draft.copyWith(v)); };
        groups << new AppFilterChoice<int>(std::move(days));
        // With no location or a single one there is nothing to choose between, so the group is
        // left out and the draft's location is not touched.
        if (locations.size() >= 2) {
            AppFilterChoice<QString>::Args loc;
            loc.title = zk::tr(QStringLiteral("shopm_ord_filter_location"));
            for (const auto& [id, name] : locations) loc.options.append({id, name});
            loc.keyPrefix = QStringLiteral("shopm_ord_filter_loc_");
            loc.value = draft.location;
            loc.onSelect = [draft, update](QString v) { update(draft.copyWith(std::nullopt, v)); };
            groups << new AppFilterChoice<QString>(std::move(loc));
        }
        return groups;
    };
    return showAppFilterSheet<ShopMOrderFilter>(context, std::move(builder), QStringLiteral("shopm_ord_filter"),
                                                ShopMOrderFilter{}, std::move(current), zk::tr(QStringLiteral("shopm_ord_filter")));
}

// A coroutine taking the address by value: its frame holds the copy until the sheet is done.
QCoro::Task<> showAddress(ShopOrderAddress address) { co_await shopMSheetDone(shopMAddressSheet(address)); }

// The sheets act through the page's client, which the controller holds while they are open.
ShopMOrderDetailDeps detailDeps(const ApiRef& api, const TimeSource& time, std::function<ScanPicker*()> scan) {
    // Starts from the ready-made API calls and adds what needs a user interface. The sheets
    // receive a plain reference to the client, and the shared_ptr captured by each callback is
    // what keeps it alive.
    ShopMOrderDetailDeps d = shopMOrderDetailCalls(api);
    d.confirm = [](ConfirmDialogArgs args) { return confirmDialog(std::move(args)); };
    d.confirmClaim = &confirmClaim;
    d.toast = &toast;
    d.rejectSheet = [api](ShopOrderCard order) { return shopMSheetDone(shopMRejectSheet(*api, order)); };
    // Copies just the clock, since time is a reference that may be gone when the sheet opens. The
    // scan callback is asked at each opening; if it is unset, the sheet gets a null picker.
    d.shipSheet = [api, clock = time.clock, scan](ShopOrderCard order, ShopFulfil fulfil, QList<ShopMShipLine> lines) {
        ShopMShipParts parts{scan ? scan() : nullptr, shopSystemRegion(), clock};
        return shopMSheetDone(shopMShipSheet(*api, order, fulfil, std::move(lines), std::move(parts)));
    };
    d.pickupSheet = [api, time](ShopOrderCard order, ShopFulfil fulfil) {
        return shopMSheetDone(shopMPickupSheet(*api, order, fulfil, time));
    };
    d.denySheet = [api](ShopOrderCard order, QString payid, qint64 n) {
        return shopMSheetDone(shopMDenySheet(*api, order, payid, int(n)));
    };
    d.addressSheet = &showAddress;
    return d;
}

// The single place that sets how amounts look on the claim dialog, the order page and the list
// tiles: size 14, right-aligned, bold on request.
QWidget* amountText(const ShopAmount& amount, bool bold, QColor color, QWidget* parent) {
    ShopAmountTextArgs a;
    a.size = 14;
    if (bold) a.weight = QFont::Bold;
    a.color = color;
    a.alignment = Qt::AlignRight | Qt::AlignVCenter;
    return new ShopAmountText(amount, a, parent);
}

// Tells the order page how to draw what it does not build itself. The lambdas outlive this call,
// so they capture the client and the shop pointer, never the deps reference.
ShopMOrderDetailViewParts detailParts(const ShopUiDeps& deps, const ApiRef& api) {
    ShopServices* shop = deps.shop;
    ShopMOrderDetailViewParts parts;
    parts.time = timeOf(deps);
    parts.amount = &amountText;
    // The page rebuilds its body on every state change: the card of the same claim moves over to
    // the new body, so the buyer's screenshot is fetched once per claim, not once per rebuild.
    struct KeptClaim {
        // Names the claim state the kept card was built for. The QPointer empties itself if the
        // card is destroyed with its body, and a new card is then made even though the key still
        // matches.
        QString key;
        QPointer<ShopMClaimCard> card;
    };
    // Shared, so that copies of the claimCard callback all see the same kept card.
    auto kept = std::make_shared<KeptClaim>();
    parts.claimCard = [api, kept](const ShopMClaimPart& part, QWidget* parent) -> QWidget* {
        const ShopMClaim claim = ShopMClaim::of(*part.row);
        // Holds whatever the card fixes at construction. Order A1, payment P2, n 1, last time 500,
        // confirm allowed and deny not, gives "A1_P2_1_500_1_0"; if deny becomes allowed the key
        // ends in "_1_1" and a new card is built. A new field the card reads only once belongs in
        // here too.
        const QString key = QStringList{part.order->orderid, part.row->payid, QString::number(claim.n),
                                        QString::number(claim.lastMs), QString::number(part.canConfirm),
                                        QString::number(part.canDeny)}
                                .join(QLatin1Char('_'));
        if (kept->card && kept->key == key) {
            // Moving the card to the new parent takes it out of the old body, whose deletion would
            // otherwise destroy it as a child.
            kept->card->setParent(parent);
            // Busy is left out of the key because it can be set on a living card; a button press
            // therefore does not cost a new card.
            kept->card->setBusy(part.busy);
            return kept->card.data();
        }
        ShopMClaimCardArgs a;
        a.order = *part.order;
        a.row = *part.row;
        a.claim = claim;
        // Uses the order and row already copied into the arguments, so it has to come after them.
        a.shot = ShopMClaimCardArgs::shotOf(*api, a.order, a.row.payid);
        // A kept card goes on using the callbacks of its first build, so these must stay valid
        // across rebuilds of the body.
        a.onConfirm = part.onConfirm;
        a.onDeny = part.onDeny;
        a.canConfirm = part.canConfirm;
        a.canDeny = part.canDeny;
        a.busy = part.busy;
        auto* card = new ShopMClaimCard(std::move(a), parent);
        kept->key = key;
        kept->card = card;
        return card;
    };
    parts.carrierName = [](const QString& carrier, QWidget* parent) -> QWidget* {
        // As the page's other muted parcel texts: 12 points.
        QFont font = parent ? parent->font() : QFont();
        font.setPointSizeF(KitTextScale::points(12));
        auto* name = new ShopMCarrierName(carrier, font, parent);
        name->setObjectName(QStringLiteral("shopm_detail_carrier"));
        return name;
    };
    parts.payIcon = [](const ShopPayRow& row, QWidget* parent) -> QWidget* {
        // The kind of the claim's QR code, clamped to the range of int. It is 0 when the row has
        // no claim or the claim has no code, and the icon is then chosen with that 0.
        const int qrKind = row.claim && row.claim->qr ? saturatedInt(row.claim->qr->kind) : 0;
        return new PayMethodIcon(shopMPayKind(row.method, qrKind, row.symbol), parent);
    };
    // Uses shop without a check: the route is not registered when it is null.
    parts.cover = [shop](const ShopOrderLine& line, const QString& merchantid, QWidget* parent) -> QWidget* {
        ShopMediaImageArgs a;
        a.media = line.cover;
        a.name = line.title;
        a.merchantid = merchantid;
        a.productid = line.productid;
        a.admin = true;
        a.size = 48;
        a.radius = 8;
        a.ports = shop->mediaPorts();
        return new ShopMediaImage(std::move(a), parent);
    };
    return parts;
}

// The order's page above the list, its controller living with it.
QCoro::Task<> openDetail(ShopUiDeps deps, const ShopOrderPoints* points, ApiRef api, ShopMOrderDetailArgs args) {
    RootNavigator* nav = rootNavigator();
    // Left before any widget exists, because the holder has no parent until the push and would
    // leak.
    if (!nav) co_return;
    auto* holder = new QWidget;
    holder->setObjectName(QStringLiteral("shopm_detail_page"));
    auto* column = new QVBoxLayout(holder);
    column->setContentsMargins(0, 0, 0, 0);
    ShopMOrderDetailDeps d = detailDeps(api, timeOf(deps), deps.scan);
    // Read when pressed: the refunds area may fill its point after this page was made.
    if (points && points->merchantRefund) {
        QPointer<QWidget> context(holder);
        d.refund = keepCaptures([points, context](ShopOrderDetail detail) -> QCoro::Task<> {
            // Both are checked again at the press: the page may have been destroyed since, which
            // empties the QPointer, and the point is read through its address.
            if (!context || !points->merchantRefund) co_return;
            co_await points->merchantRefund(context.data(), detail);
        });
    }
    // The holder is the parent of controller and view, so closing the page ends both, and with
    // them the controller's share of the client.
    auto* c = new ShopMOrderDetailController(std::move(d), std::move(args), holder);
    c->updateTitle(zk::tr(QStringLiteral("shopm_ord_detail_title")));
    column->addWidget(new ShopMOrderDetailView(*c, detailParts(deps, api), holder));
    // The title is set and the view built first, so both are in place when the controller begins.
    c->start();
    auto shown = nav->pushPlain(QStringLiteral("shopm_order_detail"), {}, holder, {});
    co_await shown;
}

// Gives the list its tile builder. Clock and shop pointer are captured by value, since the deps
// reference does not last beyond this call.
ShopMOrderListViewParts listParts(const ShopUiDeps& deps) {
    ShopServices* shop = deps.shop;
    const TimeSource time = timeOf(deps);
    ShopMOrderListViewParts parts;
    parts.time = time;
    parts.row = [shop, time](const ShopOrderCard& order, bool busy, std::function<void()> open,
                             std::function<void(const QString&)> act, QWidget* parent) -> QWidget* {
        ShopMOrderTileArgs args;
        args.onOpen = std::move(open);
        args.onAct = std::move(act);
        args.busy = busy;
        args.time = time;
        // An order without a total shows a default ShopAmount, as the claim dialog does for a
        // missing due.
        args.total = [](const ShopOrderCard& o, QWidget* p) { return amountText(o.total.value_or(ShopAmount{}), true, QColor(), p); };
        args.cover = [shop](const ShopOrderLineBrief& line, const ShopOrderCard& o, QWidget* p) -> QWidget* {
            ShopMediaImageArgs a;
            a.media = line.cover;
            a.name = line.title;
            a.merchantid = o.merchantid;
            a.admin = true;
            a.size = 48;
            a.radius = 8;
            a.ports = shop->mediaPorts();
            return new ShopMediaImage(std::move(a), p);
        };
        return new ShopMOrderTile(order, std::move(args), parent);
    };
    return parts;
}

// Makes a controller with a client of its own. The open callback copies deps and shares that
// client, so an order page works through the same one as the list it came from.
std::unique_ptr<ShopMOrderListController> makeList(const ShopUiDeps& deps, const ShopOrderPoints* points, const RoutePage& page) {
    const ApiRef api = apiOver(deps.shop->deps().http);
    ShopMOrderListDeps d = shopMOrderListCalls(api);
    d.open = [deps, points, api](ShopOrderCard order) {
        // Only the three ids travel to the order page, not the card itself.
        return openDetail(deps, points, api, ShopMOrderDetailArgs{order.merchantid, order.orderid, order.locationid});
    };
    d.toast = &toast;
    d.pickFilter = &pickFilter;
    d.close = [] { safeBack(routePath(RouteId::home)); };
    // Passes the callback itself, not its present result, so the controller can ask for the
    // language when it needs it.
    d.language = deps.shop->deps().localeCode;
    ShopMOrderListArgs args;
    // Arguments of any other type are ignored and leave the field at its default; the query is
    // copied in either case.
    if (const Json* j = std::any_cast<Json>(&page.arguments)) args.arguments = *j;
    args.query = page.query;
    auto c = std::make_unique<ShopMOrderListController>(std::move(d), std::move(args));
    c->updateTitle(zk::tr(QStringLiteral("shopm_ord_title")));
    return c;
}

// The store's order list on the root stack; completes when it is left.
QCoro::Task<> openOrders(QString merchantid) {
    // The store's id travels in the query here, which makeList copies for the controller.
    const RouteQuery query{{QStringLiteral("merchantid"), merchantid}};
    // A RouterError is swallowed: the caller sees a normal completion, as if the list had been
    // closed.
    try {
        co_await pushRoute(RouteId::shopMOrders, query);
    } catch (const RouterError&) {
    }
}

}  // namespace register_shop_morder_ui_detail

// Keeps the bag first, so the reference is valid even without a shop; in that case orders stays
// empty and no route is set. The address of extensions.shopOrders is captured, so extensions must
// live as long as the route.
ShopMOrderPages& registerShopMOrderUi(AppExtensions& extensions, const ShopUiDeps& deps) {
    namespace d = register_shop_morder_ui_detail;
    ShopMOrderPages& pages = extensions.keep(std::make_unique<ShopMOrderPages>());
    if (!deps.shop) return pages;
    pages.orders = [](const ShopManage& store) { return d::openOrders(store.merchantid); };
    const ShopOrderPoints* points = &extensions.shopOrders;
    PageSpec entry;
    entry.bindings.push_back(RouteBinding{[deps, points](const RoutePage& page) {
        Registry& registry = routeRegistry(page);
        // A controller already in this scope is kept, together with its loaded list and filter.
        if (routeScopeHolds<ShopMOrderListController>(registry, {})) return;
        // The page is captured by value, because the factory reads its arguments and query and
        // must not depend on the caller's reference.
        BaseBinding<ShopMOrderListController>([deps, points, page] { return d::makeList(deps, points, page); }, DepMode::create)
            .apply(registry);
    }});
    // Finds the controller the binding has put into the scope, starts it, and then builds the view
    // over it; the binding must have run before.
    entry.page = [deps](const RoutePage&, QWidget* parent) -> QWidget* {
        ShopMOrderListController& c = find<ShopMOrderListController>();
        c.start();
        ShopMOrderListViewParts parts = d::listParts(deps);
        return new ShopMOrderListView(c, std::move(parts), parent);
    };
    AppPages::setPage(RouteId::shopMOrders, std::move(entry));
    return pages;
}

}  // namespace zk
