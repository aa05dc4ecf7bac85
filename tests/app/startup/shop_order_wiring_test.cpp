// The buyer's order pages as the app opens them, against the test peer's
// order store: the list opened on the route's tab shows that tab's orders and
// another tab its empty state; the order page shows the order's status and,
// behind its row, the full delivery address of an order still under way.
#include "peer/shop_order_peer.h"
#include "routing/app_pages.h"
#include "routing/navigation.h"
#include "support/composed_app_test.h"
#include "support/test_util.h"
#include "widgets/ui/app_tab_strip.h"

#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

namespace zk::shop_order_wiring_test {

constexpr const char* kSn = "1001";

class ShopOrderWiringTest : public test::ComposedAppTest {
protected:
    void installPeer() override { kex.setSessionSn(QString::fromLatin1(kSn)); }

    // An order of the first demo store on its way to the buyer.
    peer::ShopOrderPeer::Order& seedOrder() {
        const peer::ShopPeer::Store& store = shop.stores().at(0);
        peer::ShopOrderPeer::Order o;
        o.sn = QString::fromLatin1(kSn);
        o.orderid = QStringLiteral("7001");
        o.no = QStringLiteral("SO7001");
        o.merchantid = store.merchantid;
        o.locationid = QStringLiteral("0");
        o.storeName = store.name;
        o.state = peer::ShopOrderPeer::kAwaitReceipt;
        o.method = 2;
        o.createMs = shop.orders.nowMs();
        o.lines = Json::array({Json{{"lineid", "9001"}, {"title", "Kopi O"}, {"qty", "2"}}});
        o.address = Json{{"name", "Ali"}, {"phone", "0123456789"}, {"region", "Selangor"}, {"detail", "Jalan 1"}};
        shop.orders.orders().append(o);
        return shop.orders.orders().last();
    }
};

TEST_F(ShopOrderWiringTest, TheListOpensOnTheRoutesTabAndTheOrderPageShowsTheFullAddressOnAsking) {
    composeSignedIn(QString::fromLatin1(kSn));
    if (HasFatalFailure()) return;
    const QString merchantid = seedOrder().merchantid;

    ASSERT_TRUE(openRoute(RouteId::shopOrders, {{QStringLiteral("tab"), QStringLiteral("receive")}}));
    AppTabStrip* tabs = shown<AppTabStrip>(QStringLiteral("shop_orders_tabs"), 15000);
    ASSERT_TRUE(tabs);
    EXPECT_EQ(tabs->index(), 3);
    ASSERT_TRUE(shown<QWidget>(QStringLiteral("shop_orders_list"), 15000)) << "the receive tab holds the order";
    EXPECT_FALSE(shown<QWidget>(QStringLiteral("shop_orders_empty"), 0));
    QAbstractButton* pay = enabled<QAbstractButton>(QStringLiteral("app_tab_1"));
    ASSERT_TRUE(pay);
    pay->click();
    ASSERT_TRUE(shown<QWidget>(QStringLiteral("shop_orders_empty"), 15000)) << "nothing to pay";

    ASSERT_TRUE(openRoute(RouteId::shopOrder, {{QStringLiteral("merchantid"), merchantid},
                                               {QStringLiteral("orderid"), QStringLiteral("7001")}}));
    ASSERT_TRUE(shown<QWidget>(QStringLiteral("shop_order_status"), 15000));
    QWidget* hint = shown<QWidget>(QStringLiteral("shop_order_addr_hint"));
    ASSERT_TRUE(hint);
    QPushButton* full = enabled<QPushButton>(QStringLiteral("shop_order_addr_full"));
    ASSERT_TRUE(full) << "the masked hint first";
    full->click();
    QLabel* name = shown<QLabel>(QStringLiteral("shop_order_addr_name"), 15000);
    ASSERT_TRUE(name);
    EXPECT_TRUE(name->text().startsWith(QStringLiteral("Ali"))) << name->text().toStdString();
}

}  // namespace zk::shop_order_wiring_test
