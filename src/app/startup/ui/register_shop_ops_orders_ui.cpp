/*
 * Builds the console's order search page, the order page pushed from a result, and the address and
 * invoice sheets opened from there. Controllers never see the client: they get closures that copy
 * the shared pointer into the free coroutines here, which carry each call. A page makes one client
 * for its own calls, and each sheet makes another. Pages and sheets can vanish while a coroutine
 * is suspended, so widgets and controllers are held through QPointer and tested again after each
 * wait.
 */
#include "app/startup/ui/register_shop_ops_orders_ui.h"

#include "core/snackbar_util.h"
#include "core/text/count_text.h"
#include "features/staff/shop_ops/shop_ops_address_controller.h"
#include "features/staff/shop_ops/shop_ops_invoice_controller.h"
#include "features/staff/shop_ops/shop_ops_order_controller.h"
#include "features/staff/shop_ops/shop_ops_order_search_controller.h"
#include "features/staff/shop_ops/ui/shop_ops_address_sheet.h"
#include "features/staff/shop_ops/ui/shop_ops_order_search_view.h"
#include "features/staff/shop_ops/ui/shop_ops_order_view.h"
#include "models/shop/order/shop_order_text.h"
#include "repositories/staff/shop_ops/admin_shop_ops_api.h"
#include "routing/navigation.h"
#include "routing/root_navigator.h"
#include "services/staff/shop_ops/admin_shop_ops_access.h"
#include "services/staff/shop_ops/shop_ops_launch_points.h"
#include "services/staff/shop_ops/shop_ops_texts.h"
#include "widgets/ui/app_filter_sheet.h"
#include "widgets/ui/app_form_sheet.h"
#include "widgets/ui/overlay/overlay_host.h"

#include <QPointer>
#include <QVBoxLayout>

namespace zk {

namespace register_shop_ops_orders_ui_detail {

using Deps = std::shared_ptr<const ShopOpsOrdersPagesDeps>;
using Api = std::shared_ptr<AdminShopOpsApi>;

// Free coroutines: their frames keep their own copies of the client, not a closure's.
QCoro::Task<ShopOpsPage<AdminShopOrderItem>> search(Api api, AdminShopOrderQuery query) {
    co_return co_await api->orderSearch(std::move(query));
}

QCoro::Task<AdminShopOrderDetail> detail(Api api, QString merchantid, QString orderid) {
    co_return co_await api->orderDetail(std::move(merchantid), std::move(orderid));
}

QCoro::Task<ShopOpsPage<AdminShopFundAdjust>> adjusts(Api api, QString merchantid, QString cursor) {
    co_return co_await api->fundAdjusts(std::move(merchantid), std::move(cursor));
}

// Goes through the shared access object, not straight to the client. load gets a raw pointer, and
// the api parameter in this frame keeps the client alive until it finishes. Without an access
// object the answer is nullopt.
QCoro::Task<std::optional<AdminShopOpsHome>> home(Deps deps, Api api) {
    if (!deps->access) co_return std::nullopt;
    co_return co_await deps->access->load(api.get());
}

QCoro::Task<WriteOutcome<ShopOrderAddress>> address(Api api, QString merchantid, QString orderid, QString reason) {
    co_return co_await api->address(std::move(merchantid), std::move(orderid), std::move(reason));
}

QCoro::Task<WriteOutcome<AdminShopInvoiceView>> invoice(Api api, QString merchantid, QString orderid, QString reason) {
    co_return co_await api->invoice(std::move(merchantid), std::move(orderid), std::move(reason));
}

QCoro::Task<std::optional<QByteArray>> invoicePdf(Api api, QString merchantid, QString orderid, QString reason,
                                                  std::function<void(QString)> onFail) {
    co_return co_await api->invoicePdf(std::move(merchantid), std::move(orderid), std::move(reason), std::move(onFail));
}

// The nullopt given without launch points means not known, which is not the same as a false from
// the check.
QCoro::Task<std::optional<bool>> canStart(Deps deps, QString biztype) {
    if (!deps->launch) co_return std::nullopt;
    co_return co_await shopOpsCanStart(*deps->launch, std::move(biztype));
}

QCoro::Task<std::optional<ShopOpsStartResult>> launch(Deps deps, QPointer<QWidget> context, QString biztype, Json data) {
    // The launch points may still be unfilled and the page may be gone by the time this runs, so
    // the pointer, its function and the context are each tested; if one is missing, nothing starts
    // and the result is nullopt.
    if (!deps->launch || !deps->launch->launch || !context) co_return std::nullopt;
    co_return co_await deps->launch->launch(context.data(), std::move(biztype), std::move(data));
}

// Common to both sheets: the secure mode hold, the copy action and the toast come from one place,
// so the sheets behave alike.
ShopOpsSheetDeps sheetDeps(const Deps& deps) {
    ShopOpsSheetDeps s;
    s.holdSecure = deps->holdSecure;
    s.copy = deps->copy;
    s.toast = [](QString text, MessageType type) { SnackbarUtil::say(text, type); };
    return s;
}

// Opens the sheet over the whole window; done when it is closed. keep: the
// sheet cannot be dismissed by the barrier or the back request (only by its
// own buttons, which it disables while it must stay).
QCoro::Task<> present(AppFormSheet* sheet, bool keep) {
    OverlayHost* host = OverlayHost::of(sheet);
    // With no host nothing would take the sheet over, so it is deleted here. The caller then finds
    // its guard on the sheet empty and must test its controller before touching it.
    if (!host) {
        delete sheet;
        co_return;
    }
    OverlayOptions o;
    o.placement = OverlayOptions::Placement::bottom;
    // For the invoice sheet keep is true, so both ways out are off; for the address sheet it is
    // false and both are on.
    o.barrierDismissible = !keep;
    o.backClosable = !keep;
    OverlayEntry* entry = host->push(sheet, o);
    // As tall as its rows, so the reveal's button shows without scrolling.
    AppFormSheet::fitToRows(sheet, entry);
    // A named local, so the awaiter stays in the coroutine's frame for the whole wait.
    OverlayResultAwaiter waiter{entry->outcome()};
    co_await waiter;
}

QCoro::Task<> openAddress(Deps deps, QString merchantid, QString orderid) {
    const Api api = deps->api();
    ShopOpsSheetDeps s = sheetDeps(deps);
    // The controller comes first because the sheet is built over it; the close action has to
    // follow, since it needs the finished sheet.
    auto* c = new ShopOpsAddressController(
        std::move(s),
        [api](QString m, QString o, QString r) { return address(api, std::move(m), std::move(o), std::move(r)); },
        std::move(merchantid), std::move(orderid));
    AppFormSheet* sheet = shopOpsAddressSheet(c);
    // The controller may ask to close after the sheet has been destroyed; the guard turns that
    // late call into nothing.
    QPointer<AppFormSheet> guard(sheet);
    c->setCloseAction([guard] {
        if (guard) guard->finish();
    });
    QPointer<ShopOpsAddressController> controller(c);
    co_await present(sheet, false);
    // Closed: the window's secure mode goes back now, not when the widget is deleted.
    if (controller) controller->release();
}

QCoro::Task<> openInvoice(Deps deps, bool hasFile, QString merchantid, QString orderid) {
    const Api api = deps->api();
    ShopOpsInvoiceController::Calls calls;
    calls.view = [api](QString m, QString o, QString r) { return invoice(api, std::move(m), std::move(o), std::move(r)); };
    calls.pdf = [api](QString m, QString o, QString r, std::function<void(QString)> onFail) {
        return invoicePdf(api, std::move(m), std::move(o), std::move(r), std::move(onFail));
    };
    calls.saveFile = deps->saveFile;
    const TimeSource* time = deps->time;
    // The clock is read at each call, so a sheet left open for long still gets the current time.
    calls.nowMs = [time] { return (time ? *time->clock : Clock::system()).nowMs(); };
    auto* c = new ShopOpsInvoiceController(sheetDeps(deps), std::move(calls), hasFile, std::move(merchantid),
                                           std::move(orderid));
    AppFormSheet* sheet = shopOpsInvoiceSheet(c);
    QPointer<AppFormSheet> guard(sheet);
    c->setCloseAction([guard] {
        if (guard) guard->finish();
    });
    QPointer<ShopOpsInvoiceController> controller(c);
    // Passing true keeps the sheet open until its own buttons finish it, so a stray tap or a back
    // request cannot cut off a running load or save.
    co_await present(sheet, true);
    // As with the address sheet, the secure mode is given back as soon as the wait ends; the test
    // covers a controller deleted along with its sheet.
    if (controller) controller->release();
}

// The filter sheet: state, pay method, risk and the time window.
QCoro::Task<std::optional<AdminShopOrderFilter>> pickFilter(AdminShopOrderFilter current) {
    // The cast of a null navigator is null too, so the sheet may be asked for without a context.
    auto* context = dynamic_cast<QWidget*>(rootNavigator());
    AppFilterBuilder<AdminShopOrderFilter> builder = [](QWidget*, const AdminShopOrderFilter& draft,
                                                        std::function<void(AdminShopOrderFilter)> update) -> QList<QWidget*> {
        QList<QWidget*> groups;
        {
            AppFilterChoice<qint64>::Args a;
            a.title = zk::tr(QStringLiteral("shopops_ord_f_state"));
            // Value 0 is the choice that leaves the state open, matching the "all" entries for
            // risk and time.
            a.options.push_back({0, zk::tr(QStringLiteral("shopops_all"))});
            // The list order is the order on screen, so 21, 22 and 23 come after 50 on purpose of
            // this list, not by number.
            for (qint64 s : {10, 20, 30, 40, 50, 21, 22, 23, 60, 70, 71, 80}) a.options.push_back({s, shopOrderStateText(s, {})});
            a.keyPrefix = QStringLiteral("shopops_ord_state_");
            a.first = true;
            a.value = draft.state;
            // The draft is captured by value, because the reference is good just for this builder
            // call. A choice changes one field and passes the whole filter on: with state 20 and
            // days 7, picking 40 gives state 40 and still days 7.
            a.onSelect = [draft, update](qint64 v) {
                AdminShopOrderFilter f = draft;
                f.state = v;
                update(f);
            };
            groups << new AppFilterChoice<qint64>(std::move(a));
        }
        {
            AppFilterChoice<qint64>::Args a;
            a.title = zk::tr(QStringLiteral("shopops_ord_f_method"));
            // Six options, 0 to 5; here 0 gets its label from shopOpsMethodText like the others,
            // not from the shared "all" text.
            for (qint64 m = 0; m <= 5; ++m) a.options.push_back({m, shopOpsMethodText(m)});
            a.keyPrefix = QStringLiteral("shopops_ord_method_");
            a.value = draft.method;
            a.onSelect = [draft, update](qint64 v) {
                AdminShopOrderFilter f = draft;
                f.method = v;
                update(f);
            };
            groups << new AppFilterChoice<qint64>(std::move(a));
        }
        {
            AppFilterChoice<bool>::Args a;
            a.title = zk::tr(QStringLiteral("shopops_ord_f_risk"));
            // A plain switch: false leaves orders of either kind in, true narrows the list to risk
            // orders.
            a.options.push_back({false, zk::tr(QStringLiteral("shopops_all"))});
            a.options.push_back({true, zk::tr(QStringLiteral("shopops_ord_risk_only"))});
            a.keyPrefix = QStringLiteral("shopops_ord_risk_");
            a.value = draft.riskOnly;
            a.onSelect = [draft, update](bool v) {
                AdminShopOrderFilter f = draft;
                f.riskOnly = v;
                update(f);
            };
            groups << new AppFilterChoice<bool>(std::move(a));
        }
        {
            AppFilterChoice<qint64>::Args a;
            a.title = zk::tr(QStringLiteral("shopops_ord_f_time"));
            a.options.push_back({0, zk::tr(QStringLiteral("shopops_all"))});
            // The value is the number of days itself, so 30 is both what the filter stores and the
            // count put into the label.
            for (qint64 n : {7, 30, 90})
                a.options.push_back({n, zk::trCount(QStringLiteral("shopops_ord_days"), n)});
            a.keyPrefix = QStringLiteral("shopops_ord_days_");
            a.value = draft.days;
            a.onSelect = [draft, update](qint64 v) {
                AdminShopOrderFilter f = draft;
                f.days = v;
                update(f);
            };
            groups << new AppFilterChoice<qint64>(std::move(a));
        }
        return groups;
    };
    co_return co_await showAppFilterSheet<AdminShopOrderFilter>(context, std::move(builder),
                                                                QStringLiteral("shopops_ord_filter"),
                                                                AdminShopOrderFilter{}, current);
}

}  // namespace register_shop_ops_orders_ui_detail

QCoro::Task<> openShopOpsOrder(std::shared_ptr<const ShopOpsOrdersPagesDeps> deps, QString merchantid, QString orderid) {
    namespace d = register_shop_ops_orders_ui_detail;
    // Tested before the holder is made, so an early return leaves no widget behind.
    RootNavigator* nav = rootNavigator();
    if (!nav) co_return;
    // One client serves this page's own calls; the two sheets ask deps for theirs when they open.
    const d::Api api = deps->api();
    auto* holder = new QWidget;
    holder->setObjectName(QStringLiteral("shopops_ordd_page"));
    auto* column = new QVBoxLayout(holder);
    column->setContentsMargins(0, 0, 0, 0);
    // Launch closures can outlive the page, so they hold it weakly; once it is gone, the launch
    // helper answers nullopt.
    QPointer<QWidget> context(holder);
    ShopOpsOrderDeps o;
    o.detail = [api](QString m, QString id) { return d::detail(api, std::move(m), std::move(id)); };
    o.home = [deps, api] { return d::home(deps, api); };
    o.canStart = [deps](QString biztype) { return d::canStart(deps, std::move(biztype)); };
    o.adjusts = [api](QString m, QString cursor) { return d::adjusts(api, std::move(m), std::move(cursor)); };
    o.launch = [deps, context](QString biztype, Json data) {
        return d::launch(deps, context, std::move(biztype), std::move(data));
    };
    o.openAddress = [deps](QString m, QString id) { return d::openAddress(deps, std::move(m), std::move(id)); };
    o.openInvoice = [deps](bool hasFile, QString m, QString id) {
        return d::openInvoice(deps, hasFile, std::move(m), std::move(id));
    };
    // The holder is the controller's parent, so destroying the page deletes the controller too;
    // that is why the code after the push goes through a QPointer.
    auto* c = new ShopOpsOrderController(std::move(o), std::move(merchantid), std::move(orderid), holder);
    column->addWidget(new ShopOpsOrderView(c, holder));
    QPointer<ShopOpsOrderController> controller(c);
    // Runs before the push, so loading has begun by the time the page is shown.
    c->onInit();
    co_await nav->pushPlain(QStringLiteral("shopops_order"), {}, holder, {});
    // Reached when the page is closed. The controller may already be deleted or closed by then,
    // and the two tests keep onClose from running on a dead object or a second time.
    if (controller && !controller->isClosed()) controller->onClose();
}

// Returns the widget at once, so there is no wait to end on as with the order page; closing is
// tied to the holder's destruction instead.
QWidget* shopOpsOrderSearchPage(std::shared_ptr<const ShopOpsOrdersPagesDeps> deps, QWidget* parent) {
    namespace d = register_shop_ops_orders_ui_detail;
    auto* holder = new QWidget(parent);
    holder->setObjectName(QStringLiteral("shopops_ord_page"));
    auto* column = new QVBoxLayout(holder);
    column->setContentsMargins(0, 0, 0, 0);
    const d::Api api = deps->api();
    ShopOpsOrderSearchDeps s;
    s.search = [api](AdminShopOrderQuery q) { return d::search(api, std::move(q)); };
    s.time = deps->time ? *deps->time : TimeSource::system();
    s.pickFilter = &d::pickFilter;
    // Uses the ids of the chosen row, because the search can list orders of different merchants.
    // The order page shares these deps but makes its own client.
    s.open = [deps](AdminShopOrderItem item) { return openShopOpsOrder(deps, item.merchantid, item.orderid); };
    auto* c = new ShopOpsOrderSearchController(std::move(s), holder);
    column->addWidget(new ShopOpsOrderSearchView(c, holder));
    c->onInit();
    QPointer<ShopOpsOrderSearchController> controller(c);
    // The controller is a child of the holder and goes down with it, so the slot holds it weakly
    // and closes it just when it still exists and is open.
    QObject::connect(holder, &QObject::destroyed, [controller] {
        if (controller && !controller->isClosed()) controller->onClose();
    });
    return holder;
}

}  // namespace zk
