/*
 * Builds the sign-in side of the interface in two phases, both fed from one SigninUiDeps.
 * registerSigninPages runs before a window exists and so passes functions and pointers to holders
 * that are filled later. registerStepUpUi runs once the window is there, creates the step-up
 * dialog and publishes it in the shared StepUpParts, the registry and the app lock's recheck. A
 * wallet sign-in started from the login page picks the dialog up from StepUpParts at that moment,
 * which is what joins the two phases.
 */
#include "app/startup/ui/register_signin_ui.h"

#include "app/startup/app_startup.h"
#include "app/startup/startup_part.h"
#include "app/startup/ui/window_parts.h"

#include "app/startup/app_extensions.h"
#include "app/startup/platform_service.h"
#include "app/startup/register_session.h"
#include "app/startup/ui/register_session_ui.h"
#include "core/feature_gate/feature_gate.h"
#include "core/kv_box.h"
#include "core/net/verify_code_sender.h"
#include "core/registry.h"
#include "features/account/guide_auth/ui/register_guide_auth_pages.h"
#include "features/account/screen_unlock/app_lock_recheck.h"
#include "features/account/step_up/ui/step_up_dialog.h"
#include "features/wallet/ext/ext_signers.h"
#include "features/wallet/login/ui/register_wallet_login_page.h"
#include "layout/guide_layout_controller.h"
#include "layout/ui/root_window.h"
#include "models/account/common/device_info_text.h"
#include "repositories/account/common/account_repository.h"
#include "repositories/account/device/device_repository.h"
#include "repositories/account/oauth/oauth_repository.h"
#include "repositories/wallet/login/wallet_login_repository.h"
#include "services/account/auth/auth_service.h"
#include "services/account/authenticator/authenticator_store.h"
#include "services/clipboard/clipboard_guard.h"
#include "services/account/oauth/oauth_login_flow.h"
#include "services/account/device_trust/trust_device_service.h"
#include "services/account/sign_keys/sign_key_store.h"
#include "services/account/step_up/step_up_rules.h"
#include "services/account/step_up/wallet_login_flow.h"
#include "services/account/step_up/wallet_ports.h"
#include "widgets/session_pass_hasher.h"
#include "widgets/ui/overlay/overlay_host.h"

#include <QDateTime>
#include <QPointer>

#include <functional>
#include <optional>

namespace zk {

namespace register_signin_ui_detail {

// The dialog belongs to the window and may be gone when the lock asks for it. The task then ends
// at once and onFinish is not called.
QCoro::Task<> showOn(QPointer<StepUpDialog> dialog, StepUpRequest request, StepUpCompletion onFinish) {
    if (!dialog) co_return;
    auto shown = dialog->showValidate(std::move(request), std::move(onFinish));
    co_await shown;
}

// This device's description from the host object; none before it exists.
QCoro::Task<std::optional<DeviceInfo>> hostDevice(PlatformService* platform) {
    if (!platform) co_return std::nullopt;
    auto reading = platform->pf().getDeviceInfo();
    const DeviceInfo info = co_await reading;
    co_return info;
}

// Gives an empty string when there is no host object, so the caller gets text in either case.
QCoro::Task<QString> deviceText(PlatformService* platform) {
    auto reading = hostDevice(platform);
    const std::optional<DeviceInfo> info = co_await reading;
    co_return info ? deviceInfoText(*info) : QString();
}

QCoro::Task<QString> deviceLabel(PlatformService* platform) {
    auto reading = hostDevice(platform);
    const std::optional<DeviceInfo> info = co_await reading;
    co_return info ? step_up::deviceLabelOf(info->deviceName, info->osVersion, info->model) : QString();
}

// The login page's sign-in with an external wallet: the wallet login flow over the
// pre-login signer; the flow lives until its run ends. The step-up dialog comes
// with the window, after the pages: it is looked up at each sign-in.
QCoro::Task<> externalLogin(WalletLoginServices services, const StepUpParts* stepUp) {
    // services is a by-value copy, so setting the verifier here affects this run alone. Reading it
    // earlier, when the pages are registered, would store null, because the dialog doesn't exist
    // yet.
    if (stepUp) services.stepUp = stepUp->verifier.get();
    const WalletPorts* ports = services.wallet;
    // Without wallet ports or signers there is nothing to sign with, and the run ends without
    // opening a flow.
    if (!ports || !ports->signers) co_return;
    std::shared_ptr<ExtLoginSigner> signer = ports->signers->prelogin();
    auto flow = std::make_shared<WalletLoginFlow>(walletLoginHooksOver(services));
    auto running = flow->runExternal(std::move(signer));
    co_await running;
}

// What an interrupted external-wallet sign-in left before login: cleared as the login page starts.
QCoro::Task<> sweepExternal(const ExtSigners* signers) {
    if (!signers) co_return;
    const PreloginExtSigner::Deps& deps = signers->preloginDeps();
    // The box is passed as a function, so it is opened when the sweep asks for it. The current
    // time in milliseconds is taken once, at the start of the sweep.
    auto sweeping = PreloginExtSigner::sweepLeftover(
        deps.vault, deps.timers, deps.live, []() -> KvBox& { return KvBox::defaultBox(); }, QDateTime::currentMSecsSinceEpoch(),
        deps.log, deps.owner);
    co_await sweeping;
}

}  // namespace register_signin_ui_detail

// Collects the parts from start-up. The session, the extensions and the auth service go through
// needPart as required; the other pointers are copied as they are and may be null, so code that
// uses them has to check. guideShell is left at its default here; a caller that wants one sets it
// before registerSigninPages.
SigninUiDeps signinUiDeps(const StartupServices& app) {
    SigninUiDeps deps;
    const SessionArea& session = needPart(app.session, "session");
    AppExtensions& extensions = needPart(app.extensions, "extensions");
    deps.auth = &needPart(session.auth, "session.auth");
    deps.keys = session.signKeys;
    deps.authenticators = session.authenticator;
    // Borrowed from the extensions' kit, which keeps ownership; the same holds for codeSender
    // below. Neither may be replaced while the pages use them.
    deps.hasher = extensions.kit.passHasher.get();
    deps.trust = session.trust;
    deps.accounts = session.accountRepo;
    deps.devices = session.devices;
    deps.oauth = session.oauthRepo;
    deps.walletLogin = app.walletLogin;
    deps.clipboard = session.clipboard;
    deps.codeSender = extensions.kit.codeSender.get();
    deps.gate = session.features;
    deps.platform = app.platform;
    deps.recheck = session.recheck;
    deps.session = &session;
    deps.loginGate = session.loginGate;
    deps.wallet = &extensions.wallet;
    // The address of the holder, not the verifier inside it, which registerStepUpUi sets later.
    deps.stepUp = &extensions.stepUp;
    deps.extSigners = app.walletExt.signers;
    return deps;
}

void registerSigninPages(const SigninUiDeps& deps, LoginView::Footer loginFooter) {
    GuideAuthPagesDeps guide;
    guide.accounts = deps.accounts;
    guide.keys = deps.keys;
    guide.authenticators = deps.authenticators;
    guide.auth = deps.auth;
    guide.hasher = deps.hasher;
    guide.oauth = deps.oauth;
    guide.walletLogin = deps.walletLogin;
    guide.gate = deps.gate;
    guide.stepUp = deps.stepUp;
    guide.wallet = deps.wallet;
    // Without a session the login page gets no OAuth hooks or receivers. The hooks are built from
    // the session at each call, so the session must outlive the pages.
    if (const SessionArea* session = deps.session) {
        // Asked when the login page opens: the window phase has filled the prompts by then.
        guide.oauthHooks = [session] { return oauthLoginHooks(*session); };
        guide.oauthReceivers = session->oauthReceivers;
    }
    // The pages come before the window; its overlay is there once one opens.
    guide.overlay = [] { return windowOverlay(); };
    guide.loginFooter = std::move(loginFooter);
    guide.shell = deps.guideShell;
    guide.loginGate = deps.loginGate;
    // Both wallet hooks stay unset without wallet ports, so the login page can tell that this way
    // in is not offered.
    if (WalletPorts* ports = deps.wallet) {
        WalletLoginServices services;
        services.repo = deps.walletLogin;
        services.keys = deps.keys;
        services.auth = deps.auth;
        services.wallet = ports;
        const StepUpParts* stepUp = deps.stepUp;
        // Holds its own copy of services but the shared pointer to StepUpParts, so each sign-in
        // finds the verifier as it is by then.
        guide.walletExternal = [services, stepUp] { return register_signin_ui_detail::externalLogin(services, stepUp); };
        const ExtSigners* signers = deps.extSigners;
        guide.walletSweep = [signers] { return register_signin_ui_detail::sweepExternal(signers); };
    }
    registerGuideAuthPages(std::move(guide));

    // Registered even when the wallet ports are null; these pages get the same pointers, guide
    // shell and login gate as the guide pages.
    WalletLoginPagesDeps wallet;
    wallet.wallet = deps.wallet;
    wallet.stepUp = deps.stepUp;
    wallet.repo = deps.walletLogin;
    wallet.keys = deps.keys;
    wallet.auth = deps.auth;
    wallet.shell = deps.guideShell;
    wallet.loginGate = deps.loginGate;
    registerWalletLoginPages(wallet);
}

// Needs a window whose overlay already exists, as it is dereferenced for the dialog. The order
// matters: the ports and inputs are moved into the dialog first, and the finished dialog is then
// made known to those who ask for a step-up.
void registerStepUpUi(const SigninUiDeps& deps, RootWindow& window) {
    namespace d = register_signin_ui_detail;
    StepUpServices services;
    services.accounts = deps.accounts;
    services.devices = deps.devices;
    services.keys = deps.keys;
    services.hasher = deps.hasher;
    services.auth = deps.auth;
    services.trust = deps.trust;
    // The captcha answer and the device step describe this device as the host sees it.
    StepUpPorts given;
    PlatformService* platform = deps.platform;
    // The device is read at each request and not here, so the text reflects what the host reports
    // at that time.
    given.deviceInfo = [platform] { return d::deviceText(platform); };
    given.deviceLabel = [platform] { return d::deviceLabel(platform); };
    if (deps.wallet) {
        AuthService* auth = deps.auth;
        // The account number is asked on each call, and is empty when nobody is logged in, so a
        // change of account is followed without rebuilding the ports.
        given.walletSources = wallet_sign::accountSourcesOver(deps.walletLogin, *deps.wallet, [auth] {
            return auth && auth->isLoggedIn() ? auth->sn() : QString();
        });
    }
    ValidateInputsDeps inputs;
    inputs.clipboard = deps.clipboard;
    inputs.authenticator = deps.authenticators;
    inputs.sender = deps.codeSender;
    // The window is the dialog's parent and deletes it, so the pointers given out below are
    // borrowed.
    auto* dialog = new StepUpDialog(*window.overlay(), stepUpPortsOver(services, std::move(given)), std::move(inputs),
                                    deps.stepUp, &window);
    // From here on externalLogin finds a verifier; a wallet sign-in started before this line runs
    // with none.
    if (deps.stepUp) deps.stepUp->verifier = dialog;
    // The device page, the OAuth sign-in and the lock screen still find it here.
    Registry::instance().bind<StepUpVerifier>(dialog, {}, true, dialog);
    // Bound through a QPointer because the recheck may outlive the window. If the dialog is gone,
    // showOn sees null and returns where a raw pointer would dangle.
    if (deps.recheck)
        deps.recheck->setStepUp(std::bind_front(d::showOn, QPointer<StepUpDialog>(dialog)));
}

}  // namespace zk
