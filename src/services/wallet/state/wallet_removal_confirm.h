// The questions asked before a step that would drop wallet data kept on this
// device: the app lock's removal (every local account) and an account's
// removal or deletion. Each asks only when there is wallet data to lose.
#pragma once

#include "core/controller/dialogs.h"

#include <QStringList>

#include <qcoro/qcorotask.h>

#include <functional>

namespace zk {

class WalletLocalCleanup;

// Shows a yes/no dialog; false when refused or dismissed.
using WalletConfirm = std::function<QCoro::Task<bool>(ConfirmDialogArgs)>;

// True when nothing needs a warning or the user confirmed the wipe of sns' wallets.
QCoro::Task<bool> confirmWalletWipeAll(WalletLocalCleanup* cleanup, WalletConfirm confirm, QStringList sns);
// True when the account keeps no vault wallet here or the user confirmed its removal.
QCoro::Task<bool> confirmWalletRemoval(WalletLocalCleanup* cleanup, WalletConfirm confirm, QString sn);

}  // namespace zk
