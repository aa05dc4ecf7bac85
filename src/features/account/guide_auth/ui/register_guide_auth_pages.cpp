/*
 * Registers the sign-in, registration and password reset routes. Each route gets a binding that
 * creates its controller and a builder that finds that controller and wraps it in a view. The
 * controller's dependencies are assembled when the binding's factory runs, not at registration,
 * from a copy of the struct passed in. That copy holds raw pointers, so the objects behind them
 * must outlive the registered routes.
 */
#include "features/account/guide_auth/ui/register_guide_auth_pages.h"

#include "core/controller/base_binding.h"
#include "core/feature_gate/feature_gate.h"
#include "core/ready_task.h"
#include "features/account/guide_auth/login_controller.h"
#include "features/account/guide_auth/registrar_controller.h"
#include "features/account/guide_auth/reset_password_controller.h"
#include "features/account/guide_auth/ui/login_view.h"
#include "features/account/guide_auth/ui/more_login_sheet.h"
#include "features/account/guide_auth/ui/registrar_view.h"
#include "features/account/guide_auth/ui/reset_password_view.h"
#include "page_parts/account/step_up/step_up_parts.h"
#include "repositories/account/oauth/oauth_repository.h"
#include "repositories/wallet/login/wallet_login_repository.h"
#include "routing/app_pages.h"
#include "routing/navigation.h"
#include "routing/route_binding.h"
#include "services/account/oauth/oauth_login_flow.h"
#include "services/account/step_up/wallet_ports.h"
#include "themes/themes.h"
#include "widgets/ui/app_icons.h"

namespace zk {

namespace register_guide_auth_pages_detail {

// The more-options sheet's ports over the repositories and the feature gate.
MoreLoginPorts morePorts(const GuideAuthPagesDeps& deps) {
    // The lambdas below capture single pointers by value and not the deps reference, because the
    // ports live on after this call.
    MoreLoginPorts ports;
    OAuthRepository* oauth = deps.oauth;
    WalletLoginRepository* walletLogin = deps.walletLogin;
    // Without a repository the sheet offers nothing of that kind.
    if (oauth) ports.providers = [oauth] { return oauth->providers(); };
    if (walletLogin) ports.walletConfig = [walletLogin] { return walletLogin->config(); };
    WalletPorts* wallet = deps.wallet;
    // Without a wallet or its vault the answer is no, and the readiness port below completes at
    // once, so waiting on it does not hang.
    ports.walletCapable = [wallet] { return wallet && wallet->vault && wallet->vault->supportsWalletSigning(); };
    ports.walletCapabilityReady = [wallet] {
        return wallet && wallet->vault ? wallet->vault->capabilityReady() : readyTask();
    };
    ports.featureOn = [](const QString& key) { return FeatureGate::isOn(key); };
    OAuthReceivers* receivers = deps.oauthReceivers;
    ports.prime = [receivers](const QString& provider) {
        if (receivers) receivers->prime(provider);
    };
    return ports;
}

// The overlay is asked for at the moment the sheet is wanted. With no overlay function the host is
// null, and showMoreLoginSheet then gives no answer.
QCoro::Task<std::optional<QString>> showMore(MoreLoginPorts ports, std::function<OverlayHost*()> overlay) {
    return showMoreLoginSheet(std::move(ports), overlay ? overlay() : nullptr);
}

GuideAuthDeps pageDeps(const GuideAuthPagesDeps& deps) {
    GuideAuthDeps page;
    page.repo = deps.accounts;
    // The verifier is read out of the step-up parts here, when the page's dependencies are built,
    // so a verifier set after registration is still picked up.
    page.stepUp = deps.stepUp ? deps.stepUp->verifier.get() : nullptr;
    page.keys = deps.keys;
    page.authenticators = deps.authenticators;
    page.auth = deps.auth;
    page.hasher = deps.hasher;
    page.shell = deps.shell;
    page.loginGate = deps.loginGate;
    page.featureOn = [](const QString& key) { return FeatureGate::isOn(key); };
    // Without a gate reloadFeatures stays an empty function, so whoever calls it has to test it
    // first.
    if (FeatureGate* gate = deps.gate) page.reloadFeatures = [gate] { return gate->reload(); };
    page.badgeIcon = AppIcons::themed(AppIcon::verifiedUser);
    // The ports are built once per page and copied for each showing, so the sheet can be opened
    // again.
    page.moreSheet = [ports = morePorts(deps), overlay = deps.overlay] { return showMore(ports, overlay); };
    page.openPage = [](RouteId id) { openRoute(id); };
    page.walletExternal = deps.walletExternal;
    page.walletSweep = deps.walletSweep;
    return page;
}

// The login page owns one sign-in flow with the system's hooks; it lives as
// long as the page's controller.
GuideAuthDeps loginDeps(const GuideAuthPagesDeps& deps) {
    GuideAuthDeps page = pageDeps(deps);
    // The flow is shared because a std::function must be copyable: copies of the dependencies then
    // run the same flow, and it goes away with the last of them. The hooks are requested here, as
    // the page opens, with empty ones as the fallback.
    auto flow = std::make_shared<OAuthLoginFlow>(deps.oauthHooks ? deps.oauthHooks() : OAuthLoginHooks{});
    // A provider the more-options sheet answers runs this flow; the wallet answers stay the page's.
    page.oauthSignIn = [flow](QString provider) { return flow->run(std::move(provider)); };
    return page;
}

template <typename Controller>
GuideAuthDeps depsFor(const GuideAuthPagesDeps& deps) {
    // Chosen at compile time: the login controller alone gets a sign-in flow, and the other pages
    // do not ask for the hooks.
    if constexpr (std::is_same_v<Controller, LoginController>) return loginDeps(deps);
    return pageDeps(deps);
}

// One controller per visit, released with the route.
template <typename Controller>
RouteBinding binding(const GuideAuthPagesDeps& deps) {
    // The factory keeps its own copy of deps, and depsFor runs inside it, so each new controller
    // gets freshly assembled dependencies.
    return bindController<Controller>([deps] { return std::make_unique<Controller>(depsFor<Controller>(deps)); },
                                      DepMode::create);
}

template <typename Controller, typename View>
PageSpec page(const GuideAuthPagesDeps& deps) {
    PageSpec entry;
    entry.bindings.push_back(binding<Controller>(deps));
    // find relies on the binding added just above. The view receives a reference and does not own
    // the controller.
    entry.page = [](const RoutePage&, QWidget* parent) -> QWidget* { return new View(find<Controller>(), parent); };
    return entry;
}

}  // namespace register_guide_auth_pages_detail

void registerGuideAuthPages(GuideAuthPagesDeps deps) {
    namespace d = register_guide_auth_pages_detail;
    PageSpec login;
    login.bindings.push_back(d::binding<LoginController>(deps));
    // Written out instead of using page<>, because LoginView takes the footer as an extra
    // argument.
    login.page = [footer = deps.loginFooter](const RoutePage&, QWidget* parent) -> QWidget* {
        return new LoginView(find<LoginController>(), footer, parent);
    };
    AppPages::setPage(RouteId::guideLogin, std::move(login));
    AppPages::setPage(RouteId::guideRegistrar, d::page<RegistrarController, RegistrarView>(deps));
    AppPages::setPage(RouteId::guideResetPassword, d::page<ResetPasswordController, ResetPasswordView>(deps));
}

}  // namespace zk
