/*
 * Fills the bag of price rule pages: the rules list, the condition page and the simulation sheet.
 * Opening the list pushes a page whose controller can open the rule editor as a further page, and
 * the editor's answer travels back as the result of its pop. The list and the editor work over one
 * pricing client, owned by the context that the list's opening function holds.
 */
#include "app/startup/ui/register_shop_price_rules_ui.h"

#include "app/startup/app_extensions.h"
#include "app/startup/ui/shop_price_sheets_open.h"
#include "core/controller/dialogs.h"
#include "core/keep_captures.h"
#include "core/snackbar_util.h"
#include "core/translator.h"
#include "core/uncaught_error.h"
#include "features/shop/price/shop_price_rule_edit_controller.h"
#include "features/shop/price/shop_price_rules_controller.h"
#include "features/shop/price/ui/shop_price_rule_edit_view.h"
#include "features/shop/price/ui/shop_price_rules_view.h"
#include "layout/ui/appbar_widget.h"
#include "repositories/shop/common/shop_price_repository.h"
#include "routing/navigation.h"
#include "routing/root_navigator.h"
#include "services/shop/product/shop_product_api.h"
#include "services/shop/kit/shop_services.h"
#include "services/shop/kit/ui/shop_console.h"
#include "services/shop/price/ui/shop_price_rule_pages.h"
#include "services/shop/price/ui/shop_product_pick_page.h"
#include "widgets/kit_ports.h"
#include "widgets/ui/app_dict_field.h"
#include "widgets/ui/app_icons.h"
#include "widgets/ui/app_select_field.h"
#include "widgets/ui/date_time_wheel_sheet.h"
#include "widgets/ui/overlay/overlay_dialogs.h"

#include <QPointer>
#include <QToolButton>
#include <QVBoxLayout>

#include <memory>

namespace zk {

namespace register_shop_price_rules_ui_detail {

// Owns the pricing client and borrows the shop and the pages. The openers below take it as a plain
// pointer, so the function stored in pages.rules, which holds the shared pointer, must stay in
// place while a page is open.
struct Ctx {
    ShopServices* shop = nullptr;
    ShopPriceRulePages* pages = nullptr;
    std::unique_ptr<ShopPriceApi> price;
};

// A page above every shell: the bar with its title (and a trailing widget) over body; back runs onBack.
QWidget* framed(const QString& titleKey, QWidget* body, std::function<void()> onBack, QWidget* trailing = nullptr) {
    auto* page = new QWidget;
    auto* col = new QVBoxLayout(page);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    // The bar is given this value by pointer, so it must last as long as the page; the destroyed
    // handler below frees it.
    auto* title = new Rx<QString>(zk::tr(titleKey));
    AppbarArgs bar;
    bar.title = title;
    bar.backAction = std::move(onBack);
    bar.trailing = trailing;
    col->addWidget(new AppbarWidget(std::move(bar), page));
    body->setParent(page);
    // The stretch of 1 gives the body all the height the bar leaves.
    col->addWidget(body, 1);
    QObject::connect(page, &QObject::destroyed, [title] { delete title; });
    return page;
}

// The parent widget for the pick lists. It is null when there is no navigator or when the
// navigator is not a widget.
QWidget* context() { return dynamic_cast<QWidget*>(rootNavigator()); }

// Reduces the picked option to its value; no pick stays an empty optional, which the caller can
// tell from an option whose value is an empty string.
QCoro::Task<std::optional<QString>> pickOne(QString title, QString keyPrefix, AppSelectOptions<QString> options) {
    const std::optional<AppSelectOption<QString>> picked =
        co_await pickSelectOption<QString>(context(), std::move(keyPrefix), std::move(options), std::move(title), std::nullopt);
    co_return picked ? std::optional<QString>(picked->value) : std::nullopt;
}

QCoro::Task<std::optional<qint64>> pickTime(QString title, qint64 ms) {
    // The wheel hands over its choice through onConfirm, not through the awaited result, so the
    // two sides share this slot. It stays empty unless a time is confirmed.
    auto picked = std::make_shared<std::optional<qint64>>();
    WheelSheetArgs a;
    a.title = std::move(title);
    a.mode = WheelMode::dateTime;
    // Zero or less counts as no time set and leaves the wheel's own starting point; 1700000000000
    // would open it on that instant in local time.
    if (ms > 0) a.initial = QDateTime::fromMSecsSinceEpoch(ms);
    a.onConfirm = [picked](WheelValue v) -> QCoro::Task<bool> {
        if (v.dateTime) *picked = v.dateTime->toMSecsSinceEpoch();
        co_return true;
    };
    co_await showDateTimeWheel(std::move(a));
    const std::optional<qint64> chosen = *picked;
    co_return chosen;
}

QCoro::Task<bool> confirmDelete() {
    ConfirmDialogArgs a;
    a.title = zk::tr(QStringLiteral("shopr_rule_delete_title"));
    a.content = zk::tr(QStringLiteral("shopr_rule_delete_body"));
    a.confirmText = zk::tr(QStringLiteral("delete"));
    a.danger = true;
    return confirmDialog(std::move(a));
}

QCoro::Task<std::optional<ShopPriceCond>> condPage(ShopPriceRulePages* pages, ShopPriceCond cond, QList<ShopLocation> locations,
                                                   ShopManage store) {
    // The point is looked up on each call, since registration fills it separately. Unfilled, it
    // answers with no condition.
    if (!pages->condPage) co_return std::nullopt;
    co_return co_await pages->condPage(std::move(cond), std::move(locations), std::move(store));
}

// Opens the editor for a given rule, or for a new one when rule is empty, and completes after its
// page is popped. The answer is true only when the page was popped with true.
QCoro::Task<bool> openEditor(Ctx* ctx, ShopManage store, std::optional<ShopPriceRule> rule) {
    RootNavigator* nav = rootNavigator();
    if (!nav) co_return false;
    ShopProductApi* products = &ctx->shop->products();
    ShopPriceApi* api = ctx->price.get();
    ShopPriceRulePages* pages = ctx->pages;
    ShopPriceRuleEditDeps d;
    d.api = api;
    d.locations = [products](QString m) { return products->locations(std::move(m)); };
    d.sections = [products](QString m) { return products->sections(std::move(m)); };
    // The product pick page works over the same pricing client; exclude is passed through to it as
    // the set of ids to leave out.
    d.pickProduct = [api](QString m, QSet<QString> exclude) { return shopPickProduct(std::move(m), api, std::move(exclude)); };
    d.pickOne = &pickOne;
    d.pickDict = [](QString dict, QString title) { return pickDictItem(context(), std::move(dict), std::move(title)); };
    d.editCond = [pages](ShopPriceCond c, QList<ShopLocation> locs, ShopManage s) {
        return condPage(pages, std::move(c), std::move(locs), std::move(s));
    };
    d.pickTime = &pickTime;
    d.confirmDelete = &confirmDelete;
    d.confirmLeave = &shopConfirmLeave;
    d.toast = [](const QString& text, MessageType type) { SnackbarUtil::say(text, type); };
    d.dicts = kitPort(kitPorts().dicts);
    // No rule, an empty id and the id "0" all count as new and get the add title, while "17" gets
    // the edit title. This has to be worked out before rule is moved into the controller.
    const bool isNew = !rule || rule->ruleid.isEmpty() || rule->ruleid == QLatin1String("0");
    auto* c = new ShopPriceRuleEditController(std::move(d), std::move(store), std::move(rule));
    auto* body = new ShopPriceRuleEditView(*c);
    // Body, and so the page around it, now owns the controller; closing the page frees all three.
    c->setParent(body);
    // The bar's back action can outlast the controller during teardown. The guarded pointer turns
    // null then, and the press does nothing.
    QPointer<ShopPriceRuleEditController> guard = c;
    QWidget* page = framed(isNew ? QStringLiteral("shopr_rule_add") : QStringLiteral("shopr_rule_edit"), body, [guard] {
        if (guard) guard->leaveNow();
    });
    page->setObjectName(QStringLiteral("shopr_rule_host"));
    // The result is boxed as a plain bool, the type the cast after the push asks for. A different
    // type here would make each save read as not saved.
    QObject::connect(c, &ShopPriceRuleEditController::closeWith, page, [nav](bool result) { nav->pop(std::any(result)); });
    c->start();
    const std::any result = co_await nav->pushPlain(QStringLiteral("shop_price_rule"), {}, page, {});
    // A page closed without a result yields a null pointer here, which counts as not saved.
    const bool* saved = std::any_cast<bool>(&result);
    co_return saved && *saved;
}

QCoro::Task<> openRules(Ctx* ctx, ShopManage store) {
    RootNavigator* nav = rootNavigator();
    if (!nav) co_return;
    ShopPriceRulePages* pages = ctx->pages;
    ShopPriceApi* api = ctx->price.get();
    ShopPriceRulesDeps d;
    d.api = api;
    d.openEditor = [ctx](ShopManage s, std::optional<ShopPriceRule> r) { return openEditor(ctx, std::move(s), std::move(r)); };
    // A coroutine lambda reads its captures from the lambda object, not from its own frame, so
    // they must be kept while it is suspended. The other functions here pass their values on as
    // parameters and do not need this.
    d.simulate = keepCaptures([pages, api](ShopManage s) -> QCoro::Task<> {
        if (pages->simSheet) co_await pages->simSheet(std::move(s), api);
    });
    auto* c = new ShopPriceRulesController(std::move(d), std::move(store));
    auto* body = new ShopPriceRuleView(*c);
    c->setParent(body);
    // Made without a parent; framed hands it to the bar as the trailing widget.
    QToolButton* sim = AppbarWidget::iconButton(AppIcons::themed(AppIcon::calculate), zk::tr(QStringLiteral("shopr_sim")), nullptr);
    sim->setObjectName(QStringLiteral("shopr_rule_sim"));
    QObject::connect(sim, &QToolButton::clicked, c, [c] { c->simulateNow(); });
    // Back pops this page directly, whereas the editor's back goes through its controller, which
    // has a confirmLeave step to call on.
    QWidget* page = framed(QStringLiteral("shopr_rules"), body, [nav] { nav->pop(); }, sim);
    page->setObjectName(QStringLiteral("shopr_rules_host"));
    c->start();
    co_await nav->pushPlain(QStringLiteral("shop_price_rules"), {}, page, {});
}

}  // namespace register_shop_price_rules_ui_detail

ShopPriceRulePages& registerShopPriceRulesUi(AppExtensions& extensions, ShopServices* shop) {
    namespace d = register_shop_price_rules_ui_detail;
    ShopPriceRulePages& pages = extensions.keep(std::make_unique<ShopPriceRulePages>());
    // Without a shop the bag is still kept and returned, but its points stay empty, so callers
    // must test a point before calling it.
    if (!shop) return pages;
    // The pages' shared parts live as long as the point that opens them.
    auto ctx = std::make_shared<d::Ctx>();
    ctx->shop = shop;
    // A plain pointer back to the bag: the bag's rules function owns the context, so an owning
    // pointer here would close a ring that never frees.
    ctx->pages = &pages;
    ctx->price = std::make_unique<ShopPriceApi>(ShopPriceApi::over(&shop->repository()));
    pages.rules = [ctx](ShopManage store) { return d::openRules(ctx.get(), std::move(store)); };
    pages.condPage = &openShopPriceCond;
    ShopProductApi* products = &shop->products();
    // Needs no context, because the rules page passes in the pricing client it already uses.
    pages.simSheet = [products](ShopManage store, ShopPriceApi* api) { return openShopPriceSim(api, products, std::move(store)); };
    return pages;
}

}  // namespace zk
