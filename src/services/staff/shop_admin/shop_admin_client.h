// The catalogue administration's clients over the sysadmin repository: plain
// silent reads, writes through the staff step-up dialog, icons uploaded by the
// file service under the sort "shop_category".
#pragma once

#include "repositories/staff/shop_admin/shop_admin_api.h"

namespace zk {

class FileService;
class SysadminRepository;
class StepUpVerifier;

// All must outlive the client; a null verifier lets a plan fail the call, a
// null file service fails every upload; pickIcon comes from the page's picker.
ShopAdminApi shopAdminApiOver(SysadminRepository* repository, StepUpVerifier* verifier, FileService* files,
                              ShopAdminApi::PickIcon pickIcon = {});
// Its writes end as refused on "shop.conflict" and "shop.bad_caps_rule", also from inside the dialog.
ShopCapsAdminApi shopCapsAdminApiOver(SysadminRepository* repository, StepUpVerifier* verifier);

}  // namespace zk
