// The sign-in area's window phase: the signed-out pages and the wallet login
// page (before the route tree is first read), then the step-up dialog on the
// window's overlay.
#pragma once

#include "features/account/guide_auth/ui/login_view.h"

namespace zk {

class AccountRepository;
class AppLockRecheck;
class AuthService;
class AuthenticatorStore;
class ClipboardGuard;
class DeviceRepository;
class FeatureGate;
class ExtSigners;
class GuideLoginGate;
struct StartupServices;
class OAuthRepository;
class PlatformService;
class RootWindow;
class SessionPassHasher;
class ShellSlot;
class SignKeyStore;
class TrustDeviceService;
class VerifyCodeSender;
class WalletLoginRepository;
struct SessionArea;
struct StepUpParts;
struct WalletPorts;

// What the pages and the dialog are built with; a member left null leaves
// its part out (a page without a dialog shows the refusal of a plan).
struct SigninUiDeps {
    AuthService* auth = nullptr;
    SignKeyStore* keys = nullptr;
    AuthenticatorStore* authenticators = nullptr;
    SessionPassHasher* hasher = nullptr;
    TrustDeviceService* trust = nullptr;
    AccountRepository* accounts = nullptr;
    DeviceRepository* devices = nullptr;
    OAuthRepository* oauth = nullptr;
    WalletLoginRepository* walletLogin = nullptr;
    ClipboardGuard* clipboard = nullptr;
    VerifyCodeSender* codeSender = nullptr;
    FeatureGate* gate = nullptr;
    PlatformService* platform = nullptr;
    AppLockRecheck* recheck = nullptr;
    WalletPorts* wallet = nullptr;
    StepUpParts* stepUp = nullptr;
    // The session area: the login page's sign-in with an identity provider.
    const SessionArea* session = nullptr;
    // The "/guide" shell the pages' bar goes to, and the app lock put off until sign-in.
    const ShellSlot* guideShell = nullptr;
    GuideLoginGate* loginGate = nullptr;
    ExtSigners* extSigners = nullptr;  // the external wallets' sign-ins; none: nothing left to sweep
};

// What the pages and the dialog take of what start-up built.
SigninUiDeps signinUiDeps(const StartupServices& app);

// loginFooter goes below the login page's buttons.
void registerSigninPages(const SigninUiDeps& deps, LoginView::Footer loginFooter);

// The step-up dialog: StepUpParts::verifier, the StepUpVerifier of the areas
// that still ask the registry, and the lock screen's re-check. Call once the
// window's overlay is registered.
void registerStepUpUi(const SigninUiDeps& deps, RootWindow& window);

}  // namespace zk
