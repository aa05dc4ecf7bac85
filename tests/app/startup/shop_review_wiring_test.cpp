// A product page through the composed app against the test peer: under the
// product the review block shows the peer's latest reviews of that product.
#include "features/shop/review/ui/shop_ugc_block.h"
#include "page_parts/ugc/ui/ugc_area.h"
#include "peer/ugc_peer.h"
#include "routing/app_pages.h"
#include "routing/navigation.h"
#include "support/composed_app_test.h"
#include "support/test_util.h"

#include <gtest/gtest.h>

namespace zk::shop_review_wiring_test {

class ShopReviewWiringTest : public test::ComposedAppTest {
protected:
    void installPeer() override {
        ugc.install(peer);
        for (const peer::ShopPeer::Product& p : shop.products())
            if (p.merchantid == QLatin1String("1001")) products << p.productid;
        ugc.seedDemo(QStringLiteral("1001"), products, {});
    }
    QStringList products;
    peer::UgcPeer ugc;
};

TEST_F(ShopReviewWiringTest, AProductPageShowsItsReviewBlockWithThePeersReviews) {
    window = test::await(composeApp({}));
    ASSERT_TRUE(window);
    window->resize(420, 860);
    window->show();
    ASSERT_FALSE(products.isEmpty());
    const QString productid = products.first();
    ASSERT_TRUE(openRoute(RouteId::shopProduct, {{QStringLiteral("merchantid"), QStringLiteral("1001")},
                                                 {QStringLiteral("productid"), productid}}));
    ShopUgcBlock* block = nullptr;
    ASSERT_TRUE(test::spinUntil(
        [&] {
            block = nullptr;
            for (ShopUgcBlock* b : window->findChildren<ShopUgcBlock*>(QStringLiteral("shop_ugc_19")))
                if (b->isVisible() && b->area() && !b->area()->rows().isEmpty()) block = b;
            return block != nullptr;
        },
        30000));
    const int seeded = int(std::count_if(ugc.posts.begin(), ugc.posts.end(), [&](const peer::UgcPeer::Post& p) {
        return p.type == peer::UgcPeer::kProductType && p.target == productid && p.root.isEmpty();
    }));
    ASSERT_GT(seeded, 0);
    EXPECT_EQ(block->area()->rows().size(), std::min(seeded, 3));
    EXPECT_EQ(block->area()->controller().target(), productid);
    if (!qEnvironmentVariable("ZK_TEST_SHOTS").isEmpty())
        window->grab().save(test::shotPath(QStringLiteral("shop_product_reviews_app")));
}

}  // namespace zk::shop_review_wiring_test
