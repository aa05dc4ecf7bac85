/*
 * Registers the address list and the address editor as pages of their routes. A route's binding
 * puts a controller into the route's registry, and its page function finds that controller and
 * builds a view over it, so the binding has to run first. The pages' deps are captured by value in
 * the closures and turned into a controller's own deps only when that controller is created. Both
 * pages hand their outcome back through safeBack as a std::any.
 */
#include "features/account/address/ui/register_address_pages.h"

#include "core/controller/base_binding.h"
#include "core/translator.h"
#include "features/account/address/address_edit_controller.h"
#include "features/account/address/address_list_controller.h"
#include "features/account/address/ui/address_edit_view.h"
#include "features/account/address/ui/address_list_view.h"
#include "routing/app_pages.h"
#include "routing/navigation.h"
#include "routing/route_binding.h"
#include "services/account/address/address_api.h"
#include "services/account/address/address_pick.h"
#include "services/account/address/address_regions.h"
#include "widgets/ui/overlay/overlay_dialogs.h"

#include <QLocale>
#include <QVariantMap>

namespace zk {

namespace register_address_pages_detail {

QCoro::Task<bool> confirm(QString title, QString content, QString ok, QString cancel, bool danger) {
    ConfirmDialogArgs args;
    args.title = std::move(title);
    args.content = std::move(content);
    args.confirmText = std::move(ok);
    args.cancelText = std::move(cancel);
    args.danger = danger;
    return confirmDialog(std::move(args));
}

AddressListDeps listDeps(const AddressPagesDeps& deps) {
    AddressListDeps out;
    out.api.emplace(AddressApi::overHttp(deps.http));
    out.confirmDelete = [] {
        return confirm(zk::tr(QStringLiteral("addr_delete_title")), zk::tr(QStringLiteral("addr_delete_desc")),
                       zk::tr(QStringLiteral("delete")), {}, true);
    };
    out.openEditor = &openAddressEditor;
    // The row goes back wrapped in a std::any, so the receiver has to cast it to exactly
    // AddrBrief.
    out.picked = [](const AddrBrief& row) { safeBack(routePath(RouteId::home), std::any(row)); };
    return out;
}

// Runs inside the controller's factory, so the account's region is read when an editor's
// controller is created, not when the pages are registered.
AddressEditDeps editDeps(const AddressPagesDeps& deps) {
    AddressEditDeps out;
    out.api.emplace(AddressApi::overHttp(deps.http));
    const QString account = deps.region ? deps.region() : QString();
    // The system locale's name is language_COUNTRY, so section 1 is the country: "de_CH" gives
    // "CH", while the plain "C" locale has no such part and leaves the region empty.
    out.localeRegion = account.isEmpty() ? QLocale::system().name().section(QLatin1Char('_'), 1, 1) : account;
    out.confirmReplace = [](QString oldDetail, QString newDetail) {
        return confirm(zk::tr(QStringLiteral("addr_replace_title")),
                       zk::tr(QStringLiteral("addr_replace_desc"),
                              {{QStringLiteral("old"), oldDetail}, {QStringLiteral("new"), newDetail}}),
                       zk::tr(QStringLiteral("addr_replace_ok")), zk::tr(QStringLiteral("addr_replace_keep")), false);
    };
    out.confirmDiscard = [] {
        return confirm(zk::tr(QStringLiteral("sys_discard_title")), zk::tr(QStringLiteral("sys_discard_desc")),
                       zk::tr(QStringLiteral("flow_discard")), {}, true);
    };
    // Closing without a value becomes an empty std::any, which a receiver can tell from a stored
    // false.
    out.close = [](std::optional<bool> saved) {
        safeBack(routePath(RouteId::address), saved ? std::any(*saved) : std::any());
    };
    return out;
}

}  // namespace register_address_pages_detail

QString addressEditIdOf(const std::any& arguments) {
    // The pointer form of any_cast gives null for an empty std::any or another type instead of
    // throwing. A missing key or a blank text such as "  " is empty after the trim, so these cases
    // give "0" too.
    if (const auto* map = std::any_cast<QVariantMap>(&arguments)) {
        const QString id = map->value(QStringLiteral("addrid")).toString().trimmed();
        if (!id.isEmpty()) return id;
    }
    return QStringLiteral("0");
}

// deps.http is a raw pointer copied into the registered closures, so the provider must outlive
// their use.
void registerAddressPages(AddressPagesDeps deps) {
    namespace d = register_address_pages_detail;
    // The controllers live with the route, so a view built anew (a language,
    // skin or text size change) keeps the loaded book and the typed form.
    PageSpec list;
    list.bindings.push_back(RouteBinding{[deps](const RoutePage& page) {
        Registry& registry = routeRegistry(page);
        // A controller already in this route's scope is kept and the arguments are not read again,
        // so pick mode stays as the first binding set it.
        if (routeScopeHolds<AddressListController>(registry, {})) return;
        const bool pick = addressPickMode(page.arguments);
        BaseBinding<AddressListController>(
            [deps, pick] { return std::make_unique<AddressListController>(d::listDeps(deps), pick); }, DepMode::create)
            .apply(registry);
    }});
    list.page = [deps](const RoutePage& page, QWidget* parent) -> QWidget* {
        // The view keeps a reference to the controller, so the controller must live at least as
        // long as the view.
        return new AddressListView(page.registry->find<AddressListController>(), deps.time, parent);
    };
    AppPages::setPage(RouteId::address, std::move(list));

    PageSpec edit;
    edit.bindings.push_back(RouteBinding{[deps](const RoutePage& page) {
        Registry& registry = routeRegistry(page);
        if (routeScopeHolds<AddressEditController>(registry, {})) return;
        const QString id = addressEditIdOf(page.arguments);
        BaseBinding<AddressEditController>(
            [deps, id] { return std::make_unique<AddressEditController>(d::editDeps(deps), id); }, DepMode::create)
            .apply(registry);
    }});
    edit.page = [deps](const RoutePage& page, QWidget* parent) -> QWidget* {
        return new AddressEditView(page.registry->find<AddressEditController>(), &addressRegions(), deps.time, parent);
    };
    AppPages::setPage(RouteId::addressEdit, std::move(edit));
}

}  // namespace zk
