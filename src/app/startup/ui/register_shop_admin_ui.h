// The catalogue administration's pages of the window phase: the category list
// in its two modes over the staff dictionary, its client over the sysadmin
// repository, the staff step-up and the file upload.
#pragma once

namespace zk {

class AdminRepository;
class FileService;
class SysadminRepository;
struct StepUpParts;

struct ShopAdminUiDeps {
    SysadminRepository* sysadmin = nullptr;
    AdminRepository* admin = nullptr;
    const StepUpParts* stepUp = nullptr;  // its verifier, read when a page opens (it comes later)
    FileService* files = nullptr;
};

// Before the route tree is first read.
void registerShopAdminUi(ShopAdminUiDeps deps);

}  // namespace zk
