// The contact index of 4,000 friends (Latin and Chinese names): the sections
// built warm (every name's index letter cached) and cold (a fresh cache, the
// transliterator already made), the transliterator's one creation, and one
// search keystroke over the friends with their pinyin cached. Goals: sections
// warm and cold within 16 ms by the wall clock (the worst) (cold plus the one creation, printed apart), a
// keystroke under 1 ms.
#include "features/chat/contacts/contact_index.h"
#include "features/chat/contacts/pinyin_cache.h"
#include "ratio_reporter.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>

namespace {

QList<zk::Friend> friends(int n) {
    static const QStringList surnames = {"张", "王", "李", "赵", "刘", "陈", "杨", "黄", "吴", "周", "徐", "孙", "马", "朱", "胡", "郭", "何", "林", "罗", "高"};
    static const QStringList given = {"伟", "芳", "娜", "敏", "静", "丽", "强", "磊", "洋", "艳", "勇", "军", "杰", "娟", "涛", "明", "超", "秀", "霞", "平"};
    static const QStringList latin = {"Alice", "bob", "Carol", "dave", "Erin", "Frank", "grace", "Heidi", "Ivan", "judy"};
    QList<zk::Friend> out;
    out.reserve(n);
    for (int i = 0; i < n; ++i) {
        zk::Friend f;
        f.sn = QString::number(10'000'000 + i);
        if (i % 2 == 0) {
            f.name = surnames[i % surnames.size()] + given[(i / 7) % given.size()] + given[(i / 3) % given.size()];
        } else {
            f.name = latin[i % latin.size()] + QStringLiteral(" %1").arg(i);
        }
        if (i % 97 == 0) f.flags = zk::FriendFlag::starred;
        out << f;
    }
    return out;
}

const QList<zk::Friend>& fourThousand() {
    static const QList<zk::Friend> list = friends(4000);
    return list;
}

// One reader whose transliterator is made once, outside the timed loops.
zk::PinyinCache& sharedCache() {
    static zk::PinyinCache cache;
    return cache;
}

void BM_SectionsWarm(benchmark::State& state) {
    zk::PinyinCache& cache = sharedCache();
    zk::ContactIndex::build(std::nullopt, fourThousand(), {}, "1", cache);
    zk::bench::FrameTimes frames(state);
    for (auto _ : state) {
        const zk::bench::FrameTimes::Frame timed(frames);
        benchmark::DoNotOptimize(zk::ContactIndex::build(std::nullopt, fourThousand(), {}, "1", cache));
    }
}
BENCHMARK(BM_SectionsWarm)->Apply(zk::bench::worstOfRepetitions)->Unit(benchmark::kMillisecond)->Repetitions(5);

void BM_SectionsCold(benchmark::State& state) {
    // A fresh cache each time; the characters' readings come from a reader
    // whose transliterator is made already (its creation is measured apart).
    sharedCache().reader().syllable(QChar(u'张'));
    zk::bench::FrameTimes frames(state);
    for (auto _ : state) {
        state.PauseTiming();
        auto cache = std::make_unique<zk::PinyinCache>();
        cache->reader().syllable(QChar(u'张'));  // the one creation, untimed
        state.ResumeTiming();
        const zk::bench::FrameTimes::Frame timed(frames);
        benchmark::DoNotOptimize(zk::ContactIndex::build(std::nullopt, fourThousand(), {}, "1", *cache));
    }
}
BENCHMARK(BM_SectionsCold)->Apply(zk::bench::worstOfRepetitions)->Unit(benchmark::kMillisecond)->Repetitions(5)->Iterations(5);

void BM_Keystroke(benchmark::State& state) {
    zk::PinyinCache& cache = sharedCache();
    zk::ContactIndex::build(std::nullopt, fourThousand(), QStringLiteral("zw"), "1", cache);
    zk::ContactIndex::build(std::nullopt, fourThousand(), QStringLiteral("zhang"), "1", cache);
    int i = 0;
    const QStringList keys = {QStringLiteral("zw"), QStringLiteral("zhangw"), QStringLiteral("alice 1"), QStringLiteral("100023")};
    for (auto _ : state) benchmark::DoNotOptimize(zk::ContactIndex::build(std::nullopt, fourThousand(), keys[i++ % keys.size()], "1", cache));
}
BENCHMARK(BM_Keystroke)->Unit(benchmark::kMicrosecond)->Repetitions(5);

}  // namespace

int main(int argc, char** argv) {
    const auto start = std::chrono::steady_clock::now();
    zk::PinyinReader reader;
    reader.syllable(QChar(u'张'));
    const double creationMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    zk::bench::RatioReporter reporter;
    return zk::bench::runWithRatios(argc, argv, reporter, [&] {
        const auto& cpu = reporter.cpu();
        const auto at = [&](const char* name) {
            const auto it = cpu.find(name);
            return it == cpu.end() ? -1.0 : it->second;
        };
        std::printf("  transliterator creation (once)        %8.1f ms\n", creationMs);
        const double key = at("BM_Keystroke");
        reporter.frames("sections of 4,000, warm", "BM_SectionsWarm", 16);
        reporter.frames("sections of 4,000, cold (+ creation)", "BM_SectionsCold", 16);
        std::printf("  one keystroke over 4,000              %8.1f us  (goal < 1000 us)  %s\n", key, key < 1000 ? "met" : "MISSED");
    });
}
