#include "app/startup/ui/platform_ui_setup.h"

#include "core/registry.h"
#include "core/snackbar_util.h"
#include "core/translator.h"
#include "platform/image/ui/dialog_file_picker_host.h"
#include "platform/media/ui/qt_camera_scan_controller.h"
#include "platform/platform_pc.h"

namespace zk {

void installPlatformUi(PlatformPC& platform, std::function<QWidget*()> window) {
    platform.setCameraFactory([](bool barcodes) -> std::unique_ptr<CameraScanController> {
        return std::make_unique<QtCameraScanController>(barcodes);
    });
    platform.setFilePickerHooks(
        std::make_shared<DialogFilePickerHost>(std::move(window)),
        [](const QString& key, const QMap<QString, QString>& params) { return zk::tr(key, params); },
        [](const QString& message) { SnackbarUtil::say(message, MessageType::fail); });
    // Pages pick through the host object, and services below the start-up
    // floor (the sign-in's device description) read it; the entries go with it.
    Registry::instance().bind<FilePickSource>(&platform, {}, true, &platform);
    Registry::instance().bind<PlatformPC>(&platform, {}, true, &platform);
}

}  // namespace zk
