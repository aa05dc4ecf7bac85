/*
 * Registers three staff pages and opens a device's detail above the device list. Each registration
 * fills a PageSpec with two halves: a binding that puts the controller into the route's registry,
 * and a page function that finds it there and builds the view. The binding therefore has to run
 * before the page function. A removal on the detail page comes back to the caller as the value
 * popped with that page.
 */
#include "features/staff/sys_roles/ui/register_sys_devices_pages.h"

#include "core/controller/base_binding.h"
#include "core/ready_task.h"
#include "features/staff/sys_roles/ui/account_setup_view.h"
#include "features/staff/sys_roles/ui/staff_key_view.h"
#include "features/staff/sys_roles/ui/sys_devices_view.h"
#include "routing/app_pages.h"
#include "routing/navigation.h"
#include "routing/root_navigator.h"
#include "routing/route_binding.h"

#include <QPointer>
#include <QVBoxLayout>

#include <any>

namespace zk {

// Without a root navigator nothing is pushed and the answer is false, the same as for a device
// that was left in place.
QCoro::Task<bool> openSysDevice(SysDevice device, SysDeviceDetailDeps deps) {
    RootNavigator* nav = rootNavigator();
    if (!nav) return readyTask(false);
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("sys_device_page"));
    auto* box = new QVBoxLayout(page);
    box->setContentsMargins(0, 0, 0, 0);
    // The page is the parent, so the controller and its callbacks are deleted together with it.
    auto* controller = new SysDeviceDetailController(std::move(device), std::move(deps), page);
    QPointer<QWidget> shown = page;
    // A removal may finish after the user has left. The pointer turns null once the page is
    // deleted, and a hidden page is not visible; without this check pop() could close a different
    // page.
    controller->onRemoved = [nav, shown] {
        if (shown && shown->isVisible()) nav->pop(std::any(true));
    };
    box->addWidget(new SysDeviceDetailView(*controller, page));
    return mapTask(nav->pushPlain(QStringLiteral("sys_device"), {}, page, {}), [](std::any answer) {
        // The pointer form of any_cast gives null for an empty or foreign answer and does not
        // throw, so leaving by back counts as "not removed".
        const bool* removed = std::any_cast<bool>(&answer);
        return removed && *removed;
    });
}

void registerSysDevicesPages(std::shared_ptr<SysDevicesPagesDeps> deps) {
    PageSpec spec;
    spec.bindings.push_back(RouteBinding{[deps](const RoutePage& page) {
        Registry& registry = routeRegistry(page);
        // A scope that already holds the controller keeps it, and its state with it.
        if (routeScopeHolds<SysDevicesController>(registry, {})) return;
        BaseBinding<SysDevicesController>(
            [deps] {
                // The list and the details opened from it share this one object, so write() is
                // called once for each list controller.
                auto api = std::make_shared<const SysDevicesApi>(deps->post, deps->write ? deps->write() : StaffStepUpWrite{});
                SysDevicesDeps d;
                d.api = api;
                d.authSn = deps->authSn;
                d.openFlow = deps->openFlow;
                d.openDevice = [api, deps](SysDevice device) {
                    SysDeviceDetailDeps detail;
                    detail.api = api;
                    detail.confirm = [](ConfirmDialogArgs args) -> QCoro::Task<bool> {
                        Dialogs* dialogs = windowDialogs();
                        // With no dialogs to ask through, the question counts as refused.
                        if (!dialogs) return readyTask(false);
                        return dialogs->confirmDialog(std::move(args));
                    };
                    detail.toastSuccess = deps->toastSuccess;
                    return openSysDevice(std::move(device), std::move(detail));
                };
                return std::make_unique<SysDevicesController>(std::move(d));
            },
            DepMode::create)
            .apply(registry);
    }});
    spec.page = [](const RoutePage& page, QWidget* parent) -> QWidget* {
        return new SysDevicesView(page.registry->find<SysDevicesController>(), parent);
    };
    AppPages::setPage(RouteId::adminSysDevices, std::move(spec));
}

void registerStaffKeyPage(std::function<StaffKeyDeps()> deps) {
    PageSpec spec;
    spec.bindings.push_back(RouteBinding{[deps](const RoutePage& page) {
        Registry& registry = routeRegistry(page);
        if (routeScopeHolds<StaffKeyController>(registry, {})) return;
        // An empty deps function is allowed; the controller then starts with a default
        // StaffKeyDeps.
        BaseBinding<StaffKeyController>([deps] { return std::make_unique<StaffKeyController>(deps ? deps() : StaffKeyDeps{}); },
                                        DepMode::create)
            .apply(registry);
    }});
    spec.page = [](const RoutePage& page, QWidget* parent) -> QWidget* {
        return new StaffKeyView(page.registry->find<StaffKeyController>(), parent);
    };
    AppPages::setPage(RouteId::staffDeviceKey, std::move(spec));
}

void registerAccountSetupPage(std::function<AccountSetupDeps()> deps) {
    PageSpec spec;
    spec.bindings.push_back(RouteBinding{[deps](const RoutePage& page) {
        Registry& registry = routeRegistry(page);
        if (routeScopeHolds<AccountSetupController>(registry, {})) return;
        BaseBinding<AccountSetupController>(
            [deps] { return std::make_unique<AccountSetupController>(deps ? deps() : AccountSetupDeps{}); }, DepMode::create)
            .apply(registry);
    }});
    spec.page = [](const RoutePage& page, QWidget* parent) -> QWidget* {
        // The view keeps only a reference, so the registry must hold the controller for as long as
        // the view lives.
        return new AccountSetupView(page.registry->find<AccountSetupController>(), parent);
    };
    AppPages::setPage(RouteId::accountSetup, std::move(spec));
}

}  // namespace zk
