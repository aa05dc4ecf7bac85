/*
 * Plugs stock editing into the product editor: a stock section, a sale-limit section, the stock
 * text of a SKU and the sheet that edits one SKU's stock. registerShopC3EditSlots fills these
 * points with closures over the shop services. When the stock section or the SKU point asks for
 * the sheet, openSheet builds a controller on the clients from sheetDeps, and the sheet can send
 * the user on to pickPool. Answers travel back as a std::any: a pool from the picker page, a bool
 * from the sheet.
 */
#include "app/startup/ui/register_shop_stock_edit_ui.h"

#include "core/keep_captures.h"
#include "core/registry.h"
#include "core/translator.h"
#include "core/uncaught_error.h"
#include "features/shop/stock/shop_sku_stock_form.h"
#include "features/shop/stock/shop_stock_edit_slots.h"
#include "features/shop/stock/ui/shop_sku_stock_sheet.h"
#include "features/shop/stock/ui/shop_stock_edit_sections.h"
#include "repositories/shop/common/shop_stock_repository.h"
#include "routing/navigation.h"
#include "routing/root_navigator.h"
#include "services/shop/product/shop_product_api.h"
#include "services/shop/kit/shop_services.h"
#include "services/shop/kit/ui/shop_edit_slots.h"
#include "services/shop/stock/shop_stock_texts.h"
#include "widgets/ui/overlay/overlay_host.h"

#include <QPointer>
#include <QVBoxLayout>

#include <memory>

namespace zk {

namespace register_shop_stock_edit_ui_detail {

// The slot records live as long as the process; the bag points at them.
struct StockEditSlots {
    ShopProductEditSlot stock;
    ShopProductEditSlot limit;
};

// Pushes the pool list as a page and waits until it is left. nullopt means there was no navigator,
// or the page ended with something other than a ShopStockItem: any_cast on a pointer gives null
// for an empty any or another type instead of throwing.
QCoro::Task<std::optional<ShopStockItem>> pickPool(ShopStockPickController::Fetch fetch,
                                                   std::function<bool(const ShopStockItem&)> canPick, bool slotsOn) {
    RootNavigator* nav = rootNavigator();
    if (!nav) co_return std::nullopt;
    auto* page = new QWidget;
    page->setAutoFillBackground(true);
    auto* col = new QVBoxLayout(page);
    col->setContentsMargins(0, 0, 0, 0);
    // The page is the controller's parent, so the controller is deleted along with the page it
    // serves.
    auto* c = new ShopStockPickController(std::move(fetch), std::move(canPick), slotsOn, page);
    col->addWidget(new ShopStockPickPage(*c, page));
    c->start();
    const std::any result = co_await nav->pushPlain(QStringLiteral("shop_stock_pick"), {}, page, {});
    if (const auto* pool = std::any_cast<ShopStockItem>(&result)) co_return ShopStockItem(*pool);
    co_return std::nullopt;
}

ShopSkuStockSheetDeps sheetDeps(ShopServices* shop) {
    ShopSkuStockSheetDeps d;
    ShopStockApi* stock = &shop->stock();
    // Searches pools by merchant and text, with "0" in the location place, no mode and the
    // low-stock filter off; after is handed through for paging.
    d.pools = [stock](QString merchantid, QString query, QString after) {
        return stock->list(std::move(merchantid), std::move(query), QStringLiteral("0"), std::nullopt, false,
                           std::move(after));
    };
    ShopProductApi* products = &shop->products();
    // This lambda is itself a coroutine, and its captures live in the closure object, not in the
    // coroutine frame, so the closure has to survive the wait for the hours. The pools lambda
    // above merely forwards and has no such need.
    d.today = keepCaptures([products](QString merchantid) -> QCoro::Task<QString> {
        const ShopHours hours = co_await products->hours(std::move(merchantid), QStringLiteral("0"));
        co_return QString(hours.today);
    });
    d.pick = &pickPool;
    return d;
}

// The sheet over context's window; true only when a change was recorded.
QCoro::Task<bool> openSheet(ShopServices* shop, QWidget* context, const ShopProductEditScope& scope,
                            ShopProductEdit& product, int sku, QString title) {
    // sku is an index into product.skus: with three SKUs, 2 opens the sheet and 3 answers false.
    if (!shop || sku < 0 || sku >= product.skus.size()) co_return false;
    // scope is a reference, so it is read here, before the first co_await.
    const QString merchantid = scope.store ? scope.store->merchantid : product.merchantid;
    // The close callback is needed to build the controller, and the controller to build the sheet,
    // so the callback gets a shared pointer that is filled once the sheet exists. The inner
    // QPointer turns null if the sheet is deleted, and closing then does nothing.
    auto sheetRef = std::make_shared<QPointer<ShopSkuStockSheet>>();
    ShopSkuStockSheetDeps d = sheetDeps(shop);
    d.close = [sheetRef](bool changed) {
        if (*sheetRef) (*sheetRef)->finish(std::any(changed));
    };
    auto* c = new ShopSkuStockSheetController(std::move(d), merchantid, product, sku);
    auto* sheet = new ShopSkuStockSheet(*c, std::move(title));
    c->setParent(sheet);
    *sheetRef = sheet;
    c->start();
    const std::any result = co_await AppFormSheet::open(sheet, OverlayHost::of(context));
    // A sheet dismissed without an answer leaves no bool in the any and counts as unchanged.
    const bool* changed = std::any_cast<bool>(&result);
    co_return changed && *changed;
}

// Runs detached from the section's click, so scope is taken by value. The section may be gone when
// the sheet closes; guard is then null and done is not called.
QCoro::Task<> openFromSection(ShopServices* shop, QWidget* context, ShopProductEditScope scope,
                              ShopProductEdit& product, int sku, std::function<void(bool)> done) {
    QPointer<QWidget> guard = context;
    const bool changed = co_await openSheet(shop, context, scope, product, sku, QString());
    if (guard && done) done(changed);
}

}  // namespace register_shop_stock_edit_ui_detail

void registerShopC3EditSlots(ShopEditSlots& slots, ShopServices* shop) {
    namespace d = register_shop_stock_edit_ui_detail;
    // Without a shop no point is filled, not even the limit slot, which makes no use of the shop.
    if (!shop) return;
    auto& kept = Registry::instance().findOrPut<d::StockEditSlots>();
    if (!slots.of(QString::fromLatin1(kShopEditSlotStock))) {
        ShopProductEditSlot& s = kept.stock;
        s.id = QString::fromLatin1(kShopEditSlotStock);
        s.caps = {QStringLiteral("stock")};
        s.section = QStringLiteral("stock");
        s.title = [] { return zk::tr(QStringLiteral("shopstk_sec_stock")); };
        s.build = [shop](QWidget* parent, ShopProductEdit& product, const ShopProductEditScope& scope,
                         std::function<void()> changed) -> QWidget* {
            // scope is copied because the reference given to build ends with that call. product
            // stays a reference, so the sheet works on the editor's own product, which must
            // outlive the section.
            ShopStockSection::Open open = [shop, scope, &product](QWidget* context, int sku,
                                                                  std::function<void(bool)> done) {
                runDetached(d::openFromSection(shop, context, scope, product, sku, std::move(done)),
                            QStringLiteral("stock sheet"));
            };
            return new ShopStockSection(product, std::move(open), std::move(changed), parent);
        };
        slots.stock = &s;
    }
    if (!slots.of(QString::fromLatin1(kShopEditSlotLimit))) {
        ShopProductEditSlot& s = kept.limit;
        s.id = QString::fromLatin1(kShopEditSlotLimit);
        s.caps = {QStringLiteral("limit")};
        s.section = QStringLiteral("sale");
        s.title = [] { return zk::tr(QStringLiteral("shopstk_limit_title")); };
        s.build = [](QWidget* parent, ShopProductEdit& product, const ShopProductEditScope&,
                     std::function<void()> changed) -> QWidget* {
            return new ShopSaleLimitSection(product, std::move(changed), parent);
        };
        // shopLimitError names the problem by key and the key becomes text here; nullopt means the
        // limit raises no objection.
        s.validate = [](const ShopProductEdit& product) -> std::optional<QString> {
            if (const std::optional<QString> key = shopLimitError(product)) return shopStockCheckText(*key);
            return std::nullopt;
        };
        slots.limit = &s;
    }
    // This point and the next are set just while empty, so a function that is already there stays.
    if (!slots.skuStockText) slots.skuStockText = [](const ShopSku& sku) -> std::optional<QString> {
        return shopSkuStockText(sku);
    };
    if (!slots.openSkuStock)
        slots.openSkuStock = [shop](QWidget* context, const ShopProductEditScope& scope, ShopProductEdit& product,
                                    int sku, QString title) {
            return d::openSheet(shop, context, scope, product, sku, std::move(title));
        };
}

}  // namespace zk
