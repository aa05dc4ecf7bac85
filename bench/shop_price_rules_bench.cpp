// The rules page over 20 rules of all 8 condition kinds each (a week of 14
// segments, 10 dates, 5 locations, 6 channels): every rule checked, every
// condition put into words and checked, and the action and summary line
// written, with the English pack's texts. Goal: the whole page within 2 ms.
#include "core/registry.h"
#include "core/translator.h"
#include "locales/locales.h"
#include "services/shop/price/shop_price_check.h"
#include "services/shop/price/shop_price_scope.h"
#include "services/shop/price/shop_price_texts.h"
#include "ratio_reporter.h"

#include <QCoreApplication>
#include <QFile>

#include <cstdio>

namespace {

// main's goal text spells out 20 and the header names it too, while the length check in
// BM_RulesPage scales with this value.
constexpr int kRules = 20;

// The built-in English pack as the app reads it; keys stand for themselves without it.
class PackTexts : public zk::Translator {
public:
    // Binds itself only after the pack is read, so whoever asks the registry for a Translator
    // finds the texts in place. A file that does not open or decode leaves m_pack empty, which
    // prints a note but does not stop the run.
    PackTexts() {
        QFile f(QStringLiteral(":/assets/langs/en_US.json"));
        if (f.open(QIODevice::ReadOnly)) m_pack = zk::Locales::decodePack(f.readAll(), false).value_or(zk::LangPack{});
        if (m_pack.isEmpty()) std::printf("note: the English pack did not load; keys stand for texts\n");
        zk::Registry::instance().bind<zk::Translator>(this);
    }
    // The object lives on the stack of BM_RulesPage, which the library may call several times;
    // unbinding keeps the registry from holding a pointer to a destroyed translator between calls.
    ~PackTexts() override { zk::Registry::instance().bind<zk::Translator>(nullptr); }
    QString languageCode() const override { return QStringLiteral("en_US"); }
    // A key the pack lacks is passed to fillTextParams as if it were the text, so the result is
    // not empty and the benchmark can go on.
    QString translate(const QString& key, const QMap<QString, QString>& params) const override {
        const auto it = m_pack.constFind(key);
        return zk::fillTextParams(it == m_pack.cend() ? key : *it, params);
    }

private:
    zk::LangPack m_pack;
};

// Rules differ in id, name, action kind and priority; the conditions are the same in each. The
// content has to stay valid, since one fault makes BM_RulesPage report an error.
zk::Json rule(int n) {
    using zk::Json;
    Json seg = Json::array();
    for (int d = 1; d <= 7; ++d) {
        seg.push_back(Json{{"d", d}, {"s", 420}, {"e", 660}});
        seg.push_back(Json{{"d", d}, {"s", 1320}, {"e", 1560}});
    }
    // Padding to two digits keeps the dates in ISO form: 1 gives 2025-06-01, not 2025-06-1.
    Json dates = Json::array();
    for (int i = 1; i <= 10; ++i) dates.push_back(QStringLiteral("2025-06-%1").arg(i, 2, 10, QLatin1Char('0')).toStdString());
    // Chosen by n % 6, so over 20 rules "set" and "pct" come four times and the others three. The
    // action below carries the values for all kinds at once, whichever is picked.
    const char* kinds[] = {"set", "pct", "minus", "plus", "points_set", "points_pct"};
    return Json{{"ruleid", std::to_string(100 + n)},
                {"name", Json{{"zh", "会员周末价 " + std::to_string(n)}, {"en", "Weekend members " + std::to_string(n)}}},
                {"scope", Json{{"products", Json::array({"7", "8", "9"})}}},
                {"conds", Json::array({Json{{"t", "tier"}, {"types", {1, 2, 3}}, {"rank_min", 2}, {"rank_max", 8}, {"pro", 1}},
                                       Json{{"t", "login"}},
                                       Json{{"t", "qty"}, {"min", "2"}, {"max", "9999.5"}},
                                       Json{{"t", "week"}, {"seg", seg}},
                                       Json{{"t", "date"}, {"list", dates}},
                                       Json{{"t", "use_week"}, {"days", {1, 2, 3, 4, 5, 6, 7}}},
                                       Json{{"t", "location"}, {"ids", {"11", "12", "13", "14", "99"}}},
                                       Json{{"t", "channel"}, {"ch", {1, 2, 4, 8, 16, 32}}}})},
                {"action", Json{{"a", kinds[n % 6]}, {"bp", 9000}, {"price", "1250"}, {"amount", "150"}, {"points", "300"}}},
                {"priority", n},
                {"excl", "vip_weekend"},
                {"floor", "500"},
                {"start_ms", 1700000000000},
                {"end_ms", 1800000000000}};
}

// Covers 11 to 14 only, while the rules also name location 99, so the texts are also asked to name
// an id that was not given.
QList<zk::ShopLocation> locations() {
    QList<zk::ShopLocation> out;
    for (int i = 11; i <= 14; ++i) {
        zk::ShopLocation l;
        l.locationid = QString::number(i);
        l.name = zk::ShopLabels({{QStringLiteral("en"), QStringLiteral("Outlet %1").arg(i)}});
        out << l;
    }
    return out;
}

void BM_RulesPage(benchmark::State& state) {
    PackTexts pack;
    QList<zk::ShopPriceRule> rules;
    // Parsing is done before the loop and stays out of the measured time.
    for (int n = 0; n < kRules; ++n) rules << zk::ShopPriceRule::fromJson(rule(n));
    zk::ShopPriceRefs refs(QStringLiteral("en"), QStringLiteral("zh"));
    refs.setLocations(locations());
    // Holds refs by reference, so refs has to outlive every use of it in the loop.
    const zk::ShopLocNameOf locName = [&refs](const QString& id) { return refs.locName(id); };
    const QString sep = QStringLiteral(" \u00b7 ");
    int faults = 0;
    qsizetype chars = 0;
    for (auto _ : state) {
        // Both totals restart with each pass and so describe one page. Without the reset, chars
        // would grow with the number of passes and the length check after the loop would prove
        // nothing.
        faults = 0;
        chars = 0;
        for (const zk::ShopPriceRule& r : rules) {
            if (zk::shopRuleError(r, QStringLiteral("zh"))) ++faults;
            QString line = r.displayName(QStringLiteral("en"), QStringLiteral("zh"));
            const QString summary =
                zk::shopActionText(r.action, QStringLiteral("MYR")) + sep +
                zk::tr(QStringLiteral("shopr_conds_n"), {{QStringLiteral("n"), QString::number(r.conds.size())}}) + sep +
                zk::tr(QStringLiteral("shopr_priority_v"), {{QStringLiteral("n"), QString::number(r.priority)}});
            chars += line.size() + summary.size();
            // Runs 20 * 8 = 160 times a pass. Each condition is checked here on its own, in
            // addition to the check of its whole rule above.
            for (const zk::ShopPriceCond& c : r.conds) {
                chars += zk::tr(zk::shopCondKey(QStringLiteral("t"), c.kind(), false)).size();
                chars += zk::shopCondText(c, locName).size();
                if (zk::shopCondError(c)) ++faults;
            }
        }
        // The sum takes in the length of every text, so keeping it alive keeps the building of the
        // texts in the measurement.
        benchmark::DoNotOptimize(chars);
    }
    // Checked once after the loop, outside the timing; the rules do not change, so the last pass
    // stands for the others.
    if (faults != 0) state.SkipWithError("a valid rule failed its check");
    // The floor is 20 * 200 = 4000 characters for the page, which catches texts that come out
    // empty or nearly so.
    if (chars < kRules * 200) state.SkipWithError("the texts came out short");
}
// The unit must match main, which takes the result as microseconds: 1500 prints as 1.500 ms and
// meets the limit of 2000.
BENCHMARK(BM_RulesPage)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    std::printf("goal: 20 rules of 8 conditions texted and checked for the rules page within 2 ms\n");
    zk::bench::RatioReporter reporter;
    return zk::bench::runWithRatios(argc, argv, reporter, [&reporter] {
        // A missed goal is only printed; the lambda returns nothing to its caller.
        const auto run = reporter.cpu().find("BM_RulesPage");
        if (run != reporter.cpu().end())
            std::printf("  %-36s %6.3f ms (goal <= 2 ms)  %s\n", "BM_RulesPage", run->second / 1000.0,
                        run->second <= 2000 ? "met" : "MISSED");
    });
}
