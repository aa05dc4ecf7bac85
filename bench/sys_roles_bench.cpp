// The allow-lists: allowsAddress over 32 ranges (IPv4 and IPv6) for 10,000 addresses against
// QHostAddress::isInSubnet over the same ranges (goal: at most 1x), and a paste of 500 tokens
// taken by the chips editor, its chips laid out (goal: within 16 ms).
#include "core/text/cidr.h"
#include "features/staff/sys_roles/ui/ip_range_editor.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QLayout>
#include <QLineEdit>

#include <cstdio>

namespace {

constexpr int kAddresses = 10000;
// Filled by the benchmarks below and read by main after they have run: the slowest single paste,
// then the two summed times behind the ratio.
double worstPasteMs = 0;
double ourMs = 0;
double platformMs = 0;

QStringList rangeTexts() {
    QStringList out;
    for (int i = 0; i < 24; ++i) out << QStringLiteral("10.%1.0.0/16").arg(i * 7);
    for (int i = 0; i < 8; ++i) out << QStringLiteral("2001:db8:%1::/48").arg(i, 0, 16);
    return out;
}

QStringList addressTexts() {
    QStringList out;
    for (int i = 0; i < kAddresses; ++i) {
        if (i % 4 == 3) out << QStringLiteral("2001:db8:%1::%2").arg(i % 16, 0, 16).arg(i, 0, 16);
        else out << QStringLiteral("10.%1.%2.%3").arg(i % 200).arg((i / 200) % 256).arg(i % 256);
    }
    return out;
}

void BM_AllowsAddress(benchmark::State& state) {
    QList<zk::Cidr> ranges;
    for (const QString& t : rangeTexts()) ranges << *zk::Cidr::parse(t);
    const QStringList addresses = addressTexts();
    int admitted = 0;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        // Reading the address text is part of the timed work, as the QHostAddress construction is
        // in the comparison below.
        for (const QString& a : addresses) admitted += zk::allowsAddress(ranges, a) ? 1 : 0;
        ourMs += t.nsecsElapsed() / 1e6;
    }
    benchmark::DoNotOptimize(admitted);
}
// The iteration count must equal that of BM_QHostAddressSubnet, because main divides the summed
// times without scaling them.
BENCHMARK(BM_AllowsAddress)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_QHostAddressSubnet(benchmark::State& state) {
    QList<QPair<QHostAddress, int>> ranges;
    for (const QString& t : rangeTexts()) ranges << QHostAddress::parseSubnet(t);
    const QStringList addresses = addressTexts();
    int admitted = 0;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        for (const QString& a : addresses) {
            const QHostAddress host(a);
            for (const auto& r : ranges) {
                if (host.isInSubnet(r)) {
                    ++admitted;
                    // The first match settles an address, so it counts once; a miss tries all 32
                    // ranges.
                    break;
                }
            }
        }
        platformMs += t.nsecsElapsed() / 1e6;
    }
    benchmark::DoNotOptimize(admitted);
}
BENCHMARK(BM_QHostAddressSubnet)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_EditorPaste500(benchmark::State& state) {
    QStringList tokens;
    for (int i = 0; i < 500; ++i) tokens << (i % 5 == 4 ? QStringLiteral("bad%1").arg(i) : QStringLiteral("10.%1.%2.0/24").arg(i / 256).arg(i % 256));
    const QString clip = tokens.join(QStringLiteral(", "));
    // One paste first, untimed: the process's first chips load the fonts and style once.
    {
        zk::IpRangeEditorArgs args;
        args.readClipboard = [clip] { return std::optional<QString>(clip); };
        zk::IpRangeEditor warm(std::move(args));
        warm.show();
        warm.paste();
        QApplication::processEvents();
    }
    // Outside exec(), processEvents() leaves deleteLater() deletions pending, so they are carried
    // out here, before the timed loop.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    for (auto _ : state) {
        state.PauseTiming();
        zk::IpRangeEditorArgs args;
        // Far below the 400 good tokens, so a paste that was taken fills the editor to exactly 32
        // ranges, which the check after the timing relies on.
        args.maxNets = 32;
        args.readClipboard = [clip] { return std::optional<QString>(clip); };
        auto* editor = new zk::IpRangeEditor(std::move(args));
        editor->resize(420, 600);
        editor->show();
        QApplication::processEvents();
        state.ResumeTiming();
        QElapsedTimer t;
        t.start();
        editor->paste();
        editor->layout()->activate();
        QApplication::processEvents();
        // The benchmark itself reports a mean over its iterations, so the slowest is kept here for
        // the goal in main.
        worstPasteMs = std::max(worstPasteMs, t.nsecsElapsed() / 1e6);
        state.PauseTiming();
        const bool ok = editor->state().nets().size() == 32;
        delete editor;
        state.ResumeTiming();
        if (!ok) {
            state.SkipWithError("the paste was not taken");
            break;
        }
    }
}
BENCHMARK(BM_EditorPaste500)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

int main(int argc, char** argv) {
    // Must come before QApplication, which picks its platform plugin on construction; offscreen
    // needs no display, and a value already given stays.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    std::printf("goals: allowsAddress within 1x of QHostAddress::isInSubnet; a paste of 500 tokens within 16 ms\n");
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    // Zero when the comparison was filtered out, which leaves nothing to divide by. Sums of 30 and
    // 40 ms give 0.75x, met.
    if (platformMs > 0) {
        const double r = ourMs / platformMs;
        std::printf("  %-40s %6.2fx  (goal <= 1.00x)  %s\n", "allowsAddress vs isInSubnet", r, r <= 1 ? "met" : "MISSED");
    }
    std::printf("  %-40s %6.2f ms the slowest (goal <= 16 ms)  %s\n", "paste of 500 tokens", worstPasteMs,
                worstPasteMs <= 16 ? "met" : "MISSED");
    benchmark::Shutdown();
}
