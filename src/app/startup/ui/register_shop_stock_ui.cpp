/*
 * Builds the shop's stock page with its two panes, pool list and sold-out products, and everything
 * opened from them. registerShopStockUi fills the stock point; openStock then frames the page,
 * builds a pane when asked and loads the location names on the side. From the pool list openEditor
 * pushes the pool editor, which in turn opens the adjust and bind sheets and, through the shared
 * ShopStockPages bag, the log and the slot week. Controllers get their server calls as closures,
 * and pages and sheets answer with a std::any that is read back here. The Ctx made at registration
 * is passed around as a bare pointer, so the stock point that holds it must stay in place while a
 * page is open.
 */
#include "app/startup/ui/register_shop_stock_ui.h"

#include "app/startup/app_extensions.h"
#include "core/keep_captures.h"
#include "core/ready_task.h"
#include "core/snackbar_util.h"
#include "core/text/time_format.h"
#include "core/translator.h"
#include "core/uncaught_error.h"
#include "features/shop/stock/shop_soldout_controller.h"
#include "features/shop/stock/shop_stock_edit_controller.h"
#include "features/shop/stock/shop_stock_list_controller.h"
#include "features/shop/stock/shop_stock_sheets_controller.h"
#include "features/shop/stock/ui/shop_soldout_view.h"
#include "features/shop/stock/ui/shop_stock_edit_view.h"
#include "features/shop/stock/ui/shop_stock_list_view.h"
#include "features/shop/stock/ui/shop_stock_sheets_view.h"
#include "features/shop/stock/ui/shop_stock_view.h"
#include "layout/ui/appbar_widget.h"
#include "models/shop/common/shop_hours.h"
#include "repositories/shop/common/shop_price_repository.h"
#include "routing/navigation.h"
#include "routing/root_navigator.h"
#include "services/shop/product/shop_product_api.h"
#include "services/shop/kit/shop_services.h"
#include "services/shop/kit/ui/shop_console.h"
#include "services/shop/media/ui/shop_media_image.h"
#include "services/shop/price/ui/shop_product_pick_page.h"
#include "services/shop/stock/ui/shop_int_field.h"
#include "services/shop/stock/ui/shop_stock_entries.h"
#include "services/shop/stock/ui/shop_stock_reset_editor.h"
#include "widgets/ui/app_filter_sheet.h"
#include "widgets/ui/app_form_sheet.h"
#include "widgets/ui/app_icons.h"
#include "widgets/ui/overlay/overlay_dialogs.h"

#include <QPointer>
#include <QVBoxLayout>

#include <memory>

namespace zk {

namespace register_shop_stock_ui_detail {

// What the pages share. shop and pages are borrowed, and price is owned here. pages is a bare
// pointer because the bag's stock point holds this Ctx; an owning pointer would make the two keep
// each other alive.
struct Ctx {
    ShopServices* shop = nullptr;
    ShopStockPages* pages = nullptr;
    std::unique_ptr<ShopPriceApi> price;
};

void toast(const QString& text, MessageType type) { SnackbarUtil::say(text, type); }

// A page above every shell: the bar with its title over body; back runs onBack.
QWidget* framed(const QString& titleKey, QWidget* body, std::function<void()> onBack) {
    auto* page = new QWidget;
    auto* col = new QVBoxLayout(page);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    // The bar holds just a pointer to the title, so the title has to last as long as the page; the
    // destroyed handler below deletes it.
    auto* title = new Rx<QString>(zk::tr(titleKey));
    AppbarArgs bar;
    bar.title = title;
    bar.backAction = std::move(onBack);
    col->addWidget(new AppbarWidget(std::move(bar), page));
    // body is built without a parent so that its controller can be set up first; from here on the
    // page owns it.
    body->setParent(page);
    col->addWidget(body, 1);
    QObject::connect(page, &QObject::destroyed, [title] { delete title; });
    return page;
}

// Adds one single-choice group to a filter sheet. Each option pairs the value handed to pick with
// its label, and value is the option shown as chosen.
template <typename T>
void group(QList<QWidget*>& out, const QString& title, const QString& prefix, QList<QPair<T, QString>> options, T value,
           std::function<void(T)> pick) {
    typename AppFilterChoice<T>::Args a;
    a.title = title;
    for (const auto& [v, label] : options) a.options.append({v, label});
    a.keyPrefix = prefix;
    a.value = value;
    a.onSelect = std::move(pick);
    out << new AppFilterChoice<T>(std::move(a));
}

// Asks for a new pool filter, starting from current. Each group's callback copies the draft,
// changes its own field and hands the whole filter to update, so the other choices survive: with
// mode 2 chosen, switching low on gives mode 2 and low true. The result is passed on as the sheet
// gives it, an empty optional included.
QCoro::Task<std::optional<ShopStockFilter>> poolFilter(ShopStockFilter current, ShopStockFilter reset,
                                                       QList<QPair<QString, QString>> locs) {
    auto* context = dynamic_cast<QWidget*>(rootNavigator());
    AppFilterBuilder<ShopStockFilter> builder = [locs](QWidget*, const ShopStockFilter& draft,
                                                       std::function<void(ShopStockFilter)> update) {
        QList<QWidget*> out;
        // With fewer than two locations there is nothing to choose. The options are exactly the
        // given locs; no entry for all locations is added here.
        if (locs.size() >= 2)
            group<QString>(out, zk::tr(QStringLiteral("shopstk_filter_loc")), QStringLiteral("shopstk_filter_loc_"), locs, draft.loc,
                           [draft, update](QString v) {
                               ShopStockFilter f = draft;
                               f.loc = v;
                               update(f);
                           });
        // -1 means any mode, since 0 is a mode of its own. The loop adds modes 0 to 3, whose
        // labels come from the text keys ending in that number, so a further mode needs both a
        // wider loop and a new text.
        QList<QPair<qint64, QString>> modes{{-1, zk::tr(QStringLiteral("shopstk_filter_all"))}};
        for (qint64 m = 0; m <= 3; ++m) modes.append({m, zk::tr(QStringLiteral("shopstk_mode_") + QString::number(m))});
        group<qint64>(out, zk::tr(QStringLiteral("shopstk_filter_mode")), QStringLiteral("shopstk_filter_mode_"), modes, draft.mode,
                      [draft, update](qint64 v) {
                          ShopStockFilter f = draft;
                          f.mode = v;
                          update(f);
                      });
        group<bool>(out, zk::tr(QStringLiteral("shopstk_filter_low")), QStringLiteral("shopstk_filter_low_"),
                    {{false, zk::tr(QStringLiteral("shopstk_filter_all"))}, {true, zk::tr(QStringLiteral("shopstk_filter_low_only"))}},
                    draft.low, [draft, update](bool v) {
                        ShopStockFilter f = draft;
                        f.low = v;
                        update(f);
                    });
        return out;
    };
    return showAppFilterSheet<ShopStockFilter>(context, std::move(builder), QStringLiteral("shopstk_filter"), std::move(reset),
                                               std::move(current), zk::tr(QStringLiteral("shopp_filter")));
}

// The same scheme as poolFilter for the sold-out pane, with a location group and a switch between
// all products and those sold out. The key prefixes differ from the pool filter's, so the widgets
// of the two sheets can be told apart.
QCoro::Task<std::optional<ShopSoldoutFilter>> soldoutFilter(ShopSoldoutFilter current, ShopSoldoutFilter reset,
                                                            QList<QPair<QString, QString>> locs) {
    auto* context = dynamic_cast<QWidget*>(rootNavigator());
    AppFilterBuilder<ShopSoldoutFilter> builder = [locs](QWidget*, const ShopSoldoutFilter& draft,
                                                         std::function<void(ShopSoldoutFilter)> update) {
        QList<QWidget*> out;
        if (locs.size() >= 2)
            group<QString>(out, zk::tr(QStringLiteral("shopstk_filter_loc")), QStringLiteral("shopstk_so_filter_loc_"), locs, draft.loc,
                           [draft, update](QString v) {
                               ShopSoldoutFilter f = draft;
                               f.loc = v;
                               update(f);
                           });
        group<bool>(out, zk::tr(QStringLiteral("shopstk_so_filter_only")), QStringLiteral("shopstk_so_filter_only_"),
                    {{false, zk::tr(QStringLiteral("shopstk_filter_all"))}, {true, zk::tr(QStringLiteral("shopstk_so_only"))}},
                    draft.only, [draft, update](bool v) {
                        ShopSoldoutFilter f = draft;
                        f.only = v;
                        update(f);
                    });
        return out;
    };
    return showAppFilterSheet<ShopSoldoutFilter>(context, std::move(builder), QStringLiteral("shopstk_so_filter"), std::move(reset),
                                                 std::move(current), zk::tr(QStringLiteral("shopp_filter")));
}

QCoro::Task<bool> confirmDelete(QString title) {
    ConfirmDialogArgs a;
    a.title = zk::tr(QStringLiteral("shopstk_delete_title"));
    a.content = std::move(title);
    a.confirmText = zk::tr(QStringLiteral("delete"));
    a.danger = true;
    return confirmDialog(std::move(a));
}

// Names the pools a new binding would replace; two pools A and B are shown as "A, B".
QCoro::Task<bool> confirmReplace(QStringList others) {
    ConfirmDialogArgs a;
    a.title = zk::tr(QStringLiteral("shopstk_bind_replace_title"));
    a.content = zk::tr(QStringLiteral("shopstk_bind_replace"), {{QStringLiteral("pools"), others.join(QStringLiteral(", "))}});
    a.confirmText = zk::tr(QStringLiteral("confirm"));
    return confirmDialog(std::move(a));
}

// Opens the adjust sheet for one pool. A bool answer is passed on as it is, and a sheet closed
// without one gives nullopt, so the editor can tell the two cases apart.
QCoro::Task<std::optional<bool>> adjustSheet(Ctx* ctx, ShopManage store, ShopStockItem pool) {
    ShopStockAdjustDeps d;
    ShopStockApi* api = &ctx->shop->stock();
    d.adjust = [api](QString m, QString s, QString v, QString op, QString q, QString n, QStringList p) {
        return api->adjust(m, s, v, op, q, n, p);
    };
    d.toast = &toast;
    // The controller goes with its sheet.
    auto* c = new ShopStockAdjustController(std::move(d), store.merchantid, std::move(pool));
    AppFormSheet* sheet = shopStockAdjustSheet(*c);
    // The sheet is built from the controller, so the parent can be set just afterwards.
    c->setParent(sheet);
    const std::any answer = co_await AppFormSheet::open(sheet);
    if (const bool* adjusted = std::any_cast<bool>(&answer)) co_return std::optional<bool>(*adjusted);
    co_return std::nullopt;
}

// Opens the sheet that binds the pool to products or option groups; true means the sheet reported
// a binding, and closing it without an answer counts as false. The product lookups use the price
// client owned by ctx, so ctx must outlive the sheet.
QCoro::Task<bool> bindSheet(Ctx* ctx, ShopManage store, ShopStockItem pool, QString locName) {
    ShopStockBindDeps d;
    ShopStockApi* api = &ctx->shop->stock();
    ShopProductApi* products = &ctx->shop->products();
    ShopPriceApi* price = ctx->price.get();
    d.bind = [api](QString m, QString l, qint64 src, QString id, QList<ShopStockBindItem> items, QString p) {
        return api->bind(m, l, src, id, items, p);
    };
    d.bindGroup = [api](QString m, QString l, qint64 src, QString id) { return api->bindGroup(m, l, src, id); };
    // Fetches a pool by id just for its title. The lambda is a coroutine that uses api, so its
    // closure must survive the wait, which is what the wrapper is for.
    d.poolTitle = keepCaptures([api](QString m, QString s) -> QCoro::Task<QString> {
        const ShopStockItem p = co_await api->get(m, s);
        co_return p.title();
    });
    d.optGroups = [products](QString m) { return products->optGroups(m); };
    d.productSkus = [price](QString m, QString p) { return price->productSkus(m, p); };
    d.pickProduct = [price](QString m) { return shopPickProductOverSheet(m, price, {}); };  // from the bind sheet
    d.confirmReplace = &confirmReplace;
    auto* c = new ShopStockBindController(std::move(d), store.merchantid, std::move(pool), std::move(locName));
    AppFormSheet* sheet = shopStockBindSheet(*c);
    c->setParent(sheet);
    const std::any answer = co_await AppFormSheet::open(sheet);
    const bool* bound = std::any_cast<bool>(&answer);
    co_return bound && *bound;
}

// Takes today from the shop's hours for that location and not from the device clock, which may be
// in another time zone. The ids are taken by value because the coroutine outlives the call that
// starts it.
QCoro::Task<std::optional<QDate>> todayAt(ShopProductApi* products, QString merchantid, QString locationid) {
    const ShopHours hours = co_await products->hours(merchantid, locationid);
    co_return shopDateOf(hours.today);
}

// Supplies the widgets the edit view leaves to its host: the reset editor, the slot rule block,
// the number field and the time text.
ShopStockEditViewParts editParts(Ctx* ctx) {
    ShopStockEditViewParts parts;
    parts.resetEditor = [](const ShopStockReset& reset, bool enabled, std::optional<QString> error,
                           std::function<void(ShopStockReset)> onChanged) -> QWidget* {
        ShopStockResetEditorArgs a;
        a.reset = reset;
        a.enabled = enabled;
        a.error = std::move(error);
        a.onChanged = std::move(onChanged);
        a.keyPrefix = QStringLiteral("shopstk_edit_reset_");
        return new ShopStockResetEditor(std::move(a));
    };
    ShopStockPages* pages = ctx->pages;
    parts.slotEditor = [pages](ShopStockEditController& c) -> QWidget* {
        // slotRule is looked up when the block is built, so joinShopStockSlots may run after
        // registerShopStockUi. Without it there is no block, and the view gets null.
        if (!pages->slotRule) return nullptr;
        const ShopStockEditState& s = c.state().get();
        ShopSlotRuleBlock b;
        // The state's pool must be loaded by now, as it is read without a check. A pool without a
        // slot rule is shown with a default one, but the pool itself gets a rule just when
        // onChanged fires.
        b.rule = s.pool->slot.value_or(ShopSlotRule{});
        b.rgid = s.pool->rgid;
        b.groups = s.groups;
        b.groupsFailed = s.groupsFailed;
        b.onRetryGroups = [&c] { c.retryGroups(); };
        b.today = s.today;
        b.keyPrefix = QStringLiteral("shopstk_edit_slot_");
        // The block has one place for an error: a problem with the rule goes first, and one with
        // the resource group shows when the rule has none.
        b.error = c.errAt(QStringLiteral("slot")) ? c.errAt(QStringLiteral("slot")) : c.errAt(QStringLiteral("rgid"));
        b.enabled = c.editable();
        // Changes go through touch, so the controller sees each edit; writing to the pool directly
        // would pass it by.
        b.onChanged = [&c](ShopSlotRule rule) { c.touch([rule](ShopStockItem& p) { p.slot = rule; }); };
        b.onRgid = [&c](QString rgid) { c.touch([rgid](ShopStockItem& p) { p.rgid = rgid; }); };
        // A new pool gets no way to a day's slots: onExcCap stays empty, and ruleEditor then
        // passes none on.
        if (!c.isNew()) b.onExcCap = [&c](QDate day) { c.slotsNow(day); };
        return pages->slotRule(std::move(b));
    };
    parts.intField = [](TextController* text, const QString& key, const QString& label, std::function<void(qint64)> onChanged,
                        bool enabled, std::optional<QString> error) -> QWidget* {
        ShopIntFieldOpts o;
        o.enabled = enabled;
        o.errorText = std::move(error);
        // Three characters at most, so 999 is the largest number that fits.
        o.maxLength = 3;
        return shopIntField(text, AppIcons::themed(AppIcon::cart), key + QStringLiteral("_input"), label, std::move(onChanged), o);
    };
    parts.timeText = [](qint64 ms) { return localTimeText(ms); };
    return parts;
}

// Pushes the pool editor and completes when it is left, with true just when the controller closed
// it with true. An empty stockid or "0" opens it for a new pool.
QCoro::Task<bool> openEditor(Ctx* ctx, ShopManage store, QString stockid, QString locationid, QList<ShopLocation> locs) {
    RootNavigator* nav = rootNavigator();
    if (!nav) co_return false;
    ShopStockApi* api = &ctx->shop->stock();
    ShopProductApi* products = &ctx->shop->products();
    ShopStockPages* pages = ctx->pages;
    ShopStockEditDeps d;
    d.get = [api](QString m, QString s) { return api->get(m, s); };
    d.save = [api](QString m, ShopStockItem p) { return api->save(m, p); };
    d.remove = [api](QString m, QString s, QString v) { return api->deletePool(m, s, v); };
    // Looks for pools by name at one location. It reads a single page of the list, so matches
    // beyond that page are not returned.
    d.find = keepCaptures([api](QString m, QString l, QString name) -> QCoro::Task<QList<ShopStockItem>> {
        ShopStockPage page = co_await api->list(m, name, l);
        co_return std::move(page.items);
    });
    d.resGroups = [api](QString m, QString l) { return api->resGroups(m, l); };
    // No wrapper is needed here: the lambda is no coroutine, and todayAt holds its own copies of
    // the arguments.
    d.today = [products](QString m, QString l) { return todayAt(products, m, l); };
    d.bindGroup = [api](QString m, QString l, qint64 src, QString id) { return api->bindGroup(m, l, src, id); };
    d.bind = [api](QString m, QString l, qint64 src, QString id, QList<ShopStockBindItem> items, QString p) {
        return api->bind(m, l, src, id, items, p);
    };
    d.confirmDelete = &confirmDelete;
    d.confirmLeave = &shopConfirmLeave;
    d.adjust = [ctx](ShopManage s, ShopStockItem p) { return adjustSheet(ctx, std::move(s), std::move(p)); };
    d.bindSheet = [ctx](ShopManage s, ShopStockItem p, QString n) { return bindSheet(ctx, std::move(s), std::move(p), std::move(n)); };
    // The log point is read when the user asks for the log, so registerShopStockLogUi may fill it
    // after this bag is made; while it is empty the request does nothing. openSlots below treats
    // the slots point the same way.
    d.openLog = keepCaptures([pages](ShopManage s, ShopStockItem p) -> QCoro::Task<> {
        if (pages->log) co_await pages->log(std::move(s), std::move(p));
    });
    d.openSlots = keepCaptures([pages](ShopManage s, ShopStockItem p, bool w, std::optional<QDate> day) -> QCoro::Task<> {
        if (pages->slots) co_await pages->slots(std::move(s), std::move(p), w, day);
    });
    d.toast = &toast;
    d.show = [](const Result& r) { SnackbarUtil::show(r); };
    // Worked out before stockid is moved into the controller; afterwards its content could no
    // longer be relied on.
    const bool isNew = stockid.isEmpty() || stockid == QLatin1String("0");
    auto* c = new ShopStockEditController(std::move(d), std::move(store), std::move(stockid), std::move(locationid), std::move(locs));
    auto* body = new ShopStockEditView(*c, editParts(ctx));
    c->setParent(body);
    // The controller belongs to body, while the bar's back action is held elsewhere in the page.
    // The QPointer makes a late press do nothing once the controller is gone.
    QPointer<ShopStockEditController> guard = c;
    // Back does not pop the page itself. It asks the controller to leave, and the page is popped
    // by the closeWith handler below, which also carries the result.
    QWidget* page = framed(isNew ? QStringLiteral("shopstk_new") : QStringLiteral("shopstk_edit"), body, [guard] {
        if (guard) guard->leaveNow();
    });
    page->setObjectName(QStringLiteral("shopstk_edit_host"));
    // Connected before start, so a close signalled while starting is not missed. With page as the
    // context the connection ends with the page. The bool given to pop is the one read from the
    // any after pushPlain.
    QObject::connect(c, &ShopStockEditController::closeWith, page, [nav](bool result) { nav->pop(std::any(result)); });
    c->start();
    const std::any result = co_await nav->pushPlain(QStringLiteral("shop_stock_edit"), {}, page, {});
    const bool* saved = std::any_cast<bool>(&result);
    co_return saved && *saved;
}

// The thumbnail of a sold-out product. owner tells the image which merchant and product the media
// belongs to.
QWidget* thumbOf(ShopServices* shop, const ShopSoldoutProduct& p, const QString& merchantid, QWidget* parent) {
    ShopMediaImageArgs a;
    a.media = p.thumb;
    a.name = p.title;
    a.size = 48;
    a.radius = 8;
    ShopMediaRef owner;
    owner.merchantid = merchantid;
    owner.productid = p.productid;
    owner.draft = true;
    a.owner = owner;
    a.ports = shop->mediaPorts();
    auto* image = new ShopMediaImage(std::move(a), parent);
    // Must match a.size above, so that the widget and the picture in it have the same extent.
    image->setFixedSize(48, 48);
    return image;
}

// What the stock page's panes share: the locations, loaded once.
struct StockPageState {
    QList<ShopLocation> locs;
    // These turn null when a pane's controller is deleted, so locations that arrive late reach
    // just the panes that still exist.
    QPointer<ShopStockListController> pools;
    QPointer<ShopSoldoutController> soldout;
};

// Loads the locations once for both panes. A pane built before they arrive gets them through
// setLocations; one built later takes them from state->locs in its constructor. state is shared by
// value, so it lasts until the load ends even if the page has been left.
QCoro::Task<> loadLocations(ShopProductApi* products, QString merchantid, std::shared_ptr<StockPageState> state) {
    QList<ShopLocation> locs;
    try {
        locs = co_await products->locations(merchantid);
    } catch (const std::exception&) {
        // The page works on with an empty list, and the filters then leave out their location
        // group.
        co_return;  // names read "#" and the id
    }
    state->locs = locs;
    if (state->pools) state->pools->setLocations(locs);
    if (state->soldout) state->soldout->setLocations(locs);
}

// Drops the page's result, turning the navigator's task into a plain one. The task is a parameter
// by value, so it lives in this frame until it is done.
QCoro::Task<> shown(QCoro::Task<std::any> task) { co_await std::move(task); }

// Completes when the page is left.
QCoro::Task<> openStock(Ctx* ctx, const ShopManage& store) {
    RootNavigator* nav = rootNavigator();
    // This function is no coroutine, so it has to return a finished task here instead of using
    // co_return.
    if (!nav) return readyTask();
    ShopStockApi* api = &ctx->shop->stock();
    auto state = std::make_shared<StockPageState>();
    ShopStockViewParts parts;
    // The pane builders copy store, which is a reference to the caller's object and may be gone
    // when the view asks for a pane.
    parts.pools = [ctx, api, store, state](QWidget* parent) -> QWidget* {
        ShopStockListDeps d;
        d.list = [api](QString m, QString k, QString l, std::optional<qint64> mode, bool low, QString after) {
            return api->list(m, k, l, mode, low, after);
        };
        d.openEditor = [ctx](ShopManage s, QString id, QString loc, QList<ShopLocation> locs) {
            return openEditor(ctx, std::move(s), std::move(id), std::move(loc), std::move(locs));
        };
        d.pickFilter = &poolFilter;
        auto* c = new ShopStockListController(std::move(d), store, state->locs);
        // Recorded so that a load still under way can hand its locations to this pane.
        state->pools = c;
        auto* view = new ShopStockListView(*c, parent);
        c->setParent(view);
        return view;
    };
    parts.soldout = [ctx, api, store, state](QWidget* parent) -> QWidget* {
        ShopSoldoutDeps d;
        d.soldouts = [api](QString m, QString l, QString k, bool only, QString after) { return api->soldouts(m, l, k, only, after); };
        d.setSoldout = [api](QString m, QString l, QList<ShopSoldoutMark> items, QStringList p) {
            return api->setSoldout(m, l, items, p);
        };
        d.pickFilter = &soldoutFilter;
        auto* c = new ShopSoldoutController(std::move(d), store, state->locs);
        state->soldout = c;
        ShopSoldoutViewParts vp;
        ShopServices* shop = ctx->shop;
        vp.thumb = [shop](const ShopSoldoutProduct& p, const QString& mid, QWidget* at) { return thumbOf(shop, p, mid, at); };
        auto* view = new ShopSoldoutView(*c, std::move(vp), parent);
        c->setParent(view);
        return view;
    };
    auto* body = new ShopStockView(std::move(parts));
    QWidget* page = framed(QStringLiteral("shopstk_title"), body, [nav] { nav->pop(); });
    page->setObjectName(QStringLiteral("shopstk_host"));
    // Runs on its own, so the page opens without waiting for the location names.
    runDetached(loadLocations(&ctx->shop->products(), store.merchantid, state), QStringLiteral("stock locations"));
    return shown(nav->pushPlain(QStringLiteral("shop_stock"), {}, page, {}));
}

}  // namespace register_shop_stock_ui_detail

ShopStockPages& registerShopStockUi(AppExtensions& extensions, ShopServices* shop) {
    namespace d = register_shop_stock_ui_detail;
    // Kept before the shop check: without a shop the caller still gets a valid bag, whose stock
    // point is empty.
    ShopStockPages& pages = extensions.keep(std::make_unique<ShopStockPages>());
    if (!shop) return pages;
    // The pages' shared parts live as long as the point that opens them.
    auto ctx = std::make_shared<d::Ctx>();
    ctx->shop = shop;
    ctx->pages = &pages;
    ShopRepository* repo = &shop->repository();
    ctx->price = std::make_unique<ShopPriceApi>(ShopPriceApi::over(repo));
    // The closure shares ownership of ctx, and openStock and all it opens borrow the bare pointer.
    // Replacing this point would free ctx, and with it the price client.
    pages.stock = [ctx](const ShopManage& store) { return d::openStock(ctx.get(), store); };
    return pages;
}

}  // namespace zk
