// The industry templates' start-up: the library's pages open a template's
// editor through it, over a library client whose writes run the staff step-up.
#pragma once

namespace zk {

struct ShopLibraryPages;
struct StepUpParts;
class SysadminRepository;

struct ShopIndustryUiDeps {
    SysadminRepository* sysadmin = nullptr;
    const StepUpParts* stepUp = nullptr;  // its verifier, read per call (it comes later)
    ShopLibraryPages* pages = nullptr;
};

void registerShopIndustryUi(ShopIndustryUiDeps deps);

}  // namespace zk
