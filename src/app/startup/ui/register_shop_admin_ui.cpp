#include "app/startup/ui/register_shop_admin_ui.h"

#include "app/startup/startup_part.h"
#include "features/staff/shop_admin/ui/register_shop_admin_pages.h"
#include "page_parts/account/step_up/step_up_parts.h"
#include "repositories/staff/admin/admin_repository.h"
#include "repositories/staff/admin/sysadmin_repository.h"
#include "services/account/step_up/step_up_verifier.h"
#include "services/staff/shop_admin/shop_admin_client.h"

#include <memory>

namespace zk {

void registerShopAdminUi(ShopAdminUiDeps ui) {
    SysadminRepository* sysadmin = &needPart(ui.sysadmin, "appData.sysadmin");
    AdminRepository* admin = &needPart(ui.admin, "admin repository");
    const StepUpParts* stepUp = ui.stepUp;
    FileService* files = ui.files;
    auto deps = std::make_shared<ShopAdminPagesDeps>();
    deps->dict = [admin] { return admin->dictDetail(QStringLiteral("shop_category")); };
    deps->api = [sysadmin, stepUp, files] {
        return std::make_shared<ShopAdminApi>(shopAdminApiOver(sysadmin, stepUp ? stepUp->verifier.get() : nullptr, files));
    };
    registerShopAdminPages(deps);
}

}  // namespace zk
