// The messages tab's store chats: 500 stores of the server's list merged with
// 5,000 IM conversations (a fifth of them groups, every second store's
// contact among the direct ones) and sorted newest first. Goal: within 5 ms.
#include "models/shop/common/shop_chat.h"
#include "ratio_reporter.h"

#include <QCoreApplication>
#include <QTimeZone>

#include <cstdio>

namespace {

constexpr int kStores = 500;
constexpr int kConversations = 5000;
constexpr qint64 kBase = 1'767'000'000'000;

QList<zk::ShopChatEntry> stores() {
    QList<zk::ShopChatEntry> out;
    for (int i = 0; i < kStores; ++i) {
        zk::ShopChatRow row;
        row.merchantid = QString::number(5000 + i);
        row.storeName = QStringLiteral("Store %1").arg(i);
        // Peers go up in twos, from 700000 to 700998, so each equals the id of an even-numbered
        // conversation among the first 1,000. Store 1 has 700002, which is a direct conversation;
        // store 5 has 700010, which has convtype 2.
        row.peer = QString::number(700000 + i * 2);
        // Only 97 different times for 500 stores: stores 0 and 97 start out equal, so the entries
        // hold ties before the merge.
        row.lastMs = kBase + qint64(i % 97) * 60'000;
        out << zk::ShopChatEntry::fromRow(row);
    }
    return out;
}

QList<zk::Conversation> conversations() {
    QList<zk::Conversation> out;
    for (int i = 0; i < kConversations; ++i) {
        zk::Conversation c;
        c.convtype = i % 5 == 0 ? 2 : 1;
        c.id = QString::number(700000 + i);
        // Conversations carry their time as text, unlike the stores' milliseconds. The fixed
        // offset of eight hours keeps that text the same whatever the machine's time zone.
        c.lastmsgtime = QDateTime::fromMSecsSinceEpoch(kBase + qint64(i % 131) * 45'000, QTimeZone(8 * 3600))
                            .toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
        c.preview = QStringLiteral("line %1").arg(i);
        c.unread = i % 7;
        out << c;
    }
    return out;
}

void BM_MergeAndSort(benchmark::State& state) {
    const QList<zk::ShopChatEntry> entries = stores();
    const QList<zk::Conversation> convs = conversations();
    QList<zk::ShopChatEntry> out;
    for (auto _ : state) {
        out = zk::shopChatMergeAll(entries, convs);
        benchmark::DoNotOptimize(out);
    }
    // Conversations without a store must not add rows, and the newest row must have a preview,
    // which stores() never sets. The size is compared first, so first() is not reached on an empty
    // list.
    if (out.size() != kStores || out.first().preview.isEmpty()) state.SkipWithError("the merge lost its conversations");
}
BENCHMARK(BM_MergeAndSort)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    std::printf("goal: 500 store chats merged with 5,000 conversations and sorted within 5 ms\n");
    zk::bench::RatioReporter reporter;
    return zk::bench::runWithRatios(argc, argv, reporter, [&reporter] {
        const auto run = reporter.cpu().find("BM_MergeAndSort");
        // Microseconds again, so the 5 ms goal is 5000 here.
        if (run != reporter.cpu().end())
            std::printf("  %-36s %6.3f ms (goal <= 5 ms)  %s\n", "BM_MergeAndSort", run->second / 1000.0,
                        run->second <= 5000 ? "met" : "MISSED");
    });
}
