/*
 * Fills the product pages' openers for option groups and custom fields. An opener builds a page
 * model whose ports call the shop's product client and show dialogs, binds a view to it, starts it
 * and pushes both as one page, and its task ends when that page closes. Edits go through a form
 * sheet with ports of its own for saving and reloading, and the sheet answers with a number or
 * with none. The shop and the dictionary service are held as raw pointers and must outlive the
 * pages.
 */
#include "app/startup/ui/register_shop_library_ui.h"

#include "core/keep_captures.h"
#include "core/snackbar_util.h"
#include "core/translator.h"
#include "features/shop/editing/shop_library_models.h"
#include "features/shop/editing/ui/shop_library_views.h"
#include "layout/ui/appbar_widget.h"
#include "routing/navigation.h"
#include "routing/root_navigator.h"
#include "widgets/dict_service.h"
#include "services/shop/kit/shop_category_repo.h"
#include "services/shop/product/shop_product_api.h"
#include "services/shop/kit/shop_services.h"
#include "services/shop/product/ui/shop_product_entries.h"
#include "widgets/ui/app_dict_field.h"
#include "widgets/ui/app_form_sheet.h"
#include "widgets/ui/app_select_field.h"
#include "widgets/ui/overlay/overlay_dialogs.h"

#include <QVBoxLayout>

namespace zk {

namespace register_shop_library_ui_detail {

// Keeps the first two letters in lower case, so "en_US" gives "en"; an empty language code falls
// back to "zh".
QString uiLang() {
    const QString code = presentLanguageCode().left(2).toLower();
    return code.isEmpty() ? QStringLiteral("zh") : code;
}

void toast(QString text, MessageType kind) { SnackbarUtil::say(text, kind); }

QCoro::Task<std::optional<qint64>> openSheet(AppFormSheet* sheet) {
    const std::any answer = co_await AppFormSheet::open(sheet);
    // The cast matches the exact type, so a sheet must finish with a qint64; an answer holding a
    // plain int would be read as none, just like a sheet that was left.
    const auto* n = std::any_cast<qint64>(&answer);
    co_return n ? std::optional<qint64>(*n) : std::nullopt;
}

// Not a coroutine itself: it hands back the dialog's own task, and the texts are moved into the
// arguments first, so nothing here has to outlive the call.
QCoro::Task<bool> confirmDelete(QString title, QString name) {
    ConfirmDialogArgs a;
    a.title = std::move(title);
    a.content = std::move(name);
    a.confirmText = zk::tr(QStringLiteral("delete"));
    a.danger = true;
    return confirmDialog(std::move(a));
}

QCoro::Task<std::optional<QString>> pickSection(QList<std::pair<QString, QString>> choices) {
    AppSelectOptions<QString> options;
    for (const auto& [id, name] : choices) options.push_back({id, name});
    auto* context = dynamic_cast<QWidget*>(rootNavigator());
    const std::optional<AppSelectOption<QString>> picked = co_await pickSelectOption<QString>(
        context, QStringLiteral("shop_cf_sec_opt_"), std::move(options), zk::tr(QStringLiteral("shopp_sections")), std::nullopt);
    // Gives back the id of the chosen pair, not its name; none when the sheet is left.
    co_return picked ? std::optional<QString>(picked->value) : std::nullopt;
}

QCoro::Task<std::optional<QString>> pickCategory() {
    auto* context = dynamic_cast<QWidget*>(rootNavigator());
    return pickDictItem(context, QStringLiteral("shop_category"), zk::tr(QStringLiteral("shopp_category")));
}

// The page above every shell; ends when it closes.
QCoro::Task<> push(QString name, QString title, QWidget* view, QObject* model) {
    // This function takes over view and model. With no navigator there is no page to own them, so
    // both are freed here, the view first because it was built on a reference to the model.
    RootNavigator* nav = rootNavigator();
    if (!nav) {
        delete view;
        delete model;
        co_return;
    }
    auto* page = new QWidget;
    auto* col = new QVBoxLayout(page);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    // The bar keeps a pointer to this title, so it has to live as long as the bar does.
    auto* text = new Rx<QString>(title);
    AppbarArgs bar;
    bar.title = text;
    bar.backAction = [nav] { nav->pop(); };
    col->addWidget(new AppbarWidget(std::move(bar), page));
    col->addWidget(view, 1);
    // The model becomes a child of the page after the view, and a widget deletes its children in
    // the order they were added, so the view goes before the model it refers to.
    model->setParent(page);
    // A widget deletes its children before destroyed is emitted, so the bar is gone by the time
    // its title is freed.
    QObject::connect(page, &QObject::destroyed, [text] { delete text; });
    co_await nav->pushPlain(name, {}, page, {});
}

QCoro::Task<> openOptGroups(ShopServices* shop, ShopManage store) {
    ShopProductApi* api = &shop->products();
    ShopLibPagePorts<ShopOptGroup> p;
    p.load = [api](QString m) { return api->optGroups(std::move(m)); };
    // A coroutine lambda's frame refers to its closure instead of copying the captures, so
    // keepCaptures is needed for api to stay valid across the wait. The plain lambdas beside it
    // only return a task and need no such wrapper.
    p.remove = keepCaptures([api](QString m, ShopOptGroup g) -> QCoro::Task<Result> { co_return co_await api->deleteOptGroup(m, g); });
    p.confirmDelete = [](QString name) { return confirmDelete(zk::tr(QStringLiteral("shopp_og_delete_title")), std::move(name)); };
    p.toast = &toast;
    // Called for each sheet that is opened, so the form and its save and reload ports are new
    // every time; the store is captured by value for that reason.
    p.sheet = [shop, api, store](std::optional<ShopOptGroup> group) {
        ShopLibSheetPorts<ShopOptGroup> s;
        s.save = keepCaptures([api](QString m, ShopOptGroup g) -> QCoro::Task<Result> { co_return co_await api->saveOptGroup(m, g); });
        s.reload = [api](QString m) { return api->optGroups(std::move(m)); };
        s.toast = &toast;
        auto form = std::make_unique<ShopOgForm>(group, store.lang, store.currency, shop->localNumbers());
        return openSheet(shopOgSheetView(new ShopOgSheet(std::move(s), store.merchantid, std::move(form))));
    };
    auto* model = new ShopOptGroupPage(std::move(p), store);
    auto* view = new ShopOptGroupView(*model, uiLang());
    // The view is bound before the model starts, and the page is pushed last; from there on push
    // decides the life of both.
    model->start();
    co_await push(QStringLiteral("shop_optgroups"), zk::tr(QStringLiteral("shopp_og_title")), view, model);
}

QCoro::Task<> openCFields(ShopServices* shop, DictService* dicts, ShopManage store) {
    ShopProductApi* api = &shop->products();
    ShopLibPagePorts<ShopCField> p;
    p.load = [api](QString m) { return api->cfields(std::move(m)); };
    p.remove = keepCaptures([api](QString m, ShopCField f) -> QCoro::Task<Result> { co_return co_await api->deleteCField(m, f); });
    p.confirmDelete = [](QString name) { return confirmDelete(zk::tr(QStringLiteral("shopp_cf_delete_title")), std::move(name)); };
    p.toast = &toast;
    p.sheet = [api, dicts, store](std::optional<ShopCField> field) {
        ShopLibSheetPorts<ShopCField> s;
        s.save = keepCaptures([api](QString m, ShopCField f) -> QCoro::Task<Result> { co_return co_await api->saveCField(m, f); });
        s.reload = [api](QString m) { return api->cfields(std::move(m)); };
        s.toast = &toast;
        // The extra ports a field's sheet needs beyond saving and reloading: the store's sections
        // to choose from, and the pickers and names for categories.
        ShopCfSheetPorts more;
        more.sections = [api](QString m) { return api->sections(std::move(m)); };
        more.pickSection = &pickSection;
        more.pickCategory = &pickCategory;
        more.categoryName = [dicts](QString id) { return shopCategoryName(dicts, id); };
        auto form = std::make_unique<ShopCfForm>(field, store.lang);
        auto* model = new ShopCfSheet(std::move(s), store.merchantid, std::move(form), std::move(more));
        return openSheet(shopCfSheetView(model, uiLang()));
    };
    auto* model = new ShopCustomFieldPage(std::move(p), store);
    auto* view = new ShopCustomFieldView(*model, uiLang());
    model->start();
    co_await push(QStringLiteral("shop_cfields"), zk::tr(QStringLiteral("shopp_cf_title")), view, model);
}

}  // namespace register_shop_library_ui_detail

void registerShopLibraryUi(ShopProductPages& pages, ShopServices* shop, DictService* dicts) {
    namespace d = register_shop_library_ui_detail;
    // Without a shop both points stay unfilled.
    if (!shop) return;
    // The store arrives by reference but the coroutine takes it by value, so its frame has a copy
    // that lasts until the page closes.
    pages.optGroups = [shop](const ShopManage& store) { return d::openOptGroups(shop, store); };
    pages.cfields = [shop, dicts](const ShopManage& store) { return d::openCFields(shop, dicts, store); };
}

}  // namespace zk
