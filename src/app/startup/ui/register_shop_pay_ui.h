// The checkout payment page ("/shop/pay") of the window phase: the payment
// calls over the shop's transport, the trading-password step-up and the file
// service's private area; crypto paid from the app's own wallet or a bound
// external one (one start at a time, with the transfer entries' flag);
// addresses, amounts and hashes copied through the guarded clipboard; the
// sent store of crypto payments; QR cards with save and share.
#pragma once

#include <QList>
#include <QString>
#include <QWidget>

#include <functional>

namespace zk {

class AppLifecycle;
class BalanceRepository;
class ClipboardGuard;
class Registry;
class ShopServices;
struct StepUpParts;
struct TimeSource;
struct WalletUiParts;

struct ShopPayUiDeps {
    ShopServices* shop = nullptr;  // none: the placeholder stays
    const TimeSource* time = nullptr;
    WalletUiParts* wallet = nullptr;
    BalanceRepository* balance = nullptr;
    const StepUpParts* stepUp = nullptr;  // its verifier, read when a payment starts
    ClipboardGuard* clipboard = nullptr;
    AppLifecycle* lifecycle = nullptr;
    std::function<QList<QWidget*>(QWidget* capture, QString fileName, QString keyPrefix)> qrEntries;
};

// After the wallet's transfer entry (registerWalletCardsUi), whose one start flag it shares.
void registerShopPayUi(Registry& reg, ShopPayUiDeps deps);

}  // namespace zk
