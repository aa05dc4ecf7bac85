// Start-up of the buyer's checkout payment: its one ShopPayServices, which the
// registry owns and start-up hands on (StartupServices::shopPay). What was
// sent and not yet taken is submitted when a session becomes active (with the
// shop preview on), and what was put while the app lock was closed is written
// once the lock opens.
#pragma once

#include "services/shop/order/shop_pay_services.h"

#include <functional>

namespace zk {

class AppLifecycle;
class AppLockService;
class BalanceRepository;
class FileService;
class Registry;
class SessionHooks;
class ShopServices;
struct StepUpParts;
struct TimeSource;

struct ShopPayStartDeps {
    ShopServices* shop = nullptr;              // required: its poster
    BalanceRepository* balance = nullptr;      // required: the points step-up
    const StepUpParts* stepUp = nullptr;       // its dialog comes with the window
    FileService* files = nullptr;              // null: no claim screenshots
    const TimeSource* time = nullptr;          // required
    AppLifecycle* lifecycle = nullptr;
    SessionHooks* session = nullptr;
    AppLockService* appLock = nullptr;         // null: nothing is stored
    std::function<QString()> accountSn;        // "" while signed out
};

// After registerShop and registerFiles.
ShopPayServices* registerShopPay(Registry& reg, ShopPayStartDeps deps);

}  // namespace zk
