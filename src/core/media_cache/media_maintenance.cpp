/*
 * Runs the daily upkeep of the media caches as one coroutine that can be stopped between its
 * steps. schedule() arms a one-shot timer; the timer's callback and run() both go through start(),
 * which joins a run in flight or launches runAndRearm around runOnce. They share one State, which
 * a run keeps alive even after its MediaMaintenance is gone. Interrupts set flags there, and the
 * run polls them through Run::stop(). The times of the last daily and weekly passes are kept in
 * preferences; a run cut short leaves them unwritten, so the next one begins again from the first
 * step.
 */
#include "core/media_cache/media_maintenance.h"

#include "core/media_cache/media_cache.h"

#include <QDebug>
#include <QMap>

#include <qcoro/qcorotimer.h>

#include <algorithm>
#include <chrono>

namespace zk {

namespace media_maintenance_detail {

using media_cache_detail::Completer;

// A run ends with a report or an error. The error is carried as an exception_ptr so that everyone
// awaiting the same run can rethrow it.
struct Outcome {
    MediaMaintReport report;
    std::exception_ptr error;
};

// One maintenance's state, shared with its runs in flight.
struct State {
    TimeSource time;
    std::unique_ptr<OneShotTimer> timer;
    // Set by schedule() and cleared by the destructor. While it is false, a stopped run is not
    // re-armed, as when run() was called without schedule().
    bool wanted = false;
    bool stopRequested = false;
    bool paused = false;
    bool doneThisLaunch = false;
    std::shared_ptr<Completer<Outcome>> running;
};

using StatePtr = std::shared_ptr<State>;

const QString kMaintAt = QStringLiteral("media.maint_at");
const QString kOrphanAt = QStringLiteral("media.orphan_at");
constexpr int kChunk = 200;

// One run's report, stopwatch and stop test.
class Run {
public:
    explicit Run(const State& state) : m_state(state), m_startMs(state.time.clock->monotonicMs()) {}

    // Asked between steps, so a step already going can overrun the budget. The stop request is
    // tested first: a run both interrupted and late does not set overBudget and may still be
    // re-armed. An elapsed time of exactly 20,000 ms passes, 20,001 stops.
    bool stop() {
        if (m_state.stopRequested) {
            report.stopped = true;
            return true;
        }
        if (m_state.time.clock->monotonicMs() - m_startMs > MediaMaintenance::kBudgetMs) {
            report.overBudget = true;
            report.stopped = true;
            return true;
        }
        return false;
    }

    QCoro::Task<> yield() {
        ++report.yields;
        co_await QCoro::sleepFor(std::chrono::milliseconds(0));
    }

    MediaMaintReport report;

private:
    const State& m_state;
    qint64 m_startMs;
};

// Runs one step; a failure is logged and the step counts as not finished.
QCoro::Task<bool> step(const char* name, std::function<QCoro::Task<bool>()> action) {
    try {
        // action is this coroutine's own copy. A lambda coroutine reads its captures from the
        // closure object, which therefore has to live until the awaited task ends.
        co_return co_await action();
    } catch (...) {
        qWarning().noquote() << QStringLiteral("mcache: 维护 ") + QString::fromLatin1(name) + QStringLiteral(" 失败 ") +
                                    currentErrorTypeName();
    }
    co_return false;
}

QStringList scopesOf(const MediaCachePartition& p, const QString& sn) {
    // A partition not separated by account has a single scope with an empty sn. A separated one
    // without a current account has none, so the loops over scopes do nothing.
    if (!p.accountScoped) return {QString()};
    if (sn.isEmpty()) return {};
    return {sn};
}

QCoro::Task<bool> orphans(MediaCachePartition partition, QString sn, Run* run) {
    auto& port = MediaCaches::port();
    const QString ns = partition.name;
    const auto namer = co_await port.fileNamer(ns);
    // Without a naming key, files can't be matched to keys. The step counts as finished, so the
    // weekly time can still be stored.
    if (!namer) co_return true;
    const QSet<QString> keySet = port.rowKeys(ns, sn, 0);
    const QSet<QString> files = co_await port.listFileNames(ns, sn);
    QStringList keys(keySet.begin(), keySet.end());
    keys.sort();
    QMap<QString, QString> keyByName;
    int seen = 0;
    for (const auto& key : keys) {
        keyByName.insert(namer(key), key);
        // With 450 keys this yields after the 200th and the 400th.
        if (++seen % kChunk == 0) {
            co_await run->yield();
            if (run->stop()) co_return false;
        }
    }
    QStringList missing;
    for (auto it = keyByName.begin(); it != keyByName.end(); ++it)
        if (!files.contains(it.key())) missing.append(it.value());
    QStringList strays;
    for (const auto& name : files)
        if (!keyByName.contains(name)) strays.append(name);
    strays.sort();

    // Each chunk takes its own turn in the serial queue, so waiting cache writes and removals get
    // in between. 450 missing keys make turns of 200, 200 and 50.
    for (qsizetype at = 0; at < missing.size(); at += kChunk) {
        const QStringList chunk = missing.mid(at, kChunk);
        std::function<QCoro::Task<int>()> batch = [ns, sn, chunk]() -> QCoro::Task<int> {
            auto& p = MediaCaches::port();
            QStringList gone;
            for (const auto& key : chunk) {
                // The file list was read outside the queue and may be stale by now. A row is
                // deleted only if its file is still absent during this turn.
                const auto length = co_await p.length(ns, key, sn);
                if (!length) gone.append(key);
            }
            if (gone.isEmpty()) co_return 0;
            const QStringList deleted = p.rowDeleteKeys(ns, sn, gone);
            co_return static_cast<int>(deleted.size());
        };
        run->report.orphanRows += co_await MediaCaches::serial<int>(batch);
        co_await run->yield();
        if (run->stop()) co_return false;
    }
    for (qsizetype at = 0; at < strays.size(); at += kChunk) {
        const QStringList chunk = strays.mid(at, kChunk);
        std::function<QCoro::Task<int>()> batch = [ns, sn, chunk, keySet, namer]() -> QCoro::Task<int> {
            auto& p = MediaCaches::port();
            // An entry stored after keySet was read has a file that looks stray. Rows are read
            // again inside the queue, and the names of keys new since then are spared.
            QSet<QString> fresh;
            for (const auto& key : p.rowKeys(ns, sn, std::nullopt))
                if (!keySet.contains(key)) fresh.insert(namer(key));
            int deleted = 0;
            for (const auto& name : chunk) {
                if (fresh.contains(name)) continue;
                if (co_await p.deleteFileName(ns, name, sn)) ++deleted;
            }
            co_return deleted;
        };
        run->report.orphanFiles += co_await MediaCaches::serial<int>(batch);
        co_await run->yield();
        if (run->stop()) co_return false;
    }
    co_return true;
}

QCoro::Task<MediaMaintReport> runOnce(StatePtr state) {
    State& s = *state;
    Run run(s);
    const qint64 now = MediaCaches::clock()();
    const auto last = GetStorageMediaPrefs::readInt(kMaintAt);
    // A stored time in the future, after the clock was set back, gives a negative difference and
    // does not block the run. A difference of 50,000,000 ms skips it; exactly 86,400,000 lets it
    // go on.
    if (last && now - *last >= 0 && now - *last < MediaMaintenance::kDayMs) {
        s.doneThisLaunch = true;
        co_return std::as_const(run.report);
    }
    // An interrupt that came while nothing was running leaves this flag set; uncleared, it would
    // end the new run at its first check.
    s.stopRequested = false;

    std::function<QCoro::Task<bool>()> key = []() -> QCoro::Task<bool> {
        co_await MediaCaches::recheckKey();
        co_return true;
    };
    co_await step("key", key);
    if (run.stop()) co_return std::as_const(run.report);

    auto& port = MediaCaches::port();
    const QList<MediaCachePartition> partitions = port.partitions();
    QStringList names;
    for (const auto& p : partitions) names.append(p.name);

    std::function<QCoro::Task<bool>()> retired = [names]() -> QCoro::Task<bool> {
        std::function<QCoro::Task<int>()> rows = [names]() -> QCoro::Task<int> {
            co_return MediaCaches::port().rowDropUnregistered(names);
        };
        co_await MediaCaches::serial<int>(rows);
        std::function<QCoro::Task<int>()> dirs = [names]() -> QCoro::Task<int> {
            co_return co_await MediaCaches::port().deleteUnregisteredPartitions(names);
        };
        co_await MediaCaches::serial<int>(dirs);
        co_return true;
    };
    co_await step("retired", retired);
    co_await run.yield();
    if (run.stop()) co_return std::as_const(run.report);

    std::function<QCoro::Task<bool>()> layouts = []() -> QCoro::Task<bool> {
        co_await MediaCaches::port().sweepOldLayouts();
        co_return true;
    };
    co_await step("layouts", layouts);
    co_await run.yield();
    if (run.stop()) co_return std::as_const(run.report);

    const QString sn = MediaCaches::currentSn()();
    for (const auto& p : partitions) {
        Run* r = &run;
        std::function<QCoro::Task<bool>()> parts = [p, sn, now, r]() -> QCoro::Task<bool> {
            for (const auto& scope : scopesOf(p, sn))
                r->report.parts += co_await MediaCaches::port().sweepParts(p.name, scope, now);
            co_return true;
        };
        co_await step("parts", parts);
        std::function<QCoro::Task<bool>()> marks = [p, now, r]() -> QCoro::Task<bool> {
            // The age limit is 30 days, counted from the start of the run: with now at
            // 3,000,000,000 the cutoff is 408,000,000.
            r->report.marks += MediaCaches::port().rowDropExpiredMarks(p.name, now - MediaMaintenance::kMarkAgeMs);
            co_return true;
        };
        co_await step("marks", marks);
        co_await run.yield();
        if (run.stop()) co_return std::as_const(run.report);
    }

    const auto orphanAt = GetStorageMediaPrefs::readInt(kOrphanAt);
    if (!orphanAt || now - *orphanAt < 0 || now - *orphanAt >= MediaMaintenance::kWeekMs) {
        for (const auto& p : partitions) {
            for (const auto& scope : scopesOf(p, sn)) {
                Run* r = &run;
                std::function<QCoro::Task<bool>()> reconcile = [p, scope, r]() -> QCoro::Task<bool> {
                    co_return co_await orphans(p, scope, r);
                };
                const bool finished = co_await step("orphans", reconcile);
                // Unlike the earlier steps, a failure here ends the run. Neither time is stored
                // and doneThisLaunch stays false, so a later run tries again.
                if (run.stop() || !finished) co_return std::as_const(run.report);
            }
        }
        GetStorageMediaPrefs::writeInt(kOrphanAt, now);
    }
    GetStorageMediaPrefs::writeInt(kMaintAt, now);
    s.doneThisLaunch = true;
    co_return std::as_const(run.report);
}

void schedule(const StatePtr& state);

// The run of state that done completes; it starts the next one when a
// foreground stop cut it short.
QCoro::Task<> runAndRearm(StatePtr state, std::shared_ptr<Completer<Outcome>> done) {
    Outcome out;
    try {
        out.report = co_await runOnce(state);
    } catch (...) {
        out.error = std::current_exception();
    }
    State& s = *state;
    // Cleared before schedule(), which returns early while a run is set, and before complete(),
    // whose resumed waiters may start another run.
    if (s.running == done) s.running.reset();
    // Only a foreground stop re-arms here. After a background stop paused is still set and
    // resume() does it; a run over budget is not re-armed from here.
    if (!out.error && out.report.stopped && !out.report.overBudget && s.wanted && !s.doneThisLaunch && !s.paused)
        schedule(state);
    done->complete(out);
}

std::shared_ptr<Completer<Outcome>> start(const StatePtr& state) {
    auto running = state->running;
    if (!running) {
        running = std::make_shared<Completer<Outcome>>();
        // Must be set before the call below: a QCoro task starts at once and, when the last run
        // was under a day ago, finishes without suspending. Set afterwards, the ended run would
        // look in flight for good.
        state->running = running;
        runAndRearm(state, running);  // runs on; the completer carries its end
    }
    return running;
}

void schedule(const StatePtr& state) {
    State& s = *state;
    // Recorded even when the next line returns, so that a run already going is re-armed after a
    // foreground stop.
    s.wanted = true;
    if (s.doneThisLaunch || s.timer || s.running) return;
    // The timer belongs to the state: it holds it weakly.
    const std::weak_ptr<State> weak = state;
    s.timer = s.time.oneShot(MediaMaintenance::kStartDelayMs, [weak] {
        const StatePtr held = weak.lock();
        if (!held) return;
        // The move also leaves the state's timer null, so schedule() can arm a new one, while the
        // timer whose callback is executing stays alive until it returns.
        auto self = std::move(held->timer);  // this handle goes once the run has started
        start(held);
    });
}

}  // namespace media_maintenance_detail

MediaMaintenance::MediaMaintenance(TimeSource time, QObject* parent)
    : QObject(parent), m_state(std::make_shared<media_maintenance_detail::State>()) {
    m_state->time = std::move(time);
}

MediaMaintenance::~MediaMaintenance() {
    m_state->timer.reset();
    // Keeps a run still in flight from arming a new timer when it stops.
    m_state->wanted = false;
    m_state->stopRequested = true;
}

void MediaMaintenance::schedule() { media_maintenance_detail::schedule(m_state); }

QCoro::Task<MediaMaintReport> MediaMaintenance::run() {
    const auto running = media_maintenance_detail::start(m_state);
    // From here on only locals are used, so the wait can end after this object is destroyed.
    const media_maintenance_detail::Outcome out = co_await running->wait();
    if (out.error) std::rethrow_exception(out.error);
    co_return std::as_const(out.report);
}

void MediaMaintenance::interrupt(bool background) {
    auto& s = *m_state;
    s.timer.reset();
    s.stopRequested = true;
    if (background) s.paused = true;
}

void MediaMaintenance::resume() {
    auto& s = *m_state;
    s.paused = false;
    if (s.running) {
        // Withdraws the stop if the run has not noticed it yet. If it has, runAndRearm finds
        // paused cleared and schedules the next run.
        s.stopRequested = false;
    } else if (s.wanted && !s.doneThisLaunch) {
        schedule();
    }
}

bool MediaMaintenance::armed() const { return static_cast<bool>(m_state->timer); }
bool MediaMaintenance::running() const { return static_cast<bool>(m_state->running); }
bool MediaMaintenance::doneThisLaunch() const { return m_state->doneThisLaunch; }

}  // namespace zk
