// The session area's window phase: its pages (the device page and the
// authenticator), then, once the window is up, the lock screen, the pushed-code
// banner, the sign-in's prompts and the window's parts of those pages.
#pragma once

#include <memory>

namespace zk {

class Dialogs;
class Registry;
class RootWindow;
class Router;
class ShellSlot;
class StepUpVerifier;
struct AuthenticatorPageDeps;
struct DeviceInfoDeps;
struct SysMsgDeps;
struct OAuthLoginHooks;
struct SessionArea;

// The pages' deps, which registerSessionUi completes with the window's parts.
struct SessionPages {
    std::shared_ptr<DeviceInfoDeps> device;
    std::shared_ptr<SysMsgDeps> sysMsg;
    std::shared_ptr<AuthenticatorPageDeps> authenticator;
};

// Before the route tree is first read; the device page's bar goes to mainShell.
SessionPages registerSessionPages(const SessionArea& area, const ShellSlot* mainShell);

// Once the window's dialogs and the step-up dialog (stepUp, may be null) are up.
void registerSessionUi(Registry& reg, SessionArea& area, SessionPages& pages, RootWindow* window, Router* router,
                       Dialogs* dialogs, StepUpVerifier* stepUp);

// A sign-in with an identity provider over the app's services, for the
// sign-in pages (each flow is built with these).
OAuthLoginHooks oauthLoginHooks(const SessionArea& area);

}  // namespace zk
