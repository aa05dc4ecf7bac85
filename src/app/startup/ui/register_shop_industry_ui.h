// The industry templates' start-up: the library's pages open a template's
// editor through it, over a library client whose writes run the staff step-up.
#pragma once

namespace zk {

class AppLifecycle;
struct ShopLibraryPages;
struct StepUpParts;
class SysadminRepository;
struct TimeSource;

struct ShopIndustryUiDeps {
    SysadminRepository* sysadmin = nullptr;
    const StepUpParts* stepUp = nullptr;  // its verifier, read per call (it comes later)
    ShopLibraryPages* pages = nullptr;
    const TimeSource* time = nullptr;  // the import's polling; without it a new template offers no import
    AppLifecycle* lifecycle = nullptr;
};

void registerShopIndustryUi(ShopIndustryUiDeps deps);

}  // namespace zk
