// The library client over the sysadmin repository: plain silent reads, writes
// through the staff step-up dialog.
#pragma once

#include "repositories/staff/shop_admin/shop_library_admin_api.h"

namespace zk {

class SysadminRepository;
class StepUpVerifier;

// Both must outlive the client; a null verifier lets a plan fail the call.
ShopLibraryAdminApi shopLibraryAdminApiOver(SysadminRepository* repository, StepUpVerifier* verifier);

// A sign call's answer in the reply form the media signer reads: {"items": [{"key", "url", "exp_ms"}]}.
Json shopLibSignedJson(const ShopLibraryAdminApi::Signed& signedUrls);

}  // namespace zk
