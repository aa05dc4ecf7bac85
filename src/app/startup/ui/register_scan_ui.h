// The scanner's pages, its rule slots and the pick service.
#pragma once

#include "features/payment/scan_rules.h"

namespace zk {

class AppLifecycle;
class Registry;
struct ShellSlots;

// The named slots areas fill at start-up; the scanner walks them in order.
struct StartupRegistries {
    ScanRegistry scan{scanRuleOrder()};
};

// Fills the slots whose services are built (authenticator, im, pairing) and
// sets "/pay/scan", "/guest_scan", "/totp_scan" and "/main/scan_result".
// needs: the authenticator store, the group join and the device pairing; before the route tree is read.
StartupRegistries& registerScanUi(Registry& reg, ShellSlots& shells, AppLifecycle* lifecycle);

}  // namespace zk
