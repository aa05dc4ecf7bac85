/*
 * Registers the roles list and opens the allow-list page of one role above it. The list's
 * controller knows that page only as its openRole callback, which leads to openRoleIps(). The
 * saved ranges travel back as the value popped with the page.
 */
#include "features/staff/sys_roles/ui/register_sys_roles_pages.h"

#include "core/controller/base_binding.h"
#include "core/ready_task.h"
#include "features/staff/sys_roles/ui/sys_roles_views.h"
#include "routing/app_pages.h"
#include "routing/navigation.h"
#include "routing/root_navigator.h"
#include "routing/route_binding.h"

#include <QPointer>
#include <QVBoxLayout>

#include <any>

namespace zk {

// Without a root navigator no page opens and the caller gets no value, just as when the page is
// left unsaved.
QCoro::Task<std::optional<QStringList>> openRoleIps(SysRole role, QString myIp, QList<SysRole> mine, RoleIpsDeps deps,
                                                    std::function<std::optional<QString>()> readClipboard) {
    RootNavigator* nav = rootNavigator();
    if (!nav) return readyTask(std::optional<QStringList>());
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("role_ips_page"));
    auto* box = new QVBoxLayout(page);
    box->setContentsMargins(0, 0, 0, 0);
    // The edits live with the page: leaving it by back discards them.
    auto* controller = new RoleIpsController(std::move(role), std::move(myIp), std::move(mine), std::move(deps), page);
    QPointer<QWidget> shown = page;
    // Saving may finish after the user has gone back. The page is popped only while it still
    // exists and is visible, as pop() could otherwise close another one.
    controller->onSaved = [nav, shown](QStringList ips) {
        if (shown && shown->isVisible()) nav->pop(std::any(ips));
    };
    box->addWidget(new RoleIpsView(*controller, std::move(readClipboard), page));
    return mapTask(nav->pushPlain(QStringLiteral("role_ips"), {}, page, {}), [](std::any answer) -> std::optional<QStringList> {
        // A list saved with no ranges is still a QStringList and comes back as an empty list. Only
        // an answer of another type, or none, gives nullopt, so callers can tell "saved empty"
        // from "not saved".
        if (const auto* ips = std::any_cast<QStringList>(&answer)) return *ips;
        return std::nullopt;
    });
}

void registerSysRolesPages(std::shared_ptr<SysRolesPagesDeps> deps) {
    PageSpec spec;
    spec.bindings.push_back(RouteBinding{[deps](const RoutePage& page) {
        Registry& registry = routeRegistry(page);
        // Running the binding again in the same scope keeps the controller that is there.
        if (routeScopeHolds<SysRolesController>(registry, {})) return;
        BaseBinding<SysRolesController>(
            [deps] {
                SysRolesDeps d;
                d.roles = deps->roles;
                d.myRoles = deps->myRoles;
                d.copy = deps->copy;
                // Holds deps by shared pointer, so the callback still works long after the
                // registration has returned. Without roleIps the page gets a default RoleIpsDeps.
                d.openRole = [deps](SysRole role, QString myIp, QList<SysRole> mine) {
                    return openRoleIps(std::move(role), std::move(myIp), std::move(mine),
                                       deps->roleIps ? deps->roleIps() : RoleIpsDeps{}, deps->readClipboard);
                };
                return std::make_unique<SysRolesController>(std::move(d));
            },
            DepMode::create)
            .apply(registry);
    }});
    spec.page = [](const RoutePage& page, QWidget* parent) -> QWidget* {
        return new SysRolesView(page.registry->find<SysRolesController>(), parent);
    };
    AppPages::setPage(RouteId::adminSysRoles, std::move(spec));
}

}  // namespace zk
