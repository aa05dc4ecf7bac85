/*
 * Wires the product moderation pages to the HTTP client, the staff step-up, the shop's media
 * ports, the dictionaries and the library pages, then registers them.
 */
#include "app/startup/ui/register_shop_product_mod_ui.h"

#include "app/startup/startup_part.h"
#include "features/staff/shop_moderation/ui/register_shop_product_mod_pages.h"
#include "page_parts/account/step_up/step_up_parts.h"
#include "services/account/step_up/staff_step_up.h"
#include "services/shop/kit/shop_services.h"

#include <memory>

namespace zk {

void registerShopProductModUi(ShopProductModUiDeps ui) {
    HttpProvider* http = &needPart(ui.http, "session.http");
    SysadminRepository* sysadmin = ui.sysadmin;
    const StepUpParts* stepUp = ui.stepUp;
    // The verifier is looked up inside the closure at every write; reading it once here would
    // freeze a null if it is set later.
    ShopProductAdminApi::StepUp run = [sysadmin, stepUp](QString path, Json body) {
        return stepUpWrite(sysadmin, stepUp ? stepUp->verifier.get() : nullptr, std::move(path), std::move(body));
    };
    auto deps = std::make_shared<ShopProductModPagesDeps>();
    // Each call makes a new client, all sharing the same step-up run.
    deps->api = [http, run] { return std::make_shared<ShopProductAdminApi>(http, run); };
    ShopServices* shop = ui.shop;
    deps->ports = [shop] { return shop ? shop->mediaPorts() : ShopMediaPorts{}; };
    deps->dicts = ui.dicts;
    deps->library = ui.library;
    registerShopProductModPages(std::move(deps));
}

}  // namespace zk
