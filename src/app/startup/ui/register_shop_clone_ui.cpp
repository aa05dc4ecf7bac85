/*
 * Connects the store cloning pages to the app. Registration builds one shared context and fills a
 * bag of functions; each page function creates a controller, gives it its network calls and
 * dialogs as callbacks, puts a view around it and pushes the view on the root navigator. The page
 * coroutines then wait until their page is popped, and a pick page hands its choice back as the
 * value of that pop. The wizard opens the pick pages and gives way to the job page, which opens
 * the report. Many callbacks hold the context, its client or the shop as raw pointers, so these
 * must outlive the pages.
 */
#include "app/startup/ui/register_shop_clone_ui.h"

#include "app/startup/app_extensions.h"
#include "core/cache/resident_cache.h"
#include "core/controller/base_binding.h"
#include "core/keep_captures.h"
#include "core/net/http_provider.h"
#include "core/snackbar_util.h"
#include "core/translator.h"
#include "features/shop/clone/shop_clone_controller.h"
#include "features/shop/clone/shop_clone_job_controller.h"
#include "features/shop/clone/shop_clone_list_controllers.h"
#include "features/shop/clone/shop_clone_pick_controller.h"
#include "page_parts/shop/clone/shop_clone_texts.h"
#include "features/shop/clone/ui/shop_clone_job_view.h"
#include "features/shop/clone/ui/shop_clone_list_views.h"
#include "features/shop/clone/ui/shop_clone_pick_view.h"
#include "features/shop/clone/ui/shop_clone_view.h"
#include "models/shop/common/shop_query.h"
#include "page_parts/shop/clone/shop_clone_card_controller.h"
#include "page_parts/shop/clone/shop_clone_pages.h"
#include "page_parts/shop/clone/shop_industry_pick.h"
#include "page_parts/shop/clone/ui/shop_clone_manage_card.h"
#include "page_parts/shop/clone/ui/shop_industry_views.h"
#include "page_parts/shop/clone/ui/shop_store_clone_button.h"
#include "page_parts/account/step_up/step_up_parts.h"
#include "repositories/shop/clone/shop_clone_api.h"
#include "repositories/shop/manage/shop_manage_api.h"
#include "routing/app_pages.h"
#include "routing/navigation.h"
#include "routing/root_navigator.h"
#include "routing/route_binding.h"
#include "services/shop/kit/shop_category_repo.h"
#include "services/shop/kit/shop_services.h"
#include "services/shop/kit/ui/shop_console.h"
#include "services/shop/media/ui/shop_media_image.h"
#include "services/shop/product/ui/shop_product_entries.h"
#include "services/shop/store/ui/shop_store_links.h"
#include "services/shop/store/ui/shop_store_logo.h"
#include "services/shop/kit/ui/shop_storefront_parts.h"
#include "services/account/step_up/step_up_entry.h"
#include "widgets/kit_ports.h"
#include "widgets/ui/overlay/overlay_dialogs.h"
#include "widgets/ui/app_dict_field.h"
#include "widgets/ui/app_filter_sheet.h"

#include <QLocale>
#include <QPointer>
#include <QVariantMap>

#include <memory>

namespace zk {

namespace register_shop_clone_ui_detail {

// Held by shared_ptr in the bag's functions and in the job route, while the page functions take it
// as a raw pointer. Callbacks also copy the raw api pointer out of it, so api must not be replaced
// once pages can open.
struct Ctx {
    AppExtensions* extensions = nullptr;
    ShopServices* shop = nullptr;
    // Borrowed and may be null; its verifier is looked up at each step-up, not at registration.
    const StepUpParts* stepUp = nullptr;
    AppLifecycle* lifecycle = nullptr;
    std::unique_ptr<ShopCloneApi> api;
    ShopManageApi* console = nullptr;  // the shop's one store client
    // A copy, so a source the caller changes later has no effect here; it keeps its default when
    // the caller passes none.
    TimeSource time;
};

// Null when there is no root navigator or when it is not a widget, since dynamic_cast passes null
// through.
QWidget* context() {
    return dynamic_cast<QWidget*>(rootNavigator());
}

// Two lower-case letters of the app's locale: "en_US" gives "en". Both a missing locale function
// and an empty code fall back to "zh".
QString uiLang(ShopServices* shop) {
    const QString code = shop->deps().localeCode ? shop->deps().localeCode().left(2).toLower() : QString();
    return code.isEmpty() ? QStringLiteral("zh") : code;
}

// The part after the underscore of the system locale, not of the app's language: for "ms_MY" the
// cut is at 2 and the result is "MY". A name without an underscore, such as "C", gives an empty
// region.
QString region() {
    const QString name = QLocale::system().name();  // "ms_MY"
    const int cut = name.indexOf(QLatin1Char('_'));
    return cut < 0 ? QString() : name.mid(cut + 1).left(2).toUpper();
}

// Searches by dynamic type and returns the first match, or null while that area has not
// registered. Callers should therefore search when they need the bag, not earlier.
template <typename Bag>
Bag* bagIn(AppExtensions* extensions) {
    for (const std::unique_ptr<ExtensionBag>& bag : extensions->windowBags)
        if (auto* found = dynamic_cast<Bag*>(bag.get())) return found;
    return nullptr;
}

// The console's record of a store, read past its cache.
QCoro::Task<ShopManage> manageOf(ShopServices* shop, QString merchantid) {
    Json body = Json::object();
    body["merchantid"] = toStd(merchantid);
    const Result r = co_await shop->repository().call(QStringLiteral("/shop/manage/get"), std::move(body));
    // Tested before the general failure, which would otherwise turn a switched-off feature into an
    // ordinary ShopManageError that callers cannot tell apart.
    if (r.key() == QLatin1String("feature.off")) throw ShopFeatureOffError();
    if (!r.isSuccess()) throw ShopManageError(r);
    // A success that carries no value is parsed from an empty object, so the caller gets a record
    // with whatever fromJson gives for absent fields and no exception.
    co_return ShopManage::fromJson(r.value().value_or(Json::object()));
}

// The user's store list and, with a store id, that store's console record are stale.
void storesChanged(ShopServices* shop, const QString& merchantid) { shop->stores().changed(merchantid); }

void warn(const QString& text) {
    SnackbarUtil::say(text, MessageType::warn);
}

// Posts through the user's step-up; a failure that ends it is shown by the transport's rule.
QCoro::Task<std::optional<Result>> stepUp(Ctx* ctx, QString path, Json body) {
    // The repository's address is taken here so that the begin callback depends on the repository
    // alone and not on ctx.
    ShopRepository* repo = &ctx->shop->repository();
    UserStepUpOptions options;
    // A null verifier is passed on when the parts are absent or have none yet; the post is still
    // attempted.
    options.verifier = ctx->stepUp ? ctx->stepUp->verifier.get() : nullptr;
    StepUpBegin begin = [repo](QString p, Json b) { return repo->call(std::move(p), std::move(b), true); };
    auto run = userStepUp(std::move(path), std::move(body), std::move(begin), std::move(options));
    std::optional<Result> outcome = co_await run;
    // An empty outcome passes without a message. A failure is returned to the caller even after it
    // was shown, so the caller must not show it a second time.
    if (outcome && !outcome->isSuccess() && shouldToast(*outcome)) SnackbarUtil::show(*outcome);
    co_return outcome;
}

// The job and report pages are plain pages above the root stack: they close
// first, or the console would open beneath them.
void openConsole(const QString& merchantid) {
    // Pops until the root stack is down to its base. The break matters: if a page refuses to
    // close, canPop stays true and the loop would never end.
    if (RootNavigator* nav = rootNavigator())
        while (nav->canPop())
            if (!nav->pop()) break;
    openRoute(RouteId::shopManage, {{QStringLiteral("merchantid"), merchantid}});
}

// Fills what the pushed job page and the job route have in common. onTop and openReport are left
// unset, because the two callers decide differently whether they are on top; each must set both
// before creating the controller.
ShopCloneJobDeps jobDeps(Ctx* ctx) {
    ShopCloneApi* api = ctx->api.get();
    ShopServices* shop = ctx->shop;
    ShopCloneJobDeps d;
    d.status = [api](QString id) { return api->status(std::move(id)); };
    d.cancel = [api](QString id) { return api->cancel(std::move(id)); };
    d.retry = [api](QString id) { return api->retry(std::move(id)); };
    d.abandon = [api](QString id, QString version) { return api->abandon(std::move(id), std::move(version)); };
    // Reads the console record afresh on each call, so the version comes from the server and not
    // from a cached store. The lambda is a coroutine, and a coroutine's frame does not copy the
    // lambda's captures: they stay in the closure object, which has to live until the body ends.
    // Hence keepCaptures, here and on the other coroutine lambdas.
    d.storeVersion = keepCaptures([shop](QString merchantid) -> QCoro::Task<QString> {
        const ShopManage store = co_await manageOf(shop, std::move(merchantid));
        QString version = store.version;
        co_return version;
    });
    d.confirm = [](ConfirmDialogArgs a) { return confirmDialog(std::move(a)); };
    d.warn = &warn;
    d.storeChanged = [shop](const QString& m) { storesChanged(shop, m); };
    d.openStore = &openConsole;
    d.lifecycle = ctx->lifecycle;
    d.time = ctx->time;
    return d;
}

// Lets the user filter the report by issue level, where 0 means all levels and 1 to 3 a single
// one. The current level goes in as the sheet's starting value.
QCoro::Task<std::optional<qint64>> pickLevel(qint64 level) {
    AppFilterBuilder<qint64> builder = [](QWidget*, const qint64& value, std::function<void(qint64)> set) {
        AppFilterChoice<qint64>::Args a;
        a.title = zk::tr(QStringLiteral("shopcln_report_level"));
        a.options = {{0, zk::tr(QStringLiteral("shopp_filter_all"))}};
        // Both the value and its text key come from l: for l = 2 the choice is 2 with the text
        // "shopcln_level_2". A further level needs a higher bound here and a matching text.
        for (qint64 l = 1; l <= 3; ++l)
            a.options.append({l, zk::tr(QStringLiteral("shopcln_level_") + QString::number(l))});
        a.keyPrefix = QStringLiteral("shop_clone_report_level_");
        a.first = true;
        a.value = value;
        a.onSelect = std::move(set);
        return QList<QWidget*>{new AppFilterChoice<qint64>(std::move(a))};
    };
    auto picking =
        showAppFilterSheet<qint64>(context(), std::move(builder), QStringLiteral("shop_clone_report_filter"), 0, level);
    co_return co_await picking;
}

// Finishes only when the report page is closed. The navigator is checked before anything is
// allocated, so without one the call simply ends; the other page functions do the same.
QCoro::Task<> openReport(Ctx* ctx, ShopCloneJob job) {
    RootNavigator* nav = rootNavigator();
    if (!nav) co_return;
    ShopCloneApi* api = ctx->api.get();
    ShopServices* shop = ctx->shop;
    AppExtensions* extensions = ctx->extensions;
    ShopCloneReportDeps d;
    d.issues = [api](QString id, QString cursor, qint64 level) {
        return api->issues(std::move(id), std::move(cursor), level);
    };
    d.manage = [shop](QString m) { return manageOf(shop, std::move(m)); };
    // Looks for the product pages when the user asks for the drafts, so the order in which the
    // areas register does not matter. If the bag or its list function is missing, nothing opens.
    d.openDrafts = keepCaptures([extensions](ShopManage store) -> QCoro::Task<> {
        ShopProductPages* pages = bagIn<ShopProductPages>(extensions);
        if (pages && pages->list) co_await pages->list(store, QStringLiteral("draft"));
    });
    d.openStore = &openConsole;
    d.pickLevel = &pickLevel;
    auto* c = new ShopCloneReportController(std::move(d), std::move(job));
    auto* page = new ShopCloneReportView(
        *c, [nav] { nav->pop(); }, [c] { c->openFilter(); }, ctx->time);
    // The view works on a reference to the controller, so the page takes ownership and the two are
    // destroyed together.
    c->setParent(page);
    c->start();
    co_await nav->pushPlain(QStringLiteral("shop_clone_report"), {}, page, {});
}

// Opens the job page above whatever is shown. It is reached from the bag, from the job list and
// from the wizard once a job has started.
QCoro::Task<> openJob(Ctx* ctx, QString jobid) {
    RootNavigator* nav = rootNavigator();
    if (!nav) co_return;
    ShopCloneJobDeps d = jobDeps(ctx);
    // onTop has to be in the deps before the view exists, so it reads the page through this shared
    // holder, which is filled right after the view is made. The QPointer turns null when the page
    // is destroyed, and onTop then answers false instead of touching a dead widget.
    auto pageRef = std::make_shared<QPointer<QWidget>>();
    // A plain page is on top while it is the one shown.
    d.onTop = [pageRef] { return *pageRef && (*pageRef)->isVisible(); };
    d.openReport = [ctx](ShopCloneJob job) { return openReport(ctx, std::move(job)); };
    auto* c = new ShopCloneJobController(std::move(d), std::move(jobid));
    auto* page = new ShopCloneJobView(
        *c, [nav] { nav->pop(); }, ctx->time);
    *pageRef = page;
    c->setParent(page);
    // Connected before start, so a close request raised while starting is not lost.
    QObject::connect(c, &ShopCloneJobController::closeRequested, page, [nav] { nav->pop(); });
    c->start();
    co_await nav->pushPlain(QStringLiteral("shop_clone_job"), {}, page, {});
}

QCoro::Task<> openJobs(Ctx* ctx) {
    RootNavigator* nav = rootNavigator();
    if (!nav) co_return;
    ShopCloneApi* api = ctx->api.get();
    ShopCloneListDeps d;
    d.list = [api](QString cursor) { return api->list(std::move(cursor)); };
    // Pushes the job page above the list, and the returned task ends when that page closes, so the
    // list can wait for the user's return.
    d.openJob = [ctx](QString jobid) { return openJob(ctx, std::move(jobid)); };
    auto* c = new ShopCloneListController(std::move(d));
    auto* page = new ShopCloneListView(
        *c, [nav] { nav->pop(); }, ctx->time);
    c->setParent(page);
    c->start();
    co_await nav->pushPlain(QStringLiteral("shop_clone_jobs"), {}, page, {});
}

// Returns the user's choice, or nullopt when there is no navigator or the page is closed without
// one.
QCoro::Task<std::optional<ShopClonePick>> openPick(Ctx* ctx, ShopClonePickArgs args) {
    RootNavigator* nav = rootNavigator();
    if (!nav) co_return std::nullopt;
    ShopCloneApi* api = ctx->api.get();
    ShopClonePickDeps d;
    d.tree = [api](qint64 kind, QString m, QString i, QString keyword, QString cursor) {
        return api->sourceTree(kind, std::move(m), std::move(i), std::move(keyword), std::move(cursor));
    };
    auto* c = new ShopClonePickController(std::move(d), std::move(args));
    auto* page = new ShopClonePickView(
        *c, [nav] { nav->pop(); }, ctx->time);
    c->setParent(page);
    // The choice travels as a std::any, and any_cast matches the exact type. What is put in here
    // must stay a ShopClonePick, or the cast after the push would fail quietly and look like a
    // cancelled pick.
    QObject::connect(c, &ShopClonePickController::finished, page,
                     [nav](const ShopClonePick& pick) { nav->pop(std::any(pick)); });
    c->start();
    const std::any result = co_await nav->pushPlain(QStringLiteral("shop_clone_pick"), {}, page, {});
    if (const auto* pick = std::any_cast<ShopClonePick>(&result)) co_return std::optional<ShopClonePick>(*pick);
    co_return std::nullopt;
}

// Built once per pick and copied into both the picker and the preview. It holds the shop pointer
// but not ctx.
ShopIndustryViewParts industryParts(Ctx* ctx) {
    ShopServices* shop = ctx->shop;
    ShopIndustryViewParts parts;
    parts.time = ctx->time;
    parts.categoryName = [](const QString& id) { return shopCategoryName(kitPort(kitPorts().dicts), id); };
    // Returns a widget without a parent; the view that asks for it has to place or own it.
    parts.cover = [shop](const ShopMedia& cover, const QString& name, int size) -> QWidget* {
        ShopMediaImageArgs a;
        a.media = cover;
        a.name = name;
        a.size = size;
        a.radius = 6;
        a.ports = shop->mediaPorts();
        return new ShopMediaImage(std::move(a));
    };
    return parts;
}

// Supplies the loading and the two pages, while shopPickIndustry decides which of them to show and
// when. Both pages push on the navigator found here, so it must stay alive until the pick ends.
QCoro::Task<std::optional<ShopIndustryBrief>> pickIndustry(Ctx* ctx, QList<ShopIndustryBrief> templates,
                                                           QString currency) {
    RootNavigator* nav = rootNavigator();
    if (!nav) co_return std::nullopt;
    ShopCloneApi* api = ctx->api.get();
    const ShopIndustryViewParts parts = industryParts(ctx);
    ShopIndustryPickPorts ports;
    ports.load = [api](QString id, QString cur) { return api->industry(std::move(id), std::move(cur)); };
    ports.showPreview = keepCaptures([nav, parts](ShopIndustryPreviewController* c) -> QCoro::Task<bool> {
        auto* page = new ShopIndustryPreviewView(
            *c, [nav] { nav->pop(); }, parts);
        // The controller is created by the caller of this port, yet the page becomes its owner, so
        // it must not be deleted elsewhere as well.
        c->setParent(page);
        QObject::connect(c, &ShopIndustryPreviewController::finished, page,
                         [nav](bool taken) { nav->pop(std::any(taken)); });
        const std::any result = co_await nav->pushPlain(QStringLiteral("shop_tpl_preview"), {}, page, {});
        const bool* taken = std::any_cast<bool>(&result);
        // Leaving by the back button pops without a bool, so the cast gives null and the preview
        // counts as not taken. Only an explicit true accepts the template.
        co_return taken&&* taken;
    });
    ports.showPicker = keepCaptures([nav, parts](ShopIndustryPickController* c) -> QCoro::Task<std::optional<ShopIndustryBrief>> {
        auto* page = new ShopIndustryPickView(
            *c, [nav] { nav->pop(); }, parts);
        c->setParent(page);
        QObject::connect(c, &ShopIndustryPickController::picked, page,
                         [nav](const ShopIndustryBrief& b) { nav->pop(std::any(b)); });
        const std::any result = co_await nav->pushPlain(QStringLiteral("shop_tpl_pick"), {}, page, {});
        if (const auto* brief = std::any_cast<ShopIndustryBrief>(&result))
            co_return std::optional<ShopIndustryBrief>(*brief);
        co_return std::nullopt;
    });
    auto picking = shopPickIndustry(std::move(ports), std::move(templates), std::move(currency));
    co_return co_await picking;
}

// Opens the wizard with the given setup. Clone calls go to the clone client, while the opening
// check and the locations come from the shop's store client.
QCoro::Task<> openWizard(Ctx* ctx, ShopCloneSetup setup) {
    RootNavigator* nav = rootNavigator();
    if (!nav) co_return;
    ShopCloneApi* api = ctx->api.get();
    ShopManageApi* console = ctx->console;
    ShopServices* shop = ctx->shop;
    ShopCloneDeps d;
    d.sources = [api] { return api->sources(); };
    d.openCheck = [console] { return console->openCheck(); };
    d.locations = [console](QString m) { return console->locations(std::move(m)); };
    d.check = [api](ShopCloneOpts o) { return api->check(std::move(o)); };
    // The idem value is made by the controller and passed through unchanged, so this layer must
    // not create one of its own on a repeated start.
    d.start = [api](ShopCloneOpts o, QString idem) { return api->start(std::move(o), std::move(idem)); };
    d.pickIndustry = [ctx](QList<ShopIndustryBrief> t, QString cur) {
        return pickIndustry(ctx, std::move(t), std::move(cur));
    };
    d.pick = [ctx](ShopClonePickArgs args) { return openPick(ctx, std::move(args)); };
    d.pickOverwrite = &showShopCloneOverwriteSheet;
    d.pickCategory = [] {
        return pickDictItem(context(), QStringLiteral("shop_category"), zk::tr(QStringLiteral("shopm_categories")));
    };
    d.confirmLeave = &shopConfirmLeave;
    d.warn = &warn;
    d.storesChanged = [shop](const QString& m) { storesChanged(shop, m); };
    // Language and region are read once per opening; a change made while the wizard is open shows
    // only the next time.
    d.uiLang = uiLang(shop);
    d.region = region();
    auto* c = new ShopCloneController(std::move(d), std::move(setup));
    ShopCloneViewParts parts;
    parts.time = ctx->time;
    parts.categoryName = [](const QString& id) { return shopCategoryName(kitPort(kitPorts().dicts), id); };
    parts.storeLogo = [shop](const ShopStoreInfo& info, int size) -> QWidget* {
        ShopStoreLogoArgs a;
        a.name = info.name;
        // Both forms of the logo are handed over, the media record and the older-style base with
        // path, and the widget chooses between them.
        a.logo = info.logoMedia;
        a.imageBase = info.imageBase;
        a.imagePath = info.logo;
        a.merchantid = info.merchantId;
        a.size = size;
        a.ports = shop->mediaPorts();
        a.icons = shop->shopIcons();
        return new ShopStoreLogo(std::move(a));
    };
    auto* page = new ShopCloneView(*c, std::move(parts));
    c->setParent(page);
    QObject::connect(c, &ShopCloneController::leave, page, [nav] { nav->pop(); });
    // A started job's page takes the wizard's place.
    QObject::connect(c, &ShopCloneController::openJob, page, [nav, ctx](const QString& jobid) {
        // The wizard is popped first, since popping after the push would close the new job page
        // instead. The job page runs detached because a signal handler cannot await it.
        nav->pop();
        runDetached(openJob(ctx, jobid), QStringLiteral("shop clone job"));
    });
    c->start();
    co_await nav->pushPlain(QStringLiteral("shop_clone"), {}, page, {});
}

// Gives null when the store should not show the card, so the caller must check before adding it to
// a layout.
QWidget* manageCard(Ctx* ctx, ShopClonePages* pages, const ShopManage& store, std::function<QCoro::Task<>()> reload,
                    QWidget* parent) {
    if (!shopCloneCardVisible(store)) return nullptr;
    ShopManageApi* console = ctx->console;
    ShopServices* shop = ctx->shop;
    ShopCloneCardDeps d;
    d.confirm = [](ConfirmDialogArgs a) { return confirmDialog(std::move(a)); };
    d.saveManage = [console](Json body) { return console->saveManage(std::move(body)); };
    // Two separate notices: this one marks the user's store list and console record as stale, the
    // next one concerns the store kept in the resident cache.
    d.consoleChanged = [shop](const QString& m) { storesChanged(shop, m); };
    d.storeChanged = [shop](const QString& m) { shopStoreResidentChanged(shop->deps().resident, m); };
    // Reads the wizard from the bag at the moment of the tap, and does nothing if it is unset. The
    // bag is held by a raw pointer and so must outlive the card.
    d.openWizard = keepCaptures([pages](ShopCloneSetup setup) -> QCoro::Task<> {
        if (pages->wizard) co_await pages->wizard(std::move(setup));
    });
    d.reload = std::move(reload);
    const QString lang = uiLang(shop);
    auto links = [shop, lang](const ShopManage& s, QWidget* into) {
        ShopStoreQrArgs a;
        a.merchantid = s.merchantid;
        a.name = s.displayName(lang);
        a.logo = s.logoMedia;
        a.ports = shop->mediaPorts();
        a.icons = shop->shopIcons();
        return shopStoreLinkRows(std::move(a), into);
    };
    return new ShopCloneManageCard(new ShopCloneCardController(std::move(d), store), std::move(links), parent);
}

// Makes the job page reachable as a route. The binding puts a controller into the route's
// registry, and the page function then finds it there.
void registerJobRoute(std::shared_ptr<Ctx> ctx) {
    PageSpec entry;
    entry.bindings.push_back(RouteBinding{[ctx](const RoutePage& page) {
        Registry& registry = routeRegistry(page);
        // The binding may run again for a route that already has its controller; returning here
        // keeps that one and its state.
        if (routeScopeHolds<ShopCloneJobController>(registry, {})) return;
        // The id can come from the arguments of a push or from the jobid parameter of the route.
        const QString jobid = shopCloneJobArg(page.arguments, page.param(QStringLiteral("jobid")));
        BaseBinding<ShopCloneJobController>(
            [ctx, jobid] {
                ShopCloneJobDeps d = jobDeps(ctx.get());
                // The route page is on top while its route is, with nothing above it.
                d.onTop = [] {
                    RootNavigator* nav = rootNavigator();
                    return currentRouteName() == routePath(RouteId::shopCloneJob) && !(nav && nav->canPop());
                };
                // The controller's callback holds ctx raw; the page entry below keeps the
                // shared_ptr that makes this valid.
                Ctx* raw = ctx.get();
                d.openReport = [raw](ShopCloneJob job) { return openReport(raw, std::move(job)); };
                return std::make_unique<ShopCloneJobController>(std::move(d), jobid);
            },
            DepMode::create)
            .apply(registry);
    }});
    // Here the controller belongs to the registry, so unlike on the pushed pages the view must not
    // become its parent, or it would be deleted twice.
    entry.page = [ctx](const RoutePage&, QWidget* parent) -> QWidget* {
        ShopCloneJobController& c = find<ShopCloneJobController>();
        c.start();
        auto* view = new ShopCloneJobView(c, {}, ctx->time, parent);
        // This page was not pushed on the root stack, so closing uses safeBack, with the shopMine
        // path, and not the navigator's pop.
        QObject::connect(&c, &ShopCloneJobController::closeRequested, view,
                         [] { safeBack(routePath(RouteId::shopMine)); });
        return view;
    };
    AppPages::setPage(RouteId::shopCloneJob, std::move(entry));
}

}  // namespace register_shop_clone_ui_detail

// Call once at start-up. Without a shop the bag is returned with its functions empty and no route
// is set, so users of the bag must test a function before calling it.
ShopClonePages& registerShopCloneUi(AppExtensions& extensions, ShopCloneUiDeps deps) {
    namespace d = register_shop_clone_ui_detail;
    ShopClonePages& pages = extensions.keep(std::make_unique<ShopClonePages>());
    if (!deps.shop) return pages;
    // The pages' clients live as long as the points that open them.
    auto ctx = std::make_shared<d::Ctx>();
    ctx->extensions = &extensions;
    ctx->shop = deps.shop;
    ctx->stepUp = deps.stepUp;
    ctx->lifecycle = deps.lifecycle;
    if (deps.time) ctx->time = *deps.time;
    // The step-up callback is stored inside the client that ctx owns. Capturing the shared_ptr
    // there would make ctx keep itself alive for ever, so it gets the raw pointer.
    d::Ctx* raw = ctx.get();
    ctx->api =
        std::make_unique<ShopCloneApi>(ShopCloneApi::over(&deps.shop->repository(), [raw](QString path, Json body) {
            return d::stepUp(raw, std::move(path), std::move(body));
        }));
    ctx->console = &deps.shop->manage();
    pages.wizard = [ctx](ShopCloneSetup setup) { return d::openWizard(ctx.get(), std::move(setup)); };
    pages.jobs = [ctx] { return d::openJobs(ctx.get()); };
    pages.job = [ctx](QString jobid) { return d::openJob(ctx.get(), std::move(jobid)); };
    pages.pickIndustry = [ctx](QList<ShopIndustryBrief> templates, QString currency) {
        return d::pickIndustry(ctx.get(), std::move(templates), std::move(currency));
    };
    ShopClonePages* bag = &pages;
    // The bag's own address is captured, not a copy, so the card sees the wizard function as it is
    // when tapped.
    pages.manageCard = [ctx, bag](const ShopManage& store, std::function<QCoro::Task<>()> reload, QWidget* parent) {
        return d::manageCard(ctx.get(), bag, store, std::move(reload), parent);
    };
    // The button's handler copies the store info, because the reference is valid only while the
    // bar is being built.
    if (deps.storefront)
        deps.storefront->cloneBar = [bag](const ShopStoreInfo& info, QWidget* parent) -> QWidget* {
            return new ShopStoreCloneButton(
                [bag, info] {
                    if (bag->wizard)
                        runDetached(bag->wizard(ShopCloneSetup{3, info.merchantId, info, 1, QString()}),
                                    QStringLiteral("shop clone"));
                },
                parent);
        };
    // The route's page keeps the context for as long as it is registered.
    d::registerJobRoute(ctx);
    return pages;
}

}  // namespace zk
