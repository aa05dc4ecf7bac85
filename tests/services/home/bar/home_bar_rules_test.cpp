/*
 * Checks the home bar's rules without a peer, an account or a clock. JSON text goes through
 * config() into a configuration; the configuration and a function that resolves ids become a plan
 * of cells with a centre; the service supplies that function from the configuration's own entries,
 * a built-in table and the feature gate. The gate is the state that tests share, through the
 * process-wide registry, so a test that needs one puts its own there and the fixture empties the
 * registry afterwards.
 */
#include "core/feature_gate/feature_gate.h"
#include "core/registry.h"
#include "models/home/bar/home_bar_config.h"
#include "models/home/bar/home_bar_plan.h"
#include "services/home/bar/home_bar_service.h"
#include "support/test_util.h"

#include <gtest/gtest.h>

namespace zk {
namespace {

using Ids = QList<qint64>;

// A refused text records a failure with the literal and returns a default configuration, so the
// test runs on and later expectations may fail as a consequence. A fatal ASSERT cannot stand here,
// because the function returns a value.
HomeBarConfig config(const char* json) {
    const auto c = HomeBarConfig::fromMap(Json::parse(json));
    EXPECT_TRUE(c.has_value()) << json;
    return c.value_or(HomeBarConfig{});
}

// Every id from 1 to 99 resolves, to a route of its own.
std::optional<HomeBarCell> anyCell(qint64 id) {
    // The plan table uses 500 and 600 as ids that resolve to nothing.
    if (id < 1 || id > 99) return std::nullopt;
    return HomeBarCell{id, QStringLiteral("/r%1").arg(id), QString::number(id), QStringLiteral("apps")};
}

class HomeBarRulesTest : public ::testing::Test {
protected:
    // A gate left in the registry would keep its units switched off for the tests that follow.
    void TearDown() override { Registry::instance().clear(); }
    // A gate whose server snapshot has these units.
    void useUnits(const Json& units) {
        FeatureGateSources src;
        Json answer = {{"rev", 1}, {"features", Json::object()}, {"units", units}};
        // The answer is captured by value because the gate keeps this function after useUnits has
        // returned.
        src.fetch = [answer](QString, qint64) -> QCoro::Task<Result> {
            co_return Result::fromMap(Json{{"state", 1}, {"value", answer}});
        };
        src.installedBuild = []() -> QCoro::Task<qint64> { co_return 7; };
        // The cache reads nothing and drops what is written, so the units can come from the fetch
        // alone.
        src.cache = FeatureCache{[] { return std::optional<Json>(); }, [](const Json&) {}};
        auto* gate = Registry::instance().put(std::make_unique<FeatureGate>(src), {}, true);
        // Both steps are awaited, so the units apply as soon as useUnits returns.
        test::await(gate->init());
        test::await(gate->reload());
    }
};

// A wrong type is not treated alike everywhere: a text in max, ver or center_pref refuses the
// whole map, while a text in center falls back to the default and a bad entry in items is merely
// skipped.
TEST_F(HomeBarRulesTest, MapFormReadsLenientlyAndRefusesWhatIsNoConfiguration) {
    for (const char* bad : {R"({"items":[44],"max":0})", R"({"items":[44]})", R"({"items":[],"max":5})",
                            R"({"items":[44],"max":"5"})", R"({"items":[44],"max":5,"ver":"2"})",
                            R"({"items":[44],"max":5,"center_pref":"1"})", R"([44])", R"("44")"}) {
        EXPECT_FALSE(HomeBarConfig::fromMap(Json::parse(bad))) << bad;
    }
    // A max above 20 is lowered to 20, whereas 0 is refused above.
    EXPECT_EQ(config(R"({"items":[44],"max":35})").max, 20);
    // A text is split at its commas and trimmed; x is no number and drops out, leaving three ids.
    EXPECT_EQ(config(R"({"items":"44, 49,x,3","max":5})").items, (Ids{44, 49, 3}));
    // Inside a list the text "49" is read as a number, 3.9 loses its fraction and null is skipped.
    EXPECT_EQ(config(R"({"items":[44,"49",3.9,null],"max":5})").items, (Ids{44, 49, 3}));
    EXPECT_EQ(config(R"({"items":[44,44,49],"max":5,"locked":"46"})").locked, (Ids{46}));

    struct Pref {
        const char* json;
        int pref;
    };
    // Only 0 and 1 count as a choice, 1.0 included. Both 2 and a missing key give -1, which leaves
    // the decision to the platform's default or to center.
    for (const Pref& p : {Pref{R"({"items":[1],"max":1,"center_pref":2})", -1}, Pref{R"({"items":[1],"max":1})", -1},
                          Pref{R"({"items":[1],"max":1,"center_pref":1.0})", 1},
                          Pref{R"({"items":[1],"max":1,"center_pref":0})", 0}})
        EXPECT_EQ(config(p.json).centerPref, p.pref) << p.json;

    const HomeBarConfig defaults = config(R"({"items":[1],"max":3,"center":"false"})");
    EXPECT_TRUE(defaults.center);  // a text is no boolean
    EXPECT_EQ(defaults.source, QStringLiteral("platform"));
    EXPECT_EQ(defaults.ver, 0);
    EXPECT_FALSE(defaults.centerDefault.has_value());

    // Services: maps only, ids from 1, a later entry replaces an earlier one in place.
    const HomeBarConfig s = config(R"({"items":[1],"max":3,"services":[
        {"id":7,"name":"A","route":"/a"},{"id":0,"name":"zero"},"x",{"id":8,"name":"B"},{"id":7,"name":"C"}]})");
    // Five entries leave two: id 0 and the bare text are skipped, and the second 7 takes the first
    // one's place, ahead of 8. The size is asserted because the next lines index the list.
    ASSERT_EQ(s.services.size(), 2);
    EXPECT_EQ(s.services[0].name, QStringLiteral("C"));
    EXPECT_EQ(s.services[1].id, 8);

    // The map form reads back to the same configuration.
    const HomeBarConfig full = config(R"({"items":[44,49],"max":5,"locked":[49],"ver":3,"source":"user",
        "center":false,"center_pref":0,"center_default":true,"services":[{"id":49,"name":"S","icon":"apps",
        "route":"/home/services","minbuild":0,"seq":1}]})");
    EXPECT_EQ(HomeBarConfig::fromMap(full.toMap()), full);
    // An unset default has to stay unset when written out. Written as false it would outrank
    // center, which is true here, once the map is read back.
    EXPECT_FALSE(config(R"({"items":[1],"max":1})").toMap().contains("center_default"));
}

// The centre setting is decided in the order centerPref, centerDefault, center; each step below
// sets the next stronger one to the opposite value.
TEST_F(HomeBarRulesTest, CentreSettingCopyAndSameness) {
    HomeBarConfig c = config(R"({"items":[1,2,3],"max":5,"center":false})");
    EXPECT_FALSE(c.effectiveCenter());
    c.centerDefault = true;
    EXPECT_TRUE(c.effectiveCenter());  // the platform's default comes before center
    c.centerPref = 0;
    EXPECT_FALSE(c.effectiveCenter());

    const HomeBarConfig on = c.copyWith(1, Ids{3, 2}, QStringLiteral("user"), 9);
    EXPECT_TRUE(on.center);
    EXPECT_EQ(on.items, (Ids{3, 2}));
    EXPECT_EQ(on.source, QStringLiteral("user"));
    EXPECT_EQ(on.ver, 9);
    // -1 and the two empty optionals mean "keep", while the version is replaced even then.
    const HomeBarConfig none = on.copyWith(-1, std::nullopt, std::nullopt, 10);
    EXPECT_TRUE(none.center);  // unchanged by -1
    EXPECT_EQ(none.items, on.items);
    EXPECT_EQ(none.source, on.source);

    HomeBarConfig other = on;
    other.services << ServiceItem{5, QStringLiteral("x"), {}, {}, 0, 0};
    EXPECT_TRUE(on.sameAs(other));  // services are not compared
    // Locked ids do count, since they decide which cells the plan shows.
    other.locked = {9};
    EXPECT_FALSE(on.sameAs(other));

    // Only max depends on the device type; items, the locked id and the source are the same for
    // the five types tried.
    for (auto [type, max] : {std::pair{3, 11}, {1, 11}, {4, 9}, {2, 7}, {8, 7}}) {
        const HomeBarConfig b = HomeBarConfig::builtin(type);
        EXPECT_EQ(b.max, max) << type;
        EXPECT_EQ(b.items, (Ids{44, 49, 3, 45, 46}));
        EXPECT_EQ(b.locked, Ids{46});
        EXPECT_EQ(b.source, QStringLiteral("builtin"));
    }
}

TEST_F(HomeBarRulesTest, PlanTakesItemsThenLockedIdsAndPicksTheCentre) {
    struct Case {
        const char* json;
        Ids shown;
        int center;
    };
    // Locked ids reserve places. With items 44, 49, 3, 45, max 3 and 46 locked, two places remain
    // for items, so 44 and 49 stay and 46 follows them. Max still wins over locked: with max 2 and
    // three locked ids, 46 is left out. A locked id already among the items, such as 2 in the last
    // row, is not shown twice.
    const Case cases[] = {
        {R"({"items":[44,44,49],"max":5})", {44, 49}, -1},
        {R"({"items":[44,500,49,3],"max":3})", {44, 49, 3}, 1},  // 500 resolves to nothing, takes no place
        {R"({"items":[44,49,3,45],"max":3,"locked":[46]})", {44, 49, 46}, 1},
        {R"({"items":[44,49],"max":2,"locked":[44,49,46]})", {44, 49}, -1},
        {R"({"items":[1,2,3,4],"max":9})", {1, 2, 3, 4}, -1},
        {R"({"items":[1,2,3,4,5],"max":9,"center_pref":0})", {1, 2, 3, 4, 5}, -1},
        {R"({"items":[1,2,3,4,5,6,7],"max":9})", {1, 2, 3, 4, 5, 6, 7}, 3},
        {R"({"items":[1,2,3],"max":9,"locked":[2,600]})", {1, 2, 3}, 1},
    };
    for (const Case& c : cases) {
        const HomeBarPlan plan = HomeBarPlan::build(config(c.json), &anyCell);
        EXPECT_EQ(plan.ids(), c.shown) << c.json;
        EXPECT_EQ(plan.center, c.center) << c.json;
    }
    // The centre is n / 2 for an odd count from 3, so 5 cells give index 2. An even count, a
    // single cell or the setting switched off gives -1.
    for (auto [n, on, index] : {std::tuple{3, true, 1}, {5, true, 2}, {7, true, 3}, {4, true, -1}, {1, true, -1},
                                {5, false, -1}})
        EXPECT_EQ(HomeBarPlan::centerIndex(n, on), index) << n;
}

TEST_F(HomeBarRulesTest, CellsResolveThroughTheConfigurationOrTheBuiltInTable) {
    const HomeBarConfig c = config(R"({"items":[44,60,100000],"max":5,"services":[
        {"id":60,"name":"Settings","icon":"settings","route":"/main/system"},
        {"id":100000,"name":"Mini","icon":"apps","route":"/web"}]})");
    // No catalogue: the configuration's entries and the built-in table decide.
    const HomeBarService bar{HomeBarServiceDeps{}};
    // The title and icon come from the configuration's own entry for 60.
    EXPECT_EQ(bar.cellOf(60, &c), (HomeBarCell{60, "/main/system", "Settings", "settings"}));
    EXPECT_FALSE(bar.cellOf(100000, &c));  // mini-apps never become cells
    EXPECT_FALSE(bar.cellOf(0, &c));
    // 77 is neither among the configuration's services nor in the built-in table.
    EXPECT_FALSE(bar.cellOf(77, &c));
    const auto builtin = bar.cellOf(44);
    ASSERT_TRUE(builtin);
    EXPECT_EQ(builtin->route, QStringLiteral("/home/dashboard"));
    EXPECT_EQ(builtin->icon, QStringLiteral("newspaper"));
    EXPECT_TRUE(bar.scanShown());

    // With the IM unit off the chat cell closes its gap, and an edit keeps it.
    useUnits(Json{{"im", false}});
    EXPECT_FALSE(bar.cellOf(45));
    const HomeBarConfig b = HomeBarConfig::builtin(3);
    const HomeBarPlan plan = bar.planOf(b);
    EXPECT_EQ(plan.ids(), (Ids{44, 49, 3, 46}));
    // 45 moves from fourth place to the end: the shown ids come first, the hidden one after them,
    // so saving an edited order does not lose it.
    EXPECT_EQ(bar.editIds(b), (Ids{44, 49, 3, 46, 45}));
}

TEST_F(HomeBarRulesTest, FirstTabRoute) {
    auto plan = [](std::initializer_list<const char*> routes) {
        HomeBarPlan p;
        qint64 id = 1;
        for (const char* r : routes) p.cells << HomeBarCell{id++, QString::fromLatin1(r), {}, {}};
        return p;
    };
    // The chat route is passed over although it is first, and the next cell wins over the
    // dashboard behind it. With no other cell left, the dashboard is the fallback.
    EXPECT_EQ(HomeBarService::firstTabRoute(plan({"/im", "/home/my", "/home/dashboard"})), QStringLiteral("/home/my"));
    EXPECT_EQ(HomeBarService::firstTabRoute(plan({"/im"})), QStringLiteral("/home/dashboard"));
    EXPECT_EQ(HomeBarService::firstTabRoute(plan({})), QStringLiteral("/home/dashboard"));
    EXPECT_EQ(HomeBarService::deviceTypeKey(3), QStringLiteral("dev_pc"));
    EXPECT_EQ(HomeBarService::deviceTypeKey(0), QStringLiteral("dev_unknown"));
}

}  // namespace
}  // namespace zk
