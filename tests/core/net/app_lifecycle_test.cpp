/*
 * Drives AppLifecycle through pauses, resumes, window changes and application states, and checks
 * which hooks it calls and in what order. The hooks append to lists that the tests compare, and a
 * manual clock supplies the times from which an absence is measured. The lock decision is checked
 * first as a plain function of two times and three flags, then through the hooks.
 */
#include "core/net/app_lifecycle.h"
#include "support/manual_time.h"
#include "support/test_util.h"

#include <QGuiApplication>
#include <QWindow>

#include <gtest/gtest.h>

namespace zk::test {

TEST(AppLifecycleTest, LockOnlyOnceTheDelayHasFullyPassed) {
    const QDateTime at(QDate(2026, 1, 1), QTime(12, 0, 0));
    struct Case {
        int afterSeconds;
        bool shown;
        bool secret;
        bool deferred;
        bool locks;
    };
    // The limit is 30000 ms and is inclusive: 29 s does not lock, exactly 30 s does. The last
    // three rows are long enough to lock, but each has one thing against it: the screen is already
    // shown, there is no secret, or the lock is deferred.
    const std::vector<Case> cases = {
        {29, false, true, false, false}, {30, false, true, false, true}, {3600, false, true, false, true},
        {3600, true, true, false, false}, {3600, false, false, false, false}, {3600, false, true, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.afterSeconds);
        EXPECT_EQ(AppLifecycle::shouldLock(at, at.addSecs(c.afterSeconds), 30000, c.shown, c.secret, c.deferred), c.locks);
    }
}

TEST(AppLifecycleTest, ResumeShowsTheUnlockScreenUnlessExcused) {
    test::ManualClock clock(QDateTime(QDate(2026, 1, 1), QTime(12, 0, 0)).toMSecsSinceEpoch());
    AppLifecycle life(&clock);
    QList<AppLifecycle::UnlockKind> shown;
    bool excused = false;
    // The hook reads the flag when it is called, so the test can change the answer between two
    // resumes.
    life.hooks().biometricExcuses = [&](const QDateTime&, const QDateTime&) { return excused; };
    life.hooks().lockState = [] {
        AppLifecycle::LockState s;
        s.hasSecret = true;
        s.unlockType = AppLifecycle::UnlockKind::password;
        return std::optional<AppLifecycle::LockState>(s);
    };
    life.hooks().showScreenUnlock = [&](AppLifecycle::UnlockKind k) { shown << k; };

    // The absence starts here and is not started again below. The resumes fall at 29 s (too
    // short), 30 s (excused) and 30 s (not excused), so the last one also shows that the earlier
    // resumes did not forget the starting time.
    life.inactive();
    clock.advance(29'000);
    life.resumed();
    EXPECT_TRUE(shown.isEmpty());
    clock.advance(1'000);
    excused = true;
    life.resumed();
    EXPECT_TRUE(shown.isEmpty());
    excused = false;
    life.resumed();
    EXPECT_EQ(shown, QList<AppLifecycle::UnlockKind>{AppLifecycle::UnlockKind::password});
}

TEST(AppLifecycleTest, PauseSavesEachPendingStateEvenWhenOneFails) {
    AppLifecycle life;
    QStringList calls;
    // The first step notes itself and then throws. The draft must still be saved, and the pause
    // hooks must still follow.
    life.hooks().flushSteps = {[&] {
                                   calls << "friend";
                                   throw std::runtime_error("db closed");
                               },
                               [&] { calls << "draft"; }};
    life.hooks().interruptMedia = [&] { calls << "media-off"; };
    life.hooks().pausePresence = [&] { calls << "presence-off"; };
    life.hooks().resumeMedia = [&] { calls << "media-on"; };
    life.hooks().resumePresence = [&] { calls << "presence-on"; };
    life.stateChange(AppLifecycle::State::paused);
    // Hidden after paused is the same absence, so the expected list holds each pause step once.
    life.stateChange(AppLifecycle::State::hidden);
    life.stateChange(AppLifecycle::State::resumed);
    EXPECT_EQ(calls, (QStringList{"friend", "draft", "media-off", "presence-off", "media-on", "presence-on"}));
}

// Records the pause and resume steps the lifecycle takes.
struct StepLog {
    QStringList calls;
    // pausesOnly: only the pause and resume steps, not the flush and lock check
    // that focus changes (which the window system sends when it likes) also run.
    void attachTo(AppLifecycle& life, bool pausesOnly = false) {
        // The hooks capture this, so the log must stay where it is while the lifecycle can call
        // them.
        if (!pausesOnly) life.hooks().flushSteps = {[this] { calls << "flush"; }};
        life.hooks().interruptMedia = [this] { calls << "media-off"; };
        life.hooks().pausePresence = [this] { calls << "presence-off"; };
        life.hooks().resumeMedia = [this] { calls << "media-on"; };
        life.hooks().resumePresence = [this] { calls << "presence-on"; };
        if (pausesOnly) return;
        // The empty optional gives the lifecycle no lock state to act on, while the entry shows
        // that the check was made.
        life.hooks().lockState = [this] {
            calls << "lock-check";
            return std::optional<AppLifecycle::LockState>();
        };
    }
    // Empties the log as it reads it, so an expectation covers just the steps since the last one.
    QStringList take() { return std::exchange(calls, {}); }
};

TEST(AppLifecycleTest, HidingOrMinimisingTheLastWindowPausesAndShowingItResumes) {
    // Started 100 s before the test's first moment.
    test::ManualClock clock(QDateTime(QDate(2026, 1, 1), QTime(12, 0, 0)).toMSecsSinceEpoch() - 100'000);
    AppLifecycle life(&clock);
    clock.advance(100'000);
    StepLog log;
    log.attachTo(life, true);
    life.attach(qGuiApp);
    const QStringList pausing = {"media-off", "presence-off"};
    const QStringList resuming = {"media-on", "presence-on"};

    QWindow window;
    window.resize(120, 80);
    window.show();
    EXPECT_TRUE(log.take().isEmpty());  // the first window only arms the pause

    // The pause is expected as soon as hide() returns. Minimising further down goes through the
    // window system, so there the test turns the loop until the state has changed.
    window.hide();
    EXPECT_EQ(log.take(), pausing);
    EXPECT_TRUE(life.paused());
    window.show();
    EXPECT_EQ(log.take(), resuming);

    // A tool window or a second hide changes nothing.
    QWindow tool;
    tool.setFlags(Qt::Tool);
    tool.show();
    tool.hide();
    EXPECT_TRUE(log.take().isEmpty());

    window.showMinimized();
    ASSERT_TRUE(test::spinUntil([&] { return life.paused(); }));
    EXPECT_EQ(log.take(), pausing);
    clock.advance(5'000);
    window.showNormal();
    ASSERT_TRUE(test::spinUntil([&] { return !life.paused(); }));
    EXPECT_EQ(log.take(), resuming);
    window.hide();
}

TEST(AppLifecycleTest, DesktopApplicationStatesMapToInactivePauseAndResume) {
    // Started 100 s before the test's first moment.
    test::ManualClock clock(QDateTime(QDate(2026, 1, 1), QTime(12, 0, 0)).toMSecsSinceEpoch() - 100'000);
    AppLifecycle life(&clock);
    clock.advance(100'000);
    StepLog log;
    log.attachTo(life);

    // Losing focus records the time and saves pending state, nothing more.
    clock.advance(10'000);
    life.applicationStateChanged(Qt::ApplicationInactive);
    EXPECT_EQ(life.inactiveAt(), clock.now());
    EXPECT_EQ(log.take(), QStringList{"flush"});
    clock.advance(10'000);
    life.applicationStateChanged(Qt::ApplicationActive);
    EXPECT_EQ(log.take(), QStringList{"lock-check"});  // not paused: nothing to resume

    // A hidden or suspended application pauses once and resumes on activation.
    clock.advance(3'000);
    const QDateTime hiddenAt = clock.now();
    // Hidden comes straight after active here, with no inactive between, so this one change has to
    // record the time, flush and pause. Suspended then adds nothing to the log.
    life.applicationStateChanged(Qt::ApplicationHidden);
    EXPECT_EQ(life.inactiveAt(), hiddenAt);  // hidden counts as inactive from then on
    life.applicationStateChanged(Qt::ApplicationSuspended);
    EXPECT_EQ(log.take(), (QStringList{"flush", "media-off", "presence-off"}));
    clock.advance(40'000);
    life.applicationStateChanged(Qt::ApplicationInactive);  // on the way back: not a new absence
    // The clock is 40 s past hiddenAt. Taking a new time here would shrink the absence to 0 s just
    // before the lock check on activation.
    EXPECT_EQ(life.inactiveAt(), hiddenAt);
    life.applicationStateChanged(Qt::ApplicationActive);
    // The lock check comes before media and presence resume.
    EXPECT_EQ(log.take(), (QStringList{"lock-check", "media-on", "presence-on"}));
}

}  // namespace zk::test
