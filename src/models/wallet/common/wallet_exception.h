// The one error type of the wallet vault and of the requests handed to it: the
// wallet core's, so what the vault raises and what the pages catch is one type.
#pragma once

#include "platform/wallet_core/wallet_error.h"

namespace zk {

using wallet::WalletError;
using wallet::WalletException;
using wallet::walletErrorName;
using wallet::walletErrorOf;

}  // namespace zk
