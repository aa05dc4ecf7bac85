/*
 * Fills the dependencies of the approval pages and of the account switching page from the session
 * area, then registers both. The callbacks hold the session's services through guarded pointers
 * and look at them when called, so they follow a change of account and cope with a service that is
 * gone. The wallet question and the pictures are optional and stay unset without their service.
 */
#include "app/startup/ui/register_account_pages_ui.h"

#include "app/startup/register_session.h"
#include "core/keep_captures.h"
#include "core/registered_time.h"
#include "core/result.h"
#include "core/router/router.h"
#include "core/snackbar_util.h"
#include "features/account/switch/ui/register_account_switch_page.h"
#include "features/account/approval/ui/register_approval_pages.h"
#include "routing/navigation.h"
#include "services/account/auth/accounts_service.h"
#include "services/account/auth/auth_service.h"
#include "services/chat/im/ui/im_avatar.h"
#include "services/wallet/state/wallet_removal_confirm.h"
#include "widgets/ui/overlay/overlay_dialogs.h"

#include <QPointer>

#include <stdexcept>

namespace zk {

void registerApprovalPagesUi(const SessionArea& session, const ShellSlot* mainShell) {
    ApprovalPageDeps deps;
    deps.devices = session.devices;
    deps.signKeys = session.keyAccess;
    QPointer<AuthService> auth(session.auth);
    // Asked at each call rather than stored, so it follows the account now signed in; signed out
    // gives an empty string.
    deps.activeSn = [auth] { return auth && auth->isLoggedIn() ? auth->sn() : QString(); };
    // The registered clock at each tick, so a test's manual time reaches the countdown.
    deps.time = registeredTime();
    deps.shell = mainShell;
    registerApprovalPages(std::move(deps));
}

void registerAccountSwitchUi(const SessionArea& session, WalletLocalCleanup* wallets, AvatarCache* avatars,
                             const ShellSlot* mainShell) {
    QPointer<AccountsService> accounts(session.accounts);
    QPointer<AuthService> auth(session.auth);
    // Without both services the function ends here and the page is not registered.
    if (!accounts || !auth) return;
    AccountSwitchDeps deps;
    deps.accounts = [accounts] { return accounts ? accounts->accounts() : QList<AccountBrief>{}; };
    deps.switchTo = keepCaptures([accounts](QString sn) -> QCoro::Task<bool> {
        if (!accounts) co_return false;
        auto switching = accounts->switchTo(std::move(sn));
        const bool opened = co_await switching;
        co_return opened;
    });
    deps.removeAccount = keepCaptures([accounts](QString sn) -> QCoro::Task<> {
        // A plain task has no result to report failure with, so a missing service is thrown;
        // returning quietly would look like a finished removal.
        if (!accounts) throw std::runtime_error("account switch: the saved accounts are gone");
        auto removing = accounts->removeAccount(std::move(sn));
        co_await removing;
    });
    deps.logout = keepCaptures([auth]() -> QCoro::Task<> {
        // Unlike a removal, a logout with no session service left simply ends.
        if (!auth) co_return;
        auto out = auth->logout(std::nullopt);
        co_await out;
    });
    // A deadline of 1 or more counts as pending, 0 as none.
    deps.setupPending = [auth] { return auth && auth->setupDeadline().get() >= 1; };
    deps.openAlone = [](RouteId id) {
        if (Router* router = rootRouter()) router->replaceAll(routePath(id));
    };
    const auto ask = [](ConfirmDialogArgs args) { return confirmDialog(std::move(args)); };
    deps.confirm = ask;
    // The port stays empty without wallets. The pointer is captured unguarded, so wallets has to
    // outlive the page's callbacks.
    if (wallets) {
        deps.confirmWalletRemoval = [wallets, ask](QString sn) { return confirmWalletRemoval(wallets, ask, std::move(sn)); };
    }
    deps.failToast = [](QString message) { SnackbarUtil::show(Result::fromError(message)); };
    deps.shell = mainShell;
    AccountAvatarMaker avatar;
    if (avatars) {
        // Copied into the maker below, which runs long after this function returns; the avatar
        // cache itself is held by plain pointer and must last as long.
        ImAvatarPorts ports{avatars, [auth] { return auth && auth->isLoggedIn() ? auth->sn() : QString(); }};
        avatar = [ports](const QString& sn, const QString& name, int radius) -> QWidget* {
            ImAvatarSpec spec;
            spec.sn = sn;
            spec.name = name;
            spec.radius = radius;
            return new ImAvatar(ports, spec);
        };
    }
    registerAccountSwitchPage(std::move(deps), std::move(avatar));
}

}  // namespace zk
