/*
 * Registers the storage, account settings, account link and app lock settings pages over the
 * services built at start-up. The pages are registered before the window's dialogs exist, so the
 * deps carry closures that fetch such parts when they are used. The link page reuses the auth,
 * step-up and feature closures of the settings pages, and takes its sign-in hooks from the session
 * area anew for each link.
 */
#include "app/startup/ui/register_settings_ui.h"

#include "app/startup/app_extensions.h"
#include "app/startup/app_startup.h"
#include "app/startup/register_diag.h"
#include "app/startup/startup_part.h"
#include "core/keep_captures.h"
#include "core/net/app_lifecycle.h"
#include "core/controller/dialogs.h"
#include "core/feature_gate/feature_gate.h"
#include "core/registry.h"
#include "app/startup/register_session.h"
#include "app/startup/ui/register_session_ui.h"
#include "features/account/link/ui/register_account_link_page.h"
#include "features/account/settings/ui/register_account_settings_pages.h"
#include "repositories/account/oauth/oauth_repository.h"
#include "repositories/wallet/login/wallet_login_repository.h"
#include "services/account/oauth/oauth_login_flow.h"
#include "features/account/app_lock_settings/xdg_autostart.h"
#include "features/system/storage/ui/register_storage_page.h"
#include "repositories/account/user/user_repository.h"
#include "services/account/app_lock/app_lock_service.h"
#include "services/account/auth/accounts_service.h"
#include "services/account/auth/auth_service.h"
#include "routing/navigation.h"
#include "services/files/storage_usage_service.h"
#include "services/chat/im/im_media.h"
#include "services/chat/im/im_service.h"
#include "page_parts/account/step_up/step_up_parts.h"
#include "services/account/step_up/step_up_verifier.h"
#include "services/account/step_up/wallet_sign_source.h"
#include "services/wallet/state/wallet_local_cleanup.h"
#include "services/wallet/state/wallet_removal_confirm.h"
#include "services/wallet/ext/curated_wallets.h"
#include "services/wallet/ext/ext_wallet_service.h"
#include "widgets/ui/overlay/overlay_dialogs.h"

#include <QPointer>

namespace zk {

namespace register_settings_ui_detail {

// The account pages' deps over the session's services.
std::shared_ptr<AccountSettingsDeps> accountSettingsDeps(const StartupServices& app, const StepUpParts* stepUp,
                                                         const ShellSlot* mainShell) {
    // The session area must exist by now: it is dereferenced without a check, and its users and
    // auth go through needPart.
    const SessionArea& session = *app.session;
    auto deps = std::make_shared<AccountSettingsDeps>();
    deps->users = &needPart(session.users, "session.users");
    deps->auth = &needPart(session.auth, "session.auth");
    deps->shell = mainShell;
    // The step-up dialog is made in the window phase, after the route tree.
    deps->stepUp = [stepUp] { return stepUp ? stepUp->verifier.get() : nullptr; };
    deps->featureOn = [](const QString& key) { return FeatureGate::isOn(key); };
    // The time source is copied, so the pages don't depend on the app's own object; without one,
    // the system's is used.
    deps->time = app.time ? *app.time : TimeSource::system();
    // A permanent entry: it lives as long as the pages.
    if (WalletLocalCleanup* cleanup = app.wallet.cleanup) {
        deps->confirmWalletRemoval = [cleanup](QString sn) {
            return confirmWalletRemoval(cleanup, [](ConfirmDialogArgs args) { return confirmDialog(std::move(args)); },
                                        std::move(sn));
        };
    }
    if (AccountsService* accounts = session.accounts) {
        // The closure is set only when there is an accounts service, and checks again at each
        // call, as the service may go while a page is still open. In that case the coroutine ends
        // without removing anything.
        QPointer<AccountsService> saved(accounts);
        deps->removeAccount = keepCaptures([saved](QString sn) -> QCoro::Task<> {
            if (!saved) co_return;
            auto removing = saved->removeAccount(std::move(sn));
            co_await removing;
        });
    }
    return deps;
}

// The storage page's link to the chat media cap: while signed in with the chat unit on.
StorageMediaCap storageMediaCap(const StartupServices& app) {
    // The default value, with no closures set, is the answer when auth, media or the chat service
    // is missing, so the storage page gets no link to the cap at all.
    StorageMediaCap out;
    QPointer<AuthService> auth(app.session->auth);
    QPointer<ImMediaService> media(app.im.media);
    if (!auth || !media || !app.im.service) return out;
    // Sign-in and the feature gate are tested at each call, so the row can come and go while the
    // closures stay the same.
    out.shown = [auth] { return auth && auth->isLoggedIn() && FeatureGate::isOn(QStringLiteral("unit:im")); };
    out.cap = [media] { return media ? media->cap() : qint64(0); };
    out.openSettings = []() -> QCoro::Task<> {
        auto visiting = pushRoute(RouteId::imSettings);
        co_await visiting;
    };
    return out;
}

// The signed-in account's wallet signing over the wallet ports as they stand
// at each call (the window fills the password sheet after this).
std::function<WalletSignDeps()> accountWalletSign(const StartupServices& app) {
    // Only the pointers are captured, not the reference to the services, so the returned function
    // can outlive this call's argument.
    AppExtensions* extensions = app.extensions;
    WalletLoginRepository* repo = app.walletLogin;
    // Unlike the settings deps, this accepts a missing session; the account then reads as empty.
    QPointer<AuthService> auth(app.session ? app.session->auth : nullptr);
    return [extensions, repo, auth] {
        WalletSignDeps deps;
        deps.repo = repo;
        if (extensions) {
            // The ports are read on every call. A call before the window has set the password
            // sheet gives deps with a null sheet; the next call after it is set gives the sheet.
            deps.vault = extensions->wallet.vault.get();
            deps.sheet = extensions->wallet.passwordSheet.get();
            deps.signers = extensions->wallet.signers.get();
        }
        // The account is itself a closure, so signing that began earlier still sees who is signed
        // in at the time it asks.
        deps.signedInSn = [auth] { return auth && auth->isLoggedIn() ? auth->sn() : QString(); };
        return deps;
    };
}

// The curated wallet apps the external wallets know, read once for the wallet logins' logos.
QCoro::Task<> loadCuratedWallets(QPointer<ExtWalletService> service) {
    if (!service) co_return;
    auto loading = service->curatedWallets();
    co_await loading;
}

}  // namespace register_settings_ui_detail

void registerSettingsPages(const StartupServices& app, const StepUpParts* stepUp, const ShellSlot* mainShell) {
    namespace d = register_settings_ui_detail;
    // The storage page exists only with its usage service; the account pages below are registered
    // in any case.
    if (StorageUsageService* usage = app.files.storage) registerStoragePage(*usage, mainShell, d::storageMediaCap(app));
    const std::shared_ptr<AccountSettingsDeps> deps = d::accountSettingsDeps(app, stepUp, mainShell);
    registerAccountSettingsPages(deps);
    AccountLinkDeps link;
    // The link page can't work without these two, so they go through needPart instead of being
    // passed on as null.
    link.oauth = &needPart(app.session->oauthRepo, "session.oauthRepo");
    link.wallets = &needPart(app.walletLogin, "walletLogin");
    link.auth = deps->auth;
    link.stepUp = deps->stepUp;
    link.featureOn = deps->featureOn;
    link.shell = mainShell;
    // The session's sign-in hooks are asked per link: the window fills their prompts later.
    const SessionArea* area = app.session;
    // Each link gets its own flow with its own hooks, as both are moved into it. The flags set
    // here turn the ordinary sign-in hooks into those of a link, and onLinked reports back to the
    // page that asked.
    link.flowFactory = [area](std::function<void()> onLinked) {
        OAuthLoginHooks hooks = oauthLoginHooks(*area);
        hooks.forLink = true;
        hooks.onLinked = std::move(onLinked);
        return std::make_unique<OAuthLoginFlow>(std::move(hooks));
    };
    const std::function<WalletSignDeps()> walletSign = d::accountWalletSign(app);
    // The deps are made anew by walletSign() for each source, so a port filled after registration
    // is picked up.
    link.signSource = [walletSign](const QString& kind) { return wallet_sign::defaultAccountSource(walletSign(), kind); };
    link.localAddress = [walletSign] { return wallet_sign::accountLocalAddress(walletSign()); };
    // Without the external wallet service both closures stay unset. With it, they check the
    // guarded pointer at each call, since the page can outlast the service.
    if (ExtWalletService* ext = app.walletExt.service) {
        QPointer<ExtWalletService> service(ext);
        link.loadCurated = [service] { return d::loadCuratedWallets(service); };
        link.curatedLogo = [service](const QString& name) {
            const std::optional<CuratedWallet> app = service ? service->curatedByPeer(name) : std::nullopt;
            // An unknown name and a vanished service give the same answer, an empty string, so the
            // caller has one case to handle for a wallet without a logo.
            return app ? app->logo : QString();
        };
    }
    registerAccountLinkPage(std::move(link));
}

DesktopShellService* registerSettingsUi(Registry& reg, SystemPageParts& systemPage, AppLockSettingsParts parts,
                                        AppLockSettingsPorts ports) {
    AppLockSettingsWiring wiring;
    // The factory may give no shell; then nothing is registered and the field keeps its default.
    // When there is one, the registry owns it and the wiring only points to it.
    if (auto shell = makeXdgDesktopShell(appDiagSink())) wiring.shell = reg.put(std::move(shell), {}, true);
    wiring.auth = parts.auth;
    wiring.lock = parts.lock;
    wiring.lifecycle = parts.lifecycle;
    wiring.ports = std::move(ports);
    // Copied out before the wiring is moved away below, because the caller still needs the
    // pointer.
    DesktopShellService* shell = wiring.shell;
    registerAppLockSettings(reg, systemPage, std::move(wiring));
    return shell;
}

}  // namespace zk
