#include "app/startup/ui/register_shop_open_ui.h"

#include "app/startup/app_extensions.h"
#include "core/clock.h"
#include "core/controller/base_binding.h"
#include "core/feature_gate/feature_gate.h"
#include "core/keep_captures.h"
#include "core/snackbar_util.h"
#include "core/translator.h"
#include "core/uncaught_error.h"
#include "features/shop/manage/shop_open_controller.h"
#include "features/shop/manage/shop_profile_controller.h"
#include "features/shop/manage/ui/shop_open_view.h"
#include "features/shop/manage/ui/shop_profile_view.h"
#include "models/shop/common/shop_hours.h"
#include "page_parts/shop/clone/shop_clone_pages.h"
#include "page_parts/shop/manage/shop_entity_choice.h"
#include "repositories/shop/clone/shop_clone_api.h"
#include "routing/app_pages.h"
#include "routing/navigation.h"
#include "routing/root_navigator.h"
#include "routing/route_binding.h"
#include "services/account/address/address_regions.h"
#include "services/shop/kit/shop_category_repo.h"
#include "services/shop/kit/shop_services.h"
#include "services/shop/kit/ui/shop_console.h"
#include "services/shop/store/ui/shop_store_links.h"
#include "services/shop/store/ui/shop_store_logo.h"
#include "services/translate/server_translate_service.h"
#include "widgets/kit_ports.h"
#include "widgets/ui/app_dict_field.h"
#include "widgets/ui/app_select_field.h"

#include <QLocale>

#include <memory>

namespace zk {

namespace register_shop_open_ui_detail {

struct Ctx {
    AppExtensions* extensions = nullptr;
    ShopServices* shop = nullptr;
    TimeSource time;
    std::unique_ptr<ShopCloneApi> clone;
};

QWidget* context() {
    return dynamic_cast<QWidget*>(rootNavigator());
}

QString uiLang(ShopServices* shop) {
    const QString code = shop->deps().localeCode ? shop->deps().localeCode().left(2).toLower() : QString();
    return code.isEmpty() ? QStringLiteral("zh") : code;
}

QString region() {
    const QString name = QLocale::system().name();  // "ms_MY"
    const int cut = name.indexOf(QLatin1Char('_'));
    return cut < 0 ? QString() : name.mid(cut + 1).left(2).toUpper();
}

const ShopClonePages* clonePages(const AppExtensions* extensions) {
    for (const std::unique_ptr<ExtensionBag>& bag : extensions->windowBags)
        if (auto* found = dynamic_cast<const ShopClonePages*>(bag.get())) return found;
    return nullptr;
}

QCoro::Task<std::optional<QString>> pickCategory() {
    auto picking = pickDictItem(context(), QStringLiteral("shop_category"), zk::tr(QStringLiteral("shopm_categories")));
    co_return co_await picking;
}

// The groups the user may open a group store for, one to choose; a group that has a store
// carries its note and is not taken.
QCoro::Task<std::optional<QString>> pickGroup(QList<ShopOpenGroupItem> groups, QString current) {
    AppSelectOptions<QString> options;
    for (const ShopOpenGroupItem& g : groups) {
        AppSelectOption<QString> o{g.id, g.name.isEmpty() ? g.id : g.name};
        if (!g.note.isEmpty()) o.subtitle = g.note;
        options.push_back(o);
    }
    std::optional<QString> preselected;
    if (!current.isEmpty()) preselected = current;
    auto picking = pickSelectOption<QString>(context(), QStringLiteral("shop_open_group_"), std::move(options),
                                             zk::tr(QStringLiteral("shopm_pick_group")), preselected);
    const std::optional<AppSelectOption<QString>> picked = co_await picking;
    if (!picked) co_return std::nullopt;
    co_return std::as_const(picked->value);
}

QCoro::Task<> openStorePage(QString merchantid) {
    try {
        auto pushing = pushRoute(RouteId::shopStore, {{QStringLiteral("merchantid"), merchantid}});
        co_await pushing;
    } catch (const std::exception&) {
        // No router: nothing opened.
    }
}

ShopOpenDeps openDeps(Ctx* ctx) {
    ShopServices* shop = ctx->shop;
    ShopCloneApi* clone = ctx->clone.get();
    const AppExtensions* extensions = ctx->extensions;
    ShopOpenDeps d;
    d.openCheck = [shop] { return shop->manage().openCheck(); };
    d.open = [shop](Json body) { return shop->manage().open(std::move(body)); };
    d.cloneStart = [clone](ShopCloneOpts opts, QString idem) { return clone->start(std::move(opts), std::move(idem)); };
    d.storesChanged = [shop] { shop->stores().changed(); };
    // Read when used: the clone area registers its bag before this page opens.
    d.pickIndustry = keepCaptures([extensions](QList<ShopIndustryBrief> t) -> QCoro::Task<std::optional<ShopIndustryBrief>> {
        const ShopClonePages* pages = clonePages(extensions);
        if (!pages || !pages->pickIndustry) co_return std::nullopt;
        auto picking = pages->pickIndustry(std::move(t), QString());
        co_return co_await picking;
    });
    d.cloneMine = keepCaptures([extensions]() -> QCoro::Task<> {
        const ShopClonePages* pages = clonePages(extensions);
        if (!pages || !pages->wizard) co_return;
        auto wizard = pages->wizard(ShopCloneSetup{1, QString(), std::nullopt, 1, QString()});
        co_await wizard;
    });
    d.storeLink = &showShopStoreLinkSheet;
    d.openStore = &openStorePage;
    d.goKyc = &shopGoKyc;
    d.goEntityVerify = &shopGoEntityVerify;
    d.confirmLeave = &shopConfirmLeave;
    d.pickCategory = &pickCategory;
    d.pickGroup = &pickGroup;
    d.deviceTz = [](const QString& fromServer) { return shopDeviceTz(fromServer); };
    d.entityFeatureOn = [] { return FeatureGate::isOn(QStringLiteral("entity")); };
    d.uiLang = uiLang(shop);
    d.region = region();
    return d;
}

void registerOpenRoute(std::shared_ptr<Ctx> ctx) {
    PageSpec entry;
    entry.bindings.push_back(RouteBinding{[ctx](const RoutePage& page) {
        Registry& registry = routeRegistry(page);
        if (routeScopeHolds<ShopOpenController>(registry, {})) return;
        BaseBinding<ShopOpenController>([ctx] { return std::make_unique<ShopOpenController>(openDeps(ctx.get())); },
                                        DepMode::create)
            .apply(registry);
    }});
    entry.page = [ctx](const RoutePage&, QWidget* parent) -> QWidget* {
        ShopOpenController& c = find<ShopOpenController>();
        c.start();
        ShopOpenViewParts parts;
        parts.time = ctx->time;
        parts.categoryName = [](const QString& id) { return shopCategoryName(kitPort(kitPorts().dicts), id); };
        parts.regions = &addressRegions();
        auto* view = new ShopOpenView(c, std::move(parts), parent);
        const QString home = routePath(RouteId::shopMine);
        // A plain open closes with the new store's id; the store list opens its console.
        QObject::connect(&c, &ShopOpenController::opened, view,
                         [home](const QString& merchantid) { safeBack(home, std::any(merchantid)); });
        // A template open gives way to its clone job.
        QObject::connect(&c, &ShopOpenController::openJob, view, [](const QString& jobid) {
            replaceRoute(RouteId::shopCloneJob, {{QStringLiteral("jobid"), jobid}});
        });
        QObject::connect(&c, &ShopOpenController::leave, view, [home] { safeBack(home); });
        return view;
    };
    AppPages::setPage(RouteId::shopOpen, std::move(entry));
}

ShopProfileDeps profileDeps(Ctx* ctx) {
    ShopServices* shop = ctx->shop;
    ShopProfileDeps d;
    d.saveManage = [shop](Json body) { return shop->manage().saveManage(std::move(body)); };
    d.manage = [shop](QString merchantid) { return shop->manage().manage(std::move(merchantid)); };
    d.pickImage = [shop] { return shop->manage().pickImage(); };
    d.uploadImage = [shop](ShopImageFile file) { return shop->manage().uploadImage(std::move(file)); };
    d.pickCategory = &pickCategory;
    d.confirmLeave = &shopConfirmLeave;
    d.toast = [](const QString& text, MessageType type) { SnackbarUtil::say(text, type); };
    d.translate = kitPort(kitPorts().translate);
    d.needsTranslation = [](const QString& lang) { return ServerTranslateService::needs(lang); };
    d.uiLang = presentLanguageCode();
    d.deviceTz = shopDeviceTz();
    return d;
}

QCoro::Task<> openProfile(Ctx* ctx, ShopManage store) {
    RootNavigator* nav = rootNavigator();
    if (!nav) co_return;
    ShopServices* shop = ctx->shop;
    auto* c = new ShopProfileController(profileDeps(ctx), std::move(store));
    ShopProfileViewParts parts;
    parts.categoryName = [](const QString& id) { return shopCategoryName(kitPort(kitPorts().dicts), id); };
    parts.preview = [shop](const ShopProfilePreview& p) -> QWidget* {
        ShopStoreLogoArgs a;
        a.name = p.name;
        a.logo = p.media;
        a.imageBase = p.imageBase;
        a.imagePath = p.key;
        a.merchantid = p.merchantid;
        a.size = p.size;
        a.ports = shop->mediaPorts();
        a.icons = shop->shopIcons();
        return new ShopStoreLogo(std::move(a));
    };
    auto* page = new ShopProfileView(*c, std::move(parts));
    c->setParent(page);
    QObject::connect(c, &ShopProfileController::saved, page, [nav] { nav->pop(std::any(true)); });
    QObject::connect(c, &ShopProfileController::leave, page, [nav] { nav->pop(); });
    auto pushing = nav->pushPlain(QStringLiteral("shop_profile"), {}, page, {});
    co_await pushing;
}

}  // namespace register_shop_open_ui_detail

ShopOpenUi registerShopOpenUi(AppExtensions& extensions, ShopOpenUiDeps deps) {
    namespace d = register_shop_open_ui_detail;
    ShopOpenUi ui;
    if (!deps.shop) return ui;
    // The pages' clients live as long as the route and the opener that use them.
    auto ctx = std::make_shared<d::Ctx>();
    ctx->extensions = &extensions;
    ctx->shop = deps.shop;
    if (deps.time) ctx->time = *deps.time;
    ctx->clone = std::make_unique<ShopCloneApi>(ShopCloneApi::over(&deps.shop->repository()));
    d::registerOpenRoute(ctx);
    ui.profile = [ctx](ShopManage store) { return d::openProfile(ctx.get(), std::move(store)); };
    return ui;
}

}  // namespace zk
