// The store's order pages as the composed app builds them, over the real
// transport against the test peer's store side: a link opens "/shop/m/orders"
// on its tab, "accept" on the row moves the order; the order a buyer claimed
// to have paid shows the claim card with its screenshot fetched once, and the
// claim is confirmed after its dialog; a reject goes through its sheet with the
// chosen reason; the ship sheet has the app's scanner; a list someone outside
// the staff opens closes; the filter finds the orders paid with the balance.
#include "app/startup/ui/app_composition.h"

#include "core/translator.h"
#include "features/shop/morder/shop_morder_detail_controller.h"
#include "peer/shop_manage_peer.h"
#include "peer/shop_order_peer.h"
#include "routing/app_pages.h"
#include "routing/navigation.h"
#include "services/shop/media/ui/shop_private_image.h"
#include "services/shop/morder/shop_morder_forms.h"
#include "services/shop/morder/ui/shop_morder_sheets.h"
#include "support/composed_app_test.h"
#include "support/test_util.h"

#include <QAbstractButton>
#include <QApplication>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace zk::shop_morder_wiring_test {

class ShopMOrderWiringTest : public test::ComposedAppTest {
protected:
    void installPeer() override { kex.setSessionSn(shop.merchant.ownerSn); }

    // The store's owner signed in over the peer's demo orders: a balance order
    // awaiting acceptance, one claimed paid by QR with a screenshot, a pickup.
    void ownerWithDemoOrders() {
        composeSignedInWithRoles(shop.merchant.ownerSn, {});
        if (HasFatalFailure()) return;
        ASSERT_FALSE(shop.morders.seedDemo().isEmpty());
        const QList<peer::ShopOrderPeer::Order>& all = shop.orders.orders();
        ASSERT_GE(all.size(), 3);
        accepting = all.at(all.size() - 3);
        claimed = all.at(all.size() - 2);
    }
    bool openOrders() {
        return openRoute(RouteId::shopMOrders, {{QStringLiteral("merchantid"), accepting.merchantid},
                                                {QStringLiteral("tab"), QStringLiteral("all")}});
    }
    void openOrder(const QString& orderid) {
        QWidget* row = shown<QWidget>(QStringLiteral("shopm_ord_open_") + orderid);
        ASSERT_NE(row, nullptr);
        QTest::mouseClick(row, Qt::LeftButton, {}, QPoint(20, 10));
    }
    QString paths() const {
        QStringList out;
        for (const char* p : {"/shop/m/order/list", "/shop/m/order/detail", "/shop/m/order/accept", "/shop/m/order/reject",
                              "/shop/m/pay/shot", "/shop/m/pay/confirm"})
            out << QStringLiteral("%1=%2").arg(QLatin1String(p)).arg(shop.morders.posts(QString::fromLatin1(p)));
        return out.join(QLatin1Char(' '));
    }

    peer::ShopOrderPeer::Order accepting;
    peer::ShopOrderPeer::Order claimed;
};

TEST_F(ShopMOrderWiringTest, AcceptOnTheRowThenAClaimConfirmedOnItsCard) {
    ownerWithDemoOrders();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(openOrders());
    const QString accept = QStringLiteral("shopm_ord_act_") + accepting.orderid + QStringLiteral("_accept");
    QTest::mouseClick(enabled<QPushButton>(accept), Qt::LeftButton);
    // The tile is built again busy while the accept is on its way: wait for the
    // answer, then for the button to be gone.
    ASSERT_TRUE(test::spinUntil([&] {
        return shop.morders.posts(QStringLiteral("/shop/m/order/accept")) >= 1 && shown<QPushButton>(accept, 0) == nullptr;
    }, 30000)) << paths().toStdString();
    EXPECT_EQ(shop.morders.posts(QStringLiteral("/shop/m/order/accept")), 1);
    EXPECT_EQ(shop.orders.order(accepting.orderid)->state, peer::ShopOrderPeer::kAwaitShip);

    openOrder(claimed.orderid);
    if (HasFatalFailure()) return;
    // The card fetches the buyer's screenshot; the page does not fetch it a second time.
    ASSERT_TRUE(test::spinUntil([&] {
        QWidget* card = shown<QWidget>(QStringLiteral("shopm_claim_card"), 0);
        auto* image = card ? card->findChild<ShopPrivateImage*>() : nullptr;
        return image && image->hasBytes();
    })) << paths().toStdString();
    EXPECT_EQ(shop.morders.posts(QStringLiteral("/shop/m/pay/shot")), 1);
    // A reload redraws the page twice over the same claim: the same card stays on it, shown.
    auto* page = window->findChild<ShopMOrderDetailController*>();
    ASSERT_NE(page, nullptr);
    QWidget* card = shown<QWidget>(QStringLiteral("shopm_claim_card"));
    const int details = shop.morders.posts(QStringLiteral("/shop/m/order/detail"));
    page->reload();
    ASSERT_TRUE(test::spinUntil([&] {
        return shop.morders.posts(QStringLiteral("/shop/m/order/detail")) > details && !page->state().get().loading;
    }));
    EXPECT_EQ(shown<QWidget>(QStringLiteral("shopm_claim_card")), card);
    EXPECT_EQ(shop.morders.posts(QStringLiteral("/shop/m/pay/shot")), 1);
    window->grab().save(test::shotPath(QStringLiteral("shopm-order-claim-composed")));

    QTest::mouseClick(enabled<QPushButton>(QStringLiteral("shopm_claim_confirm")), Qt::LeftButton);
    QTest::mouseClick(enabled<QPushButton>(QStringLiteral("confirm_dialog_ok")), Qt::LeftButton);
    ASSERT_TRUE(test::spinUntil([&] { return shop.morders.posts(QStringLiteral("/shop/m/pay/confirm")) == 1; }))
        << paths().toStdString();
    EXPECT_EQ(shop.morders.bodies(QStringLiteral("/shop/m/pay/confirm")).value(0).value("payid", ""),
              claimed.rows.last().payid.toStdString());
    // Confirmed, the order is read again and asks for no decision: the card is gone.
    ASSERT_TRUE(test::spinUntil([&] { return shown<QWidget>(QStringLiteral("shopm_claim_card"), 0) == nullptr; }))
        << paths().toStdString();
    // The page redrew while the confirmation ran: the card moved over, its picture not fetched again,
    // and no card was left standing outside the window.
    EXPECT_EQ(shop.morders.posts(QStringLiteral("/shop/m/pay/shot")), 1);
    for (QWidget* top : QApplication::topLevelWidgets())
        EXPECT_FALSE(top->objectName() == QLatin1String("shopm_claim_card") && top->isVisible());
}

TEST_F(ShopMOrderWiringTest, ARejectGoesThroughItsSheetWithTheReason) {
    ownerWithDemoOrders();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(openOrders());
    openOrder(accepting.orderid);
    if (HasFatalFailure()) return;
    QTest::mouseClick(enabled<QPushButton>(QStringLiteral("shopm_detail_act_reject")), Qt::LeftButton);
    auto* sheet = shown<QWidget>(QStringLiteral("shopm_reject_sheet"));
    ASSERT_NE(sheet, nullptr);
    auto* form = sheet->findChild<ShopMRejectForm*>();
    ASSERT_NE(form, nullptr);
    form->setReason(4);
    QTest::mouseClick(enabled<QPushButton>(QStringLiteral("shopm_reject_ok")), Qt::LeftButton);
    ASSERT_TRUE(test::spinUntil([&] { return shop.morders.posts(QStringLiteral("/shop/m/order/reject")) == 1; }))
        << paths().toStdString();
    EXPECT_EQ(shop.morders.bodies(QStringLiteral("/shop/m/order/reject")).value(0).value("reason", 0), 4);
    EXPECT_EQ(shop.orders.order(accepting.orderid)->state, peer::ShopOrderPeer::kRejected);
    // The sheet closes on success and the page reads the order again: rejected, it offers no reject.
    ASSERT_TRUE(test::spinUntil([&] {
        return shown<QWidget>(QStringLiteral("shopm_reject_sheet"), 0) == nullptr &&
               shown<QPushButton>(QStringLiteral("shopm_detail_act_reject"), 0) == nullptr &&
               shown<QWidget>(QStringLiteral("shopm_detail_status"), 0) != nullptr;
    })) << paths().toStdString();
}

TEST_F(ShopMOrderWiringTest, TheShipSheetOpensWithTheAppsScanner) {
    ownerWithDemoOrders();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(openOrders());
    QTest::mouseClick(enabled<QPushButton>(QStringLiteral("shopm_ord_act_") + accepting.orderid + QStringLiteral("_accept")),
                      Qt::LeftButton);
    ASSERT_TRUE(test::spinUntil([&] { return shop.orders.order(accepting.orderid)->state == peer::ShopOrderPeer::kAwaitShip; }));
    openOrder(accepting.orderid);
    if (HasFatalFailure()) return;
    QTest::mouseClick(enabled<QPushButton>(QStringLiteral("shopm_detail_act_ship")), Qt::LeftButton);
    ASSERT_NE(shown<QWidget>(QStringLiteral("shopm_ship_sheet")), nullptr) << paths().toStdString();
    EXPECT_NE(shown<QWidget>(QStringLiteral("shopm_ship_scan_0")), nullptr) << "the scanner reaches the sheet";
}

// The store's list holds an order paid with the balance: the filter offers the
// balance among the pay methods, and that chip leaves only such orders.
TEST_F(ShopMOrderWiringTest, TheFilterFindsTheOrdersPaidWithTheBalance) {
    ownerWithDemoOrders();
    if (HasFatalFailure()) return;
    ASSERT_EQ(accepting.method, 1);
    ASSERT_NE(claimed.method, 1);
    ASSERT_TRUE(openOrders());
    const QString claimedRow = QStringLiteral("shopm_ord_open_") + claimed.orderid;
    ASSERT_NE(shown<QWidget>(claimedRow, 15000), nullptr) << paths().toStdString();
    QAbstractButton* filter = enabled<QAbstractButton>(QStringLiteral("search_filter"));
    ASSERT_NE(filter, nullptr);
    filter->click();
    QAbstractButton* balance = enabled<QAbstractButton>(QStringLiteral("shopm_ord_filter_method_1"));
    ASSERT_NE(balance, nullptr) << "the method group offers the balance";
    EXPECT_EQ(balance->accessibleName(), zk::tr(QStringLiteral("shoppay_kind_1")));
    balance->click();
    enabled<QAbstractButton>(QStringLiteral("shopm_ord_filter_confirm"))->click();
    ASSERT_TRUE(test::spinUntil([&] { return shown<QWidget>(claimedRow, 0) == nullptr; }, 15000))
        << "the QR order leaves the list; " << paths().toStdString();
    EXPECT_NE(shown<QWidget>(QStringLiteral("shopm_ord_open_") + accepting.orderid, 15000), nullptr) << "the balance order stays";
    EXPECT_EQ(shop.morders.bodies(QStringLiteral("/shop/m/order/list")).last().value("methods", Json::array()), Json::array({1}));
}

TEST_F(ShopMOrderWiringTest, AListOutsideTheStaffCloses) {
    kex.setSessionSn(QStringLiteral("1000000000000000042"));
    composeSignedInWithRoles(QStringLiteral("1000000000000000042"), {});
    if (HasFatalFailure()) return;
    ASSERT_TRUE(openRoute(RouteId::shopMOrders, {{QStringLiteral("merchantid"), shop.stores().first().merchantid}}));
    ASSERT_TRUE(test::spinUntil([&] {
        return shop.morders.posts(QStringLiteral("/shop/m/order/list")) == 1 && currentRouteName() != routePath(RouteId::shopMOrders);
    })) << currentRouteName().toStdString();
}

// The staff record decides: the invited cashier, once working there, sees the
// store's orders.
class ShopMOrderStaffTest : public ShopMOrderWiringTest {
protected:
    const QString member = QStringLiteral("61000041");
    const QString store = QString::fromLatin1(peer::ShopManagePeer::kDemoStore);
    void installPeer() override { kex.setSessionSn(member); }
    // The member signed in, working in the store under the role it was invited with.
    void working() {
        composeSignedInWithRoles(member, {});
        if (HasFatalFailure()) return;
        ASSERT_FALSE(shop.morders.seedDemo().isEmpty());
        shop.manage.inviteToDemo(member, QStringLiteral("Cashier"));
        peer::ShopManagePeer::Staff* m = shop.manage.member(store, member);
        ASSERT_NE(m, nullptr);
        m->state = 2;  // the invitation taken
        ASSERT_TRUE(openRoute(RouteId::shopMOrders, {{QStringLiteral("merchantid"), store}, {QStringLiteral("tab"), QStringLiteral("all")}}));
    }
};

TEST_F(ShopMOrderStaffTest, TheInvitedCashierSeesTheStoresOrders) {
    working();
    if (HasFatalFailure()) return;
    const peer::ShopOrderPeer::Order newest = shop.orders.orders().last();
    ASSERT_EQ(newest.merchantid, store);
    ASSERT_NE(shown<QWidget>(QStringLiteral("shopm_ord_open_") + newest.orderid, 30000), nullptr) << paths().toStdString();
    EXPECT_EQ(currentRouteName(), routePath(RouteId::shopMOrders));
}

}  // namespace zk::shop_morder_wiring_test
