/*
 * Gives the wallet setup pages, the retry of a registration, the resume of an adoption and the
 * password sheet port their callbacks into the vault, the registrar and the window. One shared set
 * of setup callbacks serves both the setup pages and the sign-in's create and import pages; the
 * retry and the resume have sets of their own, with the clock copied from the first. The finished
 * objects are left in parts and in the app's extensions for other phases.
 * registerWalletSetupRoutes is a separate step because it needs a router to listen to.
 */
#include "app/startup/ui/register_wallet_setup_ui.h"

#include "app/startup/startup_part.h"
#include "app/startup/ui/window_parts.h"

#include "app/startup/app_extensions.h"
#include "core/controller/dialogs.h"
#include "core/net/app_lifecycle.h"
#include "core/net/session_gateway.h"
#include "core/registry.h"
#include "core/router/router.h"
#include "core/uncaught_error.h"
#include "core/snackbar_util.h"
#include "core/translator.h"
#include "features/wallet/setup/ui/register_wallet_setup_pages.h"
#include "features/wallet/setup/ui/wallet_prelogin_pages.h"
#include "features/wallet/setup/ui/wallet_password_prompt.h"
#include "features/wallet/setup/wallet_prelogin_stash.h"
#include "features/wallet/setup/wallet_retry_register.h"
#include "page_parts/wallet/parts/wallet_labels.h"
#include "repositories/wallet/common/wallet_repository.h"
#include "routing/app_pages.h"
#include "routing/guards.h"
#include "routing/navigation.h"
#include "services/display/screen_service.h"
#include "services/wallet/state/wallet_password.h"
#include "services/wallet/state/wallet_registration.h"
#include "services/wallet/state/wallet_store.h"
#include "widgets/ui/overlay/overlay_host.h"

#include <memory>

namespace zk {

namespace register_wallet_setup_ui_detail {

// Asks about one family and address at a time, for the setup pages and the retry alike. With no
// dialogs the answer is no, so a question that was never shown does not count as consent.
QCoro::Task<bool> confirmReplace(QString family, QString address) {
    Dialogs* dialogs = windowDialogs();
    if (!dialogs) co_return false;
    ConfirmDialogArgs args;
    args.title = zk::tr(QStringLiteral("wallet_replace_title"));
    // The person decides on one address: it is named with its chain family.
    args.content = zk::tr(QStringLiteral("wallet_replace_desc")) + QStringLiteral("\n\n") +
                   zk::tr(QStringLiteral("wallet_replace_which"),
                          {{QStringLiteral("chain"), walletFamilyLabel(family)}, {QStringLiteral("address"), address}});
    auto asking = dialogs->confirmDialog(std::move(args));
    const bool yes = co_await asking;
    co_return yes;
}

// Has three answers: true or false when the listing came back, no value when it failed, so a
// failed request is not taken for an account without a wallet.
QCoro::Task<std::optional<bool>> hasRegistered(WalletRepository* repository, const WalletStores* stores, QString sn) {
    // Asks for the net the account views at this moment; the answer says nothing about another
    // net.
    auto listing = repository->list(stores->viewNetOf(sn));
    const Reply<QList<WalletAddressInfo>> reply = co_await listing;
    if (!reply.result.isSuccess() || !reply.value) co_return std::nullopt;
    // An entry with an empty address does not count: the addresses "" and "abc" give true at the
    // second, while an empty list or one with only empty addresses gives false.
    for (const WalletAddressInfo& entry : *reply.value)
        if (!entry.address.isEmpty()) co_return true;
    co_return false;
}

// The retry's password sheet, with the vault's lock-out read for the account.
QCoro::Task<bool> askPassword(IWalletSigner* channel, TimeSource time, AppLifecycle* lifecycle, QString sn,
                              WalletRetryDeps::Check check) {
    OverlayHost* host = windowOverlay();
    // The caller cannot tell a missing overlay from a sheet that ended without an accepted
    // password; both are false.
    if (!host) co_return false;
    WalletPasswordPromptArgs args;
    args.title = zk::tr(QStringLiteral("wallet_password_enter"));
    args.subtitle = zk::tr(QStringLiteral("wallet_register_password_hint"));
    // No actionLabel is set before this, unlike in the resume's sheet, so the default of the
    // prompt arguments stands.
    args.onSubmit = std::move(check);
    args.status = [channel, sn] { return channel->walletVaultStatus(sn); };
    args.time = std::move(time);
    args.lifecycle = lifecycle;
    auto showing = showWalletPasswordSheet(std::move(args), host);
    const bool accepted = co_await showing;
    co_return accepted;
}

// The resume of a pending adoption behind the password sheet.
QCoro::Task<bool> askResumePassword(TimeSource time, AppLifecycle* lifecycle,
                                    std::function<QCoro::Task<std::optional<QString>>(QString)> check) {
    OverlayHost* host = windowOverlay();
    if (!host) co_return false;
    WalletPasswordPromptArgs args;
    args.title = zk::tr(QStringLiteral("wallet_password_enter"));
    args.subtitle = zk::tr(QStringLiteral("wallet_login_resume_notice"));
    args.actionLabel = zk::tr(QStringLiteral("wallet_login_resume"));
    args.onSubmit = std::move(check);
    // No status is set, as this sheet is given no account number whose lock-out could be read.
    args.time = std::move(time);
    args.lifecycle = lifecycle;
    auto showing = showWalletPasswordSheet(std::move(args), host);
    const bool accepted = co_await showing;
    co_return accepted;
}

QCoro::Task<bool> confirmAbandon() {
    Dialogs* dialogs = windowDialogs();
    if (!dialogs) co_return false;
    ConfirmDialogArgs args;
    args.title = zk::tr(QStringLiteral("wallet_login_abandon_title"));
    args.content = zk::tr(QStringLiteral("wallet_login_abandon_desc"));
    // The button gets a verb of its own and the danger mark, so giving up the adoption does not
    // look like an ordinary yes.
    args.confirmText = zk::tr(QStringLiteral("wallet_login_abandon_verb"));
    args.danger = true;
    auto asking = dialogs->confirmDialog(std::move(args));
    const bool yes = co_await asking;
    co_return yes;
}

}  // namespace register_wallet_setup_ui_detail

void registerWalletSetupUi(Registry& reg, WalletUiParts& parts, const ShellSlot* mainShell, ScreenService* screen) {
    namespace d = register_wallet_setup_ui_detail;
    auto* channel = &needPart(parts.vault.signer, "vault.signer");
    auto* password = &needPart(parts.vault.password, "vault.password");
    auto* stores = &needPart(parts.wallet.stores, "wallet.stores");
    auto* registrar = &needPart(parts.setup.registrar, "walletSetup.registrar");
    auto* repository = &needPart(parts.wallet.repository, "wallet.repository");
    auto* lifecycle = parts.lifecycle;

    // Filled before the retry and the resume below, which copy the account and the clock from it,
    // and before the pre-login pages, which share the object itself.
    auto deps = std::make_shared<WalletSetupDeps>();
    deps->channel = channel;
    deps->password = password;
    deps->stores = stores;
    deps->lifecycle = lifecycle;
    deps->time = needPart(parts.time, "time");
    deps->accountSn = parts.accountSn;
    deps->registerAddresses = [registrar, stores](QString sn, WalletKeyUnlock unlock, WalletConfirmReplace confirm) {
        // Read in a statement of its own because sn is moved away in the next one; inside a single
        // call the order of the two would be unspecified. Note that the registrar takes confirm
        // and net before unlock, while this callback gets unlock first.
        const WalletNet net = stores->viewNetOf(sn);
        return registrar->registerAddresses(std::move(sn), std::move(confirm), net, std::move(unlock));
    };
    deps->hasRegistered = [repository, stores](QString sn) { return d::hasRegistered(repository, stores, std::move(sn)); };
    deps->confirmReplace = &d::confirmReplace;
    deps->leave = [] {
        safeBack(routePath(RouteId::home));
        // A flow that left would only refuse to open again (its wallet exists
        // now): the pay bar's back must not lead into it.
        RouteTracker& tracker = AppPages::routeTracker();
        // Names the intro, create, import and backup routes one by one; a further page of this
        // flow has to be added here to be forgotten as well.
        for (const RouteId id : {RouteId::mainWalletSoftIntro, RouteId::mainWalletCreate, RouteId::mainWalletImport,
                                 RouteId::mainWalletBackup})
            tracker.forget(routePath(id));
    };
    // Replaces the page, so going back from one step does not lead into the step before it.
    deps->go = [](RouteId id, QVariantMap arguments) { replaceRoute(id, {}, std::move(arguments)); };
    deps->shell = mainShell;
    // The weak pointer covers a screen service that is null or gone by the time a page asks. The
    // caller gets a callable release function either way; without a service it does nothing.
    deps->holdSecure = [screen = QPointer<ScreenService>(screen)](std::function<bool()> alive) -> std::function<void()> {
        if (!screen) return [] {};
        std::shared_ptr<ScreenHold> hold = screen->holdSecure(QStringLiteral("wallet_secure_scope"), std::move(alive));
        // Shares ownership of the hold, so the hold lives at least as long as some copy of this
        // function. The test covers a service that gave no hold.
        return [hold] {
            if (hold) hold->release();
        };
    };
    registerWalletSetupPages(deps);

    {  // the retry of a registration the home offers
        WalletRetryDeps retry;
        retry.biometricAvailable = [channel] { return channel->walletBiometricAvailable(); };
        retry.derive = [password](QString sn, QString text) { return password->derive(std::move(sn), std::move(text)); };
        retry.accountSn = deps->accountSn;
        retry.viewNet = [stores](QString sn) { return stores->viewNetOf(sn); };
        // The net comes from the caller here, whereas the setup pages' callback reads the viewed
        // net itself at the moment of registering.
        retry.registerAddresses = [registrar](QString sn, WalletKeyUnlock unlock, WalletConfirmReplace confirm, WalletNet net) {
            return registrar->registerAddresses(std::move(sn), std::move(confirm), net, std::move(unlock));
        };
        retry.confirmReplace = &d::confirmReplace;
        TimeSource sheetTime = deps->time;
        retry.ask = [channel, sheetTime, lifecycle](QString sn, WalletRetryDeps::Check check) {
            return d::askPassword(channel, sheetTime, lifecycle, std::move(sn), std::move(check));
        };
        // The retry passes text without a type, so each of its messages shows as a failure.
        retry.say = [](QString text) { SnackbarUtil::say(text, MessageType::fail); };
        parts.retry = reg.put(std::make_unique<WalletRetryRegister>(std::move(retry)), {}, true);
    }

    AppExtensions* extensions = &needPart(parts.extensions, "extensions");
    {
        // The pre-login pages and the resume are given the same stash, so both work on the same
        // staged wallets.
        WalletVaultStash* stash = &needPart(parts.setup.stash, "walletSetup.stash");
        // The sign-in's create and import pages, on the attempt's staging number.
        extensions->wallet.setup = reg.put(std::make_unique<WalletPreloginPages>(deps, stash, [] { return rootNavigator(); }), {}, true);
        WalletAdoptResumeDeps resume;
        resume.stash = stash;
        resume.vault = channel;
        TimeSource sheetTime = deps->time;
        resume.askPassword = [sheetTime, lifecycle](std::function<QCoro::Task<std::optional<QString>>(QString)> check) {
            return d::askResumePassword(sheetTime, lifecycle, std::move(check));
        };
        resume.confirmAbandon = &d::confirmAbandon;
        resume.say = [](QString text, MessageType type) { SnackbarUtil::say(text, type); };
        parts.adopt = reg.put(std::make_unique<WalletAdoptResume>(std::move(resume)), {}, true);
    }

    // A sheet that is already set is kept. The overlay is passed as a function and looked up at
    // use, so it need not exist yet.
    if (!extensions->wallet.passwordSheet) {
        extensions->wallet.passwordSheet = reg.put(
            std::make_unique<WalletPasswordSheetPort>(deps->time, lifecycle, [] { return windowOverlay(); }), {}, true);
    }
}

// Without a stash or a router nothing is connected and no sweep runs. The stash is captured as a
// bare pointer, so it must outlive the router's signals.
void registerWalletSetupRoutes(const WalletSetupServices& setup, Router* router) {
    WalletVaultStash* stash = setup.stash;
    if (!stash || !router) return;
    // Shared so that the callback can remember the last route between calls; it goes when the
    // connection does.
    auto last = std::make_shared<QString>();
    QObject::connect(router, &Router::changed, router, [stash, last] {
        const QString now = currentRouteName();
        // Sweeps on entry only: arriving at guideLogin sweeps, a second change signal on the same
        // route does not, and moving on to guideWalletLoginLocal sweeps again because the name
        // differs. Leaving and coming back counts as a new entry.
        const bool signIn = now == routePath(RouteId::guideLogin) || now == routePath(RouteId::guideWalletLoginLocal);
        if (signIn && now != *last) runDetached(stash->sweep(), QStringLiteral("pre-login wallet sweep"));
        *last = now;
    });
}

}  // namespace zk
