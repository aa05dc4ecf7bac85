/*
 * Runs the emergency takedown controller, and later its pane, against scripted server calls and a
 * clock that moves only when a test advances it. Fakes supplies both: the calls count reads,
 * record bodies and answer from a script, while the ports record questions, copies and toasts. A
 * takedown goes from the form through the confirmation to one outcome, and an outcome with a job
 * id starts the timed reads that a query by id starts too. The job tests then check when those
 * reads are planned, limited, paused and stopped, mostly by counting reads and live timers.
 */
#include "features/staff/admin_ugc/admin_ugc_emergency_controller.h"
#include "features/staff/admin_ugc/ui/admin_ugc_emergency_view.h"

#include "core/async_util.h"
#include "core/net/not_known.h"
#include "core/keep_captures.h"
#include "core/ready_task.h"
#include "core/translator.h"
#include "support/manual_time.h"
#include "support/test_util.h"
#include "widgets/ui/app_text_field.h"

#include <qcoro/qcorosignal.h>

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <deque>
#include <memory>

namespace zk {

namespace admin_ugc_emergency_controller_test {

using Stop = AdminUgcJobStop;
using test::await;
using Fail = AdminUgcEmergencyController::Fail;

// A reply held back until open().
struct Gate {
    std::unique_ptr<FlightSignal> signal = std::make_unique<FlightSignal>();
    bool opened = false;
    // Returns at once when the gate is already open; otherwise the caller is suspended until
    // open() emits the signal. Several reads can wait on one gate and are all released together.
    QCoro::Task<> wait() {
        if (!opened) co_await qCoro(signal.get(), &FlightSignal::done);
    }
    void open() {
        // Set before the signal, so that a wait begun while the first readers resume passes
        // through and does not suspend for a signal already sent.
        opened = true;
        Q_EMIT signal->done();
    }
};

// One scripted job read: a job, or a refusal with its key and message.
struct Read {
    // In these tests 1 and 3 are states that go on being read, and 2 and 4 end the reading.
    qint64 state = 1;
    std::optional<std::pair<QString, QString>> error;
};

// Key and message may each be empty, and it matters which: a message without a key counts as a
// failed read, while neither of them stops the job as stale.
Read refused(const char* key, const char* message = "") {
    return Read{0, std::pair<QString, QString>(QString::fromLatin1(key), QString::fromLatin1(message))};
}

// The lambdas made by calls() and ports() hold a pointer to this object, so it must outlive each
// controller built from them. Counters and lists add up over all controllers of one test unless
// the test clears them.
struct Fakes {
    test::ManualTime time;
    QHash<QString, qint64> states;  // a job's state when no script is left; 1 by default
    std::deque<Read> script;        // answers taken in order before the states
    QHash<QString, int> reads;
    std::shared_ptr<Gate> gate;  // holds every read while set and closed
    QList<Json> bodies;
    WriteOutcome<Json> outcome = WriteOutcome<Json>::left();
    bool confirm = true;
    QList<AdminUgcConfirm> asked;
    QList<AdminUgcType> serverTypes;
    std::optional<AdminUgcError> typesError;
    int typeReads = 0;
    QStringList copied, toasts;

    AdminUgcEmergencyCalls calls() {
        AdminUgcEmergencyCalls c;
        c.types = [this]() -> QCoro::Task<QList<AdminUgcType>> {
            ++typeReads;
            // Thrown inside the coroutine, so the controller meets the error when it awaits the
            // call, as with a failed request.
            if (typesError) throw *typesError;
            co_return serverTypes;
        };
        c.emergency = [this](Json body) -> QCoro::Task<WriteOutcome<Json>> {
            bodies << body;
            co_return outcome;
        };
        // This coroutine can suspend at the gate and uses this again afterwards. A coroutine
        // lambda's captures live in the lambda object, not in the coroutine, so they have to be
        // kept alive until the read ends; the two calls above never suspend.
        c.job = keepCaptures([this](QString id) -> QCoro::Task<AdminUgcJob> {
            // Counted before the gate, so a read that is still held already counts as made.
            ++reads[id];
            // A copy of its own keeps the gate alive for this read even when the test replaces or
            // resets f.gate meanwhile.
            std::shared_ptr<Gate> held = gate;
            if (held) co_await held->wait();
            // Looked up after the gate, so a state the test sets while the read is held is the one
            // it answers with.
            Read r{states.value(id, 1), std::nullopt};
            if (!script.empty()) {
                // Each read takes one entry whatever its job id, so a script is predictable only
                // while a single job is being read.
                r = script.front();
                script.pop_front();
            }
            if (r.error) throw AdminUgcError(r.error->first, r.error->second);
            AdminUgcJob j;
            j.state = r.state;
            j.doneN = 3;
            j.updateMs = 1'700'000'000'000;
            co_return j;
        });
        return c;
    }
    AdminUgcEmergencyPorts ports() {
        AdminUgcEmergencyPorts p;
        p.time = time.source();
        p.localTypes = [] { return QList<std::pair<int, QString>>{{1, QStringLiteral("Comments")}, {19, QStringLiteral("Reviews")}}; };
        // Knows 19 alone. Other codes get an empty string, which makes the controller fall back to
        // the server's label or to the number.
        p.registeredLabel = [](int code) { return code == 19 ? QStringLiteral("Reviews") : QString(); };
        // The prefix lets a test tell a text looked up by the server's key from one the app
        // translates itself.
        p.serverText = [](const QString& key) { return QStringLiteral("text:") + key; };
        p.confirm = [this](AdminUgcConfirm c) {
            // Recorded before the answer, so a declined question is counted too.
            asked << c;
            return readyTask(confirm);
        };
        p.copy = [this](QString t) { copied << t; };
        p.toast = [this](QString t) { toasts << t; };
        return p;
    }
};

class EmergencyTest : public ::testing::Test {
protected:
    // Returns a controller that has been through onInit(), where the type list is loaded. The fake
    // type call never suspends, so types() or typesFailed() can be checked right after this
    // returns.
    std::unique_ptr<AdminUgcEmergencyController> make(QList<int> roles = {1}, QString ids = {}) {
        auto c = std::make_unique<AdminUgcEmergencyController>(f.calls(), f.ports(), std::move(roles), std::move(ids));
        c->onInit();
        return c;
    }
    // Follows a job the way the query card does.
    void follow(AdminUgcEmergencyController& c, const QString& id) {
        c.setJobIdText(id);
        await(c.query());
    }
    // A takedown in post mode answered with a job.
    void takeDown(AdminUgcEmergencyController& c, const QString& jobid, bool finished = false) {
        // Fills the whole form each time, because an accepted takedown clears the reason and the
        // next submit would otherwise be refused by the form.
        c.setIdsText(QStringLiteral("11 12"));
        c.setReasonText(QStringLiteral("spam wave"));
        // The reply's count of 2 matches the two ids sent. It differs from the 3 that a job read
        // reports, so a test can see which of them a text was built from.
        f.outcome = WriteOutcome<Json>::done(Json{{"jobid", jobid.toStdString()}, {"done", 2}, {"finished", finished}});
        await(c.submit());
    }
    // Being a base class member, it is destroyed after the test's local controllers and after the
    // pane of the derived fixture.
    Fakes f;
};

// ---- the form

TEST_F(EmergencyTest, TheFormIsCompleteOnlyWithItsModesInputsAndAReason) {
    struct Case {
        const char* what;
        QList<int> roles;
        QString mode, ids, target, sn, reason;
        std::optional<int> type;
        bool ok;
    };
    const QString r = QStringLiteral("spam wave");
    const QString tooLong(501, QLatin1Char('x'));
    // Rejected rows are mostly a good row with one thing changed: role 10 fails with the same
    // author input that passes for role 13, and the unknown mode fails with each input filled in.
    const QList<Case> cases = {
        {"posts and a reason", {2}, "post", "1, 2", "", "", r, {}, true},
        {"no reason", {2}, "post", "1", "", "", "  ", {}, false},
        {"501 code points", {2}, "post", "1", "", "", tooLong, {}, false},
        {"a bad piece", {2}, "post", "1 x", "", "", r, {}, false},
        {"blanks only", {2}, "post", "   ", "", "", r, {}, false},
        {"target with a type", {2}, "target", "", " 0042 ", "", r, 19, true},
        {"target without a type", {2}, "target", "", "42", "", r, {}, false},
        {"target not an id", {2}, "target", "", "4a", "", r, 19, false},
        {"author for role 13", {13}, "author", "", "", "2002", r, {}, true},
        {"author for role 10", {10}, "author", "", "", "2002", r, {}, false},
        {"an unknown mode", {1}, "bulk", "1", "1", "1", r, 1, false},
    };
    for (const Case& k : cases) {
        auto c = make(k.roles);
        c->setMode(k.mode);
        c->setIdsText(k.ids);
        c->setTargetText(k.target);
        c->setSnText(k.sn);
        c->setReasonText(k.reason);
        // Without a type in the case the controller keeps its unset one, which target mode must
        // refuse.
        if (k.type) c->setType(*k.type);
        EXPECT_EQ(c->formOk(), k.ok) << k.what;
    }
}

TEST_F(EmergencyTest, TheIdFieldNamesTheFirstBadPieceOrTheLimit) {
    auto c = make();
    // Three pieces: 12, 12 again, and a full-width zero, which Unicode counts as a digit but an id
    // may not contain. The error names piece 3, so the repeated 12 keeps its place in the count.
    c->setIdsText(QStringLiteral("12,12;\uFF10"));
    EXPECT_EQ(c->idsError(), zk::tr(QStringLiteral("admin_ugc_em_postids_bad"), {{QStringLiteral("k"), QStringLiteral("3")}}));
    QStringList many;
    // 101 different ids, one over the limit of 100; repeated ones would not do, since equal ids
    // are merged.
    for (int i = 1; i <= 101; ++i) many << QString::number(i);
    c->setIdsText(many.join(QLatin1Char(' ')));
    EXPECT_EQ(c->idsError(), zk::tr(QStringLiteral("admin_ugc_em_postids_max"), {{QStringLiteral("n"), QStringLiteral("100")}}));
    // Leading zeros are dropped before ids are compared, so the three spellings become the single
    // id 5.
    c->setIdsText(QStringLiteral("5 05 005"));
    EXPECT_EQ(c->idsError(), QString());
    EXPECT_EQ(c->ids().ids, QStringList{QStringLiteral("5")});
}

TEST_F(EmergencyTest, EachOutcomeOfATakedownLandsInItsOnePlace) {
    struct Case {
        const char* what;
        WriteOutcome<Json> outcome;
        Fail fail;
        bool reasonBad, snError, result;
        int jobs;
        bool reasonKept;
        // False for two different reasons: an accepted takedown has cleared the reason, while one
        // without an answer keeps it and is held back all the same.
        bool again;  // another takedown may be sent from the pane
    };
    const auto refusedBy = [](const char* key) {
        return WriteOutcome<Json>::refused(Result::fromMap(Json{{"state", -1}, {"key", key}}));
    };
    const auto done = [](Json value) { return WriteOutcome<Json>::done(std::move(value)); };
    // The first two rows also vary the reply's form: the count comes as the string "4" or the
    // number 4, and an empty job id must count as no job.
    const QList<Case> cases = {
        {"a job", done(Json{{"jobid", 88}, {"done", "4"}, {"media_later", true}}), Fail::none, false, false, true, 1, false, false},
        {"no job", done(Json{{"jobid", ""}, {"done", 4}}), Fail::none, false, false, true, 0, false, false},
        {"bad reason", refusedBy("ugc.bad_reason"), Fail::none, true, false, false, 0, true, true},
        {"no account", refusedBy("ugc.account_none"), Fail::none, false, true, false, 0, true, true},
        {"account gone", refusedBy("ugc.account_gone"), Fail::none, false, true, false, 0, true, true},
        {"quota", refusedBy("ugc.emergency_quota"), Fail::quota, false, false, false, 0, true, true},
        {"bad request", refusedBy("ugc.bad_request"), Fail::badRequest, false, false, false, 0, true, true},
        {"not allowed", refusedBy("ugc.not_allowed"), Fail::denied, false, false, false, 0, true, true},
        {"permission", refusedBy("system.permission_denied"), Fail::denied, false, false, false, 0, true, true},
        {"keyless", refusedBy(""), Fail::failed, false, false, false, 0, true, true},
        {"another key", refusedBy("ugc.gone"), Fail::other, false, false, false, 0, true, true},
        // Sent without an answer: it may have been made, and a second one could spend the quota on it.
        {"no answer", WriteOutcome<Json>::unknown(notKnownOutcome()), Fail::unconfirmed, false, false, false, 0, true, false},
        {"abandoned", WriteOutcome<Json>::left(), Fail::none, false, false, false, 0, true, true},
    };
    for (const Case& k : cases) {
        // A new controller for each case, so no error or result carries over. Author mode gives
        // the account refusals the field their error belongs to.
        auto c = make({13});
        c->setMode(QStringLiteral("author"));
        c->setSnText(QStringLiteral("2002"));
        c->setReasonText(QStringLiteral("spam wave"));
        f.outcome = k.outcome;
        await(c->submit());
        EXPECT_EQ(c->fail(), k.fail) << k.what;
        EXPECT_EQ(c->reasonBad(), k.reasonBad) << k.what;
        EXPECT_EQ(c->snError().has_value(), k.snError) << k.what;
        EXPECT_EQ(c->result().has_value(), k.result) << k.what;
        EXPECT_EQ(c->jobs().size(), k.jobs) << k.what;
        EXPECT_EQ(c->reasonText().isEmpty(), !k.reasonKept) << k.what;
        EXPECT_FALSE(c->submitting()) << k.what;
        EXPECT_EQ(c->canSubmit(), k.again) << k.what;
    }
    // One body per case, the abandoned and the unanswered one included: the controller does not
    // send again by itself.
    EXPECT_EQ(f.bodies.size(), cases.size());
    // The body holds the chosen mode's own input and the reason, with no entries for the other
    // modes.
    EXPECT_EQ(f.bodies[0], (Json{{"mode", "author"}, {"sn", "2002"}, {"reason", "spam wave"}}));
}

TEST_F(EmergencyTest, TheFailureTextsFollowTheirKeys) {
    auto c = make({13});
    c->setMode(QStringLiteral("author"));
    c->setSnText(QStringLiteral("7"));
    // One controller takes all the refusals in turn, so each text must also replace the one before
    // it. Quota and unknown keys show the server's text, a denial and a missing key the app's own.
    for (const auto& [key, text] : QList<std::pair<QString, QString>>{
             {QStringLiteral("ugc.emergency_quota"), QStringLiteral("text:ugc.emergency_quota")},
             {QStringLiteral("ugc.gone"), QStringLiteral("text:ugc.gone")},
             {QStringLiteral("system.permission_denied"), zk::tr(QStringLiteral("admin_ugc_em_denied"))},
             {QString(), zk::tr(QStringLiteral("admin_ugc_em_failed"))}}) {
        c->setReasonText(QStringLiteral("r"));
        f.outcome = WriteOutcome<Json>::refused(Result::fromMap(Json{{"state", -1}, {"key", toStd(key)}}));
        await(c->submit());
        EXPECT_EQ(c->failText(), text) << key.toStdString();
    }
    c->setReasonText(QStringLiteral("r"));
    f.outcome = WriteOutcome<Json>::refused(Result::fromMap(Json{{"state", -1}, {"key", "ugc.account_none"}}));
    await(c->submit());
    // The round before left a notice, so an empty text here also shows that a new submit clears
    // the old failure.
    EXPECT_EQ(c->failText(), QString()) << "a field error, no notice";
    EXPECT_EQ(c->snError(), QStringLiteral("text:ugc.account_none"));
    c->setSnText(QStringLiteral("8"));
    EXPECT_FALSE(c->snError().has_value()) << "editing the field clears it";
}

TEST_F(EmergencyTest, TheConfirmationTellsOfRepliesAndOfAJobAndADeclineSendsNothing) {
    const QString desc = zk::tr(QStringLiteral("admin_ugc_em_confirm_desc"));
    const QString replies = zk::tr(QStringLiteral("admin_ugc_em_confirm_replies"));
    const QString job = zk::tr(QStringLiteral("admin_ugc_em_confirm_job"));
    auto c = make({1});
    c->setIdsText(QStringLiteral("1 2 3"));
    c->setReasonText(QStringLiteral("r"));
    // Declines all three questions. The form must survive each decline, or the next submit would
    // not get as far as asking.
    f.confirm = false;
    await(c->submit());
    c->setWithReplies(true);
    await(c->submit());
    c->setMode(QStringLiteral("target"));
    c->setType(19);
    c->setTargetText(QStringLiteral("42"));
    await(c->submit());
    ASSERT_EQ(f.asked.size(), 3);
    EXPECT_EQ(f.asked[0].title, zk::tr(QStringLiteral("admin_ugc_em_confirm_post"), {{QStringLiteral("n"), QStringLiteral("3")}}));
    EXPECT_EQ(f.asked[0].content, desc);
    EXPECT_EQ(f.asked[1].content, desc + QLatin1Char('\n') + replies + QLatin1Char('\n') + job);
    // The replies switch was turned on before the mode changed, yet a target's question tells of
    // the job and not of replies.
    EXPECT_EQ(f.asked[2].content, desc + QLatin1Char('\n') + job);
    EXPECT_TRUE(f.bodies.isEmpty());
    EXPECT_FALSE(c->confirming());
    EXPECT_TRUE(c->canSubmit());
}

TEST_F(EmergencyTest, TypeChoicesComeFromTheServerForModeratorsAndFromTheAppOtherwise) {
    AdminUgcType server;
    server.code = 19;
    server.name = QStringLiteral("shop_review");
    AdminUgcType unknown;
    unknown.code = 77;
    unknown.label = QStringLiteral("Polls");
    f.serverTypes = {server, unknown};
    auto moderator = make({10});
    ASSERT_TRUE(moderator->types().has_value());
    // For 19 the app's registered label wins over the server's name shop_review; 77 is not
    // registered, so the server's label Polls is shown.
    EXPECT_EQ(*moderator->types(), (QList<std::pair<int, QString>>{{19, QStringLiteral("Reviews")}, {77, QStringLiteral("Polls")}}));
    EXPECT_EQ(moderator->typeLabel(5), QStringLiteral("#5"));
    auto local = make({13});
    // The single read is the moderator's above; this controller took its two types from the app.
    EXPECT_EQ(f.typeReads, 1) << "role 13 alone reads no server types";
    EXPECT_EQ(local->types()->size(), 2);
    f.typesError = AdminUgcError(QStringLiteral("system.busy"), QStringLiteral("Busy"));
    auto failed = make({2});
    EXPECT_TRUE(failed->typesFailed());
    EXPECT_FALSE(failed->types().has_value());
    f.typesError.reset();
    // Loading again after a failure must both clear the failed flag and fill the list.
    await(failed->loadTypes());
    EXPECT_FALSE(failed->typesFailed());
    EXPECT_TRUE(failed->types().has_value());
}

// ---- the jobs

TEST_F(EmergencyTest, AJobThatKeepsRunningIsReadUntilItsBudgetIsSpent) {
    struct Case {
        qint64 state;
        // Reads made by the timer within one budget, beyond the one made at once. State 3 gets
        // half as many as state 1, as its reads lie further apart.
        int timedReads;
    };
    for (const Case k : {Case{1, 120}, Case{3, 60}}) {
        f.states.clear();
        f.reads.clear();
        auto c = make();
        f.states.insert(QStringLiteral("500"), k.state);
        takeDown(*c, QStringLiteral("500"));
        ASSERT_EQ(f.reads.value(QStringLiteral("500")), 1) << "read at once";
        // Twice the budget, so reads that went on past the limit would show in the count: for
        // state 1 it must be 1 + 120 = 121 and no more.
        f.time.advance(2 * kAdminUgcJobBudgetMs);
        EXPECT_EQ(f.reads.value(QStringLiteral("500")), 1 + k.timedReads) << k.state;
        ASSERT_NE(c->job(QStringLiteral("500")), nullptr);
        EXPECT_EQ(c->job(QStringLiteral("500"))->stop, Stop::timeout) << k.state;
        EXPECT_EQ(f.time.live(), 0);
        // A fresh query of the same id starts a new budget.
        follow(*c, QStringLiteral("500"));
        EXPECT_EQ(c->jobs().size(), 1);
        EXPECT_EQ(c->jobs()[0]->stop, Stop::none);
        // Half a budget into the new one. Had the query kept the spent budget, the job would have
        // stopped again by now.
        f.time.advance(kAdminUgcJobBudgetMs / 2);
        EXPECT_EQ(c->jobs()[0]->stop, Stop::none);
        c->onClose();
    }
}

TEST_F(EmergencyTest, OnlyTheFiveNewestJobsAreReadAndTheTwentyFirstDropsTheOldest) {
    auto c = make();
    // Job 6 is now the newest and job 1 the sixth, just outside the five that are read by timer.
    for (int i = 1; i <= 6; ++i) follow(*c, QString::number(i));
    f.reads.clear();
    f.time.advance(AdminUgcEmergencyController::kRunningMs);
    EXPECT_EQ(f.reads.value(QStringLiteral("1")), 0) << "the sixth keeps its last values";
    for (int i = 2; i <= 6; ++i) EXPECT_EQ(f.reads.value(QString::number(i)), 1) << i;
    c->refresh(QStringLiteral("1"));
    EXPECT_EQ(f.reads.value(QStringLiteral("1")), 1) << "by hand";
    // Still the five timers of jobs 2 to 6: a read by hand does not bring job 1 back among the
    // followed ones.
    EXPECT_EQ(f.time.live(), 5) << "and planned no further read";
    // Fifteen more make 21. The list holds 20 with the newest first, so job 1 falls off the end.
    for (int i = 7; i <= 21; ++i) follow(*c, QString::number(i));
    EXPECT_EQ(c->jobs().size(), 20);
    EXPECT_EQ(c->job(QStringLiteral("1")), nullptr);
    EXPECT_EQ(c->jobs().first()->id, QStringLiteral("21"));
    // The jobs pushed out of the newest five must have lost their timers, or there would be more
    // than five.
    EXPECT_EQ(f.time.live(), 5);
}

TEST_F(EmergencyTest, FailedReadsCountAndStopAsTheirKindsSay) {
    struct Case {
        const char* what;
        QList<Read> reads;
        int errors;
        Stop stop;
    };
    const Read ok{1, std::nullopt};
    // One success sets the count back to 0, and three failures in a row stop the job. A denial or
    // an empty refusal stops it at once and is not counted as an error.
    const QList<Case> cases = {
        {"two then a success", {refused("system.busy"), refused("", "timeout"), ok}, 0, Stop::none},
        {"three keyed", {refused("system.busy"), refused("system.busy"), refused("x.y")}, 3, Stop::errors},
        {"denied at once", {refused("system.permission_denied")}, 0, Stop::denied},
        {"not allowed", {refused("ugc.not_allowed")}, 0, Stop::denied},
        {"keyless and wordless", {refused("")}, 0, Stop::stale},
    };
    for (const Case& k : cases) {
        auto c = make();
        // Followed before the script is filled, so the query's own read succeeds and the timed
        // reads get the scripted answers.
        follow(*c, QStringLiteral("9"));
        for (const Read& r : k.reads) f.script.push_back(r);
        // One interval for each scripted read, so the last answer has just arrived and nothing
        // beyond the script has been read.
        f.time.advance(AdminUgcEmergencyController::kRunningMs * qint64(k.reads.size()));
        const auto e = c->job(QStringLiteral("9"));
        ASSERT_NE(e, nullptr) << k.what;
        EXPECT_EQ(e->errors, k.errors) << k.what;
        EXPECT_EQ(e->stop, k.stop) << k.what;
        // A job that goes on has exactly one next read planned; a stopped one must leave no timer
        // behind.
        EXPECT_EQ(f.time.live(), k.stop == Stop::none ? 1 : 0) << k.what;
        c->onClose();
        f.script.clear();
    }
    // The error state's retry reads at once and goes on.
    auto c = make();
    follow(*c, QStringLiteral("9"));
    for (int i = 0; i < 3; ++i) f.script.push_back(refused("system.busy"));
    f.time.advance(3 * AdminUgcEmergencyController::kRunningMs);
    ASSERT_EQ(c->job(QStringLiteral("9"))->stop, Stop::errors);
    const int before = f.reads.value(QStringLiteral("9"));
    // No time is advanced after this call, so the extra read can only come from the retry itself,
    // which also starts the error count again from 0.
    c->retry(QStringLiteral("9"));
    EXPECT_EQ(f.reads.value(QStringLiteral("9")), before + 1);
    EXPECT_EQ(c->job(QStringLiteral("9"))->stop, Stop::none);
    EXPECT_EQ(c->job(QStringLiteral("9"))->errors, 0);
    EXPECT_EQ(f.time.live(), 1);
}

TEST_F(EmergencyTest, AReadThatFindsFiveRunningTriesAgainASecondLater) {
    auto c = make();
    for (int i = 1; i <= 6; ++i) follow(*c, QString::number(i));
    f.gate = std::make_shared<Gate>();
    // The five newest jobs start a read and all hang at the gate, which fills the limit on reads
    // at one time. Job 1 is the sixth and has none.
    f.time.advance(AdminUgcEmergencyController::kRunningMs);
    ASSERT_EQ(c->inflight(), 5);
    f.reads.clear();
    c->refresh(QStringLiteral("1"));
    EXPECT_EQ(f.reads.value(QStringLiteral("1")), 0);
    // The waiting refresh comes round, finds the limit still full and has to plan another try
    // without reading.
    f.time.advance(AdminUgcEmergencyController::kBusyRetryMs);
    EXPECT_EQ(f.reads.value(QStringLiteral("1")), 0) << "still five running: another second";
    // Keeps the gate in reach once f.gate is reset. The reset lets later reads through, while the
    // five held ones still need open() to finish.
    const std::shared_ptr<Gate> held = f.gate;
    f.gate.reset();
    held->open();
    ASSERT_TRUE(test::spinUntil([&] { return c->inflight() == 0; }));
    // Free places alone do not start the waiting read; it goes out at its next try, one retry
    // interval later.
    f.time.advance(AdminUgcEmergencyController::kBusyRetryMs);
    EXPECT_EQ(f.reads.value(QStringLiteral("1")), 1);
    EXPECT_FALSE(c->job(QStringLiteral("1"))->busy);
}

TEST_F(EmergencyTest, EachPauseCancelsEveryTimerAndResumingReadsAtOnce) {
    using Setter = void (AdminUgcEmergencyController::*)(bool);
    // Each setter must be able to pause on its own, with the other two conditions still met.
    const QList<std::pair<const char*, Setter>> pausers = {
        {"another tab", &AdminUgcEmergencyController::setActive},
        {"the background", &AdminUgcEmergencyController::setAppActive},
        {"a page over it", &AdminUgcEmergencyController::setUncovered},
    };
    for (const auto& [what, set] : pausers) {
        auto c = make();
        follow(*c, QStringLiteral("4"));
        follow(*c, QStringLiteral("5"));
        ASSERT_EQ(f.time.live(), 2) << what;
        f.reads.clear();
        ((*c).*set)(false);
        EXPECT_FALSE(c->running()) << what;
        EXPECT_EQ(f.time.live(), 0) << what;
        // Ten intervals without a read show that the pause also plans nothing new.
        f.time.advance(10 * AdminUgcEmergencyController::kRunningMs);
        EXPECT_TRUE(f.reads.isEmpty()) << what;
        ((*c).*set)(true);
        // The clock has not moved since the resume, so these reads are made by the resume itself
        // and not by a timer.
        EXPECT_EQ(f.reads.value(QStringLiteral("4")), 1) << what;
        EXPECT_EQ(f.reads.value(QStringLiteral("5")), 1) << what;
        EXPECT_EQ(f.time.live(), 2) << what;
        c->onClose();
    }
}

TEST_F(EmergencyTest, AFinishedReplyIsReadOnceAndNeverAgain) {
    auto c = make();
    // Set before the takedown, so the first read already finds the job ended.
    f.states.insert(QStringLiteral("61"), 2);
    takeDown(*c, QStringLiteral("61"), true);
    ASSERT_EQ(c->jobs().size(), 1);
    EXPECT_EQ(c->jobs()[0]->state, 2);
    // The 2 is the takedown reply's count, not the 3 that the job read reports.
    EXPECT_EQ(c->jobs()[0]->summary, zk::tr(QStringLiteral("admin_ugc_job_sum_post"), {{QStringLiteral("n"), QStringLiteral("2")}}));
    EXPECT_EQ(f.reads.value(QStringLiteral("61")), 1);
    f.time.advance(kAdminUgcJobBudgetMs);
    EXPECT_EQ(f.reads.value(QStringLiteral("61")), 1);
    // A job that ends while followed stops being read too.
    takeDown(*c, QStringLiteral("62"));
    // Changed only after the first read had answered 1. The next timed read sees 4 and is the
    // last, which makes two in all.
    f.states.insert(QStringLiteral("62"), 4);
    f.time.advance(kAdminUgcJobBudgetMs);
    EXPECT_EQ(f.reads.value(QStringLiteral("62")), 2);
    EXPECT_EQ(c->job(QStringLiteral("62"))->state, 4);
}

TEST_F(EmergencyTest, AQueryRefusedShowsItsTextAndAddsNothing) {
    struct Case {
        Read read;
        QString text;
    };
    // A refused permission shows the app's own text even though the server sent a message; other
    // refusals show the server's message, and one without a message gets the general failure text.
    const QList<Case> cases = {
        {refused("ugc.not_allowed", "No such job."), zk::tr(QStringLiteral("admin_ugc_job_query_none"))},
        {refused("system.busy", "Try later"), QStringLiteral("Try later")},
        {refused(""), zk::tr(QStringLiteral("admin_ugc_em_failed"))},
    };
    auto c = make();
    for (const Case& k : cases) {
        f.script.push_back(k.read);
        follow(*c, QStringLiteral("31"));
        EXPECT_EQ(c->queryError(), k.text);
        EXPECT_TRUE(c->jobs().isEmpty());
        EXPECT_EQ(c->jobIdText(), QStringLiteral("31")) << "the field keeps the id";
    }
    // Editing the field clears the old error, and a text that is no id keeps the query from being
    // sent.
    c->setJobIdText(QStringLiteral("3x"));
    EXPECT_FALSE(c->queryError().has_value());
    EXPECT_FALSE(c->canQuery());
    c->copy(QStringLiteral("31"));
    EXPECT_EQ(f.copied, QStringList{QStringLiteral("31")});
    EXPECT_EQ(f.toasts, QStringList{zk::tr(QStringLiteral("copied"))});
}

TEST_F(EmergencyTest, ALateReplyFindsADisposedPaneAndTouchesNothing) {
    auto c = make();
    follow(*c, QStringLiteral("8"));
    f.gate = std::make_shared<Gate>();
    f.time.advance(AdminUgcEmergencyController::kRunningMs);
    ASSERT_TRUE(c->job(QStringLiteral("8"))->busy);
    // Taken before onClose(), so the entry can still be checked after the pane has closed.
    const auto entry = c->job(QStringLiteral("8"));
    c->onClose();
    EXPECT_EQ(f.time.live(), 0);
    // The held read will answer 2, so a reply wrongly applied would show as a changed state.
    f.states.insert(QStringLiteral("8"), 2);
    f.gate->open();
    // The busy mark and the place among the running reads are given back even though the reply
    // itself is dropped.
    ASSERT_TRUE(test::spinUntil([&] { return !entry->busy; }));
    EXPECT_EQ(entry->state, 1) << "the reply is dropped";
    EXPECT_FALSE(entry->busy);
    EXPECT_EQ(c->inflight(), 0);
    EXPECT_EQ(f.time.live(), 0) << "and plans nothing";
}

// ---- the pane's cards

class EmergencyPaneTest : public EmergencyTest {
protected:
    void SetUp() override {
        // Role 13 alone takes its types from the app and may use author mode, whose field the id
        // test types into. The tests reach this controller through pane->controller().
        auto* c = new AdminUgcEmergencyController(f.calls(), f.ports(), {13});
        pane = std::make_unique<AdminUgcEmergencyPane>(c, nullptr);
        pane->resize(480, 1400);
        pane->show();
    }
    template <typename T = QWidget>
    T* named(const QString& name) {
        // The cards redraw on the next turn; the ones they replace go then too.
        QCoreApplication::processEvents();
        // processEvents() does not by itself promise to deliver deferred deletes, so replaced
        // cards are deleted here. Without this a lookup by name could find an old card. A pointer
        // from an earlier call may be gone after this one.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        const QList<T*> all = pane->findChildren<T*>(name);
        return all.isEmpty() ? nullptr : all.last();
    }
    std::unique_ptr<AdminUgcEmergencyPane> pane;
};

// The object, author and job ids stay as typed; what is no id shows its error at once and cannot be
// sent, never a shorter or another id ("12,3" is not 123).
TEST_F(EmergencyPaneTest, TypedIdsStayAsTypedAndShowTheirError) {
    for (const char* key : {"admin_ugc_em_target", "admin_ugc_em_sn", "admin_ugc_em_jobid"}) {
        auto* edit = named<QLineEdit>(QString::fromLatin1(key));
        ASSERT_NE(edit, nullptr) << key;
        AppTextField* field = nullptr;
        // The line edit sits somewhere inside the app's text field, which holds the shown error,
        // so its parents are climbed until that type is found.
        for (QWidget* w = edit; w && !field; w = w->parentWidget()) field = qobject_cast<AppTextField*>(w);
        ASSERT_NE(field, nullptr) << key;
        // A comma, a letter, and 21 digits, which is more than a 64-bit number can hold.
        for (const char* typed : {"12,3", "12a", "123456789012345678901"}) {
            edit->clear();
            QTest::keyClicks(edit, QString::fromLatin1(typed));
            EXPECT_EQ(edit->text(), QString::fromLatin1(typed)) << key;
            EXPECT_EQ(field->shownError(), zk::tr(QStringLiteral("admin_ugc_em_id_bad"))) << key << " " << typed;
        }
        edit->clear();
        // Leading zeros are allowed in an id, so the error must go as soon as the text is one.
        QTest::keyClicks(edit, QStringLiteral("0042"));
        EXPECT_EQ(field->shownError().value_or(QString()), QString()) << key;
    }
    AdminUgcEmergencyController& c = *pane->controller();
    c.setJobIdText(QStringLiteral("12,3"));
    EXPECT_FALSE(c.canQuery());
}

TEST_F(EmergencyPaneTest, EachJobCardShowsTheLineOfItsStateAndStop) {
    AdminUgcEmergencyController& c = *pane->controller();
    struct Case {
        const char* what;
        QList<Read> reads;  // after the query's own read
        QString shown;      // the card's line (by name, id 9 appended)
    };
    const QList<Case> cases = {
        {"retrying", {Read{3, std::nullopt}}, QStringLiteral("admin_ugc_job_retry_")},
        {"manual", {Read{4, std::nullopt}}, QStringLiteral("admin_ugc_job_manual_")},
        {"denied", {refused("ugc.not_allowed")}, QStringLiteral("admin_ugc_job_denied_")},
        {"errors", {refused("a.b"), refused("a.b"), refused("a.b")}, QStringLiteral("admin_ugc_job_error_")},
    };
    for (const Case& k : cases) {
        // Each case uses id 9 again. The query's unscripted read answers state 1 and starts the
        // job afresh, so the end or stop of the case before does not carry over.
        follow(c, QStringLiteral("9"));
        for (const Read& r : k.reads) {
            f.script.push_back(r);
            f.time.advance(AdminUgcEmergencyController::kRunningMs);
        }
        EXPECT_NE(named(k.shown + QStringLiteral("9")), nullptr) << k.what;
        EXPECT_NE(named(QStringLiteral("admin_ugc_job_refresh_9")), nullptr) << k.what << ": refresh always";
    }
    // The error state's retry reads the job again.
    const int before = f.reads.value(QStringLiteral("9"));
    // Relies on the errors case being last in the table: the card is still in its error state
    // here.
    auto* error = named(QStringLiteral("admin_ugc_job_error_9"));
    ASSERT_NE(error, nullptr);
    auto* retry = error->findChild<QPushButton*>(QStringLiteral("admin_ugc_job_retry_btn_9"));
    ASSERT_NE(retry, nullptr);
    retry->click();
    // The script is used up, so the retry's read succeeds with state 1 and the error line goes
    // away.
    EXPECT_EQ(f.reads.value(QStringLiteral("9")), before + 1);
    EXPECT_EQ(named(QStringLiteral("admin_ugc_job_error_9")), nullptr);
    // Spent budget: the stopped line.
    f.time.advance(2 * kAdminUgcJobBudgetMs);
    EXPECT_NE(named(QStringLiteral("admin_ugc_job_stopped_9")), nullptr);
}

TEST_F(EmergencyPaneTest, TheSubmitFollowsTheFormAndARefusalShowsItsNamedNotice) {
    AdminUgcEmergencyController& c = *pane->controller();
    auto* submit = named<QPushButton>(QStringLiteral("admin_ugc_em_submit"));
    ASSERT_NE(submit, nullptr);
    EXPECT_FALSE(submit->isEnabled());
    c.setIdsText(QStringLiteral("1 2"));
    c.setReasonText(QStringLiteral("spam"));
    // The same button as before, with no turn of the event loop in between: it is updated in place
    // and not redrawn like the cards.
    EXPECT_TRUE(submit->isEnabled());
    f.outcome = WriteOutcome<Json>::refused(Result::fromMap(Json{{"state", -1}, {"key", "ugc.emergency_quota"}}));
    submit->click();
    EXPECT_NE(named(QStringLiteral("admin_ugc_em_fail_quota")), nullptr);
    EXPECT_EQ(named(QStringLiteral("admin_ugc_em_result")), nullptr);
    f.outcome = WriteOutcome<Json>::done(Json{{"done", 2}, {"media_later", true}});
    // Can be sent again without typing because the refusal kept the reason.
    submit->click();
    EXPECT_EQ(named(QStringLiteral("admin_ugc_em_fail_quota")), nullptr);
    EXPECT_NE(named(QStringLiteral("admin_ugc_em_media_later")), nullptr);
    EXPECT_EQ(named(QStringLiteral("admin_ugc_em_to_job")), nullptr) << "no job in the reply";
    EXPECT_FALSE(submit->isEnabled()) << "the reason was cleared";
    // Still counts 2: an accepted takedown clears the reason but leaves the ids in their field.
    auto* count = named<QLabel>(QStringLiteral("admin_ugc_em_postids_count"));
    ASSERT_NE(count, nullptr);
    EXPECT_EQ(count->text(), zk::tr(QStringLiteral("admin_ugc_em_postids_count"), {{QStringLiteral("n"), QStringLiteral("2")}}));
}

}  // namespace admin_ugc_emergency_controller_test
}  // namespace zk
