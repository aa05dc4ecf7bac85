#include "app/startup/ui/register_shop_moderation_ui.h"

#include "app/startup/startup_part.h"
#include "features/staff/shop_moderation/ui/register_shop_moderation_pages.h"
#include "page_parts/account/step_up/step_up_parts.h"
#include "services/account/step_up/staff_step_up.h"

#include <memory>

namespace zk {

void registerShopModerationUi(ShopModerationUiDeps ui) {
    HttpProvider* http = &needPart(ui.http, "session.http");
    SysadminRepository* sysadmin = ui.sysadmin;
    const StepUpParts* stepUp = ui.stepUp;
    ShopStoreAdminApi::StepUp run = [sysadmin, stepUp](QString path, Json body, std::function<void(const Result&)> onFail) {
        return runStepUp(sysadmin, stepUp ? stepUp->verifier.get() : nullptr, std::move(path), std::move(body),
                         std::move(onFail));
    };
    auto deps = std::make_shared<ShopModerationPagesDeps>();
    deps->storeApi = [http, run] { return std::make_shared<ShopStoreAdminApi>(http, run); };
    registerShopModerationPages(std::move(deps));
}

}  // namespace zk
