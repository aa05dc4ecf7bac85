// The checkout payment calls over a scripted transport: what each posts, which
// failures the transport may toast, how failed replies become ShopOrderFailure,
// and the points payment's guard.
#include "services/shop/order/shop_pay_calls.h"

#include "services/shop/pay/shop_pay_api.h"

#include "models/shop/common/shop_query.h"
#include "services/money/balance/balance_api.h"
#include "services/money/balance/transfer_tx_expect.h"
#include "support/test_util.h"

#include <gtest/gtest.h>

namespace zk::test {

namespace shop_pay_calls_test_detail {

struct Posted {
    QString path;
    Json body;
    bool silent = true;
};

// Stands in for the server: it notes each post in sequence and answers with whatever reply holds
// at that moment, so a test sets reply before the call it is meant for.
struct Script {
    QList<Posted> posted;
    Json reply = Json{{"state", 1}, {"key", "system.success"}, {"value", Json::object()}};

    ShopPayTransport transport() {
        ShopPayTransport t;
        // The closure keeps a pointer to this Script, which must therefore stay in place for as
        // long as the calls use the transport.
        t.post = [this](QString path, Json body, bool silent) -> QCoro::Task<Result> {
            posted.append({path, body, silent});
            co_return Result::fromMap(reply);
        };
        return t;
    }
};

// A business failure with all its parts. The value is left to the test, because the reason can sit
// in different places inside it.
Json failed(const char* key, Json value) { return Json{{"state", -1}, {"key", key}, {"msg", "m"}, {"value", value}}; }

// The reference goes into the text alone and payeeSn into its field alone, so a test can alter
// either one without touching the other.
TxSummary summary(const QString& amount, const QString& ref, const QString& payeeSn = {}) {
    TxSummary s;
    s.text = QStringLiteral("tx2|shoppay|PTS|%1|shop|%2").arg(amount, ref);
    s.op = QStringLiteral("shoppay");
    s.asset = QStringLiteral("PTS");
    s.amount = amount;
    s.decimals = 0;
    s.payee = QStringLiteral("shop");
    s.payeeSn = payeeSn;
    return s;
}

}  // namespace shop_pay_calls_test_detail

using namespace shop_pay_calls_test_detail;

TEST(ShopPayCallsTest, PostsTheRowAndTrimmedTextsAndToastsOnlyActions) {
    Script script;
    ShopPayCalls calls(script.transport());
    // The quote is parsed before it is returned, so this reply needs an amount that passes the
    // parser; the next reply can be much barer.
    script.reply = Json{{"state", 1}, {"value", Json{{"intentid", "4"}, {"pay_to", "T1"}, {"amount", "5"}}}};
    await(calls.cryptoQuote("7", "8", "9", "2", "0"));
    script.reply = Json{{"state", 1}, {"value", Json{{"state", 8}}}};
    await(calls.cryptoSubmit("7", "8", "9", "4", "  abc  ", true));
    // Blank texts are left out of the body instead of being sent empty: the whole body is compared
    // below and holds just the three ids.
    await(calls.claim("7", "8", "9", "", "   "));
    await(calls.get("90"));

    ASSERT_EQ(script.posted.size(), 4);
    EXPECT_EQ(script.posted[0].path, "/shop/pay/crypto/quote");
    EXPECT_EQ(script.posted[0].body,
              (Json{{"merchantid", "7"}, {"orderid", "8"}, {"payid", "9"}, {"networkid", "2"}, {"tokenid", "0"}}));
    // Not silent means that the transport may toast a failure. That holds for the quote and the
    // claim, while the quiet submit and the plain read keep failures to themselves.
    EXPECT_FALSE(script.posted[0].silent);
    EXPECT_EQ(script.posted[1].body["txhash"], "abc");
    EXPECT_TRUE(script.posted[1].silent);  // quiet
    EXPECT_EQ(script.posted[2].body, (Json{{"merchantid", "7"}, {"orderid", "8"}, {"payid", "9"}}));
    EXPECT_FALSE(script.posted[2].silent);
    EXPECT_TRUE(script.posted[3].silent);
}

TEST(ShopPayCallsTest, FailedRepliesCarryTheirWhy) {
    struct Case {
        const char* name;
        Json reply;
        QString key;
        QString why;
    };
    // Covers where a reason may sit: under "args", directly in the value, or nowhere when the
    // value is text. The last case has no key either, and must still arrive as a ShopOrderFailure
    // with both fields empty.
    const QList<Case> cases{
        {"args map", failed("shop.crypto_tx_mismatch", Json{{"args", Json{{"why", "pending"}}}}),
         "shop.crypto_tx_mismatch", "pending"},
        {"value map", failed("shop.crypto_tx_mismatch", Json{{"why", "x"}}), "shop.crypto_tx_mismatch", "x"},
        {"text value", failed("shop.not_found", "gone"), "shop.not_found", ""},
        {"no network", Json{{"state", -1}, {"msg", "offline"}}, "", ""},
    };
    for (const Case& c : cases) {
        Script script;
        script.reply = c.reply;
        ShopPayCalls calls(script.transport());
        try {
            await(calls.cryptoSubmit("7", "8", "9", "4", "abc"));
            ADD_FAILURE() << c.name;
        } catch (const ShopOrderFailure& f) {
            EXPECT_EQ(f.key(), c.key) << c.name;
            EXPECT_EQ(f.why(), c.why) << c.name;
        }
    }
}

TEST(ShopPayCallsTest, FeatureOffAndBadQuotesFail) {
    Script script;
    ShopPayCalls calls(script.transport());
    // The state says success, so the key alone has to stop the call; reading the state by itself
    // would yield an empty checkout.
    script.reply = Json{{"state", 1}, {"key", "feature.off"}, {"value", Json::object()}};
    EXPECT_THROW(await(calls.get("1")), ShopFeatureOffError);
    // The reply is a success, but an amount with a leading zero is not accepted, and the client
    // itself turns the quote into "shop.bad_quote".
    script.reply = Json{{"state", 1}, {"value", Json{{"intentid", "4"}, {"pay_to", "T1"}, {"amount", "012"}}}};
    try {
        await(calls.cryptoQuote("7", "8", "9", "2", "0"));
        ADD_FAILURE();
    } catch (const ShopOrderFailure& f) {
        EXPECT_EQ(f.key(), "shop.bad_quote");
    }
    // A success whose value is no map reads as defaults.
    script.reply = Json{{"state", 1}, {"value", Json::array()}};
    EXPECT_TRUE(await(calls.get("1")).orders.isEmpty());
}

TEST(ShopPayCallsTest, PointsPayThroughTheGuardedStepUp) {
    Script script;
    ShopPayTransport t = script.transport();
    QString path;
    Json body;
    std::function<bool(const std::optional<TxSummary>&)> guard;
    std::optional<Json> answer = Json{{"state", "ok"}};
    std::optional<Result> error;
    // The fake step-up keeps its arguments and does not run the guard, so the test can put
    // summaries to the guard directly afterwards. Setting error makes it throw; otherwise it
    // returns answer.
    t.stepUp = [&](QString p, Json b, std::function<bool(const std::optional<TxSummary>&)> g)
        -> QCoro::Task<std::optional<Json>> {
        path = p;
        body = b;
        guard = g;
        if (error) throw BalanceApiError(*error);
        co_return answer;
    };
    ShopPayCalls calls(t);
    ShopAmount total;
    total.asset = "PTS";
    total.amount = "300";
    // Bound to both the amount and the key, so the same "idem-1" must also be given to payPoints
    // below.
    const ShopPayTxExpect expect = ShopPayTxExpect::of(total, "idem-1");

    const std::optional<ShopPointsPayResult> paid = await(calls.payPoints("90", "idem-1", expect));
    ASSERT_TRUE(paid);
    EXPECT_EQ(paid->state, "pending");  // "ok" is no state of its own
    EXPECT_EQ(path, "/shop/pay/points");
    EXPECT_EQ(body["checkoutid"], "90");
    EXPECT_EQ(body["idem"], "idem-1");
    EXPECT_TRUE(body.contains("platform"));

    // The reference is made from the full path with /api/v1, although the path handed to the
    // step-up lacks that prefix.
    const QString ref = TransferTxExpect::reference("/api/v1/shop/pay/points", "idem-1");
    EXPECT_TRUE(guard(summary("300", ref)));
    // Each refusal changes one thing against the accepted summary: the amount, the key behind the
    // reference, the payee's sn, or the summary being there at all.
    EXPECT_FALSE(guard(summary("301", ref)));
    EXPECT_FALSE(guard(summary("300", TransferTxExpect::reference("/api/v1/shop/pay/points", "idem-2"))));
    EXPECT_FALSE(guard(summary("300", ref, "12345")));
    EXPECT_FALSE(guard(std::nullopt));

    // A step-up that ends without an answer gives an empty result and no exception.
    answer.reset();
    EXPECT_FALSE(await(calls.payPoints("90", "idem-1", expect)));

    // The key decides the type: a "balance." failure passes through as BalanceApiError, while the
    // "shop." failure below is turned into a ShopOrderFailure that carries its reason.
    error = Result::fromMap(failed("balance.client_tx_mismatch", nullptr));
    EXPECT_THROW(await(calls.payPoints("90", "idem-1", expect)), BalanceApiError);
    error = Result::fromMap(failed("shop.pay_points_failed", Json{{"why", "insufficient"}}));
    try {
        await(calls.payPoints("90", "idem-1", expect));
        ADD_FAILURE();
    } catch (const ShopOrderFailure& f) {
        EXPECT_EQ(f.why(), "insufficient");
    }
}

TEST(ShopPayCallsTest, CryptoNetsFollowTheConfigurationOrderAndSkipUnmappedNetworks) {
    const auto net = [](const char* key, int seq, const char* id) {
        Json n{{"key", key}, {"name", key}, {"family", "evm"}, {"chain_id", 1}, {"seq", seq},
               {"native", Json{{"symbol", "ETH"}, {"contract", ""}, {"decimals", 18}}}, {"tokens", Json::array()}};
        // A null id leaves the field out altogether, which is a different case from the "0" and
        // the blank one below.
        if (id) n["networkid"] = id;
        return n;
    };
    const Json config{{"network", "mainnet"},
                      {"networks", Json::array({net("b", 2, "12"), net("a", 2, "11"), net("z", 1, " 9 "),
                                                net("none", 0, nullptr), net("zero", 0, "0"), net("blank", 0, "")})},
                      {"nets", Json::array({"mainnet"})}};
    QStringList got;
    for (const ShopCryptoNet& n : ShopPayApi::netsOf(config)) got << n.network.key + "=" + n.networkid;
    // Sorting by seq puts z (1) before b and a (both 2), which keep their given sequence. The
    // three with seq 0 would lead the list but have no usable id and drop out, and " 9 " is
    // trimmed.
    EXPECT_EQ(got, (QStringList{"z=9", "b=12", "a=11"}));

    Json posted;
    ShopPayApi api([&](QString path, Json body, bool) -> QCoro::Task<Result> {
        posted = Json{{"path", toStd(path)}, {"body", body}};
        co_return Result::fromMap(Json{{"state", -1}, {"key", "wallet.off"}, {"msg", "no"}});
    });
    // The failed reply serves two checks: the call throws, and what it posted beforehand can still
    // be compared.
    EXPECT_THROW(await(api.cryptoNets()), ShopPayError);
    EXPECT_EQ(posted, (Json{{"path", "/wallet/config"}, {"body", Json{{"net", "mainnet"}}}}));
}

}  // namespace zk::test
