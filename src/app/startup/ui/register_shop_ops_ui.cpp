#include "app/startup/ui/register_shop_ops_ui.h"

#include "app/startup/startup_part.h"
#include "app/startup/ui/register_shop_ops_claims_ui.h"
#include "app/ui/unavailable_page.h"
#include "core/translator.h"
#include "features/staff/shop_ops/ui/register_shop_ops_home.h"
#include "page_parts/account/step_up/step_up_parts.h"
#include "services/staff/shop_ops/admin_shop_ops_access.h"
#include "services/staff/shop_ops/admin_shop_ops_builtin.h"
#include "services/staff/shop_ops/admin_shop_ops_client.h"

#include <memory>

namespace zk {

namespace register_shop_ops_ui_detail {

// A section whose page is not built yet opens the "not available yet" page
// under its own title, never nothing.
std::function<QWidget*(QWidget*)> placeholder(const char* titleKey) {
    const QString key = QString::fromLatin1(titleKey);
    return [key](QWidget* parent) -> QWidget* { return new UnavailablePage(zk::tr(key), true, parent); };
}

QCoro::Task<std::optional<AdminShopOpsHome>> loadFresh(AdminShopOpsAccess* access, std::shared_ptr<AdminShopOpsApi> api) {
    auto loading = access->load(api.get(), true);
    std::optional<AdminShopOpsHome> home = co_await loading;
    co_return home;
}

}  // namespace register_shop_ops_ui_detail

void registerShopOpsUi(ShopOpsUiDeps ui) {
    namespace d = register_shop_ops_ui_detail;
    SysadminRepository* sysadmin = &needPart(ui.sysadmin, "appData.sysadmin");
    AdminShopOpsAccess* access = &needPart(ui.access, "shop ops access");
    AdminShopOpsSections* sections = &needPart(ui.sections, "extensions.shopOpsSections");
    AdminShopOpsPages pages;
    pages.orders = d::placeholder("shopops_sec_orders");
    ShopOpsClaimsPages claims = shopOpsClaimsPages(
        ShopOpsClaimsUiDeps{ui.sysadmin, ui.stepUp, access, ui.clipboard, ui.screen, ui.time, ui.launch});
    pages.qr = std::move(claims.qr);
    pages.risk = std::move(claims.risk);
    registerAdminShopOpsSections(*sections, pages);
    const StepUpParts* stepUp = ui.stepUp;
    auto deps = std::make_shared<ShopOpsHomePagesDeps>();
    deps->sections = sections;
    deps->load = [sysadmin, stepUp, access] {
        auto api = std::make_shared<AdminShopOpsApi>(adminShopOpsApiOver(sysadmin, stepUp ? stepUp->verifier.get() : nullptr));
        return d::loadFresh(access, std::move(api));
    };
    registerShopOpsHomePage(std::move(deps));
}

}  // namespace zk
