// The staff platform coupon client over the sysadmin repository, its writes
// through the staff step-up dialog.
#pragma once

#include "repositories/shop/promo/shop_pcoupon_admin_api.h"

namespace zk {

class SysadminRepository;
class StepUpVerifier;

// Both must outlive the client; a null verifier lets a plan fail the write.
ShopPCouponAdminApi shopPCouponAdminOver(SysadminRepository* repository, StepUpVerifier* verifier);

}  // namespace zk
