/*
 * Assembles what the store moderation pages need, namely client factories, the category picker and
 * the widgets of a store's detail page, and hands the bundle over in one registration at the end.
 * Staff writes of the clients share one step-up callback. The pointers from the argument are
 * captured one by one and used long after this function returns, so the objects behind them must
 * outlive the pages.
 */
#include "app/startup/ui/register_shop_moderation_ui.h"

#include "app/startup/startup_part.h"
#include "app/startup/ui/register_shop_ops_credit_ui.h"
#include "app/startup/ui/register_shop_ops_fund_ui.h"
#include "features/staff/shop_moderation/ui/register_shop_moderation_pages.h"
#include "page_parts/account/step_up/step_up_parts.h"
#include "core/uncaught_error.h"
#include "core/translator.h"
#include "page_parts/staff/shop_ops_credit/ui/shop_ops_credit_block.h"
#include "services/money/balance/ui/pay_method_icon.h"
#include "services/shop/kit/shop_services.h"
#include "services/shop/pay/shop_pay_api.h"
#include "services/shop/store/ui/shop_store_logo.h"
#include "services/staff/shop_admin/shop_library_rules.h"
#include "services/staff/shop_admin/shop_library_pages.h"
#include "services/staff/shop_ops/admin_shop_ops_client.h"
#include "services/staff/shop_ops/shop_ops_launch_points.h"
#include "routing/root_navigator.h"
#include "services/account/step_up/staff_step_up.h"
#include "services/shop/kit/shop_category_repo.h"
#include "widgets/kit_ports.h"
#include "widgets/ui/app_dict_field.h"

#include <memory>

namespace zk {

void registerShopModerationUi(ShopModerationUiDeps ui) {
    // The transport is the one dependency demanded through needPart; step-up, shop and library are
    // tested for null where they are used.
    HttpProvider* http = &needPart(ui.http, "session.http");
    SysadminRepository* sysadmin = ui.sysadmin;
    const StepUpParts* stepUp = ui.stepUp;
    // The verifier is fetched at each write, so one set after registration is still picked up.
    // Without step-up parts a null verifier is passed on.
    ShopStoreAdminApi::StepUp run = [sysadmin, stepUp](QString path, Json body) {
        return stepUpWrite(sysadmin, stepUp ? stepUp->verifier.get() : nullptr, std::move(path), std::move(body));
    };
    auto deps = std::make_shared<ShopModerationPagesDeps>();
    // Each call makes a new client with its own copy of run, so clients share no state beyond the
    // transport and the step-up objects.
    deps->storeApi = [http, run] { return std::make_shared<ShopStoreAdminApi>(http, run); };
    deps->indexApi = [http, run] { return std::make_shared<ShopIndexAdminApi>(http, run); };
    deps->pickCategory = [] {
        return pickDictItem(dynamic_cast<QWidget*>(rootNavigator()), QStringLiteral("shop_category"),
                            zk::tr(QStringLiteral("shopm_categories")));
    };
    // The dictionary port is looked up per call, not captured at registration.
    deps->categoryName = [](const QString& id) { return shopCategoryName(kitPort(kitPorts().dicts), id); };
    ShopServices* shop = ui.shop;
    ShopLibraryPages* library = ui.libraryPages;
    const ShopOpsLaunchPoints* launch = ui.launch;
    FlowDetailPages* flowPages = ui.flowPages;
    deps->detailParts = [shop, library, sysadmin, stepUp, launch, flowPages] {
        ShopStoreDetailParts parts;
        parts.picture = [shop](const ShopStoreDetail& d, const QString& name, const std::optional<ShopMedia>& media) -> QWidget* {
            ShopStoreLogoArgs a;
            a.name = name;
            a.logo = media;
            a.imageBase = d.store.imageBase;
            a.merchantid = d.store.merchantid;
            a.admin = true;  // private pictures through the staff's signer
            a.size = 52;
            // Without shop services the logo keeps its default ports; the name, id and picture
            // base are still set.
            if (shop) a.ports = shop->mediaPorts();
            return new ShopStoreLogo(std::move(a));
        };
        parts.payIcon = [](const ShopPayMethod& m) -> QWidget* { return new PayMethodIcon(shopPayIconOf(m)); };
        parts.cloneTitle = [](const ShopCloneJob& job) { return shopLibCloneTitle(job); };
        // Tested when the detail parts are built: with no library page for clone jobs the callback
        // stays empty.
        if (library && library->openCloneJob)
            parts.openCloneJob = [library](QString jobid) {
                // The page's own client: null lets the library use its shared one.
                QCoro::Task<> shown = library->openCloneJob(std::move(jobid), nullptr);
                // The callback returns nothing, so nobody can await this task; runDetached takes
                // it over under a name of its own.
                runDetached(std::move(shown), QStringLiteral("shop_store_clone_job"));
            };
        parts.creditBlock = [sysadmin, stepUp, launch, flowPages](QString merchantid, QWidget* parent) -> QWidget* {
            // The block as the operations console builds it: its penalty requests, fund page and code history.
            const ShopOpsFundUiDeps fund{sysadmin, stepUp, launch, flowPages};
            // The fund opener and the credit block are built from the same pointers. Both structs
            // are filled by position, so the order of these values must match their fields.
            ShopOpsCreditBlockDeps credit =
                shopOpsCreditBlockDepsOver(ShopOpsCreditUiDeps{sysadmin, stepUp, launch, shopOpsFundOpener(fund)});
            return new ShopOpsCreditBlock(std::move(credit), std::move(merchantid), false, parent);
        };
        return parts;
    };
    // A list row has only a name and an id to draw from: no logo, picture base or ports are set,
    // unlike the detail page's picture.
    deps->rowTile = [](const QString& name, const QString& merchantid, int size) -> QWidget* {
        ShopStoreLogoArgs a;
        a.name = name;
        a.merchantid = merchantid;
        a.admin = true;
        a.size = size;
        return new ShopStoreLogo(std::move(a));
    };
    registerShopModerationPages(std::move(deps));
}

}  // namespace zk
