// Stock as the composed app works it, against the test peer: the owner's
// console shows the stock row; a pool of 3 bound to a SKU with "show left" 5
// makes the storefront's product page say 3 are left; and the log page the
// stock pages open lists the adjustment that set it.
#include "app/startup/app_extensions.h"
#include "core/registry.h"
#include "core/translator.h"
#include "features/shop/product/shop_product_controller.h"
#include "routing/app_pages.h"
#include "routing/navigation.h"
#include "services/shop/kit/shop_services.h"
#include "core/uncaught_error.h"
#include "services/shop/stock/ui/shop_stock_pages.h"
#include "support/composed_app_test.h"
#include "support/test_util.h"

#include <QLabel>

#include <gtest/gtest.h>

namespace zk::shop_stock_wiring_test {

// Follows one pool from the stock service to the pages that depend on it: the storefront's product
// page, the stock log and the owner's console. The setup writes go through the service and the
// pages are opened afterwards, so they load the finished state. Pages are then checked by object
// name in the window, and the log also against entries read from the service. The store id below
// is shared by every request and route.
const QString kStore = QStringLiteral("1001");

class ShopStockWiringTest : public test::ComposedAppTest {
protected:
    void installPeer() override { kex.setSessionSn(shop.merchant.ownerSn); }

    // Finds the bag by its dynamic type, or gives null. The bag stays the owner of what is
    // returned.
    const ShopStockPages* stockPages() {
        for (const std::unique_ptr<ExtensionBag>& bag : find<AppExtensions>().windowBags)
            if (auto* pages = dynamic_cast<const ShopStockPages*>(bag.get())) return pages;
        return nullptr;
    }
    // A product of the owner's store with one SKU and no further picks.
    const peer::ShopPeer::Product* oneSku() const {
        // One SKU and no picks means that the bound SKU is the one the product page shows without
        // a choice being made first.
        for (const peer::ShopPeer::Product& p : shop.products())
            if (p.merchantid == kStore && p.skus.size() == 1 && !shop.quotes.hasPicks(p.merchantid, p.productid)) return &p;
        return nullptr;
    }
    // The window as it is, when ZK_TEST_SHOTS names a folder.
    void shot(const QString& name, int height = 900) {
        if (qEnvironmentVariable("ZK_TEST_SHOTS").isEmpty()) return;
        // The height is the caller's, so a long page can be caught in one picture. The event
        // rounds after it let the new layout and repaint happen before the grab.
        window->resize(800, height);
        for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
        window->grab().save(test::shotPath(name));
    }
};

TEST_F(ShopStockWiringTest, APoolsLeftShowsOnTheProductPageAndItsAdjustmentInTheLog) {
    composeSignedInWithRoles(shop.merchant.ownerSn, {});
    if (HasFatalFailure()) return;
    ShopStockApi& stock = find<ShopServices>().stock();
    const peer::ShopPeer::Product* p = oneSku();
    ASSERT_NE(p, nullptr);

    ShopStockItem pool;
    pool.name = QStringLiteral("Counter jar");
    // The pool opens at 10 and is counted down to 3 later, which is below the show-left mark of 5,
    // so the page is expected to name the number.
    pool.qty = QStringLiteral("10");
    pool.showLeft = QStringLiteral("5");
    const Result made = test::await(stock.save(kStore, pool));
    ASSERT_TRUE(made.isSuccess()) << made.key().toStdString();
    // The answer to the save is used only for its id; the full pool, with its version, is read
    // back.
    pool = test::await(stock.get(kStore, QString::fromStdString((*made.value())["stockid"].get<std::string>())));
    ASSERT_TRUE(test::await(stock.bind(kStore, "0", 1, p->skus[0].skuid, {{pool.stockid, "1"}}, p->productid)).isSuccess());
    // Adjust is sent with the pool's version, so the pool is read again after the bind in case
    // that changed it.
    pool = test::await(stock.get(kStore, pool.stockid));
    // "set" gives the new count itself, not a difference: from 10 to 3 is logged as 3 - 10 = -7.
    ASSERT_TRUE(test::await(stock.adjust(kStore, pool.stockid, pool.version, "set", "3", "Shelf count", {p->productid})).isSuccess());

    openRoute(RouteId::shopProduct, {{QStringLiteral("merchantid"), kStore}, {QStringLiteral("productid"), p->productid}});
    ASSERT_TRUE(test::spinUntil([&] {
        // The controller may not exist yet while the route opens, so null only means another pass.
        // The product id is compared so that a controller for another product is not taken for
        // this one.
        ShopProductController* c = tryFind<ShopProductController>();
        return c && c->args().productid == p->productid && c->state().get().detail;
    }, 15000));
    auto* hint = shown<QLabel>(QStringLiteral("shop_product_stock"), 15000);
    ASSERT_NE(hint, nullptr);
    EXPECT_EQ(hint->text(), zk::tr(QStringLiteral("shopstk_hint_left"), {{QStringLiteral("n"), QStringLiteral("3")}}));
    shot(QStringLiteral("shop-stock-hint"), 1500);

    const ShopStockPages* pages = stockPages();
    ASSERT_NE(pages, nullptr);
    ASSERT_TRUE(pages->log);
    ShopManage store;
    store.merchantid = kStore;
    store.my.rel = 1;
    runDetached(pages->log(store, pool), QStringLiteral("stock log"));
    // Read separately from the page, because the row names below are built from the log ids.
    const QList<ShopStockLog> entries = test::await(stock.log(kStore, pool.stockid, std::nullopt)).items;
    // The bind leaves no entry of its own. The newest comes first, so index 0 is the count and not
    // the opening stock.
    ASSERT_EQ(entries.size(), 2) << "the opening stock and the count";
    EXPECT_EQ(entries[0].note, "Shelf count");
    EXPECT_EQ(entries[0].deltaText(), "-7");
    ASSERT_NE(shown<QWidget>(QStringLiteral("shopstk_log_") + entries[0].logid, 15000), nullptr);
    // No waiting is needed here: the row that holds this label has just been found.
    auto* delta = shown<QLabel>(QStringLiteral("shopstk_log_delta_") + entries[0].logid, 0);
    ASSERT_NE(delta, nullptr);
    EXPECT_EQ(delta->text(), "-7");
    EXPECT_NE(shown<QWidget>(QStringLiteral("shopstk_log_title"), 0), nullptr);
    shot(QStringLiteral("shop-stock-log"));
}

TEST_F(ShopStockWiringTest, TheOwnersConsoleHasTheStockRow) {
    composeSignedInWithRoles(shop.merchant.ownerSn, {});
    if (HasFatalFailure()) return;
    openRoute(RouteId::shopManage, {{QStringLiteral("merchantid"), kStore}});
    // The products row is the one waited for. Once it is shown the console is drawn, so the stock
    // row must be there without further waiting.
    ASSERT_NE(shown<QWidget>(QStringLiteral("shop_manage_products"), 15000), nullptr);
    EXPECT_NE(shown<QWidget>(QStringLiteral("shop_manage_stock"), 0), nullptr);
    shot(QStringLiteral("shop-stock-console"));
}

}  // namespace zk::shop_stock_wiring_test
