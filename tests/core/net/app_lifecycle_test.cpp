#include "core/net/app_lifecycle.h"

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
    QDateTime now(QDate(2026, 1, 1), QTime(12, 0, 0));
    AppLifecycle life(now);
    life.setClock([&] { return now; });
    QList<AppLifecycle::UnlockKind> shown;
    bool excused = false;
    life.hooks().biometricExcuses = [&](const QDateTime&, const QDateTime&) { return excused; };
    life.hooks().lockState = [] {
        AppLifecycle::LockState s;
        s.hasSecret = true;
        s.unlockType = AppLifecycle::UnlockKind::password;
        return std::optional<AppLifecycle::LockState>(s);
    };
    life.hooks().showScreenUnlock = [&](AppLifecycle::UnlockKind k) { shown << k; };

    life.inactive();
    now = now.addSecs(29);
    life.resumed();
    EXPECT_TRUE(shown.isEmpty());
    now = now.addSecs(1);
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
    life.stateChange(AppLifecycle::State::hidden);
    life.stateChange(AppLifecycle::State::resumed);
    EXPECT_EQ(calls, (QStringList{"friend", "draft", "media-off", "presence-off", "media-on", "presence-on"}));
}

}  // namespace zk::test
