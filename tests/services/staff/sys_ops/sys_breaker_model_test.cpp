/*
 * Runs SysBreakerModel against an in-process BreakerPeer. A write passes from the model through
 * SysBreakerApi to the peer, which checks the operator's roles and changes its halts and pending
 * requests; the tests then compare the model's snapshot, notice and errors with the peer's state.
 * Models of different operators share one peer, so what one writes reaches another only when that
 * one loads again. The fixture collects toasts and can lose the answer to a write, and one test
 * swaps in a read callback that holds its replies to control their order.
 */
#include "core/keep_captures.h"
#include "core/ready_task.h"
#include "peer/admin_peer.h"
#include "peer/balance_peer.h"
#include "peer/sys_ops_peer.h"
#include "services/account/step_up/step_up_rules.h"
#include "services/staff/sys_ops/sys_breaker_model.h"
#include "support/await.h"

#include <gtest/gtest.h>

#include <qcoro/qcorotask.h>

namespace zk {
namespace sys_breaker_model_test {

const QString kAdmin = QStringLiteral("100000000000000010");
const QString kRequester = QStringLiteral("100000000000000020");
const QString kPlainStaff = QStringLiteral("100000000000000030");

// The model over the breaker peer, as each of three operators; the step-up is plain.
class SysBreakerModelTest : public ::testing::Test {
protected:
    qint64 now = 1'800'000'000;
    peer::AdminPeer staff;
    peer::BreakerPeer breaker{&staff, nullptr, [this] { return now; }};
    QStringList toasts;
    QStringList posts;
    // Affects writes only: reads are still answered, which lets the model find out what a lost
    // write did.
    bool answerLost = false;

    void SetUp() override {
        // The three operators differ by one role each: the admin may set, the requester may only
        // file resume requests, and plain staff may not even read the breaker.
        staff.setStaff(kAdmin, {}, {peer::AdminPeer::kStaffRole, peer::AdminPeer::kSysadminRole});
        staff.setStaff(kRequester, {}, {peer::AdminPeer::kStaffRole, peer::BreakerPeer::kRequestRole});
        staff.setStaff(kPlainStaff, {}, {peer::AdminPeer::kStaffRole});
        breaker.seed();
    }
    Result call(const QString& sn, const QString& path, const Json& body) {
        posts << path;
        peer::PeerSession s;
        s.sn = sn;
        return Result::fromMap(breaker.answer(path, body, s).map);
    }
    std::shared_ptr<SysBreakerApi> api(const QString& sn) {
        return std::make_shared<SysBreakerApi>(
            [this, sn](QString path, Json body, bool) { return readyTask(call(sn, path, body)); },
            [this, sn](QString path, Json body, QStringList) {
                // The peer is called before answerLost is looked at. In the other order the write
                // would never happen, and the outcome would be unknown with nothing to read back.
                const Result r = call(sn, path, body);
                // Written on the peer; its answer never came.
                if (answerLost) return readyTask(WriteOutcome<Json>::unknown(notKnownOutcome()));
                if (r.isFailure()) return readyTask(WriteOutcome<Json>::refused(r));
                return readyTask(WriteOutcome<Json>::done(r.value().value_or(Json::object())));
            });
    }
    std::unique_ptr<SysBreakerModel> model(const QString& sn) {
        auto m = std::make_unique<SysBreakerModel>(api(sn), [this](QString t) { toasts << t; });
        // The first load is finished before a test gets the model, so it starts with either a
        // snapshot or a load error, never in between.
        test::await(m->load());
        return m;
    }
    WriteOutcome<Json> resume(SysBreakerModel& m, const QString& scope) {
        // The scope given to write is what noticeScope reports when the resume ends in a pending
        // request. Capturing the model by reference is fine because the task is awaited before
        // this returns.
        return test::await(m.write([&m, scope] { return m.api().set(scope, QStringLiteral("resume"), QStringLiteral(" checked ")); },
                                      scope));
    }
};

TEST_F(SysBreakerModelTest, TwoPersonRuleHoldsOnTheServerAndTheNoticeFollowsIt) {
    auto requester = model(kRequester);
    auto admin = model(kAdmin);
    ASSERT_TRUE(admin->snapshot().get());
    // A fresh automatic halt: the requester files, then may not confirm their own request.
    breaker.halts.insert(QStringLiteral("MYR"), {QStringLiteral("MYR"), QStringLiteral("auto"), QStringLiteral("R5"), now, {}});
    // Filing a request arrives as a failure with its own key, not as done, because the halt itself
    // still stands.
    const WriteOutcome<Json> filed = resume(*requester, QStringLiteral("MYR"));
    EXPECT_EQ(filed.failure().key(), QStringLiteral("balance.breaker_resume_pending"));
    EXPECT_EQ(requester->noticeScope(), QStringLiteral("MYR"));
    EXPECT_FALSE(requester->notice().get().isEmpty());
    // The test has not called load since the write, so the request can only be here because write
    // refreshed the snapshot.
    ASSERT_TRUE(requester->snapshot().get()->pendingOf(QStringLiteral("MYR")));
    EXPECT_TRUE(requester->snapshot().get()->pendingOf(QStringLiteral("MYR"))->mine);
    // A second try by the same person gets a different key, and the halt must survive it.
    EXPECT_EQ(resume(*requester, QStringLiteral("MYR")).failure().key(), QStringLiteral("balance.breaker_resume_same"));
    EXPECT_TRUE(breaker.halts.contains(QStringLiteral("MYR")));
    // A second operator who may set confirms; the requester's next load clears its notice.
    test::await(admin->load());
    // The position depends on the seeded halts and the sorting by code, so the scope is asserted
    // before the halt is used.
    const BreakerHalt myr = admin->snapshot().get()->assetHalts().at(1);
    ASSERT_EQ(myr.scope, QStringLiteral("MYR"));
    // The two flags are the right to request and the right to set. With a request by someone else
    // and the right to set, the answer is confirm.
    EXPECT_EQ(breakerResumeUi(myr, admin->snapshot().get()->pendingOf(QStringLiteral("MYR")), true, true), BreakerResumeUi::confirm);
    EXPECT_TRUE(resume(*admin, QStringLiteral("MYR")).isDone());
    EXPECT_FALSE(breaker.halts.contains(QStringLiteral("MYR")));
    // The requester's model has made no call since its refused second try, so only this load can
    // tell it that the request is settled.
    test::await(requester->load());
    EXPECT_TRUE(requester->notice().get().isEmpty());
}

TEST_F(SysBreakerModelTest, NeedRequestNoticeOutlivesLoadsUntilTheNextOkWrite) {
    auto admin = model(kAdmin);
    // Without any pending request an automatic halt cannot be confirmed, which is the case this
    // test needs.
    breaker.pending.clear();
    // The admin may set but nobody asked yet; for the admin the peer files nothing without a request right.
    const QString key = breaker.resumeAs(kAdmin, QStringLiteral("USDT"), false, true, QStringLiteral("x"));
    EXPECT_EQ(key, QStringLiteral("balance.breaker_need_request"));
    // The refusal is built by hand and never reaches the peer: write accepts any callable that
    // returns an outcome, so the model's handling of this key is tested alone.
    auto need = test::await(admin->write(
        [] {
            return readyTask(WriteOutcome<Json>::refused(
                Result::fromMap(Json{{"state", -1}, {"key", "balance.breaker_need_request"}})));
        },
        QStringLiteral("USDT")));
    EXPECT_FALSE(need.isDone());
    const QString shown = admin->notice().get();
    EXPECT_FALSE(shown.isEmpty());
    // The notice is tied to no scope although USDT was passed in. That sets it apart from a
    // pending notice, which a load clears once its request is gone.
    EXPECT_TRUE(admin->noticeScope().isEmpty());
    test::await(admin->load());
    EXPECT_EQ(admin->notice().get(), shown);
    auto halted = test::await(admin->write(
        [&] { return admin->api().set(QStringLiteral("MYR"), QStringLiteral("halt"), QStringLiteral("audit")); }));
    EXPECT_TRUE(halted.isDone());
    EXPECT_TRUE(admin->notice().get().isEmpty());
    EXPECT_EQ(breaker.halts.value(QStringLiteral("MYR")).reason, QStringLiteral("audit"));
}

TEST_F(SysBreakerModelTest, RightsAreRefusedByTheServerAndShownInTheSnapshot) {
    auto requester = model(kRequester);
    ASSERT_TRUE(requester->snapshot().get());
    EXPECT_FALSE(requester->snapshot().get()->canSet);
    EXPECT_TRUE(requester->snapshot().get()->canRequest);
    // A halt is refused to one who may only request, whatever the page shows.
    auto refused = test::await(requester->write(
        [&] { return requester->api().set(QStringLiteral("MYR"), QStringLiteral("halt"), QStringLiteral("x")); }));
    EXPECT_EQ(refused.failure().key(), QStringLiteral("system.permission_denied"));
    EXPECT_FALSE(breaker.halts.contains(QStringLiteral("MYR")));
    // A plain staff member's first load fails in place.
    auto plain = model(kPlainStaff);
    // With no earlier snapshot to keep showing, a failed first load leaves its text and its result
    // in the model for the page.
    EXPECT_FALSE(plain->snapshot().get());
    EXPECT_FALSE(plain->errorText().get().isEmpty());
    ASSERT_TRUE(plain->errorResult());
    EXPECT_EQ(plain->errorResult()->key(), QStringLiteral("system.permission_denied"));
}

TEST_F(SysBreakerModelTest, HaltRefusesTheAssetsTransfersWhileTheSwitchIsOn) {
    auto admin = model(kAdmin);
    EXPECT_TRUE(breaker.haltOf(QStringLiteral("MYR")).isEmpty());
    ASSERT_TRUE(test::await(admin->write(
        [&] { return admin->api().set(QStringLiteral("MYR"), QStringLiteral("halt"), QStringLiteral("audit")); })).isDone());
    EXPECT_FALSE(breaker.haltOf(QStringLiteral("MYR")).isEmpty());
    EXPECT_TRUE(breaker.haltOf(QStringLiteral("PTS")).isEmpty());
    // The switch overrides the halts without removing them: MYR is still halted on the peer, but
    // haltOf reports nothing.
    breaker.enable = false;
    EXPECT_TRUE(breaker.haltOf(QStringLiteral("MYR")).isEmpty());
    // Needed for the last check, since with the switch off haltOf is empty whether or not the
    // resume worked.
    breaker.enable = true;
    // A manual halt resumes directly for one who may set.
    EXPECT_TRUE(resume(*admin, QStringLiteral("MYR")).isDone());
    EXPECT_TRUE(breaker.haltOf(QStringLiteral("MYR")).isEmpty());
}

// A halt written on the server whose answer was lost: it is no refusal, and
// the state read again shows the halt.
TEST_F(SysBreakerModelTest, AHaltWithoutAnAnswerIsReadBack) {
    auto admin = model(kAdmin);
    // Counts instead of asking whether one exists, so a halt listed twice would fail too. It reads
    // the current snapshot on each call and needs one to exist, hence the asserts before it.
    const auto haltsMyr = [&admin] {
        int n = 0;
        for (const BreakerHalt& h : admin->snapshot().get()->assetHalts()) n += h.scope == QLatin1String("MYR");
        return n;
    };
    ASSERT_TRUE(admin->snapshot().get());
    ASSERT_EQ(haltsMyr(), 0);
    // Set after the model's first load and just before the write under test.
    answerLost = true;
    const WriteOutcome<Json> outcome = test::await(admin->write(
        [&] { return admin->api().set(QStringLiteral("MYR"), QStringLiteral("halt"), QStringLiteral("audit")); }));
    EXPECT_TRUE(outcome.isUnknown());
    EXPECT_FALSE(breaker.haltOf(QStringLiteral("MYR")).isEmpty()) << "made on the server";
    ASSERT_TRUE(admin->snapshot().get());
    EXPECT_EQ(haltsMyr(), 1) << "the halt is read back";
    // A lost answer is not a refusal, so no notice may claim one.
    EXPECT_TRUE(admin->notice().get().isEmpty());
}

TEST_F(SysBreakerModelTest, BackfillRecordsTheCommandLineHaltAndChecksItsTime) {
    auto admin = model(kAdmin);
    auto ok = test::await(admin->write([&] {
        return admin->api().backfill(QStringLiteral("TRX"), QStringLiteral("halt"), QStringLiteral("node swap"), now - 3600);
    }));
    EXPECT_TRUE(ok.isDone());
    ASSERT_EQ(breaker.backfills.size(), 1);
    EXPECT_EQ(breaker.backfills[0].at, now - 3600);
    // The backfilled halt carries the operator of the session, which the call itself does not
    // pass.
    EXPECT_EQ(breaker.halts.value(QStringLiteral("TRX")).operatorSn, kAdmin);
    auto late = test::await(admin->write([&] {
        // The limit is 30 days, 30 * 86400 = 2592000 seconds; this time lies one second beyond it.
        return admin->api().backfill(QStringLiteral("TRX"), QStringLiteral("halt"), QStringLiteral("x"), now - 2'592'001);
    }));
    EXPECT_EQ(late.failure().key(), QStringLiteral("balance.breaker_backfill_range"));
}

TEST_F(SysBreakerModelTest, OnlyTheNewestLoadAndNoLoadAfterDisposeIsApplied) {
    // Replies held until released, so two loads overlap.
    QList<std::function<void()>> held;
    auto slow = std::make_shared<SysBreakerApi>(
        keepCaptures([this, &held](QString path, Json body, bool) -> QCoro::Task<Result> {
            // The answer is taken before the wait, so each reply shows the peer as it was when
            // that load began: the first still has TRX, the second does not.
            const Result r = call(kAdmin, path, body);
            struct Wait {
                QList<std::function<void()>>* held;
                bool await_ready() const noexcept { return false; }
                // Parks the coroutine as a callable; running held[i]() resumes it on the spot, and
                // the waiting load carries on from there.
                void await_suspend(std::coroutine_handle<> h) { held->append([h] { h.resume(); }); }
                void await_resume() const noexcept {}
            };
            Wait wait{&held};
            co_await wait;
            co_return r;
        }),
        SysBreakerApi::StepUp{});
    SysBreakerModel m(slow, [this](QString t) { toasts << t; });
    // The task starts running when it is called, without being awaited, so it is already parked
    // when TRX is removed on the next line.
    auto first = m.load();
    breaker.halts.remove(QStringLiteral("TRX"));
    auto second = m.load();
    ASSERT_EQ(held.size(), 2);
    // The newer reply is released first, to make the older one arrive late.
    held[1]();
    ASSERT_TRUE(m.snapshot().get());
    EXPECT_EQ(m.snapshot().get()->halts.size(), 2);
    held[0]();  // the older reply, with TRX still halted, is dropped
    EXPECT_EQ(m.snapshot().get()->halts.size(), 2);
    EXPECT_FALSE(m.loading().get());
    auto third = m.load();
    m.dispose();
    breaker.halts.clear();
    held[2]();
    EXPECT_EQ(m.snapshot().get()->halts.size(), 2);
}

TEST_F(SysBreakerModelTest, MalformedSnapshotIsALoadFailureAndLaterFailuresToast) {
    auto admin = model(kAdmin);
    ASSERT_TRUE(admin->snapshot().get());
    // One malformed entry makes the whole snapshot unreadable, so the load fails although the peer
    // answered.
    breaker.pending << peer::BreakerPeer::Pending{QStringLiteral("bad"), {}, now, now + 10};
    test::await(admin->load());
    // A model that already has a snapshot keeps it and reports the failure as a toast.
    ASSERT_EQ(toasts.size(), 1);
    EXPECT_TRUE(admin->snapshot().get());
    // The same answer given to a new model has no snapshot to fall back on and ends as error text.
    auto fresh = model(kAdmin);
    EXPECT_FALSE(fresh->snapshot().get());
    EXPECT_FALSE(fresh->errorText().get().isEmpty());
}

}  // namespace sys_breaker_model_test
}  // namespace zk
