/*
 * Opens the resources page, the group page and the resource editor, and supplies the bookable tile
 * and the resource attribute input. One shared Ctx carries the clients, and the closures put into
 * pages and slots own it, while the functions below take it as a raw pointer. Pages nest: the
 * resources page opens groups and the editor, and a group page opens the editor too. Each page
 * function builds deps, a controller and a view, parents the controller to the view, frames it,
 * starts the controller and then waits on the navigator. Removals, confirmation and change notices
 * run through the same few helpers wherever they start.
 */
#include "app/startup/ui/register_shop_resource_ui.h"

#include "app/startup/app_extensions.h"
#include "core/controller/dialogs.h"
#include "core/snackbar_util.h"
#include "core/translator.h"
#include "core/uncaught_error.h"
#include "features/shop/resource/shop_res_edit_controller.h"
#include "features/shop/resource/shop_res_group_controller.h"
#include "features/shop/resource/shop_res_group_sheet_controller.h"
#include "features/shop/resource/shop_res_sched_source.h"
#include "features/shop/resource/shop_resources_controller.h"
#include "features/shop/resource/ui/shop_res_group_sheet.h"
#include "features/shop/resource/ui/shop_res_group_view.h"
#include "features/shop/resource/ui/shop_resource_edit_view.h"
#include "features/shop/resource/ui/shop_resource_view.h"
#include "layout/ui/appbar_widget.h"
#include "page_parts/shop/resource/ui/shop_res_attr_field.h"
#include "page_parts/shop/resource/ui/shop_staff_bookable_tile.h"
#include "repositories/shop/manage/shop_manage_api.h"
#include "repositories/shop/resource/shop_res_api.h"
#include "routing/navigation.h"
#include "routing/root_navigator.h"
#include "services/shop/kit/shop_services.h"
#include "services/shop/kit/ui/shop_console.h"
#include "services/shop/kit/ui/shop_edit_slots.h"
#include "services/shop/resource/shop_res_delete.h"
#include "services/shop/resource/shop_res_resident.h"
#include "services/shop/resource/ui/shop_res_pages.h"
#include "widgets/ui/app_icons.h"
#include "widgets/ui/app_select_field.h"
#include "widgets/ui/overlay/overlay_dialogs.h"

#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <memory>

namespace zk {

namespace register_shop_resource_ui_detail {

// What the page functions share. It owns the resource client; the other pointers are borrowed, so
// shop and the pages' bag must outlive it.
struct Ctx {
    ShopServices* shop = nullptr;
    std::unique_ptr<ShopResApi> api;
    ShopManageApi* manage = nullptr;  // the shop's one store client
    ShopResPages* pages = nullptr;
    TimeSource time;
};

// Reduces the locale code to two lower-case letters: "pt_BR" gives "pt" and "EN" gives "en". With
// no localeCode callback, or an empty code, it falls back to "zh". Callers store the result as a
// plain string, so a page keeps the language it was opened with.
QString uiLang(ShopServices* shop) {
    const QString code = shop->deps().localeCode ? shop->deps().localeCode().left(2).toLower() : QString();
    return code.isEmpty() ? QStringLiteral("zh") : code;
}

// Tells the resident cache that this store's resources changed. A shop without a cache is allowed,
// and then there is nothing to do.
void changed(Ctx* ctx, const QString& merchantid) {
    if (ResidentCache* cache = ctx->shop->deps().resident) ShopResResident::changed(*cache, merchantid);
}

void toast(const QString& text, MessageType type) {
    SnackbarUtil::say(text, type);
}

// A dynamic_cast of a null pointer is null, so this gives null without a navigator as well as for
// one that is not a widget.
QWidget* context() {
    return dynamic_cast<QWidget*>(rootNavigator());
}

// Shared by the resource and group removals, hence the fixed danger style.
QCoro::Task<bool> confirm(QString title, QString content, QString confirmText) {
    ConfirmDialogArgs a;
    a.title = std::move(title);
    a.content = std::move(content);
    a.confirmText = std::move(confirmText);
    a.danger = true;
    return confirmDialog(std::move(a));
}

QCoro::Task<std::optional<QString>> pickOne(QString title, QString keyPrefix, AppSelectOptions<QString> options) {
    // The last argument passes no current choice. No pick comes back as nullopt, which stays
    // distinct from picking an option whose value is an empty string.
    const std::optional<AppSelectOption<QString>> picked = co_await pickSelectOption<QString>(
        context(), std::move(keyPrefix), std::move(options), std::move(title), std::nullopt);
    co_return picked ? std::optional<QString>(picked->value) : std::nullopt;
}

// A page above every shell: the bar with its title (and a trailing widget) over body; back runs onBack.
// The title lives as long as the page.
QWidget* framed(Rx<QString>* title, QWidget* body, std::function<void()> onBack, QWidget* trailing = nullptr) {
    auto* page = new QWidget;
    auto* col = new QVBoxLayout(page);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    AppbarArgs bar;
    bar.title = title;
    bar.backAction = std::move(onBack);
    bar.trailing = trailing;
    col->addWidget(new AppbarWidget(std::move(bar), page));
    body->setParent(page);
    // The stretch of 1 gives the body all the height the bar leaves.
    col->addWidget(body, 1);
    // QWidget deletes its children before QObject emits destroyed, so the bar and the controller
    // under body are gone when the title is freed. A title passed in must be heap-allocated and
    // must not be deleted by the caller.
    QObject::connect(page, &QObject::destroyed, [title] { delete title; });
    return page;
}

// Confirmation and the call to the server both happen inside shopResDeleteResource. The editor,
// the group page and the resources page all remove through here, so they ask in the same way.
QCoro::Task<bool> removeResource(Ctx* ctx, ShopManage store, ShopResource resource) {
    return shopResDeleteResource(&confirm, ctx->api.get(), std::move(store), std::move(resource), uiLang(ctx->shop));
}

QCoro::Task<bool> removeGroup(Ctx* ctx, ShopManage store, ShopResGroup group) {
    return shopResDeleteGroup(&confirm, ctx->api.get(), std::move(store), std::move(group), uiLang(ctx->shop));
}

// Completes with true only when the page is popped with true. No navigator, a plain close and a
// close with false all give false, so a caller can treat true as the one case that needs a reload.
QCoro::Task<bool> openEditor(Ctx* ctx, ShopManage store, ShopResource resource, QList<ShopResGroup> groups) {
    RootNavigator* nav = rootNavigator();
    if (!nav) co_return false;
    ShopResApi* api = ctx->api.get();
    ShopManageApi* manage = ctx->manage;
    ShopResEditDeps d;
    d.save = [api](QString m, ShopResource r, Json attrs, ShopLabels name, QString rgid, qint64 seats, qint64 state,
                   QString userid) {
        return api->saveResource(std::move(m), std::move(r), std::move(attrs), std::move(name), std::move(rgid), seats,
                                 state, std::move(userid));
    };
    d.resources = [api](QString m, qint64 kind, QString loc) {
        return api->resources(std::move(m), kind, std::move(loc));
    };
    d.staff = [manage](QString m) { return manage->staff(std::move(m)); };
    d.remove = [ctx](ShopManage s, ShopResource r) { return removeResource(ctx, std::move(s), std::move(r)); };
    // The schedule page is the store console's; read when the editor opens, as the console registers later.
    if (ShopResPages* pages = ctx->pages; pages && pages->hoursView)
        d.schedule = [pages, api](ShopManage s, ShopResource r, bool canEdit) {
            // s is copied here because the next call moves it; taking it by move on this line
            // would hand hoursView an emptied store.
            auto source = std::make_shared<ShopResSchedSource>(api, s, std::move(r), canEdit);
            return pages->hoursView(std::move(s), std::move(source));
        };
    // Goes to the helper above, which tolerates a shop without a resident cache.
    d.changed = [ctx](QString m) { changed(ctx, m); };
    d.confirmLeave = &shopConfirmLeave;
    d.toast = &toast;
    d.uiLang = uiLang(ctx->shop);
    auto* c = new ShopResEditController(std::move(d), std::move(store), std::move(resource), std::move(groups));
    auto* body = new ShopResourceEditView(*c);
    // Parented only after the view is built on it. From here the page's widget tree owns the
    // controller, so nothing below may delete it.
    c->setParent(body);
    // The button and the bar's back action sit outside body, so they reach the controller through
    // a guard that turns null when it is destroyed.
    QPointer<ShopResEditController> guard = c;
    auto* save = new QPushButton(zk::tr(QStringLiteral("save")));
    save->setObjectName(QStringLiteral("shopres_save"));
    save->setProperty("variant", QStringLiteral("text"));
    // With c as the context object, Qt drops this connection when the controller goes, so the raw
    // capture is not used after that.
    QObject::connect(save, &QPushButton::clicked, c, [c] { c->saveNow(); });
    // Saving is off while a request runs, which blocks a second tap, and stays off for someone
    // without edit rights.
    c->state().subscribe(save, [save, guard](const ShopResEditState& s) {
        if (guard) save->setEnabled(!s.busy && guard->canEdit());
    });
    // Chosen once, from whether the resource is new at opening; it doesn't change after a save.
    auto* title =
        new Rx<QString>(zk::tr(c->isNew() ? QStringLiteral("shopres_res_add") : QStringLiteral("shopres_res_edit")));
    // Back asks the controller to leave instead of popping directly, which gives it the chance to
    // use confirmLeave. The actual pop comes through closeWith.
    QWidget* page = framed(
        title, body,
        [guard] {
            if (guard) guard->leaveNow();
        },
        save);
    page->setObjectName(QStringLiteral("shopres_edit_host"));
    // Connected before start, so a close signalled early is not lost. An answer of true travels as
    // a bool in the any, while nullopt becomes an empty any, and the cast after the push then
    // finds no bool.
    QObject::connect(c, &ShopResEditController::closeWith, page,
                     [nav](std::optional<bool> result) { nav->pop(result ? std::any(*result) : std::any()); });
    c->start();
    const std::any answer = co_await nav->pushPlain(QStringLiteral("shopres_edit"), {}, page, {});
    const bool* saved = std::any_cast<bool>(&answer);
    co_return saved&&* saved;
}

// Unlike the pages, this opens a sheet through ShopResGroupSheet and pushes nothing itself. Its
// optional result is passed on as it is, so callers can still tell no answer from false.
QCoro::Task<std::optional<bool>> editGroup(Ctx* ctx, ShopManage store, ShopResGroup group, bool canEdit) {
    ShopResApi* api = ctx->api.get();
    ShopResGroupSheetDeps d;
    d.save = [api](QString m, ShopResGroup g, qint64 alloc, ShopLabels name, qint64 state) {
        return api->saveGroup(std::move(m), std::move(g), alloc, std::move(name), state);
    };
    d.groups = [api](QString m, qint64 kind, QString loc) { return api->groups(std::move(m), kind, std::move(loc)); };
    // Removal from inside the sheet takes the same confirmed path as removal from the resources
    // page.
    d.remove = [ctx](ShopManage s, ShopResGroup g) { return removeGroup(ctx, std::move(s), std::move(g)); };
    d.toast = &toast;
    auto* c = new ShopResGroupSheetController(std::move(d), std::move(store), std::move(group), canEdit);
    co_return co_await ShopResGroupSheet::open(c);
}

QCoro::Task<> openGroup(Ctx* ctx, ShopManage store, ShopResGroup group) {
    RootNavigator* nav = rootNavigator();
    if (!nav) co_return;
    ShopResApi* api = ctx->api.get();
    ShopResGroupDeps d;
    d.bundle = [api](QString m, QString loc, qint64 kind) { return api->bundle(std::move(m), std::move(loc), kind); };
    d.sort = [api](QString m, QString loc, QString rgid, QStringList ids) {
        return api->sortResources(std::move(m), std::move(loc), std::move(rgid), std::move(ids));
    };
    // The editor is pushed on top of this page, and its result comes back to the group controller
    // once it closes.
    d.openEditor = [ctx](ShopManage s, ShopResource r, QList<ShopResGroup> g) {
        return openEditor(ctx, std::move(s), std::move(r), std::move(g));
    };
    d.editGroup = [ctx](ShopManage s, ShopResGroup g, bool canEdit) {
        return editGroup(ctx, std::move(s), std::move(g), canEdit);
    };
    d.removeResource = [ctx](ShopManage s, ShopResource r) { return removeResource(ctx, std::move(s), std::move(r)); };
    d.changed = [ctx](QString m) { changed(ctx, m); };
    d.uiLang = uiLang(ctx->shop);
    auto* c = new ShopResGroupController(std::move(d), std::move(store), std::move(group));
    auto* body = new ShopResGroupView(*c, ctx->time);
    c->setParent(body);
    // Stays null without edit rights, and the bar then gets no trailing widget. The right is read
    // once, when the page opens.
    QToolButton* edit = nullptr;
    if (c->canEdit()) {
        edit = AppbarWidget::iconButton(AppIcons::themed(AppIcon::edit), zk::tr(QStringLiteral("shopres_group_edit")),
                                        nullptr);
        edit->setObjectName(QStringLiteral("shopres_gv_edit"));
        QObject::connect(edit, &QToolButton::clicked, c, [c] { c->edit(); });
    }
    // Starts from the controller's current title and then follows it, so renaming the group in the
    // sheet can show in the bar without reopening the page.
    auto* title = new Rx<QString>(c->title());
    QPointer<ShopResGroupController> guard = c;
    // The subscription is tied to the controller, which dies with the page's children before
    // framed frees the title, so the raw title pointer is still valid whenever this runs.
    c->state().changes(c, [title, guard](const ShopResGroupState&) {
        if (guard) title->set(guard->title());
    });
    QWidget* page = framed(
        title, body, [nav] { nav->pop(); }, edit);
    page->setObjectName(QStringLiteral("shopres_group_host"));
    // Lets the controller close the page itself; like the back button it pops without a value,
    // since nobody reads a result here.
    QObject::connect(c, &ShopResGroupController::closeRequested, page, [nav] { nav->pop(); });
    c->start();
    co_await nav->pushPlain(QStringLiteral("shopres_group"), {}, page, {});
}

// The entry page of the module. Its callbacks capture the raw ctx, which stays valid through the
// shared pointer held in the pages.resources closure.
QCoro::Task<> openResources(Ctx* ctx, ShopManage store) {
    RootNavigator* nav = rootNavigator();
    if (!nav) co_return;
    ShopResApi* api = ctx->api.get();
    ShopManageApi* manage = ctx->manage;
    ShopResourcesDeps d;
    d.locations = [manage](QString m) { return manage->locations(std::move(m)); };
    d.bundle = [api](QString m, QString loc, qint64 kind) { return api->bundle(std::move(m), std::move(loc), kind); };
    // May be null when the shop has no resident cache; the controller gets the pointer as it is.
    d.cache = ctx->shop->deps().resident;
    d.sortResources = [api](QString m, QString loc, QString rgid, QStringList ids) {
        return api->sortResources(std::move(m), std::move(loc), std::move(rgid), std::move(ids));
    };
    d.sortGroups = [api](QString m, QString loc, qint64 kind, QStringList ids) {
        return api->sortGroups(std::move(m), std::move(loc), kind, std::move(ids));
    };
    d.openEditor = [ctx](ShopManage s, ShopResource r, QList<ShopResGroup> g) {
        return openEditor(ctx, std::move(s), std::move(r), std::move(g));
    };
    d.editGroup = [ctx](ShopManage s, ShopResGroup g, bool canEdit) {
        return editGroup(ctx, std::move(s), std::move(g), canEdit);
    };
    d.openGroup = [ctx](ShopManage s, ShopResGroup g) { return openGroup(ctx, std::move(s), std::move(g)); };
    d.removeResource = [ctx](ShopManage s, ShopResource r) { return removeResource(ctx, std::move(s), std::move(r)); };
    d.removeGroup = [ctx](ShopManage s, ShopResGroup g) { return removeGroup(ctx, std::move(s), std::move(g)); };
    d.uiLang = uiLang(ctx->shop);
    auto* c = new ShopResourcesController(std::move(d), std::move(store));
    auto* body = new ShopResourceView(*c, ctx->time);
    c->setParent(body);
    // The title never changes here, so no one keeps the pointer; framed frees it with the page.
    QWidget* page = framed(new Rx<QString>(zk::tr(QStringLiteral("shopres_title"))), body, [nav] { nav->pop(); });
    page->setObjectName(QStringLiteral("shopres_host"));
    c->start();
    co_await nav->pushPlain(QStringLiteral("shopres"), {}, page, {});
}

ShopResAttrPorts attrPorts(Ctx* ctx) {
    ShopResApi* api = ctx->api.get();
    ShopManageApi* manage = ctx->manage;
    ShopResAttrPorts p;
    // No location is given, unlike the group sheet's call, so the api's default for it applies.
    // The resources call below does the same.
    p.groups = [api](QString m, qint64 kind) { return api->groups(std::move(m), kind); };
    p.resources = [api](QString m, qint64 kind) { return api->resources(std::move(m), kind); };
    p.locations = [manage](QString m) { return manage->locations(std::move(m)); };
    // Picking goes through the root navigator's widget, not the field's own, so it needs no parent
    // from the caller.
    p.pick = &pickOne;
    p.uiLang = uiLang(ctx->shop);
    return p;
}

// Built afresh for each tile, so each one takes the language in force when it is made. save
// carries the same arguments as the editor's, and changed sends the same notice.
ShopStaffBookableDeps tileDeps(Ctx* ctx) {
    ShopResApi* api = ctx->api.get();
    ShopStaffBookableDeps d;
    d.resources = [api](QString m, qint64 kind) { return api->resources(std::move(m), kind); };
    d.save = [api](QString m, ShopResource r, Json attrs, ShopLabels name, QString rgid, qint64 seats, qint64 state,
                   QString userid) {
        return api->saveResource(std::move(m), std::move(r), std::move(attrs), std::move(name), std::move(rgid), seats,
                                 state, std::move(userid));
    };
    d.changed = [ctx](QString m) { changed(ctx, m); };
    d.pick = &pickOne;
    d.toast = &toast;
    d.uiLang = uiLang(ctx->shop);
    return d;
}

}  // namespace register_shop_resource_ui_detail

ShopResPages& registerShopResourceUi(AppExtensions& extensions, ShopEditSlots& slots, ShopServices* shop,
                                     const TimeSource* time) {
    namespace d = register_shop_resource_ui_detail;
    // Kept before the shop check, so the reference is valid in both cases. Without a shop the bag
    // stays empty and the product editor's slot is left untouched.
    ShopResPages& pages = extensions.keep(std::make_unique<ShopResPages>());
    if (!shop) return pages;
    // The pages' clients live as long as the points that open them.
    auto ctx = std::make_shared<d::Ctx>();
    ctx->shop = shop;
    // The client works over the shop's repository by pointer, so the shop must outlive the
    // closures.
    ctx->api = std::make_unique<ShopResApi>(ShopResApi::over(&shop->repository()));
    ctx->manage = &shop->manage();
    // A raw pointer on purpose of ownership: the bag holds closures that own ctx, so an owning
    // pointer back would form a cycle and neither would be freed. It is read later for hoursView.
    ctx->pages = &pages;
    // Copied when given; otherwise the default-constructed TimeSource stays.
    if (time) ctx->time = *time;
    pages.resources = [ctx](ShopManage store) { return d::openResources(ctx.get(), std::move(store)); };
    pages.bookableTile = [ctx](QWidget* parent, ShopStaffBookableTileArgs args) -> QWidget* {
        return new ShopStaffBookableTile(std::move(args), d::tileDeps(ctx.get()), parent);
    };
    slots.resourceAttrField = [ctx](QWidget* parent, ShopResAttrFieldArgs args) -> QWidget* {
        return new ShopResAttrField(std::move(args), d::attrPorts(ctx.get()), parent);
    };
    return pages;
}

}  // namespace zk
