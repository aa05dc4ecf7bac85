// The wallet chain catalogue at size: a snapshot of 300 networks with 3,000
// tokens and 600 nodes, read strictly (identifiers as strings, the key walk,
// every field checked) against nlohmann's parse of the same text alone; and
// the catalogue page's tree of the 300 networks built and laid out from a
// reload (the rows kept from the drawing before), with the tokens and
// without them: the turn that starts the reload and the one that brings the
// read snapshot in are each a frame. Goals: the reader within 2x the parse,
// the redraw within 16 ms.
#include "core/json.h"
#include "core/ready_task.h"
#include "features/staff/sys_chain/ui/register_sys_chain_page.h"
#include "features/staff/sys_chain/ui/sys_chain_view.h"
#include "models/staff/chain/sys_chain_records.h"
#include "ratio_reporter.h"

#include <QApplication>
#include <QThread>
#include <QThreadPool>

#include <cstdio>
#include <memory>
#include <optional>
#include <utility>

namespace {

constexpr int kNetworks = 300, kTokensEach = 10;

zk::Json snapshot(int tokensEach = kTokensEach) {
    zk::Json providers = zk::Json::array();
    for (int p = 1; p <= 5; ++p)
        providers.push_back(zk::Json{{"providerid", std::to_string(p)}, {"name", "Provider " + std::to_string(p)},
                                     {"kind", "other"}, {"auth", p % 2 ? "suffix" : "none"}, {"header", ""},
                                     {"remarks", "bench"}, {"has_key", p % 2 == 1}, {"state", 1}, {"seq", p},
                                     {"used_by", 0}, {"ever_enabled", 1}});
    zk::Json networks = zk::Json::array();
    int token = 1, node = 1;
    for (int n = 1; n <= kNetworks; ++n) {
        // Every tenth network is a parent; the nine after it are its children.
        const bool parent = n % 10 == 1;
        zk::Json tokens = zk::Json::array();
        for (int t = 0; t < tokensEach; ++t, ++token)
            tokens.push_back(zk::Json{{"tokenid", std::to_string(token)}, {"symbol", "T" + std::to_string(token)},
                                      {"contract", "0xdAC17F958D2ee523a2206206994597C13D831ec7"}, {"coingecko", "tether"},
                                      {"bridge", ""}, {"name", "Token " + std::to_string(token)},
                                      {"icon", "wallet_icon/t.png"}, {"decimals", 6}, {"state", 1}, {"seq", t},
                                      {"display", 1}, {"ever_enabled", 1}});
        zk::Json nodes = zk::Json::array();
        for (int role = 1; role <= 2; ++role, ++node)
            nodes.push_back(zk::Json{{"nodeid", std::to_string(node)}, {"url", "https://rpc" + std::to_string(node) + ".example.com/"},
                                     {"providerid", role == 1 ? "1" : "2"}, {"role", role}, {"state", 1}, {"seq", role},
                                     {"ever_enabled", 1}});
        networks.push_back(zk::Json{{"networkid", std::to_string(n)}, {"net", "mainnet"},
                                    {"netkey", "chain" + std::to_string(n)}, {"family", "evm"},
                                    {"name", "Chain " + std::to_string(n)}, {"history", "alchemy"},
                                    {"explorer", "https://scan.example.com"}, {"native_symbol", "ETH"},
                                    {"native_coingecko", "ethereum"}, {"chain_id", 1000 + n}, {"native_decimals", 18},
                                    {"state", 1}, {"seq", n}, {"params", zk::Json::object()}, {"nodes", nodes},
                                    {"tokens", tokens},
                                    {"parentid", parent ? "0" : std::to_string(n - (n - 1) % 10)},
                                    {"ever_enabled", 1}});
    }
    return zk::Json{{"rev", "7"}, {"testnet_state", 1}, {"providers", providers}, {"networks", networks},
                    {"warnings", zk::Json::array()}, {"offline", zk::Json::array()}};
}

const std::string& text() {
    static const std::string t = snapshot().dump();
    return t;
}

void BM_Parse(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(zk::Json::parse(text()).size());
}
BENCHMARK(BM_Parse)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The strict reader over the parsed reply, as the model reads a list.
void BM_StrictRead(benchmark::State& state) {
    const zk::Json parsed = zk::Json::parse(text());
    qsizetype networks = 0;
    for (auto _ : state) {
        const zk::SysChainSnapshot s = zk::SysChainSnapshot::fromJson(parsed);
        networks = s.networks.size();
        benchmark::DoNotOptimize(networks);
        if (networks != kNetworks) std::fprintf(stderr, "read %d of %d networks, %d in the reply\n", int(networks), kNetworks, int(parsed["networks"].size()));
    }
    if (networks != kNetworks) state.SkipWithError(("networks missing: " + std::to_string(networks)).c_str());
}
BENCHMARK(BM_StrictRead)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The wall clock and the thread's CPU when a turn's first future call-out came.
class CallOutClock : public QObject {
public:
    std::optional<std::pair<double, double>> first;
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::FutureCallOut && !first)
            first.emplace(zk::bench::FrameTimes::wallMs(), zk::bench::FrameTimes::threadCpuMs());
        return QObject::eventFilter(watched, event);
    }
};

// A reload of the page: the strict read of the reply, then the redraw of the
// tree; with tokens 0 the read is of the 300 networks alone, and the figure
// is about the redraw.
void treeReload(benchmark::State& state, int tokensEach) {
    const zk::Json value = snapshot(tokensEach);
    zk::SysChainPagesDeps deps;
    // A reader thread as the transport gives the page.
    auto readers = std::make_shared<QThreadPool>();
    readers->setMaxThreadCount(1);
    deps.api = [value, readers] {
        zk::SysChainApiDeps api;
        api.list = [value](bool) { return zk::readyTask(zk::Result::fromMap(zk::Json{{"state", 1}, {"value", value}})); };
        api.readers = readers;
        return api;
    };
    std::unique_ptr<QWidget> page(zk::makeSysChainPage(deps));
    page->resize(420, 800);
    page->show();
    QApplication::processEvents();
    auto* view = static_cast<zk::SysChainNodesView*>(page.get());
    const QString lastKey = QStringLiteral("sys_chain_net_") + QString::number(kNetworks);
    const auto lastLaidOut = [&] {
        QWidget* last = nullptr;
        for (QWidget* w : page->findChildren<QWidget*>(lastKey))
            if (w->isVisibleTo(page.get())) last = w;
        // The row sits in its swipe wrapper: laid out once it is below the page's top.
        return last && last->mapTo(page.get(), QPoint(0, 0)).y() > 0;
    };
    const zk::SysChainModel& model = view->state().model();
    // The first reply is read on the readers' thread; then the first drawing
    // brings its rows a part per turn; a redraw is measured once all are in.
    while (model.state().loading || !model.state().snapshot) {
        QCoreApplication::processEvents();
        QThread::yieldCurrentThread();
    }
    for (int turn = 0; turn < 10000 && !lastLaidOut(); ++turn) QCoreApplication::processEvents();
    // And the turn that draws the last part: its painting belongs to the first drawing, not to a redraw.
    QCoreApplication::processEvents();
    // The reader's answer comes as a future's call-out: the turn that takes it begins there.
    CallOutClock callOut;
    qApp->installEventFilter(&callOut);
    zk::bench::FrameTimes frames(state);
    for (auto _ : state) {
        frames.awaitInput();  // the catalogue asked for again
        frames.time([view] {
            view->state().startLoad();  // answered at once, the reply read on the readers' thread
            QCoreApplication::sendPostedEvents();
        });
        // Then the turn that brings the snapshot in and redraws the page is a frame;
        // the wait for the reader is none.
        while (model.state().loading) {
            const quint64 before = model.changes().get();
            callOut.first.reset();
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
            QCoreApplication::sendPostedEvents();
            if (model.changes().get() != before && callOut.first)
                frames.add(zk::bench::FrameTimes::wallMs() - callOut.first->first,
                           zk::bench::FrameTimes::threadCpuMs() - callOut.first->second);
        }
        state.PauseTiming();
        const bool laidOut = lastLaidOut();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
        if (!laidOut) {
            state.SkipWithError("the last row missing or not laid out");
            break;
        }
    }
    qApp->removeEventFilter(&callOut);
}
void BM_TreePage(benchmark::State& state) { treeReload(state, kTokensEach); }
BENCHMARK(BM_TreePage)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_TreeRedraw(benchmark::State& state) { treeReload(state, 0); }
BENCHMARK(BM_TreeRedraw)->Apply(zk::bench::worstOfRepetitions)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    std::printf("goals: 300 networks and 3,000 tokens read strictly within 2x their parse; the tree's redraw within 16 ms by the wall clock (the worst)\n");
    zk::bench::RatioReporter reporter;
    return zk::bench::runWithRatios(argc, argv, reporter, [&reporter] {
        reporter.ratio("strict read / parse", "BM_StrictRead", "BM_Parse", 2.0);
        reporter.frames("the tree's redraw", "BM_TreeRedraw", 16);
    });
}
