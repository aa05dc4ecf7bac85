// The location rules by table: the save body in the server's key order, the
// place check with and without a region tree, the rebase of an editor's
// values on a stored copy, the seam between a store's place and the kit's
// place value, and the lock-minute options.
#include "features/shop/manage/shop_loc_rules.h"
#include "page_parts/shop/manage/shop_location_seam.h"
#include "page_parts/shop/manage/shop_lock_minutes.h"

#include "support/kit_fakes.h"
#include "widgets/kit_ports.h"

#include <gtest/gtest.h>

namespace zk::test {

namespace shop_loc_rules_test_detail {

// The region name is "Selangor" whatever id is passed, so a place with id "1101", which the tree
// calls Kuala Lumpur, shows that the check goes by id and not by name. Empty strings stand for no
// country and no region.
ShopPlace placeIn(const char* country, const char* region1Id = "", bool coords = true) {
    ShopPlace p;
    p.country = QString::fromLatin1(country);
    p.region1 = QStringLiteral("Selangor");
    p.address = QStringLiteral("1 Jalan Satu");
    p.region1Id = QString::fromLatin1(region1Id);
    if (coords) {
        p.lat = QStringLiteral("3.1");
        p.lon = QStringLiteral("101.6");
    }
    return p;
}

// Leaves the two members between name and children empty. The children are moved in, so a whole
// tree can be written as one nested expression.
DictItem regionNode(const char* id, const char* name, QList<DictItem> children = {}) {
    return DictItem{QString::fromUtf8(id), QString::fromUtf8(name), {}, {}, std::move(children)};
}

// Sets no standing, because the rules tested here depend on the store's kind and not on who is
// asking.
ShopManage storeOf(qint64 kind) {
    ShopManage s;
    s.merchantid = QStringLiteral("1001");
    s.kind = kind;
    s.lang = QStringLiteral("en");
    return s;
}

}  // namespace shop_loc_rules_test_detail

using namespace shop_loc_rules_test_detail;

// The form and the stored location disagree on purpose: kind 2 in the form wins over the stored 3,
// while id, version and vis come from the stored location.
TEST(ShopLocRulesTest, TheSaveBodyInTheServersOrder) {
    ShopLocation l;
    l.locationid = QStringLiteral("7");
    l.version = QStringLiteral("v3");
    l.vis = 1;
    l.kind = 3;
    ShopLocForm f = shopLocFormOf(storeOf(2), l);
    // Names and phone numbers lose their outer blanks on the way out, but the blank inside "12-345
    // 6789" stays. Languages without a text are still sent, as empty strings.
    f.name = ShopLabels({{QStringLiteral("en"), QStringLiteral(" Pasar ")}});
    f.kind = 2;
    f.phone = QStringLiteral(" 12-345 6789 ");
    f.place = placeIn("MY", "1102");
    f.blur = 1;
    f.tz = QStringLiteral("Asia/Kuala_Lumpur");
    f.venue = true;
    const Json body = shopLocSaveBody(storeOf(2), l, f, QStringLiteral("60"));
    // Compares the dumped text and not the values, so a key in the wrong place fails as well as a
    // wrong value.
    EXPECT_EQ(body.dump(), Json({{"merchantid", "1001"},
                                 {"locationid", "7"},
                                 {"version", "v3"},
                                 {"kind", 2},
                                 {"name", {{"zh", ""}, {"en", "Pasar"}, {"ms", ""}}},
                                 {"phone_cc", "60"},
                                 {"phone", "12-345 6789"},
                                 {"blur", 1},
                                 {"tz", "Asia/Kuala_Lumpur"},
                                 {"has_venue", true},
                                 {"vis", 1},
                                 {"place", placeIn("MY", "1102").toJson()}})
                               .dump());

    // A new place of a personal store: kind 1 whatever was chosen, blur 2, ids "0".
    ShopLocForm fresh = shopLocFormOf(storeOf(1), std::nullopt);
    // Only a personal store starts with blur 2; a new location of a kind 2 store starts with 0.
    EXPECT_EQ(fresh.blur, 2);
    EXPECT_EQ(shopLocFormOf(storeOf(2), std::nullopt).blur, 0);
    fresh.kind = 3;
    const Json personal = shopLocSaveBody(storeOf(1), std::nullopt, fresh, QString());
    // Ids and versions are strings in the body, so "not stored yet" is the text "0" and not a
    // number or an empty string.
    EXPECT_EQ(personal["locationid"], "0");
    EXPECT_EQ(personal["version"], "0");
    EXPECT_EQ(personal["kind"], 1);
    EXPECT_EQ(personal["vis"], 0);
    EXPECT_EQ(personal["phone_cc"], "");
    // Holds even though this form was never given a place: the body still carries a place whose
    // region id is "0".
    EXPECT_EQ(personal["place"]["region1_id"], "0");
}

// The port is a global that points at this fixture's dictionary service, so TearDown must clear
// it; a later test would otherwise follow a pointer to a destroyed object.
class ShopLocPlaceTest : public ::testing::Test {
protected:
    void TearDown() override { kitPorts().dicts = nullptr; }
    // Loads a tree with one country and two regions, 1101 and 1102. An id such as 1999 is
    // therefore unknown, and a country such as US has no regions to choose from.
    void withTree() {
        DictTree t;
        t.name = QStringLiteral("shop_region");
        t.maxDepth = 3;
        t.items = {
            regionNode("1001", "Malaysia", {regionNode("1101", "Kuala Lumpur"), regionNode("1102", "Selangor")})};
        kitPorts().dicts = &dicts;
        dicts.put(t);
    }
    FakeDictService dicts;
};

// A place must exist and have a country; kind 1 also needs coordinates, and a personal store
// counts as kind 1 whatever kind is passed. A region is asked for only when a loaded tree has
// regions for that country, so a tree that has not arrived yet holds no save back.
TEST_F(ShopLocPlaceTest, ThePlaceCheck) {
    struct Case {
        const char* name;
        qint64 storeKind;
        qint64 kind;
        std::optional<ShopPlace> place;
        bool tree;
        std::optional<QString> fault;
    };
    const Case cases[] = {
        {"no place", 2, 2, std::nullopt, true, "shopm_err_place"},
        {"no place, personal", 1, 1, std::nullopt, true, "shopm_err_place_p"},
        {"no country", 2, 2, placeIn(""), true, "shopm_err_place"},
        {"a shop without coordinates", 2, 1, placeIn("MY", "1102", false), true, "shopm_err_place"},
        {"a stall without coordinates", 2, 2, placeIn("MY", "1102", false), true, std::nullopt},
        {"a personal place counts as kind 1", 1, 2, placeIn("MY", "1102", false), true, "shopm_err_place_p"},
        {"a region outside the tree", 2, 2, placeIn("MY", "1999"), true, "loc_region1_need"},
        {"no region at all", 2, 2, placeIn("MY", ""), true, "loc_region1_need"},
        {"before the tree has loaded", 2, 2, placeIn("MY", "1999"), false, std::nullopt},
        {"a country without a tree", 2, 2, placeIn("US", ""), true, std::nullopt},
        {"a region of the tree", 2, 1, placeIn("MY", "1101"), true, std::nullopt},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // Takes away the tree of the row before. The service may still hold it, but without the
        // port the check cannot reach it.
        kitPorts().dicts = nullptr;
        if (k.tree) withTree();
        EXPECT_EQ(shopLocPlaceError(storeOf(k.storeKind), k.kind, k.place), k.fault);
    }
}

// For each field, a value that equals the base counts as untouched and gives way to the stored
// one; a changed value stays, even when the stored copy changed too. So blur ends as the user's 2
// and not the stored 1. Names are merged one language at a time.
TEST(ShopLocRulesTest, ARebaseKeepsWhatTheUserChangedAndTakesTheRest) {
    ShopLocForm base;
    base.name =
        ShopLabels({{QStringLiteral("en"), QStringLiteral("Old")}, {QStringLiteral("zh"), QStringLiteral("旧")}});
    base.kind = 1;
    base.phone = QStringLiteral("123456");
    base.phoneCc = QStringLiteral("60");
    base.place = placeIn("MY", "1101");
    base.tz = QString();
    // Both sides start as copies of the base, so only the fields assigned below count as changed.
    ShopLocForm mine = base;
    mine.name = base.name.withLang(QStringLiteral("en"), QStringLiteral("Mine"));
    mine.blur = 2;
    ShopLocForm fresh = base;
    fresh.name =
        base.name.withLang(QStringLiteral("zh"), QStringLiteral("新")).withLang(QStringLiteral("en"), "Theirs");
    fresh.phone = QStringLiteral("999999");
    fresh.tz = QStringLiteral("Asia/Singapore");
    fresh.venue = true;
    fresh.blur = 1;
    const ShopLocForm out = shopLocRebase(base, mine, fresh);
    EXPECT_EQ(out.name.of(QStringLiteral("en")), "Mine");
    EXPECT_EQ(out.name.of(QStringLiteral("zh")), "新") << "a language the user left is the stored one";
    EXPECT_EQ(out.blur, 2);
    EXPECT_EQ(out.phone, "999999");
    EXPECT_EQ(out.phoneCc, "60");
    EXPECT_EQ(out.tz, "Asia/Singapore");
    EXPECT_TRUE(out.venue);
    EXPECT_EQ(out.place, base.place);
    // A code changed alone keeps the user's number with it.
    mine = base;
    // Code and number are merged as a pair. Merged singly, the user's 65 would meet the stored
    // 999999 and form a number that nobody entered; with the pair kept together the result is 65
    // and 123456.
    mine.phoneCc = QStringLiteral("65");
    const ShopLocForm code = shopLocRebase(base, mine, fresh);
    EXPECT_EQ(code.phone, "123456");
    EXPECT_EQ(code.phoneCc, "65");
}

// The round trips in both directions catch a field that gets dropped. The single checks catch what
// a round trip cannot: two fields swapped on the way out and swapped back on the way in.
TEST(ShopLocRulesTest, ThePlaceSeamKeepsEveryValue) {
    const ShopPlace p = placeIn("MY", "1102");
    EXPECT_EQ(shopPlaceOf(shopPlaceLocation(p)), p);
    const LocationValue v = shopPlaceLocation(p);
    EXPECT_EQ(v.region1Id, "1102");
    EXPECT_EQ(v.lat, "3.1");
    EXPECT_EQ(v.address, "1 Jalan Satu");
    EXPECT_EQ(shopPlaceLocation(shopPlaceOf(v)), v);
}

// A maximum of 0 or less means no limit. The current value is added at the end when it is above 0
// and not already listed, so the user's setting can always be shown: 45 follows 60, and 240 stays
// on offer even under a maximum of 1.
TEST(ShopLocRulesTest, LockMinuteOptions) {
    auto minutes = [](qint64 current, qint64 max) {
        QList<qint64> out;
        for (const ShopLockMinuteOption& o : shopLockMinuteOptions(current, max)) out << o.minutes;
        return out;
    };
    EXPECT_EQ(minutes(15, 0), (QList<qint64>{5, 10, 15, 30, 60, 120, 240, 1440}));
    EXPECT_EQ(minutes(15, -3), (QList<qint64>{5, 10, 15, 30, 60, 120, 240, 1440}));
    EXPECT_EQ(minutes(45, 60), (QList<qint64>{5, 10, 15, 30, 60, 45}));
    EXPECT_EQ(minutes(0, 60), (QList<qint64>{5, 10, 15, 30, 60}));
    EXPECT_EQ(minutes(240, 1), (QList<qint64>{240}));
    const QList<ShopLockMinuteOption> labelled = shopLockMinuteOptions(90, 0);
    // Index 4 is the 60 minute option, labelled as 1 hour. The current value 90 is no whole number
    // of hours, so it keeps its label in minutes.
    EXPECT_EQ(labelled[4].label, zk::tr(QStringLiteral("shopstk_hours"), {{QStringLiteral("n"), QStringLiteral("1")}}));
    EXPECT_EQ(labelled.last().label,
              zk::tr(QStringLiteral("shopstk_minutes"), {{QStringLiteral("n"), QStringLiteral("90")}}));
}

}  // namespace zk::test
