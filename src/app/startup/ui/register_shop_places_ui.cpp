/*
 * Provides the pages for a store's opening hours, locations and sections, and publishes them as
 * functions on a ShopPlacePages object that other areas call. Each opener builds callbacks over
 * the store-management client, creates a controller, puts its view on a page and pushes that page
 * on the root navigator. Hours and location editors answer whether something was saved; the lists
 * simply finish when closed. The published functions share one context, and the openers borrow it
 * as a raw pointer, so those functions must stay in place while a page is open.
 */
#include "app/startup/ui/register_shop_places_ui.h"

#include "app/startup/app_extensions.h"
#include "core/controller/dialogs.h"
#include "core/snackbar_util.h"
#include "core/translator.h"
#include "features/shop/manage/shop_loc_edit_controller.h"
#include "features/shop/manage/shop_loc_list_controller.h"
#include "features/shop/manage/shop_sec_controller.h"
#include "features/shop/manage/ui/shop_loc_edit_view.h"
#include "features/shop/manage/ui/shop_loc_list_view.h"
#include "features/shop/manage/ui/shop_sec_sheet.h"
#include "features/shop/manage/ui/shop_sec_view.h"
#include "layout/ui/appbar_widget.h"
#include "models/shop/common/shop_hours.h"
#include "page_parts/shop/manage/shop_hours_controller.h"
#include "page_parts/shop/manage/shop_hours_store_source.h"
#include "page_parts/shop/manage/shop_place_pages.h"
#include "page_parts/shop/manage/ui/shop_hours_view.h"
#include "repositories/shop/manage/shop_manage_api.h"
#include "routing/navigation.h"
#include "routing/root_navigator.h"
#include "services/account/address/address_regions.h"
#include "services/shop/places/shop_places.h"
#include "services/shop/kit/shop_services.h"
#include "services/shop/kit/ui/shop_console.h"
#include "services/shop/resource/ui/shop_res_pages.h"
#include "widgets/ui/overlay/overlay_dialogs.h"
#include "widgets/ui/date_time_wheel_sheet.h"

#include <QPointer>
#include <QVBoxLayout>

#include <memory>

namespace zk {

namespace register_shop_places_ui_detail {

// Owned by the lambdas registered below, which are themselves stored in the pages object. The
// pointer to pages is therefore a plain borrowed one: an owning pointer would form a cycle.
struct Ctx {
    ShopServices* shop = nullptr;
    ShopManageApi* api = nullptr;  // the shop's one store-management client
    ShopPlacePages* pages = nullptr;
    TimeSource time;
};

// Takes the first two letters of the locale code in lower case, so "EN_us" gives "en" and "zh-CN"
// gives "zh". A missing reader or an empty code falls back to "zh".
QString uiLang(ShopServices* shop) {
    const QString code = shop->deps().localeCode ? shop->deps().localeCode().left(2).toLower() : QString();
    return code.isEmpty() ? QStringLiteral("zh") : code;
}

void toast(QString text, MessageType type) {
    SnackbarUtil::say(text, type);
}

QCoro::Task<bool> confirmDelete(QString title, QString content) {
    ConfirmDialogArgs a;
    a.title = std::move(title);
    a.content = std::move(content);
    a.confirmText = zk::tr(QStringLiteral("delete"));
    a.danger = true;
    return confirmDialog(std::move(a));
}

// The callback and this coroutine share one slot, which stays empty unless the sheet is confirmed
// with a date and time. The result is in milliseconds since the epoch, and min and max are passed
// on as the wheel's limits.
QCoro::Task<std::optional<qint64>> pickMoment(QString title, QDateTime initial, QDateTime min, QDateTime max) {
    auto chosen = std::make_shared<std::optional<qint64>>();
    WheelSheetArgs args;
    args.title = std::move(title);
    args.mode = WheelMode::dateTime;
    args.initial = std::move(initial);
    args.minimum = std::move(min);
    args.maximum = std::move(max);
    args.onConfirm = [chosen](WheelValue v) -> QCoro::Task<bool> {
        if (v.dateTime) *chosen = v.dateTime->toMSecsSinceEpoch();
        co_return true;
    };
    co_await showDateTimeWheel(std::move(args));
    co_return std::as_const(*chosen);
}

// A page above every shell: the bar with its title over body; back pops. The title lives as long as the page.
QWidget* framed(const QString& name, const QString& title, QWidget* body) {
    // The page is created without a parent, so until it is pushed the caller is responsible for
    // it. The body is parented to it and goes with it.
    auto* page = new QWidget;
    page->setObjectName(name);
    auto* col = new QVBoxLayout(page);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    auto* text = new Rx<QString>(title);
    QObject::connect(page, &QObject::destroyed, [text] { delete text; });
    AppbarArgs bar;
    bar.title = text;
    // Looks the navigator up when tapped and pops without a result, so a page framed here cannot
    // report an answer through its back button.
    bar.backAction = [] {
        if (RootNavigator* nav = rootNavigator()) nav->pop();
    };
    col->addWidget(new AppbarWidget(std::move(bar), page));
    body->setParent(page);
    col->addWidget(body, 1);
    return page;
}

// Pushes a page whose controller answers closeWith; true when it answered true.
template <typename Controller>
QCoro::Task<bool> pushEditor(const QString& name, Controller* c, QWidget* page) {
    RootNavigator* nav = rootNavigator();
    if (!nav) {
        // Nothing will take the page over without a navigator, so it is deleted here and the
        // caller sees "not saved".
        delete page;
        co_return false;
    }
    // An empty optional is popped as an empty any, so it stays distinct from false on the way to
    // the navigator. The page is the context object, which ends the connection with it.
    QObject::connect(c, &Controller::closeWith, page,
                     [nav](std::optional<bool> result) { nav->pop(result ? std::any(*result) : std::any()); });
    const std::any answer = co_await nav->pushPlain(name, {}, page, {});
    // The pointer form of any_cast gives null instead of throwing when the answer is empty or not
    // a bool. So closeWith(true) ends as true, while closeWith(false), closeWith(nullopt) and a
    // pop without a result all end as false.
    const bool* saved = std::any_cast<bool>(&answer);
    co_return saved != nullptr&&* saved;
}

// Opens the hours editor for a store, or for one of its locations when one is given, and answers
// whether it was saved.
QCoro::Task<bool> openHours(Ctx* ctx, ShopManage store, std::optional<ShopLocation> location,
                            std::shared_ptr<ShopHoursSource> source) {
    ShopManageApi* api = ctx->api;
    ShopHoursDeps d;
    // A source handed in decides where the hours are read and saved; without one they belong to
    // the store or location. Here store and location are passed without a move because the
    // controller still needs them: they are moved into it further down, so that order must stay.
    d.source = source ? std::move(source) : std::make_shared<ShopStoreHoursSource>(api, store, location);
    // The rest action goes to the management client whichever source is in use.
    d.rest = [api](QString m, QString l, qint64 until) { return api->rest(std::move(m), std::move(l), until); };
    d.pickDay = &pickDay;
    d.pickMoment = &pickMoment;
    d.confirmLeave = &shopConfirmLeave;
    d.toast = &toast;
    d.clock = ctx->time.clock;
    auto* c = new ShopHoursController(std::move(d), std::move(store), std::move(location));
    QWidget* page = shopHoursPage(c, {}, ctx->time);
    c->start();
    co_return co_await pushEditor(QStringLiteral("shop_hours"), c, page);
}

// The same page for callers that only wait for it to close.
QCoro::Task<> showHours(Ctx* ctx, ShopManage store, std::optional<ShopLocation> location,
                        std::shared_ptr<ShopHoursSource> source) {
    co_await openHours(ctx, std::move(store), std::move(location), std::move(source));
}

// Opens the editor for one location, or for a new one when location is empty. Nested pages are
// reached through callbacks, with the hours page opened from here dropping its saved answer.
QCoro::Task<bool> openLocEditor(Ctx* ctx, ShopManage store, std::optional<ShopLocation> location) {
    ShopManageApi* api = ctx->api;
    ShopPlacePages* pages = ctx->pages;
    ShopLocEditDeps d;
    d.save = [api](Json body) { return api->saveLocation(std::move(body)); };
    d.locations = [api](QString m) { return api->locations(std::move(m)); };
    d.openHours = [ctx](ShopManage s, ShopLocation l) { return showHours(ctx, std::move(s), std::move(l), nullptr); };
    // The other areas' pages, read when the editor opens: they register after this area.
    if (pages->visibility) d.openVisibility = pages->visibility.function();
    // A point that is still empty leaves the callback unset. The function is taken over at this
    // moment, so a point filled while the editor is open takes effect at the next opening.
    if (pages->staff) d.openStaff = pages->staff.function();
    if (pages->invite) d.invite = pages->invite.function();
    d.confirmLeave = &shopConfirmLeave;
    d.toast = &toast;
    d.loadRegions = &addressRegionLoad;
    d.region = shopSystemRegion();
    d.deviceTz = shopDeviceTz();
    d.uiLang = uiLang(ctx->shop);
    auto* c = new ShopLocEditController(std::move(d), std::move(store), std::move(location));
    QWidget* page = shopLocEditPage(c);
    c->start();
    co_return co_await pushEditor(QStringLiteral("shop_loc_edit"), c, page);
}

// Pushes the list of a store's locations and finishes when it is popped. Its editor callback
// passes on whether the location was saved.
QCoro::Task<> openLocations(Ctx* ctx, ShopManage store) {
    RootNavigator* nav = rootNavigator();
    if (!nav) co_return;
    ShopManageApi* api = ctx->api;
    ShopLocListDeps d;
    d.locations = [api](QString m) { return api->locations(std::move(m)); };
    d.sort = [api](QString m, QStringList ids) { return api->sortLocations(std::move(m), std::move(ids)); };
    d.remove = [api](QString m, QString l, QString v) {
        return api->deleteLocation(std::move(m), std::move(l), std::move(v));
    };
    d.confirmDelete = &confirmDelete;
    d.openEditor = [ctx](ShopManage s, std::optional<ShopLocation> l) {
        return openLocEditor(ctx, std::move(s), std::move(l));
    };
    d.uiLang = uiLang(ctx->shop);
    // Read before store is moved into the controller on the next line. Kind 1 gets the title for a
    // single place, every other kind the one for locations.
    const bool personal = store.kind == 1;
    auto* c = new ShopLocListController(std::move(d), std::move(store));
    auto* body = new ShopLocListView(*c, ctx->time);
    // The body owns the controller and the page made by framed owns the body, so deleting the page
    // frees the whole chain.
    c->setParent(body);
    QWidget* page =
        framed(QStringLiteral("shop_loc_host"),
               zk::tr(personal ? QStringLiteral("shopm_row_place") : QStringLiteral("shopm_row_locations")), body);
    c->start();
    co_await nav->pushPlain(QStringLiteral("shop_loc"), {}, page, {});
}

// Shows one level of sections: the top one when parent is empty, otherwise the children of parent.
QCoro::Task<> openSections(Ctx* ctx, ShopManage store, std::optional<ShopSection> parent) {
    RootNavigator* nav = rootNavigator();
    if (!nav) co_return;
    ShopManageApi* api = ctx->api;
    ShopSecDeps d;
    d.sections = [api](QString m) { return api->sections(std::move(m)); };
    d.save = [api](QString m, QString s, QString p, ShopLabels name) {
        return api->saveSection(std::move(m), std::move(s), std::move(p), std::move(name));
    };
    d.sort = [api](QString m, QString p, QStringList ids) {
        return api->sortSections(std::move(m), std::move(p), std::move(ids));
    };
    d.remove = [api](QString m, QString s) { return api->deleteSection(std::move(m), std::move(s)); };
    d.confirmDelete = &confirmDelete;
    // The language is copied into the lambda now, because store is moved into the controller below
    // and must not be read after that.
    d.editName = [lang = store.lang](QString title, ShopLabels name) {
        return ShopSecSheet::open(lang, std::move(title), std::move(name));
    };
    // Opens a deeper level by calling this same function with the chosen section as parent, so
    // every level is a page of its own on the navigator and back returns to the one above.
    d.openLevel = [ctx](ShopManage s, ShopSection p) { return openSections(ctx, std::move(s), std::move(p)); };
    d.uiLang = uiLang(ctx->shop);
    auto* c = new ShopSecController(std::move(d), std::move(store), std::move(parent));
    auto* body = new ShopSecView(*c, ctx->time);
    c->setParent(body);
    // The host's object name tells the top level from a nested one, while both are pushed under
    // the same page name.
    QWidget* page =
        framed(c->top() ? QStringLiteral("shop_sec_host") : QStringLiteral("shop_sec_sub_host"), c->title(), body);
    c->start();
    co_await nav->pushPlain(QStringLiteral("shop_sec"), {}, page, {});
}

}  // namespace register_shop_places_ui_detail

// Always returns a pages object, owned by the extensions. Without a shop its functions stay empty,
// so callers must test them before calling.
ShopPlacePages& registerShopPlacesUi(AppExtensions& extensions, ShopServices* shop, ShopResPages* resPages,
                                     const TimeSource* time) {
    namespace d = register_shop_places_ui_detail;
    ShopPlacePages& pages = extensions.keep(std::make_unique<ShopPlacePages>());
    if (!shop) return pages;
    auto ctx = std::make_shared<d::Ctx>();
    ctx->shop = shop;
    ctx->api = &shop->manage();
    ctx->pages = &pages;
    // With no time given, the context keeps its default-constructed TimeSource.
    if (time) ctx->time = *time;
    // A plain lambda, not a coroutine: it starts the opener and returns its task. The opener
    // receives a raw pointer, so the shared_ptr captured here is what keeps the context alive.
    pages.locations = [ctx](ShopManage store) { return d::openLocations(ctx.get(), std::move(store)); };
    pages.hours = [ctx](ShopManage store, std::optional<ShopLocation> location) {
        return d::showHours(ctx.get(), std::move(store), std::move(location), nullptr);
    };
    // Starts at the top level, with no parent section.
    pages.sections = [ctx](ShopManage store) { return d::openSections(ctx.get(), std::move(store), std::nullopt); };
    if (resPages)
        resPages->hoursView = [ctx](ShopManage store, std::shared_ptr<ShopHoursSource> source) {
            // A resource brings its own hours source, so there is no location and the store's own
            // hours are not used as the source.
            return d::showHours(ctx.get(), std::move(store), std::nullopt, std::move(source));
        };
    return pages;
}

}  // namespace zk
