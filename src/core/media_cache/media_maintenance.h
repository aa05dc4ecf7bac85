// Background upkeep of the scoped media cache, at most once a day: re-checks the
// naming key, drops rows and folders of partitions no longer registered and old
// layouts, sweeps unfinished part files and old gone marks, and once a week
// reconciles rows with files. Small steps, yields between them, a 20 s budget;
// stopped by the app going to the background and resumed when it returns.
#pragma once

#include "core/clock.h"

#include <QObject>

#include <qcoro/qcorotask.h>

#include <memory>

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

namespace media_maintenance_detail {
struct State;
}

// The files area makes one for the process and hands it to the life cycle
// (interrupt, resume), the splash (schedule) and the media cache's wipe; a
// QObject so that those hooks can hold it guarded.
class MediaMaintenance : public QObject {
public:
    static constexpr qint64 kStartDelayMs = 30'000;
    static constexpr qint64 kBudgetMs = 20'000;
    static constexpr qint64 kDayMs = 86'400'000;
    static constexpr qint64 kWeekMs = 604'800'000;
    static constexpr qint64 kMarkAgeMs = 2'592'000'000;

    // time: the timers and the stopwatch (tests pass manual ones).
    explicit MediaMaintenance(TimeSource time = {}, QObject* parent = nullptr);
    // A run still going stops at its next step and is not scheduled again.
    ~MediaMaintenance() override;
    MediaMaintenance(const MediaMaintenance&) = delete;
    MediaMaintenance& operator=(const MediaMaintenance&) = delete;

    void schedule();
    QCoro::Task<MediaMaintReport> run();
    void interrupt(bool background = true);
    void resume();

    bool armed() const;
    bool running() const;
    bool doneThisLaunch() const;

private:
    // Shared with the runs in flight, which outlive a call.
    std::shared_ptr<media_maintenance_detail::State> m_state;
};

}  // namespace zk
