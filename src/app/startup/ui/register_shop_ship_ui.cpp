/*
 * Wires a store's shipping template list and the template editor to their data, and puts the
 * list's entry point in a bag kept by the app's extensions. The list reads through the resident
 * cache and opens the editor, which saves through the shared client and reports back as a bool
 * whether it closed with a positive result. Both pages are built the same way: callbacks first,
 * then the controller, a view that owns it, a frame with an app bar, and a push that is awaited
 * until the page goes.
 */
#include "app/startup/ui/register_shop_ship_ui.h"

#include "app/startup/app_extensions.h"
#include "core/controller/dialogs.h"
#include "core/keep_captures.h"
#include "core/snackbar_util.h"
#include "core/translator.h"
#include "features/shop/ship/shop_ship_edit_controller.h"
#include "features/shop/ship/shop_ship_list_controller.h"
#include "features/shop/ship/ui/shop_ship_edit_view.h"
#include "features/shop/ship/ui/shop_ship_list_view.h"
#include "features/shop/ship/ui/shop_ship_sheets_view.h"
#include "layout/ui/appbar_widget.h"
#include "page_parts/shop/ship/ui/shop_region_editor.h"
#include "repositories/shop/manage/shop_manage_api.h"
#include "repositories/shop/ship/shop_ship_api.h"
#include "routing/navigation.h"
#include "routing/root_navigator.h"
#include "services/account/address/address_regions.h"
#include "services/shop/kit/shop_services.h"
#include "services/shop/kit/ui/shop_console.h"
#include "services/shop/ship/shop_ship_actions.h"
#include "services/shop/ship/shop_ship_resident.h"
#include "services/shop/ship/shop_ship_texts.h"
#include "services/shop/ship/ui/shop_ship_pages.h"
#include "widgets/ui/app_back_guard.h"
#include "widgets/ui/app_icons.h"

#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <memory>

namespace zk {

namespace register_shop_ship_ui_detail {

// Only api is owned. shop, manage and pages are borrowed and must outlive the context. The page
// functions take a raw Ctx*, which stays valid because the callback stored in the bag holds the
// shared pointer.
struct Ctx {
    ShopServices* shop = nullptr;
    std::unique_ptr<ShopShipApi> api;
    ShopManageApi* manage = nullptr;  // the shop's one store client
    TimeSource time;
    ShopShipPages* pages = nullptr;
};

// A page above every shell: the bar with its title (and a trailing widget) over body; back runs onBack.
QWidget* framed(const QString& title, QWidget* body, std::function<void()> onBack, QWidget* trailing = nullptr) {
    auto* page = new QWidget;
    auto* col = new QVBoxLayout(page);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    auto* text = new Rx<QString>(title);
    AppbarArgs bar;
    bar.title = text;
    bar.backAction = std::move(onBack);
    bar.trailing = trailing;
    col->addWidget(new AppbarWidget(std::move(bar), page));
    // The page becomes the body's parent, so deleting the page also deletes a controller that was
    // parented to the body.
    body->setParent(page);
    col->addWidget(body, 1);
    // The app bar only receives a pointer to the title value; it is freed here, with the page.
    QObject::connect(page, &QObject::destroyed, [text] { delete text; });
    return page;
}

// Translates the feature's argument struct into the page part's, field by field. The editor view
// and the rule and free-shipping sheets all get this function, so they edit regions with the same
// widget. A field added to one struct has to be copied here to have an effect.
QWidget* regionEditor(ShopShipRegionEditorArgs args) {
    ShopRegionEditorArgs a;
    a.regions = std::move(args.regions);
    a.onChanged = std::move(args.onChanged);
    a.keyPrefix = std::move(args.keyPrefix);
    a.caption = std::move(args.caption);
    a.enabled = args.enabled;
    a.error = std::move(args.error);
    return new ShopRegionEditor(std::move(a));
}

// Shared by the list and the editor, so a template is deleted through the same action from either
// page.
QCoro::Task<bool> remove(ShopShipApi* api, ShopManage store, ShopShipTpl tpl) {
    co_return co_await shopShipDelete(windowDialogs(), api, std::move(store), std::move(tpl));
}

QCoro::Task<bool> confirmRemove(QString text) {
    co_return co_await shopConfirmRemove(windowDialogs(), std::move(text), {});
}

// Gives true only when the editor closes with true. Without a navigator, or when the page closes
// without a result, the answer is false.
QCoro::Task<bool> openEditor(Ctx* ctx, ShopManage store, std::optional<ShopShipTpl> tpl) {
    RootNavigator* nav = rootNavigator();
    if (!nav) co_return false;
    ShopShipApi* api = ctx->api.get();
    ShopManageApi* manage = ctx->manage;
    ShopShipEditDeps d;
    d.save = [api](QString m, ShopShipTpl t) { return api->save(std::move(m), std::move(t)); };
    d.list = [api](QString m) { return api->list(std::move(m)); };
    d.remove = [api](ShopManage s, ShopShipTpl t) { return remove(api, std::move(s), std::move(t)); };
    d.locations = [manage](QString m) { return manage->locations(std::move(m)); };
    d.regionFetch = &addressRegionFetch;
    d.regionStateOn = &shopRegionStateOn;
    d.ruleSheet = [](ShopShipRegionRule rule, int calc, QString currency) {
        return openShopShipRuleSheet(std::move(rule), calc, std::move(currency), &regionEditor);
    };
    d.freeSheet = [](ShopShipFree rule, QString currency, bool regional) {
        return openShopShipFreeSheet(std::move(rule), std::move(currency), regional, &regionEditor);
    };
    d.tierSheet = [](ShopShipTier tier, QString currency, std::optional<qint64> fixedTo) {
        return openShopShipTierSheet(std::move(tier), std::move(currency), fixedTo);
    };
    d.confirmRemove = &confirmRemove;
    d.confirmLeave = &shopConfirmLeave;
    d.toast = [](const QString& text, MessageType type) { SnackbarUtil::say(text, type); };
    d.regionsText = [](const std::optional<QList<ShopShipRegion>>& regions) { return shopRegionsText(regions); };
    const QString ui = presentLanguageCode().left(2).toLower();
    // Two lower-case letters are kept, so "en_US" becomes "en"; an empty language code falls back
    // to "zh".
    d.uiLang = ui.isEmpty() ? QStringLiteral("zh") : ui;
    // Read before tpl is moved into the controller. No template and a template with id "0" both
    // count as new and get the "add" title; an id such as "17" gets the "edit" title.
    const bool isNew = !tpl || tpl->tplid == QLatin1String("0");
    auto* c = new ShopShipTplEditController(std::move(d), std::move(store), std::move(tpl));
    auto* body = new ShopShipTplEditView(*c, &regionEditor);
    c->setParent(body);
    // The button, the bar and the back guard sit outside the body that owns the controller, so
    // their callbacks check this pointer instead of relying on the order of destruction.
    QPointer<ShopShipTplEditController> guard = c;
    auto* save = new QPushButton(zk::tr(QStringLiteral("save")));
    save->setObjectName(QStringLiteral("shopship_save"));
    save->setProperty("variant", QStringLiteral("text"));
    QObject::connect(save, &QPushButton::clicked, c, [guard] {
        if (guard) guard->saveNow();
    });
    // Saving is possible only while no request is running and the controller allows editing. The
    // busy check keeps a second click from starting another save during the first.
    const auto enable = [save, guard] {
        if (guard) save->setEnabled(!guard->state().get().busy && guard->canEdit());
    };
    // Sets the button for the initial state; the subscription below then follows the changes and
    // is tied to the button.
    enable();
    c->state().changes(save, [enable](const ShopShipEditState&) { enable(); });
    QWidget* page = framed(
        zk::tr(isNew ? QStringLiteral("shopship_add") : QStringLiteral("shopship_edit")), body,
        [guard] {
            if (guard) guard->leaveNow();
        },
        save);
    page->setObjectName(QStringLiteral("shopship_edit_host"));
    // Escape and the back keys ask before the edits go, as the bar's back does.
    new AppBackGuard(
        page, [guard] { return guard && guard->state().get().dirty; },
        [guard] {
            if (guard) guard->leaveNow();
        });
    // A result is wrapped as it is, so closeWith(true) pops any(true) and the cast below finds a
    // bool. closeWith(nullopt) pops an empty any, the cast gives a null pointer, and the caller
    // gets false.
    QObject::connect(c, &ShopShipTplEditController::closeWith, page,
                     [nav](std::optional<bool> result) { nav->pop(result ? std::any(*result) : std::any()); });
    c->start();
    const std::any result = co_await nav->pushPlain(QStringLiteral("shop_ship_edit"), {}, page, {});
    const bool* saved = std::any_cast<bool>(&result);
    co_return saved&&* saved;
}

QCoro::Task<> openList(Ctx* ctx, ShopManage store) {
    RootNavigator* nav = rootNavigator();
    ResidentCache* cache = ctx->shop->deps().resident;
    // The list loads, peeks, listens and announces changes through the cache, so without one the
    // page is not opened at all.
    if (!nav || !cache) co_return;
    ShopShipApi* api = ctx->api.get();
    ShopShipPages* pages = ctx->pages;
    ShopShipListDeps d;
    // force is handed on to the cache layer, which lets the controller ask for a fresh list
    // instead of the kept one.
    d.load = [cache, api](QString m, bool force) {
        return ShopShipResident::loadOrOff(*cache, api, std::move(m), force);
    };
    d.peek = [cache](QString m) { return ShopShipResident::peek(*cache, m); };
    d.listen = [cache](QString m, std::function<void()> fn) {
        // The controller only needs to know that something changed, so the change record is
        // dropped before its callback runs.
        return ShopShipResident::listen(*cache, m, [fn = std::move(fn)](const ResidentChange&) { fn(); });
    };
    d.changed = [cache](QString m) { ShopShipResident::changed(*cache, m); };
    d.openEditor = [ctx](ShopManage s, std::optional<ShopShipTpl> t) {
        return openEditor(ctx, std::move(s), std::move(t));
    };
    d.remove = [api](ShopManage s, ShopShipTpl t) { return remove(api, std::move(s), std::move(t)); };
    // A coroutine lambda's captures live in the closure, not in the coroutine frame, so a
    // suspended run would lose them if the closure went first; hence the wrapper. pages->sim is
    // read at the click, and an empty one makes the button do nothing.
    d.openSim = keepCaptures([pages](ShopManage s) -> QCoro::Task<> {
        if (pages->sim) co_await pages->sim(std::move(s));
    });
    auto* c = new ShopShipTplListController(std::move(d), std::move(store));
    auto* body = new ShopShipTplListView(*c, ctx->time);
    c->setParent(body);
    QToolButton* sim =
        AppbarWidget::iconButton(AppIcons::themed(AppIcon::calculate), zk::tr(QStringLiteral("shopship_sim")), nullptr);
    sim->setObjectName(QStringLiteral("shopship_sim_open"));
    // With the controller as context, the connection ends when it is destroyed, so the raw pointer
    // is not used after that.
    QObject::connect(sim, &QToolButton::clicked, c, [c] { c->openSim(); });
    QWidget* page = framed(
        zk::tr(QStringLiteral("shopship_title")), body, [nav] { nav->pop(); }, sim);
    page->setObjectName(QStringLiteral("shopship_list_host"));
    c->start();
    co_await nav->pushPlain(QStringLiteral("shop_ship_tpls"), {}, page, {});
}

}  // namespace register_shop_ship_ui_detail

// The bag is created and kept before anything is checked, so the returned reference is valid in
// every case. Without a shop, tpls stays empty while sim is still filled, so callers have to test
// a point before calling it.
ShopShipPages& registerShopShipUi(AppExtensions& extensions, ShopServices* shop, const TimeSource* time,
                                  std::function<QCoro::Task<>(ShopManage store)> sim) {
    namespace d = register_shop_ship_ui_detail;
    ShopShipPages& pages = extensions.keep(std::make_unique<ShopShipPages>());
    if (sim) pages.sim = std::move(sim);
    if (!shop) return pages;
    // The pages' clients live as long as the point that opens them.
    auto ctx = std::make_shared<d::Ctx>();
    ctx->shop = shop;
    ctx->api = std::make_unique<ShopShipApi>(ShopShipApi::over(&shop->repository()));
    ctx->manage = &shop->manage();
    // The time source is copied, so the caller's object need not outlive this call; with none
    // given, the default-constructed one is used.
    if (time) ctx->time = *time;
    ctx->pages = &pages;
    pages.tpls = [ctx](ShopManage store) { return d::openList(ctx.get(), std::move(store)); };
    return pages;
}

}  // namespace zk
