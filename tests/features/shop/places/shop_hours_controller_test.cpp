// The opening-hours page's logic over a scripted source: the plan's checks
// before anything is sent (five segments, overlaps, a Sunday running past
// midnight into Monday), the 60 exceptions that are not past, the exception
// dates, the closed switch, the follow switch, a conflict that keeps the
// weekdays and dates this user touched, the rest, read-only pages and leaving.
#include "page_parts/shop/manage/shop_hours_controller.h"

#include "support/manual_time.h"
#include "support/test_util.h"

#include <gtest/gtest.h>

#include <deque>

namespace zk::test {

namespace shop_hours_controller_test_detail {

// Plays the server for the controller: loads and saves are answered from queues whose last entry
// repeats, and each save is recorded before its reply is chosen, so refused ones count too. The
// fixture's make() puts this source and recording callbacks into a controller, starts it, and the
// tests then edit, await a task and compare state, saves, toasts and closings. Both queues need at
// least one entry before they are read; make() sees to that. Weekdays run from 1, Monday, to 7,
// Sunday, and segments are minutes from midnight, which may run past 1440 into the next day.
class ScriptedHours : public ShopHoursSource {
public:
    bool edit = true;
    bool follows = false;
    bool rest = true;
    std::deque<ShopHours> loads;  // the last one stays
    bool loadFails = false;
    std::deque<Result> replies;  // the last one stays
    struct Save {
        QString version;
        ShopHours hours;
        bool follow = false;
    };
    QList<Save> saves;
    int loaded = 0;

    bool canEdit() const override { return edit; }
    bool followable() const override { return follows; }
    bool offersRest() const override { return rest; }
    QString title() const override { return QStringLiteral("Hours"); }
    QString followLabel() const override { return QStringLiteral("Follow"); }
    QCoro::Task<ShopHours> load() override {
        ++loaded;
        // Thrown before a reply is taken, so the queue is intact when a later load succeeds.
        // Inside a coroutine the exception reaches whoever awaits the task, not the caller of
        // load().
        if (loadFails) throw std::runtime_error("load failed");
        ShopHours h = loads.front();
        if (loads.size() > 1) loads.pop_front();
        co_return h;
    }
    QCoro::Task<Result> save(QString version, ShopHours hours, bool follow) override {
        saves << Save{version, hours, follow};
        Result r = replies.front();
        if (replies.size() > 1) replies.pop_front();
        co_return r;
    }
};

Result hoursOk(Json value = Json::object()) {
    return Result::fromMap(Json{{"state", 1}, {"key", "system.success"}, {"value", value}});
}

Result hoursFail(const char* key) {
    return Result::fromMap(Json{{"state", -1}, {"key", key}, {"message", ""}});
}

// The default today is the day of the fixture's clock; an empty text stands for a server that sent
// no day. Fields not set here, such as follow and the rest, keep the defaults of ShopHours.
ShopHours hoursWith(QMap<int, QList<ShopSeg>> week, QList<ShopExc> exc = {}, const char* version = "v1",
                    const char* today = "2026-03-02") {
    ShopHours h;
    h.week = std::move(week);
    h.exc = std::move(exc);
    h.version = QString::fromLatin1(version);
    h.today = QString::fromLatin1(today);
    return h;
}

}  // namespace shop_hours_controller_test_detail

using namespace shop_hours_controller_test_detail;

class ShopHoursControllerTest : public ::testing::Test {
protected:
    // 2026-03-02 10:00 UTC, a Monday.
    ManualClock clock{1'772'445'600'000};

    ShopManage store(qint64 state = 1) const {
        ShopManage s;
        s.merchantid = QStringLiteral("1001");
        s.state = state;
        s.tz = QStringLiteral("Asia/Kuala_Lumpur");
        s.my.rel = 1;
        return s;
    }

    // The argument s counts only when withStore is false; otherwise store() is used. Whatever was
    // in source->loads is replaced, so a test that needs another answer for a later load sets it
    // after this call. Replies already scripted are kept.
    std::unique_ptr<ShopHoursController> make(ShopHours loaded, ShopManage s = {}, bool withStore = true) {
        source->loads = {std::move(loaded)};
        if (source->replies.empty()) source->replies = {hoursOk()};
        ShopHoursDeps d;
        // The controller shares the source of this moment. Giving the fixture a new source later
        // does not reach controllers already made.
        d.source = source;
        d.rest = [this](QString m, QString l, qint64 until) -> QCoro::Task<Result> {
            rests << std::make_tuple(m, l, until);
            co_return Result(restReply);  // a copy: a member is not handed over
        };
        // Records the range the controller offers and answers with the fixture's day as it is at
        // that time; an unset day answers nullopt.
        d.pickDay = [this](QString, QDate initial, QDate min, QDate max) -> QCoro::Task<std::optional<QDate>> {
            ranges << ShopExcRange{initial, min, max};
            co_return std::optional<QDate>(day);
        };
        d.pickMoment = [this](QString, QDateTime, QDateTime, QDateTime) -> QCoro::Task<std::optional<qint64>> {
            co_return std::optional<qint64>(moment);
        };
        d.confirmLeave = [this]() -> QCoro::Task<bool> {
            ++asked;
            co_return leaveAnswer;
        };
        d.toast = [this](QString text, MessageType) { toasts << text; };
        d.clock = &clock;
        auto c = std::make_unique<ShopHoursController>(std::move(d), withStore ? store() : std::move(s), std::nullopt);
        // Connected before start(), so a closing during the start would be recorded as well.
        QObject::connect(c.get(), &ShopHoursController::closeWith, c.get(),
                         [this](std::optional<bool> r) { closed << r; });
        c->start();
        return c;
    }

    std::shared_ptr<ScriptedHours> source = std::make_shared<ScriptedHours>();
    QList<std::tuple<QString, QString, qint64>> rests;
    Result restReply = hoursOk();
    QList<ShopExcRange> ranges;
    std::optional<QDate> day;
    std::optional<qint64> moment;
    int asked = 0;
    bool leaveAnswer = true;
    QStringList toasts;
    // One entry for each closeWith signal: true after a successful save, nullopt after leaving
    // without one.
    QList<std::optional<bool>> closed;
};

TEST_F(ShopHoursControllerTest, APlanThatFailsItsCheckSendsNothingAndSaysWhy) {
    struct Case {
        const char* name;
        int day;
        QList<ShopSeg> segs;
        // The week as loaded, before the edit of this case; it supplies the neighbouring day for
        // the cases across midnight.
        QMap<int, QList<ShopSeg>> others;
        const char* fault;  // "" saves
    };
    // Touching ends are allowed, shared minutes are not: 540 to 750 meets 720 to 1080 in 30
    // minutes and fails. Sunday's 1200 to 1560 takes Monday's first 120 minutes, so Monday may
    // start at 120 but not at 60. The five segments do not overlap, so only their number is
    // refused. A day may be filled to 1440, while 1441 gives the overlap error.
    const Case cases[] = {
        {"five segments", 3, {{0, 10}, {20, 30}, {40, 50}, {60, 70}, {80, 90}}, {}, "shopm_err_hours_too_many"},
        {"touching halves", 1, {{540, 720}, {720, 1080}}, {}, ""},
        {"half an hour over", 1, {{540, 750}, {720, 1080}}, {}, "shopm_err_hours_overlap"},
        // Sunday 20:00 to 02:00 runs into Monday.
        {"Monday inside Sunday's night", 1, {{60, 600}}, {{7, {{1200, 1560}}}}, "shopm_err_hours_overlap"},
        {"Monday after Sunday's night", 1, {{120, 600}}, {{7, {{1200, 1560}}}}, ""},
        {"a whole day", 2, {{0, 1440}}, {}, ""},
        {"longer than a day", 2, {{0, 1441}}, {}, "shopm_err_hours_overlap"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // A new source for each case, set before make(), keeps the saves of one case out of the
        // next; toasts and closings belong to the fixture and are cleared by hand.
        source = std::make_shared<ScriptedHours>();
        toasts.clear();
        closed.clear();
        auto c = make(hoursWith(k.others));
        ASSERT_TRUE(c->state().get().loaded);
        c->setDay(k.day, k.segs);
        await(c->saveTask());
        if (*k.fault) {
            EXPECT_TRUE(source->saves.isEmpty());
            EXPECT_EQ(c->state().get().error, zk::tr(QString::fromLatin1(k.fault)));
            EXPECT_EQ(toasts, QStringList{zk::tr(QString::fromLatin1(k.fault))});
            // The counter stands at one after one refused save, alongside the error text and the
            // toast.
            EXPECT_EQ(c->state().get().errorRaised, 1u);
            EXPECT_TRUE(closed.isEmpty());
            // The next edit clears the notice.
            c->setDay(k.day, {});
            EXPECT_TRUE(c->state().get().error.isEmpty());
        } else {
            ASSERT_EQ(source->saves.size(), 1);
            // The version that came with the load goes back with the save.
            EXPECT_EQ(source->saves[0].version, "v1");
            EXPECT_EQ(source->saves[0].hours.week.value(k.day), k.segs);
            EXPECT_EQ(closed, (QList<std::optional<bool>>{true}));
        }
    }
}

TEST_F(ShopHoursControllerTest, SixtyExceptionsAheadAreTheMostAndPastOnesAreNeitherCountedNorSent) {
    // Two exceptions before today and 59 from 2 March to 29 April make 61 entries, of which 59
    // count against the limit.
    QList<ShopExc> exc{ShopExc{"2026-02-01", {}}, ShopExc{"2026-02-02", {{600, 700}}}};
    for (int i = 0; i < 59; ++i) exc << ShopExc{QDate(2026, 3, 2).addDays(i).toString(Qt::ISODate), {}};
    auto c = make(hoursWith({}, exc));
    EXPECT_EQ(c->liveExcCount(), 59);
    EXPECT_TRUE(c->canAddExc()) << "59 ahead: one more may be added";
    // Later than the dates above, so it must end up last in the sorted list.
    day = QDate(2026, 12, 24);
    await(c->addExcTask());
    ASSERT_EQ(ranges.size(), 1);
    EXPECT_EQ(ranges[0].min, QDate(2026, 3, 2)) << "the server's day is the first pickable one";
    EXPECT_EQ(ranges[0].initial, QDate(2026, 3, 2));
    // 366 days after today: 2 March 2027 is 365 days on, and the range includes one day more.
    EXPECT_EQ(ranges[0].max, QDate(2027, 3, 3));
    EXPECT_EQ(c->liveExcCount(), 60);
    EXPECT_FALSE(c->canAddExc());
    await(c->addExcTask());
    EXPECT_EQ(ranges.size(), 1) << "the wheel does not open at 60";
    // The past entry is still at the front of the edited list; it is left out only of what is
    // sent.
    EXPECT_TRUE(c->isPast(c->state().get().edit.exc[0]));

    await(c->saveTask());
    ASSERT_EQ(source->saves.size(), 1);
    const QList<ShopExc>& sent = source->saves[0].hours.exc;
    EXPECT_EQ(sent.size(), 60);
    // Today itself is not past, so the exception of 2 March is the first one sent.
    EXPECT_EQ(sent.first().date, "2026-03-02") << "past exceptions are dropped";
    EXPECT_EQ(sent.last().date, "2026-12-24") << "a new date is sorted in";
}

TEST_F(ShopHoursControllerTest, ExceptionDatesSwitchesAndTheirRange) {
    // No server day: from the device's yesterday, starting at its today.
    auto c = make(hoursWith({{1, {{1320, 1500}}}}, {ShopExc{"2026-03-10", {}}}, "v1", ""));
    // The picker answers with the date that already has an exception, so the list must keep one
    // entry and the page stay clean.
    day = QDate(2026, 3, 10);
    await(c->addExcTask());
    ASSERT_EQ(ranges.size(), 1);
    EXPECT_EQ(ranges[0].min, QDate(2026, 3, 1));
    EXPECT_EQ(ranges[0].initial, QDate(2026, 3, 2));
    EXPECT_EQ(c->state().get().edit.exc.size(), 1) << "a date that has an exception changes nothing";
    EXPECT_FALSE(c->state().get().dirty);

    day = QDate(2026, 3, 4);
    await(c->addExcTask());
    const QList<ShopExc>& exc = c->state().get().edit.exc;
    // The 4th is sorted in ahead of the 10th, so from here index 0 is the new date and index 1 the
    // loaded one.
    ASSERT_EQ(exc.size(), 2);
    EXPECT_EQ(exc[0].date, "2026-03-04");
    EXPECT_TRUE(exc[0].seg.isEmpty()) << "a new date starts closed";

    c->setExcClosed(0, false);
    // Opening a closed date gives it one segment to start from, 10:00 to 15:00; closing it again
    // empties the list and does not remember the segment.
    EXPECT_EQ(c->state().get().edit.exc[0].seg, (QList<ShopSeg>{{600, 900}}));
    c->setExcClosed(0, true);
    EXPECT_TRUE(c->state().get().edit.exc[0].seg.isEmpty());

    // 2026-03-10 is a Tuesday: Monday's 22:00 to 01:00 runs into it.
    EXPECT_EQ(c->weekBefore(QStringLiteral("2026-03-10")), (QList<ShopSeg>{{1320, 1500}}));
    // Monday's 1500 is 60 minutes past midnight, so a start at 30 clashes and the later start at
    // 60 only touches. Exceptions are thus checked against the weekday before them.
    c->setExcSegs(1, {{30, 120}});
    await(c->saveTask());
    EXPECT_EQ(c->state().get().error, zk::tr(QStringLiteral("shopm_err_hours_overlap")));
    c->setExcSegs(1, {{60, 120}});
    // Takes out the 4th, so the 10th alone is left to be sent.
    c->removeExc(0);
    await(c->saveTask());
    ASSERT_EQ(source->saves.size(), 1);
    ASSERT_EQ(source->saves[0].hours.exc.size(), 1);
    EXPECT_EQ(source->saves[0].hours.exc[0].toJson(),
              (Json{{"date", "2026-03-10"}, {"seg", {{{"s", 60}, {"e", 120}}}}}));
}

TEST_F(ShopHoursControllerTest, FollowingSkipsTheCheckAndOnlyAFollowableSourceOffersIt) {
    auto plain = make(hoursWith({}));
    plain->setFollow(true);
    // With follows false in the source, the switch is ignored rather than reported.
    EXPECT_FALSE(plain->state().get().edit.follow) << "the store's own hours follow nothing";

    source = std::make_shared<ScriptedHours>();
    source->follows = true;
    // The same five segments that are refused as too many when the store keeps its own hours.
    ShopHours following = hoursWith({{2, {{0, 10}, {20, 30}, {40, 50}, {60, 70}, {80, 90}}}});
    following.follow = true;
    auto c = make(following);
    EXPECT_TRUE(c->state().get().edit.follow);
    await(c->saveTask());
    ASSERT_EQ(source->saves.size(), 1) << "an invalid plan under the follow switch is not checked";
    EXPECT_TRUE(source->saves[0].follow);
}

TEST_F(ShopHoursControllerTest, AConflictKeepsTheTouchedWeekdaysAndDatesAndTakesTheRest) {
    const QList<ShopExc> mineExc{ShopExc{"2026-03-05", {}}, ShopExc{"2026-03-06", {}}};
    ShopHours first = hoursWith({{1, {{540, 1080}}}, {2, {{540, 1080}}}}, mineExc, "v1");
    // Another manager changed Tuesday, Wednesday and the 6th, and added the 7th.
    ShopHours stored = hoursWith(
        {{1, {{540, 1080}}}, {2, {{600, 1200}}}, {3, {{480, 600}}}},
        {ShopExc{"2026-03-05", {}}, ShopExc{"2026-03-06", {{60, 120}}}, ShopExc{"2026-03-07", {}}}, "v2", "2026-03-03");
    stored.tz = QStringLiteral("Asia/Singapore");
    stored.restUntilMs = 5;
    stored.restNote = QStringLiteral("lunch");
    source->loads = {first};
    // Set before make(), which keeps scripted replies: the first save meets the conflict, the
    // second goes through.
    source->replies = {hoursFail("shop.conflict"), hoursOk()};
    auto c = make(first);
    // Must come after make(), whose start has already read the first hours; this is what the
    // controller reads after the conflict.
    source->loads = {stored};
    c->setDay(1, {{600, 900}});      // Monday: this user's
    c->setExcSegs(0, {{600, 700}});  // the 5th: this user's
    await(c->saveTask());
    // The conflict leads to a read and a merge but not to a second save: the page stays open and
    // the user has to save again.
    ASSERT_EQ(source->saves.size(), 1);
    EXPECT_EQ(toasts, QStringList{zk::tr(QStringLiteral("shopm_conflict_merged"))});
    EXPECT_TRUE(closed.isEmpty());
    const ShopHoursState& s = c->state().get();
    // Merging goes by weekday and by date. Monday and the 5th were edited here and stay, while
    // Tuesday, Wednesday and the 6th come from the stored hours, and the 7th is added.
    EXPECT_EQ(s.edit.week.value(1), (QList<ShopSeg>{{600, 900}}));
    EXPECT_EQ(s.edit.week.value(2), (QList<ShopSeg>{{600, 1200}})) << "untouched: the other manager's";
    EXPECT_EQ(s.edit.week.value(3), (QList<ShopSeg>{{480, 600}}));
    ASSERT_EQ(s.edit.exc.size(), 3);
    EXPECT_EQ(s.edit.exc[0].seg, (QList<ShopSeg>{{600, 700}}));
    EXPECT_EQ(s.edit.exc[1].seg, (QList<ShopSeg>{{60, 120}}));
    EXPECT_EQ(s.edit.exc[2].date, "2026-03-07");
    EXPECT_EQ(s.loaded->version, "v2");
    EXPECT_EQ(s.loaded->tz, "Asia/Singapore");
    EXPECT_EQ(s.loaded->today, "2026-03-03");
    // Version, zone and today are taken over from the newly read hours, but their rest note is
    // not.
    EXPECT_TRUE(s.loaded->restNote.isEmpty());
    // The merged plan still holds edits that no save has accepted.
    EXPECT_TRUE(s.dirty);

    await(c->saveTask());
    ASSERT_EQ(source->saves.size(), 2);
    EXPECT_EQ(source->saves[1].version, "v2") << "the second save writes over the newer version";
    EXPECT_EQ(source->saves[1].hours.week.value(2), (QList<ShopSeg>{{600, 1200}}));
    EXPECT_EQ(closed, (QList<std::optional<bool>>{true}));
}

TEST_F(ShopHoursControllerTest, AConflictWhoseReadFailsKeepsEverything) {
    source->replies = {hoursFail("shop.conflict")};
    auto c = make(hoursWith({}));
    c->setDay(4, {{60, 120}});
    // Set after make(), so the first load succeeds and only the read that follows the conflict
    // throws.
    source->loadFails = true;
    await(c->saveTask());
    EXPECT_EQ(toasts, QStringList{zk::tr(QStringLiteral("shopm_conflict_refresh_failed"))});
    EXPECT_EQ(c->state().get().edit.week.value(4), (QList<ShopSeg>{{60, 120}}));
    // Keeping the old version along with the edits leaves the page as it was before the attempt,
    // and saving is off again so that another one can be made.
    EXPECT_EQ(c->state().get().loaded->version, "v1");
    EXPECT_FALSE(c->state().get().saving);
}

TEST_F(ShopHoursControllerTest, TheRestStartsAndEndsApartFromThePlan) {
    auto c = make(hoursWith({}));
    EXPECT_EQ(c->restText(), zk::tr(QStringLiteral("shopm_rest_none")));
    c->setDay(5, {{60, 120}});
    // Two hours ahead of the clock, so the rest counts as active once it is accepted.
    moment = clock.nowMs() + 7'200'000;
    restReply = hoursOk(Json{{"version", "v9"}});
    // nullopt has the controller ask pickMoment for the end, while a number is used as it is, with
    // 0 ending the rest.
    await(c->restTask(std::nullopt));
    ASSERT_EQ(rests.size(), 1);
    EXPECT_EQ(rests[0], std::make_tuple(QStringLiteral("1001"), QStringLiteral("0"), *moment));
    EXPECT_TRUE(c->restActive());
    // A rest also moves the version of the stored hours: the one in the reply replaces v1, and the
    // unsaved plan is left alone.
    EXPECT_EQ(c->state().get().loaded->version, "v9");
    EXPECT_TRUE(c->state().get().dirty) << "the plan's edits stay";
    EXPECT_EQ(c->state().get().edit.week.value(5), (QList<ShopSeg>{{60, 120}}));

    // The reply succeeds but carries its version as a number, so the rest ends and v9 stays.
    restReply = hoursOk(Json{{"version", 12}});
    await(c->restTask(0));
    ASSERT_EQ(rests.size(), 2);
    EXPECT_EQ(std::get<2>(rests[1]), 0) << "ending asks nothing and posts 0";
    EXPECT_FALSE(c->restActive());
    EXPECT_EQ(c->restText(), zk::tr(QStringLiteral("shopm_rest_none")));
    EXPECT_EQ(c->state().get().loaded->version, "v9") << "a version that is not text is not taken";

    restReply = hoursFail("shop.locked");
    // A moment in the future, so a rest wrongly taken over from the refused reply would show as
    // active.
    moment = clock.nowMs() + 60'000;
    await(c->restTask(std::nullopt));
    EXPECT_FALSE(c->restActive()) << "a refused rest changes nothing";
    // None of the three rest calls closes the page; saving the plan and leaving do that.
    EXPECT_TRUE(closed.isEmpty());
}

TEST_F(ShopHoursControllerTest, ALockedStoreOrASourceWithoutRightsIsReadOnly) {
    struct Case {
        const char* name;
        qint64 state;
        bool canEdit;
        bool readOnly;
    };
    // States 1 and 2 can be edited, 4 and 0 cannot, and without the right to edit even state 1 is
    // read-only.
    for (const Case& k : {Case{"open", 1, true, false}, Case{"paused", 2, true, false}, Case{"closed", 4, true, true},
                          Case{"in review", 0, true, true}, Case{"no right", 1, false, true}}) {
        SCOPED_TRACE(k.name);
        source = std::make_shared<ScriptedHours>();
        source->edit = k.canEdit;
        // withStore is false here so that the store with this case's state is used instead of the
        // default one.
        auto c = make(hoursWith({}), store(k.state), false);
        EXPECT_EQ(c->readOnly(), k.readOnly);
        EXPECT_EQ(c->canSave(), !k.readOnly);
        // On a read-only page both calls are ignored: the edit leaves the state clean and the rest
        // posts nothing.
        c->setDay(1, {{60, 120}});
        await(c->restTask(0));
        EXPECT_EQ(c->state().get().dirty, !k.readOnly);
        EXPECT_EQ(rests.isEmpty(), k.readOnly);
        // The list belongs to the fixture and would otherwise carry a rest into the next case,
        // which the renewed source does not.
        rests.clear();
    }
}

TEST_F(ShopHoursControllerTest, LeavingAsksOnlyWithEdits) {
    auto c = make(hoursWith({}));
    // Without edits the page closes at once and the question is not put.
    await(c->leave());
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(closed.size(), 1);
    c->setDay(1, {{60, 120}});
    leaveAnswer = false;
    await(c->leave());
    EXPECT_EQ(asked, 1);
    // Still the one closing from above: the refusal adds none, and the edit remains, so the next
    // leave() asks again.
    EXPECT_EQ(closed.size(), 1) << "kept editing";
    leaveAnswer = true;
    await(c->leave());
    EXPECT_EQ(closed.last(), std::nullopt);
}

TEST_F(ShopHoursControllerTest, AFailedLoadShowsTheRetry) {
    source->loads = {hoursWith({})};
    // Set before make(), since the controller already loads in its start.
    source->loadFails = true;
    // The exception does not come out of start(); it ends up as the failed flag, and saving is
    // barred while nothing is loaded.
    auto c = make(hoursWith({}));
    EXPECT_TRUE(c->state().get().failed);
    EXPECT_FALSE(c->canSave());
    source->loadFails = false;
    await(c->load());
    EXPECT_FALSE(c->state().get().failed);
    // The loaded week was empty, yet the edited one has an entry for each weekday. QMap returns
    // its keys in ascending order, so the comparison is stable.
    EXPECT_EQ(c->state().get().edit.week.keys(), (QList<int>{1, 2, 3, 4, 5, 6, 7}));
}

}  // namespace zk::test
