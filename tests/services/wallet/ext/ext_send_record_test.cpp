// The record the parts share: the process's counts of payments being sent
// and shown follow every record of the account, and a view of a record
// carries the block the receipt check found for it.
#include "services/wallet/ext/ext_send_fixture.h"
#include "services/wallet/ext/ext_send_record.h"

#include <gtest/gtest.h>

namespace zk {
namespace ext_send_record_test {

class ExtSendRecordTest : public test::ExtSendFixture {};

TEST_F(ExtSendRecordTest, TheProcessCountsFollowEveryRecordUntilItGoes) {
    const QString tk = kSn + QStringLiteral("|k1");
    auto first = makeRecord();
    auto second = makeRecord();
    first->liveAdd(QStringLiteral("k1"));
    first->liveAdd(QStringLiteral("k1"));  // once per record
    second->liveAdd(QStringLiteral("k1"));
    EXPECT_EQ(tracking.live.value(tk), 2);
    EXPECT_TRUE(second->liveAnywhere(QStringLiteral("k1")));
    first->track(QStringLiteral("k1"));
    second->track(QStringLiteral("k1"));
    second->track(QStringLiteral("k2"));  // one shown record at a time
    EXPECT_EQ(tracking.tracked.value(tk), 1);
    EXPECT_EQ(tracking.tracked.value(kSn + QStringLiteral("|k2")), 1);
    first.reset();
    EXPECT_EQ(tracking.live.value(tk), 1);
    EXPECT_FALSE(tracking.tracked.contains(tk));
    second->dispose();
    EXPECT_TRUE(tracking.live.isEmpty());
    EXPECT_TRUE(tracking.tracked.isEmpty());
}

TEST_F(ExtSendRecordTest, AViewCarriesItsRecordsBlockAndNothingAfterDispose) {
    auto record = makeRecord();
    ExtPendingTx r;
    r.key = QStringLiteral("k1");
    record->setBlocked(r.key, QStringLiteral("unbound"));
    record->emitView(ExtSendView::result(r));
    ASSERT_EQ(views.size(), 1);
    EXPECT_EQ(views.last().blocked, QStringLiteral("unbound"));
    EXPECT_EQ(record->lastView()->blocked, QStringLiteral("unbound"));
    record->unblock(r.key);
    record->emitView(ExtSendView::result(r));
    EXPECT_EQ(views.last().blocked, QString());
    EXPECT_TRUE(record->reportOnce(r.key));
    EXPECT_FALSE(record->reportOnce(r.key));
    record->restart(r.key);
    EXPECT_TRUE(record->reportOnce(r.key)) << "a new payment is reported again";
    record->dispose();
    record->emitView(ExtSendView::of(ExtSendView::Kind::idle));
    EXPECT_EQ(views.size(), 2);
}

}  // namespace ext_send_record_test
}  // namespace zk
