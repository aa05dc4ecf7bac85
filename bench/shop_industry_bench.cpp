// An industry template of 500 preset products (half embedded catalogue
// entries, half catalogue references), 50 option groups and 100 custom
// fields: opening it (the reply read with its document copied, the editor's
// parts rows counted; goal: within 16 ms by the wall clock, the worst) and
// its save body against a plain deep copy of the same Json (goal: within 3x). Prints the ratio.
#include "models/staff/shop_admin/shop_catalog_doc.h"
#include "models/staff/shop_admin/shop_industry_doc.h"
#include "services/staff/shop_admin/shop_industry_parts.h"
#include "services/staff/shop_admin/shop_industry_rules.h"

#include "ratio_reporter.h"

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

// Builds one large template reply in memory and times three jobs on it: reading it and counting
// its rows, copying its document, and producing its save body. The reply is a const static shared
// by the three benchmarks, so each starts from the same data. main runs them through the ratio
// reporter, which is asked for results by the names given at registration.
zk::Json labels(const std::string& text) { return zk::Json{{"zh", text}, {"en", text}, {"ms", text}}; }

// The lambda runs once, on the first call. Each benchmark makes its call before the timing loop,
// so building the data is not measured.
const zk::Json& reply() {
    static const zk::Json value = [] {
        zk::Json doc = zk::shopIndustryEmptyDoc();
        zk::Json& sections = doc["sections"];
        for (int s = 0; s < 20; ++s)
            sections.push_back(zk::Json{{"key", "s" + std::to_string(s + 1)}, {"name", labels("Section")}});
        zk::Json& groups = doc["optgroups"];
        for (int g = 0; g < 50; ++g) {
            // The new group is made from the list so far, so each one is appended before the next
            // is asked for.
            zk::Json group = zk::shopOgNew(groups);
            group["name"] = labels("Group " + std::to_string(g));
            for (int o = 0; o < 5; ++o) {
                zk::Json opt = zk::shopOptNew();
                opt["name"] = labels("Option");
                opt["ref"] = zk::Json{{"MYR", std::to_string(100 * o)}, {"SGD", std::to_string(30 * o)}};
                group["options"].push_back(std::move(opt));
            }
            groups.push_back(std::move(group));
        }
        zk::Json& fields = doc["cfields"];
        for (int f = 0; f < 100; ++f) {
            zk::Json field = zk::shopCfNew(fields);
            field["label"] = labels("Field " + std::to_string(f));
            fields.push_back(std::move(field));
        }
        zk::Json& products = doc["products"];
        for (int p = 0; p < 500; ++p) {
            // Odd p refers to catalogue ids 70001 to 70499 and even p embeds its entry, 250 of
            // each. Only the embedded ones get a title, category and tplid in their doc.
            zk::Json product = p % 2 ? zk::shopProdFromCatalog(QString::number(70000 + p)) : zk::shopProdEmbedded();
            if (!(p % 2)) {
                product["doc"]["title"] = labels("Product " + std::to_string(p));
                product["doc"]["category"] = "12";
                product["doc"]["tplid"] = 4;
            }
            // Products are dealt round the sections: p = 0 takes s1, 19 takes s20 and 20 takes s1
            // again, 25 to each. The keys must match those made in the section loop.
            product["sections"] = zk::Json::array({"s" + std::to_string(p % 20 + 1)});
            product["optgroups"] = zk::Json::array({"og1", "og2"});
            product["price"] = zk::Json{{"MYR", std::to_string(1000 + p)}};
            product["stock"] = zk::Json{{"mode", 2}, {"reset", zk::Json{{"per", "day"}, {"at", 240}, {"how", "fill"}, {"n", "20"}}}};
            products.push_back(std::move(product));
        }
        // doc is moved into the reply, so the references taken into it above must not be used from
        // here on.
        return zk::Json{{"industryid", "31"}, {"code", "cafe"}, {"name", labels("Cafe")}, {"intro", labels("")},
                        {"categories", zk::Json::array({"c1"})}, {"state", 2}, {"version", "9"}, {"ver", 3},
                        {"doc", std::move(doc)}, {"roles", zk::Json::array()}, {"problems", zk::Json::array()}};
    }();
    return value;
}

void open(benchmark::State& state) {
    const zk::Json& value = reply();
    zk::bench::FrameTimes frames(state);
    for (auto _ : state) {
        // Declared first, so it is destroyed last: the freeing of d and its document falls within
        // its lifetime.
        const zk::bench::FrameTimes::Frame timed(frames);
        zk::AdminIndustryDetail d = zk::AdminIndustryDetail::fromJson(value);
        zk::Json& settings = zk::shopDocMap(d.doc, "settings");
        zk::shopDocMap(settings, "hours");
        int rows = zk::shopSectionCount(d.doc);
        // The reply fills only products, optgroups and cfields of these; the others stay as the
        // empty document has them.
        for (const char* part : {"caps_on", "caps_off", "products", "optgroups", "cfields", "resgroups", "ship_tpls"})
            rows += zk::shopDocCount(d.doc, part);
        benchmark::DoNotOptimize(rows);
        benchmark::DoNotOptimize(d);
    }
}

void deepCopy(benchmark::State& state) {
    // The look-up of "doc" stays outside the loop. Each pass pays for the copy and for freeing it,
    // as saveBody does for its body.
    const zk::Json& doc = reply()["doc"];
    for (auto _ : state) {
        zk::Json copy = doc;
        benchmark::DoNotOptimize(copy);
    }
}

void saveBody(benchmark::State& state) {
    // Read once ahead of the loop, so only the building of the body is timed.
    const zk::AdminIndustryDetail d = zk::AdminIndustryDetail::fromJson(reply());
    for (auto _ : state) {
        zk::Json body = d.saveBody();
        benchmark::DoNotOptimize(body);
    }
}

constexpr int kRepetitions = 5;
// These names are repeated as strings in main; change both together.
BENCHMARK(open)->Apply(zk::bench::worstOfRepetitions)->Name("industry/open")->Unit(benchmark::kMicrosecond)->Repetitions(kRepetitions);
BENCHMARK(deepCopy)->Name("json/deep_copy")->Unit(benchmark::kMicrosecond)->Repetitions(kRepetitions);
BENCHMARK(saveBody)->Name("industry/save_body")->Unit(benchmark::kMicrosecond)->Repetitions(kRepetitions);

}  // namespace

int main(int argc, char** argv) {
    zk::bench::RatioReporter reporter;
    return zk::bench::runWithRatios(argc, argv, reporter, [&reporter] {
        std::printf("(a template document of %zu bytes as JSON)\n", reply()["doc"].dump().size());
        reporter.frames("template opened", "industry/open", 16);
        reporter.ratio("save body vs deep copy", "industry/save_body", "json/deep_copy", 3);
    });
}
