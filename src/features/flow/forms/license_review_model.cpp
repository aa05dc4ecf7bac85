/*
 * Instantiates the shared review model for licence reviews and names the error keys that mark a
 * submission as stale.
 */
#include "features/flow/forms/license_review_model.h"

#include "repositories/staff/admin/admin_license_api.h"

namespace zk {

template class DocReviewModel<LicenseReviewTraits>;

bool LicenseReviewTraits::staleKey(const QString& key) {
    return key == QLatin1String("shop.lic_not_pending") || key == QLatin1String("shop.not_found");
}

}  // namespace zk
