// The routes "/guide/login", "/guide/registrar" and "/guide/reset_password".
#pragma once

#include "features/account/guide_auth/ui/login_view.h"

#include <functional>

namespace zk {

class AccountRepository;
class AuthService;
class AuthenticatorStore;
class FeatureGate;
class GuideLoginGate;
class OAuthReceivers;
class OAuthRepository;
class OverlayHost;
class SessionPassHasher;
class ShellSlot;
class SignKeyStore;
class WalletLoginRepository;
struct OAuthLoginHooks;
struct StepUpParts;
struct WalletPorts;

// What the pages are built with. The pages are registered before the window
// exists: what the window brings (the step-up dialog, the overlay) is read
// when a page opens.
struct GuideAuthPagesDeps {
    AccountRepository* accounts = nullptr;
    SignKeyStore* keys = nullptr;
    AuthenticatorStore* authenticators = nullptr;
    AuthService* auth = nullptr;
    SessionPassHasher* hasher = nullptr;
    OAuthRepository* oauth = nullptr;
    WalletLoginRepository* walletLogin = nullptr;
    FeatureGate* gate = nullptr;
    const StepUpParts* stepUp = nullptr;
    // The device's wallet: whether this host signs with its own keys (none: it does not).
    WalletPorts* wallet = nullptr;
    // The login page's sign-in with an identity provider: its hooks, asked
    // when the page opens (none: a flow that can do nothing), and the
    // receivers the more-options sheet primes at a provider's pick.
    std::function<OAuthLoginHooks()> oauthHooks;
    OAuthReceivers* oauthReceivers = nullptr;
    // The overlay the more sign-in options sheet shows on.
    std::function<OverlayHost*()> overlay;
    // Goes below the login page's buttons (none when empty).
    LoginView::Footer loginFooter;
    // The "/guide" shell the pages' bar goes to, and the app lock put off until sign-in.
    const ShellSlot* shell = nullptr;
    GuideLoginGate* loginGate = nullptr;
    // The login page's sign-in with an external wallet.
    std::function<QCoro::Task<>()> walletExternal;
    // The clean-up of an interrupted external-wallet sign-in, started with the login page.
    std::function<QCoro::Task<>()> walletSweep;
};

void registerGuideAuthPages(GuideAuthPagesDeps deps);

}  // namespace zk
