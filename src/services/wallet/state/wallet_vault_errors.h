// The text keys wallet pages show for a failure of the vault (each key lives
// in the language packs); none when a failure has no text of its own and the
// page says what it was doing instead.
#pragma once

#include "models/wallet/common/wallet_exception.h"
#include "platform/wallet_signer.h"

#include <QString>

#include <exception>
#include <optional>

namespace zk {

// creating: the create and import pages (memory and time-out texts differ there).
std::optional<QString> walletVaultErrorKey(std::exception_ptr error, bool creating = false);
// Whether the vault's storage is what failed: a storageUnavailable kind, or any
// other failure of a vault that signs from software storage.
bool walletStorageUnavailable(const IWalletSigner& vault, std::exception_ptr error);
// The text for a failed look-up of the wallet (wallet home, settings, setup).
QString walletExistsErrorKey(const IWalletSigner& vault, std::exception_ptr error);

}  // namespace zk
