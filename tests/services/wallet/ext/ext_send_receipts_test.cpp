// The receipts alone: the sweep leaves the records a flow shows to that flow,
// and a record the chain cannot verify may be cleared only after its wait.
#include "services/wallet/ext/ext_send_fixture.h"
#include "services/wallet/ext/ext_send_receipts.h"

#include <gtest/gtest.h>

namespace zk {
namespace ext_send_receipts_test {

class ExtSendReceiptsTest : public test::ExtSendFixture {
protected:
    // Sends one payment the wallet answers at once; the flow stays open.
    ExtSendFlow* sendOne() {
        ExtSendFlow* flow = makeFlow();
        const std::optional<Json> plan = test::await(flow->prepare(intent()));
        EXPECT_TRUE(plan);
        dapp.answer = Json(toStd(kHash));
        test::await(flow->confirm(intent(), plan.value_or(Json())));
        EXPECT_TRUE(storedReaches(ExtPendingState::submitted));
        return flow;
    }
};

TEST_F(ExtSendReceiptsTest, TheSweepSkipsRecordsAFlowShows) {
    ExtSendFlow* flow = sendOne();
    EXPECT_EQ(test::await(ExtSendReceipts::sweep(service->pendingStore(kSn), repo.get(), &tracking, {}, time.clock.nowMs())), 0);
    flow->dispose();
    int seen = 0;
    wallet.extReceipts.insert(kHash, QStringLiteral("confirmed"));
    EXPECT_EQ(test::await(ExtSendReceipts::sweep(service->pendingStore(kSn), repo.get(), &tracking,
                                                 [&](const ExtPendingTx&) { ++seen; }, time.clock.nowMs())),
              1);
    EXPECT_EQ(seen, 1);
    EXPECT_FALSE(stored());
}

TEST_F(ExtSendReceiptsTest, ARecordOnAGoneNetworkMayBeClearedAfterTenMinutes) {
    sendOne();
    // The flow's own first look is answered before it goes.
    const auto receipts = [&] {
        return std::count_if(wallet.calls.begin(), wallet.calls.end(),
                             [](const auto& c) { return c.path == QLatin1String("/wallet/ext/receipt"); });
    };
    ASSERT_TRUE(test::spinUntil([&] { return receipts() == 1; }, 15000));
    flows.clear();
    auto record = makeRecord();
    ExtSendReceipts part(*record);
    QObject::connect(record.get(), &ExtSendRecord::pollWanted, &part, [&] { part.pollSoon(0); });
    // The server no longer knows the network: the receipt cannot be read.
    wallet.failNext.insert(QStringLiteral("ext/receipt"), QStringLiteral("wallet.network_gone"));
    record->attach(*stored());  // polls at once
    ASSERT_TRUE(test::spinUntil([&] { return record->blockedOf(intent().key()) == QLatin1String("network_gone"); }, 15000));
    EXPECT_EQ(views.last().blocked, QStringLiteral("network_gone")) << "the view says why";
    EXPECT_FALSE(part.canClear());
    time.advance(600000);
    EXPECT_TRUE(part.canClear());
    test::await(part.clearAfterConfirm());
    EXPECT_FALSE(stored());
    EXPECT_EQ(views.last().kind, ExtSendView::Kind::idle);
    EXPECT_TRUE(tracking.tracked.isEmpty());
}

}  // namespace ext_send_receipts_test
}  // namespace zk
