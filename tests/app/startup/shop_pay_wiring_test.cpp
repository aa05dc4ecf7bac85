// The checkout payment as start-up builds it, against the test peer: a crypto
// payment the wallet sent while the server cannot take it is kept on the
// device sealed by the app's own lock (never the hash in clear) and is taken
// by the flush the session start and the order pages run.
#include "core/kv_box.h"
#include "core/registry.h"
#include "peer/auth_peer.h"
#include "peer/balance_peer.h"
#include "peer/wallet_peer.h"
#include "features/shop_order/shop_pay_controller.h"
#include "routing/app_pages.h"
#include "routing/navigation.h"
#include "services/shop_order/shop_pay_services.h"
#include "support/composed_app_test.h"
#include "support/test_util.h"

#include <QDateTime>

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

    ShopSentReport report;
    report.merchantid = order.merchantid;
    report.orderid = order.orderid;
    report.payid = row.payid;
    report.intentid = quote.intentid;
    report.target = WalletMerchantPay{"eth", kUsdt, quote.symbol, quote.payTo, quote.amount, order.store.name, quote.decimals};
    report.outcome.family = "evm";
    report.outcome.network = "eth";
    report.outcome.amount = quote.amount;
    report.outcome.contract = kUsdt;
    report.outcome.to = quote.payTo;
    report.outcome.txid = txid;
    ASSERT_TRUE(pay.sender().onSent(report));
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

}  // namespace zk::shop_pay_wiring_test
