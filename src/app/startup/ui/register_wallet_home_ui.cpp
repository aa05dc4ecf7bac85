/*
 * Builds the dependencies of the wallet's home, receive, history, add-token and settings pages and
 * registers them in one call. registerWalletHomeUi fills a common home set, copies it for the main
 * and the pay shell, then reuses its functions for the other pages. The hooks run after this
 * returns, so parts, shells and the services must stay alive. A pointer taken from parts during
 * registration is fixed, while one read through the shared parts pointer when a hook runs also
 * sees what later registrations fill in.
 */
#include "app/startup/ui/register_wallet_home_ui.h"

#include "app/startup/startup_part.h"
#include "app/startup/ui/external_open_ui.h"
#include "app/startup/ui/window_parts.h"

#include "core/clock.h"
#include "core/kv_box.h"
#include "core/net/app_lifecycle.h"
#include "core/net/session_gateway.h"
#include "core/registry.h"
#include "core/snackbar_util.h"
#include "core/uncaught_error.h"
#include "features/wallet/home/ui/register_wallet_home_pages.h"
#include "features/wallet/send/wallet_send_controller.h"
#include "features/wallet/send/wallet_send_ext.h"
#include "features/wallet/setup/ui/wallet_change_password_sheet.h"
#include "features/wallet/setup/ui/wallet_password_prompt.h"
#include "features/wallet/setup/wallet_prelogin_stash.h"
#include "features/wallet/setup/wallet_retry_register.h"
#include "core/controller/dialogs.h"
#include "services/account/step_up/wallet_step_up.h"
#include "services/wallet/state/wallet_password.h"
#include "widgets/ui/overlay/overlay_host.h"
#include "layout/shell_controller.h"
#include "page_parts/wallet/parts/ui/wallet_net_sheet.h"
#include "page_parts/wallet/parts/ui/wallet_settings_sheets.h"
#include "page_parts/wallet/parts/ui/wallet_source_tile.h"
#include "platform/oauth/external_launchers.h"
#include "repositories/wallet/common/wallet_repository.h"
#include "routing/app_pages.h"
#include "routing/navigation.h"
#include "services/wallet/state/wallet_homes.h"
#include "services/wallet/state/wallet_relay_completer.h"
#include "services/wallet/state/wallet_store.h"
#include "services/wallet/ext/ext_send_flow.h"
#include "services/wallet/ext/ext_wallet_service.h"

#include <QClipboard>
#include <QGuiApplication>

#include <algorithm>
#include <memory>

namespace zk {

namespace register_wallet_home_ui_detail {

QCoro::Task<> retry(WalletRetryRegister* retry) {
    auto running = retry->run();
    co_await running;
}

QCoro::Task<> openInBrowser(QString url) {
    auto opening = openInBrowserOrSay(std::move(url));
    co_await opening;
}

QCoro::Task<bool> confirm(ConfirmDialogArgs args) {
    Dialogs* dialogs = windowDialogs();
    // No window dialogs counts as a refusal, so the settings page does not act without an answer.
    if (!dialogs) co_return false;
    auto asking = dialogs->confirmDialog(std::move(args));
    const bool yes = co_await asking;
    co_return yes;
}

QCoro::Task<bool> askPassword(IWalletSigner* channel, TimeSource time, AppLifecycle* lifecycle, QString sn, QString title,
                              QString subtitle, QString action, bool danger, WalletSettingsDeps::Check check) {
    OverlayHost* host = windowOverlay();
    // Without an overlay the password cannot be asked for, so the answer is false, the same as for
    // a prompt that was not accepted.
    if (!host) co_return false;
    WalletPasswordPromptArgs args;
    args.title = std::move(title);
    args.subtitle = std::move(subtitle);
    args.actionLabel = std::move(action);
    args.danger = danger;
    args.onSubmit = std::move(check);
    // The status can be read again while the sheet is open, so the account is copied in: it stays
    // the one the prompt was opened for even if the session changes meanwhile.
    args.status = [channel, sn] { return channel->walletVaultStatus(sn); };
    args.time = std::move(time);
    args.lifecycle = lifecycle;
    auto showing = showWalletPasswordSheet(std::move(args), host);
    const bool accepted = co_await showing;
    co_return accepted;
}

QCoro::Task<> changePassword(const TimeSource* time, AppLifecycle* lifecycle, WalletSettingsDeps::ChangeSubmit submit,
                             WalletSettingsDeps::StatusReader status) {
    OverlayHost* host = windowOverlay();
    if (!host) co_return;
    WalletChangePasswordArgs args;
    args.onSubmit = std::move(submit);
    args.status = std::move(status);
    args.time = *time;
    args.lifecycle = lifecycle;
    // Nothing is returned: the outcome of the change is known to the submit callback, not to
    // whoever awaits this.
    auto showing = showWalletChangePasswordSheet(std::move(args), host);
    co_await showing;
}

QCoro::Task<AppLockBioStatus> bioStatus() {
    // The shared_ptr is a local of the coroutine, so the object stays alive across the await even
    // if the host lets go of it.
    const std::shared_ptr<const AppLockBio> bio = hostAppLockBio();
    auto reading = bio->status();
    const AppLockBioStatus status = co_await reading;
    co_return status;
}

QCoro::Task<std::optional<Result>> setVisibility(WalletStepUp* stepUp, QString family, int visibility, WalletNet net) {
    auto saving = stepUp->setVisibility(std::move(family), visibility, net);
    std::optional<Result> out = co_await saving;
    co_return out;
}

// The process's one reporter, made by the send pages after the home.
QCoro::Task<> flushRelay(const WalletUiParts* parts, QString sn) {
    // Looked up on each run through parts, since the completer does not exist yet when the home
    // registers. Until it does, a flush ends without doing anything.
    WalletRelayCompleter* completer = parts->completer;
    if (!completer) co_return;
    auto flushing = completer->flush(std::move(sn));
    co_await flushing;
}

// A route of the tree (its feature switched on) with a page of its own, not the "not available yet" one.
bool hasPage(RouteId route) {
    const std::vector<RouteId> paged = AppPages::pagedRoutes();
    // Both tests are needed: this one asks whether a page was given for the route, the next
    // whether the route's path is in the tree. A route that has a page but is switched off passes
    // here and fails there.
    if (std::find(paged.begin(), paged.end(), route) == paged.end()) return false;
    return AppPages::allPaths().contains(routePath(route));
}

// The wallet made at sign-in, through the setup pages' adoption (made with them).
QCoro::Task<bool> adoptPending(WalletAdoptResume* adopt, QString sn) {
    // Without the adoption object the home is told that nothing is pending, so it has no wallet to
    // resume.
    if (!adopt) co_return false;
    auto asking = adopt->pending(std::move(sn));
    co_return co_await asking;
}

QCoro::Task<std::optional<WalletAdoptAnswer>> resumeAdopt(WalletAdoptResume* adopt, QString sn) {
    if (!adopt) co_return std::nullopt;
    auto resuming = adopt->resume(std::move(sn));
    const std::optional<WalletAdoptResume::Resumed> resumed = co_await resuming;
    // nullopt covers both a missing adoption object and a resume that gave no answer; a real
    // answer carries gone and outcome on unchanged.
    if (!resumed) co_return std::nullopt;
    co_return WalletAdoptAnswer{resumed->gone, resumed->outcome};
}

QCoro::Task<bool> abandonAdopt(WalletAdoptResume* adopt, QString sn) {
    if (!adopt) co_return false;
    auto abandoning = adopt->abandon(std::move(sn));
    co_return co_await abandoning;
}

}  // namespace register_wallet_home_ui_detail

void registerWalletHomeUi(Registry& reg, WalletUiParts& parts, const ShellSlots& shells) {
    namespace d = register_wallet_home_ui_detail;
    auto* channel = &needPart(parts.vault.signer, "vault.signer");
    auto* stores = &needPart(parts.wallet.stores, "wallet.stores");
    auto* repo = &needPart(parts.wallet.repository, "wallet.repository");
    const TimeSource* time = &needPart(parts.time, "time");
    // The registry owns the homes; parts gets the pointer too, so that other registrations given
    // the same parts can share them.
    auto* homes = parts.homes = reg.put(std::make_unique<WalletHomes>(), {}, true);

    WalletHomeDeps base;
    base.channel = channel;
    base.stores = stores;
    base.repo = repo;
    base.lifecycle = parts.lifecycle;
    base.time = *time;
    base.accountSn = parts.accountSn;
    base.say = [](QString text, MessageType type) { SnackbarUtil::say(text, type); };
    if (auto* retry = parts.retry) base.retryRegister = [retry] { return d::retry(retry); };
    base.go = [](RouteId id, std::any arguments) {
        // The send and sign-request pages take their preset (the payer, the network, a payment to reopen), not a map.
        if (id == RouteId::mainWalletSend || id == RouteId::mainWalletRelayCreate) {
            // any_cast on a pointer gives null instead of throwing when the arguments are not a
            // map. So a QVariantMap for the send page becomes a preset, while a ready-made preset
            // or empty arguments fall through and are forwarded as they came.
            if (const auto* map = std::any_cast<QVariantMap>(&arguments)) {
                openRoute(id, {}, walletSendPresetOf(*map));
                return;
            }
        }
        openRoute(id, {}, std::move(arguments));
    };
    base.openUrl = [](QString url) { runDetached(d::openInBrowser(std::move(url)), "wallet fx source"); };
    base.prefs = &KvBox::defaultBox();
    base.homes = homes;
    const WalletUiParts* shared = &parts;
    base.flushRelay = [shared](QString sn) { return d::flushRelay(shared, std::move(sn)); };
    base.ext = &needPart(parts.ext.service, "walletExt.service");
    ExtReceiptSweep* sweep = &needPart(parts.ext.sweep, "walletExt.sweep");  // a permanent entry made with the service
    base.extSweep = [sweep](QString sn, std::function<void(const ExtPendingTx&)> onSeen) {
        return sweep->run(std::move(sn), std::move(onSeen));
    };
    base.pickSource = [](WalletSourcePick pick) { return showWalletSourceSheet(std::move(pick)); };
    base.askNet = [](WalletNet viewed, std::optional<bool> testnetOpen) { return showWalletNetSheet(viewed, testnetOpen); };
    // Unlike the completer, this pointer is fixed now: if it is still null here, the three hooks
    // go on answering as if there were no adoption, whatever parts holds later.
    WalletAdoptResume* adopt = parts.adopt;
    base.adoptPending = [adopt](QString sn) { return d::adoptPending(adopt, std::move(sn)); };
    base.resumeAdopt = [adopt](QString sn) { return d::resumeAdopt(adopt, std::move(sn)); };
    base.abandonAdopt = [adopt](QString sn) { return d::abandonAdopt(adopt, std::move(sn)); };
    base.routeRegistered = &d::hasPage;

    // The result tells whether the text was handed to the clipboard, so the page need not announce
    // a copy that did not happen.
    base.copy = [](QString text) {
        QClipboard* clipboard = QGuiApplication::clipboard();
        if (!clipboard) return false;
        clipboard->setText(text);
        return true;
    };

    // base has to be complete by here: main and pay each get a copy, and a hook added to base
    // later would reach neither. As filled here, the two differ in their shell alone.
    auto deps = std::make_shared<WalletHomePagesDeps>();
    deps->main = base;
    deps->main.shell = &shells.main;
    deps->pay = base;
    deps->pay.shell = &shells.pay;
    // Reads the time source afresh at each call, whereas base.time is a copy made at registration.
    deps->currentTime = [time] { return *time; };
    deps->receive.channel = channel;
    deps->receive.stores = stores;
    deps->receive.repo = repo;
    deps->receive.accountSn = base.accountSn;
    deps->receive.say = base.say;
    deps->receive.copy = deps->main.copy;
    deps->receive.shell = &shells.main;
    deps->receive.ext = base.ext;
    deps->history.stores = stores;
    deps->history.repo = repo;
    deps->history.accountSn = base.accountSn;
    deps->history.openUrl = base.openUrl;
    deps->history.shell = &shells.main;
    deps->history.ext = base.ext;
    // This sweep runs without the callback for seen transactions that the home passes.
    deps->history.extSweep = [sweep](QString sn) { return sweep->run(std::move(sn)); };
    deps->addToken.repo = repo;
    deps->addToken.homes = homes;
    deps->addToken.time = base.time;
    deps->addToken.say = base.say;
    deps->addToken.shell = &shells.main;
    {
        auto* password = &needPart(parts.vault.password, "vault.password");
        WalletSettingsDeps settings;
        settings.channel = channel;
        settings.password = password;
        settings.stores = stores;
        settings.repo = repo;
        settings.accountSn = base.accountSn;
        settings.say = base.say;
        // Required, because the settings' visibility change goes through it; a missing one is a
        // start-up error here, not a failure when the user saves.
        WalletStepUp* stepUp = &needPart(parts.setup.stepUp, "walletSetup.stepUp");
        settings.setVisibility = [stepUp](QString family, int visibility, WalletNet net) {
            return d::setVisibility(stepUp, std::move(family), visibility, net);
        };
        settings.confirm = &d::confirm;
        settings.askVisibility = [](QString family, int current) { return walletAskVisibilityDefault(std::move(family), current); };
        settings.typedConfirm = &walletTypedConfirmDefault;
        AppLifecycle* lifecycle = base.lifecycle;
        // The function is captured, not its result, so accountSn() is called each time a password
        // is asked for and the prompt reads the vault of the account signed in then. With a string
        // captured here, a prompt after an account switch would show the former account's vault
        // status.
        settings.ask = [channel, time, lifecycle, accountSn = base.accountSn](QString title, QString subtitle, QString action,
                                                                             bool danger, WalletSettingsDeps::Check check) {
            return d::askPassword(channel, *time, lifecycle, accountSn(), std::move(title),
                                  std::move(subtitle), std::move(action), danger, std::move(check));
        };
        settings.changeSheet = [time, lifecycle](WalletSettingsDeps::ChangeSubmit submit, WalletSettingsDeps::StatusReader status) {
            return d::changePassword(time, lifecycle, std::move(submit), std::move(status));
        };
        settings.bioStatus = &d::bioStatus;
        settings.lifecycle = lifecycle;
        settings.openBackup = [] { openRoute(RouteId::mainWalletBackup); };
        settings.leave = [] { safeBack(routePath(RouteId::mainWallet)); };
        settings.homes = homes;
        settings.shell = &shells.main;
        settings.time = base.time;
        deps->settings = std::move(settings);
    }
    // Called last, once the whole set is filled, so no page can start from a half-filled one.
    registerWalletHomePages(deps);
}

}  // namespace zk
