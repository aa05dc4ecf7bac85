// The sheet that asks which wallet signs a new wallet login: the account's
// own wallet on this device, an external one, or neither when none can.
//
// Object names: "wallet_login_add_sheet", "wallet-login-add-local",
// "wallet-login-add-external", "wallet_login_add_none", "app_sheet_close".
#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

namespace zk {

class AppFormSheet;
class OverlayHost;

// The sheet alone; a tile closes it with "local" or "external".
AppFormSheet* walletLoginAddSheet(bool local, bool external);
// Shows it on host (the registered one when null); the kind picked, none when closed.
QCoro::Task<std::optional<QString>> showWalletLoginAddSheet(bool local, bool external, OverlayHost* host = nullptr);

}  // namespace zk
