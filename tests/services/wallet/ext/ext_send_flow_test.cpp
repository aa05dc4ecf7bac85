// The external payment flow end to end against the test peer and a played
// wallet: the record is on disk before the wallet is asked, a restart resumes
// from the WalletConnect history without a second send, a silent wallet is
// found by the server lookup after the 300 s wait, and the payment is
// reported once, at its first sighting on chain, however long after its hash.
#include "services/wallet/ext/ext_send_fixture.h"

#include <gtest/gtest.h>

namespace zk {
namespace ext_send_flow_test {

class ExtSendFlowTest : public test::ExtSendFixture {};

TEST_F(ExtSendFlowTest, ServiceFollowsTheAccountAndStartsTheHost) {
    EXPECT_TRUE(service->available());
    EXPECT_EQ(service->hostState().get(), ExtHostState::running);
    ASSERT_EQ(specs.size(), 1);
    EXPECT_EQ(specs[0].projectId, QStringLiteral("5e1f0c2a9b3d4e6f8a7b6c5d4e3f2a1b"));
    EXPECT_EQ(service->connOf(kPayer), ExtConn::connected);
    EXPECT_EQ(service->defaultPayerKey(kSn), QStringLiteral("ext:") + kPayer);
    // The curated list is kept after the first load.
    EXPECT_EQ(test::await(service->curatedWallets()).size(), 4);
    EXPECT_EQ(test::await(service->curatedWallets()).size(), 4);
    service->onSessionEnd();
    EXPECT_EQ(service->account(), QString());
    EXPECT_TRUE(service->bound().get().isEmpty());
    EXPECT_THROW(test::await(service->ensureStarted()), StateError);
}

TEST_F(ExtSendFlowTest, APaymentIsWrittenBeforeItIsSentAndReportedAtItsFirstSighting) {
    ExtSendFlow* flow = makeFlow();
    const std::optional<Json> plan = test::await(flow->prepare(intent()));
    ASSERT_TRUE(plan) << (views.isEmpty() ? std::string() : views.last().key.toStdString());
    EXPECT_FALSE((*plan)["insufficient"].get<bool>());
    EXPECT_FALSE(stored()) << "preparing writes nothing";
    dapp.answer = Json(toStd(kHash.toUpper().replace(QStringLiteral("0X"), QStringLiteral("0x"))));
    test::await(flow->confirm(intent(), *plan));
    ASSERT_TRUE(storedReaches(ExtPendingState::submitted));
    EXPECT_EQ(dapp.sends, 1);
    EXPECT_EQ(stored()->txid, kHash);
    EXPECT_EQ(stored()->via, QStringLiteral("wc:topic1:100"));
    // The chain shows it only 10 minutes after the hash: still reported, once.
    time.advance(600000);
    wallet.extReceipts.insert(kHash, QStringLiteral("pending"));
    flow->setVisible(false);
    flow->setVisible(true);
    ASSERT_TRUE(test::spinUntil([&] { return !sent.isEmpty(); }, 15000));
    EXPECT_EQ(sent, QStringList{kHash});
    wallet.extReceipts.insert(kHash, QStringLiteral("confirmed"));
    time.advance(60000);
    ASSERT_TRUE(test::spinUntil([&] { return !views.isEmpty() && views.last().kind == ExtSendView::Kind::done; }, 15000));
    EXPECT_EQ(views.last().outcome, QStringLiteral("confirmed"));
    EXPECT_FALSE(stored());
    EXPECT_EQ(sent.size(), 1);
}

TEST_F(ExtSendFlowTest, AnAppKilledAfterTheRequestResumesWithoutASecondSend) {
    ExtSendFlow* first = makeFlow();
    const std::optional<Json> plan = test::await(first->prepare(intent()));
    ASSERT_TRUE(plan);
    test::await(first->confirm(intent(), *plan));  // the wallet is silent
    ASSERT_TRUE(storedReaches(ExtPendingState::requested));
    EXPECT_EQ(dapp.sends, 1);
    first->dispose();  // the app goes away; the wallet answers afterwards
    dapp.recorded.insert(100, {std::nullopt, Json(toStd(kHash))});
    ExtSendFlow* second = makeFlow();
    test::await(second->resume(intent().key()));
    ASSERT_TRUE(storedReaches(ExtPendingState::submitted));
    EXPECT_EQ(stored()->txid, kHash);
    EXPECT_EQ(dapp.sends, 1) << "the wallet was asked once";
    // A prepare for the same payer shows the open record instead of a new payment.
    views.clear();
    EXPECT_FALSE(test::await(second->prepare(intent())));
    ASSERT_FALSE(views.isEmpty());
    EXPECT_EQ(views.last().kind, ExtSendView::Kind::result);
}

TEST_F(ExtSendFlowTest, AnAnswerAfterThePageWentIsStillWritten) {
    ExtSendFlow* flow = makeFlow();
    const std::optional<Json> plan = test::await(flow->prepare(intent()));
    ASSERT_TRUE(plan);
    test::await(flow->confirm(intent(), *plan));  // the wallet holds the request
    ASSERT_TRUE(storedReaches(ExtPendingState::requested));
    flows.clear();  // the page closes with its flow
    dapp.answerLate(Json(toStd(kHash)));
    ASSERT_TRUE(storedReaches(ExtPendingState::submitted));
    EXPECT_EQ(stored()->txid, kHash);
    EXPECT_EQ(dapp.sends, 1);
    EXPECT_TRUE(sent.isEmpty()) << "no page is left to report to";
}

TEST_F(ExtSendFlowTest, ASilentWalletIsFoundByTheLookupAfterTheWait) {
    ExtSendFlow* flow = makeFlow();
    const std::optional<Json> plan = test::await(flow->prepare(intent()));
    ASSERT_TRUE(plan);
    test::await(flow->confirm(intent(), *plan));
    ASSERT_TRUE(storedReaches(ExtPendingState::requested));
    time.advance(ExtSendFlow::kWalletWaitMs - 1);
    EXPECT_EQ(stored()->state, ExtPendingState::requested);
    time.advance(1);
    ASSERT_TRUE(storedReaches(ExtPendingState::unknown));
    EXPECT_FALSE(flow->canClear()) << "never looked up";
    wallet.extLookupReply = Json{{"state", "found"}, {"txid", toStd(kHash)}};
    test::await(flow->checkSent());
    ASSERT_TRUE(storedReaches(ExtPendingState::submitted));
    const peer::WalletPeer::Call lookup = *std::find_if(wallet.calls.begin(), wallet.calls.end(),
                                                  [](const auto& c) { return c.path == QLatin1String("/wallet/ext/lookup"); });
    EXPECT_EQ(lookup.body["since"], stored()->sentAt / 1000);
    EXPECT_TRUE(sent.isEmpty()) << "a hash from the lookup was not received from the wallet here";
}

}  // namespace ext_send_flow_test
}  // namespace zk
