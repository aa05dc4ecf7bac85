// The scanner's pages, its rule slots and the pick service.
#pragma once

#include "features/money/payment/scan_rules.h"

namespace zk {

class AppLifecycle;
class AuthenticatorStore;
class BalanceRepository;
class DevicePairing;
class GroupJoin;
class Registry;
class ScanPicker;
class SecureClipboard;
struct ShellSlots;
struct StepUpParts;
struct TimeSource;

// The named slots areas fill at start-up; the scanner walks them in order.
struct StartupRegistries {
    ScanRegistry scan{scanRuleOrder()};
};

struct ScanUiDeps {
    ShellSlots* shells = nullptr;  // required
    AppLifecycle* lifecycle = nullptr;
    const TimeSource* time = nullptr;  // required
    AuthenticatorStore* authenticator = nullptr;  // none: no authenticator rule
    BalanceRepository* balance = nullptr;         // the balance codes' resolve
    const StepUpParts* stepUp = nullptr;          // its verifier, when the window has it
    GroupJoin* groupJoin = nullptr;               // none: no group rule
    DevicePairing* pairing = nullptr;             // none: no pairing rule
    SecureClipboard* clipboard = nullptr;         // the result page's copy
};

struct ScanUi {
    StartupRegistries* registries = nullptr;
    ScanPicker* picker = nullptr;  // the scan other pages ask for a value
};

// Fills the slots whose services are built (authenticator, im, pairing) and
// sets "/pay/scan", "/guest_scan", "/totp_scan" and "/main/scan_result".
// needs: the authenticator store, the group join and the device pairing; before the route tree is read.
ScanUi registerScanUi(Registry& reg, ScanUiDeps deps);

}  // namespace zk
