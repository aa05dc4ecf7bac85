// The staff devices page of the window phase: the device list over the sysadmin repository,
// removals through the staff step-up, requests opened in the flow instance page; and the
// device key page over the staff key service; and the first-login set-up page.
#pragma once

namespace zk {

class AccountRepository;
class AdminKeyService;
class AuthenticatorStore;
class ClipboardGuard;
struct TimeSource;
class AuthService;
class FlowDetailPages;
class SysadminRepository;
struct StepUpParts;

struct SysDevicesUiDeps {
    SysadminRepository* sysadmin = nullptr;
    const StepUpParts* stepUp = nullptr;  // its verifier, read when a page opens (it comes later)
    AuthService* auth = nullptr;          // the signed-in account's number
    FlowDetailPages* flowPages = nullptr;
    AdminKeyService* staffKeys = nullptr;  // the device key page's service
    // The first-login set-up: the secret's call, the app's authenticator, the guarded copy.
    AccountRepository* accounts = nullptr;
    AuthenticatorStore* authenticator = nullptr;
    ClipboardGuard* clipboard = nullptr;
    const TimeSource* time = nullptr;
};

// Before the route tree is first read.
void registerSysDevicesUi(SysDevicesUiDeps deps);

}  // namespace zk
