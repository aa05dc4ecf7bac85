/*
 * Connects the send page and the sign-request pages to the window, the wallet services and each
 * other through two sets of callbacks. The send set is filled first and handed to its page; the
 * relay set then reuses its clock, account, messages and scanner, and shares one navigation table
 * and one completer with it. The password sheet, the confirm dialog and the router are looked up
 * when a callback runs, and the answer is no when there is none. Objects made here go into the
 * registry and parts keeps pointers to them, so registerWalletRelayPush has to run after
 * registerWalletSendUi.
 */
#include "app/startup/ui/register_wallet_send_ui.h"

#include "app/startup/startup_part.h"
#include "app/startup/ui/external_open_ui.h"
#include "app/startup/ui/window_parts.h"

#include "app/startup/wallet_ext_wc_binding.h"

#include "core/keep_captures.h"
#include "core/registered_time.h"
#include "core/net/app_lifecycle.h"
#include "core/net/session_gateway.h"
#include "core/controller/dialogs.h"
#include "core/registry.h"
#include "core/snackbar_util.h"
#include "core/translator.h"
#include "core/controller/dialogs.h"
#include "core/router/router.h"
#include "core/uncaught_error.h"
#include "features/wallet/send/ui/register_wallet_relay_pages.h"
#include "features/wallet/send/ui/wallet_asset_picker.h"
#include "features/wallet/send/ui/wallet_confirm_sheet.h"
#include "features/wallet/send/ui/wallet_send_ext_views.h"
#include "features/wallet/send/ui/register_wallet_send_page.h"
#include "features/wallet/send/wallet_relay_nav.h"
#include "features/wallet/send/wallet_send_ext.h"
#include "features/wallet/send/wallet_sent_reports.h"
#include "platform/oauth/external_launchers.h"
#include "platform/wallet_signer.h"
#include "services/push/push_service.h"
#include "services/account/step_up/wallet_step_up.h"
#include "services/wallet/state/wallet_relay_completer.h"
#include "features/wallet/setup/ui/wallet_password_prompt.h"
#include "repositories/wallet/common/wallet_repository.h"
#include "routing/navigation.h"
#include "routing/scan_picker.h"
#include "services/wallet/state/wallet_password.h"
#include "services/wallet/state/wallet_store.h"
#include "services/wallet/ext/ext_send_flow.h"
#include "services/wallet/ext/ext_wallet_service.h"
#include "services/wallet/ext/wc/wc_vault.h"
#include "page_parts/wallet/parts/ui/wallet_source_tile.h"
#include "widgets/ui/overlay/overlay_host.h"

#include <QDebug>

#include <memory>

namespace zk {

namespace register_wallet_send_ui_detail {

// The send page's password sheet, with the vault's lock-out read for the account.
QCoro::Task<bool> askPassword(IWalletSigner* channel, TimeSource time, AppLifecycle* lifecycle, QString sn,
                              WalletSendDeps::Check check) {
    OverlayHost* host = windowOverlay();
    // Without an overlay there is nowhere to ask, and false reads as a password that was not
    // accepted.
    if (!host) co_return false;
    WalletPasswordPromptArgs args;
    args.title = zk::tr(QStringLiteral("wallet_password_enter"));
    args.subtitle = zk::tr(QStringLiteral("wallet_send_password_hint"));
    args.actionLabel = zk::tr(QStringLiteral("wallet_send_confirm"));
    args.onSubmit = std::move(check);
    // Asks the signer at each call, not once when the sheet opens, so a lock-out that starts or
    // ends meanwhile can show. The signer is a bare pointer and must outlive the sheet.
    args.status = [channel, sn] { return channel->walletVaultStatus(sn); };
    args.time = std::move(time);
    args.lifecycle = lifecycle;
    auto showing = showWalletPasswordSheet(std::move(args), host);
    const bool accepted = co_await showing;
    co_return accepted;
}

// Walks the router's stack for the id. With no router no page counts as open, so the route
// callbacks below may be asked before the router exists.
bool onStack(int pageId) {
    Router* router = rootRouter();
    if (!router) return false;
    for (const auto& page : router->stack())
        if (page->id == pageId) return true;
    return false;
}

// The routes of the sign-request pages over the window's router.
WalletRelayRoutes relayRoutes() {
    WalletRelayRoutes routes;
    routes.alive = [](int pageId) { return onStack(pageId); };
    routes.bringToFront = [](int pageId) {
        // An id that has left the stack is skipped, because no page would match and nothing would
        // tell the unwinding where to stop. With pages 3, 7 and 9 open, asking for 7 takes 9 away
        // and leaves 7 on top.
        if (Router* router = rootRouter(); router && onStack(pageId))
            router->backUntil([pageId](const RoutePage& page) { return page.id == pageId; });
    };
    // Unwinds to the page and then takes one more step back, so the pages above it go as well:
    // with 3, 7 and 9 open, closing 7 leaves 3. A page already gone gives false; otherwise the
    // answer is that of the last step back.
    routes.close = [](int pageId) {
        Router* router = rootRouter();
        if (!router || !onStack(pageId)) return false;
        router->backUntil([pageId](const RoutePage& page) { return page.id == pageId; });
        return router->back();
    };
    // With no id the query stays empty instead of carrying an empty "id", so the two cases remain
    // distinct for the list page.
    routes.openList = [](std::optional<QString> id) {
        RouteQuery query;
        if (id) query.append({QStringLiteral("id"), *id});
        openRoute(RouteId::mainWalletRelayList, query);
    };
    return routes;
}

// Without the window's dialogs the answer is no, so a caller that acts only on true does nothing
// unconfirmed.
QCoro::Task<bool> confirm(ConfirmDialogArgs args) {
    Dialogs* dialogs = windowDialogs();
    if (!dialogs) co_return false;
    auto asking = dialogs->confirmDialog(std::move(args));
    const bool yes = co_await asking;
    co_return yes;
}

// The scanner of the window's composition (made after the send pages), asked when the user taps scan.
QCoro::Task<std::optional<QString>> pickScan(const WalletUiParts* parts) {
    // Read from parts at each scan, because the pointer may still be null when the callbacks are
    // made. A null picker ends the scan with no value.
    ScanPicker* picker = parts->scanPicker;
    if (!picker) co_return std::nullopt;
    auto picking = picker->pickScanValue(false);
    std::optional<QString> out = co_await picking;
    co_return out;
}

// The asset sheet on the window's overlay.
QCoro::Task<std::optional<WalletSendAsset>> pickAsset(WalletAssetSheet sheet) {
    return pickWalletAsset(nullptr, std::move(sheet.assets), std::move(sheet.selectedId), std::move(sheet.prefix), sheet.testnet);
}

QCoro::Task<> openRelaySend(WalletSendPreset preset) {
    auto pushing = pushRoute(RouteId::mainWalletSendRelay, {}, std::move(preset));
    co_await pushing;
}

}  // namespace register_wallet_send_ui_detail

void registerWalletSendUi(Registry& reg, WalletUiParts& parts, const ShellSlot* mainShell) {
    namespace d = register_wallet_send_ui_detail;
    // These four are checked before anything is put in the registry. The two external-wallet parts
    // are required too, but are looked up further down at the fields they fill.
    auto* channel = &needPart(parts.vault.signer, "vault.signer");
    auto* password = &needPart(parts.vault.password, "vault.password");
    auto* stores = &needPart(parts.wallet.stores, "wallet.stores");
    auto* repository = &needPart(parts.wallet.repository, "wallet.repository");
    auto* lifecycle = parts.lifecycle;
    // The address is kept, not a copy, since the scanner is filled in later. Parts must stay where
    // it is for as long as a page can ask for a scan.
    const WalletUiParts* shared = &parts;

    auto deps = std::make_shared<WalletSendDeps>();
    deps->channel = channel;
    deps->repository = repository;
    deps->stores = stores;
    // The registered time as it is at each use (a test may register manual time later; a flow
    // that outlives the app falls back to the system's).
    deps->time = registeredTime();
    deps->accountSn = parts.accountSn;
    deps->derive = [password](QString sn, QString text) { return password->derive(std::move(sn), std::move(text)); };
    // A copy for the capture below: a callback stored in deps that captured the shared pointer to
    // deps would own its own owner, and neither would be freed.
    TimeSource sheetTime = deps->time;
    deps->ask = [channel, sheetTime, lifecycle](QString sn, WalletSendDeps::Check check) {
        return d::askPassword(channel, sheetTime, lifecycle, std::move(sn), std::move(check));
    };
    deps->say = [](QString text, MessageType type) { SnackbarUtil::say(text, type); };
    deps->closePage = [] { safeBack(routePath(RouteId::home)); };
    deps->shell = mainShell;
    deps->lifecycle = lifecycle;

    // Sign requests between devices: one navigation and owner table, one reporter.
    auto* nav = parts.relayNav = reg.put(std::make_unique<WalletRelayNav>(d::relayRoutes()), {}, true);
    // Takes the time, the account and the messages from deps, so those fields have to be set above
    // this block.
    WalletRelayCompleterDeps reports;
    reports.repository = repository;
    reports.stores = stores;
    reports.time = deps->time;
    reports.currentSn = deps->accountSn;
    reports.sessionEpoch = parts.sessionEpoch;
    reports.say = deps->say;
    auto* completer = parts.completer = reg.put(std::make_unique<WalletRelayCompleter>(std::move(reports)), {}, true);
    deps->relayNav = nav;
    deps->completer = completer;
    deps->confirm = &d::confirm;
    // External payers, when the external wallets are registered; the process keeps one
    // record of the payments being sent, shared by every send page.
    deps->ext = &needPart(parts.ext.service, "walletExt.service");
    deps->extTracking = &needPart(parts.ext.tracking, "walletExt.tracking");
    // After a restart a payment's answer is read from the account's recorded WalletConnect
    // history when no client of the account runs (the vault is a permanent entry made earlier).
    const WcVaultSource* wcVault = parts.wcVault;
    deps->extHistory = [wcVault](QString sn, QList<qint64> ids) { return wcExtHistoryOn(wcVault, std::move(sn), std::move(ids)); };
    // An empty address opens the page without arguments; any other is passed on under "address".
    deps->openConnect = [](QString address) {
        if (address.isEmpty()) openRoute(RouteId::mainWalletExtConnect);
        else openRoute(RouteId::mainWalletExtConnect, {}, QVariantMap{{QStringLiteral("address"), address}});
    };
    deps->openUrl = [](QString url) { runDetached(openInBrowserOrSay(url), QStringLiteral("wallet send explorer")); };
    deps->pickSource = [](WalletSourcePick pick) { return showWalletSourceSheet(std::move(pick)); };
    deps->pickScan = [shared] { return d::pickScan(shared); };
    deps->pickAsset = &d::pickAsset;
    // The confirm sheets on the window's overlay.
    deps->showConfirm = [](WalletSendController* c) { return showWalletConfirmSheet(nullptr, c); };
    deps->showExtConfirm = [](WalletSendController* c) { return showWalletExtConfirmSheet(nullptr, c); };
    // A transfer's caller is kept beside the pages, so a page that went still reports it once.
    if (!parts.sentReports) parts.sentReports = reg.put(std::make_unique<WalletSentReports>(), {}, true);
    // Either the table parts already held or the one just made. An existing table is kept, so
    // callers waiting in it are not lost.
    deps->sentReports = parts.sentReports;
    // An external payment whose page went is seen on chain by the wallet pages' sweep; its caller hears of it then.
    if (ExtReceiptSweep* sweep = parts.ext.sweep) {
        WalletSentReports* sent = deps->sentReports;  // a permanent entry, as the sweep is
        sweep->setOnSeen([sent](const QString&, const ExtPendingTx& record) {
            try {
                sent->sighted(WalletSentReports::keyOf(record.network, record.txid), walletExtOutcome(record));
            } catch (const std::exception& e) {
                // A failing callback ends here in the log and does not reach the sweep that
                // called. This holds for std::exception and types derived from it.
                qInfo().noquote() << "wallet send: the sent callback failed:" << e.what();
            }
        });
    }
    // Comes after the last field is set: this call and registerWalletRelayPages are given the same
    // shared object.
    registerWalletSendPage(deps);

    auto relay = std::make_shared<WalletRelayDeps>();
    relay->repository = repository;
    relay->stores = stores;
    relay->channel = channel;
    relay->nav = nav;
    relay->completer = completer;
    relay->time = deps->time;
    relay->accountSn = deps->accountSn;
    WalletStepUp* stepUp = parts.setup.stepUp;
    // A coroutine lambda has its captures in the closure object, while its parameters are copied
    // into the coroutine frame. If the closure went while the task was suspended, a later use of
    // stepUp would read freed memory; keepCaptures is wrapped around it for that reason.
    relay->stepUp = keepCaptures([stepUp](QString path, Json body, std::function<void()> onLastRound,
                             std::function<void()> onRestart) -> QCoro::Task<std::optional<Result>> {
        // Unlike the parts required above, the step-up may be absent: the body is then not sent
        // and the caller gets no result.
        if (!stepUp) co_return std::nullopt;
        UserStepUpOptions options;
        options.onLastRound = std::move(onLastRound);
        options.onRestart = std::move(onRestart);
        auto running = stepUp->run(std::move(path), std::move(body), std::move(options));
        std::optional<Result> out = co_await running;
        co_return out;
    });
    // The wait and create pages take the place of the page that opens them, so going back does not
    // return to it. openSend pushes instead and leaves the asking page underneath.
    relay->openWait = [](WalletRelayWaitArgs args) { replaceRoute(RouteId::mainWalletRelayWait, {}, std::move(args)); };
    relay->openCreate = [](WalletSendPreset preset) { replaceRoute(RouteId::mainWalletRelayCreate, {}, std::move(preset)); };
    relay->openSend = &d::openRelaySend;
    relay->pickScan = deps->pickScan;
    relay->pickAsset = &d::pickAsset;
    relay->lifecycle = lifecycle;
    relay->confirm = &d::confirm;
    relay->say = deps->say;
    relay->openUrl = [](QString url) { runDetached(openInBrowserOrSay(url), QStringLiteral("wallet relay explorer")); };
    relay->back = [] { safeBack(routePath(RouteId::home)); };
    relay->shell = mainShell;
    registerWalletRelayPages(relay, deps);
}

void registerWalletRelayPush(const WalletUiParts& parts, PushTargets& push) {
    // Holds the navigation itself and not parts, so the push target does not depend on how long
    // parts lives. If relayNav has not been filled yet, needPart reports it by name here and not
    // at the first push.
    WalletRelayNav* nav = &needPart(parts.relayNav, "walletUi.relayNav");
    push.openWalletRelay = [nav](const std::optional<QString>& id) { nav->openFromPush(id); };
}

}  // namespace zk
