// Puts the local wallet login page at its route and registers the sheet that
// confirms opening an account for a new wallet.
#pragma once

namespace zk {

void registerWalletLoginPages();

}  // namespace zk
