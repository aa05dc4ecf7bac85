/*
 * Makes the window's single step-up dialog and connects it both ways: inwards with ports that
 * describe this device, outwards as the registered StepUpVerifier and as the lock re-check's way
 * to ask. The device texts are read from the platform service when a port is called, not at
 * registration.
 */
#include "app/startup/ui/step_up_setup.h"

#include "app/startup/platform_service.h"
#include "core/registry.h"
#include "models/account/device_info_text.h"
#include "services/step_up/step_up_rules.h"
#include "features/screen_unlock/app_lock_recheck.h"
#include "features/step_up/ui/step_up_dialog.h"
#include "layout/ui/root_window.h"

#include <QPointer>

#include <functional>
#include <optional>

namespace zk {

namespace step_up_setup_detail {

// The QPointer turns null once the dialog is destroyed; a request arriving after that ends here
// without calling onFinish.
QCoro::Task<> showOn(QPointer<StepUpDialog> dialog, StepUpRequest request, StepUpCompletion onFinish) {
    if (!dialog) co_return;
    auto shown = dialog->showValidate(std::move(request), std::move(onFinish));
    co_await shown;
}

// This device's description from the host object; none before it exists.
QCoro::Task<std::optional<DeviceInfo>> hostDevice() {
    auto* platform = tryFind<PlatformService>();
    if (!platform) co_return std::nullopt;
    auto reading = platform->pf().getDeviceInfo();
    const DeviceInfo info = co_await reading;
    co_return info;
}

// Gives an empty string when there is no platform service yet, so the caller gets no error.
QCoro::Task<QString> deviceText() {
    auto reading = hostDevice();
    const std::optional<DeviceInfo> info = co_await reading;
    co_return info ? deviceInfoText(*info) : QString();
}

QCoro::Task<QString> deviceLabel() {
    auto reading = hostDevice();
    const std::optional<DeviceInfo> info = co_await reading;
    co_return info ? step_up::deviceLabelOf(info->deviceName, info->osVersion, info->model) : QString();
}

}  // namespace step_up_setup_detail

void registerStepUpDialog(RootWindow* window) {
    // The captcha answer and the device step describe this device as the host sees it.
    StepUpPorts ports;
    ports.deviceInfo = step_up_setup_detail::deviceText;
    ports.deviceLabel = step_up_setup_detail::deviceLabel;
    auto* dialog = new StepUpDialog(window->overlay(), std::move(ports), {}, window);
    Registry::instance().bind<StepUpVerifier>(dialog, {}, true, dialog);
    // The re-check is optional. If it is registered only after this call, it does not get the
    // dialog from here.
    if (auto* recheck = tryFind<AppLockRecheck>())
        recheck->setStepUp(std::bind_front(step_up_setup_detail::showOn, QPointer<StepUpDialog>(dialog)));
}

}  // namespace zk
