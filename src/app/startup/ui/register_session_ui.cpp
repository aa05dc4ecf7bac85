/*
 * Wires the session area in two phases over shared deps. The first phase registers the pages with
 * what exists before the window; the second writes the window's parts into those same objects, so
 * the registered pages see them without being registered again. It also hands the auth service its
 * lock-screen and closing ports. The sign-in hooks are built on request from the area, whose
 * prompts and step-up verifier are set by the second phase.
 */
#include "app/startup/ui/register_session_ui.h"

#include "core/caught.h"
#include "features/chat/sys_msg/ui/register_sys_msg_page.h"
#include "core/net/time_service.h"
#include "services/account/device_trust/trust_device_service.h"

#include "app/startup/landing.h"
#include "app/startup/platform_service.h"
#include "app/startup/register_session.h"
#include "core/controller/dialogs.h"
#include "core/registry.h"
#include "core/router/router.h"
#include "core/snackbar_util.h"
#include "core/translator.h"
#include "features/account/authenticator/ui/register_authenticator_page.h"
#include "features/account/device_security/ui/register_device_info_page.h"
#include "features/account/screen_unlock/app_lock_recheck.h"
#include "features/account/screen_unlock/screen_unlock.h"
#include "features/account/screen_unlock/ui/unlock_view.h"
#include "features/account/screen_unlock/unlock_controller.h"
#include "layout/ui/root_window.h"
#include "models/account/common/device_info_text.h"
#include "platform/host_facts.h"
#include "platform/platform_pc.h"
#include "repositories/home/open/open_repository.h"
#include "services/account/auth/auth_service.h"
#include "services/account/authenticator/authenticator_store.h"
#include "services/account/device_trust/passkey_service.h"
#include "services/account/device_trust/trust_device_service.h"
#include "services/account/oauth/oauth_login_flow.h"
#include "services/account/oauth/ui/overlay_oauth_prompts.h"
#include "services/push/push_service.h"
#include "services/push/ui/push_code_banner.h"
#include "services/account/sign_keys/sign_key_store.h"
#include "services/account/step_up/step_up_verifier.h"
#include "widgets/ui/overlay/overlay_host.h"

#include <QPointer>

#include <stdexcept>

namespace zk {

namespace register_session_ui_detail {

// The lock screen of one request: its deps, the app's lock-screen state and
// the window's overlay.
struct LockScreen {
    ScreenUnlockDeps deps;
    LockScreenState* state = nullptr;
    QPointer<OverlayHost> overlay;
};

// Runs one unlock request from start to end: the controller is in the registry only while its
// dialog shows. Both parameters are taken by value, so the coroutine's frame keeps them while the
// dialog is open.
QCoro::Task<bool> showLockScreen(LockScreen screen, UnlockRequestSpec spec) {
    Registry& reg = Registry::instance();
    // A controller left by an earlier request must go first, so that the dialog works with the one
    // made for this request.
    reg.remove<UnlockController>();
    auto request = ScreenUnlock::create(screen.deps, spec.mode, spec.operation, spec.type, std::move(spec.onVerified));
    auto* controller = reg.put(std::make_unique<UnlockController>(request, *screen.state));
    // An exception from the dialog is kept as a value, so that the controller is removed on
    // failure as well as on success.
    auto showing = caught([&] { return showUnlockDialog(screen.overlay, controller); });
    const Caught<bool> shown = co_await std::move(showing);
    reg.remove<UnlockController>();
    // This comes before the value is read: after a failure there is no value to take, and the
    // caller gets the original exception instead.
    shown.rethrow();
    const bool result = *shown.value;
    co_return result;
}

// Closes every open overlay (dialogs, sheets) on top of the page, the topmost
// first, but the lock screen: it outlives the session it locks.
void closeOverlays(OverlayHost* host) {
    // Again while a closing entry opened another (a few rounds at most).
    for (int round = 0; host && round < 4; ++round) {
        // The list is a snapshot of guarded pointers, because finishing an entry can change the
        // host's own list or destroy other entries.
        QList<QPointer<OverlayEntry>> open;
        for (OverlayEntry* e : host->entries())
            if (!qobject_cast<UnlockView*>(e->content())) open.append(e);
        // When only the lock screen is left, the list is empty and the remaining rounds are
        // skipped.
        if (open.isEmpty()) return;
        // With the entries A, B and the lock screen, the snapshot holds A and B; B is finished
        // first, then A. The check is made again per entry, since closing B may already have
        // finished or destroyed A.
        for (auto it = open.rbegin(); it != open.rend(); ++it) {
            if (*it && !(*it)->isFinished()) (*it)->finish();
        }
    }
}

// Needs area.auth to be set. The lock-screen state is a permanent entry, which lets the ports
// below hold it by plain pointer, while the window and its overlay are watched through QPointers.
void installLockScreen(Registry& reg, SessionArea& area, RootWindow* window) {
    OverlayHost* overlay = window->overlay();
    auto* state = area.lockScreen = reg.put(std::make_unique<LockScreenState>(), {}, true);
    LockScreen screen{ScreenUnlockDeps{area.appLock, area.appLock, area.landing, area.recheck}, state, overlay};
    AuthService& session = *area.auth;
    // The present ports are read, changed and set back as a whole, so those not named here keep
    // their values.
    AuthUiPorts ports = session.uiPorts();
    // Each request gets its own copy of the lock screen's parts.
    ports.showUnlock = [screen](UnlockRequestSpec spec) { return showLockScreen(screen, std::move(spec)); };
    QPointer<OverlayHost> host(overlay);
    ports.closeDialogs = [host] { closeOverlays(host); };
    QPointer<RootWindow> shown(window);
    ports.closePages = [shown] {
        if (shown) shown->closePlainPages();
    };
    ports.replaceOpenUnlock = [state] { return state->replaceOpenRequestWithCreate(); };
    ports.unlockShowing = [state] { return state->dialogIsOpen().get(); };
    session.setUiPorts(std::move(ports));
}

// The verifier is read from the area when the sign-in asks for it, not when the hooks are built,
// so one that is set later is still found.
QCoro::Task<> openValidate(const SessionArea* area, StepUpRequest request, StepUpCompletion onFinish) {
    StepUpVerifier* verifier = area->stepUp;
    if (!verifier) throw std::runtime_error("oauth sign-in: no step-up dialog");
    if (verifier->dialogOpen()) co_return;  // no second dialog over an open one
    auto showing = verifier->showValidate(std::move(request), std::move(onFinish));
    co_await showing;
}

// Without a store there is nothing to bind and the sign-in goes on; the key hooks, by contrast,
// throw when their store is gone.
QCoro::Task<> bindTotp(QPointer<AuthenticatorStore> store, QString handle, QString sn) {
    if (!store) co_return;
    auto moving = store->bindSn(std::move(handle), std::move(sn));
    co_await moving;
}

QCoro::Task<QString> deviceText(PlatformService* platform) {
    auto reading = platform->pf().getDeviceInfo();
    const DeviceInfo info = co_await reading;
    co_return deviceInfoText(info);
}

}  // namespace register_session_ui_detail

SessionPages registerSessionPages(const SessionArea& area, const ShellSlot* mainShell) {
    SessionPages pages;
    // The deps are shared, not copied: the registered page and the returned SessionPages refer to
    // one object, which registerSessionUi completes later.
    pages.authenticator = std::make_shared<AuthenticatorPageDeps>();
    AuthenticatorController::Deps& codes = pages.authenticator->controller;
    codes.store = area.authenticator;
    codes.serverTime = area.serverTime;
    // The hook is set only when there is a repository; otherwise it stays empty.
    if (OpenRepository* open = area.openRepo) codes.fetchInfo = [open] { return open->totpInfo(); };
    codes.clipboard = area.clipboard;
    registerAuthenticatorPage(pages.authenticator);

    pages.device = std::make_shared<DeviceInfoDeps>();
    pages.device->repo = area.devices;
    pages.device->trust = area.trust;
    pages.device->passkeys = area.passkeys;
    pages.device->session = area.auth;
    pages.device->shell = mainShell;
    registerDeviceInfoPage(pages.device);

    pages.sysMsg = std::make_shared<SysMsgDeps>();
    SysMsgDeps& sys = *pages.sysMsg;
    sys.repo = area.sysMsg;
    sys.devices = area.devices;
    sys.signKeys = area.trust ? area.trust->signKeys() : nullptr;
    QPointer<AuthService> auth(area.auth);
    // Read at each call, so a change of account is followed; the answer is empty when signed out
    // or when the service is gone.
    sys.sn = [auth] { return auth && auth->isLoggedIn() ? auth->sn() : QString(); };
    sys.shell = mainShell;
    sys.time = area.time;
    if (QPointer<TimeService> server = area.serverTime) {
        // The clock pointer is taken out of the area here, so the closure doesn't depend on the
        // area itself. It also serves as the fallback: once the time service is gone, the local
        // clock answers.
        const Clock* clock = area.time.clock;
        sys.serverNowMs = [server, clock] { return server ? server->nowMillis() : clock->nowMs(); };
    }
    // The notice centre takes the pending-approvals count when it comes; nobody until then.
    registerSysMsgPage(pages.sysMsg);
    return pages;
}

void registerSessionUi(Registry& reg, SessionArea& area, SessionPages& pages, RootWindow* window, Router* router,
                       Dialogs* dialogs, StepUpVerifier* stepUp) {
    namespace d = register_session_ui_detail;
    // Set in the area itself, because the sign-in hooks look there for the verifier each time they
    // need it.
    area.stepUp = stepUp;
    OverlayHost* overlay = window->overlay();
    // Pushed codes show in a banner over every page.
    auto* banner = reg.put<PushCodePresenter>(std::make_unique<PushCodeBanner>(), {}, true);
    if (area.push) area.push->setCodePresenter(banner);
    // needs: the window's overlay for the lock screen, and the dialogs for its wipe.
    if (area.recheck) area.recheck->setDialogs(dialogs);
    d::installLockScreen(reg, area, window);
    // The sign-in's waiting overlay and e-mail prompt.
    area.oauthPrompts = reg.put<OAuthPrompts>(std::make_unique<OverlayOAuthPrompts>(dialogs), {}, true);

    // The pages' parts of the window.
    QPointer<Router> root(router);
    // From here on the parts go into the objects the pages were registered with. The router is
    // guarded, so a late navigation after the window has closed does nothing.
    pages.authenticator->controller.navigate = [root](const QString& location) {
        if (root) root->open(location);
    };
    pages.authenticator->controller.dialogs = dialogs;
    pages.authenticator->overlay = overlay;
    pages.device->dialogs = dialogs;
    pages.device->stepUp = stepUp;
}

OAuthLoginHooks oauthLoginHooks(const SessionArea& area) {
    namespace d = register_session_ui_detail;
    OAuthLoginHooks h;
    h.repo = area.oauthRepo;
    // The prompts are copied at this moment, so hooks built before registerSessionUi has run carry
    // whatever the area held until then.
    h.prompts = area.oauthPrompts;
    h.receivers = area.oauthReceivers;
    // The area is captured by address and must outlive each sign-in made with these hooks.
    const SessionArea* at = &area;
    h.openValidate = [at](StepUpRequest request, StepUpCompletion onFinish) {
        return d::openValidate(at, std::move(request), std::move(onFinish));
    };
    QPointer<SignKeyStore> keys(area.signKeys);
    // The key hooks are plain functions that call this first, so a missing store throws at the
    // call itself, before any task exists to be awaited.
    const auto needKeys = [keys]() -> SignKeyStore& {
        if (!keys) throw std::runtime_error("oauth sign-in: no sign keys");
        return *keys;
    };
    h.makeKey = [needKeys](QString handle) { return needKeys().generateAndStore(handle); };
    h.dropKey = [needKeys](QString handle) { return needKeys().remove(handle); };
    h.bindKey = [needKeys](QString handle, QString sn) { return needKeys().bindSn(handle, sn); };
    QPointer<AuthenticatorStore> totp(area.authenticator);
    h.bindTotp = [totp](QString handle, QString sn) { return d::bindTotp(totp, std::move(handle), std::move(sn)); };
    QPointer<AuthService> session(area.auth);
    // A vanished session is an error here, not a silent return: the provider's reply would
    // otherwise be lost while the sign-in looked finished.
    h.completeLogin = [session](Json reply) {
        if (!session) throw std::runtime_error("oauth sign-in: no session");
        return session->login(std::move(reply));
    };
    PlatformService* platform = area.platform;
    // The platform service is held by plain pointer, so it must live as long as the hooks do.
    h.deviceInfo = [platform] { return d::deviceText(platform); };
    h.googleAllowed = hostHasOfficialGoogleServices;
    h.say = [](const QString& key, MessageType type) { SnackbarUtil::say(zk::tr(key), type); };
    h.timers = area.time.oneShot;
    return h;
}

}  // namespace zk
