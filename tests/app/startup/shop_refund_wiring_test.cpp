// The after-sale hooks as the app wires them, against the test peer's refund
// store: a delivered order's page offers "refund" where the server lists it,
// the action opens the application page on that order, and applying files
// the request and closes the page; the buyer's after-sale tab starts with the
// card to all refunds.
#include "core/registry.h"
#include "features/shop_refund/shop_refund_apply_controller.h"
#include "peer/shop_order_peer.h"
#include "peer/shop_refund_peer.h"
#include "routing/app_pages.h"
#include "routing/navigation.h"
#include "support/composed_app_test.h"
#include "support/test_util.h"
#include "core/translator.h"

#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

namespace zk::shop_refund_wiring_test {

constexpr const char* kSn = "1001";

class ShopRefundWiringTest : public test::ComposedAppTest {
protected:
    void installPeer() override { kex.setSessionSn(QString::fromLatin1(kSn)); }

    // A delivered order of the first demo store, waiting for the buyer's receipt.
    QString seedDelivered() {
        const peer::ShopPeer::Store& store = shop.stores().at(0);
        peer::ShopOrderPeer::Order o;
        o.sn = QString::fromLatin1(kSn);
        o.orderid = QStringLiteral("7101");
        o.no = QStringLiteral("SO7101");
        o.merchantid = store.merchantid;
        o.storeName = store.name;
        o.state = peer::ShopOrderPeer::kAwaitReceipt;
        o.method = 2;
        o.createMs = shop.orders.nowMs();
        o.paidMs = o.createMs;
        o.deliveredMs = o.createMs + 60'000;
        const Json myr = Json{{"fiat", "MYR"}, {"amount", "2400"}, {"decimals", 2}};
        o.total = myr;
        o.lines = Json::array({Json{{"lineid", "9101"}, {"title", "Kopi O"}, {"qty", "2"}, {"line", myr}}});
        o.amounts = Json{{"goods", myr}, {"payable", myr}, {"paid", myr}};
        o.timeline = Json::array({Json{{"step", "created"}, {"actor", "buyer"}, {"at_ms", o.createMs}}});
        shop.orders.orders().append(o);
        return store.merchantid;
    }
};

TEST_F(ShopRefundWiringTest, ADeliveredOrderOffersRefundAndOpensTheApplication) {
    composeSignedIn(QString::fromLatin1(kSn));
    if (HasFatalFailure()) return;
    const QString merchantid = seedDelivered();
    ASSERT_TRUE(openRoute(RouteId::shopOrder, {{QStringLiteral("merchantid"), merchantid},
                                               {QStringLiteral("orderid"), QStringLiteral("7101")}}));
    QPushButton* refund = enabled<QPushButton>(QStringLiteral("shop_order_act_7101_refund"), 15000);
    ASSERT_TRUE(refund) << "the server lists refund for a delivered order";
    EXPECT_EQ(refund->text(), zk::tr(QStringLiteral("shopo_act_refund")));
    refund->click();
    ASSERT_TRUE(shown<QWidget>(QStringLiteral("shopr_apply_view"), 15000)) << "no refund yet: straight to the application";
    ASSERT_TRUE(shown<QWidget>(QStringLiteral("shopr_apply_line_9101"), 15000)) << "the order's line with its limits";
    QLabel* title = shown<QLabel>(QStringLiteral("shopr_apply_line_title_9101"), 15000);
    ASSERT_TRUE(title);
    EXPECT_TRUE(test::spinUntil([&] {
        QLabel* t = shown<QLabel>(QStringLiteral("shopr_apply_line_title_9101"), 0);
        return t && t->text() == QStringLiteral("Kopi O");
    }, 15000)) << "titled from the order";

    // Applying for the whole line: the server files it and the page closes on the new refund.
    auto* apply = window->findChild<ShopRefundApplyController*>();
    ASSERT_TRUE(apply);
    QAbstractButton* pick = enabled<QAbstractButton>(QStringLiteral("shopr_apply_pick_9101"));
    ASSERT_TRUE(pick);
    pick->click();
    apply->setKind(1);
    apply->setReason(4);
    apply->note().setText(QStringLiteral("Cold on arrival"));
    QPushButton* submit = enabled<QPushButton>(QStringLiteral("shopr_apply_submit"));
    ASSERT_TRUE(submit);
    submit->click();
    ASSERT_TRUE(test::spinUntil([&] { return !shop.refunds.refunds().isEmpty(); }, 15000));
    const peer::ShopRefundPeer::Refund& filed = shop.refunds.refunds().first();
    EXPECT_EQ(filed.orderid, QStringLiteral("7101"));
    EXPECT_EQ(filed.kind, 1);
    EXPECT_EQ(filed.reason, 4);
    EXPECT_EQ(filed.note, QStringLiteral("Cold on arrival"));
    ASSERT_EQ(filed.lines.size(), 1u);
    EXPECT_EQ(filed.lines[0].value("amount", ""), "2400") << "the whole line by default";
    EXPECT_TRUE(test::spinUntil([&] { return !shown<QWidget>(QStringLiteral("shopr_apply_view"), 0); }, 15000))
        << "the page closed on the new refund";
}

TEST_F(ShopRefundWiringTest, TheAftersaleTabStartsWithAllRefunds) {
    composeSignedIn(QString::fromLatin1(kSn));
    if (HasFatalFailure()) return;
    ASSERT_TRUE(openRoute(RouteId::shopOrders, {{QStringLiteral("tab"), QStringLiteral("aftersale")}}));
    EXPECT_TRUE(shown<QWidget>(QStringLiteral("shop_orders_all_refunds"), 15000));
}

}  // namespace zk::shop_refund_wiring_test
