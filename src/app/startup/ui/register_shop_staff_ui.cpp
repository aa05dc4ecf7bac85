/*
 * Connects the staff pages to the shop's store client: the staff list, the sheet for inviting or
 * changing a member, the role list and the role editor. Two entry points go into a bag kept by the
 * app's extensions, one opening the staff page and one going straight to an invitation at a
 * location. From the staff page control passes to the sheet or the role list, and from there to
 * the role editor, each step awaited by the one before. A shared context carries the shop and the
 * resource pages, and every function receives it as a raw pointer.
 */
#include "app/startup/ui/register_shop_staff_ui.h"

#include "app/startup/app_extensions.h"
#include "core/controller/dialogs.h"
#include "core/snackbar_util.h"
#include "core/translator.h"
#include "core/uncaught_error.h"
#include "features/shop/manage/shop_role_edit_controller.h"
#include "features/shop/manage/shop_role_list_controller.h"
#include "features/shop/manage/shop_staff_controller.h"
#include "features/shop/manage/shop_staff_sheet_controller.h"
#include "features/shop/manage/ui/shop_role_edit_view.h"
#include "features/shop/manage/ui/shop_role_list_view.h"
#include "features/shop/manage/ui/shop_staff_pages.h"
#include "features/shop/manage/ui/shop_staff_sheet.h"
#include "features/shop/manage/ui/shop_staff_view.h"
#include "layout/ui/appbar_widget.h"
#include "repositories/shop/manage/shop_manage_api.h"
#include "routing/navigation.h"
#include "routing/root_navigator.h"
#include "services/shop/kit/shop_services.h"
#include "services/shop/kit/ui/shop_console.h"
#include "services/shop/resource/ui/shop_res_pages.h"
#include "widgets/ui/overlay/overlay_dialogs.h"

#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

namespace zk {

namespace register_shop_staff_ui_detail {

// Both pointers are borrowed. The context itself is held by the callbacks in the bag, which
// therefore have to stay in place while a page opened through them is up.
struct Ctx {
    ShopServices* shop = nullptr;
    const ShopResPages* resources = nullptr;
};

// shop is not tested here, because a context is only created once registration has found a shop.
ShopManageApi& api(Ctx* ctx) {
    return ctx->shop->manage();
}

QString uiLang(Ctx* ctx) {
    // localeCode is a callable that may be unset, so it is tested before the call. "en-GB" gives
    // "en"; an unset callable or an empty code gives "zh". The pages take the result when they
    // open, so one already open keeps the language it started with.
    const QString code = ctx->shop->deps().localeCode ? ctx->shop->deps().localeCode().left(2).toLower() : QString();
    return code.isEmpty() ? QStringLiteral("zh") : code;
}

void toast(const QString& text, MessageType type) {
    SnackbarUtil::say(text, type);
}

// Every question asked through this helper is shown in the danger style, so it suits removals and
// not neutral choices.
QCoro::Task<bool> confirm(QString title, QString content, QString confirmText) {
    ConfirmDialogArgs a;
    a.title = std::move(title);
    a.content = std::move(content);
    a.confirmText = std::move(confirmText);
    a.danger = true;
    return confirmDialog(std::move(a));
}

// The resources area's switch, read when a page draws it.
ShopStaffBookableTileMaker tile(Ctx* ctx) {
    // Copies the resources pointer rather than ctx, so the maker does not depend on the context's
    // lifetime, only on that of the resource pages.
    const ShopResPages* res = ctx->resources;
    return [res](QWidget* parent, ShopStaffSwitchArgs args) -> QWidget* {
        // The tile is looked up at each build, so one filled in after registration is still found.
        // A null widget tells the caller that there is no such row.
        if (!res || !res->bookableTile) return nullptr;
        ShopStaffBookableTileArgs t;
        t.rowKey = std::move(args.rowKey);
        t.insets = args.insets;
        t.store = std::move(args.store);
        t.member = std::move(args.member);
        t.locations = std::move(args.locations);
        t.onChanged = std::move(args.onChanged);
        return res->bookableTile(parent, std::move(t));
    };
}

// A page above every shell: the bar with its title (and a trailing widget) over body; back runs onBack.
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
    col->addWidget(body, 1);
    // The frame takes over the title: a caller may set it while the page lives, but must not
    // delete it.
    QObject::connect(page, &QObject::destroyed, [title] { delete title; });
    return page;
}

// The invitation entry and the staff page both come through here, so a change to these callbacks
// affects both. The bool is the sheet's own answer, passed on unchanged.
QCoro::Task<bool> openSheet(Ctx* ctx, ShopStaffSheetArgs args) {
    ShopManageApi* manage = &api(ctx);
    ShopStaffSheetDeps d;
    d.invite = [manage](QString m, QString sn, QString loc, QStringList roles) {
        return manage->invite(std::move(m), std::move(sn), std::move(loc), std::move(roles));
    };
    d.update = [manage](QString m, QString userid, QString loc, QStringList roles) {
        return manage->updateStaff(std::move(m), std::move(userid), std::move(loc), std::move(roles));
    };
    d.remove = [manage](QString m, QString userid) { return manage->removeStaff(std::move(m), std::move(userid)); };
    d.confirm = &confirm;
    auto* c = new ShopStaffSheetController(std::move(d), std::move(args));
    co_return co_await ShopStaffSheet::open(c, tile(ctx));
}

// Pushes the editor for one role, or for a new one when role is empty, and waits until it closes.
// It gives true only if the controller closed with true; a missing navigator or a close without a
// result gives false.
QCoro::Task<bool> openRoleEditor(Ctx* ctx, ShopManage store, QList<ShopPermDef> catalog, std::optional<ShopRole> role) {
    RootNavigator* nav = rootNavigator();
    if (!nav) co_return false;
    ShopManageApi* manage = &api(ctx);
    ShopRoleEditDeps d;
    d.save = [manage](QString m, QString roleid, QString version, QStringList perms, std::optional<ShopLabels> names,
                      bool reset) {
        return manage->saveRole(std::move(m), std::move(roleid), std::move(version), std::move(perms), std::move(names),
                                reset);
    };
    // Deleting passes the role's version along with its id, as saving does, so the call names the
    // state of the role that the editor had loaded.
    d.remove = [manage](QString m, QString roleid, QString version) {
        return manage->deleteRole(std::move(m), std::move(roleid), std::move(version));
    };
    d.roles = [manage](QString m) { return manage->roles(std::move(m)); };
    d.confirm = &confirm;
    d.confirmLeave = &shopConfirmLeave;
    d.toast = &toast;
    d.uiLang = uiLang(ctx);
    auto* c = new ShopRoleEditController(std::move(d), std::move(store), std::move(catalog), std::move(role));
    auto* body = new ShopRoleEditView(*c);
    // The view owns the controller and the page will own the view, so popping the page ends all
    // three.
    c->setParent(body);
    QPointer<ShopRoleEditController> guard = c;
    auto* save = new QPushButton(zk::tr(QStringLiteral("save")));
    save->setObjectName(QStringLiteral("shop_role_save"));
    save->setProperty("variant", QStringLiteral("text"));
    QObject::connect(save, &QPushButton::clicked, c, [c] { c->saveNow(); });
    // The subscription is tied to the button, which sits in the app bar and not under the body.
    // The guard covers the time when the controller is already gone and the button is not.
    c->state().subscribe(save, [save, guard](const ShopRoleEditState&) {
        if (guard) save->setEnabled(guard->canSave());
    });
    auto* title =
        new Rx<QString>(zk::tr(c->isNew() ? QStringLiteral("shopm_role_add") : QStringLiteral("shopm_role_edit")));
    QWidget* page = framed(
        title, body,
        [guard] {
            // Back does not pop by itself: the controller decides, so that it can ask about
            // unsaved edits, and the page closes through closeWith below.
            if (guard) guard->leaveNow();
        },
        save);
    page->setObjectName(QStringLiteral("shop_role_edit_host"));
    QObject::connect(c, &ShopRoleEditController::closeWith, page,
                     [nav](std::optional<bool> result) { nav->pop(result ? std::any(*result) : std::any()); });
    const std::any answer = co_await nav->pushPlain(QStringLiteral("shop_role_edit"), {}, page, {});
    // The pointer form of any_cast gives null instead of throwing when the page was popped with an
    // empty any, which is what closeWith(nullopt) leads to.
    const bool* done = std::any_cast<bool>(&answer);
    co_return done != nullptr&&* done;
}

QCoro::Task<> openRoles(Ctx* ctx, ShopManage store) {
    RootNavigator* nav = rootNavigator();
    if (!nav) co_return;
    ShopManageApi* manage = &api(ctx);
    ShopRoleListDeps d;
    d.roles = [manage](QString m) { return manage->roles(std::move(m)); };
    d.catalog = [manage](QString m) { return manage->permCatalog(std::move(m)); };
    // The editor is handed the catalog the list has already loaded, so it has no call of its own
    // for it. An empty role means a new one.
    d.editor = [ctx](ShopManage s, QList<ShopPermDef> catalog, std::optional<ShopRole> role) {
        return openRoleEditor(ctx, std::move(s), std::move(catalog), std::move(role));
    };
    d.uiLang = uiLang(ctx);
    auto* c = new ShopRoleListController(std::move(d), std::move(store));
    auto* body = new ShopRoleListView(*c);
    c->setParent(body);
    QWidget* page = framed(new Rx<QString>(zk::tr(QStringLiteral("shopm_roles"))), body, [nav] { nav->pop(); });
    page->setObjectName(QStringLiteral("shop_role_host"));
    // The controller starts before the push, since the await returns only when the page has gone.
    c->start();
    co_await nav->pushPlain(QStringLiteral("shop_roles"), {}, page, {});
}

// Opens the staff page of a store, with locationid handed to the controller to choose the scope.
// The sheet and the role list are callbacks over the same ctx, so they work for as long as this
// page does.
QCoro::Task<> openStaff(Ctx* ctx, ShopManage store, QString locationid) {
    RootNavigator* nav = rootNavigator();
    if (!nav) co_return;
    ShopManageApi* manage = &api(ctx);
    ShopStaffDeps d;
    d.staff = [manage](QString m, QString loc) { return manage->staff(std::move(m), std::move(loc)); };
    d.roles = [manage](QString m) { return manage->roles(std::move(m)); };
    d.locations = [manage](QString m) { return manage->locations(std::move(m)); };
    d.sheet = [ctx](ShopStaffSheetArgs args) { return openSheet(ctx, std::move(args)); };
    d.roleList = [ctx](ShopManage s) { return openRoles(ctx, std::move(s)); };
    d.uiLang = uiLang(ctx);
    auto* c = new ShopStaffController(std::move(d), std::move(store), std::move(locationid));
    auto* body = new ShopStaffView(*c, tile(ctx));
    c->setParent(body);
    // Holds the title known at opening; the frame shows it, and the state listener below replaces
    // its text later.
    auto* title = new Rx<QString>(c->pageTitle());
    QPointer<ShopStaffController> guard = c;
    // A location page names its location once the list came.
    c->state().changes(c, [title, guard](const ShopStaffState&) {
        if (guard) title->set(guard->pageTitle());
    });
    QWidget* page = framed(title, body, [nav] { nav->pop(); });
    page->setObjectName(QStringLiteral("shop_staff_host"));
    c->start();
    co_await nav->pushPlain(QStringLiteral("shop_staff"), {}, page, {});
}

// Invites a member to one fixed location without showing the staff page. The sheet needs the
// store's roles, so they are fetched first, and a failed fetch ends in an error message and false.
QCoro::Task<bool> inviteAt(Ctx* ctx, ShopManage store, ShopLocation location) {
    // An empty optional stands for a failed load, whereas an empty list is a valid answer and
    // still opens the sheet, with no roles to offer.
    std::optional<QList<ShopRole>> roles;
    try {
        // The merchant id is copied and not moved, because the whole store goes into the sheet's
        // arguments further down.
        roles = co_await api(ctx).roles(store.merchantid);
    } catch (const std::exception&) {
        roles.reset();
    }
    if (!roles) {
        toast(zk::tr(QStringLiteral("sys_load_failed")), MessageType::error);
        co_return false;
    }
    QList<ShopRole> active;
    // Roles in state 0 are left out, so they cannot be given to a new member.
    for (const ShopRole& r : *roles)
        if (r.state != 0) active << r;
    // Roles with the same seq keep the order they arrived in: A(2), B(1), C(2) becomes B, A, C.
    std::stable_sort(active.begin(), active.end(), [](const ShopRole& a, const ShopRole& b) { return a.seq < b.seq; });
    ShopStaffSheetArgs a;
    a.store = std::move(store);
    a.roles = std::move(active);
    // The id is copied before the location is moved into the list on the next line; the other way
    // round it would be read from a moved-from object.
    a.fixedLoc = location.locationid;
    a.locations = {std::move(location)};
    a.uiLang = uiLang(ctx);
    co_return co_await openSheet(ctx, std::move(a));
}

}  // namespace register_shop_staff_ui_detail

// The bag is kept by the extensions, so the reference stays usable after the call. Without a shop
// both entry points remain empty, and callers have to test them before calling.
const ShopStaffPages& registerShopStaffUi(AppExtensions& extensions, ShopServices* shop,
                                          const ShopResPages& resources) {
    namespace d = register_shop_staff_ui_detail;
    ShopStaffPages& pages = extensions.keep(std::make_unique<ShopStaffPages>());
    if (!shop) return pages;
    auto ctx = std::make_shared<d::Ctx>();
    ctx->shop = shop;
    // Only the address is stored, so the caller's resource pages must outlive the staff pages. In
    // return, changes made to that object later are seen.
    ctx->resources = &resources;
    pages.staff = [ctx](ShopManage store, QString locationid) {
        return d::openStaff(ctx.get(), std::move(store), std::move(locationid));
    };
    pages.invite = [ctx](ShopManage store, ShopLocation location) {
        return d::inviteAt(ctx.get(), std::move(store), std::move(location));
    };
    return pages;
}

}  // namespace zk
