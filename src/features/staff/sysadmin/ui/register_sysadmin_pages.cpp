/*
 * Puts the two staff administration pages into the app's route table and opens the account
 * creation page on request. For each route a binding makes the controller in the route's registry,
 * and the page function then finds it there and wraps it in its view, so the binding has to run
 * first. The bindings share one dependency struct and read it when a controller is made or a page
 * opens, not at registration. The creation page is not a route here: the users controller gets it
 * as a callback that pushes the page and answers whether an account was made.
 */
#include "features/staff/sysadmin/ui/register_sysadmin_pages.h"

#include "core/controller/base_binding.h"
#include "core/ready_task.h"
#include "features/staff/sysadmin/ui/initial_password_field.h"
#include "features/staff/sysadmin/ui/sys_attempt_view.h"
#include "features/staff/sysadmin/ui/sys_user_create_view.h"
#include "features/staff/sysadmin/ui/sys_users_view.h"
#include "routing/app_pages.h"
#include "routing/navigation.h"
#include "routing/root_navigator.h"
#include "routing/route_binding.h"
#include "widgets/ui/app_back_guard.h"
#include "widgets/ui/overlay/overlay_dialogs.h"

#include <QPointer>
#include <QVBoxLayout>

namespace zk {

QCoro::Task<bool> openSysUserCreate(SysUserCreateDeps deps, const SysUsersController* names) {
    RootNavigator* nav = rootNavigator();
    if (!nav) return readyTask(false);
    // Only an empty handover is filled in, so a caller can supply its own sheet instead.
    if (!deps.handover) deps.handover = &showHandover;
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("sys_user_create_page"));
    auto* box = new QVBoxLayout(page);
    box->setContentsMargins(0, 0, 0, 0);
    // The controller, and with it the plain password, goes with the page.
    auto* controller = new SysUserCreateController(std::move(deps), page);
    QPointer<QWidget> shown = page;
    // A plain page closes as the top one: queued, since the handover sheet
    // above it is still being taken down when the controller answers.
    const auto close = [shown](std::any result) {
        // shown is tested again inside the queued call, as the page can be gone by then. pop()
        // takes whatever is on top, so the visibility test keeps a hidden page from closing
        // another one.
        QMetaObject::invokeMethod(shown, [shown, result] {
            RootNavigator* top = rootNavigator();
            if (shown && top && shown->isVisible()) top->pop(result);
        }, Qt::QueuedConnection);
    };
    controller->onDone = [close](bool made) { close(std::any(made)); };
    // The page stays while the create runs, so the list learns of the account and reloads.
    const auto held = [running = QPointer<SysUserCreateController>(controller)] { return running && running->busy().get(); };
    // Back closes with an empty std::any instead of a bool, and does nothing while a create is
    // running; AppBackGuard gets the same test.
    box->addWidget(new SysUserCreateView(*controller, names, [close, held] { if (!held()) close(std::any()); }, page));
    new AppBackGuard(page, held);
    return mapTask(nav->pushPlain(QStringLiteral("sys_user_create"), {}, page, {}),
                   [](std::any answer) { return overlayResultIsTrue(answer); });
}

void registerSysadminPages(std::shared_ptr<SysadminPagesDeps> deps) {
    PageSpec users;
    users.bindings.push_back(RouteBinding{[deps](const RoutePage& page) {
        Registry& registry = routeRegistry(page);
        // A controller already in this scope is kept, so applying the binding again does not
        // replace it and lose its state.
        if (routeScopeHolds<SysUsersController>(registry, {})) return;
        BaseBinding<SysUsersController>(
            [deps] {
                SysUsersDeps d;
                d.roles = deps->roles;
                d.staff = deps->staff;
                d.user = deps->user;
                d.openDetail = deps->openDetail;
                d.openCreate = [deps](const SysUsersController* names) {
                    // Without deps->create the page still opens, on default-made dependencies.
                    return openSysUserCreate(deps->create ? deps->create() : SysUserCreateDeps{}, names);
                };
                return std::make_unique<SysUsersController>(std::move(d));
            },
            DepMode::create)
            .apply(registry);
    }});
    users.page = [](const RoutePage& page, QWidget* parent) -> QWidget* {
        return new SysUsersView(page.registry->find<SysUsersController>(), parent);
    };
    AppPages::setPage(RouteId::adminSysUsers, std::move(users));

    PageSpec attempts;
    attempts.bindings.push_back(RouteBinding{[deps](const RoutePage& page) {
        Registry& registry = routeRegistry(page);
        if (routeScopeHolds<SysAttemptController>(registry, {})) return;
        BaseBinding<SysAttemptController>(
            [deps] { return std::make_unique<SysAttemptController>(deps->attempts ? deps->attempts() : SysAttemptDeps{}); },
            DepMode::create)
            .apply(registry);
    }});
    attempts.page = [](const RoutePage& page, QWidget* parent) -> QWidget* {
        return new SysAttemptView(page.registry->find<SysAttemptController>(), parent);
    };
    AppPages::setPage(RouteId::adminAttempt, std::move(attempts));
}

}  // namespace zk
