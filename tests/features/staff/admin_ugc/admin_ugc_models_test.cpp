/*
 * Runs the queue, post and console models without widgets, against a scripted server and scripted
 * sheets. Fakes supplies both sets of callbacks, takes its answers from plain fields and logs what
 * the models asked for, so a test sets a field, drives a model and reads the logs. The callbacks
 * point back into the Fakes object and read its fields when called: it must be declared before the
 * models that use it, and an answer may be changed between two steps. Gate holds one reply back
 * where a test needs an overlap.
 */
#include "features/staff/admin_ugc/admin_ugc_models.h"

#include "core/async_util.h"
#include "core/keep_captures.h"
#include "core/ready_task.h"
#include "support/test_util.h"

#include <qcoro/qcorosignal.h>

#include <gtest/gtest.h>

#include <memory>

namespace zk {

namespace admin_ugc_models_test {

// A reply held back until open().
struct Gate {
    std::unique_ptr<FlightSignal> signal = std::make_unique<FlightSignal>();
    bool opened = false;
    QCoro::Task<> wait() {
        // A gate opened before the wait begins lets it through at once; without the check the
        // coroutine would listen for a signal already emitted.
        if (!opened) co_await qCoro(signal.get(), &FlightSignal::done);
    }
    void open() {
        opened = true;
        Q_EMIT signal->done();
    }
};

// The type and target are fixed, so tests vary only the id, form and state. The default state 2 is
// what the queue pages carry.
AdminUgcItem item(const QString& id, int form = 1, int state = 2) {
    AdminUgcItem i;
    i.post.postid = id;
    i.post.type = 1;
    i.post.target = QStringLiteral("5001");
    i.post.form = form;
    i.post.state = state;
    return i;
}

// One call to judge as the model sent it, kept so that tests can check the action and the reason.
struct Judged {
    QString postid, action, reason;
    bool misleading = false;
};

WriteOutcome<Json> refusedBy(const char* key) {
    return WriteOutcome<Json>::refused(Result::fromMap(Json{{"state", -1}, {"key", key}}));
}

// The server and the sheets, answered as told.
struct Fakes {
    QList<AdminUgcQueuePage> pages;          // one per queue read, in order
    QList<std::shared_ptr<Gate>> pageGates;  // taken one per read while any are left
    QStringList cursors;                     // the cursor of each read
    int reads = 0;
    QList<Judged> judged;
    // Shared by judge, pin and feature, and read at the moment of the call.
    WriteOutcome<Json> judgeAnswer = WriteOutcome<Json>::done(Json::object());
    // No value stands for a reason sheet that was dismissed.
    std::optional<QString> reason = QStringLiteral("spam");
    QStringList reasonTitles;
    bool confirm = true;
    int confirms = 0;
    // One log across sheets and writes, since the purge test is about their sequence and separate
    // counters could not show it.
    QStringList order;  // "confirm", "reason", "judge", "pin", "feature"
    QStringList toasts;
    std::optional<AdminUgcItem> post = item(QStringLiteral("9"));
    std::optional<AdminUgcError> postError;
    int postReads = 0;
    int typeReads = 0;
    std::optional<AdminUgcError> typesError;
    QList<AdminUgcType> types;
    bool decided = false;  // what the post page answers

    AdminUgcCalls calls() {
        AdminUgcCalls c;
        // This read can suspend at a gate and uses pages afterwards, so its captures have to be
        // kept alive until then.
        c.queue = keepCaptures([this](QString cursor, int, bool, int) -> QCoro::Task<AdminUgcQueuePage> {
            cursors << cursor;
            // The number is taken before the wait, so a held read keeps its own page. If read 1 is
            // held while read 2 is answered, read 1 still returns pages[1] when its gate opens.
            const int n = reads++;
            // Gates are used up one per read; once the list is empty, later reads answer at once.
            std::shared_ptr<Gate> gate = pageGates.isEmpty() ? nullptr : pageGates.takeFirst();
            if (gate) co_await gate->wait();
            // Reading past the scripted pages gives a default page rather than an index out of
            // range.
            co_return n < pages.size() ? pages[n] : AdminUgcQueuePage{};
        });
        c.judge = [this](UgcPost p, QString action, bool misleading, QString reason) {
            order << QStringLiteral("judge");
            // Follows the field order of Judged, where the reason comes before the flag; the call
            // itself has them the other way round.
            judged.append({p.postid, action, reason, misleading});
            return readyTask(judgeAnswer);
        };
        c.pin = [this](UgcPost, bool) {
            order << QStringLiteral("pin");
            return readyTask(judgeAnswer);
        };
        c.feature = [this](UgcPost, bool) {
            order << QStringLiteral("feature");
            return readyTask(judgeAnswer);
        };
        c.post = [this](QString) -> QCoro::Task<AdminUgcItem> {
            ++postReads;
            // Inside a coroutine the exception is stored in the task and reaches the model when it
            // awaits, as a failed request would. There is no suspension here, so the lambda's
            // captures need no further care.
            if (postError) throw *postError;
            co_return AdminUgcItem(*post);
        };
        c.types = [this]() -> QCoro::Task<QList<AdminUgcType>> {
            ++typeReads;
            if (typesError) throw *typesError;
            co_return types;
        };
        return c;
    }
    AdminUgcPorts ports() {
        AdminUgcPorts p;
        p.pickReason = [this](QString title) {
            order << QStringLiteral("reason");
            // The title is logged even when the answer is a dismissal, so it shows that the sheet
            // was opened.
            reasonTitles << title;
            return readyTask(reason);
        };
        p.confirmPurge = [this] {
            order << QStringLiteral("confirm");
            ++confirms;
            return readyTask(confirm);
        };
        p.done = [this](QString text) { toasts << text; };
        // True means the post was decided on its own page, which makes the queue drop it.
        p.openPost = [this](QString, std::optional<QList<AdminUgcType>>) { return readyTask(decided); };
        p.unitOn = [] { return true; };
        return p;
    }
};

// An empty cursor marks the last page: the queue reports ended() after reading one.
AdminUgcQueuePage page(const QStringList& ids, const QString& cursor) {
    AdminUgcQueuePage p;
    for (const QString& id : ids) p.items << item(id);
    p.cursor = cursor;
    return p;
}

QStringList ids(const AdminUgcQueueModel& m) {
    QStringList out;
    for (const AdminUgcItem& i : m.items()) out << i.post.postid;
    return out;
}

TEST(AdminUgcQueue, DecidedPostsLeaveAndTheListTopsItselfUpBelowFive) {
    Fakes f;
    f.pages = {page({"1", "2", "3", "4", "5", "6", "7"}, "c2"), page({"7", "8"}, "")};
    AdminUgcQueueModel m(f.calls(), f.ports(), false, {}, std::nullopt);
    test::await(m.load(true));
    ASSERT_EQ(ids(m).size(), 7);
    // Index 0 is a different post each time, because an approved post leaves the list: 1, then 2,
    // then 3.
    test::await(m.act(m.items()[0], QStringLiteral("approve")));
    test::await(m.act(m.items()[0], QStringLiteral("approve")));
    EXPECT_EQ(f.reads, 1);  // six and five left: nothing loaded
    test::await(m.act(m.items()[0], QStringLiteral("approve")));
    // The third approval leaves four posts, which starts a read the test has no task for. It
    // therefore spins until the second read has happened and loading is over.
    ASSERT_TRUE(test::spinUntil([&] { return f.reads == 2 && !m.loading(); }));
    EXPECT_EQ(f.cursors, (QStringList{"", "c2"}));
    EXPECT_EQ(ids(m), (QStringList{"4", "5", "6", "7", "8"}));  // the repeated 7 once
    EXPECT_TRUE(m.ended());
    EXPECT_EQ(f.toasts.size(), 3);
    EXPECT_TRUE(f.judged[0].reason.isEmpty());  // a pass sends no reason
}

TEST(AdminUgcQueue, AFreshStartDropsTheLateReplyOfTheOlderList) {
    Fakes f;
    auto slow = std::make_shared<Gate>();
    // Matched by read number: the first load gets "1", the held next page gets "old" and the fresh
    // start gets "new".
    f.pages = {page({"1"}, "c2"), page({"old"}, ""), page({"new"}, "")};
    AdminUgcQueueModel m(f.calls(), f.ports(), false, {}, std::nullopt);
    test::await(m.load(true));
    // Set only after the first load, so the gate goes to the next page and the fresh start after
    // it finds none and is answered at once.
    f.pageGates = {slow};
    // Started without being awaited, as awaiting it would block on the closed gate.
    m.launch(m.load());  // the next page, held
    ASSERT_TRUE(m.loading());
    test::await(m.load(true));
    EXPECT_EQ(ids(m), QStringList{"new"});
    // The older read now returns its page. Had the model accepted it, "old" would stand in the
    // list beside "new".
    slow->open();
    QCoreApplication::processEvents();
    EXPECT_EQ(ids(m), QStringList{"new"});
    EXPECT_FALSE(m.loading());
}

TEST(AdminUgcQueue, DecisionsByQueueAndTheirOutcomes) {
    struct Case {
        bool sample;
        QString decline;       // what the reject-side button sends
        QString reasonTitle;   // of its reason sheet
    };
    // The sample flag alone changes what declining means: "reject" in the review queue, "remove"
    // in the sample queue, each with its own sheet title. The outcomes below are the same for
    // both.
    for (const Case& c : {Case{false, "reject", "admin_ugc_reject_title"}, Case{true, "remove", "admin_ugc_remove_title"}}) {
        SCOPED_TRACE(c.decline.toStdString());
        Fakes f;
        f.pages = {page({"1", "2", "3", "4", "5", "6"}, "c")};
        AdminUgcQueueModel m(f.calls(), f.ports(), c.sample, {}, std::nullopt);
        test::await(m.load(true));
        f.reason = std::nullopt;  // the sheet dismissed: nothing is sent
        // This call returns no task to await, so the event loop is run before checking that
        // nothing was sent.
        m.decline(m.items()[0]);
        QCoreApplication::processEvents();
        EXPECT_TRUE(f.judged.isEmpty());
        // A dismissed sheet must free the post again, or it could no longer be acted on.
        EXPECT_FALSE(m.busy(QStringLiteral("1")));
        f.reason = QStringLiteral("spam");
        f.judgeAnswer = refusedBy("ugc.not_allowed");  // refused: the post stays
        test::await(m.act(m.items()[0], c.decline));
        EXPECT_EQ(f.judged.last().action, c.decline);
        EXPECT_EQ(f.reasonTitles.last(), c.reasonTitle);
        EXPECT_EQ(ids(m).size(), 6);
        f.judgeAnswer = refusedBy("ugc.already_handled");  // settled elsewhere: it leaves, no toast
        test::await(m.act(m.items()[0], QStringLiteral("approve")));
        EXPECT_EQ(ids(m).size(), 5);
        f.judgeAnswer = WriteOutcome<Json>::left();  // verification left: nothing decided
        test::await(m.act(m.items()[0], QStringLiteral("approve")));
        EXPECT_EQ(ids(m).size(), 5);
        EXPECT_TRUE(f.toasts.isEmpty());
        f.decided = true;  // decided on its page
        test::await(m.open(m.items()[0]));
        // Four posts are below the top-up limit of five, so another read may start. Only one page
        // is scripted, so that read would bring no posts and the count stays at four.
        EXPECT_EQ(ids(m).size(), 4);
    }
}

TEST(AdminUgcQueue, AFailedPageKeepsTheListAndStopsLoadingByScroll) {
    Fakes f;
    f.pages = {page({"1"}, "c2")};
    AdminUgcQueueModel m(f.calls(), f.ports(), false, {}, std::nullopt);
    test::await(m.load(true));
    AdminUgcCalls calls = f.calls();
    int failing = 0;
    // Replaces only the queue call in a copy of the callbacks; the first model keeps the working
    // one.
    calls.queue = [&failing](QString, int, bool, int) -> QCoro::Task<AdminUgcQueuePage> {
        ++failing;
        throw AdminUgcError(QStringLiteral("system.busy"), QStringLiteral("busy"));
        // Never reached, but it makes the lambda a coroutine. Without it the exception would leave
        // the call itself instead of being stored in the task the model awaits.
        co_return AdminUgcQueuePage{};
    };
    AdminUgcQueueModel failed(calls, f.ports(), false, {}, std::nullopt);
    test::await(failed.load(true));
    EXPECT_TRUE(failed.failed());
    EXPECT_EQ(failed.error()->key(), QStringLiteral("system.busy"));
    failed.scrolled(0);
    QCoreApplication::processEvents();
    EXPECT_EQ(failing, 1);  // no loading by scroll until a retry
    EXPECT_EQ(ids(m), QStringList{"1"});
}

TEST(AdminUgcPost, PurgeAsksFirstThenForAReasonAndTheOutcomeSetsTheResult) {
    Fakes f;
    AdminUgcPostModel m(f.calls(), f.ports(), QStringLiteral("9"), std::nullopt);
    test::await(m.load());
    EXPECT_EQ(f.typeReads, 1);  // not given: read by the page
    // Built by hand and passed straight to decide(), so the test does not depend on which actions
    // the page would offer for this post.
    const AdminUgcAction purge{QStringLiteral("purge"), QStringLiteral("admin_ugc_purge"), AdminUgcAction::Kind::danger,
                               QStringLiteral("purge")};
    f.confirm = false;
    test::await(m.decide(purge));
    // A refused confirmation ends the decision there: no reason is asked for and nothing is sent.
    EXPECT_EQ(f.order, QStringList{"confirm"});
    f.confirm = true;
    f.judgeAnswer = refusedBy("ugc.gone");
    test::await(m.decide(purge));
    // The log spans both attempts: the first "confirm" is from the refused one, the other three
    // entries are from the second.
    EXPECT_EQ(f.order, (QStringList{"confirm", "confirm", "reason", "judge"}));
    EXPECT_EQ(f.reasonTitles, QStringList{"admin_ugc_remove_title"});
    // The write was refused with "ugc.gone", yet the result is true, because the post is settled
    // and should leave the opener's list.
    EXPECT_TRUE(m.changed());   // handled meanwhile: the opener drops it
    // One read from load() and one after the answer; the attempt stopped at the confirmation added
    // none.
    EXPECT_EQ(f.postReads, 2);  // read again after the outcome
    EXPECT_TRUE(f.toasts.isEmpty());
}

TEST(AdminUgcPost, APinAloneLeavesTheResultFalseAndLeavingWaitsForTheWrite) {
    Fakes f;
    f.typesError = AdminUgcError(QStringLiteral("system.busy"), {});
    AdminUgcPostModel m(f.calls(), f.ports(), QStringLiteral("9"), std::nullopt);
    test::await(m.load());
    // The page loads the post and the types separately, so a failed types read leaves the post
    // usable and only type() null.
    ASSERT_TRUE(m.item());  // the types' failure only hides pin and feature
    EXPECT_EQ(m.type(), nullptr);
    const AdminUgcAction pin{QStringLiteral("pin"), QStringLiteral("admin_ugc_pin"), AdminUgcAction::Kind::plain, {},
                             false, true};
    AdminUgcCalls calls = f.calls();
    auto gate = std::make_shared<Gate>();
    // The gate is captured by value, so it lives as long as the closure, which keepCaptures holds
    // while the write is suspended.
    calls.pin = keepCaptures([gate](UgcPost, bool) -> QCoro::Task<WriteOutcome<Json>> {
        co_await gate->wait();
        co_return WriteOutcome<Json>::done(Json::object());
    });
    AdminUgcPostModel held(calls, f.ports(), QStringLiteral("9"), std::nullopt);
    test::await(held.load());
    held.run(pin);
    // The page may not be left while a write is on its way, since its outcome still has to be
    // shown.
    EXPECT_FALSE(held.mayLeave());
    held.run(pin);  // ignored while busy
    gate->open();
    ASSERT_TRUE(test::spinUntil([&] { return held.mayLeave(); }));
    // Pinning does not decide the post, so whoever opened the page keeps it in the list.
    EXPECT_FALSE(held.changed());
    // A single toast also proves that the second run() was dropped and not queued behind the
    // first.
    EXPECT_EQ(f.toasts.size(), 1);
}

TEST(AdminUgcPost, AFailedReadShowsTheErrorAndAStateEightPostNoEmergency) {
    Fakes f;
    f.postError = AdminUgcError(QStringLiteral("ugc.not_allowed"), {});
    AdminUgcPostModel m(f.calls(), f.ports(), QStringLiteral("9"), std::nullopt);
    test::await(m.load());
    EXPECT_TRUE(m.failed());
    EXPECT_TRUE(adminUgcLockedOut(m.error()->key()));
    // The same model loads again, so a good read must also clear the error left by the failed one.
    f.postError.reset();
    // Both posts below have form 1, so the state alone decides the offer: 8 gives none, 1 gives
    // one.
    f.post = item(QStringLiteral("9"), 1, 8);
    test::await(m.load());
    EXPECT_FALSE(m.failed());
    EXPECT_FALSE(m.emergencyOffered());
    f.post = item(QStringLiteral("9"), 1, 1);
    test::await(m.load());
    EXPECT_TRUE(m.emergencyOffered());
}

TEST(AdminUgcConsole, TabsAreBuiltOnFirstSelectionAndTheSameFilterChangesNothing) {
    Fakes f;
    AdminUgcConsoleController c(f.calls());
    EXPECT_TRUE(c.built(AdminUgcConsoleController::review));
    EXPECT_FALSE(c.built(AdminUgcConsoleController::sample));
    int filters = 0;
    QObject frame;  // dies before the locals the lambdas below write, and ends their connections
    QObject::connect(&c, &AdminUgcConsoleController::filterChanged, &frame, [&filters] { ++filters; });
    c.select(AdminUgcConsoleController::sample);
    c.select(AdminUgcConsoleController::review);
    // A tab stays built after another is selected; leaving it does not undo the first selection.
    EXPECT_TRUE(c.built(AdminUgcConsoleController::sample));
    EXPECT_FALSE(c.built(AdminUgcConsoleController::typesTab));
    // Equal to the starting filter, so no signal is sent. Of the three calls only the first {3, 4}
    // is a change, hence a count of 1.
    c.setFilter({0, 0});
    c.setFilter({3, 4});
    c.setFilter({3, 4});
    EXPECT_EQ(filters, 1);
    // Counts the fields that are not zero: {3, 4} gives 2 and {3, 0} gives 1.
    EXPECT_EQ(c.filter().active(), 2);
    EXPECT_EQ((AdminUgcFilter{3, 0}).active(), 1);
    EXPECT_EQ(c.filter().key(), QStringLiteral("3_4"));
    EXPECT_TRUE(c.filterShown());
    c.select(AdminUgcConsoleController::reports);
    // The filter set above is still in place; it is the reports tab that hides it.
    EXPECT_FALSE(c.filterShown());

    // The sheet: a dismissed one and the same filter change nothing; another form replaces it.
    std::optional<AdminUgcFilter> answer;
    AdminUgcConsoleController sheet(f.calls(), [&answer](QObject*, AdminUgcFilter, std::optional<QList<AdminUgcType>>) {
        return readyTask(answer);
    });
    int changes = 0;
    QObject sheetFrame;  // dies before the count, and ends its connection
    QObject::connect(&sheet, &AdminUgcConsoleController::filterChanged, &sheetFrame, [&changes] { ++changes; });
    test::await(sheet.chooseFilter(nullptr));
    // A filter of zeros is what the controller already has, so choosing it counts as no change.
    answer = AdminUgcFilter{};
    test::await(sheet.chooseFilter(nullptr));
    EXPECT_EQ(changes, 0);
    answer = AdminUgcFilter{0, 4};
    test::await(sheet.chooseFilter(nullptr));
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(sheet.filter().form, 4);

    f.typesError = AdminUgcError(QStringLiteral("system.busy"), {});
    test::await(c.loadTypes());
    EXPECT_TRUE(c.typesFailed());
    EXPECT_FALSE(c.types());
    f.typesError.reset();
    test::await(c.loadTypes());
    EXPECT_FALSE(c.typesFailed());
    // The scripted list is empty, so this shows that types read but empty differ from types not
    // read. The retry has also cleared the failure.
    EXPECT_TRUE(c.types());
}

}  // namespace admin_ugc_models_test

}  // namespace zk
