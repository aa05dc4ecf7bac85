// The signer's urlOf over 10,000 signed keys, against a bare
// std::unordered_map find of the same keys: the look-up every shop picture
// makes on every draw. Goal: within 1.5x.
#include "ratio_reporter.h"
#include "services/shop/media/shop_media_signer.h"

#include <QCoreApplication>

#include <string>
#include <unordered_map>
#include <vector>

namespace {

// Times address look-ups in the media signer and in a plain hash map filled with the same keys.
// Both benchmarks walk the keys in order and wrap at the end, so the whole set is visited and not
// one hot entry.
constexpr int kKeys = 10'000;

std::vector<zk::ShopMedia> medias() {
    std::vector<zk::ShopMedia> out;
    out.reserve(kKeys);
    for (int i = 0; i < kKeys; ++i) {
        zk::ShopMedia m;
        // i alone makes the key unique; i % 97 spreads the keys over 97 folders, so i = 100 gives
        // gallery/3/100.jpg.
        m.k = QStringLiteral("gallery/%1/%2.jpg").arg(i % 97).arg(i);
        m.url = QStringLiteral("https://obj.example/own/") + m.k;
        out.push_back(m);
    }
    return out;
}

void urlOf(benchmark::State& state) {
    zk::ShopMediaSigner signer(nullptr);
    const std::vector<zk::ShopMedia> all = medias();
    // One hour ahead in milliseconds, shared by all keys, so that no entry reaches its expiry
    // during a run of ordinary length.
    const qint64 exp = zk::Clock::system().nowMs() + 3'600'000;
    for (const zk::ShopMedia& m : all)
        signer.put(QStringLiteral("p:7:42"), {m.k, QStringLiteral("https://obj.example/s/") + m.k, {}, exp, false});
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(signer.urlOf(all[i], false));
        i = (i + 1) % all.size();
    }
}

void bareFind(benchmark::State& state) {
    const std::vector<zk::ShopMedia> all = medias();
    std::unordered_map<std::string, std::string> map;
    std::vector<std::string> keys;
    for (const zk::ShopMedia& m : all) {
        // Converted before the loop, so the cost of turning a QString into a std::string is not
        // counted.
        keys.push_back(m.k.toStdString());
        map.emplace(keys.back(), "https://obj.example/s/" + keys.back());
    }
    size_t i = 0;
    for (auto _ : state) {
        // The result is used without a check against end(), which holds only while every key in
        // keys is also in map.
        auto it = map.find(keys[i]);
        std::string url = it->second;  // the caller gets its own copy, as urlOf answers one
        benchmark::DoNotOptimize(url);
        i = (i + 1) % keys.size();
    }
}

}  // namespace

BENCHMARK(urlOf)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(bareFind)->Repetitions(5)->ReportAggregatesOnly(true);

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    zk::bench::RatioReporter reporter;
    // The runs must finish before ratio() is called, since it compares their results by function
    // name.
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\nratio (median CPU time per look-up):\n");
    reporter.ratio("urlOf over 10,000 signed keys", "urlOf", "bareFind", 1.5);
    return 0;
}
