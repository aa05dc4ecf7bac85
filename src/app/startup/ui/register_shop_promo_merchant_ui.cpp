/*
 * Builds a store's promotions page and the promotion editor it opens, each under an app bar on the
 * root navigator. One shared context holds the promotion and price clients, and the bag's promos
 * opener keeps it alive. Both pages follow one order: dependencies, controller, view, framed page,
 * start, then push. The controller is a child of its view and so ends with the page. The list page
 * pops directly on back, while the editor asks its controller to leave and closes on its signal.
 */
#include "app/startup/ui/register_shop_promo_merchant_ui.h"

#include "app/startup/app_extensions.h"
#include "core/controller/dialogs.h"
#include "core/keep_captures.h"
#include "core/snackbar_util.h"
#include "core/translator.h"
#include "features/shop/promo/shop_mpromo_edit_controller.h"
#include "features/shop/promo/shop_mpromo_list_controller.h"
#include "features/shop/promo/ui/shop_mpromo_edit_view.h"
#include "features/shop/promo/ui/shop_mpromo_list_view.h"
#include "layout/ui/appbar_widget.h"
#include "repositories/shop/common/shop_price_repository.h"
#include "repositories/shop/promo/shop_promo_api.h"
#include "routing/navigation.h"
#include "routing/root_navigator.h"
#include "services/shop/kit/shop_category_repo.h"
#include "services/shop/product/shop_product_api.h"
#include "services/shop/kit/shop_services.h"
#include "services/shop/kit/ui/shop_console.h"
#include "services/shop/price/ui/shop_product_pick_page.h"
#include "services/shop/promo/ui/shop_promo_m_pages.h"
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

namespace register_shop_promo_merchant_ui_detail {

// Owns the two clients and borrows the shop. The pages' closures take bare pointers out of it, so
// it must outlive every page opened from it.
struct Ctx {
    ShopServices* shop = nullptr;
    std::unique_ptr<ShopPromoApi> api;
    std::unique_ptr<ShopPriceApi> price;
    // Stays at its default unless registration was given a time source, which is then copied in.
    TimeSource time;
};

// Cuts the locale to its first two letters in lower case, so "en_US" gives "en". A missing locale
// function or an empty code falls back to "zh".
QString uiLang(ShopServices* shop) {
    const QString code = shop->deps().localeCode ? shop->deps().localeCode().left(2).toLower() : QString();
    return code.isEmpty() ? QStringLiteral("zh") : code;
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
    // The body joins the page's ownership here and takes all the stretch, so the bar keeps its own
    // height.
    body->setParent(page);
    col->addWidget(body, 1);
    QObject::connect(page, &QObject::destroyed, [title] { delete title; });
    return page;
}

// Null when there is no navigator or when it is not a widget.
QWidget* context() { return dynamic_cast<QWidget*>(rootNavigator()); }

// Opens the list with nothing preselected. Nullopt means no choice was made, which differs from a
// chosen option whose value is an empty string.
QCoro::Task<std::optional<QString>> pickOne(QString title, QString keyPrefix, AppSelectOptions<QString> options) {
    const std::optional<AppSelectOption<QString>> picked =
        co_await pickSelectOption<QString>(context(), std::move(keyPrefix), std::move(options), std::move(title), std::nullopt);
    co_return picked ? std::optional<QString>(picked->value) : std::nullopt;
}

// The wheel shows and hands back the store's wall clock as is: no zone is applied.
QCoro::Task<std::optional<QDateTime>> pickTime(QString title, QDateTime initial) {
    // The result is shared because the confirm closure is moved into the sheet and must not point
    // into this function. It stays empty, and so gives nullopt, when the wheel closes without a
    // confirm.
    auto picked = std::make_shared<std::optional<QDateTime>>();
    WheelSheetArgs a;
    a.title = std::move(title);
    a.mode = WheelMode::dateTime;
    if (initial.isValid()) a.initial = initial;
    a.onConfirm = [picked](WheelValue v) -> QCoro::Task<bool> {
        // Rebuilding from date and time alone drops any zone the value carried: 18:30 on the wheel
        // comes back as 18:30.
        if (v.dateTime) *picked = QDateTime(v.dateTime->date(), v.dateTime->time());
        co_return true;
    };
    co_await showDateTimeWheel(std::move(a));
    const std::optional<QDateTime> chosen = *picked;
    co_return chosen;
}

// Whatever is neither "start" nor "stop" ends in mDelete, so a new action needs its own branch
// before the last one.
QCoro::Task<> act(ShopPromoApi* api, QString action, QString merchantid, ShopPromo promo) {
    if (action == QLatin1String("start"))
        co_await api->mStart(std::move(merchantid), std::move(promo));
    else if (action == QLatin1String("stop"))
        co_await api->mStop(std::move(merchantid), std::move(promo));
    else
        co_await api->mDelete(std::move(merchantid), std::move(promo));
}

// Opens the editor for an existing promotion, or for a new one when promo is empty, and completes
// when the page is left. Its closures hold pointers into ctx, not ctx itself.
QCoro::Task<> openEditor(Ctx* ctx, ShopManage store, std::optional<ShopPromo> promo) {
    RootNavigator* nav = rootNavigator();
    if (!nav) co_return;
    ShopPromoApi* api = ctx->api.get();
    ShopPriceApi* price = ctx->price.get();
    ShopProductApi* products = &ctx->shop->products();
    ShopMPromoEditDeps d;
    d.get = [api](QString m, QString p) { return api->mGet(std::move(m), std::move(p)); };
    d.save = [api](QString m, ShopPromoSaveBody b) { return api->mSave(std::move(m), std::move(b)); };
    // This lambda is itself a coroutine, whose captures live in the closure object and not in the
    // coroutine's frame, hence the wrapper. The neighbouring ones merely pass on another call's
    // task. Only the items of the one page fetched are handed on.
    d.list = keepCaptures([api](QString m) -> QCoro::Task<QList<ShopPromo>> {
        auto listing = api->mList(std::move(m), 0);
        ShopPromoPage page = co_await listing;
        co_return std::move(page.items);
    });
    d.act = [api](QString a, QString m, ShopPromo p) { return act(api, std::move(a), std::move(m), std::move(p)); };
    d.sections = [products](QString m) { return products->sections(std::move(m)); };
    d.productTitle = [price](QString m, QString p, QString lang, QString fallback) {
        return price->productTitle(std::move(m), std::move(p), std::move(lang), std::move(fallback));
    };
    d.productSkus = [price](QString m, QString p) { return price->productSkus(std::move(m), std::move(p)); };
    d.pickProduct = [price](QString m, QSet<QString> exclude) { return shopPickProduct(std::move(m), price, std::move(exclude)); };
    d.pickOne = &pickOne;
    d.pickDict = [](QString dict, QString title) { return pickDictItem(context(), std::move(dict), std::move(title)); };
    d.pickTime = &pickTime;
    d.confirm = [](ConfirmDialogArgs a) { return confirmDialog(std::move(a)); };
    d.confirmLeave = &shopConfirmLeave;
    d.toast = [](const QString& text, MessageType type) { SnackbarUtil::say(text, type); };
    d.categoryName = [](QString code) { return shopCategoryName(kitPort(kitPorts().dicts), code); };
    d.uiLang = uiLang(ctx->shop);
    d.time = ctx->time;
    auto* c = new ShopMPromoEditController(std::move(d), std::move(store), std::move(promo));
    auto* body = new ShopMPromoEditView(*c);
    // The view now owns the controller. The guard turns null once the controller is gone, so the
    // title and back closures can check it before use.
    c->setParent(body);
    QPointer<ShopMPromoEditController> guard = c;
    // A new promotion's page turns into its editor once it is saved.
    const auto titleOf = [](bool isNew) { return zk::tr(isNew ? QStringLiteral("spromo_m_add") : QStringLiteral("spromo_m_edit")); };
    auto* title = new Rx<QString>(titleOf(c->isNew()));
    // Runs on every state change, as saving may turn a new promotion into an existing one while
    // the page stays open.
    c->state().changes(c, [title, guard, titleOf](const ShopMPromoEditState&) {
        if (guard) title->set(titleOf(guard->isNew()));
    });
    // Back does not pop the page itself: it asks the controller to leave, and the page goes when
    // closeWith arrives.
    QWidget* page = framed(title, body, [guard] {
        if (guard) guard->leaveNow();
    });
    page->setObjectName(QStringLiteral("shop_promo_edit_host"));
    QObject::connect(c, &ShopMPromoEditController::closeWith, page, [nav](std::optional<bool> result) {
        // A result of true or false is passed on as a bool inside the std::any; no result becomes
        // an empty std::any, so a receiver must check before casting.
        nav->pop(result ? std::any(*result) : std::any());
    });
    // Started only after the title and closeWith are connected, so nothing reported during the
    // start is missed.
    c->start();
    co_await nav->pushPlain(QStringLiteral("shop_promo_edit"), {}, page, {});
}

// Shows the store's promotions and completes when the page is left. The editor is opened from here
// through the same ctx, so both pages use one promotion client.
QCoro::Task<> openPromos(Ctx* ctx, ShopManage store) {
    RootNavigator* nav = rootNavigator();
    if (!nav) co_return;
    ShopPromoApi* api = ctx->api.get();
    ShopMPromoListDeps d;
    // The controller's state is a qint64 and the client takes an int, so state codes must fit an
    // int. The cursor goes through unchanged to fetch further pages.
    d.list = [api](QString m, qint64 state, QString cursor) { return api->mList(std::move(m), int(state), std::move(cursor)); };
    d.openEditor = [ctx](ShopManage s, std::optional<ShopPromo> p) { return openEditor(ctx, std::move(s), std::move(p)); };
    auto* c = new ShopMPromoListController(std::move(d), std::move(store));
    auto* body = new ShopMPromoListView(*c, ctx->time);
    c->setParent(body);
    // Created without a parent, since the bar does not exist yet; framed passes it on as the bar's
    // trailing widget.
    QToolButton* add = AppbarWidget::iconButton(AppIcons::themed(AppIcon::plus), zk::tr(QStringLiteral("spromo_m_add")), nullptr);
    add->setObjectName(QStringLiteral("shop_promo_add"));
    QObject::connect(add, &QToolButton::clicked, c, [c] { c->add(); });
    // Off until the page is opened again once the shop reported the feature off.
    c->state().changes(add, [add](const ShopMPromoListState& s) { add->setEnabled(!s.featureOff); });
    QWidget* page = framed(new Rx<QString>(zk::tr(QStringLiteral("spromo_m_title"))), body, [nav] { nav->pop(); }, add);
    page->setObjectName(QStringLiteral("shop_promo_host"));
    c->start();
    co_await nav->pushPlain(QStringLiteral("shop_promo_m"), {}, page, {});
}

}  // namespace register_shop_promo_merchant_ui_detail

// Keeps and returns the bag even without a shop; promos is then empty, so it must be checked
// before it is called.
ShopPromoMPages& registerShopPromoMerchantUi(AppExtensions& extensions, ShopServices* shop, const TimeSource* time) {
    namespace d = register_shop_promo_merchant_ui_detail;
    ShopPromoMPages& pages = extensions.keep(std::make_unique<ShopPromoMPages>());
    if (!shop) return pages;
    // The pages' clients live as long as the point that opens them.
    auto ctx = std::make_shared<d::Ctx>();
    ctx->shop = shop;
    ctx->api = std::make_unique<ShopPromoApi>(ShopPromoApi::over(&shop->repository()));
    ctx->price = std::make_unique<ShopPriceApi>(ShopPriceApi::over(&shop->repository()));
    if (time) ctx->time = *time;
    // The closure shares ownership of the context but lends openPromos a bare pointer, so the bag
    // has to keep this opener for as long as its pages are open.
    pages.promos = [ctx](ShopManage store) { return d::openPromos(ctx.get(), std::move(store)); };
    return pages;
}

}  // namespace zk
