/*
 * Gives the session service its ways to show the lock screen, close overlays and ask about an open
 * unlock. Showing puts a fresh controller into the registry, waits for the dialog and takes the
 * controller out again.
 */
#include "app/startup/ui/lock_screen_setup.h"

#include "core/registry.h"
#include "features/screen_unlock/screen_unlock.h"
#include "features/screen_unlock/ui/unlock_view.h"
#include "features/screen_unlock/unlock_controller.h"
#include "services/auth/auth_service.h"
#include "widgets/ui/overlay/overlay_host.h"

namespace zk {

namespace lock_screen_setup_detail {

QCoro::Task<bool> showLockScreen(UnlockRequestSpec spec) {
    Registry& reg = Registry::instance();
    reg.remove<UnlockController>();
    auto request = ScreenUnlock::create(spec.mode, spec.operation, spec.type, std::move(spec.onVerified));
    auto* controller = reg.put(std::make_unique<UnlockController>(request));
    bool result = false;
    // Held until the controller has left the registry, so a failing dialog leaves no stale entry
    // and the caller still gets the error.
    std::exception_ptr error;
    try {
        auto shown = showUnlockDialog(controller);
        result = co_await shown;
    } catch (...) {
        error = std::current_exception();
    }
    reg.remove<UnlockController>();
    if (error) std::rethrow_exception(error);
    co_return result;
}

// Closes every open overlay (dialogs, sheets) on top of the page.
void closeOverlays() {
    OverlayHost* host = tryFind<OverlayHost>();
    // Ends when closeTop answers false, and after 32 rounds at the latest, so an overlay that
    // stays cannot hang the loop.
    for (int guard = 0; host && host->hasOverlay() && guard < 32; ++guard) {
        if (!host->closeTop()) break;
    }
}

}  // namespace lock_screen_setup_detail

void installLockScreen(AuthService& session) {
    // Read, changed and set back, so ports not named here keep their values.
    AuthUiPorts ports = session.uiPorts();
    ports.showUnlock = &lock_screen_setup_detail::showLockScreen;
    ports.closeDialogs = &lock_screen_setup_detail::closeOverlays;
    ports.replaceOpenUnlock = [] { return UnlockController::replaceOpenRequestWithCreate(); };
    ports.unlockShowing = [] { return UnlockController::dialogIsOpen().get(); };
    session.setUiPorts(std::move(ports));
}

}  // namespace zk
