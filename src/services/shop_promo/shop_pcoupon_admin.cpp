/*
 * Assembles the admin client from one repository, which serves both its posts and the staff
 * step-up built with the verifier.
 */
#include "services/shop_promo/shop_pcoupon_admin.h"

#include "repositories/admin/sysadmin_repository.h"
#include "services/step_up/staff_step_up.h"

namespace zk {

ShopPCouponAdminApi shopPCouponAdminOver(SysadminRepository* repository, StepUpVerifier* verifier) {
    return ShopPCouponAdminApi(ShopPCouponAdminApi::httpPost(repository), staffStepUpOver(repository, verifier));
}

}  // namespace zk
