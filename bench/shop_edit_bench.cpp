// A product at the editor's limits (3 dimensions making 500 SKUs, 60
// description blocks of which 30 pictures), new from its first SKU to its last:
// written to its save form as text, then the save answer's text read and its
// ids swapped in for every local reference. Goal: within 16 ms by the wall clock, the worst round trip.
#include "core/json.h"
#include "models/shop/common/shop_product_edit.h"
#include "ratio_reporter.h"

#include <QCoreApplication>
#include <QMap>

namespace {

// Measures saving a large new product: turning it into its save form, reading the reply and
// putting the real ids in place of the local ones. The product and the reply text are built once,
// before the loop, and the reply is derived from the product's own references, so the two must
// come from the same object. Each round then works on a new copy, because applying the reply
// changes the product. A second benchmark times the copy alone, to show how much of the round trip
// it takes.
zk::ShopLabels labels(const QString& en) {
    return zk::ShopLabels(QMap<QString, QString>{{QStringLiteral("zh"), en}, {QStringLiteral("en"), en}, {QStringLiteral("ms"), en}});
}

// 10 x 10 x 5 values: 500 combinations, each a SKU.
zk::ShopProductEdit productAtLimits(zk::ShopLocalNumbers& numbers) {
    zk::ShopProductEdit p(QStringLiteral("1001"), zk::ShopProductLimits{}, {});
    p.title = labels(QStringLiteral("Batik sarong, hand-drawn"));
    const int counts[] = {10, 10, 5};
    for (int d = 0; d < 3; ++d) {
        // The same number source is passed for all dimensions and values of the product, as their
        // local references are drawn from it.
        zk::ShopSpecDim dim = zk::ShopSpecDim::make(numbers, QStringLiteral("0"), labels(QStringLiteral("Dimension ") + QString::number(d)));
        for (int v = 0; v < counts[d]; ++v) {
            dim.values.append(zk::ShopSpecValue::make(numbers));
            dim.values.last().name = labels(QStringLiteral("Value ") + QString::number(v));
        }
        p.specs.append(dim);
    }
    // Whatever the list held before is dropped, so the loops below give exactly 500 SKUs and the
    // numbering by list size starts at 0.
    p.skus.clear();
    for (const zk::ShopSpecValue& a : p.specs[0].values)
        for (const zk::ShopSpecValue& b : p.specs[1].values)
            for (const zk::ShopSpecValue& c : p.specs[2].values) {
                zk::ShopSku sku;
                sku.spec = {{p.specs[0].ref(), a.ref()}, {p.specs[1].ref(), b.ref()}, {p.specs[2].ref(), c.ref()}};
                // The size is read before the append, so prices run from 1290 to 1789 and the
                // barcodes end in 000 to 499, different for each SKU.
                sku.price = QString::number(1290 + p.skus.size());
                sku.barcode = QStringLiteral("955") + QString::number(100000000 + p.skus.size());
                p.skus.append(sku);
            }
    QList<zk::ShopDescBlock> blocks;
    // Each turn adds one text and one picture, so 30 turns make the 60 blocks.
    for (int i = 0; i < 30; ++i) {
        blocks.append(zk::ShopDescBlock::fromJson(zk::Json{{"t", "p"}, {"text", "Hand-drawn on cotton, dyed three times. " + std::to_string(i)}}));
        blocks.append(zk::ShopDescBlock::fromJson(
            zk::Json{{"t", "img"}, {"k", "shop/p/1001/new/d" + std::to_string(i) + ".jpg"}, {"th", ""}, {"w", 1080}, {"h", 1440}}));
    }
    p.desc.append(zk::ShopDescLang{QStringLiteral("en"), blocks});
    return p;
}

// The server's answer: an id for every dimension, value and SKU.
QByteArray answerText(const zk::ShopProductEdit& p) {
    zk::Json dims = zk::Json::object(), values = zk::Json::object(), skus = zk::Json::object();
    // One counter serves all ids. The first dimension gets 700001 and its values 700002 to 700011,
    // the second starts at 700012, the third at 700023, and the SKUs take 700029 to 700528.
    qint64 next = 700001;
    QMap<QString, QString> dimIds, valueIds;
    for (const zk::ShopSpecDim& d : p.specs) {
        const QString id = QString::number(next++);
        dims[zk::toStd(d.ref())] = zk::toStd(id);
        dimIds.insert(d.ref(), id);
        for (const zk::ShopSpecValue& v : d.values) {
            const QString vid = QString::number(next++);
            // Values are filed under the dimension's new id, while the value itself is still named
            // by its local reference.
            values[zk::toStd(id)][zk::toStd(v.ref())] = zk::toStd(vid);
            valueIds.insert(v.ref(), vid);
        }
    }
    for (const zk::ShopSku& sku : p.skus) {
        // Keyed by number so that the pairs come out in ascending order of dimension id, whatever
        // order the SKU's local references sort in. The first SKU's key becomes
        // 700001:700002;700012:700013;700023:700024.
        QMap<qint64, qint64> saved;
        for (auto it = sku.spec.begin(); it != sku.spec.end(); ++it)
            saved.insert(dimIds.value(it.key()).toLongLong(), valueIds.value(it.value()).toLongLong());
        QStringList parts;
        for (auto it = saved.begin(); it != saved.end(); ++it) parts << QString::number(it.key()) + ':' + QString::number(it.value());
        skus[zk::toStd(parts.join(';'))] = std::to_string(next++);
    }
    // The product has no inputs or groups, so their maps are sent empty.
    const zk::Json reply{{"productid", "9100001"}, {"version", "1"}, {"audit", 0}, {"skus", skus},
                         {"remap", {{"dims", dims}, {"values", values}, {"inputs", zk::Json::object()}, {"groups", zk::Json::object()}}}};
    return QByteArray::fromStdString(reply.dump());
}

void BM_SaveRoundTrip(benchmark::State& state) {
    zk::ShopLocalNumbers numbers;
    const zk::ShopProductEdit product = productAtLimits(numbers);
    const QByteArray answer = answerText(product);
    zk::bench::FrameTimes frames(state);
    for (auto _ : state) {
        // Lives to the end of the loop body, so the copy on the next line counts as part of the
        // round trip.
        const zk::bench::FrameTimes::Frame timed(frames);
        zk::ShopProductEdit p = product;
        const std::string form = p.toWrite(QStringLiteral("publish")).dump();
        // Nothing else reads the form, so this keeps the compiler from dropping the work that made
        // it.
        benchmark::DoNotOptimize(form.data());
        // Parsed from text again in every round, since reading the reply is part of what is
        // measured.
        const zk::ShopSaveResult saved = zk::ShopSaveResult::fromJson(zk::parseJsonOrThrow(answer));
        p.productid = saved.productid;
        p.applySaved(saved);
        // The last SKU stands for the whole list: an id still at "0" means the reply's ids did not
        // reach it.
        if (p.skus.last().skuid == QLatin1String("0")) {
            state.SkipWithError("the answer was not applied");
            break;
        }
    }
}
BENCHMARK(BM_SaveRoundTrip)->Apply(zk::bench::worstOfRepetitions)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The reference: the copy alone, which the round trip starts from.
void BM_CopyOnly(benchmark::State& state) {
    zk::ShopLocalNumbers numbers;
    const zk::ShopProductEdit product = productAtLimits(numbers);
    for (auto _ : state) {
        zk::ShopProductEdit p = product;
        // Qt lists share their storage when copied. Calling data() on the non-const copy makes it
        // detach, so the list of 500 SKUs is really duplicated and not just counted as shared.
        benchmark::DoNotOptimize(p.skus.data());
    }
}
BENCHMARK(BM_CopyOnly)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    std::printf("goal: a product at its limits written and updated from its save answer within 16 ms by the wall clock (the worst)\n");
    zk::bench::RatioReporter reporter;
    return zk::bench::runWithRatios(argc, argv, reporter, [&reporter] {
        reporter.frames("500 SKUs written and updated", "BM_SaveRoundTrip", 16);
        // A run narrowed by a benchmark filter may have no such entry, so it is looked up and the
        // line left out when missing.
        const auto copy = reporter.cpu().find("BM_CopyOnly");
        if (copy != reporter.cpu().end()) std::printf("  %-36s %6.2f ms\n", "of which the copy alone", copy->second);
    });
}
