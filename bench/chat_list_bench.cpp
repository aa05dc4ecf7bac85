// The conversation list for one push: the engine's new order (one conversation
// lifted to the top) through the page's filter, its rows and the list model's
// diff, which moves one row. Goal: at 5,000 conversations within 2× of the
// same at 100 per row moved (the walk is linear, the move is one), printed
// with the figures.
#include "features/chat_list/chat_list_controller.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>

namespace {

QList<zk::Conversation> conversations(int n) {
    QList<zk::Conversation> out;
    out.reserve(n);
    for (int i = 0; i < n; ++i) {
        zk::Conversation c;
        c.id = QString::number(100000 + i);
        c.name = QStringLiteral("Chat %1").arg(i);
        c.preview = QStringLiteral("last words %1").arg(i);
        c.lastmsgtime = QStringLiteral("2026-12-18 08:%1:00").arg(i % 60, 2, 10, QLatin1Char('0'));
        out << c;
    }
    return out;
}

struct Page {
    zk::Rx<zk::ConvList> list;
    std::unique_ptr<zk::ChatListController> controller;
    int moves = 0;

    explicit Page(int n) {
        list.set(conversations(n));
        zk::ChatListDeps deps;
        deps.conversations = &list;
        deps.friendRemark = [](const QString&) { return QString(); };
        controller = std::make_unique<zk::ChatListController>(deps);
        controller->onInit();
        QObject::connect(&controller->listModel(), &QAbstractItemModel::rowsMoved, [this] { ++moves; });
    }
};

// A push from a conversation half-way down the list lifts it to the top.
void BM_PushReorders(benchmark::State& state) {
    Page page(int(state.range(0)));
    const int from = int(state.range(0)) / 2;
    for (auto _ : state) {
        zk::ConvList next = page.list.get();
        zk::Conversation c = next.at(from);
        c.unread += 1;
        next.replace(from, c);
        next.items().move(from, 0);
        page.list.set(std::move(next));
    }
    state.counters["moves/push"] = double(page.moves) / double(state.iterations());
}
BENCHMARK(BM_PushReorders)->Arg(100)->Arg(5000)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    std::printf("goal: a push reorders a 5,000-conversation list by one row move; per push within "
                "2x of the per-row cost at 100 (the walk is linear), moves/push = 1\n");
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
