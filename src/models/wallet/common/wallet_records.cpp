/*
 * Derives the address from the key; "ext:" alone is not external, giving empty text.
 */
#include "models/wallet/common/wallet_records.h"

namespace zk {

bool WalletAccountArg::isExternal() const { return key.startsWith(QLatin1String("ext:")) && key.size() > 4; }

QString WalletAccountArg::address() const { return isExternal() ? key.mid(4) : QString(); }

}  // namespace zk
