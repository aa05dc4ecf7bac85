#include "features/address/ui/register_address_pages.h"

#include "core/controller/base_binding.h"
#include "core/translator.h"
#include "features/address/address_edit_controller.h"
#include "features/address/address_list_controller.h"
#include "features/address/ui/address_edit_view.h"
#include "features/address/ui/address_list_view.h"
#include "routing/app_pages.h"
#include "routing/navigation.h"
#include "routing/route_binding.h"
#include "services/address/address_api.h"
#include "services/address/address_pick.h"
#include "services/address/address_regions.h"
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
    out.picked = [](const AddrBrief& row) { safeBack(routePath(RouteId::home), std::any(row)); };
    return out;
}

AddressEditDeps editDeps(const AddressPagesDeps& deps) {
    AddressEditDeps out;
    out.api.emplace(AddressApi::overHttp(deps.http));
    out.localeRegion = QLocale::system().name().section(QLatin1Char('_'), 1, 1);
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
    out.close = [](std::optional<bool> saved) {
        safeBack(routePath(RouteId::address), saved ? std::any(*saved) : std::any());
    };
    return out;
}

}  // namespace register_address_pages_detail

QString addressEditIdOf(const std::any& arguments) {
    if (const auto* map = std::any_cast<QVariantMap>(&arguments)) {
        const QString id = map->value(QStringLiteral("addrid")).toString().trimmed();
        if (!id.isEmpty()) return id;
    }
    return QStringLiteral("0");
}

void registerAddressPages(AddressPagesDeps deps) {
    namespace d = register_address_pages_detail;
    const TimeSource time = deps.time;
    PageSpec list;
    list.page = [deps](const RoutePage& page, QWidget* parent) -> QWidget* {
        auto controller = std::make_shared<AddressListController>(d::listDeps(deps), addressPickMode(page.arguments));
        controller->onInit();
        auto* view = new AddressListView(*controller, deps.time, parent);
        QObject::connect(view, &QObject::destroyed, [controller] { controller->onClose(); });
        return view;
    };
    AppPages::setPage(RouteId::address, std::move(list));

    PageSpec edit;
    edit.page = [deps](const RoutePage& page, QWidget* parent) -> QWidget* {
        auto controller = std::make_shared<AddressEditController>(d::editDeps(deps), addressEditIdOf(page.arguments));
        controller->onInit();
        auto* view = new AddressEditView(*controller, &addressRegions(), deps.time, parent);
        QObject::connect(view, &QObject::destroyed, [controller] { controller->onClose(); });
        return view;
    };
    AppPages::setPage(RouteId::addressEdit, std::move(edit));
}

}  // namespace zk
