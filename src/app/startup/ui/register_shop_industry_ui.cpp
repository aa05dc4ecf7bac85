/*
 * Fills two openers on the library's pages, one for an industry template's editor and one for its
 * import, over the sysadmin repository. When called, an opener makes a fresh library client whose
 * plain posts go straight to the repository and whose other writes pass through the staff step-up.
 * The page ports are built once at start-up and copied into both openers. The closures keep raw
 * pointers, so the repository, the step-up parts and the library pages must outlive the pages
 * opened here.
 */
#include "app/startup/ui/register_shop_industry_ui.h"

#include "features/staff/shop_industry/ui/open_shop_industry_pages.h"
#include "core/translator.h"
#include "page_parts/account/step_up/step_up_parts.h"
#include "routing/root_navigator.h"
#include "services/shop/kit/shop_category_repo.h"
#include "services/staff/shop_admin/shop_admin_client.h"
#include "widgets/kit_ports.h"
#include "widgets/ui/app_dict_field.h"
#include "repositories/staff/admin/sysadmin_repository.h"
#include "services/account/step_up/staff_step_up.h"
#include "services/staff/shop_admin/shop_library_pages.h"

#include <memory>

namespace zk {

namespace register_shop_industry_ui_detail {

// A free coroutine: its frame keeps its own copies, not a closure's.
QCoro::Task<Result> postVia(SysadminRepository* repository, QString path, Json body, bool silent) {
    // Without a repository the caller gets a default Result and nothing is sent.
    if (!repository) co_return Result();
    co_return co_await repository->post(std::move(path), std::move(body), silent);
}

std::shared_ptr<ShopLibraryAdminApi> apiOver(SysadminRepository* sysadmin, const StepUpParts* stepUp) {
    auto post = [sysadmin](QString path, Json body, bool silent) {
        return postVia(sysadmin, std::move(path), std::move(body), silent);
    };
    // The verifier is looked up inside the closure, at each write, so one that is set after
    // start-up is still found; until then the write is given null.
    auto run = [sysadmin, stepUp](QString path, Json body) {
        return stepUpWrite(sysadmin, stepUp ? stepUp->verifier.get() : nullptr, std::move(path), std::move(body));
    };
    return std::make_shared<ShopLibraryAdminApi>(std::move(post), std::move(run));
}

// The platform's capabilities, read afresh for each visit of the page.
QCoro::Task<QList<std::pair<QString, QString>>> capsOf(SysadminRepository* sysadmin, const StepUpParts* stepUp) {
    // The client is a local of this coroutine, so it stays alive while its get() is awaited.
    ShopCapsAdminApi api = shopCapsAdminApiOver(sysadmin, stepUp ? stepUp->verifier.get() : nullptr);
    AdminCaps caps = co_await api.get();
    co_return std::move(caps.caps);
}

// The catalogue editor read-only, as the library's editor start-up fills it.
QCoro::Task<> viewCatalog(ShopLibraryPages* pages, QString catalogid) {
    // The point is tested when the page asks, not at start-up, so the catalogue editor may be
    // registered after this.
    if (!pages || !pages->openCatalogEditor) co_return;
    // The null client makes the opener build its own, and the closing true asks for read-only.
    co_await pages->openCatalogEditor(std::move(catalogid), nullptr, {}, QString(), true);
}

QCoro::Task<std::optional<QString>> pickCategory() {
    auto picking = pickDictItem(dynamic_cast<QWidget*>(rootNavigator()), QStringLiteral("shop_category"),
                                zk::tr(QStringLiteral("shopm_categories")));
    co_return co_await picking;
}

}  // namespace register_shop_industry_ui_detail

void registerShopIndustryUi(ShopIndustryUiDeps deps) {
    if (!deps.pages || !deps.sysadmin) return;
    SysadminRepository* sysadmin = deps.sysadmin;
    const StepUpParts* stepUp = deps.stepUp;
    ShopLibraryPages* pages = deps.pages;
    ShopIndustryPagePorts ports{deps.time, deps.lifecycle, &register_shop_industry_ui_detail::pickCategory,
                                [](const QString& code) { return shopCategoryName(kitPort(kitPorts().dicts), code); },
                                [sysadmin, stepUp] { return register_shop_industry_ui_detail::capsOf(sysadmin, stepUp); },
                                [pages](QString catalogid) { return register_shop_industry_ui_detail::viewCatalog(pages, std::move(catalogid)); }};
    deps.pages->openIndustryTemplate = [sysadmin, stepUp, ports](QString industryid) {
        return openShopIndustryTemplate(register_shop_industry_ui_detail::apiOver(sysadmin, stepUp), std::move(industryid),
                                        ports);
    };
    // Without a time source the import opener stays unset, while the template opener above is
    // filled either way.
    if (deps.time)
        deps.pages->openIndustryImport = [sysadmin, stepUp, ports] {
            return openShopIndustryImport(register_shop_industry_ui_detail::apiOver(sysadmin, stepUp), ports);
        };
}

}  // namespace zk
