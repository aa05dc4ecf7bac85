/*
 * Ties the device page to its route: a binding creates the controller and the page builder then
 * looks it up for the view. Registration itself creates neither; both functions are stored in the
 * route's entry and run later.
 */
#include "features/account/device_security/ui/register_device_info_page.h"

#include "core/controller/base_binding.h"
#include "features/account/device_security/device_info_controller.h"
#include "features/account/device_security/ui/device_info_view.h"
#include "routing/app_pages.h"
#include "routing/route_binding.h"
#include "themes/themes.h"
#include "widgets/ui/app_icons.h"
#include "widgets/ui/overlay/overlay_dialogs.h"

namespace zk {

namespace register_device_info_page_detail {

QCoro::Task<std::optional<QString>> askName(PromptRequest request) {
    PromptOptions options;
    options.icon = AppIcons::icon(AppIcon::key, presentThemeColor().primary(), 24);
    options.initial = request.initial;
    options.maxLength = request.maxLength;
    return promptDialog(request.title, options);
}

// Takes its own copy of deps, so the defaults filled in here stay out of the shared object and a
// prompt or icon given by the caller is kept.
std::unique_ptr<DeviceInfoController> makeController(DeviceInfoDeps deps) {
    if (!deps.prompt) deps.prompt = &askName;
    if (deps.refreshIcon.isNull()) deps.refreshIcon = AppIcons::themed(AppIcon::refresh);
    return std::make_unique<DeviceInfoController>(std::move(deps));
}

}  // namespace register_device_info_page_detail

void registerDeviceInfoPage(std::shared_ptr<const DeviceInfoDeps> deps) {
    // The binding keeps the shared pointer and copies *deps when a controller is made, so fields
    // filled in after registration still reach it.
    PageSpec entry;
    // One controller per visit, released with the route.
    entry.bindings.push_back(bindController<DeviceInfoController>(
        [deps] { return register_device_info_page_detail::makeController(*deps); }, DepMode::create));
    entry.page = [](const RoutePage&, QWidget* parent) -> QWidget* {
        return new DeviceInfoView(find<DeviceInfoController>(), parent);
    };
    AppPages::setPage(RouteId::mainDeviceInfo, std::move(entry));
}

}  // namespace zk
