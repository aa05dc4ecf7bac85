// The shop as the composed app builds it, over the real transport against the
// test peer's demo marketplace: searches page to the end, one turn's cards go
// out together, the category tree arrives, and a switched-off shop reaches the
// caller as ShopFeatureOffError.
#include "app/startup/ui/app_composition.h"

#include "core/registry.h"
#include "services/account/auth/auth_service.h"
#include "services/shop/kit/shop_services.h"
#include "support/composed_app_test.h"
#include "support/test_util.h"

#include <QSet>

#include <gtest/gtest.h>

namespace zk::shop_wiring_test {

class ShopWiringTest : public test::ComposedAppTest {};

TEST_F(ShopWiringTest, TheComposedShopReadsTheDemoMarketplace) {
    window = test::await(composeApp({}));
    ASSERT_NE(window, nullptr);
    ASSERT_EQ(test::await(find<AuthService>().keyExchange()).result, KeyExchangeResult::success);
    ShopServices& services = find<ShopServices>();

    ShopProductQuery query;
    query.country = QStringLiteral("SG");
    query.limit = 40;
    QSet<QString> seen;
    QString after;
    int pages = 0;
    do {
        const ShopPage<ShopProductItem> page = test::await(services.browse().searchProducts(query, after));
        for (const ShopProductItem& p : page.items) {
            EXPECT_FALSE(seen.contains(p.key())) << p.key().toStdString();
            seen.insert(p.key());
        }
        after = page.next;
        ++pages;
    } while (!after.isEmpty() && pages < 20);
    EXPECT_EQ(seen.size(), 3 * 37);  // the three stores in Singapore
    EXPECT_EQ(pages, 3);

    std::vector<QCoro::Task<ShopCardValue>> cards;
    for (int i = 0; i < 3; ++i)
        cards.push_back(services.cards().get(ShopCardRef::product(shop.products()[i].merchantid, shop.products()[i].productid)));
    for (auto& c : cards) EXPECT_TRUE(test::await(std::move(c)).product.has_value());
    EXPECT_EQ(shop.cardCallSizes, QList<int>{3});

    const std::optional<ShopCategoryTree> tree = test::await(services.categories().tree());
    ASSERT_TRUE(tree);
    EXPECT_EQ(tree->version, shop.treeVersion());

    shop.featureOff = true;
    EXPECT_THROW(test::await(services.browse().meta(QStringLiteral("MY"))), ShopFeatureOffError);
}

}  // namespace zk::shop_wiring_test
