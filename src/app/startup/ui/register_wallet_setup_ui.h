// The window phase of the wallet setup: the create-wallet page and the wallet
// password sheet the wallet ports lend to signatures.
#pragma once

namespace zk {

class Registry;
class Router;
class ShellSlot;

// Needs: the vault, the wallet password, the wallet stores and the registrar
// of the first phase; the page's title goes to the "/main" shell.
void registerWalletSetupUi(Registry& reg, const ShellSlot* mainShell);
// Once the router exists: the sign-in pages sweep the wallets staged before
// login each time they open.
void registerWalletSetupRoutes(Registry& reg, Router* router);

}  // namespace zk
