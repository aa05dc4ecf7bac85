// The checkout page as the app opens it, against the test peer: the account's
// cart line previewed to the book's default address, a submit whose answer is
// lost retried into one checkout, and a price that moved before the submit
// confirmed on its sheet and submitted again under the page's key, each
// ending on "/shop/pay"; a guest sent to the sign-in comes back to the lines
// the sign-in's merge brought over; the lines a checkout took leave the cart
// it was opened from; a good priced in points is paid in points, through the
// payment page's points step and the trading password, while the balance row
// stays shut; such a good opens on its points row while the points cover it.
#include "core/kv_box.h"
#include "core/router/router.h"
#include "core/translator.h"
#include "features/shop/cart/shop_checkout_controller.h"
#include "peer/auth_peer.h"
#include "peer/balance_peer.h"
#include "peer/shop_checkout_peer.h"
#include "peer/shop_merge_peer.h"
#include "services/account/auth/auth_service.h"
#include "services/money/balance/ui/pay_method_icon.h"
#include "routing/app_pages.h"
#include "routing/navigation.h"
#include "support/banner_log.h"
#include "support/composed_app_test.h"
#include "support/test_util.h"
#include "step_up_answer.h"

#include <QDateTime>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace zk::shop_checkout_wiring_test {

constexpr const char* kSn = "1001";

class ShopCheckoutWiringTest : public test::ComposedAppTest {
protected:
    // The first demo product in the account's cart as line 8801.
    void cartLine() {
        const peer::ShopPeer::Product& p = shop.products().at(0);
        shop.merges.carts[QString::fromLatin1(kSn)].append(
            {QStringLiteral("8801"), Json{{"merchantid", toStd(p.merchantid)}, {"locationid", "0"}, {"productid", toStd(p.productid)},
                                          {"skuid", p.skus.isEmpty() ? "0" : toStd(p.skus.first().skuid)}, {"qty", "1"}}});
    }
    // The first demo good priced in points in the account's cart as line 8802; null if none.
    const peer::ShopPeer::Product* pointsGoodInCart(const QString& sn) {
        const peer::ShopPeer::Product* good = nullptr;
        for (const peer::ShopPeer::Product& p : shop.products())
            if (!good && p.currency == QLatin1String("PTS") && !p.skus.isEmpty()) good = &p;
        if (good)
            shop.merges.carts[sn].append({QStringLiteral("8802"), Json{{"merchantid", toStd(good->merchantid)}, {"locationid", "0"},
                                                                       {"productid", toStd(good->productid)},
                                                                       {"skuid", toStd(good->skus.first().skuid)}, {"qty", "1"}}});
        return good;
    }
    void installPeer() override {
        kex.setSessionSn(QString::fromLatin1(kSn));
    }

    peer::AuthPeer auth{[] { return QDateTime::currentMSecsSinceEpoch(); }};
    peer::BalancePeer ledger{&auth, [] { return QDateTime::currentSecsSinceEpoch(); }};
};

TEST_F(ShopCheckoutWiringTest, ALostSubmitAnswerAndARetryMakeOneCheckoutAndOpenThePayment) {
    composeSignedIn(QString::fromLatin1(kSn));
    if (HasFatalFailure()) return;
    cartLine();
    shop.checkout.dropNextSubmit = true;
    ASSERT_TRUE(openRoute(RouteId::shopCheckout, {}, std::any(Json{{"items", Json::array({"8801"})}})));

    QPushButton* submit = enabled<QPushButton>(QStringLiteral("shop_checkout_submit"), 15000);
    ASSERT_TRUE(submit);
    ASSERT_FALSE(shop.checkout.previewBodies.isEmpty());
    EXPECT_EQ(shop.checkout.previewBodies.first()["items"], Json::array({"8801"}));
    submit->click();
    ASSERT_TRUE(test::spinUntil([&] { return !shop.checkout.submitBodies.isEmpty(); }, 15000));
    EXPECT_EQ(shop.checkout.checkouts(), 1) << "made, but its answer was lost";
    // The address peer seeds the account's book with one default address: the checkout goes there.
    const QList<Json>& book = freshAccount.dataPeer().addresses.bookOf(QString::fromLatin1(kSn));
    ASSERT_EQ(book.size(), 1);
    EXPECT_EQ(shop.checkout.submitBodies.first().value("addressid", std::string()), book.first()["addrid"].get<std::string>());
    // The transport may send the lost call again by itself; else the buyer taps again.
    const auto onPay = [] { return currentRouteName() == routePath(RouteId::shopPay); };
    const auto again = [&] {
        auto* button = shown<QPushButton>(QStringLiteral("shop_checkout_submit"), 0);
        return button && button->isEnabled();
    };
    ASSERT_TRUE(test::spinUntil([&] { return onPay() || again(); }, 30000));
    if (!onPay()) enabled<QPushButton>(QStringLiteral("shop_checkout_submit"))->click();
    ASSERT_TRUE(test::spinUntil(onPay, 30000)) << currentRouteName().toStdString();
    ASSERT_GE(shop.checkout.submitBodies.size(), 2);
    for (const Json& body : shop.checkout.submitBodies) EXPECT_EQ(body["idem"], shop.checkout.submitBodies[0]["idem"]);
    EXPECT_EQ(shop.checkout.checkouts(), 1) << "every try of the page is the same checkout";
    EXPECT_EQ(shop.checkout.reservations.size(), 1);
}

// The checkout is made and the connection closes before any byte of its answer:
// the submit reached the server once, the page stays for the buyer to decide,
// and the buyer's retry under the same key opens the one payment.
TEST_F(ShopCheckoutWiringTest, ASubmitWhoseConnectionClosesIsSentOnceUntilTheBuyerTriesAgain) {
    composeSignedIn(QString::fromLatin1(kSn));
    if (HasFatalFailure()) return;
    cartLine();
    ASSERT_TRUE(openRoute(RouteId::shopCheckout, {}, std::any(Json{{"items", Json::array({"8801"})}})));
    QPushButton* submit = enabled<QPushButton>(QStringLiteral("shop_checkout_submit"), 15000);
    ASSERT_TRUE(submit);
    const QString path = QStringLiteral("/api/v1/shop/checkout/submit");
    peer.closeNextReply(path);
    test::BannerLog banners;
    submit->click();
    ASSERT_TRUE(test::spinUntil([&] { return peer.countFor(path) == 1; }, 15000));
    // Said once, as not known: no failure and no connection error beside it.
    ASSERT_TRUE(test::spinUntil([&] { return banners.messages().contains(zk::tr(QStringLiteral("shopc_submit_unknown"))); },
                                30000));
    ASSERT_TRUE(test::spinUntil([&] {
        auto* page = tryFind<ShopCheckoutController>();
        auto* button = shown<QPushButton>(QStringLiteral("shop_checkout_submit"), 0);
        return page && !page->submitting() && button && button->isEnabled();
    }, 30000)) << currentRouteName().toStdString();
    EXPECT_NE(currentRouteName(), routePath(RouteId::shopPay));
    EXPECT_EQ(shop.checkout.submitBodies.size(), 1);
    EXPECT_EQ(shop.checkout.checkouts(), 1) << "made, but its answer was lost";
    EXPECT_FALSE(banners.messages().contains(zk::tr(QStringLiteral("shopc_submit_failed"))));
    EXPECT_FALSE(banners.messages().contains(zk::tr(QStringLiteral("unable_connect"))));

    enabled<QPushButton>(QStringLiteral("shop_checkout_submit"))->click();
    ASSERT_TRUE(test::spinUntil([] { return currentRouteName() == routePath(RouteId::shopPay); }, 30000));
    EXPECT_EQ(peer.countFor(path), 2);
    ASSERT_EQ(shop.checkout.submitBodies.size(), 2);
    EXPECT_EQ(shop.checkout.submitBodies[1]["idem"], shop.checkout.submitBodies[0]["idem"]);
    EXPECT_EQ(shop.checkout.checkouts(), 1);
}

TEST_F(ShopCheckoutWiringTest, TheChosenPayOptionShowsItsMethodsIcon) {
    composeSignedIn(QString::fromLatin1(kSn));
    if (HasFatalFailure()) return;
    cartLine();
    ASSERT_TRUE(openRoute(RouteId::shopCheckout, {}, std::any(Json{{"items", Json::array({"8801"})}})));
    ASSERT_TRUE(enabled<QPushButton>(QStringLiteral("shop_checkout_submit"), 15000));
    const QString key = shop.products().at(0).merchantid + QStringLiteral(":0");
    QWidget* row = shown<QWidget>(QStringLiteral("shop_checkout_pay_row_") + key, 5000);
    ASSERT_TRUE(row) << "the composition root fills the storefront's pay icon";
    EXPECT_TRUE(row->findChild<PayMethodIcon*>());
    if (!qEnvironmentVariable("ZK_TEST_SHOTS").isEmpty()) {
        window->resize(480, 900);
        QCoreApplication::sendPostedEvents();
        window->grab().save(test::shotPath(QStringLiteral("shop-checkout-pay-icons-light")));
    }
}

TEST_F(ShopCheckoutWiringTest, AMovedPriceIsConfirmedOnItsSheetAndSubmittedAgainUnderTheSameKey) {
    composeSignedIn(QString::fromLatin1(kSn));
    if (HasFatalFailure()) return;
    cartLine();
    ASSERT_TRUE(openRoute(RouteId::shopCheckout, {}, std::any(Json{{"items", Json::array({"8801"})}})));
    QPushButton* submit = enabled<QPushButton>(QStringLiteral("shop_checkout_submit"), 15000);
    ASSERT_TRUE(submit);
    const peer::ShopPeer::Product& p = shop.products().at(0);
    shop.checkout.movePrice(p.merchantid, p.productid, QString::number(p.skus.first().price.toLongLong() + 100));
    submit->click();
    QPushButton* ok = enabled<QPushButton>(QStringLiteral("shop_price_changed_ok"), 15000);
    ASSERT_TRUE(ok) << "the sheet lists what moved";
    EXPECT_EQ(shop.checkout.checkouts(), 0) << "a refused submit makes nothing";
    ok->click();
    ASSERT_TRUE(test::spinUntil([] { return currentRouteName() == routePath(RouteId::shopPay); }, 30000))
        << currentRouteName().toStdString();
    ASSERT_EQ(shop.checkout.submitBodies.size(), 2);
    EXPECT_EQ(shop.checkout.submitBodies[0]["idem"], shop.checkout.submitBodies[1]["idem"]);
    EXPECT_NE(shop.checkout.submitBodies[0]["sign"], shop.checkout.submitBodies[1]["sign"]) << "the fresh preview's sign";
    EXPECT_EQ(shop.checkout.checkouts(), 1);
}

// A good the coffee shop prices in points: its points row is taken, the
// balance row stays shut (the payment page has no balance step), and the
// payment page's points step spends the points behind the trading password.
TEST_F(ShopCheckoutWiringTest, APointsGoodIsPaidInPointsAndTheBalanceRowStaysShut) {
    const QString sn = QString::fromLatin1(kSn);
    ledger.openAccount(sn, QStringLiteral("Mei Tan"), {{QStringLiteral("MYR"), QStringLiteral("125050")}, {QStringLiteral("PTS"), QStringLiteral("5000")}},
                       QString::fromLatin1(peer::AuthPeer::kDemoTradingPassword));
    shop.pay.attach(&ledger, nullptr);
    shop.checkout.ptsBalance = QStringLiteral("5000");
    composeSignedIn(sn);
    if (HasFatalFailure()) return;
    const peer::ShopPeer::Product* good = pointsGoodInCart(sn);
    ASSERT_TRUE(good);
    ASSERT_TRUE(openRoute(RouteId::shopCheckout, {}, std::any(Json{{"items", Json::array({"8802"})}})));
    ASSERT_TRUE(enabled<QPushButton>(QStringLiteral("shop_checkout_submit"), 15000));
    const QString key = good->merchantid + QStringLiteral(":0");

    QWidget* choose = shown<QWidget>(QStringLiteral("shop_checkout_pay_") + key, 5000);
    ASSERT_TRUE(choose);
    QTest::mouseClick(choose, Qt::LeftButton, {}, QPoint(40, choose->height() / 2));
    const QString prefix = QStringLiteral("shop_pay_opt_") + key + QLatin1Char('_');
    QWidget* points = shown<QWidget>(prefix + QStringLiteral("2:2"), 15000);
    ASSERT_TRUE(points) << "the sheet lists the points row";
    QWidget* balance = shown<QWidget>(prefix + QStringLiteral("1:1"), 0);
    ASSERT_TRUE(balance);
    EXPECT_FALSE(balance->isEnabled()) << "the payment page cannot pay balance";
    EXPECT_TRUE(shown<QWidget>(prefix + QStringLiteral("1:1_reason"), 0)) << "it says why";
    EXPECT_TRUE(points->isEnabled());
    if (!qEnvironmentVariable("ZK_TEST_SHOTS").isEmpty()) {
        window->resize(480, 900);
        QCoreApplication::sendPostedEvents();
        window->grab().save(test::shotPath(QStringLiteral("shop-checkout-pay-points-sheet")));
    }
    QTest::mouseClick(points, Qt::LeftButton, {}, QPoint(40, points->height() / 2));

    ShopCheckoutController* page = nullptr;
    ASSERT_TRUE(test::spinUntil([&] {
        page = tryFind<ShopCheckoutController>();
        return page && !page->isLoading() && page->preview() && !page->preview()->stores.isEmpty() &&
               page->preview()->stores.first().method == 2;
    }, 15000)) << "the points row asked for and priced";
    ASSERT_TRUE(page->preview()->ptsTotal);
    const QString due = page->preview()->ptsTotal->amount;
    EXPECT_GT(due.toLongLong(), 0);
    QPushButton* submit = enabled<QPushButton>(QStringLiteral("shop_checkout_submit"), 15000);
    ASSERT_TRUE(submit);
    submit->click();
    ASSERT_TRUE(test::spinUntil([] { return currentRouteName() == routePath(RouteId::shopPay); }, 30000))
        << currentRouteName().toStdString();
    ASSERT_EQ(shop.checkout.submitBodies.size(), 1);
    EXPECT_EQ(shop.checkout.submitBodies.first()["per_store"][0].value("method", 0), 2);

    QPushButton* pay = enabled<QPushButton>(QStringLiteral("shop_pay_points_go"), 15000);
    ASSERT_TRUE(pay) << "the points step pays the order";
    pay->click();
    test::answerStepUpCode(QString::fromLatin1(peer::AuthPeer::kDemoTradingPassword));
    if (HasFatalFailure()) return;
    ASSERT_TRUE(shown<QWidget>(QStringLiteral("shop_pay_points_paid"), 15000)) << "paid";
    if (!qEnvironmentVariable("ZK_TEST_SHOTS").isEmpty())
        window->grab().save(test::shotPath(QStringLiteral("shop-pay-points-paid")));
    EXPECT_EQ(ledger.balanceOf(sn, QStringLiteral("PTS")), QString::number(5000 - due.toLongLong()));
    EXPECT_EQ(ledger.balanceOf(sn, QStringLiteral("MYR")), QStringLiteral("125050")) << "no money taken";
}

// A good priced in points opens on its points row while the buyer holds
// enough; short of points, on the first way the buyer can take. The page
// takes the server's pick as it is: one preview each.
TEST_F(ShopCheckoutWiringTest, APointsGoodOpensOnItsPointsRowWhileThePointsCoverIt) {
    const QString sn = QString::fromLatin1(kSn);
    composeSignedIn(sn);
    if (HasFatalFailure()) return;
    const peer::ShopPeer::Product* good = pointsGoodInCart(sn);
    ASSERT_TRUE(good);
    const QString key = good->merchantid + QStringLiteral(":0");
    struct Case {
        const char* points;  // what the buyer holds
        qint64 method;
        const char* label;
    };
    const Case cases[] = {{"5000", 2, "shoppay_kind_2"}, {"1", 5, "shoppay_kind_5"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.points);
        shop.checkout.ptsBalance = QString::fromLatin1(c.points);
        const qsizetype before = shop.checkout.previewBodies.size();
        ASSERT_TRUE(openRoute(RouteId::shopCheckout, {}, std::any(Json{{"items", Json::array({"8802"})}})));
        ASSERT_TRUE(test::spinUntil([&] { return shop.checkout.previewBodies.size() > before; }, 15000));
        ASSERT_TRUE(enabled<QPushButton>(QStringLiteral("shop_checkout_submit"), 15000));
        EXPECT_EQ(shop.checkout.previewBodies.size(), before + 1);
        EXPECT_EQ(shop.checkout.previewBodies.last()["per_store"], Json::array()) << "the server picks";
        QLabel* value = shown<QLabel>(QStringLiteral("shop_checkout_pay_") + key + QStringLiteral("_value"));
        ASSERT_TRUE(value);
        EXPECT_EQ(value->text(), zk::tr(QString::fromLatin1(c.label)));
        if (!qEnvironmentVariable("ZK_TEST_SHOTS").isEmpty()) {
            window->resize(480, 900);
            QCoreApplication::sendPostedEvents();
            window->grab().save(test::shotPath(QStringLiteral("shop-checkout-points-good-") + QString::fromLatin1(c.points)));
        }
        ASSERT_TRUE(find<Router>().back());
        ASSERT_TRUE(test::spinUntil([] { return currentRouteName() != routePath(RouteId::shopCheckout); }));
    }
}

// A guest sent from the checkout to the sign-in comes back to the lines the
// sign-in's merge brought over: the page waits for that merge, never finds
// the account cart before it.
TEST_F(ShopCheckoutWiringTest, AfterTheSignInTheCheckoutTakesTheLinesTheMergeBroughtOver) {
    const peer::ShopPeer::Product& p = shop.products().at(0);
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    KvBox::defaultBox().put(QStringLiteral("shop_guest_cart"),
                            Json::array({Json{{"id", "g" + std::to_string(now) + "100"}, {"m", toStd(p.merchantid)}, {"l", "0"},
                                              {"p", toStd(p.productid)},
                                              {"s", p.skus.isEmpty() ? "0" : toStd(p.skus.first().skuid)},
                                              {"qty", "1"}, {"at", now}, {"c", true}}}));
    window = test::await(composeApp({}));
    ASSERT_NE(window, nullptr);
    passTheLockSetUp();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(openRoute(RouteId::shopCheckout, {}, std::any(Json{{"guest", true}})));
    QPushButton* login = enabled<QPushButton>(QStringLiteral("shop_checkout_login"), 15000);
    ASSERT_TRUE(login) << "the guest's lines priced";
    login->click();
    signIn(QString::fromLatin1(kSn));
    if (HasFatalFailure()) return;
    ASSERT_TRUE(enabled<QPushButton>(QStringLiteral("shop_checkout_submit"), 15000)) << "the page shows the brought line";
    ASSERT_FALSE(shop.checkout.previewBodies.isEmpty());
    const QList<peer::ShopMergePeer::CartItem> held = shop.merges.carts.value(QString::fromLatin1(kSn));
    ASSERT_FALSE(held.isEmpty());
    EXPECT_EQ(shop.checkout.previewBodies.first()["items"], Json::array({toStd(held.last().itemid)}));
}

TEST_F(ShopCheckoutWiringTest, TheLinesACheckoutTookLeaveTheCartItWasOpenedFrom) {
    composeSignedIn(QString::fromLatin1(kSn));
    if (HasFatalFailure()) return;
    cartLine();
    ASSERT_TRUE(openRoute(RouteId::shopCart));
    ASSERT_TRUE(shown<QWidget>(QStringLiteral("shop_cart_row_8801"), 15000));
    QPushButton* go = enabled<QPushButton>(QStringLiteral("shop_cart_checkout"), 15000);
    ASSERT_TRUE(go);
    go->click();
    QPushButton* submit = enabled<QPushButton>(QStringLiteral("shop_checkout_submit"), 15000);
    ASSERT_TRUE(submit);
    submit->click();
    ASSERT_TRUE(test::spinUntil([] { return currentRouteName() == routePath(RouteId::shopPay); }, 30000))
        << currentRouteName().toStdString();
    EXPECT_TRUE(shop.merges.carts.value(QString::fromLatin1(kSn)).isEmpty()) << "the server keeps no bought line";
    safeBack(routePath(RouteId::shopCart));
    ASSERT_TRUE(test::spinUntil([] { return currentRouteName() == routePath(RouteId::shopCart); }, 15000))
        << currentRouteName().toStdString();
    ASSERT_TRUE(shown<QWidget>(QStringLiteral("shop_cart_empty"), 15000)) << "the cart shows nothing to order twice";
    EXPECT_EQ(shown<QWidget>(QStringLiteral("shop_cart_row_8801"), 0), nullptr);
}

}  // namespace zk::shop_checkout_wiring_test
