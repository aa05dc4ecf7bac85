// Background upkeep of the scoped media cache, at most once a day: re-checks the
// naming key, drops rows and folders of partitions no longer registered and old
// layouts, sweeps unfinished part files and old gone marks, and once a week
// reconciles rows with files. Small steps, yields between them, a 20 s budget;
// stopped by the app going to the background and resumed when it returns.
#pragma once

#include "core/clock.h"

#include <qcoro/qcorotask.h>

namespace zk {

struct MediaMaintReport {
    bool stopped = false;
    bool overBudget = false;
    int parts = 0;
    int marks = 0;
    int orphanRows = 0;
    int orphanFiles = 0;
    int yields = 0;
};

class MediaMaintenance {
public:
    static constexpr qint64 kStartDelayMs = 30'000;
    static constexpr qint64 kBudgetMs = 20'000;
    static constexpr qint64 kDayMs = 86'400'000;
    static constexpr qint64 kWeekMs = 604'800'000;
    static constexpr qint64 kMarkAgeMs = 2'592'000'000;

    // Timers and the stopwatch (tests pass manual ones).
    static void setTimeSource(TimeSource time);
    static void schedule();
    static QCoro::Task<MediaMaintReport> run();
    static void interrupt(bool background = true);
    static void resume();
    // Back to the state of a fresh launch (tests).
    static void reset();

    static bool armed();
    static bool running();
    static bool doneThisLaunch();
};

}  // namespace zk
