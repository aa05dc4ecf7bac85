// The checkout payment page ("/shop/pay") of the window phase, over start-up's
// payment parts (calls, step-up, private uploads, the sent store); crypto paid from the app's own wallet or a bound
// external one (one start at a time, with the transfer entries' flag);
// addresses, amounts and hashes copied through the guarded clipboard; QR
// cards with save and share.
#pragma once

#include <QList>
#include <QString>
#include <QWidget>

#include <functional>

namespace zk {

class AppLifecycle;
class ClipboardGuard;
class Registry;
class ShopPayServices;
class ShopServices;
struct TimeSource;
struct WalletUiParts;

struct ShopPayUiDeps {
    ShopServices* shop = nullptr;  // none: the placeholder stays
    const TimeSource* time = nullptr;
    WalletUiParts* wallet = nullptr;
    ShopPayServices* pay = nullptr;  // start-up's payment calls, sent store and sender; none: the placeholder stays
    ClipboardGuard* clipboard = nullptr;
    AppLifecycle* lifecycle = nullptr;
    std::function<QList<QWidget*>(QWidget* capture, QString fileName, QString keyPrefix)> qrEntries;
};

// After the wallet's transfer entry (registerWalletCardsUi), whose one start flag it shares.
void registerShopPayUi(Registry& reg, ShopPayUiDeps deps);

}  // namespace zk
