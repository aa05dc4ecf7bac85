// Start-up of the external wallets: the process's pending file box, the
// clean-up table and runner of WalletConnect data, and the one external-wallet
// service over the account's wallet-store preferences, registered right after
// the wallet repository, with its session steps (activation in the background,
// clean-up at a session's end, on an account's removal and in the wipe), the
// wallet clean-up's pending files and the receive page's default payer key.
#pragma once

namespace zk {

class AuthService;
class ExtPendingBox;
class ExtPendingChanges;
class ExtReceiptSweep;
class ExtSendTracking;
class ExtSigners;
class ExtWalletService;
class Registry;
class SessionHooks;
class IWalletSigner;
class WalletRepository;
class WalletStores;
struct BalancePoints;
struct TimeSource;
struct WalletCleanupPoints;
struct WalletPorts;

struct WalletExtDeps {
    WalletRepository* repository = nullptr;  // required
    const WalletStores* stores = nullptr;    // required
    SessionHooks* session = nullptr;         // required
    WalletCleanupPoints* cleanupPoints = nullptr;
    BalancePoints* balance = nullptr;
    IWalletSigner* channel = nullptr;  // whether an account has a local wallet; null: none has
    const TimeSource* time = nullptr;
    WalletPorts* ports = nullptr;  // gets the external signers
};

struct WalletExtServices {
    ExtWalletService* service = nullptr;
    ExtPendingBox* pendingBox = nullptr;
    ExtPendingChanges* pendingChanges = nullptr;
    ExtSendTracking* tracking = nullptr;  // the payments the send pages follow
    ExtReceiptSweep* sweep = nullptr;     // the wallet pages' sweep of the others' receipts
    ExtSigners* signers = nullptr;        // the sign-ins with an external wallet
};

WalletExtServices registerWalletExt(Registry& reg, WalletExtDeps deps);

}  // namespace zk
