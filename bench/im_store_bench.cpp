// The IM store on a real database file:
// - 10,000 messages arriving as 200 pages of 50, each page one mergeMessages
//   (one transaction), against the same 10,000 rows written bare, one row per
//   message, in one transaction. Goals: under 1 s, within 3x of the bare rows.
// - loadBefore of 200 messages from the middle of a conversation of 10,000.
//   Goal: under 10 ms.
// - 10,000 conversations read from their 16 bucket rows and put in list order.
//   Goal: under 200 ms.
// - One pushed conversation placed in an ordered list of 1,000 and of 10,000:
//   one of the 100 most recent conversations gets a newer message. Goal: the
//   larger list within 2x of the smaller. A push to any conversation of the
//   list is shown beside it (the shift then grows with the list).
// - The write-behind of one pushed conversation (putConvs of that one) into a
//   stored list of 1,000 and of 10,000, called on the thread that draws the
//   window as the app calls it. Judged is that thread's wall time per push:
//   the call itself and the handling of the writer's answer, every event the
//   thread handles until the push has committed (the commit itself runs on
//   the store's writer thread, and the drawing thread is free meanwhile).
//   Each round makes the same number of pushes. Goal: the slowest push of
//   each round at most 2 ms at 10,000 (an eighth of a frame). Each round's
//   slowest is shown with its CPU time (taken over the same stretches) and
//   its wait, the wall time less the CPU: the thread preempted or stalled,
//   not working. The mean push and the wall time until the commit landed are
//   shown beside it.
// The benchmark runs with the app's allocator settings (crypto/heap_settings.h):
// with glibc's defaults the heap's top, freed with the last round's store, went
// back to the kernel, and each round's first push paid 0.3-0.9 ms of CPU
// faulting its bucket's new text in.
// Other times are CPU time (the medians of 5 runs, the runs of all cases
// interleaved, so a load that comes and goes falls on both sides of a ratio);
// the durable commits' waits for the disk are wall time and show in the
// console table beside them.
#include "crypto/heap_settings.h"
#include "models/chat/im/conv_order.h"
#include "platform/db/sqlite_local_database.h"
#include "services/chat/im/im_store.h"
#include "await.h"
#include "ratio_reporter.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QThread>

#include <qcoro/qcorotask.h>

#include <algorithm>
#include <cstdio>
#include <exception>
#include <map>
#include <memory>
#include <random>
#include <string>

namespace {

// The wall and CPU time the main thread spends handling events, outermost only.
class TimedApp : public QCoreApplication {
public:
    using QCoreApplication::QCoreApplication;
    bool notify(QObject* receiver, QEvent* event) override {
        if (m_depth > 0 || QThread::currentThread() != thread()) return QCoreApplication::notify(receiver, event);
        ++m_depth;
        QElapsedTimer t;
        t.start();
        const double cpu0 = zk::bench::FrameTimes::threadCpuMs();
        const bool handled = QCoreApplication::notify(receiver, event);
        busyNs += t.nsecsElapsed();
        busyCpuMs += zk::bench::FrameTimes::threadCpuMs() - cpu0;
        --m_depth;
        return handled;
    }
    qint64 busyNs = 0;
    double busyCpuMs = 0;

private:
    int m_depth = 0;
};

TimedApp* timedApp() { return static_cast<TimedApp*>(QCoreApplication::instance()); }

const QString kConv = QStringLiteral("1:42");
constexpr int kMessages = 10'000;
constexpr int kPage = 50;

zk::ChatMessage message(int i) {
    zk::ChatMessage m;
    m.id = QString::number(1'000'000 + i);
    m.convkey = kConv;
    m.fromsn = i % 2 ? QStringLiteral("me") : QStringLiteral("42");
    m.content = QStringLiteral("A message of ordinary length, number %1, with a few words in it.").arg(i);
    m.createtime = QStringLiteral("2026-01-02 03:04:05.678");
    m.seq = i + 1;
    return m;
}

// A database in a fresh folder and a store over it for the account 1001.
struct Fixture {
    QTemporaryDir dir;
    std::unique_ptr<zk::SqliteLocalDatabase> db;
    std::unique_ptr<zk::ImStore> store;

    Fixture() {
        db = std::make_unique<zk::SqliteLocalDatabase>(dir.path());
        db->initDb();
        reopen();
    }
    // A store with empty caches over the same file.
    void reopen() {
        zk::ImStoreDeps deps;
        deps.database = [this] { return db.get(); };
        deps.signedInSn = [] { return QStringLiteral("1001"); };
        deps.log = [](const QString&) {};
        store = std::make_unique<zk::ImStore>(deps);
    }
};

void storePages(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto f = std::make_unique<Fixture>();
        state.ResumeTiming();
        for (int p = 0; p < kMessages / kPage; ++p) {
            QList<zk::ChatMessage> page;
            for (int i = 0; i < kPage; ++i) page << message(p * kPage + i);
            zk::bench::await(f->store->mergeMessages(kConv, page));
        }
        state.PauseTiming();
        f.reset();
        state.ResumeTiming();
    }
}

void bareRows(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto f = std::make_unique<Fixture>();
        state.ResumeTiming();
        zk::SqliteTransaction tx(f->db->connection());
        for (int i = 0; i < kMessages; ++i) {
            const zk::ChatMessage m = message(i);
            f->db->insert(QStringLiteral("im:1001:msg:") + kConv + QLatin1Char(':') + m.id, m.toRow());
        }
        tx.commit();
        state.PauseTiming();
        f.reset();
        state.ResumeTiming();
    }
}

void loadBefore200(benchmark::State& state) {
    Fixture f;
    for (int p = 0; p < kMessages / kPage; ++p) {
        QList<zk::ChatMessage> page;
        for (int i = 0; i < kPage; ++i) page << message(p * kPage + i);
        zk::bench::await(f.store->mergeMessages(kConv, page));
    }
    f.reopen();
    int n = 0;
    for (auto _ : state) {
        // Older pages by turns, each straddling two chunks.
        const QString before = message(5'100 + (n++ % 20) * 200).id;
        const QList<zk::ChatMessage> got = zk::bench::await(f.store->loadBefore(kConv, before, 200));
        if (got.size() != 200) state.SkipWithError("short page");
        benchmark::DoNotOptimize(got.size());
    }
}

QList<zk::Conversation> conversations(int n) {
    QList<zk::Conversation> out;
    std::mt19937 rng(20261217);
    for (int i = 0; i < n; ++i) {
        zk::Conversation c;
        c.convtype = i % 10 == 0 ? 2 : 1;
        c.id = QString::number(100'000 + i);
        c.name = QStringLiteral("Contact %1").arg(i);
        c.avatar = QStringLiteral("avatar/%1.png").arg(i);
        c.unread = i % 7;
        c.seq = 1000 + i;
        c.lastmsgid = QString::number(5'000'000 + i);
        c.lastmsgtime = QStringLiteral("2026-%1-%2 10:%3:%4.000")
                            .arg(1 + rng() % 12, 2, 10, QLatin1Char('0'))
                            .arg(1 + rng() % 28, 2, 10, QLatin1Char('0'))
                            .arg(rng() % 60, 2, 10, QLatin1Char('0'))
                            .arg(rng() % 60, 2, 10, QLatin1Char('0'));
        c.flags = i % 50 == 0 ? 1 : 0;
        c.preview = QStringLiteral("The last thing that was said");
        out << c;
    }
    return out;
}

void loadAndOrder10000(benchmark::State& state) {
    Fixture f;
    zk::bench::await(f.store->putConvs(conversations(10'000)));
    for (auto _ : state) {
        state.PauseTiming();
        f.reopen();  // nothing in memory: read the 16 rows
        state.ResumeTiming();
        const QList<zk::Conversation> ordered = zk::ConvOrder::sorted(zk::bench::await(f.store->loadConvs()));
        if (ordered.size() != 10'000) state.SkipWithError("lost conversations");
        benchmark::DoNotOptimize(ordered.constData());
    }
}

void placePush(benchmark::State& state) {
    const int n = int(state.range(0));
    const int window = int(std::min<int64_t>(state.range(1), n));
    QList<zk::Conversation> list = zk::ConvOrder::sorted(conversations(n));
    std::mt19937 rng(7);
    int minute = 0;
    for (auto _ : state) {
        // One of the `window` most recent conversations gets a message newer than all.
        const qsizetype at = qsizetype(rng() % quint32(window));
        zk::Conversation pushed = list.at(at);
        pushed.lastmsgtime = QStringLiteral("2027-01-01 00:%1.000").arg(minute++ % 100'000, 6, 10, QLatin1Char('0'));
        pushed.unread += 1;
        list = zk::ConvOrder::place(std::move(list), at, std::move(pushed));
        benchmark::DoNotOptimize(list.constData());
    }
}

void writePush(benchmark::State& state) {
    const int n = int(state.range(0));
    Fixture f;
    QList<zk::Conversation> list = conversations(n);
    zk::bench::await(f.store->putConvs(list));
    int i = 0;
    double landedSeconds = 0;
    zk::bench::FrameTimes pushes(state);
    for (auto _ : state) {
        zk::Conversation pushed = list.at(i++ % n);
        pushed.unread += 1;
        pushed.lastmsgtime = QStringLiteral("2027-01-01 00:00:%1.000").arg(i % 60, 2, 10, QLatin1Char('0'));
        const qint64 busyBefore = timedApp()->busyNs;
        const double busyCpuBefore = timedApp()->busyCpuMs;
        const double cpu0 = zk::bench::FrameTimes::threadCpuMs();
        QElapsedTimer t;
        t.start();
        QCoro::Task<> push = f.store->putConvs({std::move(pushed)});
        const qint64 callNs = t.nsecsElapsed();
        const double callCpuMs = zk::bench::FrameTimes::threadCpuMs() - cpu0;
        try {
            zk::bench::await(std::move(push));
        } catch (const std::exception& e) {
            state.SkipWithError((std::string("a push failed: ") + e.what()).c_str());
            break;
        }
        landedSeconds += double(t.nsecsElapsed()) * 1e-9;
        // The loop's waits are left out of both: the thread was free to draw.
        const qint64 drawingNs = callNs + timedApp()->busyNs - busyBefore;
        state.SetIterationTime(double(drawingNs) * 1e-9);
        pushes.add(double(drawingNs) * 1e-6, callCpuMs + timedApp()->busyCpuMs - busyCpuBefore);
    }
    state.counters["landed_ms"] = benchmark::Counter(landedSeconds * 1e3 / std::max(1.0, double(state.iterations())));
}

constexpr int kRepetitions = 5;
// The store's pages commit on its writer thread: the CPU time of the process counts both threads.
BENCHMARK(storePages)->Name("store/10000_in_pages_of_50")->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(kRepetitions);
BENCHMARK(bareRows)->Name("bare/10000_rows_one_tx")->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(kRepetitions);
BENCHMARK(loadBefore200)->Name("store/load_before_200")->Unit(benchmark::kMillisecond)->Repetitions(kRepetitions);
BENCHMARK(loadAndOrder10000)->Name("convs/load_and_order_10000")->Unit(benchmark::kMillisecond)->Repetitions(kRepetitions);
// Pushes among the 100 most recent conversations (where chats happen, whatever
// the list's length), and to any conversation of the list.
BENCHMARK(placePush)
    ->Name("convs/place_push")
    ->Args({1'000, 100})
    ->Args({10'000, 100})
    ->Args({1'000, 10'000})
    ->Args({10'000, 10'000})
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(kRepetitions);
// A round's worst is judged, so each round makes the same number of pushes.
constexpr int kPushesPerRound = 5'000;
BENCHMARK(writePush)
    ->Name("convs/write_push")
    ->Arg(1'000)
    ->Arg(10'000)
    ->UseManualTime()
    ->Iterations(kPushesPerRound)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(kRepetitions);

// Keeps each benchmark's median CPU and wall time per iteration, and each
// push's drawing-thread time, and prints the goals.
class GoalReporter : public zk::bench::RatioReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median" && !run.error_occurred) {
                const std::string& args = run.run_name.args;
                const std::string name = run.run_name.function_name + (args.empty() ? "" : "/" + args);
                // Seconds per iteration.
                m_cpu[name] = run.GetAdjustedCPUTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
                m_wall[name] = run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
                const auto landed = run.counters.find("landed_ms");
                if (landed != run.counters.end()) m_landedMs[name] = landed->second.value;
            }
        }
        RatioReporter::ReportRuns(runs);
    }

    void printGoals() const {
        std::printf("  (wall time in brackets)\n");
        limit("10,000 messages as 200 pages of 50", "store/10000_in_pages_of_50", 1.0);
        ratio("  against the bare rows in one transaction", "store/10000_in_pages_of_50", "bare/10000_rows_one_tx", 3.0);
        limit("loadBefore 200", "store/load_before_200", 0.010);
        limit("10,000 conversations from buckets, ordered", "convs/load_and_order_10000", 0.200);
        ratio("one push placed, 10,000 against 1,000", "convs/place_push/10000/100", "convs/place_push/1000/100", 2.0);
        ratio("  (a push to any conversation of the list)", "convs/place_push/10000/10000", "convs/place_push/1000/10000", 0);
        drawingThread("one push written behind, 10,000 stored", "convs/write_push/10000", 2);
        drawingThread("  (1,000 stored)", "convs/write_push/1000", 0);
    }

private:
    void limit(const char* what, const std::string& name, double goalSeconds) const {
        const auto cpu = m_cpu.find(name);
        if (cpu == m_cpu.end()) return;
        const double wall = m_wall.at(name);
        std::printf("  %-46s %9.2f ms [%9.2f ms]  (goal < %.0f ms)  %s\n", what, cpu->second * 1e3, wall * 1e3,
                    goalSeconds * 1e3, cpu->second < goalSeconds ? "met" : "MISSED");
    }
    // Judged on each round's slowest push by the drawing thread's wall time,
    // shown with its CPU time and its wait; the mean push and the time until
    // the commit landed beside them.
    void drawingThread(const char* what, const std::string& name, double goalMs) const {
        const Frames* f = framesOf(name);
        if (!f || f->rounds.empty()) {
            std::printf("  %-46s not run\n", what);
            return;
        }
        int met = 0;
        for (const auto& [wall, cpu] : f->rounds) met += wall <= goalMs ? 1 : 0;
        const auto landed = m_landedMs.find(name);
        std::printf("  %-46s each round's slowest push on the drawing thread", what);
        if (goalMs > 0)
            std::printf("  (goal <= %g ms)  %s, met in %d of %zu rounds", goalMs,
                        met == int(f->rounds.size()) ? "met" : "MISSED", met, f->rounds.size());
        std::printf("\n");
        for (const auto& [wall, cpu] : f->rounds)
            std::printf("  %-46s   %6.3f ms: CPU %6.3f ms, wait %6.3f ms\n", "", wall, cpu, std::max(wall - cpu, 0.0));
        std::printf("  %-46s   mean %.3f ms (CPU %.3f ms), %zu rounds of %d pushes, committed after %.2f ms\n", "",
                    f->mean(), f->meanCpu(), f->rounds.size(), f->n / int(f->rounds.size()),
                    landed == m_landedMs.end() ? 0.0 : landed->second);
    }
    void ratio(const char* what, const std::string& name, const std::string& base, double goal) const {
        const auto a = m_cpu.find(name);
        const auto b = m_cpu.find(base);
        if (a == m_cpu.end() || b == m_cpu.end() || b->second <= 0) return;
        const double r = a->second / b->second;
        const double rw = m_wall.at(name) / m_wall.at(base);
        if (goal <= 0) {
            std::printf("  %-46s %9.2fx    [%9.2fx]     (no goal)\n", what, r, rw);
            return;
        }
        std::printf("  %-46s %9.2fx    [%9.2fx]     (goal <= %.1fx)  %s\n", what, r, rw, goal,
                    r <= goal ? "met" : "MISSED");
    }

    std::map<std::string, double> m_cpu;
    std::map<std::string, double> m_wall;
    std::map<std::string, double> m_landedMs;
};

}  // namespace

int main(int argc, char** argv) {
    zk::applyHeapSettings();  // as the app runs, before the first allocation of size
    TimedApp app(argc, argv);
    GoalReporter reporter;
    return zk::bench::runWithRatios(argc, argv, reporter, [&reporter] { reporter.printGoals(); });
}
