// The after-sale hooks as the app wires them, against the test peer's refund
// store: a delivered order's page offers "refund" where the server lists it,
// the action opens the application page on that order, and applying files
// the request and closes the page; the new refund's page follows the scripted
// store's answer on the peer's clock once the app has focus again; the buyer's after-sale tab starts with
// the card to all refunds; the store reaches its refund list from an order's
// page and from its console.
#include "core/net/app_lifecycle.h"
#include "core/registry.h"
#include "features/shop/refund/shop_refund_apply_controller.h"
#include "features/shop/refund/shop_refund_detail_controller.h"
#include "models/shop/refund/shop_refund_text.h"
#include "peer/shop_order_peer.h"
#include "peer/shop_refund_peer.h"
#include "routing/app_pages.h"
#include "routing/navigation.h"
#include "support/composed_app_test.h"
#include "support/test_util.h"
#include "core/translator.h"
#include "widgets/ui/app_status_panel.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace zk::shop_refund_wiring_test {

// The buyer's sn. The first fixture signs in with it; the store fixture signs in as the owner and
// uses it only for the buyer whose orders are seeded.
constexpr const char* kSn = "1001";

// The buyer's side: a test seeds an order at the peer after signing in, opens it by route and
// applies for a refund. Progress is read from the peer's records, and time passes only when a test
// advances the peer's clock.
class ShopRefundWiringTest : public test::ComposedAppTest {
protected:
    void installPeer() override { kex.setSessionSn(QString::fromLatin1(kSn)); }

    // A delivered order of the first demo store, waiting for the buyer's receipt.
    QString seedDelivered() {
        // The order is placed in this store, and its merchantid is returned because the route to
        // the order's page needs it beside the order id.
        const peer::ShopPeer::Store& store = shop.stores().at(0);
        peer::ShopOrderPeer::Order o;
        o.sn = QString::fromLatin1(kSn);
        o.orderid = QStringLiteral("7101");
        o.no = QStringLiteral("SO7101");
        o.merchantid = store.merchantid;
        o.storeName = store.name;
        o.state = peer::ShopOrderPeer::kAwaitReceipt;
        o.method = 2;
        // Times come from the peer's clock, the same one that advance() moves, not from the
        // machine's.
        o.createMs = shop.orders.nowMs();
        o.paidMs = o.createMs;
        // 60'000 ms puts the delivery one minute after the order was created and paid.
        o.deliveredMs = o.createMs + 60'000;
        // Amounts are strings in the smallest unit: "2400" with 2 decimals is 24.00. The same
        // value serves as line, total, payable and paid, so the sums agree: the line's 24.00
        // covers both of its units.
        const Json myr = Json{{"fiat", "MYR"}, {"amount", "2400"}, {"decimals", 2}};
        o.total = myr;
        // Json::array is spelled out so that a single object in braces surely becomes a list of
        // one line.
        o.lines = Json::array({Json{{"lineid", "9101"}, {"title", "Kopi O"}, {"qty", "2"}, {"line", myr}}});
        o.amounts = Json{{"goods", myr}, {"payable", myr}, {"paid", myr}};
        o.timeline = Json::array({Json{{"step", "created"}, {"actor", "buyer"}, {"at_ms", o.createMs}}});
        // Appended before the order's page is opened, so the page's first read finds it.
        shop.orders.orders().append(o);
        return store.merchantid;
    }
};

TEST_F(ShopRefundWiringTest, ADeliveredOrderOffersRefundAndOpensTheApplication) {
    composeSignedIn(QString::fromLatin1(kSn));
    // A fatal failure inside a helper ends only that helper; without this check the test would go
    // on with an app that was not composed.
    if (HasFatalFailure()) return;
    const QString merchantid = seedDelivered();
    ASSERT_TRUE(openRoute(RouteId::shopOrder, {{QStringLiteral("merchantid"), merchantid},
                                               {QStringLiteral("orderid"), QStringLiteral("7101")}}));
    // The name joins the order id and the action, so finding the button shows that this order
    // offers this action. The wait covers the page's load.
    QPushButton* refund = enabled<QPushButton>(QStringLiteral("shop_order_act_7101_refund"), 15000);
    ASSERT_TRUE(refund) << "the server lists refund for a delivered order";
    EXPECT_EQ(refund->text(), zk::tr(QStringLiteral("shopo_act_refund")));
    refund->click();
    ASSERT_TRUE(shown<QWidget>(QStringLiteral("shopr_apply_view"), 15000)) << "no refund yet: straight to the application";
    ASSERT_TRUE(shown<QWidget>(QStringLiteral("shopr_apply_line_9101"), 15000)) << "the order's line with its limits";
    QLabel* title = shown<QLabel>(QStringLiteral("shopr_apply_line_title_9101"), 15000);
    ASSERT_TRUE(title);
    // The title may change after the row is first drawn. The label is looked up again on each
    // turn, so a redraw that replaces it does not leave a stale pointer.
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
    // Kind, reason and note are set on the controller, while the line and the submit go through
    // their buttons. The numbers 1 and 4 are the ones expected in the filed request below.
    apply->setKind(1);
    apply->setReason(4);
    apply->note().setText(QStringLiteral("Cold on arrival"));
    // Looked up after the form is filled, since enabled() waits until the button can be pressed.
    QPushButton* submit = enabled<QPushButton>(QStringLiteral("shopr_apply_submit"));
    ASSERT_TRUE(submit);
    submit->click();
    // The click returns before the request has been filed, and first() below needs a list that is
    // not empty.
    ASSERT_TRUE(test::spinUntil([&] { return !shop.refunds.refunds().isEmpty(); }, 15000));
    const peer::ShopRefundPeer::Refund& filed = shop.refunds.refunds().first();
    EXPECT_EQ(filed.orderid, QStringLiteral("7101"));
    EXPECT_EQ(filed.kind, 1);
    EXPECT_EQ(filed.reason, 4);
    EXPECT_EQ(filed.note, QStringLiteral("Cold on arrival"));
    ASSERT_EQ(filed.lines.size(), 1u);
    // The test enters no amount, so "2400" can only have come from the order's line.
    EXPECT_EQ(filed.lines[0].value("amount", ""), "2400") << "the whole line by default";
    EXPECT_TRUE(test::spinUntil([&] { return !shown<QWidget>(QStringLiteral("shopr_apply_view"), 0); }, 15000))
        << "the page closed on the new refund";
}

TEST_F(ShopRefundWiringTest, TheScriptedStoreAgreesOnThePeersClockAndTheRefundShowsItsPayout) {
    composeSignedIn(QString::fromLatin1(kSn));
    if (HasFatalFailure()) return;
    // Set before the request is filed, so that the scripted store's limit already stands when it
    // judges the refund.
    shop.refunds.smallUpTo = QStringLiteral("999999999");  // any demo line is small enough to be agreed
    const QStringList ids = shop.refunds.seedDelivered(QString::fromLatin1(kSn));
    ASSERT_FALSE(ids.isEmpty());
    // The first is a scripted store's order paid from the balance, of two lines.
    const peer::ShopOrderPeer::Order* order = shop.orders.order(ids.first());
    ASSERT_TRUE(order);
    // At least two lines are needed for the check further down, that one ticked line files one
    // line, to mean anything.
    ASSERT_GE(order->lines.size(), 2u);
    const QString lineid = QString::fromStdString(order->lines[0].value("lineid", ""));
    ASSERT_TRUE(openRoute(RouteId::shopOrder, {{QStringLiteral("merchantid"), order->merchantid},
                                               {QStringLiteral("orderid"), order->orderid}}));
    QPushButton* refund = enabled<QPushButton>(QStringLiteral("shop_order_act_") + order->orderid + QStringLiteral("_refund"), 15000);
    ASSERT_TRUE(refund);
    refund->click();
    QAbstractButton* pick = enabled<QAbstractButton>(QStringLiteral("shopr_apply_pick_") + lineid, 15000);
    ASSERT_TRUE(pick);
    pick->click();
    // Needs no wait of its own: the pick button found above shows that the application page, and
    // its controller with it, is there.
    auto* apply = window->findChild<ShopRefundApplyController*>();
    ASSERT_TRUE(apply);
    apply->setKind(1);
    apply->setReason(4);
    apply->note().setText(QStringLiteral("One cup arrived cracked"));
    QPushButton* submit = enabled<QPushButton>(QStringLiteral("shopr_apply_submit"));
    ASSERT_TRUE(submit);
    submit->click();
    ASSERT_TRUE(test::spinUntil([&] { return !shop.refunds.refunds().isEmpty(); }, 15000));
    ASSERT_EQ(shop.refunds.refunds().first().lines.size(), 1u) << "one line asked for";
    // Kept as a string of its own, so the refund can be looked up afresh by id after the clock has
    // moved.
    const QString refundid = shop.refunds.refunds().first().refundid;

    // The new refund opens its page, waiting for the store.
    const auto statusIs = [&](int state) {
        // Takes one look without waiting and gives false while the panel or its title is missing,
        // so it can be polled. Comparing the title with the state's text checks what the buyer
        // reads, not the controller's value.
        auto* status = shown<AppStatusPanel>(QStringLiteral("shopr_status"), 0);
        return status && status->titleLabel() && status->titleLabel()->text() == shopRefundStateText(state);
    };
    ASSERT_TRUE(test::spinUntil([&] { return statusIs(peer::ShopRefundPeer::kAwaitStore); }, 15000));
    // findChild also finds hidden widgets, so this says that the payout part has not been built at
    // all while the store has yet to answer.
    EXPECT_EQ(window->findChild<QWidget*>(QStringLiteral("shopr_exec")), nullptr);

    // The scripted store agrees once its time has come; nothing is pushed here, so the
    // page reads the refund again when the buyer comes back to the window.
    shop.orders.advance(shop.refunds.agreeAfterMs);
    // Looked up after the clock has moved, so it shows the state that the page is expected to
    // catch up with.
    const peer::ShopRefundPeer::Refund* r = shop.refunds.refund(refundid);
    ASSERT_TRUE(r);
    // Only that the state has moved on is required. The page is then compared with whatever state
    // the peer holds, so the test does not depend on how far the payout has got.
    ASSERT_NE(r->state, peer::ShopRefundPeer::kAwaitStore);
    // The name of the payout's widget below is built from the first leg, which must exist.
    ASSERT_FALSE(r->legs.isEmpty());
    AppLifecycle& lifecycle = find<AppLifecycle>();
    // Inactive goes first, so that Active is a real change, as when the buyer leaves the window
    // and comes back.
    lifecycle.applicationStateChanged(Qt::ApplicationInactive);
    lifecycle.applicationStateChanged(Qt::ApplicationActive);
    EXPECT_TRUE(test::spinUntil([&] { return statusIs(r->state); }, 15000)) << "state " << r->state;
    EXPECT_TRUE(shown<QWidget>(QStringLiteral("shopr_leg_") + r->legs.first().execid, 15000)) << "its payout leg";
    window->grab().save(test::shotPath(QStringLiteral("shopr-detail-agreed-composed")));

    // Back on the order's page, which reads the order again.
    const int reads = shop.orders.posts(QStringLiteral("/shop/order/detail"));
    QAbstractButton* back = enabled<QAbstractButton>(QStringLiteral("shopr_detail_back"), 15000);
    ASSERT_TRUE(back);
    back->click();
    EXPECT_TRUE(test::spinUntil([&] { return shop.orders.posts(QStringLiteral("/shop/order/detail")) > reads; }, 15000));
    EXPECT_TRUE(shown<QWidget>(QStringLiteral("shop_order_detail_view"), 15000));
}

// A payout the buyer did not get opens its sheet in words, not in the names of its texts.
TEST_F(ShopRefundWiringTest, APayoutNotReceivedOpensItsSheetInWords) {
    composeSignedIn(QString::fromLatin1(kSn));
    if (HasFatalFailure()) return;
    shop.refunds.smallUpTo = QStringLiteral("999999999");
    const QStringList ids = shop.refunds.seedDelivered(QString::fromLatin1(kSn));
    // The third id is used below, so at least three orders must have been seeded.
    ASSERT_GE(ids.size(), 3);
    const peer::ShopOrderPeer::Order* order = shop.orders.order(ids.at(2));  // paid offline: paid back by reference
    ASSERT_TRUE(order);
    // Pins what the choice of the third order rests on; a change in the seed's order fails here
    // and not at a missing button later.
    ASSERT_EQ(order->method, 4);
    const QString lineid = QString::fromStdString(order->lines[0].value("lineid", ""));
    ASSERT_TRUE(openRoute(RouteId::shopOrder, {{QStringLiteral("merchantid"), order->merchantid},
                                               {QStringLiteral("orderid"), order->orderid}}));
    QPushButton* refund = enabled<QPushButton>(QStringLiteral("shop_order_act_") + order->orderid + QStringLiteral("_refund"), 15000);
    ASSERT_TRUE(refund);
    refund->click();
    QAbstractButton* pick = enabled<QAbstractButton>(QStringLiteral("shopr_apply_pick_") + lineid, 15000);
    ASSERT_TRUE(pick);
    pick->click();
    auto* apply = window->findChild<ShopRefundApplyController*>();
    ASSERT_TRUE(apply);
    apply->setKind(1);
    apply->setReason(4);
    QPushButton* submit = enabled<QPushButton>(QStringLiteral("shopr_apply_submit"));
    ASSERT_TRUE(submit);
    submit->click();
    ASSERT_TRUE(test::spinUntil([&] { return !shop.refunds.refunds().isEmpty(); }, 15000));
    // The clock moves in two steps, first by the delay of the agreement and then by that of the
    // payout, so both have passed when the page is read again.
    shop.orders.advance(shop.refunds.agreeAfterMs);
    shop.orders.advance(shop.refunds.payAfterMs);  // the scripted store gives its reference
    // The applied request opens its page once the reply is in.
    ShopRefundDetailController* detail = nullptr;
    // The refund can be on file at the peer before the app has its reply and opens the page, so
    // the controller is awaited too.
    ASSERT_TRUE(test::spinUntil([&] { return (detail = window->findChild<ShopRefundDetailController*>()) != nullptr; }, 15000));
    // Advancing the peer's clock tells the app nothing, and the page may have loaded before the
    // payout; reading again brings the state that offers the nack button.
    detail->reload();
    QPushButton* nack = enabled<QPushButton>(QStringLiteral("shopr_act_nack"), 15000);
    ASSERT_TRUE(nack) << "the buyer may say the payout did not come";
    nack->click();
    QWidget* sheet = shown<QWidget>(QStringLiteral("shopr_nack_sheet"), 15000);
    ASSERT_TRUE(sheet);
    // All label texts are gathered first, so a failing check can print what the sheet did say.
    QStringList texts;
    for (QLabel* l : sheet->findChildren<QLabel*>()) texts << l->text();
    EXPECT_TRUE(texts.contains(zk::tr(QStringLiteral("shopr_nack_label")))) << texts.join(QLatin1Char('|')).toStdString();
    // The names of the texts begin with "shopr_", as in "shopr_nack_label", so a visible label
    // that begins so shows a name where its words belong. Every top-level widget is searched, not
    // just the sheet; hidden labels do not count.
    for (QWidget* top : QApplication::topLevelWidgets())
        for (QLabel* l : top->findChildren<QLabel*>())
            if (l->isVisible()) EXPECT_FALSE(l->text().startsWith(QLatin1String("shopr_"))) << l->text().toStdString();
}

TEST_F(ShopRefundWiringTest, TheAftersaleTabStartsWithAllRefunds) {
    composeSignedIn(QString::fromLatin1(kSn));
    if (HasFatalFailure()) return;
    ASSERT_TRUE(openRoute(RouteId::shopOrders, {{QStringLiteral("tab"), QStringLiteral("aftersale")}}));
    EXPECT_TRUE(shown<QWidget>(QStringLiteral("shop_orders_all_refunds"), 15000));
}

// While its refund runs (agreed, the payout on its way) the order is an after-sale one:
// the buyer's after-sale tab lists it, and the tab's count holds it.
TEST_F(ShopRefundWiringTest, AnOrderWhoseRefundIsBeingPaidIsListedUnderAftersale) {
    composeSignedIn(QString::fromLatin1(kSn));
    if (HasFatalFailure()) return;
    shop.refunds.smallUpTo = QStringLiteral("999999999");
    const QStringList ids = shop.refunds.seedDelivered(QString::fromLatin1(kSn));
    ASSERT_GE(ids.size(), 3);
    const peer::ShopOrderPeer::Order* order = shop.orders.order(ids.at(2));  // paid offline: paid back by reference
    ASSERT_TRUE(order);
    // Copied out of the order, since the id is needed until the end of the test, long after the
    // peer's records have changed.
    const QString orderid = order->orderid;
    const QString lineid = QString::fromStdString(order->lines[0].value("lineid", ""));
    ASSERT_TRUE(openRoute(RouteId::shopOrder, {{QStringLiteral("merchantid"), order->merchantid},
                                               {QStringLiteral("orderid"), orderid}}));
    QPushButton* refund = enabled<QPushButton>(QStringLiteral("shop_order_act_") + orderid + QStringLiteral("_refund"), 15000);
    ASSERT_TRUE(refund);
    refund->click();
    QAbstractButton* pick = enabled<QAbstractButton>(QStringLiteral("shopr_apply_pick_") + lineid, 15000);
    ASSERT_TRUE(pick);
    pick->click();
    auto* apply = window->findChild<ShopRefundApplyController*>();
    ASSERT_TRUE(apply);
    apply->setKind(1);
    apply->setReason(4);
    QPushButton* submit = enabled<QPushButton>(QStringLiteral("shopr_apply_submit"));
    ASSERT_TRUE(submit);
    submit->click();
    ASSERT_TRUE(test::spinUntil([&] { return !shop.refunds.refunds().isEmpty(); }, 15000));
    // Only the agreement's delay passes here. The payout's is left out on purpose of the scenario:
    // the refund must still be in kPaying when the tab is read.
    shop.orders.advance(shop.refunds.agreeAfterMs);
    const peer::ShopRefundPeer::Refund& r = shop.refunds.refunds().first();
    ASSERT_EQ(r.state, peer::ShopRefundPeer::kPaying) << "agreed, the payout on its way";
    // The new refund's page opened above the order; the buyer leaves it.
    QAbstractButton* back = enabled<QAbstractButton>(QStringLiteral("shopr_detail_back"), 15000);
    ASSERT_TRUE(back);
    back->click();
    // Waits until the refund's page has gone before the next route is opened, so the two changes
    // of page do not overlap.
    ASSERT_TRUE(test::spinUntil([&] { return !shown<QWidget>(QStringLiteral("shopr_detail_back"), 0); }, 15000));

    ASSERT_TRUE(openRoute(RouteId::shopOrders, {{QStringLiteral("tab"), QStringLiteral("aftersale")}}));
    EXPECT_TRUE(shown<QWidget>(QStringLiteral("shop_order_") + orderid, 15000)) << "listed under after-sale";
    // Needs no wait: the order was just seen in the list, so the empty state must already be away.
    EXPECT_FALSE(shown<QWidget>(QStringLiteral("shop_orders_empty"), 0));
    if (!qEnvironmentVariable("ZK_TEST_SHOTS").isEmpty()) {
        // Messages still on screen would cover part of the picture.
        for (QWidget* card : window->findChildren<QWidget*>(QStringLiteral("snackbar_card"))) card->hide();
        for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
        window->grab().save(test::shotPath(QStringLiteral("shop-orders-aftersale-light")));
    }
    // Asks the peer directly, past the app, to read the counts as the server gives them. The
    // session's sn has to be the buyer's, because the call names the buyer nowhere else.
    peer::SealedCall call;
    call.body = Json{{"tab", "aftersale"}};
    call.session.sn = QString::fromLatin1(kSn);
    const Json counts = shop.orders.answer(QStringLiteral("/shop/order/list"), call).map["value"]["counts"];
    // A missing count reads as 0 and so fails the check instead of throwing.
    EXPECT_EQ(counts.value("aftersale", 0), 1);
}

// The demo stores' owner signed in, with a buyer's delivered order in its own store.
class ShopRefundStoreWiringTest : public test::ComposedAppTest {
protected:
    // The session belongs to the owner here, while the orders are seeded for the buyer kSn.
    void installPeer() override { kex.setSessionSn(shop.merchant.ownerSn); }

    // Signs in, seeds and fills own, in that order; the tests build their routes from own and so
    // stop if this fails.
    void ownerWithADeliveredOrder() {
        composeSignedInWithRoles(shop.merchant.ownerSn, {});
        if (HasFatalFailure()) return;
        const QStringList ids = shop.refunds.seedDelivered(QString::fromLatin1(kSn));
        ASSERT_FALSE(ids.isEmpty());
        own = *shop.orders.order(ids.last());  // the one in the store left to its owner
        // Confirms that the last seeded order is in the first store, which the choice of
        // ids.last() takes for granted.
        ASSERT_EQ(own.merchantid, shop.stores().first().merchantid);
    }
    // Clicks at a point 12 across and 8 down from the widget's top left corner, so the widget must
    // be larger than that. A failure ends only this helper, and callers check HasFatalFailure()
    // before going on.
    void tap(const QString& name) {
        QWidget* w = enabled<QWidget>(name, 15000);
        ASSERT_NE(w, nullptr) << name.toStdString();
        QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(12, 8));
    }
    // The store's list on its first tab.
    void expectStoreListOnPending() {
        ASSERT_TRUE(shown<QWidget>(QStringLiteral("shopmr_list_view"), 15000));
        // The view can be up before its request is out, and last() below needs at least one
        // recorded body.
        ASSERT_TRUE(test::spinUntil([&] { return shop.refunds.posts(QStringLiteral("/shop/m/refund/list")) > 0; }, 15000));
        // The latest request is the one checked: it must name the order's own store and the
        // pending tab.
        const Json body = shop.refunds.bodies(QStringLiteral("/shop/m/refund/list")).last();
        EXPECT_EQ(body.value("merchantid", ""), own.merchantid.toStdString());
        EXPECT_EQ(body.value("tab", ""), "pending");
    }

    // A copy, not a pointer into the peer's list, so it stays valid whatever happens there. It is
    // empty until ownerWithADeliveredOrder() has run, and expectStoreListOnPending() compares
    // against it.
    peer::ShopOrderPeer::Order own;
};

TEST_F(ShopRefundStoreWiringTest, AnOrderWithoutRefundsOpensTheStoresListFromItsRefundAction) {
    ownerWithADeliveredOrder();
    if (HasFatalFailure()) return;
    // The "all" tab is asked for, so that finding the order does not depend on which tab its state
    // falls under.
    ASSERT_TRUE(openRoute(RouteId::shopMOrders, {{QStringLiteral("merchantid"), own.merchantid},
                                                 {QStringLiteral("tab"), QStringLiteral("all")}}));
    tap(QStringLiteral("shopm_ord_open_") + own.orderid);
    if (HasFatalFailure()) return;
    tap(QStringLiteral("shopm_detail_act_refund"));
    if (HasFatalFailure()) return;
    expectStoreListOnPending();
}

TEST_F(ShopRefundStoreWiringTest, TheConsoleListsTheAftersaleRowsAfterTheOrders) {
    ownerWithADeliveredOrder();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(openRoute(RouteId::shopManage, {{QStringLiteral("merchantid"), own.merchantid}}));
    QWidget* orders = shown<QWidget>(QStringLiteral("shop_manage_orders"), 15000);
    QWidget* refunds = shown<QWidget>(QStringLiteral("shop_manage_refunds"), 15000);
    QWidget* credit = shown<QWidget>(QStringLiteral("shop_manage_credit"), 15000);
    // All three rows must be there before their positions are read through the pointers.
    ASSERT_TRUE(orders && refunds && credit);
    // y() is relative to the parent widget, so the comparison holds for rows laid out in the same
    // parent: orders, then refunds, then credit.
    EXPECT_LT(orders->y(), refunds->y());
    EXPECT_LT(refunds->y(), credit->y());
    window->grab().save(test::shotPath(QStringLiteral("shopm-console-aftersale-composed")));
    tap(QStringLiteral("shop_manage_refunds"));
    if (HasFatalFailure()) return;
    expectStoreListOnPending();
}

}  // namespace zk::shop_refund_wiring_test
