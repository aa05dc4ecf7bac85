/*
 * Fills the store console's pricing points: the price page and the capabilities page. The price
 * page leads to the price lists, a list opens in an editor, the editor opens the list's items, and
 * an item is edited in a sheet. Each step waits for the next one's result, except that the price
 * page starts its subpages detached. They share one pricing client through a context that the
 * price point keeps alive.
 */
#include "app/startup/ui/register_shop_price_ui.h"

#include "app/startup/app_extensions.h"
#include "app/startup/ui/register_shop_caps_ui.h"
#include "core/clock.h"
#include "core/ready_task.h"
#include "core/snackbar_util.h"
#include "core/translator.h"
#include "core/uncaught_error.h"
#include "features/shop/price/shop_price_items_controller.h"
#include "features/shop/price/shop_price_list_controller.h"
#include "features/shop/price/shop_price_list_edit_controller.h"
#include "features/shop/price/ui/shop_price_items_view.h"
#include "features/shop/price/ui/shop_price_list_edit_view.h"
#include "features/shop/price/ui/shop_price_list_view.h"
#include "features/shop/price/ui/shop_price_view.h"
#include "layout/ui/appbar_widget.h"
#include "repositories/shop/common/shop_price_repository.h"
#include "routing/navigation.h"
#include "routing/root_navigator.h"
#include "services/shop/product/shop_product_api.h"
#include "services/shop/kit/shop_services.h"
#include "services/shop/kit/ui/shop_console.h"
#include "services/shop/price/ui/shop_price_pages.h"
#include "widgets/ui/app_form_sheet.h"
#include "widgets/ui/overlay/overlay_dialogs.h"

#include <QPointer>
#include <QVBoxLayout>

#include <memory>

namespace zk {

namespace register_shop_price_ui_detail {

// Owns the pricing client; the shop and the pages are borrowed and must outlive it. Openers and
// their callbacks carry it as a plain pointer, so it has to last until the deepest open page or
// sheet is closed.
struct Ctx {
    ShopServices* shop = nullptr;
    ShopPricePages* pages = nullptr;
    std::unique_ptr<ShopPriceApi> api;
};

void toast(const QString& text, MessageType type) { SnackbarUtil::say(text, type); }

// Two lower-case letters of the locale code, so "pt_BR" gives "pt"; with no code to read the
// answer is "zh". It is asked through a callback, so a language change is seen at the next call.
QString uiLang(ShopServices* shop) {
    const QString code = shop->deps().localeCode ? shop->deps().localeCode().left(2).toLower() : QString();
    return code.isEmpty() ? QStringLiteral("zh") : code;
}

// A page above every shell: the bar with its title over body; back runs onBack.
QWidget* framed(const QString& title, QWidget* body, std::function<void()> onBack) {
    auto* page = new QWidget;
    auto* col = new QVBoxLayout(page);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    // Holds the bar's title for the life of the page. The bar keeps a pointer to it, and the
    // destroyed handler below deletes it.
    auto* text = new Rx<QString>(title);
    AppbarArgs bar;
    bar.title = text;
    bar.backAction = std::move(onBack);
    col->addWidget(new AppbarWidget(std::move(bar), page));
    body->setParent(page);
    col->addWidget(body, 1);
    QObject::connect(page, &QObject::destroyed, [text] { delete text; });
    return page;
}

// Shows the sheet for one item and answers with the saved item, or with nothing when the sheet
// closes without one.
QCoro::Task<std::optional<ShopPriceItem>> itemSheet(Ctx* ctx, ShopManage store, QString plid, QString locationid,
                                                    ShopPriceItem item, bool pointsOn) {
    ShopPriceItemSheetDeps d;
    ShopPriceApi* api = ctx->api.get();
    d.save = [api](QString m, QString p, QList<ShopPriceItemRow> rows, QString loc) {
        return api->saveItems(std::move(m), std::move(p), std::move(rows), std::move(loc));
    };
    // The controller and its text fields go with the sheet.
    auto* c = new ShopPriceItemSheetController(std::move(d), std::move(store), std::move(plid), std::move(locationid),
                                               std::move(item), pointsOn);
    AppFormSheet* sheet = shopPriceItemSheet(*c);
    // The sheet is built around the controller first and becomes its parent second, so the
    // controller cannot outlive the sheet or leak when it closes.
    c->setParent(sheet);
    const std::any answer = co_await AppFormSheet::open(sheet);
    std::optional<ShopPriceItem> saved;
    // The cast matches the exact type ShopPriceItem; an empty or other answer gives null and
    // leaves saved empty. The item named here is the sheet's answer, not the parameter, which has
    // been moved from by now.
    if (const auto* item = std::any_cast<ShopPriceItem>(&answer)) saved = *item;
    co_return saved;
}

// The items page of one list. It returns no result, so a caller that shows anything taken from the
// items has to read it again afterwards.
QCoro::Task<> openItems(Ctx* ctx, ShopManage store, ShopPriceList list, QString locationid) {
    RootNavigator* nav = rootNavigator();
    if (!nav) co_return;
    ShopPriceApi* api = ctx->api.get();
    ShopPriceItemsDeps d;
    d.items = [api](QString m, QString p, QString after) { return api->items(std::move(m), std::move(p), std::move(after)); };
    d.caps = [api](QString m) { return api->caps(std::move(m)); };
    d.edit = [ctx](ShopManage s, QString plid, QString loc, ShopPriceItem item, bool pointsOn) {
        return itemSheet(ctx, std::move(s), std::move(plid), std::move(loc), std::move(item), pointsOn);
    };
    auto* c = new ShopPriceItemsController(std::move(d), std::move(store), std::move(list), std::move(locationid));
    auto* body = new ShopPriceListItemsView(*c);
    c->setParent(body);
    // The title is read once, after the controller has been built from the list, and framed copies
    // the text into a value of its own. Later changes to the controller's title do not reach the
    // bar.
    QWidget* page = framed(c->title().get(), body, [nav] { nav->pop(); });
    page->setObjectName(QStringLiteral("shopr_items_host"));
    co_await nav->pushPlain(QStringLiteral("shop_price_items"), {}, page, {});
}

// The personal flag changes the body text alone; the title, the button and the danger style are
// the same for both kinds of store.
QCoro::Task<bool> confirmDelete(bool personal) {
    ConfirmDialogArgs a;
    a.title = zk::tr(QStringLiteral("shopr_pl_delete_title"));
    a.content = zk::tr(personal ? QStringLiteral("shopr_pl_delete_body_p") : QStringLiteral("shopr_pl_delete_body"));
    a.confirmText = zk::tr(QStringLiteral("delete"));
    a.danger = true;
    return confirmDialog(std::move(a));
}

// Opens the editor for a list, or for a new one when list is empty. An empty answer means there
// was no navigator or the page closed without a verdict; otherwise true or false is passed on just
// as the controller gave it.
QCoro::Task<std::optional<bool>> openEditor(Ctx* ctx, ShopManage store, std::optional<ShopPriceList> list,
                                            QList<ShopLocation> locations) {
    RootNavigator* nav = rootNavigator();
    if (!nav) co_return std::nullopt;
    ShopPriceApi* api = ctx->api.get();
    ShopServices* shop = ctx->shop;
    ShopPriceListEditDeps d;
    d.save = [api](QString m, ShopPriceList l, QString loc, std::optional<QStringList> locs) {
        return api->saveList(std::move(m), std::move(l), std::move(loc), std::move(locs));
    };
    d.remove = [api](QString m, QString p, QString v) { return api->deleteList(std::move(m), std::move(p), std::move(v)); };
    d.lists = [api](QString m) { return api->lists(std::move(m)); };
    // Read before store is moved into the controller below, and captured as a bool so that the
    // confirm callback does not need the store.
    const bool personal = store.kind == 1;
    d.confirmDelete = [personal] { return confirmDelete(personal); };
    d.confirmLeave = &shopConfirmLeave;
    d.openItems = [ctx](ShopManage s, ShopPriceList l, QString loc) {
        return openItems(ctx, std::move(s), std::move(l), std::move(loc));
    };
    d.toast = &toast;
    d.uiLang = [shop] { return uiLang(shop); };
    // Has to be read before list is moved from. Unlike the rule editor, the test is the presence
    // of a list and not its id.
    const bool isNew = !list.has_value();
    auto* c = new ShopPriceListEditController(std::move(d), std::move(store), std::move(list), std::move(locations));
    auto* body = new ShopPriceListEditPage(*c);
    c->setParent(body);
    // Becomes null when the controller is deleted, so a late back press from the bar is ignored
    // instead of reaching a freed object.
    QPointer<ShopPriceListEditController> guard = c;
    QWidget* page = framed(zk::tr(isNew ? QStringLiteral("shopr_pl_add") : QStringLiteral("shopr_pl_edit")), body, [guard] {
        if (guard) guard->leaveNow();
    });
    page->setObjectName(QStringLiteral("shopr_pl_edit_host"));
    // Boxes the whole optional, so the any holds std::optional<bool> and not bool. The cast after
    // the push must name that same type; asking for bool would lose each answer.
    QObject::connect(c, &ShopPriceListEditController::finished, page,
                     [nav](std::optional<bool> result) { nav->pop(std::any(result)); });
    const std::any result = co_await nav->pushPlain(QStringLiteral("shop_price_list_edit"), {}, page, {});
    std::optional<bool> answer;
    // A page popped with no result and one popped with an empty optional both end as an empty
    // answer.
    if (const auto* given = std::any_cast<std::optional<bool>>(&result)) answer = *given;
    co_return answer;
}

// The lists page of a store. Locations come from the product client, lists from the pricing
// client, and the controller passes the loaded locations on to the editor.
QCoro::Task<> openLists(Ctx* ctx, ShopManage store) {
    RootNavigator* nav = rootNavigator();
    if (!nav) co_return;
    ShopPriceApi* api = ctx->api.get();
    ShopServices* shop = ctx->shop;
    ShopProductApi* products = &shop->products();
    ShopPriceListDeps d;
    d.lists = [api](QString m) { return api->lists(std::move(m)); };
    d.locations = [products](QString m) { return products->locations(std::move(m)); };
    d.openEditor = [ctx](ShopManage s, std::optional<ShopPriceList> l, QList<ShopLocation> locs) {
        return openEditor(ctx, std::move(s), std::move(l), std::move(locs));
    };
    d.uiLang = [shop] { return uiLang(shop); };
    auto* c = new ShopPriceListController(std::move(d), std::move(store));
    auto* body = new ShopPriceListView(*c);
    c->setParent(body);
    // Nothing can be left unsaved on this page, so back pops it without asking.
    QWidget* page = framed(zk::tr(QStringLiteral("shopr_lists")), body, [nav] { nav->pop(); });
    page->setObjectName(QStringLiteral("shopr_lists_host"));
    co_await nav->pushPlain(QStringLiteral("shop_price_lists"), {}, page, {});
}

// Turns the navigator's task with a result into one without, as the price point's type needs. The
// parameter keeps the task alive until it finishes.
QCoro::Task<> shown(QCoro::Task<std::any> task) { co_await std::move(task); }

// Completes when the page is left.
QCoro::Task<> openPrice(Ctx* ctx, const ShopManage& store) {
    RootNavigator* nav = rootNavigator();
    // With no navigator the caller gets a task that is already complete, so awaiting it does not
    // hang.
    if (!nav) return readyTask();
    ShopPriceViewParts parts;
    // The view's callback cannot wait, so the page runs detached. It captures the store by value
    // because the reference will be gone by the time it is pressed.
    parts.openLists = [ctx, store] { runDetached(openLists(ctx, store), QStringLiteral("price lists")); };
    // The rules point belongs to this bag and is filled from elsewhere, so it is tested when the
    // page opens. If it is empty then, openRules stays unset for this page even if the point is
    // filled later.
    if (ctx->pages->rules) {
        ShopPricePages* pages = ctx->pages;
        parts.openRules = [pages, store] { runDetached(pages->rules(store), QStringLiteral("price rules")); };
    }
    auto* body = new ShopPriceView(store, std::move(parts));
    QWidget* page = framed(zk::tr(QStringLiteral("shopr_title")), body, [nav] { nav->pop(); });
    page->setObjectName(QStringLiteral("shopr_price_host"));
    return shown(nav->pushPlain(QStringLiteral("shop_price"), {}, page, {}));
}

}  // namespace register_shop_price_ui_detail

ShopPricePages& registerShopPriceUi(AppExtensions& extensions, ShopServices* shop, const TimeSource* time) {
    namespace d = register_shop_price_ui_detail;
    ShopPricePages& pages = extensions.keep(std::make_unique<ShopPricePages>());
    // Callers get a usable bag either way, but without a shop both the price and the caps points
    // are left empty.
    if (!shop) return pages;
    // The pages' shared parts live as long as the points that open them.
    auto ctx = std::make_shared<d::Ctx>();
    ctx->shop = shop;
    // Not an owning pointer, since the bag already owns the context through the price function and
    // a ring of owners would never be freed.
    ctx->pages = &pages;
    ctx->api = std::make_unique<ShopPriceApi>(ShopPriceApi::over(&shop->repository()));
    pages.price = [ctx](const ShopManage& store) { return d::openPrice(ctx.get(), store); };
    // The time source is copied, so the caller's pointer needs to be valid during this call alone;
    // null selects the system clock.
    const TimeSource clock = time ? *time : TimeSource::system();
    // Holds its own shop pointer and clock and so does not depend on the context or its pricing
    // client.
    pages.caps = [shop, clock](const ShopManage& store) { return openShopCaps(shop, clock, store); };
    return pages;
}

}  // namespace zk
