// The store moderation's pages of the window phase: one store client per
// visit over the session's transport and the staff step-up.
#pragma once

namespace zk {

class HttpProvider;
class ShopLibraryPages;
class ShopServices;
class SysadminRepository;
struct ShopOpsLaunchPoints;
class FlowDetailPages;
struct StepUpParts;

struct ShopModerationUiDeps {
    HttpProvider* http = nullptr;
    SysadminRepository* sysadmin = nullptr;
    const StepUpParts* stepUp = nullptr;  // its verifier, read per call (it comes later)
    ShopServices* shop = nullptr;         // the admin signer of store pictures
    ShopLibraryPages* libraryPages = nullptr;  // a clone job's page
    const ShopOpsLaunchPoints* launch = nullptr;  // the credit block's penalty flows; none: not offered
    FlowDetailPages* flowPages = nullptr;         // the fund page's requests
};

// Before the route tree is first read.
void registerShopModerationUi(ShopModerationUiDeps deps);

}  // namespace zk
