// The store console's pricing rows: who sees "shop_manage_price" and
// "shop_manage_caps", their order, and that a row opens its page only once
// that page is registered.
#include "services/shop/price/shop_price_stores.h"
#include "services/shop/price/ui/shop_price_pages.h"
#include "support/test_util.h"

#include <gtest/gtest.h>

namespace zk::test {

TEST(ShopPriceEntriesTest, EachRowShowsToTheStandingItNeedsInItsOrder) {
    struct Case {
        const char* who;
        ShopMy my;
        // nullopt stands for no limit to certain locations, an empty list for no location at all.
        // The two must not be confused: the first shows the price row, the second hides it.
        std::optional<QStringList> stores;
        QStringList rows;
    };
    ShopMy owner;
    owner.rel = 1;
    ShopMy someLocations;
    // The key "0" holds "product" as well, yet the expected stores are just "2", so "0" does not
    // count as a location. Location 3 is left out because it has "stock" alone.
    someLocations.permsByLocation = {{QStringLiteral("2"), {QStringLiteral("product")}},
                                     {QStringLiteral("0"), {QStringLiteral("product")}},
                                     {QStringLiteral("3"), {QStringLiteral("stock")}}};
    ShopMy noProduct;
    noProduct.perms = {QStringLiteral("settings")};
    noProduct.permsByLocation = {{QStringLiteral("3"), {QStringLiteral("stock")}}};
    ShopMy productWide;
    productWide.perms = {QStringLiteral("product")};
    const QList<Case> cases{
        {"owner", owner, std::nullopt, {"shop_manage_price", "shop_manage_caps"}},
        {"product on some locations", someLocations, QStringList{"2"}, {"shop_manage_price"}},
        {"product nowhere, settings store-wide", noProduct, QStringList{}, {"shop_manage_caps"}},
        {"product store-wide without settings", productWide, std::nullopt, {"shop_manage_price"}},
    };
    // The pages stay empty, which shows that a row's visibility does not wait for its page to be
    // registered.
    ShopPricePages pages;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.who);
        EXPECT_EQ(shopPriceStores(k.my), k.stores);
        QStringList rows;
        ShopManage in;
        in.my = k.my;
        for (const ShopConsoleRow& e : shopPriceConsoleRows(pages))
            if (e.shownFor(in)) rows << e.key;
        EXPECT_EQ(rows, k.rows);
    }
}

TEST(ShopPriceEntriesTest, ARowOpensItsPageOnceThePageIsRegistered) {
    ShopPricePages pages;
    const QList<ShopConsoleRow> entries = shopPriceConsoleRows(pages);
    // An assertion and not an expectation, as the rows are read by index below.
    ASSERT_EQ(entries.size(), 2);
    ShopManage store;
    store.merchantid = QStringLiteral("1001");
    test::await(entries.at(0).open(store));  // nothing registered: nothing happens
    QStringList opened;
    // Set after the rows were built, so a row has to look its page up when it is opened; one that
    // copied the empty handler while being built would stay dead. The closure stays in pages while
    // the awaited coroutine uses its captures.
    pages.price = [&](const ShopManage& s) -> QCoro::Task<> {
        opened << QStringLiteral("price ") + s.merchantid;
        co_return;
    };
    pages.caps = [&](const ShopManage& s) -> QCoro::Task<> {
        opened << QStringLiteral("caps ") + s.merchantid;
        co_return;
    };
    test::await(entries.at(0).open(store));
    test::await(entries.at(1).open(store));
    EXPECT_EQ(opened, (QStringList{"price 1001", "caps 1001"}));
}

}  // namespace zk::test
