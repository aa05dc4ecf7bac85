// The external payment flow end to end against the test peer and a played
// wallet: the record is on disk before the wallet is asked, a restart resumes
// from the WalletConnect history without a second send, a silent wallet is
// found by the server lookup after the 300 s wait, and the payment is
// reported once, at its first sighting on chain, however long after its hash.
#include "services/wallet_ext/ext_send_fixture.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace zk {
namespace ext_send_flow_test {

class ExtSendFlowTest : public test::ExtSendFixture {};

// The box with every call held until the test lets it go, so a flow can go
// while it waits for its store.
class HeldBox : public ExtPendingBox {
public:
    // The inner box is borrowed and must outlive this one.
    explicit HeldBox(ExtPendingBox* inner) : m_inner(inner) {}
    bool holding = false;
    int calls = 0;  // calls begun while holding
    int waiting = 0;
    int passed = 0;  // held calls let go
    // Wakes the calls waiting at this moment; a call begun later waits for the next release.
    void release() { Q_EMIT m_gate->done(); }
    QCoro::Task<> locked(QString sn, std::function<void(ExtPendingIo&)> body) override {
        if (holding) {
            ++calls;
            ++waiting;
            // The local copy keeps the signal's object alive for as long as this coroutine is
            // suspended on it.
            std::shared_ptr<FlightSignal> gate = m_gate;
            auto held = qCoro(gate.get(), &FlightSignal::done);
            co_await held;
            --waiting;
            ++passed;
        }
        auto inner = m_inner->locked(std::move(sn), std::move(body));
        co_await inner;
    }
    // Not held, even while holding is set: only locked() waits.
    QStringList storedSns() const override { return m_inner->storedSns(); }

private:
    ExtPendingBox* m_inner;
    std::shared_ptr<FlightSignal> m_gate = std::make_shared<FlightSignal>();
};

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
    // Ending the session drops the account and its bound wallets, and without an account the host
    // must refuse to start.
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
    // The wallet answers with the digits in upper case and only the 0x prefix restored. The stored
    // txid must still equal kHash, so the flow has to normalise what it receives.
    dapp.answer = Json(toStd(kHash.toUpper().replace(QStringLiteral("0X"), QStringLiteral("0x"))));
    test::await(flow->confirm(intent(), *plan));
    ASSERT_TRUE(storedReaches(ExtPendingState::submitted));
    EXPECT_EQ(dapp.sends, 1);
    EXPECT_EQ(stored()->txid, kHash);
    // The text holds the session topic and the request id. The resume test files the wallet's late
    // answer under the same id, 100.
    EXPECT_EQ(stored()->via, QStringLiteral("wc:topic1:100"));
    // The chain shows it only 10 minutes after the hash: still reported, once.
    time.advance(600000);
    // A receipt that is only pending already counts as a sighting and triggers the report.
    wallet.extReceipts.insert(kHash, QStringLiteral("pending"));
    // The clock does not move again before the report, so coming back into view is the only nudge
    // the test gives the flow.
    flow->setVisible(false);
    flow->setVisible(true);
    ASSERT_TRUE(test::spinUntil([&] { return !sent.isEmpty(); }, 15000));
    EXPECT_EQ(sent, QStringList{kHash});
    wallet.extReceipts.insert(kHash, QStringLiteral("confirmed"));
    time.advance(60000);
    ASSERT_TRUE(test::spinUntil([&] { return !views.isEmpty() && views.last().kind == ExtSendView::Kind::done; }, 15000));
    EXPECT_EQ(views.last().outcome, QStringLiteral("confirmed"));
    EXPECT_FALSE(stored());
    // The step from pending to confirmed ends the record but must not report the payment again.
    EXPECT_EQ(sent.size(), 1);
}

TEST_F(ExtSendFlowTest, AnAppKilledAfterTheRequestResumesWithoutASecondSend) {
    ExtSendFlow* first = makeFlow();
    const std::optional<Json> plan = test::await(first->prepare(intent()));
    ASSERT_TRUE(plan);
    // confirm finishes while the request is still open, so the test can look at the state in
    // between.
    test::await(first->confirm(intent(), *plan));  // the wallet is silent
    ASSERT_TRUE(storedReaches(ExtPendingState::requested));
    EXPECT_EQ(dapp.sends, 1);
    first->dispose();  // the app goes away; the wallet answers afterwards
    // Puts the answer in the history under request id 100, the error slot empty and the hash as
    // result. A resumed flow has to find it there, because the first flow is gone.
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
    // Destroys the flow, so the pointer above must not be used from here on. The pending answer
    // has to reach the record without it.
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
    // One millisecond short of the limit the record must still be requested; the next millisecond
    // moves it to unknown.
    time.advance(ExtSendFlow::kWalletWaitMs - 1);
    EXPECT_EQ(stored()->state, ExtPendingState::requested);
    time.advance(1);
    ASSERT_TRUE(storedReaches(ExtPendingState::unknown));
    EXPECT_FALSE(flow->canClear()) << "never looked up";
    wallet.extLookupReply = Json{{"state", "found"}, {"txid", toStd(kHash)}};
    // The lookup finds the hash, and the record goes from unknown to submitted as if the wallet
    // had answered.
    test::await(flow->checkSent());
    ASSERT_TRUE(storedReaches(ExtPendingState::submitted));
    const peer::WalletPeer::Call lookup = *std::find_if(wallet.calls.begin(), wallet.calls.end(),
                                                  [](const auto& c) { return c.path == QLatin1String("/wallet/ext/lookup"); });
    // The record keeps milliseconds and the server takes whole seconds, hence the division.
    EXPECT_EQ(lookup.body["since"], stored()->sentAt / 1000);
    EXPECT_TRUE(sent.isEmpty()) << "a hash from the lookup was not received from the wallet here";
}

TEST_F(ExtSendFlowTest, AWalletRefusalDropsTheRecord) {
    ExtSendFlow* flow = makeFlow();
    const std::optional<Json> plan = test::await(flow->prepare(intent()));
    ASSERT_TRUE(plan);
    // 4001 is the standard wallet code for a request the user rejected. Nothing was sent, so the
    // record can go and the payer is free for a new payment.
    dapp.errorCode = 4001;
    test::await(flow->confirm(intent(), *plan));
    ASSERT_TRUE(test::spinUntil([&] { return !views.isEmpty() && views.last().kind == ExtSendView::Kind::back; }, 15000));
    EXPECT_EQ(views.last().key, QStringLiteral("wallet_ext_rejected"));
    EXPECT_FALSE(stored());
}

TEST_F(ExtSendFlowTest, TheSweepSkipsRecordsAFlowShows) {
    ExtSendFlow* flow = makeFlow();
    const std::optional<Json> plan = test::await(flow->prepare(intent()));
    ASSERT_TRUE(plan);
    dapp.answer = Json(toStd(kHash));
    test::await(flow->confirm(intent(), *plan));
    ASSERT_TRUE(storedReaches(ExtPendingState::submitted));
    EXPECT_EQ(test::await(ExtSendFlow::extReceiptSweep(service->pendingStore(kSn), repo.get(), &tracking, {}, time.clock.nowMs())), 0);
    // A disposed flow no longer claims its record, so the next sweep may settle it: it counts 1,
    // calls back once and removes the record.
    flow->dispose();
    int seen = 0;
    wallet.extReceipts.insert(kHash, QStringLiteral("confirmed"));
    EXPECT_EQ(test::await(ExtSendFlow::extReceiptSweep(service->pendingStore(kSn), repo.get(), &tracking,
                                                       [&](const ExtPendingTx&) { ++seen; }, time.clock.nowMs())),
              1);
    EXPECT_EQ(seen, 1);
    EXPECT_FALSE(stored());
}

TEST_F(ExtSendFlowTest, ARepairStopsWhenItsFlowGoesWhileTheStoreWorks) {
    HeldBox held(box.get());
    // Must be set before makeService, so that the new service works through the held box.
    boxOverride = &held;
    service = makeService();
    test::await(service->onAccountActive(kSn));
    QDir().mkpath(box->folder());
    const QString doc = box->folder() + QLatin1Char('/') + kSn + QStringLiteral(".json");
    const auto write = [&](const QByteArray& text) {
        QFile f(doc);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text);
    };
    // Runs a repair; with goAt > 0 the flow goes while the store's goAt-th call waits.
    // Answers the store calls made in all.
    const auto repair = [&](int goAt) {
        // Holding starts before the flow is made, so each store call of the repair stops at the
        // gate and can be counted.
        held.holding = true;
        held.calls = 0;
        views.clear();
        ExtSendFlow* flow = makeFlow();
        QCoro::Task<> task = flow->recoverCorrupt();
        while (!task.isReady()) {
            if (!test::spinUntil([&] { return held.waiting > 0 || task.isReady(); })) break;
            if (task.isReady()) break;
            // The call numbered goAt is waiting right now, so the flow goes in the middle of it.
            // With goAt 0 this never matches and the repair runs to its end.
            if (held.calls == goAt) flows.clear();
            // Taken before the release, so the wait below ends only when that call has really
            // moved on; otherwise the loop could see the same call as waiting twice.
            const int passed = held.passed;
            held.release();
            test::spinUntil([&] { return held.passed > passed; });
        }
        // The task must finish even when its flow has gone, not hang.
        EXPECT_TRUE(task.isReady());
        held.holding = false;
        flows.clear();
        return held.calls;
    };
    // Three kinds of damage: an array where an object belongs, a record whose own key differs from
    // the one it is filed under, and a tombstone with nothing but a sequence number.
    struct Case {
        const char* damage;
        QByteArray doc;
    } cases[] = {
        {"the whole section", "[1]"},
        {"one record", R"({"v":1,"pending":{"k|e|x":{"key":"other"}}})"},
        {"the tombstones", R"({"v":1,"pending":{},"tombs":[{"seq":0}]})"},
    };
    for (const Case& c : cases) {
        write(c.doc);
        // The undisturbed run gives the number of store calls, which sets the range for the loop
        // below.
        const int all = repair(0);
        ASSERT_GE(all, 3) << c.damage;
        ASSERT_FALSE(views.isEmpty()) << c.damage;
        EXPECT_EQ(views.last().kind, ExtSendView::Kind::idle) << c.damage << ": repaired";
        EXPECT_TRUE(test::await(service->pendingStore(kSn).pending()).isEmpty()) << c.damage;
        // With all = 3 this tries 1 and 2. The last call is left out, as no later store call could
        // follow it.
        for (int goAt = 1; goAt < all; ++goAt) {
            // Puts the damage back, since an earlier run may have changed the file.
            write(c.doc);
            // Equal counts mean that the repair made no further store call once its flow had gone.
            EXPECT_EQ(repair(goAt), goAt) << c.damage << ": the flow went at call " << goAt;
            EXPECT_TRUE(views.isEmpty()) << c.damage << ": nothing is shown for a gone flow";
        }
    }
}

}  // namespace ext_send_flow_test
}  // namespace zk
