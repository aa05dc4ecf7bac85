/*
 * Builds a client whose two halves share one repository: the plain posts and the step-up writes
 * both go through it.
 */
#include "services/shop/promo/shop_pcoupon_admin.h"

#include "repositories/staff/admin/sysadmin_repository.h"
#include "services/account/step_up/staff_step_up.h"

namespace zk {

ShopPCouponAdminApi shopPCouponAdminOver(SysadminRepository* repository, StepUpVerifier* verifier) {
    return ShopPCouponAdminApi(ShopPCouponAdminApi::httpPost(repository), staffStepUpWriteOver(repository, verifier));
}

}  // namespace zk
