/*
 * Registers the route of the shop's pay methods by filling a PageSpec with a binding and a page
 * builder. The binding creates a ShopPayMethodController under a tag made from the page's ids; the
 * page builder finds it again by that same tag, so the binding has to run first. The controller
 * reaches dialogs, navigation, the clock and its two sheets through the callbacks filled in by
 * controllerDeps. A sheet callback builds a model, wraps it in a view and passes that to
 * showSheet, whose task gives the sheet's answer.
 */
#include "features/shop/pay/ui/register_shop_pay_method_page.h"

#include "core/feature_gate/feature_gate.h"
#include "core/registry.h"
#include "core/snackbar_util.h"
#include "core/text/time_format.h"
#include "features/shop/pay/shop_pay_add_sheet.h"
#include "features/shop/pay/shop_pay_method_controller.h"
#include "features/shop/pay/shop_pay_note_sheet.h"
#include "features/shop/pay/ui/shop_pay_method_view.h"
#include "features/shop/pay/ui/shop_pay_sheets_view.h"
#include "routing/app_pages.h"
#include "routing/navigation.h"
#include "routing/route_binding.h"
#include "services/money/balance/ui/pay_method_icon.h"
#include "services/shop/pay/shop_pay_api.h"
#include "widgets/ui/app_form_sheet.h"
#include "widgets/ui/overlay/overlay_answer.h"
#include "widgets/ui/overlay/overlay_dialogs.h"

#include <QVariantMap>

#include <memory>

namespace zk {

namespace register_shop_pay_method_page_detail {

// A route's text: its query, else the same key of a map handed as arguments.
QString argOf(const RoutePage& page, const QString& key) {
    // Trimmed before the test, so a query value of blanks counts as absent and the arguments are
    // tried.
    const QString q = page.param(key).trimmed();
    if (!q.isEmpty()) return q;
    // On a pointer, any_cast gives null for another type instead of throwing, so the two map types
    // can be tried in turn.
    if (const auto* m = std::any_cast<QMap<QString, QString>>(&page.arguments)) return m->value(key).trimmed();
    if (const auto* m = std::any_cast<QVariantMap>(&page.arguments)) return m->value(key).toString().trimmed();
    return {};
}

// The sheet as tall as its rows, up to the window; true when it closed after a save.
QCoro::Task<bool> showSheet(AppFormSheet* sheet) {
    // There is no co_await here, so the sheet is presented at the call itself, before the returned
    // task is awaited.
    OverlayEntry* entry = AppFormSheet::present(sheet);
    if (!entry) return overlayNoAnswer<bool>();
    AppFormSheet::fitToRows(sheet, entry);
    return overlayAnsweredTrue(overlayEntryAnswer(entry));
}

// Handed to the add sheet's view; the note sheet's view is built from its model alone.
ShopPaySheetParts sheetParts() {
    ShopPaySheetParts p;
    p.qrIcon = [](qint64 kind, QWidget* parent) -> QWidget* {
        return new PayMethodIcon(PayMethodKind::qr(int(kind)), parent);
    };
    p.time = [](qint64 ms) { return localTimeText(ms); };
    return p;
}

// A plain function, so its address fits the featureOn slot of both the page's and the add sheet's
// deps. The gate is asked at each call, not once at setup.
bool featureOn(const QString& flag) {
    return FeatureGate::isOn(flag);
}

// The callbacks copy the api pointer and the time source rather than the page reference, so they
// hold nothing of this call's argument.
ShopPayMethodDeps controllerDeps(const ShopPayMethodPageDeps& page) {
    ShopPayApi* api = page.api;
    const TimeSource time = page.time;
    const auto nowMs = [time] { return time.clock ? time.clock->nowMs() : Clock::system().nowMs(); };
    ShopPayMethodDeps d;
    d.api = api;
    d.confirm = [](ConfirmDialogArgs a) { return confirmDialog(std::move(a)); };
    d.open = [](RouteId route, RouteQuery query) { openRoute(route, query); };
    d.featureOn = &featureOn;
    d.nowMs = nowMs;
    // The sheet gets the same nowMs and featureOn as the page, so both judge by one clock and one
    // set of flags.
    d.addSheet = [api, nowMs](ShopPayStore store, ShopPayList list) {
        ShopPayAddDeps a;
        a.api = api;
        a.featureOn = &featureOn;
        a.nowMs = nowMs;
        a.confirmPublic = [](QString address) {
            ConfirmDialogArgs c;
            c.title = zk::tr(QStringLiteral("shoppay_public_title"));
            c.confirmText = zk::tr(QStringLiteral("shoppay_public_ok"));
            return confirmDialog(std::move(c), shopPayPublicBody(address));
        };
        a.open = [](RouteId route) { openRoute(route); };
        a.toast = [](const QString& text, MessageType type) { SnackbarUtil::say(text, type); };
        // The callback took the store and the list by value, so its own copies can be moved into
        // the model.
        auto* model = new ShopPayAddSheet(std::move(a), std::move(store), std::move(list));
        return showSheet(shopPayAddSheetView(model, sheetParts()));
    };
    d.noteSheet = [api](ShopPayStore store, ShopPayMethod method) {
        auto* model = new ShopPayNoteSheet(api, std::move(store), std::move(method));
        return showSheet(shopPayNoteSheetView(model));
    };
    return d;
}

}  // namespace register_shop_pay_method_page_detail

void registerShopPayMethodPage(ShopPayMethodPageDeps deps) {
    namespace d = register_shop_pay_method_page_detail;
    // Returning before setPage leaves the route's entry untouched, and the code below can pass the
    // pointer on unchecked.
    if (!deps.api) return;
    // The closures stored in the spec outlive this call, so they share ownership of the deps.
    auto shared = std::make_shared<const ShopPayMethodPageDeps>(std::move(deps));
    // One controller per store and location, so the location page pushed over
    // the store's gets its own.
    const auto tagOf = [](const RoutePage& page) {
        // Merchant 12 without a location gives "shoppay:12:0", with location 7 "shoppay:12:7".
        QString location = d::argOf(page, QStringLiteral("locationid"));
        if (location.isEmpty()) location = QStringLiteral("0");
        return QStringLiteral("shoppay:") + d::argOf(page, QStringLiteral("merchantid")) + QLatin1Char(':') + location;
    };
    PageSpec spec;
    spec.bindings.push_back(RouteBinding{[shared, tagOf](const RoutePage& page) {
        Registry& registry = routeRegistry(page);
        const QString tag = tagOf(page);
        // A controller already held under this tag stays in place with its state when the binding
        // runs again.
        if (routeScopeHolds<ShopPayMethodController>(registry, tag)) return;
        const QString merchantid = d::argOf(page, QStringLiteral("merchantid"));
        const QString locationid = d::argOf(page, QStringLiteral("locationid"));
        // The ids are captured as text because the factory may run after the page reference is
        // gone. An absent locationid goes in empty, not as the "0" used in the tag.
        BaseBinding<ShopPayMethodController>(
            [shared, merchantid, locationid] {
                return std::make_unique<ShopPayMethodController>(d::controllerDeps(*shared), merchantid, locationid);
            },
            DepMode::create, tag)
            .apply(registry);
    }});
    spec.page = [shared, tagOf](const RoutePage& page, QWidget* parent) -> QWidget* {
        ShopPayMethodViewParts parts;
        parts.icon = [](const ShopPayMethod& m, QWidget* p) -> QWidget* {
            return new PayMethodIcon(shopPayIconOf(m), p);
        };
        parts.time = [](qint64 ms) { return localTimeText(ms); };
        parts.clock = shared->time;
        return new ShopPayMethodView(routeRegistry(page).find<ShopPayMethodController>(tagOf(page)), std::move(parts),
                                     parent);
    };
    AppPages::setPage(RouteId::shopPaymethod, std::move(spec));
}

}  // namespace zk
