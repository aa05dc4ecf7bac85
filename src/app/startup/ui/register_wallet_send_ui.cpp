#include "app/startup/ui/register_wallet_send_ui.h"

#include "core/net/app_lifecycle.h"
#include "core/net/session_gateway.h"
#include "core/controller/dialogs.h"
#include "core/registry.h"
#include "core/snackbar_util.h"
#include "core/translator.h"
#include "features/wallet_send/ui/register_wallet_send_page.h"
#include "features/wallet_setup/ui/wallet_password_prompt.h"
#include "repositories/wallet/wallet_repository.h"
#include "routing/navigation.h"
#include "services/wallet/wallet_channel.h"
#include "services/wallet/wallet_password.h"
#include "services/wallet/wallet_store.h"
#include "widgets/ui/overlay/overlay_host.h"

#include <memory>

namespace zk {

namespace register_wallet_send_ui_detail {

// The send page's password sheet, with the vault's lock-out read for the account.
QCoro::Task<bool> askPassword(WalletChannel* channel, TimeSource time, AppLifecycle* lifecycle, QString sn,
                              WalletSendDeps::Check check) {
    OverlayHost* host = tryFind<OverlayHost>();
    if (!host) co_return false;
    WalletPasswordPromptArgs args;
    args.title = zk::tr(QStringLiteral("wallet_password_enter"));
    args.subtitle = zk::tr(QStringLiteral("wallet_send_password_hint"));
    args.actionLabel = zk::tr(QStringLiteral("wallet_send_confirm"));
    args.onSubmit = std::move(check);
    args.status = [channel, sn] { return channel->vaultStatus(sn); };
    args.time = std::move(time);
    args.lifecycle = lifecycle;
    auto showing = showWalletPasswordSheet(std::move(args), host);
    const bool accepted = co_await showing;
    co_return accepted;
}

QCoro::Task<bool> confirm(ConfirmDialogArgs args) {
    Dialogs* dialogs = windowDialogs();
    if (!dialogs) co_return false;
    auto asking = dialogs->confirmDialog(std::move(args));
    const bool yes = co_await asking;
    co_return yes;
}

}  // namespace register_wallet_send_ui_detail

void registerWalletSendUi(Registry& reg, const ShellSlot* mainShell) {
    namespace d = register_wallet_send_ui_detail;
    auto* channel = reg.tryFind<WalletChannel>();
    auto* password = reg.tryFind<WalletPassword>();
    auto* stores = reg.tryFind<WalletStores>();
    auto* repository = reg.tryFind<WalletRepository>();
    if (!channel || !password || !stores || !repository) return;
    const TimeSource* time = reg.tryFind<TimeSource>();
    auto* lifecycle = reg.tryFind<AppLifecycle>();

    auto deps = std::make_shared<WalletSendDeps>();
    deps->channel = channel;
    deps->repository = repository;
    deps->stores = stores;
    deps->time = time ? *time : TimeSource::system();
    deps->accountSn = [] {
        const SessionGateway* s = tryFind<SessionGateway>();
        return s && s->isLoggedIn() ? s->sn() : QString();
    };
    deps->derive = [password](QString sn, QString text) { return password->derive(std::move(sn), std::move(text)); };
    TimeSource sheetTime = deps->time;
    deps->ask = [channel, sheetTime, lifecycle](QString sn, WalletSendDeps::Check check) {
        return d::askPassword(channel, sheetTime, lifecycle, std::move(sn), std::move(check));
    };
    deps->say = [](QString text, MessageType type) { SnackbarUtil::say(text, type); };
    deps->closePage = [] { safeBack(routePath(RouteId::home)); };
    deps->shell = mainShell;
    deps->confirm = [](ConfirmDialogArgs args) { return d::confirm(std::move(args)); };
    deps->lifecycle = lifecycle;
    registerWalletSendPage(deps);
}

}  // namespace zk
