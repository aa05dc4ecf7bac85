/*
 * Wires the search page to the shop: one function gathers the services, preferences and dialogs
 * the page's state calls, another registers the route with them. When the route opens, its binding
 * makes a state from the route's parameters, and the page builder then finds that state and draws
 * the view over it. The state reaches the outside through these deps, so another source of data or
 * dialogs can be swapped in here. The deps hold plain pointers into the shop's services, which
 * have to outlive them.
 */
#include "features/shop/search/ui/register_shop_search_page.h"

#include "core/controller/base_binding.h"
#include "features/shop/search/ui/shop_search_view.h"
#include "routing/app_pages.h"
#include "routing/route_binding.h"
#include "services/shop/kit/shop_category_repo.h"
#include "services/shop/media/shop_no_image_pref.h"
#include "services/shop/kit/shop_services.h"
#include "services/shop/kit/shop_view_mode.h"
#include "services/shop/kit/ui/shop_card_list_build.h"
#include "services/shop/kit/ui/shop_filter_groups.h"
#include "widgets/ui/app_dict_field.h"
#include "widgets/ui/overlay/overlay_dialogs.h"

namespace zk {

namespace register_shop_search_page_detail {

QCoro::Task<std::optional<QString>> pickCategory(QString current, std::function<bool(const QString&)> offered) {
    DictOptionArgs args;
    args.pickParent = true;
    // The predicate judges a category by its id alone, so the dictionary item is cut down to that
    // before the call.
    args.filter = [offered = std::move(offered)](const DictItem& item) { return offered(item.id); };
    return pickDictItem(nullptr, QStringLiteral("shop_category"), zk::tr(QStringLiteral("shopb_filter_category")),
                        std::move(args), std::move(current));
}

}  // namespace register_shop_search_page_detail

ShopSearchDeps shopSearchDeps(ShopServices& shop, TimeSource time) {
    namespace d = register_shop_search_page_detail;
    ShopSearchDeps deps;
    deps.api = &shop.browse();
    deps.repo = &shop.categories();
    deps.metas = &shop.meta();
    deps.cache = shop.deps().resident;
    deps.place = shopPagePlaceOf(&shop.places());
    // Asked anew at each call, so a change of owner shows up in the next history read; the
    // no-image start value below is read once, while the deps are built.
    deps.history = [&shop] { return shop.searchHistory(); };
    deps.noImage = shopNoImageInitial();
    deps.autoNoImage = [] { return shopAutoNoImage(); };
    deps.confirm = [](ConfirmDialogArgs args) { return confirmDialog(std::move(args)); };
    ShopCategoryRepo* repo = &shop.categories();
    deps.attrFields = [repo](QString category) { return shopSearchAttrFields(repo, std::move(category)); };
    deps.pickCategory = &d::pickCategory;
    deps.readMode = [] { return ShopViewModePrefs().read(); };
    deps.writeMode = [](ShopViewMode mode) { ShopViewModePrefs().write(mode); };
    deps.time = std::move(time);
    deps.views.cardList = shopCardListBuild(shop);
    deps.views.filterGroups = [](QWidget* sheet, const ShopBrowseFilter& draft, std::function<void(ShopBrowseFilter)> update,
                                 const ShopFilterSpec& spec) { return shopFilterGroups(sheet, draft, update, spec); };
    return deps;
}

void registerShopSearchPage(ShopSearchDeps deps) {
    // The registered binding outlives this call and can run many times, so it shares one constant
    // set of deps and each new state is given a copy.
    auto shared = std::make_shared<const ShopSearchDeps>(std::move(deps));
    PageSpec entry;
    entry.bindings.push_back(RouteBinding{[shared](const RoutePage& page) {
        Registry& registry = routeRegistry(page);
        // A scope that already holds the state keeps it with its text and results; the parameters
        // of this call are then not read.
        if (routeScopeHolds<ShopSearchViewState>(registry, {})) return;
        const ShopSearchArgs args{page.param(QStringLiteral("q")), page.param(QStringLiteral("tab")),
                                  page.param(QStringLiteral("category"))};
        BaseBinding<ShopSearchViewState> binding([shared, args] { return std::make_unique<ShopSearchViewState>(*shared, args); },
                                                 DepMode::create);
        binding.apply(registry);
    }});
    entry.page = [](const RoutePage&, QWidget* parent) -> QWidget* {
        return new ShopSearchView(find<ShopSearchViewState>(), parent);
    };
    AppPages::setPage(RouteId::shopSearch, std::move(entry));
}

}  // namespace zk
