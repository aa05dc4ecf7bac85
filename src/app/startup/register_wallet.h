// Start-up of the own-key wallet's local side: the wallet repository among the
// repositories, the per-account wallet state (WalletStores) and the clean-up
// of an account's local wallet, with the session's steps (the view net back
// to mainnet at a session's turns, the clean-up on an account's removal and
// on the device wipe), the wallet check in front of the wipe's question and
// the vault's auto-lock on the app's life cycle, and the loader of the crypto
// assets the pay pages offer.
#pragma once

namespace zk {

class AppLifecycle;
class AuthService;
class HttpProvider;
class PayCryptoAssetsLoader;
class Locales;
class Registry;
class SessionHooks;
class WalletAutoLock;
class IWalletSigner;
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
    // The app's life cycle the vault's auto-lock follows, and the vault it locks; null: no auto-lock.
    AppLifecycle* lifecycle = nullptr;
    IWalletSigner* channel = nullptr;
};

struct WalletServices {
    WalletRepository* repository = nullptr;
    WalletStores* stores = nullptr;
    WalletLocalCleanup* cleanup = nullptr;
    WalletAutoLock* autoLock = nullptr;
    // The pay pages' crypto rows (registered for the pay area to take).
    PayCryptoAssetsLoader* payAssets = nullptr;
};

// Registers the wallet's local side, after the transport, the session and the languages.
WalletServices registerWallet(Registry& reg, WalletDeps deps);

}  // namespace zk
