/*
 * Turns a risk check by the cleanup object into a yes or no for the caller. Both functions take
 * the same path: no risk gives true without a dialog, a risk with no confirm callback gives false,
 * and otherwise the dialog's answer is returned. cleanup is dereferenced without a check, so it
 * must not be null.
 */
#include "services/wallet/state/wallet_removal_confirm.h"

#include "core/translator.h"
#include "services/wallet/state/wallet_local_cleanup.h"

#include <optional>

namespace zk {

QCoro::Task<bool> confirmWalletWipeAll(WalletLocalCleanup* cleanup, WalletConfirm confirm, QStringList sns) {
    auto checking = cleanup->wipeCheck(std::move(sns));
    const bool atRisk = co_await checking;
    if (!atRisk) co_return true;
    if (!confirm) co_return false;
    ConfirmDialogArgs args;
    args.title = zk::tr(QStringLiteral("wallet_remove_title"));
    args.content = zk::tr(QStringLiteral("wallet_wipe_all_warn"));
    args.danger = true;
    auto asking = confirm(std::move(args));
    const bool yes = co_await asking;
    co_return yes;
}

QCoro::Task<bool> confirmWalletRemoval(WalletLocalCleanup* cleanup, WalletConfirm confirm, QString sn) {
    auto checking = cleanup->removalCheck(std::move(sn));
    const std::optional<WalletLocalCleanup::Removal> removal = co_await checking;
    if (!removal) co_return true;
    if (!confirm) co_return false;
    ConfirmDialogArgs args;
    args.title = zk::tr(QStringLiteral("wallet_remove_title"));
    args.content = zk::tr(QStringLiteral("wallet_remove_warn"));
    // Without a backup, that warning comes first, a blank line sets it off from the usual one, and
    // the confirm button gets its own text.
    if (!removal->backedUp) {
        args.content = zk::tr(QStringLiteral("wallet_remove_not_backed_up")) + QStringLiteral("\n\n") + args.content;
        args.confirmText = zk::tr(QStringLiteral("wallet_remove_anyway"));
    }
    args.danger = true;
    auto asking = confirm(std::move(args));
    const bool yes = co_await asking;
    co_return yes;
}

}  // namespace zk
