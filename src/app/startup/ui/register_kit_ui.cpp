#include "app/startup/ui/register_kit_ui.h"

#include "core/controller/dialogs.h"
#include "core/registry.h"
#include "core/snackbar_util.h"
#include "core/uncaught_error.h"
#include "layout/ui/root_window.h"
#include "platform/desktop_tray.h"
#include "widgets/kit_motion.h"
#include "themes/themes.h"
#include "widgets/kit_ports.h"
#include "widgets/ui/overlay/overlay_dialogs.h"
#include "widgets/ui/overlay/overlay_host.h"
#include "widgets/ui/overlay/snackbar_presenter.h"

namespace zk {

namespace register_kit_ui_detail {

QCoro::Task<> readMotion(std::shared_ptr<DesktopMotionSetting> setting) {
    const bool reduced = co_await setting->readReduced();
    KitMotion::reduced().set(reduced);
}

}  // namespace register_kit_ui_detail

void followDesktopMotion(WindowForeground& foreground, CommandRunner run) {
    auto setting = std::make_shared<DesktopMotionSetting>(std::move(run));
    const auto read = [setting] { runDetached(register_kit_ui_detail::readMotion(setting), QStringLiteral("desktop motion")); };
    read();
    foreground.value().changes(&foreground, [read](const bool& front) {
        if (front) read();
    });
}

void registerKitUi(Registry& reg, KitPorts& kit, RootWindow* window, WindowForeground& foreground, const Themes* themes) {
    reg.bind<OverlayHost>(window->overlay(), {}, true);
    kit.overlay = window->overlay();
    // The overlay goes with the window; the kit then has none.
    QObject::connect(window->overlay(), &QObject::destroyed, [] {
        if (auto* ports = tryFind<KitPorts>()) ports->overlay = nullptr;
    });
    // needs: the window's overlay for dialogs, toasts and the lock screen.
    kit.dialogs = reg.put<Dialogs>(std::make_unique<OverlayDialogs>(window->overlay()), {}, true);
    // Toasts are painted in the skin start-up registered (permanent: it outlives the window).
    auto themed = [themes] { return themes != nullptr; };
    auto* presenter = new SnackbarPresenter(window->overlay(), &foreground.value(), themed, window);
    reg.bind<SnackbarHost>(presenter, {}, true, presenter);
    // Reading the desktop's setting starts a process; the splash's first frame
    // comes before it.
    window->afterFirstFrame([fg = &foreground] { followDesktopMotion(*fg); });
}

}  // namespace zk
