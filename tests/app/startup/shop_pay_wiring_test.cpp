// The checkout payment as start-up builds it, against the test peer: a crypto
// payment the wallet sent while the server cannot take it is kept on the
// device sealed by the app's own lock (never the hash in clear) and is taken
// by the flush the session start and the order pages run. Without an app lock
// the device's key seals it, so after a restart the row still shows the
// payment as sent, and a wallet report unlike the row still warns.
#include "core/kv_box.h"
#include "core/net/app_build.h"
#include "core/net/constants.h"
#include "core/net/network_util.h"
#include "core/registry.h"
#include "peer/auth_peer.h"
#include "peer/balance_peer.h"
#include "peer/wallet_peer.h"
#include "features/shop/order/shop_pay_controller.h"
#include "routing/app_pages.h"
#include "routing/navigation.h"
#include "services/shop/order/shop_pay_services.h"
#include "support/composed_app_test.h"
#include "support/signed_in_gateway.h"
#include "support/test_util.h"

#include <QDateTime>
#include <QLabel>

#include <gtest/gtest.h>

namespace zk::shop_pay_wiring_test {

constexpr const char* kSn = "1001";
constexpr const char* kUsdt = "0xdAC17F958D2ee523a2206206994597C13D831ec7";

class ShopPayWiringTest : public test::ComposedAppTest {
protected:
    void installPeer() override {
        const QString sn = QString::fromLatin1(kSn);
        kex.setSessionSn(sn);
        ledger.openDemoAccount(sn, QStringLiteral("Mei Tan"), QString::fromLatin1(peer::AuthPeer::kDemoTradingPassword));
        wallet.verifyChain = false;
        wallet.registerDemoAddresses(sn);
        for (const QString& path : peer::WalletPeer::paths())
            peer.onSealedCall(QStringLiteral("/api/v1") + path, [this, path, sn](const peer::SealedCall& call) {
                return wallet.answer(path, call.body.is_object() ? call.body : Json::object(), sn);
            });
        shop.pay.attach(&ledger, &wallet);
    }

    // A checkout of the second demo store's first product, paid in crypto.
    QString cryptoCheckout() {
        const QString sn = QString::fromLatin1(kSn);
        const QString merchantid = shop.stores().at(1).merchantid;
        const peer::ShopPeer::Product* p = nullptr;
        for (const peer::ShopPeer::Product& q : shop.products())
            if (q.merchantid == merchantid && q.currency != QLatin1String("PTS") && !p) p = &q;
        EXPECT_TRUE(p);
        if (!p) return {};
        shop.merges.carts[sn].append({QStringLiteral("8801"), Json{{"merchantid", toStd(merchantid)}, {"locationid", "0"},
                                                                   {"productid", toStd(p->productid)},
                                                                   {"skuid", p->skus.isEmpty() ? "0" : toStd(p->skus.first().skuid)},
                                                                   {"qty", "1"}}});
        Json body{{"items", Json::array({"8801"})},
                  {"per_store", Json::array({Json{{"merchantid", toStd(merchantid)}, {"locationid", "0"}, {"delivery", 1}, {"method", 3}}})},
                  {"addressid", "3001"}};
        peer::SealedCall call;
        call.session.sn = sn;
        call.body = body;
        const Json preview = shop.checkout.answer(QStringLiteral("/shop/checkout/preview"), call).map["value"];
        body["idem"] = std::string(32, 'p');
        body["sign"] = preview.value("sign", "");
        call.body = body;
        return QString::fromStdString(shop.checkout.answer(QStringLiteral("/shop/checkout/submit"), call).map["value"].value("checkoutid", ""));
    }

    // A checkout whose points the payment page offers to pay, its page open on the points button.
    void openPointsPayment(QString& checkoutid, ShopPayController*& page) {
        shop.checkout.autoPoints = true;
        checkoutid = cryptoCheckout();
        ASSERT_FALSE(checkoutid.isEmpty());
        ASSERT_TRUE(openRoute(RouteId::shopPay, {{QStringLiteral("checkoutid"), checkoutid}}));
        ASSERT_TRUE(test::spinUntil([&] {
            page = tryFind<ShopPayController>();
            return page && page->checkout() && shopPayPartOf(page->model(), QStringLiteral("shop_pay_points_go")) &&
                   shown<QWidget>(QStringLiteral("shop_pay_points_go"), 0);
        }, 15000));
    }

    // What the buyer's wallet reports for the row: the quote paid, unless changed.
    static ShopSentReport reportOf(const ShopPayOrder& order, const ShopPayRow& row, const ShopCryptoQuote& quote,
                                   const QString& txid) {
        ShopSentReport report;
        report.merchantid = order.merchantid;
        report.orderid = order.orderid;
        report.payid = row.payid;
        report.intentid = quote.intentid;
        report.target =
            WalletMerchantPay{"eth", kUsdt, quote.symbol, quote.payTo, quote.amount, order.store.name, quote.decimals};
        report.outcome.family = "evm";
        report.outcome.network = "eth";
        report.outcome.amount = quote.amount;
        report.outcome.contract = kUsdt;
        report.outcome.to = quote.payTo;
        report.outcome.txid = txid;
        return report;
    }

    peer::AuthPeer auth{[] { return QDateTime::currentMSecsSinceEpoch(); }};
    peer::BalancePeer ledger{&auth, [] { return QDateTime::currentSecsSinceEpoch(); }};
    peer::WalletPeer wallet;
};

TEST_F(ShopPayWiringTest, ASentPaymentStaysSealedOnTheDeviceUntilTheFlushHandsItOver) {
    composeSignedIn(QString::fromLatin1(kSn));
    if (HasFatalFailure()) return;
    ShopPayServices& pay = find<ShopPayServices>();
    const QString checkoutid = cryptoCheckout();
    const ShopPayCheckout checkout = test::await(pay.calls().get(checkoutid));
    ASSERT_EQ(checkout.orders.size(), 1);
    const ShopPayOrder order = checkout.orders.first();
    ASSERT_FALSE(order.rows.isEmpty());
    const ShopPayRow row = order.rows.last();
    ASSERT_EQ(row.method, 3);
    const ShopCryptoQuote quote =
        test::await(pay.calls().cryptoQuote(order.merchantid, order.orderid, row.payid, row.networkid, row.tokenid));

    // The buyer's wallet pays; the server cannot take the hash just now.
    const QString sn = QString::fromLatin1(kSn);
    ASSERT_EQ(wallet.answer("/wallet/prepare", Json{{"network", "eth"}, {"to", toStd(quote.payTo)}, {"amount", toStd(quote.amount)},
                                                    {"contract", kUsdt}, {"net", "mainnet"}}, sn).map.value("state", -1), 1);
    const Json taken = wallet.answer("/wallet/broadcast", Json{{"network", "eth"}, {"tx", "0x01f2"}, {"net", "mainnet"}}, sn).map;
    const QString txid = toQString(taken["value"]["txid"].get<std::string>());
    shop.pay.refuse.insert(QStringLiteral("/shop/pay/crypto/submit"), QStringLiteral("shop.busy"));

    ASSERT_TRUE(pay.sender().onSent(reportOf(order, row, quote, txid)));
    ASSERT_TRUE(test::spinUntil([&] {
        const auto e = pay.sender().entry(row.payid);
        return e && e->state == ShopSentState::failed;
    }, 15000));

    const QString key = QStringLiteral("shop_crypto_sent:") + sn;
    const Json stored = KvBox::defaultBox().get(key).value_or(Json());
    ASSERT_TRUE(stored.is_string());
    EXPECT_FALSE(toQString(stored.get<std::string>()).contains(txid.mid(2)));  // sealed, not in clear

    shop.pay.refuse.clear();
    test::await(pay.flushSent());
    EXPECT_TRUE(KvBox::defaultBox().get(key).value_or(Json()).is_null());
    const ShopPayRow after = test::await(pay.calls().get(checkoutid)).orders.first().rows.last();
    EXPECT_TRUE(after.state == 7 || after.state == 3) << after.state;
}

// The payment page the app opens for a crypto checkout: its quote names a
// network and token this device's wallet holds, so the wallet can pay it.
TEST_F(ShopPayWiringTest, ACryptoCheckoutIsPayableFromTheAppsOwnWallet) {
    // The server's clock is the app's, so its quote is still valid when shown.
    shop.checkout.nowMs = QDateTime::currentMSecsSinceEpoch();
    composeSignedIn(QString::fromLatin1(kSn));
    if (HasFatalFailure()) return;
    const QString checkoutid = cryptoCheckout();
    ASSERT_FALSE(checkoutid.isEmpty());
    ASSERT_TRUE(openRoute(RouteId::shopPay, {{QStringLiteral("checkoutid"), checkoutid}}));
    ShopPayController* page = nullptr;
    QString payid;
    ASSERT_TRUE(test::spinUntil([&] {
        page = tryFind<ShopPayController>();
        if (!page || !page->checkout() || page->checkout()->orders.isEmpty()) return false;
        if (page->checkout()->orders.first().rows.isEmpty()) return false;
        payid = page->checkout()->orders.first().rows.last().payid;

        return shopPayPartOf(page->model(), QStringLiteral("shop_pay_crypto_quote_") + payid) != nullptr;
    }, 15000));
    shopPayPartOf(page->model(), QStringLiteral("shop_pay_crypto_quote_") + payid)->action();
    ASSERT_TRUE(test::spinUntil([&] {
        page = tryFind<ShopPayController>();
        return page && (shopPayPartOf(page->model(), QStringLiteral("shop_pay_crypto_app_") + payid) ||
                        shopPayPartOf(page->model(), QStringLiteral("shop_pay_crypto_nowallet_") + payid));
    }, 15000)) << [&] {
        QStringList keys;
        if (page)
            for (const ShopPayBlock& b : page->model().blocks)
                for (const ShopPayPart& p : b.parts) keys << p.key + QLatin1Char('=') + p.text;
        return keys.join(QLatin1Char(' ')).toStdString();
    }();
    EXPECT_TRUE(shopPayPartOf(page->model(), QStringLiteral("shop_pay_crypto_app_") + payid));
    EXPECT_FALSE(shopPayPartOf(page->model(), QStringLiteral("shop_pay_crypto_nowallet_") + payid));
}

// Two payment pages of one checkout: once another page paid the points, this
// page's payment is refused and it says the order is already paid.
TEST_F(ShopPayWiringTest, ASecondPageOfAPaidCheckoutSaysItIsAlreadyPaid) {
    shop.checkout.nowMs = QDateTime::currentMSecsSinceEpoch();
    composeSignedIn(QString::fromLatin1(kSn));
    if (HasFatalFailure()) return;
    QString checkoutid;
    ShopPayController* page = nullptr;
    ASSERT_NO_FATAL_FAILURE(openPointsPayment(checkoutid, page));

    // The other page pays the points under its own key and the trading PIN.
    peer::SealedCall call;
    call.session.sn = QString::fromLatin1(kSn);
    call.request.path = QStringLiteral("/api/v1/shop/pay/points");
    call.body = Json{{"checkoutid", toStd(checkoutid)}, {"idem", std::string(32, 'q')}};
    ASSERT_EQ(shop.pay.answer(QStringLiteral("/shop/pay/points"), call).map.value("key", ""), "verify.required");
    call.body["stepname"] = "tradingpwd";
    call.body["stepvalue"] = toStd(peer::AuthPeer::tradingAnswer(QString::fromLatin1(peer::AuthPeer::kDemoTradingPassword)));
    const Json paid = shop.pay.answer(QStringLiteral("/shop/pay/points"), call).map;
    ASSERT_EQ(paid.value("state", 0), 1) << paid.dump();
    const QString had = ledger.balanceOf(QString::fromLatin1(kSn), "PTS");

    // This page, still showing the button, pays: the server refuses and the page says why.
    shopPayPartOf(page->model(), QStringLiteral("shop_pay_points_go"))->action();
    const QString text = zk::tr(QStringLiteral("shopo_pts_fail_paid"));
    ASSERT_TRUE(test::spinUntil([&] {
        page = tryFind<ShopPayController>();
        const ShopPayPart* err = page ? shopPayPartOf(page->model(), QStringLiteral("shop_pay_points_err")) : nullptr;
        return err && err->text == text && shown<QWidget>(QStringLiteral("shop_pay_points_err"), 0);
    }, 15000));
    EXPECT_NE(text, zk::tr(QStringLiteral("shopo_pts_fail_other")));
    EXPECT_EQ(ledger.balanceOf(QString::fromLatin1(kSn), "PTS"), had) << "paid once";
}

// A buyer without a trading password pays the points: the prompt to set one
// speaks of the points payment, not of the balance.
TEST_F(ShopPayWiringTest, PointsWithoutATradingPasswordAskForOneForThePoints) {
    ledger.openDemoAccount(QString::fromLatin1(kSn), QStringLiteral("Mei Tan"), QString());
    shop.checkout.nowMs = QDateTime::currentMSecsSinceEpoch();
    composeSignedIn(QString::fromLatin1(kSn));
    if (HasFatalFailure()) return;
    QString checkoutid;
    ShopPayController* page = nullptr;
    ASSERT_NO_FATAL_FAILURE(openPointsPayment(checkoutid, page));
    shopPayPartOf(page->model(), QStringLiteral("shop_pay_points_go"))->action();
    QString asked;
    ASSERT_TRUE(test::spinUntil([&] {
        for (QLabel* l : window->findChildren<QLabel*>(QStringLiteral("dialog_content")))
            if (l->isVisible()) asked = l->text();
        return !asked.isEmpty();
    }, 15000));
    EXPECT_EQ(asked, zk::tr(QStringLiteral("balance_tradingpwd_desc_points")));
    EXPECT_NE(asked, zk::tr(QStringLiteral("balance_tradingpwd_desc")));
}

// A buyer who set no app lock; the app is ended and started again over the same data.
class ShopPayRestartTest : public ShopPayWiringTest {
protected:
    void TearDown() override {
        if (gateway) {
            Registry::instance().bind<SessionGateway>(&find<AuthService>());
            AppPages::setSession(&find<AuthService>());
        }
        ShopPayWiringTest::TearDown();
        gateway.reset();
    }
    // The app with the peer's session of kSn reported by the gateway, no app lock set.
    void compose() {
        window = test::await(composeApp({}));
        ASSERT_NE(window, nullptr);
        window->resize(1000, 760);
        window->show();
        ASSERT_TRUE(test::spinUntil([] { return bootState().bootGateReleased; }, 10000));
        gateway = std::make_unique<test::SignedInGateway>(find<AuthService>(), QString::fromLatin1(kSn));
        Registry::instance().bind<SessionGateway>(gateway.get());
        AppPages::setSession(gateway.get());
        ASSERT_FALSE(find<AppLockService>().hasPin());
    }
    // The app ends as when it is closed, and is composed again over the same data.
    void restart() {
        Registry::instance().bind<SessionGateway>(&find<AuthService>());
        AppPages::setSession(&find<AuthService>());
        gateway.reset();
        window->close();
        QCoreApplication::processEvents();
        closeComposition();
        Constants::overrideServer(peer.baseUrl());
        WcExtNetwork::overrideRelay(relay.url());
        NetworkUtil::setProbe([] { return QList<NetworkUtil::ConnKind>{NetworkUtil::ConnKind::ethernet}; });
        AppBuild::setBuild(217);
        KvBox::closeAll();
        KvBox::setDirectory(dir.path());
        compose();
    }
    // The checkout's crypto row with a quote the wallet pays, and the report of that payment.
    struct Paid {
        QString checkoutid;
        QString payid;
        ShopSentReport report;
    };
    Paid quotedRow() {
        // The server's clock is the app's, so its quote is still valid when shown.
        shop.checkout.nowMs = QDateTime::currentMSecsSinceEpoch();
        ShopPayServices& pay = find<ShopPayServices>();
        Paid out;
        out.checkoutid = cryptoCheckout();
        const ShopPayCheckout checkout = test::await(pay.calls().get(out.checkoutid));
        EXPECT_EQ(checkout.orders.size(), 1);
        if (checkout.orders.isEmpty() || checkout.orders.first().rows.isEmpty()) return out;
        const ShopPayOrder order = checkout.orders.first();
        const ShopPayRow row = order.rows.last();
        EXPECT_EQ(row.method, 3);
        const ShopCryptoQuote quote = test::await(
            pay.calls().cryptoQuote(order.merchantid, order.orderid, row.payid, row.networkid, row.tokenid));
        out.payid = row.payid;
        out.report = reportOf(order, row, quote, QStringLiteral("0x") + QString(64, u'5'));
        return out;
    }
    // The payment page of checkoutid once its row's part key shows (none after the wait).
    ShopPayController* pageShowing(const QString& checkoutid, const QString& key) {
        if (!openRoute(RouteId::shopPay, {{QStringLiteral("checkoutid"), checkoutid}})) return nullptr;
        ShopPayController* page = nullptr;
        const bool showing = test::spinUntil([&] {
            page = tryFind<ShopPayController>();
            return page && page->checkout() && shopPayPartOf(page->model(), key) && shown<QWidget>(key, 0);
        }, 15000);
        if (!showing && page) {
            QStringList keys;
            for (const ShopPayBlock& b : page->model().blocks)
                for (const ShopPayPart& p : b.parts) keys << p.key;
            ADD_FAILURE() << "shown instead: " << keys.join(QLatin1Char(' ')).toStdString();
        }
        return showing ? page : nullptr;
    }

    std::unique_ptr<test::SignedInGateway> gateway;
};

TEST_F(ShopPayRestartTest, APaymentSentWithoutAnAppLockStillShowsSentAfterARestart) {
    compose();
    if (HasFatalFailure()) return;
    const Paid paid = quotedRow();
    ASSERT_FALSE(paid.payid.isEmpty());
    // The wallet paid; the server cannot take the hash before the app ends.
    shop.pay.refuse.insert(QStringLiteral("/shop/pay/crypto/submit"), QStringLiteral("shop.busy"));
    ShopPayServices& pay = find<ShopPayServices>();
    ASSERT_TRUE(pay.sender().onSent(paid.report));
    ASSERT_TRUE(test::spinUntil([&] {
        const auto e = pay.sender().entry(paid.payid);
        return e && e->state == ShopSentState::failed;
    }, 15000));
    const Json sealed = KvBox::defaultBox().get(QStringLiteral("shop_crypto_sent_dk:") + kSn).value_or(Json());
    EXPECT_TRUE(sealed.is_string()) << "kept on the device";
    if (sealed.is_string())
        EXPECT_FALSE(toQString(sealed.get<std::string>()).contains(paid.report.outcome.txid.mid(2)))
            << "sealed, not in clear";

    restart();
    if (HasFatalFailure()) return;
    ShopPayController* page = pageShowing(paid.checkoutid, QStringLiteral("shop_pay_sent_") + paid.payid);
    ASSERT_TRUE(page) << "the row shows the payment as sent";
    const ShopPayPart* hash = shopPayPartOf(page->model(), QStringLiteral("shop_pay_sent_hash_") + paid.payid);
    ASSERT_TRUE(hash);
    EXPECT_EQ(hash->text, paid.report.outcome.txid);
    for (const char* offer : {"shop_pay_crypto_app_", "shop_pay_crypto_ext_", "shop_pay_crypto_quote_"})
        EXPECT_FALSE(shopPayPartOf(page->model(), QString::fromLatin1(offer) + paid.payid))
            << offer << " is not offered";
}

TEST_F(ShopPayRestartTest, AWalletReportUnlikeTheRowStillWarnsAfterARestart) {
    compose();
    if (HasFatalFailure()) return;
    Paid paid = quotedRow();
    ASSERT_FALSE(paid.payid.isEmpty());
    // The wallet reports a transfer of another amount.
    paid.report.outcome.amount = paid.report.target.amount + QLatin1Char('0');
    ShopPayServices& pay = find<ShopPayServices>();
    ASSERT_FALSE(pay.sender().onSent(paid.report));
    EXPECT_TRUE(test::spinUntil([] {
        return KvBox::defaultBox().get(QStringLiteral("shop_crypto_sent_dk:") + kSn).value_or(Json()).is_string();
    }, 15000)) << "kept on the device";

    restart();
    if (HasFatalFailure()) return;
    ShopPayController* page = pageShowing(paid.checkoutid, QStringLiteral("shop_pay_crypto_report_") + paid.payid);
    ASSERT_TRUE(page) << "the warning is shown again";
    EXPECT_TRUE(shopPayPartOf(page->model(), QStringLiteral("shop_pay_crypto_report_") + paid.payid)
                    ->text.contains(paid.report.outcome.txid));
    EXPECT_TRUE(shopPayPartOf(page->model(), QStringLiteral("shop_pay_crypto_manual_") + paid.payid))
        << "the hash can be entered by hand";
    EXPECT_EQ(shop.pay.posts(QStringLiteral("/shop/pay/crypto/submit")), 0) << "nothing was submitted";
}

}  // namespace zk::shop_pay_wiring_test
