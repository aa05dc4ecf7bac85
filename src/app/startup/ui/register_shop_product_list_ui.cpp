/*
 * Fills the product pages' bag with an opener that builds the store's product list and pushes it
 * over the root navigator. Each opening gathers a fresh set of dependencies: product API calls,
 * dialogs, the filter sheet, snackbars and the editor from the same bag. The controller gets
 * these, the view is built over the controller, and the page's destruction ends the controller.
 * Editor and catalogue are looked up when they are used, so the areas that supply them may
 * register later. The shop, the bag and the slots are held as bare pointers and must outlive the
 * opener and its pages.
 */
#include "app/startup/ui/register_shop_product_list_ui.h"

#include "core/ready_task.h"
#include "core/snackbar_util.h"
#include "core/translator.h"
#include "core/uncaught_error.h"
#include "features/shop/editing/shop_product_list_controller.h"
#include "features/shop/editing/ui/shop_product_list_view.h"
#include "routing/navigation.h"
#include "routing/root_navigator.h"
#include "services/shop/product/shop_product_api.h"
#include "services/shop/kit/shop_services.h"
#include "page_parts/shop/catalog/ui/shop_catalog_pages.h"
#include "services/shop/kit/ui/shop_edit_slots.h"
#include "services/shop/media/ui/shop_media_image.h"
#include "services/shop/product/ui/shop_product_entries.h"
#include "widgets/ui/app_filter_sheet.h"
#include "widgets/ui/overlay/overlay_dialogs.h"

#include <QVBoxLayout>

namespace zk {

namespace register_shop_product_list_ui_detail {

// Offers section, category, stock and state as groups of choices over one draft. Each choice
// copies the whole draft, changes its own field and hands the copy to update, so picking a stock
// level keeps the section already chosen.
QCoro::Task<std::optional<ShopProductFilter>> pickFilter(ShopProductFilter current, QList<QPair<QString, QString>> sections,
                                                         QList<QPair<QString, QString>> categories) {
    auto* context = dynamic_cast<QWidget*>(rootNavigator());
    // The lists are captured by value because this function is no coroutine: it returns the
    // sheet's task, and its own parameters are gone while the sheet is still open and may build
    // its groups again.
    AppFilterBuilder<ShopProductFilter> builder = [sections, categories](QWidget*, const ShopProductFilter& draft,
                                                                        std::function<void(ShopProductFilter)> update) {
        QList<QWidget*> groups;
        // Capturing by reference is right here, as group is called only while the builder runs.
        // The onSelect it creates lives on with the widget and therefore copies update and with.
        auto group = [&](const char* title, const char* prefix, QList<std::pair<QString, QString>> options,
                         QString value, std::function<ShopProductFilter(QString)> with) {
            AppFilterChoice<QString>::Args a;
            a.title = zk::tr(QString::fromLatin1(title));
            for (const auto& [v, label] : options) a.options.append({v, label});
            a.keyPrefix = QString::fromLatin1(prefix);
            a.value = std::move(value);
            a.onSelect = [update, with](QString v) { update(with(v)); };
            groups << new AppFilterChoice<QString>(std::move(a));
        };
        const QString all = zk::tr(QStringLiteral("shopp_filter_all"));
        // An empty value stands for no restriction and "0" for products without a section; the
        // store's own sections follow. With one section {"7", "Tea"} the values run "", "0", "7".
        QList<std::pair<QString, QString>> sec{{QString(), all}, {QStringLiteral("0"), zk::tr(QStringLiteral("shopp_filter_unsectioned"))}};
        for (const auto& [id, name] : sections) sec.append({id, name});
        group("shopp_filter_section", "shop_product_filter_sec_", sec, draft.section, [draft](QString v) {
            ShopProductFilter f = draft;
            f.section = v;
            return f;
        });
        // A store without categories gets no category group, rather than one holding a lone "all"
        // choice.
        if (!categories.isEmpty()) {
            QList<std::pair<QString, QString>> cat{{QString(), all}};
            for (const auto& [code, path] : categories) cat.append({code, path});
            group("shopp_filter_category", "shop_product_filter_cat_", cat, draft.category, [draft](QString v) {
                ShopProductFilter f = draft;
                f.category = v;
                return f;
            });
        }
        group("shopstk_filter_stock", "shop_product_filter_stock_",
              {{QString(), all}, {QStringLiteral("out"), zk::tr(QStringLiteral("shopstk_filter_out"))},
               {QStringLiteral("low"), zk::tr(QStringLiteral("shopstk_filter_low_stock"))}},
              draft.stock, [draft](QString v) {
                  ShopProductFilter f = draft;
                  f.stock = v;
                  return f;
              });
        QList<std::pair<QString, QString>> states;
        // The codes come from the list controller, so the sheet and the list share one set of
        // states. Each label key is built from its code, so a new tab code also needs a
        // "shopp_tab_" translation. No "all" row is added here, unlike in the other groups.
        for (const QString& code : ShopProductListController::tabs()) states.append({code, zk::tr(QStringLiteral("shopp_tab_") + code)});
        group("shopp_filter_state", "shop_product_filter_state_", states, draft.tab, [draft](QString v) {
            ShopProductFilter f = draft;
            f.tab = v;
            return f;
        });
        return groups;
    };
    return showAppFilterSheet<ShopProductFilter>(context, std::move(builder), QStringLiteral("shop_product_filter"),
                                                 ShopProductFilter{}, std::move(current), zk::tr(QStringLiteral("shopp_filter")));
}

// Drops the std::any a closed page hands back, turning the navigator's task into the plain one the
// opener promises.
QCoro::Task<> d_shown(QCoro::Task<std::any> shown) { co_await std::move(shown); }

QCoro::Task<bool> confirmDelete(QString title) {
    ConfirmDialogArgs a;
    a.title = zk::tr(QStringLiteral("shopp_delete_title"));
    a.content = std::move(title);
    a.confirmText = zk::tr(QStringLiteral("delete"));
    a.danger = true;
    return confirmDialog(std::move(a));
}

// Uses the confirm dialog as a notice: the answer is awaited, so the caller goes on only after it
// closes, and then ignored.
QCoro::Task<> showReason(QString title, QString reason) {
    ConfirmDialogArgs a;
    a.title = std::move(title);
    a.content = std::move(reason);
    a.confirmText = zk::tr(QStringLiteral("confirm"));
    co_await confirmDialog(std::move(a));
}

// Reads pages->editor at the moment of the call, so an editor put in the bag after the list was
// registered is still found. Without one the task just completes. The store and id are taken by
// value because a coroutine may outlive its caller's arguments.
QCoro::Task<> openEditor(ShopProductPages* pages, ShopManage store, QString productid) {
    if (pages->editor) co_await pages->editor(store, productid);
}

// The catalogue's search page for the store, until it closes; nothing before the catalogue area filled it.
QCoro::Task<> openCatalog(std::function<const ShopCatalogPages*()> catalog, ShopManage store) {
    const ShopCatalogPages* pages = catalog ? catalog() : nullptr;
    if (pages && pages->search) co_await pages->search(std::move(store));
}

// What the list needs for products from the catalogue. The slots are borrowed, and catalog is a
// function rather than a pointer so that the pages are looked up when wanted, not at registration.
struct ListSources {
    const ShopEditSlots* slots = nullptr;
    std::function<const ShopCatalogPages*()> catalog;
};

// Translates the controller's ports into calls on the shop, the bag and the overlay helpers. The
// closures keep pages, api and slots as bare pointers, so these must outlive the controller;
// sources is only a reference here, and what is needed later is copied out of it.
ShopProductListDeps listDeps(ShopProductPages* pages, ShopServices* shop, const ListSources& sources) {
    ShopProductApi* api = &shop->products();
    ShopProductListDeps d;
    d.list = [api](QString mid, QString tab, ShopProductListArgs args) { return api->list(mid, tab, args); };
    d.remove = [api](QString mid, QString pid, QString version) { return api->deleteProduct(mid, pid, version); };
    d.sections = [api](QString mid) { return api->sections(mid); };
    d.cache = shop->deps().resident;
    d.openEditor = [pages](ShopManage store, QString pid) { return openEditor(pages, std::move(store), std::move(pid)); };
    d.pickFilter = &pickFilter;
    d.confirmDelete = &confirmDelete;
    d.showReason = &showReason;
    d.show = [](const Result& r) { SnackbarUtil::show(r); };
    d.uiLang = [] { return presentLanguageCode(); };
    d.move = [api](QString mid, QString section, QString pid, QString after) {
        return api->move(std::move(mid), std::move(section), std::move(pid), std::move(after));
    };
    d.publish = [api](QString mid, QList<ShopProductVersion> items, bool toast) {
        return api->stateBatch(std::move(mid), std::move(items), toast);
    };
    d.say = [](QString text, MessageType kind) { SnackbarUtil::say(text, kind); };
    // Asked only once the catalogue filled the source choice; otherwise a new product is made by hand.
    if (const ShopEditSlots* slots = sources.slots; slots && slots->productSource) {
        d.pickSource = [slots] { return slots->productSource(dynamic_cast<QWidget*>(rootNavigator())); };
        d.openCatalog = [catalog = sources.catalog](ShopManage store) {
            return openCatalog(catalog, std::move(store));
        };
    }
    return d;
}

// Builds the whole page in the call itself and returns a task for its closing. The navigator is
// checked before anything is allocated; without one the caller gets an already finished task and
// no controller is left without a page to free it.
QCoro::Task<> openList(ShopProductPages* pages, ShopServices* shop, const ListSources& sources, const ShopManage& store,
              const QString& tab) {
    RootNavigator* nav = rootNavigator();
    if (!nav) return readyTask();
    auto* controller = new ShopProductListController(listDeps(pages, shop, sources), store, tab);
    auto* page = new QWidget;
    auto* col = new QVBoxLayout(page);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    ShopProductListViewParts parts;
    parts.back = [nav] { nav->pop(); };
    // Draws a product's 48 by 48 thumbnail. The owner reference names the store and the product
    // and marks it as a draft; the media ports are asked of the shop for each picture.
    parts.thumb = [shop](const ShopProductBrief& p, const QString& mid, QWidget* parent) -> QWidget* {
        ShopMediaImageArgs a;
        a.media = p.thumb;
        a.name = p.title;
        a.size = 48;
        a.radius = 8;
        ShopMediaRef owner;
        owner.merchantid = mid;
        owner.productid = p.productid;
        owner.draft = true;
        a.owner = owner;
        a.ports = shop->mediaPorts();
        auto* image = new ShopMediaImage(std::move(a), parent);
        image->setFixedSize(48, 48);
        return image;
    };
    // No bar is added above the view: it fills the page and gets its back action through parts.
    col->addWidget(new ShopProductListView(*controller, std::move(parts), page), 1);
    // The controller goes with its page, closed first.
    QObject::connect(page, &QObject::destroyed, controller, [controller] {
        controller->onClose();
        controller->deleteLater();
    });
    // Completes when the list is left.
    return d_shown(nav->pushPlain(QStringLiteral("shop_product_list"), {}, page, {}));
}

}  // namespace register_shop_product_list_ui_detail

// Without a shop pages.list is left as it was, so callers must be ready for an empty opener.
void registerShopProductListUi(ShopProductPages& pages, ShopServices* shop, const ShopEditSlots* slots,
                               std::function<const ShopCatalogPages*()> catalog) {
    namespace d = register_shop_product_list_ui_detail;
    if (!shop) return;
    // The opener keeps the bag's address, not a copy, because the editor may be filled in later;
    // the bag must therefore stay where it is.
    ShopProductPages* bag = &pages;
    d::ListSources sources{slots, std::move(catalog)};
    pages.list = [bag, shop, sources](const ShopManage& store, const QString& tab) {
        return d::openList(bag, shop, sources, store, tab);
    };
}

}  // namespace zk
