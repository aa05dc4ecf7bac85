/*
 * Registers the route's binding and page builder, and supplies the controller with what it needs
 * from the UI: a name prompt and a refresh icon. Neither controller nor view is built at
 * registration, only when the stored callbacks run.
 */
#include "features/device_security/ui/register_device_info_page.h"

#include "routing/app_pages.h"
#include "core/controller/base_binding.h"
#include "features/device_security/device_info_controller.h"
#include "features/device_security/ui/device_info_view.h"
#include "themes/themes.h"
#include "widgets/ui/app_icons.h"
#include "widgets/ui/overlay/overlay_dialogs.h"

namespace zk {

namespace register_device_info_page_detail {

// The request is taken by value so that it stays in the coroutine's frame while the dialog is
// open.
QCoro::Task<std::optional<QString>> askName(DeviceInfoController::PromptRequest request) {
    PromptOptions options;
    options.icon = AppIcons::icon(AppIcon::key, presentThemeColor().primary(), 24, DeviceInfoView::kGlyphPen);
    options.initial = request.initial;
    options.maxLength = request.maxLength;
    co_return co_await promptDialog(request.title, options);
}

std::unique_ptr<DeviceInfoController> makeController() {
    auto c = std::make_unique<DeviceInfoController>();
    c->setPrompt(&askName);
    c->setRefreshIcon(AppIcons::icon(AppIcon::refresh, presentThemeColor().primary()));
    return c;
}

}  // namespace register_device_info_page_detail

void registerDeviceInfoPage() {
    PageSpec entry;
    // One controller per visit, released with the route.
    entry.bindings.push_back(RouteBinding{[](const RoutePage&) {
        BaseBinding<DeviceInfoController>(&register_device_info_page_detail::makeController, DepMode::create).apply();
    }});
    entry.page = [](const RoutePage&, QWidget* parent) -> QWidget* {
        // find expects the controller to be registered already, so the binding above has to be
        // applied before this builder runs.
        return new DeviceInfoView(&find<DeviceInfoController>(), parent);
    };
    AppPages::setPage(QStringLiteral("/main/device_info"), std::move(entry));
}

}  // namespace zk
