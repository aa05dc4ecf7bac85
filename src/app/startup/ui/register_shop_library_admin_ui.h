// The platform library's start-up: one shared library client over the
// sysadmin repository, through which the shop's media signer signs the
// pictures of catalogue entries that staff look at.
#pragma once

#include <memory>

namespace zk {

class DictService;
class ShopLibraryAdminApi;
struct ShopLibraryPages;
struct StepUpParts;
class ShopMediaSigner;
class ShopServices;
class SysadminRepository;

struct ShopLibraryAdminUiDeps {
    SysadminRepository* sysadmin = nullptr;
    ShopServices* shop = nullptr;         // none: nothing to sign for
    ShopLibraryPages* pages = nullptr;    // the library's pages as other consoles open them
    const StepUpParts* stepUp = nullptr;  // the library page's writes ask through it
    const DictService* dicts = nullptr;   // category names in the library's filter sheet
};

// The signer's staff catalogue hook over api; each call asks for at most the client's limit of keys.
void registerShopLibraryAdmin(ShopMediaSigner& signer, std::shared_ptr<ShopLibraryAdminApi> api);

// The library page at its route, and a clone job's page in pages; before the route tree is first read.
void registerShopLibraryAdminUi(ShopLibraryAdminUiDeps deps);

}  // namespace zk
