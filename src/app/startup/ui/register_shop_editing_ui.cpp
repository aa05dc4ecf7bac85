#include "app/startup/ui/register_shop_editing_ui.h"

#include "app/startup/app_extensions.h"
#include "core/controller/base_binding.h"
#include "core/registry.h"
#include "core/snackbar_util.h"
#include "core/translator.h"
#include "features/shop_editing/shop_manage_controller.h"
#include "features/shop_editing/shop_mine_controller.h"
#include "features/shop_editing/shop_product_edit_controller.h"
#include "features/shop_editing/shop_product_edit_sections.h"
#include "features/shop_editing/ui/shop_manage_view.h"
#include "features/shop_editing/ui/shop_mine_view.h"
#include "features/shop_editing/ui/shop_product_edit_view.h"
#include "models/shop/shop_query.h"
#include "routing/app_pages.h"
#include "routing/navigation.h"
#include "routing/root_navigator.h"
#include "routing/route_binding.h"
#include "services/shop/shop_product_resident.h"
#include "services/shop/shop_services.h"
#include "services/shop/ui/shop_console.h"
#include "services/shop/ui/shop_edit_slots.h"
#include "services/shop/ui/shop_product_entries.h"
#include "services/shop_morder/ui/shop_manage_c14_entry.h"
#include "services/shop_refund/ui/shop_refund_entries.h"

#include <QVBoxLayout>

#include <memory>

namespace zk {

namespace register_shop_editing_ui_detail {

TimeSource timeOf(const ShopEditingUiDeps& deps) { return deps.time ? *deps.time : TimeSource::system(); }

QString uiLang(ShopServices* shop) {
    const QString code = shop->deps().localeCode ? shop->deps().localeCode().left(2).toLower() : QString();
    return code.isEmpty() ? QStringLiteral("zh") : code;
}

// Reads of the store pages that throw like the product client's reads.
QCoro::Task<Json> readOrThrow(ShopServices* shop, QString path, Json body) {
    const Result r = co_await shop->repository().call(std::move(path), std::move(body));
    if (r.key() == QLatin1String("feature.off")) throw ShopFeatureOffError();
    if (!r.isSuccess()) throw ShopManageError(r);
    co_return r.value().value_or(Json::object());
}

// The store's private pictures: sort "shop_priv" scoped to the store, kept unsealed where the server allows.
AppBlockSetup mediaSetup(QString merchantid, int images, int videos) {
    AppBlockSetup s;
    s.pickMultiple = true;
    s.allowPlain = true;
    s.sorts = {QStringLiteral("shop_priv"), QStringLiteral("shop_priv"), QStringLiteral("shop_priv"), QStringLiteral("shop_priv")};
    s.scope = {{QStringLiteral("merchantid"), merchantid}};
    s.maxImages = images;
    s.maxVideos = videos;
    s.imageMaxBytes = 2097152;
    s.videoLimits = VideoLimits::shop();
    return s;
}

ShopProductEditDeps editDeps(ShopServices* shop, const ShopEditSlots* slots) {
    ShopProductEditDeps d;
    ShopProductApi* api = &shop->products();
    d.get = [api](QString m, QString p) { return api->get(std::move(m), std::move(p)); };
    d.meta = [api](QString m, QString c) { return api->meta(std::move(m), std::move(c)); };
    d.check = [api](ShopProductEdit p) -> QCoro::Task<ShopProductCheck> { co_return co_await api->check(p); };
    d.save = [api](ShopProductEdit p, QString intent) -> QCoro::Task<Result> { co_return co_await api->save(p, intent); };
    d.optGroups = [api](QString m) { return api->optGroups(std::move(m)); };
    d.cfields = [api](QString m) { return api->cfields(std::move(m)); };
    d.sections = [api](QString m) { return api->sections(std::move(m)); };
    ShopCategoryRepo* categories = &shop->categories();
    d.templateOf = [categories](QString category) { return categories->templateOf(std::move(category)); };
    d.categoryTree = [categories] { return categories->tree(); };
    d.cachedTree = [categories] { return categories->cached(); };
    d.mediaSetup = &mediaSetup;
    if (slots) {
        d.slotCheck = [slots](const ShopProductEdit& product) -> std::optional<QString> {
            for (const ShopProductEditSlot* slot : slots->all()) {
                if (!slot->validate || !slot->on(product)) continue;
                if (std::optional<QString> message = slot->validate(product)) return message;
            }
            return std::nullopt;
        };
    }
    if (ResidentCache* resident = shop->deps().resident)
        d.changed = [resident](QString merchantid, QString productid) {
            ShopProductResident::changed(*resident, merchantid, productid);
        };
    d.toast = [](QString text, MessageType kind) { SnackbarUtil::say(text, kind); };
    d.confirmLeave = &shopConfirmLeave;
    d.uiLang = [shop] { return uiLang(shop); };
    return d;
}

struct EditorParts {
    ShopServices* shop = nullptr;
    const ShopEditSlots* slots = nullptr;
    const ShopEditSections* sections = nullptr;
    TimeSource time = TimeSource::system();
};

// The editor above every shell, its controller living with it; true when it closed after publishing.
QCoro::Task<bool> openEditor(EditorParts parts, ShopManage store, QString productid) {
    RootNavigator* nav = rootNavigator();
    if (!nav || !parts.shop) co_return false;
    auto* holder = new QWidget;
    holder->setObjectName(QStringLiteral("shop_edit_page"));
    auto* column = new QVBoxLayout(holder);
    column->setContentsMargins(0, 0, 0, 0);
    ShopProductEditDeps d = editDeps(parts.shop, parts.slots);
    d.close = [nav](bool published) { nav->pop(std::any(published)); };
    const bool isNew = productid.isEmpty() || productid == QLatin1String("0");
    auto* c = new ShopProductEditController(std::move(d), ShopProductEditArgs{std::move(store), productid}, holder);
    c->updateTitle(zk::tr(isNew ? QStringLiteral("shopp_new") : QStringLiteral("shopp_edit")));
    ShopProductEditViewParts view;
    view.sections = parts.sections;
    view.slots = parts.slots;
    view.time = parts.time;
    column->addWidget(new ShopProductEditView(*c, std::move(view), holder));
    c->start();
    const std::any result = co_await nav->pushPlain(QStringLiteral("shop_product_edit"), {}, holder, {});
    const bool* published = std::any_cast<bool>(&result);
    co_return published && *published;
}

// The console rows the merchant areas have filled, in the console's order, as the user may see them.
QList<ShopConsoleRow> consoleRows(const ShopMOrderPages* orders, const ShopRefundPages* refunds,
                                  const ShopProductPages* products, const ShopManage& store) {
    QList<ShopConsoleRow> out;
    if (products) {
        for (const ShopProductEntry& e : shopProductEntriesFor(*products, store)) out.append({e.key, e.icon, e.title(), e.open});
    }
    QList<ShopManageC14Entry> entries;
    if (orders) entries << shopManageC14Entries(*orders);
    if (refunds) entries << shopManageC15aEntries(*refunds);
    for (const ShopManageC14Entry& e : entries)
        if (!e.visible || e.visible(store.my)) out.append({e.key, e.icon, e.title(), e.open});
    return out;
}

template <typename Bag>
const Bag* bagIn(const AppExtensions& extensions) {
    for (const std::unique_ptr<ExtensionBag>& bag : extensions.windowBags)
        if (auto* pages = dynamic_cast<const Bag*>(bag.get())) return pages;
    return nullptr;
}

void registerMinePage(ShopServices* shop, TimeSource time) {
    PageSpec entry;
    entry.bindings.push_back(RouteBinding{[shop](const RoutePage& page) {
        Registry& registry = routeRegistry(page);
        if (routeScopeHolds<ShopMineController>(registry, {})) return;
        BaseBinding<ShopMineController>(
            [shop] {
                ShopMineDeps d;
                d.mine = [shop]() -> QCoro::Task<ShopMine> {
                    const Json value = co_await readOrThrow(shop, QStringLiteral("/shop/mine/list"), Json::object());
                    co_return ShopMine::fromJson(value);
                };
                d.open = [](QString merchantid) { openRoute(RouteId::shopManage, {{QStringLiteral("merchantid"), merchantid}}); };
                auto c = std::make_unique<ShopMineController>(std::move(d));
                c->updateTitle(zk::tr(QStringLiteral("shopm_mine")));
                return c;
            },
            DepMode::create)
            .apply(registry);
    }});
    entry.page = [time](const RoutePage&, QWidget* parent) -> QWidget* {
        ShopMineController& c = find<ShopMineController>();
        c.start();
        return new ShopMineView(c, time, parent);
    };
    AppPages::setPage(RouteId::shopMine, std::move(entry));
}

void registerManagePage(ShopServices* shop, TimeSource time, const AppExtensions* extensions, const ShopProductPages* products) {
    PageSpec entry;
    entry.bindings.push_back(RouteBinding{[shop](const RoutePage& page) {
        Registry& registry = routeRegistry(page);
        if (routeScopeHolds<ShopManageController>(registry, {})) return;
        const QString merchantid = page.param(QStringLiteral("merchantid"));
        BaseBinding<ShopManageController>(
            [shop, merchantid] {
                ShopManageDeps d;
                d.manage = [shop](QString id) -> QCoro::Task<ShopManage> {
                    Json body = Json::object();
                    body["merchantid"] = toStd(id);
                    const Json value = co_await readOrThrow(shop, QStringLiteral("/shop/manage/get"), std::move(body));
                    co_return ShopManage::fromJson(value);
                };
                auto c = std::make_unique<ShopManageController>(std::move(d), merchantid);
                c->updateTitle(zk::tr(QStringLiteral("shopm_manage")));
                return c;
            },
            DepMode::create)
            .apply(registry);
    }});
    entry.page = [shop, time, extensions, products](const RoutePage&, QWidget* parent) -> QWidget* {
        ShopManageController& c = find<ShopManageController>();
        c.start();
        ShopManageViewParts parts;
        parts.time = time;
        parts.uiLang = [shop] { return uiLang(shop); };
        // Read when the page opens: the order and after-sale pages register after this area.
        const ShopMOrderPages* orders = bagIn<ShopMOrderPages>(*extensions);
        const ShopRefundPages* refunds = bagIn<ShopRefundPages>(*extensions);
        parts.rows = [orders, refunds, products](const ShopManage& store) {
            return consoleRows(orders, refunds, products, store);
        };
        return new ShopManageView(c, std::move(parts), parent);
    };
    AppPages::setPage(RouteId::shopManage, std::move(entry));
}

}  // namespace register_shop_editing_ui_detail

ShopEditSections& registerShopProduct(AppExtensions& extensions, ShopEditingUiDeps deps, ShopMerchantParts merchant) {
    namespace d = register_shop_editing_ui_detail;
    ShopEditSections& sections = *Registry::instance().put(std::make_unique<ShopEditSections>(), {}, true);
    ShopServices* shop = deps.shop;
    if (!shop) return sections;
    const TimeSource time = d::timeOf(deps);
    d::EditorParts parts{shop, &merchant.slots, &sections, time};
    merchant.pages.editor = [parts](const ShopManage& store, QString productid) {
        return d::openEditor(parts, store, std::move(productid));
    };
    d::registerMinePage(shop, time);
    d::registerManagePage(shop, time, &extensions, &merchant.pages);
    return sections;
}

}  // namespace zk
