// The platform catalogue entry's write for the server on an entry of three
// dimensions of seven values (343 SKUs, each with a picture and reference
// prices, the media signed as loaded), against a plain deep copy of the same
// Json (goal: within 3x). Prints the ratio.
#include "models/staff/shop_admin/shop_catalog_doc.h"
#include "services/staff/shop_admin/shop_catalog_specs.h"

#include "ratio_reporter.h"

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

// Measures how long a catalogue entry takes to be written for the server, with a plain copy of the
// same Json as the yardstick. The entry is put together once from spec dimensions, values and
// SKUs, turned into Json, and then given signed pictures as a loaded entry would have. Both
// benchmarks read that one const document, and main prints its size and the ratio of the two
// times.
zk::Json signedMedia(const QString& key) {
    return zk::Json{{"k", key.toStdString()}, {"t", 1}, {"th", ""}, {"w", 800}, {"h", 800},
                    {"url", "https://objects.test/" + key.toStdString() + "?X-Sig=0123456789abcdef"},
                    {"th_url", "https://objects.test/t/" + key.toStdString()}, {"exp_ms", 1767225600000LL},
                    {"pending", false}};
}

// Built on the first call and kept for the whole run. Both benchmarks call it before their loops,
// so the build is not timed.
const zk::Json& entry343() {
    static const zk::Json doc = [] {
        // Every dimension and value below is made from this one object, and the SKUs then name
        // them by ref().
        zk::ShopLocalNumbers numbers;
        zk::ShopCatalogSpecs specs;
        for (int d = 0; d < 3; ++d) {
            zk::ShopSpecDim dim = zk::ShopSpecDim::make(numbers);
            dim.name = zk::ShopLabels(QMap<QString, QString>{{QStringLiteral("zh"), QStringLiteral("维度%1").arg(d)},
                                                             {QStringLiteral("en"), QStringLiteral("Dim %1").arg(d)}});
            for (int v = 0; v < 7; ++v) {
                zk::ShopSpecValue value = zk::ShopSpecValue::make(numbers);
                value.name = zk::ShopLabels(QMap<QString, QString>{{QStringLiteral("en"), QStringLiteral("V%1").arg(v)}});
                dim.values.append(value);
            }
            specs.dims.append(dim);
        }
        // Every combination of one value per dimension becomes a SKU: 7 x 7 x 7 = 343.
        for (int a = 0; a < 7; ++a)
            for (int b = 0; b < 7; ++b)
                for (int c = 0; c < 7; ++c) {
                    zk::ShopSku sku;
                    // spec maps a dimension's ref to the ref of the chosen value, so a complete
                    // SKU has three entries.
                    sku.spec.insert(specs.dims[0].ref(), specs.dims[0].values[a].ref());
                    sku.spec.insert(specs.dims[1].ref(), specs.dims[1].values[b].ref());
                    sku.spec.insert(specs.dims[2].ref(), specs.dims[2].values[c].ref());
                    // The three indexes are read as a base-7 number, which makes each barcode
                    // unique. For a = 1, b = 2, c = 3 it is 49 + 14 + 3 = 66, padded to nine
                    // digits: 9556000000066.
                    sku.barcode = QStringLiteral("9556%1").arg(a * 49 + b * 7 + c, 9, 10, QLatin1Char('0'));
                    sku.weightG = 250 + c;
                    sku.attrs = zk::Json{{"n", a}};
                    // Reference prices are kept beside the SKUs, under the SKU's key, which is
                    // read after spec is filled. For a = 2, b = 4, c = 3 they are MYR 1203 and SGD
                    // 304.
                    specs.refs.insert(sku.key(), {{QStringLiteral("MYR"), QString::number(1000 + a * 100 + c)},
                                                  {QStringLiteral("SGD"), QString::number(300 + b)}});
                    specs.skus.append(sku);
                }
        const auto [skus, dims] = specs.write({});
        zk::Json out = zk::shopCatalogEmptyDoc();
        out["title"] = zk::Json{{"zh", "茶"}, {"en", "Tea"}, {"ms", "Teh"}};
        for (int i = 0; i < 9; ++i) out["media"].push_back(signedMedia(QStringLiteral("cat/1/%1.png").arg(i)));
        out["skus"] = skus;
        out["specs"] = dims;
        // As loaded: numbers where the server accepts texts, each SKU's picture signed.
        for (std::size_t i = 0; i < out["skus"].size(); ++i) {
            // This has to follow the assignment of out["skus"], which would otherwise overwrite
            // it. Each SKU gets a key of its own, sku/0.png to sku/342.png.
            out["skus"][i]["image"] = signedMedia(QStringLiteral("sku/%1.png").arg(i));
            out["skus"][i]["weight_g"] = 250;
        }
        return out;
    }();
    return doc;
}

void deepCopy(benchmark::State& state) {
    const zk::Json& doc = entry343();
    for (auto _ : state) {
        zk::Json copy = doc;
        benchmark::DoNotOptimize(copy);
    }
}

// The source is const and the result is new on each pass, so every pass does the same work,
// freeing included.
void docWrite(benchmark::State& state) {
    const zk::Json& doc = entry343();
    for (auto _ : state) {
        zk::Json out = zk::shopCatalogDocWrite(doc);
        benchmark::DoNotOptimize(out);
    }
}

constexpr int kRepetitions = 5;
BENCHMARK(deepCopy)->Name("json/deep_copy")->Unit(benchmark::kMicrosecond)->Repetitions(kRepetitions);
BENCHMARK(docWrite)->Name("catalog/doc_write")->Unit(benchmark::kMicrosecond)->Repetitions(kRepetitions);

}  // namespace

int main(int argc, char** argv) {
    zk::bench::RatioReporter reporter;
    return zk::bench::runWithRatios(argc, argv, reporter, [&reporter] {
        // The SKU count is read from the finished document, so it shows whether all 343 reached
        // it.
        std::printf("(an entry of %zu SKUs, %zu bytes as JSON)\n", entry343()["skus"].size(), entry343().dump().size());
        reporter.ratio("doc write vs deep copy", "catalog/doc_write", "json/deep_copy", 3);
    });
}
