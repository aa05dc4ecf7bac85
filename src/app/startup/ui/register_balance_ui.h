// The balance pages of the window phase: the home and the transfer page over
// the balance client, the session, navigation, toasts and the IM friends.
#pragma once

#include "services/money/balance/pay_source.h"

#include <qcoro/qcorotask.h>

#include <functional>

namespace zk {

class AuthService;
class AvatarCache;
class ClipboardGuard;
class FileRepository;
class FileService;
class ImageSaver;
class ImService;
class PayCryptoAssetsLoader;
class Registry;
class ScreenService;
class IWalletSigner;
class WalletRepository;
struct BalancePoints;
struct BalanceServices;
struct PushTargets;
struct StepUpParts;
struct TimeSource;

struct BalanceUiDeps {
    ImService* im = nullptr;             // none: no friends to pick from
    AvatarCache* avatars = nullptr;      // none: letters only
    const BalancePoints* points = nullptr;  // the wallet fiat, when an area fills it
    // The wallet's coins the pay pages offer; empty: only balance sources.
    std::function<QCoro::Task<QList<PaySource>>()> payCryptoAssets;
    PushTargets* push = nullptr;  // where a "balance_pending" push is opened
    // Required (a missing one is a start-up error naming it).
    const BalanceServices* balance = nullptr;  // the repository and the uncertain transfer keys
    AuthService* auth = nullptr;               // the signed-in account
    const TimeSource* time = nullptr;          // the registered clock; some pages read it at each visit
    // The step-up dialog joins later in the window phase: its verifier is read when a page's client is made.
    const StepUpParts* stepUp = nullptr;
    ClipboardGuard* clipboard = nullptr;       // none: nothing is copied
    ImageSaver* saver = nullptr;               // the receive code's save; none: not saved
    ScreenService* screen = nullptr;           // the receive page's secure hold; none: no hold
    FileService* files = nullptr;              // sealed codes and pay-method pictures; none: neither
    FileRepository* fileRepository = nullptr;  // a dropped pay-method picture's removal
    IWalletSigner* vault = nullptr;            // whether this device holds the account's wallet
    WalletRepository* wallets = nullptr;       // the networks of a scanned code
    const PayCryptoAssetsLoader* payAssets = nullptr;  // the wallet's coins when payCryptoAssets is empty
};

// Before the route tree is first read.
void registerBalanceUi(Registry& reg, BalanceUiDeps deps);

}  // namespace zk
