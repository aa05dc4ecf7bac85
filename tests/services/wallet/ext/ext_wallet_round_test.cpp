// The wallet's round alone: a refusal drops the record with the reason the
// code names (and a revoked session marks the wallet disconnected), silence
// leaves it "requested" until the wait ends, and a user who stops waiting
// gets the record back as unanswered without a second request.
#include "services/wallet/ext/ext_send_fixture.h"
#include "services/wallet/ext/ext_send_prepare.h"
#include "services/wallet/ext/ext_wallet_round.h"

#include <gtest/gtest.h>

namespace zk {
namespace ext_wallet_round_test {

class ExtWalletRoundTest : public test::ExtSendFixture {
protected:
    Json plan(ExtSendRecord& record) {
        ExtSendPrepare prepare(record);
        const std::optional<Json> p = test::await(prepare.prepare(intent()));
        EXPECT_TRUE(p);
        return p.value_or(Json());
    }
};

TEST_F(ExtWalletRoundTest, AWalletRefusalDropsTheRecordWithItsReason) {
    struct Case {
        int code;
        const char* key;
        bool disconnects;
    } cases[] = {
        {4001, "wallet_ext_rejected", false},
        {4100, "wallet_ext_unauthorized", true},
        {4900, "wallet_ext_session_gone", true},
        {-32000, "wallet_ext_wallet_error", false},
    };
    for (const Case& c : cases) {
        service = makeService();  // connected again
        test::await(service->onAccountActive(kSn));
        ASSERT_EQ(service->connOf(kPayer), ExtConn::connected);
        views.clear();
        auto record = makeRecord();
        ExtWalletRound round(*record);
        const Json p = plan(*record);
        dapp.errorCode = c.code;
        test::await(round.confirm(intent(), p));
        ASSERT_TRUE(test::spinUntil([&] { return !views.isEmpty() && views.last().kind == ExtSendView::Kind::back; }, 15000))
            << c.code;
        EXPECT_EQ(views.last().key, QString::fromLatin1(c.key)) << c.code;
        EXPECT_FALSE(stored()) << c.code;
        EXPECT_TRUE(round.idle()) << c.code;
        EXPECT_TRUE(tracking.live.isEmpty()) << c.code << ": no longer being sent";
        EXPECT_EQ(service->connOf(kPayer) != ExtConn::connected, c.disconnects) << c.code;
    }
}

TEST_F(ExtWalletRoundTest, StoppingTheWaitLeavesTheRecordUnanswered) {
    auto record = makeRecord();
    ExtWalletRound round(*record);
    test::await(round.confirm(intent(), plan(*record)));  // the wallet is silent
    ASSERT_TRUE(storedReaches(ExtPendingState::requested));
    EXPECT_EQ(round.phase(), ExtWalletRound::Phase::wallet);
    ASSERT_FALSE(views.isEmpty());
    EXPECT_EQ(views.last().kind, ExtSendView::Kind::awaitWallet);
    round.cancelWait();
    ASSERT_TRUE(storedReaches(ExtPendingState::unknown));
    ASSERT_TRUE(test::spinUntil([&] { return round.idle(); }, 15000));
    EXPECT_EQ(views.last().kind, ExtSendView::Kind::result);
    EXPECT_EQ(dapp.sends, 1);
}

}  // namespace ext_wallet_round_test
}  // namespace zk
