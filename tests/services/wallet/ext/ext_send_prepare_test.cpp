// The prepare step alone: the server's plan must match the transaction built
// here, or the user goes back with the reason and nothing is written.
#include "services/wallet/ext/ext_send_fixture.h"
#include "services/wallet/ext/ext_send_prepare.h"

#include <gtest/gtest.h>

namespace zk {
namespace ext_send_prepare_test {

class ExtSendPrepareTest : public test::ExtSendFixture {
protected:
    // The peer's prepare answers with its value changed by tamper.
    void tamperPrepare(std::function<void(Json&)> tamper) {
        // The played wallet first computes its normal reply and only the prepare value is edited
        // afterwards, so a refused plan comes from that one change; other wallet calls pass
        // through as they are. The handler outlives this method, so tamper is captured by value.
        peer.setFallback([this, tamper](const peer::PeerRequest& request) {
            // wallet.answer gets the path without its prefix: "/api/v1/wallet/ext/prepare" loses 7
            // characters and becomes "/wallet/ext/prepare", the form compared below.
            const QString path = request.path.mid(int(qstrlen("/api/v1")));
            const Json body = request.body.isEmpty() ? Json::object() : bodyOf(request);
            peer::SealedReply reply = wallet.answer(path, body, kSn);
            if (path == QLatin1String("/wallet/ext/prepare")) tamper(reply.map["value"]);
            return test::sealedJsonReply(reply.map);
        });
    }
};

// A missing or wrongly typed field and a negative nonce end in wallet_send_bad_reply; a readable
// value that disagrees ends in wallet_send_mismatch. The fee shows the difference: the number
// 21000 is a bad reply, while "-1" is a string as expected and counts as a mismatch.
TEST_F(ExtSendPrepareTest, APlanThatDoesNotMatchTheTransactionGoesBack) {
    struct Case {
        const char* name;
        std::function<void(Json&)> tamper;
        const char* key;
    } cases[] = {
        {"no nonce", [](Json& v) { v.erase("nonce"); }, "wallet_send_bad_reply"},
        {"a negative nonce", [](Json& v) { v["nonce"] = -1; }, "wallet_send_bad_reply"},
        {"a numeric fee", [](Json& v) { v["estimated_fee"] = 21000; }, "wallet_send_bad_reply"},
        {"not an object", [](Json& v) { v = Json::array(); }, "wallet_send_bad_reply"},
        {"a negative fee", [](Json& v) { v["estimated_fee"] = "-1"; }, "wallet_send_mismatch"},
        {"another chain", [](Json& v) { v["chain_id"] = 56; }, "wallet_send_mismatch"},
        {"other call data", [](Json& v) { v["data"] = "0xa9059cbb"; }, "wallet_send_mismatch"},
    };
    for (const Case& c : cases) {
        tamperPrepare(c.tamper);
        // A view left by the previous case would otherwise satisfy the checks on last().
        views.clear();
        auto record = makeRecord();
        ExtSendPrepare prepare(*record);
        EXPECT_FALSE(test::await(prepare.prepare(intent()))) << c.name;
        ASSERT_FALSE(views.isEmpty()) << c.name;
        EXPECT_EQ(views.last().kind, ExtSendView::Kind::back) << c.name;
        EXPECT_EQ(views.last().key, QString::fromLatin1(c.key)) << c.name;
        EXPECT_FALSE(stored()) << c.name << ": nothing is written";
    }
}

TEST_F(ExtSendPrepareTest, TheBalanceSaysWhetherThePaymentFits) {
    struct Case {
        const char* balance;
        bool insufficient;
    } cases[] = {
        {"5000000000000000000", false},
        {"1000000000000000", true},  // the amount, but not its fee
        {"999", true},
    };
    for (const Case& c : cases) {
        wallet.setAddressBalance(kSn, kPayer, QStringLiteral("eth"), {}, QString::fromLatin1(c.balance));
        auto record = makeRecord();
        ExtSendPrepare prepare(*record);
        // A balance that is too small does not stop the prepare: the plan still comes back and
        // only its insufficient flag tells.
        const std::optional<Json> plan = test::await(prepare.prepare(intent()));
        ASSERT_TRUE(plan) << c.balance;
        EXPECT_EQ((*plan)["insufficient"].get<bool>(), c.insufficient) << c.balance;
        EXPECT_FALSE((*plan)["balanceUnknown"].get<bool>()) << c.balance;
        // Stays 0 although the earlier cases prepared the same intent, since none of them was
        // confirmed.
        EXPECT_EQ((*plan)["sameRecentAt"].get<qint64>(), 0) << c.balance;
    }
}

}  // namespace ext_send_prepare_test
}  // namespace zk
