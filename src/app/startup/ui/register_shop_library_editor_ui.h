// The catalogue entry editor's start-up: fills the library pages' point that
// other consoles open the editor through, over a library client with the
// staff step-up and the shop's category templates, names and signed pictures.
#pragma once

namespace zk {

class DictService;
struct ShopLibraryPages;
class ShopServices;
struct StepUpParts;
class SysadminRepository;

struct ShopLibraryEditorUiDeps {
    SysadminRepository* sysadmin = nullptr;
    const StepUpParts* stepUp = nullptr;  // its verifier, read per call (it comes later)
    ShopServices* shop = nullptr;
    const DictService* dicts = nullptr;
};

// Before the route tree is first read.
void registerShopLibraryEditorUi(ShopLibraryPages& pages, ShopLibraryEditorUiDeps deps);

}  // namespace zk
