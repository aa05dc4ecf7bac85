// The region editor over the whole region tree: six countries, about 5,000
// nodes in three levels, 300 of them picked. The tree field's pick page built
// from the dictionary and laid out, as a tap on the field opens it (goal:
// within 16 ms by the wall clock, the worst), and the tree update of those 300 picks over a list that also
// holds 100 postcode ranges (goal: under 1 ms).
#include "page_parts/shop/ship/shop_region_edit_model.h"
#include "widgets/dict_options.h"
#include "widgets/kit_ports.h"
#include "widgets/location_services.h"
#include "widgets/ui/app_dict_field.h"

#include "ratio_reporter.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>

#include <cstdio>
#include <memory>

namespace {

class Dicts : public zk::DictService {
public:
    explicit Dicts(zk::DictTree tree) : m_tree(std::make_shared<const zk::DictTree>(std::move(tree))) {}
    std::shared_ptr<const zk::DictTree> tree(const QString& name) const override {
        return name == m_tree->name ? m_tree : nullptr;
    }
    QCoro::Task<std::shared_ptr<const zk::DictTree>> load(QString, bool) override { co_return m_tree; }
    const zk::Rx<quint64>& revision() const override { return m_revision; }

private:
    std::shared_ptr<const zk::DictTree> m_tree;
    zk::Rx<quint64> m_revision{1};
};

const char* const kCountries[] = {"Malaysia", "Singapore", "China", "Hong Kong", "Macau", "Taiwan"};

// 6 countries, 14 first-level regions each, 59 places under each: 5,046 nodes.
zk::DictTree regionTree() {
    zk::DictTree t;
    t.name = zk::LocationRegions::dictName();
    t.maxDepth = 3;
    for (int c = 0; c < 6; ++c) {
        zk::DictItem country{QString::number(1001 + c), QString::fromLatin1(kCountries[c])};
        for (int s = 0; s < 14; ++s) {
            zk::DictItem state{QStringLiteral("%1%2").arg(c + 1).arg(s, 2, 10, QLatin1Char('0')),
                               QStringLiteral("%1 region %2").arg(QString::fromLatin1(kCountries[c])).arg(s + 1)};
            for (int p = 0; p < 59; ++p)
                state.children.push_back({QStringLiteral("%1%2").arg(state.id).arg(p, 3, 10, QLatin1Char('0')),
                                          QStringLiteral("Place %1-%2").arg(s + 1).arg(p + 1)});
            country.children.push_back(std::move(state));
        }
        t.items.push_back(std::move(country));
    }
    return t;
}

// 300 picks spread over the tree: 250 places (every 20th) and 50 whole first-level regions.
QStringList picks() {
    QStringList out;
    for (int i = 0; i < 250; ++i) {
        const int n = i * 20;  // of the 4,956 places, in tree order
        const int c = n / (14 * 59), s = n / 59 % 14, p = n % 59;
        out << QStringLiteral("%1%2%3").arg(c + 1).arg(s, 2, 10, QLatin1Char('0')).arg(p, 3, 10, QLatin1Char('0'));
    }
    for (int i = 0; i < 50; ++i) out << QStringLiteral("%1%2").arg(i / 14 % 6 + 1).arg(i % 14, 2, 10, QLatin1Char('0'));
    return out;
}

QList<zk::ShopShipRegion> listWithRanges(const QStringList& nodes) {
    QList<zk::ShopShipRegion> out;
    for (const QString& id : nodes) out << zk::ShopShipRegion::node(id);
    for (int z = 0; z < 100; ++z)
        out << zk::ShopShipRegion::zip(QStringLiteral("MY"), QStringLiteral("%1000").arg(10 + z),
                                       QStringLiteral("%1999").arg(10 + z));
    return out;
}

// The field's tap: the options read from the dictionary, the present picks
// matched to leaves, the controller and its page, shown and laid out.
void BM_RegionPickPageLayout(benchmark::State& state) {
    const QStringList values = picks();
    zk::DictOptionArgs args;
    args.pickParent = true;
    zk::bench::FrameTimes frames(state);
    for (auto _ : state) {
        const zk::bench::FrameTimes::Frame timed(frames);
        const zk::AppSelectOptions<QString> options = zk::dictOptionsNow(zk::LocationRegions::dictName(), args);
        zk::AppDictPickController::Options o;
        o.multi = true;
        o.values = zk::selectLeafValues(options, values);
        zk::AppDictPickController controller(zk::LocationRegions::dictName(), args, QStringLiteral("Regions"), o);
        std::unique_ptr<QWidget> page(zk::makeDictPickPage(controller));
        page->resize(420, 900);
        page->show();
        QCoreApplication::sendPostedEvents();
        benchmark::DoNotOptimize(page.get());
    }
    state.counters["picked"] = double(values.size());
}
BENCHMARK(BM_RegionPickPageLayout)->Apply(zk::bench::worstOfRepetitions)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The same page drawn once after its layout, for information.
void BM_RegionPickPageDraw(benchmark::State& state) {
    const QStringList values = picks();
    zk::DictOptionArgs args;
    args.pickParent = true;
    zk::AppDictPickController::Options o;
    o.multi = true;
    o.values = values;
    zk::AppDictPickController controller(zk::LocationRegions::dictName(), args, QStringLiteral("Regions"), o);
    std::unique_ptr<QWidget> page(zk::makeDictPickPage(controller));
    page->resize(420, 900);
    page->show();
    QCoreApplication::sendPostedEvents();
    QImage image(page->size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        page->render(&image);
        benchmark::DoNotOptimize(image.bits());
    }
}
BENCHMARK(BM_RegionPickPageDraw)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The tree update of the field's 300 picks over 300 node regions and 100 postcode ranges.
void BM_RegionSetDict(benchmark::State& state) {
    const QStringList values = picks();
    const QList<zk::ShopShipRegion> current = listWithRanges(values);
    auto index = std::make_shared<zk::ShopRegionIndex>();
    qsizetype made = 0;
    zk::ShopRegionEditModel model(
        current, [&made](QList<zk::ShopShipRegion> next) { made = next.size(); }, {}, index);
    model.setDict(values);  // the tree is indexed once per tree, as a shown editor does on its first build
    for (auto _ : state) {
        model.setRegions(current);
        model.setDict(values);
        benchmark::DoNotOptimize(made);
    }
    state.counters["regions"] = double(made);
}
BENCHMARK(BM_RegionSetDict)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

// Indexing the tree, which an editor does once per tree it meets, for information.
void BM_RegionIndex(benchmark::State& state) {
    auto tree = std::make_shared<const zk::DictTree>(regionTree());
    for (auto _ : state) {
        zk::ShopRegionIndex index;
        benchmark::DoNotOptimize(index.over(tree).loaded);
    }
}
BENCHMARK(BM_RegionIndex)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    Dicts dicts(regionTree());
    zk::kitPorts().dicts = &dicts;
    std::printf(
        "goals: the region pick page over 5,046 nodes with 300 picked built and laid out within 16 ms (the worst, by the wall clock);\n"
        "       the tree update of those picks with 100 postcode ranges under 1 ms\n");
    zk::bench::RatioReporter reporter;
    const int rc = zk::bench::runWithRatios(argc, argv, reporter, [&reporter] {
        const auto report = [&reporter](const char* name, double goal, const char* unit, double scale) {
            const auto it = reporter.cpu().find(name);
            if (it == reporter.cpu().end()) return;
            const double v = it->second * scale;
            if (goal > 0)
                std::printf("  %-28s %8.3f %s (goal < %.0f %s)  %s\n", name, v, unit, goal, unit,
                            v < goal ? "met" : "MISSED");
            else
                std::printf("  %-28s %8.3f %s\n", name, v, unit);
        };
        reporter.frames("BM_RegionPickPageLayout", "BM_RegionPickPageLayout", 16);
        report("BM_RegionPickPageDraw", 0, "ms", 1);
        report("BM_RegionSetDict", 1, "ms", 1e-3);
        report("BM_RegionIndex", 0, "ms", 1e-3);
    });
    zk::kitPorts().dicts = nullptr;
    return rc;
}
