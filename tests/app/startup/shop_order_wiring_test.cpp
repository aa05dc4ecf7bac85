// The buyer's orders in the composed app against the test peer: a submitted
// checkout is an order the app's order client lists and reads over the real
// transport, and the registry's "pay" action opens
// the checkout's payment page through the window's ports and reloads after it.
#include "app/startup/app_extensions.h"
#include "peer/shop_checkout_peer.h"
#include "routing/app_pages.h"
#include "routing/navigation.h"
#include "services/shop/order/shop_order_services.h"
#include "support/composed_app_test.h"
#include "support/test_util.h"

#include <QPushButton>

#include <gtest/gtest.h>

namespace zk::shop_order_wiring_test {

constexpr const char* kSn = "1001";

class ShopOrderWiringTest : public test::ComposedAppTest {
protected:
    void installPeer() override { kex.setSessionSn(QString::fromLatin1(kSn)); }
};

TEST_F(ShopOrderWiringTest, ASubmittedCheckoutIsAnOrderTheAppListsAndPays) {
    composeSignedIn(QString::fromLatin1(kSn));
    if (HasFatalFailure()) return;
    const peer::ShopPeer::Product& p = shop.products().at(0);
    shop.merges.carts[QString::fromLatin1(kSn)].append(
        {QStringLiteral("8801"), Json{{"merchantid", toStd(p.merchantid)}, {"locationid", "0"}, {"productid", toStd(p.productid)},
                                      {"skuid", p.skus.isEmpty() ? "0" : toStd(p.skus.first().skuid)}, {"qty", "1"}}});
    ASSERT_TRUE(openRoute(RouteId::shopCheckout, {}, std::any(Json{{"items", Json::array({"8801"})}})));
    QPushButton* submit = enabled<QPushButton>(QStringLiteral("shop_checkout_submit"), 15000);
    ASSERT_TRUE(submit);
    submit->click();
    ASSERT_TRUE(test::spinUntil([] { return currentRouteName() == routePath(RouteId::shopPay); }, 30000));
    ASSERT_EQ(shop.orders.orders().size(), 1);
    const peer::ShopOrderPeer::Order& made = shop.orders.orders().first();

    ShopOrderApi& api = find<ShopOrderServices>().api();
    const ShopOrderPage page = test::await(api.list(QStringLiteral("pay"), {}));
    ASSERT_EQ(page.items.size(), 1);
    const ShopOrderCard card = page.items.first();
    EXPECT_EQ(card.orderid, made.orderid);
    EXPECT_EQ(page.counts.value("pay"), 1);
    const ShopOrderDetail detail = test::await(api.detail(card.merchantid, card.orderid));
    EXPECT_EQ(detail.order.checkoutid, made.checkoutid);
    // The checkout's default delivery is a pickup: no address to disclose.
    ASSERT_EQ(detail.fulfils.size(), 1);
    EXPECT_EQ(detail.fulfils.first().kind, ShopFulfil::kPickup);
    EXPECT_TRUE(detail.addrHint.isEmpty());
    try {
        test::await(api.address(card.merchantid, card.orderid));
        ADD_FAILURE() << "a pickup has no address";
    } catch (const ShopOrderFailure& f) {
        EXPECT_EQ(f.key(), "shop.no_address");
    }
    EXPECT_EQ(shop.orders.bodies("/shop/order/list").first().value("platform", std::string()).empty(), false);

    // The registry's pay opens the payment page of the order's checkout and reloads once it closes.
    const ShopOrderActions& actions = find<AppExtensions>().shopOrderActions;
    const ShopOrderAction* pay = actions.find(QStringLiteral("pay"));
    ASSERT_TRUE(pay);
    safeBack(routePath(RouteId::shopOrders));
    ASSERT_TRUE(test::spinUntil([] { return currentRouteName() != routePath(RouteId::shopPay); }, 15000));
    int reloads = 0;
    auto running = pay->run(ShopOrderActionCtx{window, card, &api, [&]() -> QCoro::Task<> {
                                                   ++reloads;
                                                   co_return;
                                               }});
    ASSERT_TRUE(test::spinUntil([] { return currentRouteName() == routePath(RouteId::shopPay); }, 15000));
    EXPECT_EQ(reloads, 0) << "not before the page closes";
    safeBack(routePath(RouteId::shopOrders));
    ASSERT_TRUE(test::spinUntil([&] { return running.isReady(); }, 15000));
    EXPECT_EQ(reloads, 1);
}

}  // namespace zk::shop_order_wiring_test
