/*
 * Registers the external wallets' detail and connect pages and gives the external signers their
 * sign-in page. registerWalletExtUi fills one shared set of dependencies per page, with helpers
 * that turn the window's dialogs and sheets into awaitable answers. The connect set does double
 * duty: it serves the connect page and is the template copied for each sign-in page. The service
 * and repository must outlive the pages, which hold raw pointers to them.
 */
#include "app/startup/ui/register_wallet_ext_ui.h"

#include "app/startup/startup_part.h"

#include "core/controller/dialogs.h"
#include "core/registry.h"
#include "core/snackbar_util.h"
#include "core/translator.h"
#include "features/wallet/ext/ext_signers.h"
#include "features/wallet/ext/ui/ext_login_page.h"
#include "features/wallet/ext/ui/register_wallet_ext_pages.h"
#include "repositories/wallet/common/wallet_repository.h"
#include "routing/guards.h"
#include "routing/navigation.h"
#include "services/account/step_up/wallet_step_up.h"
#include "services/wallet/ext/ext_wallet_service.h"
#include "widgets/ui/app_select_sheet.h"

#include <memory>

namespace zk {

namespace register_wallet_ext_ui_detail {

QCoro::Task<bool> confirm(ConfirmDialogArgs args) {
    Dialogs* dialogs = windowDialogs();
    // Without window dialogs the answer is no, so an action that needs consent does not go ahead.
    if (!dialogs) co_return false;
    auto asking = dialogs->confirmDialog(std::move(args));
    const bool yes = co_await asking;
    co_return yes;
}

QCoro::Task<std::optional<int>> askVisibility(int current) {
    AppSelectSheetArgs args;
    args.title = zk::tr(QStringLiteral("wallet_visibility_title"));
    args.keyPrefix = QStringLiteral("wallet_ext_vis");
    args.source = [] {
        return std::vector<AppSelectRowView>{
            {QStringLiteral("1"), zk::tr(QStringLiteral("wallet_visibility_self")), std::nullopt, 0, false},
            {QStringLiteral("2"), zk::tr(QStringLiteral("wallet_visibility_friends")), std::nullopt, 0, false},
            {QStringLiteral("3"), zk::tr(QStringLiteral("wallet_visibility_everyone")), std::nullopt, 0, false},
        };
    };
    // Row ids are the visibility numbers as text: a current value of 2 becomes "2" and marks the
    // friends row, and a pick of "3" comes back as 3. Closing the sheet without a pick gives
    // nullopt, so the caller can tell it from choosing the same value again.
    args.selectedId = QString::number(current);
    auto opening = AppSelectSheet::open(std::move(args));
    const std::optional<QString> picked = co_await opening;
    if (!picked) co_return std::nullopt;
    co_return picked->toInt();
}

QCoro::Task<std::optional<Result>> setReceive(WalletStepUp* stepUp, QString address, int visibility) {
    auto saving = stepUp->setExtReceive(std::move(address), visibility);
    std::optional<Result> out = co_await saving;
    co_return out;
}

}  // namespace register_wallet_ext_ui_detail

void registerWalletExtUi(const WalletUiParts& parts, const ShellSlot* shell) {
    namespace d = register_wallet_ext_ui_detail;
    auto* service = &needPart(parts.ext.service, "walletExt.service");
    auto* repo = &needPart(parts.wallet.repository, "wallet.repository");
    auto deps = std::make_shared<ExtDetailDeps>();
    deps->service = service;
    deps->repo = repo;
    // Without a step-up this hook stays empty, so whoever calls it has to test it first.
    if (auto* stepUp = parts.setup.stepUp)
        deps->setReceive = [stepUp](QString address, int visibility) { return d::setReceive(stepUp, std::move(address), visibility); };
    deps->confirm = &d::confirm;
    deps->askVisibility = &d::askVisibility;
    deps->say = [](QString text, MessageType type) { SnackbarUtil::say(text, type); };
    deps->leave = [] { safeBack(routePath(RouteId::mainWallet)); };
    deps->connectNow = [](QString address) {
        openRoute(RouteId::mainWalletExtConnect, {}, QVariantMap{{QStringLiteral("address"), address}});
    };
    deps->shell = shell;
    registerWalletExtPages(deps);

    auto connect = std::make_shared<ExtConnectDeps>();
    connect->service = service;
    connect->repo = repo;
    connect->confirm = &d::confirm;
    connect->say = deps->say;
    connect->leave = [] { safeBack(routePath(RouteId::mainWallet)); };
    connect->shell = shell;
    registerWalletExtConnectPage(connect);

    // The external signers' sign-in page, on the window's overlay, over the service and repository they give.
    if (auto* signers = parts.ext.signers)
        signers->setOpener([connect](std::shared_ptr<ExtLoginSink> sink, ExtWalletService* over, WalletRepository* local) {
            // A fresh copy for each opening, so the changes below do not leak into the connect
            // page's shared set. A null local repository keeps the one registered here; the
            // service is replaced in either case.
            ExtConnectDeps deps = *connect;
            deps.service = over;
            if (local) deps.repo = local;
            deps.leave = {};  // the page closes itself
            return openExtLoginPage(std::move(sink), std::move(deps));
        });
}

}  // namespace zk
