/*
 * Wires the user's store list and a store's console into the app: route bindings make the
 * controllers, page builders make the views, and both work through small callbacks over one
 * ShopServices object. Writes go to its manage client, records come from its resident store, and
 * cache changes reach a controller through follow(). Rows, pages and cards of other areas sit in
 * bags held by AppExtensions and are looked up when a page opens or a row is tapped, not at
 * registration. The callbacks hold raw pointers, so the services and the extensions must outlive
 * both routes.
 */
#include "app/startup/ui/register_shop_manage_ui.h"

#include "app/startup/app_extensions.h"
#include "core/cache/resident_cache.h"
#include "core/controller/base_binding.h"
#include "core/registry.h"
#include "core/router/router.h"
#include "core/snackbar_util.h"
#include "core/translator.h"
#include "core/uncaught_error.h"
#include "features/shop/manage/shop_console_rules.h"
#include "features/shop/manage/shop_manage_controller.h"
#include "features/shop/manage/shop_manage_pages.h"
#include "features/shop/manage/shop_mine_controller.h"
#include "features/shop/manage/shop_oplog_controller.h"
#include "features/shop/manage/shop_transfer_controller.h"
#include "features/shop/manage/ui/shop_console_rows.h"
#include "features/shop/manage/ui/shop_manage_view.h"
#include "features/shop/manage/ui/shop_mine_view.h"
#include "features/shop/manage/ui/shop_oplog_view.h"
#include "features/shop/manage/ui/shop_transfer_sheet.h"
#include "page_parts/shop/clone/shop_clone_pages.h"
#include "routing/app_pages.h"
#include "routing/navigation.h"
#include "routing/root_navigator.h"
#include "routing/route_binding.h"
#include "services/shop/kit/shop_services.h"
#include "services/shop/kit/ui/shop_console_rows.h"
#include "services/shop/store/ui/shop_store_logo.h"
#include "widgets/ui/app_select_sheet.h"
#include "widgets/ui/overlay/overlay_dialogs.h"

#include <QPointer>
#include <QVBoxLayout>
#include <QVariantMap>

#include <memory>

namespace zk {

namespace register_shop_manage_ui_detail {

// Returns the first window bag whose dynamic type is Bag, or null when none has been kept yet. The
// answer holds for the moment of the call: a null taken too early stays null although the bag is
// added later, so look it up as late as possible.
template <typename Bag>
const Bag* bagIn(const AppExtensions& extensions) {
    for (const std::unique_ptr<ExtensionBag>& bag : extensions.windowBags)
        if (auto* found = dynamic_cast<const Bag*>(bag.get())) return found;
    return nullptr;
}

// The locale is read afresh on each call, so a language change shows at the next use. Its first
// two letters are lowercased: "EN_us" gives "en". An unset callback or an empty code gives "zh".
QString uiLang(ShopServices* shop) {
    const QString code = shop->deps().localeCode ? shop->deps().localeCode().left(2).toLower() : QString();
    return code.isEmpty() ? QStringLiteral("zh") : code;
}

// Runs fn (bound to context) for each change of the resident cache that touches zone and key.
void follow(ShopServices* shop, QObject* context, ResidentZone zone, QString key,
            std::function<void(ResidentChangeKind)> fn) {
    ResidentCache* cache = shop->stores().cache();
    // Without a cache there is nothing to follow: fn is never called and no error is raised.
    if (!cache) return;
    QPointer<QObject> alive(context);
    // The listener belongs to the cache, not to the context, so it checks the QPointer before it
    // runs fn, which may capture the dying object.
    std::function<void()> stop = cache->listen([alive, zone, key, fn](const ResidentChange& change) {
        if (alive && change.touches(zone, key)) fn(change.kind);
    });
    // Ends the subscription together with the context. The cache is the receiver of this
    // connection, so if the cache goes first Qt drops the connection and stop() is not run for a
    // cache that no longer exists.
    QObject::connect(context, &QObject::destroyed, cache, [stop] { stop(); });
}

QVariantMap storeArgs(const QString& merchantid) { return QVariantMap{{QStringLiteral("merchantid"), merchantid}}; }

// The console of a store on the root stack; completes when it is left.
QCoro::Task<> pushConsole(QString merchantid) {
    // A RouterError is swallowed, so the caller's await ends normally, just as if the console had
    // been opened and left.
    try {
        co_await pushRoute(RouteId::shopManage, {}, std::any(storeArgs(merchantid)));
    } catch (const RouterError&) {
    }
}

// The open page's answer: the new store's id, "" for none.
QCoro::Task<QString> pushOpen() {
    std::any result;
    try {
        result = co_await pushRoute(RouteId::shopOpen);
    } catch (const RouterError&) {
    }
    // The pointer form of any_cast gives null instead of throwing when the result is empty or
    // holds another type. A page closed without an answer and a route that failed both end in the
    // empty string below.
    if (const QString* id = std::any_cast<QString>(&result)) co_return QString(*id);
    co_return QString();
}

// Copies the options into sheet rows once; the source hands out that same list whenever the sheet
// asks, so later changes to the options are not seen. The value of the chosen row comes back
// untouched.
QCoro::Task<std::optional<QString>> pickEntity(AppSelectOptions<QString> options) {
    AppSelectSheetArgs a;
    a.title = zk::tr(QStringLiteral("shopm_entity_bind"));
    a.keyPrefix = QStringLiteral("shop_manage_entity_");
    std::vector<AppSelectRowView> rows;
    for (const AppSelectOption<QString>& o : options) rows.push_back(AppSelectRowView{o.value, o.label, o.subtitle});
    a.source = [rows] { return rows; };
    co_return co_await AppSelectSheet::open(std::move(a));
}

// Gives the transfer controller just two callbacks, one to start the transfer and one for
// messages, and moves the store record into it. The task completes with the sheet's own answer.
QCoro::Task<bool> transferSheet(ShopServices* shop, ShopManage store) {
    ShopTransferDeps d;
    ShopManageApi* api = &shop->manage();
    d.start = [api](QString merchantid, QString sn, bool keepMe) { return api->startTransfer(merchantid, sn, keepMe); };
    d.toast = [](const QString& text, MessageType kind) { SnackbarUtil::say(text, kind); };
    co_return co_await ShopTransferSheet::open(new ShopTransferController(std::move(d), std::move(store)));
}

// The operation log pushed above the console; completes when it closes.
QCoro::Task<> openOplog(ShopServices* shop, TimeSource time, ShopManage store) {
    // Checked before any widget is made: the page has no parent until it is pushed, so leaving
    // later without a navigator would leak it.
    RootNavigator* nav = rootNavigator();
    if (!nav) co_return;
    ShopOplogDeps d;
    ShopManageApi* api = &shop->manage();
    d.oplog = [api](QString merchantid, QString sn, QString before) { return api->oplog(merchantid, sn, before); };
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("shop_oplog_page"));
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    d.filterSheet = [page](ShopOplogFilter current) { return ShopOplogView::filterSheet(page, std::move(current)); };
    // The page is the parent of both controller and view, so they are destroyed with it. That also
    // keeps the raw page pointer in filterSheet valid for as long as the controller holds the
    // callback.
    auto* c = new ShopOplogController(std::move(d), store.merchantid, page);
    column->addWidget(new ShopOplogView(*c, time, page));
    // Starts after the view has been built on the controller, so the view is already there for
    // whatever the start changes.
    c->start();
    co_await nav->pushPlain(QStringLiteral("shop_oplog"), {}, page, {});
}

// A contributed row as the console draws it.
ShopConsoleRowView viewOf(const ShopConsoleRow& row, const ShopManage& store) {
    ShopConsoleRowView v{row.key, row.icon, row.title, {}};
    // Copies both the row's function and the store into the callback, since the references passed
    // in may be gone when the row is tapped. A row without an opener leaves v.open empty.
    if (row.open) v.open = [open = row.open, store] { return open(store); };
    return v;
}

// Asks the contributing area for its rows at every call and keeps those that want to be shown for
// this store, in the area's order. With three rows of which the second declines, the result is the
// first and the third. A group nobody filled gives an empty list.
QList<ShopConsoleRowView> groupOf(const Ext<ShopConsoleRows::Rows>& group, const ShopManage& store) {
    QList<ShopConsoleRowView> out;
    if (!group) return out;
    for (const ShopConsoleRow& row : group())
        if (row.shownFor(store)) out << viewOf(row, store);
    return out;
}

// Maps the contributed bag to the console's groups, one by one; a new group has to be added here
// too or its rows stay out of the console. A null bag gives empty groups, so the console still
// lists its own rows.
ShopConsoleGroups groupsOf(const ShopConsoleRows* rows, const ShopManage& store) {
    ShopConsoleGroups g;
    if (!rows) return g;
    g.d = groupOf(rows->d, store);
    g.products = groupOf(rows->products, store);
    g.catalog = groupOf(rows->catalog, store);
    g.c2 = groupOf(rows->c2, store);
    g.c3 = groupOf(rows->c3, store);
    g.c4 = groupOf(rows->c4, store);
    g.c14 = groupOf(rows->c14, store);
    g.c15a = groupOf(rows->c15a, store);
    g.c15b = groupOf(rows->c15b, store);
    g.c17 = groupOf(rows->c17, store);
    return g;
}

// Reads the extension point at the time of the call; a point still empty completes at once and
// opens nothing. As a plain coroutine function it keeps the pointer and the store in its own frame
// while the page is open.
QCoro::Task<> openPoint(const Ext<ShopManagePages::Page>* point, ShopManage store) {
    if (*point) co_await (*point)(std::move(store));
}

// Captures the address of the point, not its present value, so a page filled in after the console
// was built is still found on tap. The bag must therefore stay at one address; it is held through
// a unique_ptr for that reason.
ShopConsolePages::Open pageOf(const Ext<ShopManagePages::Page>& point) {
    const Ext<ShopManagePages::Page>* at = &point;
    return [at](ShopManage store) { return openPoint(at, std::move(store)); };
}

// Builds the controller's whole view of the outside: reads from the resident store, writes through
// the manage client, and the dialogs, messages and navigation. The lambdas capture plain pointers
// into shop, so no controller may outlive it.
ShopManageDeps consoleDeps(ShopServices* shop) {
    ShopManageDeps d;
    ShopResident* stores = &shop->stores();
    ShopManageApi* api = &shop->manage();
    d.peek = [stores](QString id) { return stores->peekManage(id); };
    d.load = [stores](QString id, bool force) { return stores->manage(id, force); };
    d.featureOff = [stores] { return stores->featureOff(); };
    d.changed = [stores](QString id) { stores->changed(id); };
    d.watch = [shop](QObject* context, QString id, std::function<void()> refreshed) {
        follow(shop, context, ShopResident::manageZone(), id, [refreshed](ResidentChangeKind kind) {
            // Other kinds of change, invalidation among them, are dropped here; the store list
            // below reacts to that one as well.
            if (kind == ResidentChangeKind::refreshed) refreshed();
        });
    };
    d.setState = [api](QString id, QString version, qint64 state) { return api->setState(id, version, state); };
    d.leave = [api](QString id) { return api->leave(id); };
    d.cancelTransfer = [api](QString id) { return api->cancelTransfer(id); };
    d.close = [api](QString id, QString version) { return api->close(id, version); };
    d.bindEntity = [api](QString id, QString version, QString line) { return api->bindEntity(id, version, line); };
    d.openCheck = [api] { return api->openCheck(); };
    d.pickEntity = &pickEntity;
    d.confirm = [](ConfirmDialogArgs args) { return confirmDialog(std::move(args)); };
    d.transferSheet = [shop](ShopManage store) { return transferSheet(shop, std::move(store)); };
    d.toast = [](QString text, MessageType kind) { SnackbarUtil::say(text, kind); };
    d.leavePage = [] { safeBack(routePath(RouteId::shopMine)); };
    d.uiLang = [shop] { return uiLang(shop); };
    return d;
}

void registerManagePage(ShopServices* shop, TimeSource time, const AppExtensions* extensions, const ShopManagePages* pages) {
    PageSpec entry;
    entry.bindings.push_back(RouteBinding{[shop](const RoutePage& page) {
        Registry& registry = routeRegistry(page);
        // The binding can run again for a scope that already has its controller; leaving here
        // keeps that controller and its state.
        if (routeScopeHolds<ShopManageController>(registry, {})) return;
        // Taken out of the page now, so the factory below captures a string of its own rather than
        // a reference to the page.
        const QString merchantid = shopMerchantArg(page.arguments, page.query);
        BaseBinding<ShopManageController>(
            [shop, merchantid] { return std::make_unique<ShopManageController>(consoleDeps(shop), merchantid); },
            DepMode::create)
            .apply(registry);
    }});
    entry.page = [shop, time, extensions, pages](const RoutePage&, QWidget* parent) -> QWidget* {
        // Relies on the binding above having registered the controller for this route.
        ShopManageController& c = find<ShopManageController>();
        c.start();
        ShopManageViewParts parts;
        parts.time = time;
        // Read when the page opens: the areas that fill the bags register after this one.
        const ShopConsoleRows* contributed = bagIn<ShopConsoleRows>(*extensions);
        ShopConsolePages own;
        own.profile = pageOf(pages->profile);
        own.locations = pageOf(pages->locations);
        own.hours = pageOf(pages->hours);
        own.sections = pageOf(pages->sections);
        own.visibility = pageOf(pages->visibility);
        own.staff = pageOf(pages->staff);
        own.oplog = [shop, time](ShopManage store) { return openOplog(shop, time, std::move(store)); };
        // Runs for the store it is given each time, so contributed rows are filtered again when
        // the record changes. Only the bag pointer is fixed at opening; the console's own pages
        // are still resolved on tap.
        parts.rows = [contributed, own](const ShopManage& store) {
            return shopConsoleRowList(store, own, groupsOf(contributed, store));
        };
        parts.logo = [shop](const ShopManage& store, int size) -> QWidget* {
            ShopStoreLogoArgs a;
            a.name = store.displayName(uiLang(shop));
            a.logo = store.logoMedia;
            a.merchantid = store.merchantid;
            a.size = size;
            a.ports = shop->mediaPorts();
            return new ShopStoreLogo(std::move(a));
        };
        // The card is offered only if the clone area has filled manageCard by the time this page
        // opens; otherwise the part stays empty.
        if (const ShopClonePages* clone = bagIn<ShopClonePages>(*extensions); clone && clone->manageCard)
            parts.cloneCard = [clone](const ShopManage& store, std::function<QCoro::Task<>()> reload) {
                return clone->manageCard(store, std::move(reload), nullptr);
            };
        return new ShopManageView(c, std::move(parts), parent);
    };
    AppPages::setPage(RouteId::shopManage, std::move(entry));
}

// Looks the bag up at each call and completes at once when the clone area has not provided its
// jobs page.
QCoro::Task<> cloneJobs(const AppExtensions* extensions) {
    const ShopClonePages* clone = bagIn<ShopClonePages>(*extensions);
    if (clone && clone->jobs) co_await clone->jobs();
}

// The store list's counterpart of consoleDeps, with the same lifetime rule for shop and, through
// cloneJobs, for the extensions.
ShopMineDeps mineDeps(ShopServices* shop, const AppExtensions* extensions) {
    ShopMineDeps d;
    ShopResident* stores = &shop->stores();
    ShopManageApi* api = &shop->manage();
    d.peek = [stores] { return stores->peekMine(); };
    d.load = [stores](bool force) { return stores->mine(force); };
    d.featureOff = [stores] { return stores->featureOff(); };
    // A change that concerns no particular store is passed on as an empty id.
    d.changed = [stores](std::optional<QString> id) { stores->changed(id.value_or(QString())); };
    d.watch = [shop](QObject* context, std::function<void(bool)> onChange) {
        follow(shop, context, ShopResident::mineZone(), ShopResident::mineKey(), [onChange](ResidentChangeKind kind) {
            // True stands for a refreshed record and false for one that was invalidated; other
            // kinds do not reach the controller.
            if (kind == ResidentChangeKind::refreshed) onChange(true);
            else if (kind == ResidentChangeKind::invalidated) onChange(false);
        });
    };
    d.acceptInvite = [api](QString id) { return api->acceptInvite(id); };
    d.declineInvite = [api](QString id) { return api->declineInvite(id); };
    d.acceptTransfer = [api](QString id) { return api->acceptTransfer(id); };
    d.declineTransfer = [api](QString id) { return api->declineTransfer(id); };
    d.confirm = [](ConfirmDialogArgs args) { return confirmDialog(std::move(args)); };
    d.manage = &pushConsole;
    // Returns nothing to wait for, unlike manage and openStore, whose tasks last until the opened
    // page is left.
    d.storefront = [](QString id) { openRoute(RouteId::shopStore, {}, std::any(storeArgs(id))); };
    d.openStore = &pushOpen;
    // The clone area registers after this one: its bag is read when the row is tapped.
    d.cloneJobs = [extensions] { return cloneJobs(extensions); };
    return d;
}

void registerMinePage(ShopServices* shop, TimeSource time, const AppExtensions* extensions) {
    PageSpec entry;
    entry.bindings.push_back(RouteBinding{[shop, extensions](const RoutePage& page) {
        Registry& registry = routeRegistry(page);
        // As for the console: a controller already in this scope is kept.
        if (routeScopeHolds<ShopMineController>(registry, {})) return;
        BaseBinding<ShopMineController>([shop, extensions] { return std::make_unique<ShopMineController>(mineDeps(shop, extensions)); },
                                        DepMode::create)
            .apply(registry);
    }});
    entry.page = [shop, time](const RoutePage&, QWidget* parent) -> QWidget* {
        ShopMineController& c = find<ShopMineController>();
        c.start();
        ShopMineViewParts parts;
        parts.time = time;
        parts.logo = [shop](const QString& merchantid, const QString& name, const std::optional<ShopMedia>& logo,
                            int size) -> QWidget* {
            ShopStoreLogoArgs a;
            a.name = name;
            a.logo = logo;
            a.merchantid = merchantid;
            a.size = size;
            a.ports = shop->mediaPorts();
            return new ShopStoreLogo(std::move(a));
        };
        return new ShopMineView(c, std::move(parts), parent);
    };
    AppPages::setPage(RouteId::shopMine, std::move(entry));
}

}  // namespace register_shop_manage_ui_detail

// The bag is kept before shop is checked, so the returned reference is valid either way. The clock
// is copied, falling back to the system's, so time need only live during this call; extensions and
// the bag are captured by address and must stay.
ShopManagePages& registerShopManageUi(AppExtensions& extensions, ShopServices* shop, const TimeSource* time) {
    namespace d = register_shop_manage_ui_detail;
    ShopManagePages& pages = extensions.keep(std::make_unique<ShopManagePages>());
    if (!shop) return pages;
    const TimeSource clock = time ? *time : TimeSource::system();
    d::registerMinePage(shop, clock, &extensions);
    d::registerManagePage(shop, clock, &extensions, &pages);
    return pages;
}

}  // namespace zk
