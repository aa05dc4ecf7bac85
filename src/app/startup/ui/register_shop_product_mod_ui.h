// The product moderation's start-up: "/admin/shop_product" over the staff
// step-up, its pictures through the shop's admin signer.
#pragma once

namespace zk {

class DictService;
class HttpProvider;
class ShopServices;
class SysadminRepository;
struct ShopLibraryPages;
struct StepUpParts;

struct ShopProductModUiDeps {
    HttpProvider* http = nullptr;
    SysadminRepository* sysadmin = nullptr;
    const StepUpParts* stepUp = nullptr;  // its verifier, read per call (it comes later)
    ShopServices* shop = nullptr;         // none: pictures show their placeholders
    const DictService* dicts = nullptr;
    ShopLibraryPages* library = nullptr;
};

// Before the route tree is first read.
void registerShopProductModUi(ShopProductModUiDeps deps);

}  // namespace zk
