// Start-up of the own-key wallet's local side: the wallet repository among the
// repositories, the per-account wallet state (WalletStores) and the clean-up
// of an account's local wallet, with the session's steps (the view net back
// to mainnet at a session's turns, the clean-up on an account's removal and
// on the device wipe) and the wallet check in front of the wipe's question.
#pragma once

namespace zk {

class AuthService;
class HttpProvider;
class Locales;
class Registry;
class SessionHooks;
class WalletLocalCleanup;
class WalletRepository;
class WalletStores;
struct WalletCleanupPoints;

struct WalletDeps {
    HttpProvider* http = nullptr;
    // The signed-in account (the relay reports' check) and the wipe's question.
    AuthService* auth = nullptr;
    SessionHooks* session = nullptr;
    // The parts the vault, setup and external-wallet areas lend the clean-up (AppExtensions's).
    const WalletCleanupPoints* cleanupPoints = nullptr;
    // The UI language the default fiat follows; null: none.
    const Locales* locales = nullptr;
};

struct WalletServices {
    WalletRepository* repository = nullptr;
    WalletStores* stores = nullptr;
    WalletLocalCleanup* cleanup = nullptr;
};

// Registers the wallet's local side, after the transport, the session and the languages.
WalletServices registerWallet(Registry& reg, WalletDeps deps);

}  // namespace zk
