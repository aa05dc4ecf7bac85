// Start-up of the wallet's setup side: the step-up road of wallet changes and
// the registration of the wallet's addresses, lent to the wallet login as its
// address registrar (in place of the "not available" default).
#pragma once

namespace zk {

class Registry;
class WalletChannel;
class WalletRegistrar;
class WalletRepository;
class WalletStepUp;
class WalletStores;
struct WalletPorts;

struct WalletSetupDeps {
    WalletPorts* ports = nullptr;  // required: its registrar is filled
    WalletChannel* channel = nullptr;
    WalletRepository* repository = nullptr;
    WalletStores* stores = nullptr;
};

struct WalletSetupServices {
    WalletStepUp* stepUp = nullptr;
    WalletRegistrar* registrar = nullptr;
};

// After the wallet's local side (registerWallet) and the vault.
WalletSetupServices registerWalletSetup(Registry& reg, WalletSetupDeps deps);

}  // namespace zk
