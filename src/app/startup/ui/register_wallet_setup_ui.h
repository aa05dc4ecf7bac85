// The window phase of the wallet setup: the create-wallet page and the wallet
// password sheet the wallet ports lend to signatures.
#pragma once

#include "app/startup/ui/wallet_ui_parts.h"

namespace zk {

class Registry;
class Router;
class ScreenService;
class ShellSlot;

// Needs: the vault, the wallet password, the wallet stores, the registrar and
// the pre-login stash of the first phase (a missing one is a start-up error
// naming it); the page's title goes to the "/main" shell. Fills the retry and
// the adoption's resume in parts. screen: the secure hold of the phrase pages; none: no hold.
void registerWalletSetupUi(Registry& reg, WalletUiParts& parts, const ShellSlot* mainShell, ScreenService* screen);
// Once the router exists: the sign-in pages sweep the wallets staged before
// login each time they open.
void registerWalletSetupRoutes(const WalletSetupServices& setup, Router* router);

}  // namespace zk
