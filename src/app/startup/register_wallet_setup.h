// Start-up of the wallet's setup side: the step-up road of wallet changes and
// the registration of the wallet's addresses, lent to the wallet login as its
// address registrar, and the stash of wallets made before login (both in place
// of the "not available" defaults).
#pragma once

namespace zk {

class Registry;
class IWalletSigner;
class WalletRegistrar;
class WalletRepository;
class WalletStepUp;
class WalletStores;
class WalletVaultStash;
struct WalletCleanupPoints;
struct WalletPorts;

// What start-up lends the wallet setup (the pages' own deps are WalletSetupDeps).
struct WalletSetupStartDeps {
    WalletPorts* ports = nullptr;  // required: its registrar is filled
    IWalletSigner* channel = nullptr;
    WalletRepository* repository = nullptr;
    WalletStores* stores = nullptr;
    // Its staging records are filled with the pre-login stash; none: left alone.
    WalletCleanupPoints* cleanup = nullptr;
};

struct WalletSetupServices {
    WalletStepUp* stepUp = nullptr;
    WalletRegistrar* registrar = nullptr;
    WalletVaultStash* stash = nullptr;  // none without the wallet password
};

// After the wallet's local side (registerWallet) and the vault.
WalletSetupServices registerWalletSetup(Registry& reg, WalletSetupStartDeps deps);

}  // namespace zk
