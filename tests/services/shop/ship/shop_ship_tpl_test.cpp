// Shipping templates read leniently, written in the server's key order, and
// checked before a save: each kind's constants, the three region forms and
// their identity, the first problem of a template (switched-off regions, rule
// counts, names by code points, tiers, express rules), postcode ranges, the
// rebase after a newer version and the editor's tier placement.
#include "models/shop/ship/shop_ship_tpl.h"

#include <gtest/gtest.h>

namespace zk::shop_ship_tpl_test {

// Builds templates the way a server reply does, so the defaults seen in the tests are those of the
// reader.
ShopShipTpl read(const char* json) {
    return ShopShipTpl::fromJson(Json::parse(json));
}

// Makes "no error" a comparable word, so that the case tables can hold it next to the real keys.
QString key(const std::optional<QString>& k) {
    return k.value_or(QStringLiteral("none"));
}

// Works on its own copy. A new template lacks nothing but a name to pass the check as express, so
// this gives a valid starting point.
ShopShipTpl named(ShopShipTpl t, const QString& name = QStringLiteral("Standard")) {
    t.name = name;
    return t;
}

// Gives a local template whose location is set. It passes the check when the bounds rise and the
// last one equals the radius, as in local(3000, {1000, 3000}); the tests break that on purpose.
ShopShipTpl local(qint64 radius, QList<qint64> bounds) {
    ShopShipTpl t = named(ShopShipTpl{});
    t.kind = 2;
    t.from = QStringLiteral("7");
    t.radiusM = radius;
    // A new template already has one tier up to 5000. If it stayed, it would come before the given
    // bounds and spoil their order.
    t.tiers.clear();
    for (qint64 b : bounds) t.tiers.append(ShopShipTier{b, QStringLiteral("100")});
    return t;
}

// An array or a plain text in place of the map gives the same template as an empty map, so a
// damaged reply turns into defaults and not into a failure.
TEST(ShopShipTplReadTest, EmptyMapAndWrongTypesReadAsDefaults) {
    const ShopShipTpl blank;
    EXPECT_EQ(ShopShipTpl::fromJson(Json::object()), blank);
    EXPECT_EQ(ShopShipTpl::fromJson(Json::array({1, 2})), blank);
    EXPECT_EQ(ShopShipTpl::fromJson(Json("x")), blank);
    EXPECT_EQ(blank.tplid, "0");
    EXPECT_EQ(blank.version, "0");
    ASSERT_EQ(blank.tiers.size(), 1);
    EXPECT_EQ(blank.tiers[0], (ShopShipTier{5000, "0"}));
    EXPECT_EQ(blank.dflt, (ShopShipFee{"1", "0", "1", "0"}));

    // Malformed parts fall back one by one.
    const ShopShipTpl t = read(R"({"tplid": 12, "name": 5, "rules": [1], "free": {"a": 1}, "pack": "x",
                                   "in_use": "3", "min_order": null, "state": 0})");
    // Numbers and texts stand in for each other: 12 becomes "12", the name 5 becomes "5" and "3"
    // becomes 3. A bad part costs no more than itself, so the state 0 beside the broken rules is
    // still read.
    EXPECT_EQ(t.tplid, "12");
    EXPECT_EQ(t.name, "5");
    EXPECT_EQ(t.inUse, 3);
    EXPECT_EQ(t.minOrder, "0");
    EXPECT_EQ(t.state, 0);
    EXPECT_FALSE(t.isOn());
    EXPECT_TRUE(t.free.isEmpty());
    EXPECT_EQ(t.packFee, "0");
}

TEST(ShopShipTplReadTest, KindCalcAndStateReadThroughTheIntegerReader) {
    struct Case {
        const char* json;
        int kind;
        int calc;
    };
    // Missing and null give the default 1, but a value that is no number gives 0, so the two can
    // be told apart. Fractions are cut, making 2.9 a 2. An unknown kind such as 5 is kept as read.
    const Case cases[] = {
        {R"({})", 1, 1},
        {R"({"kind": null, "calc": null})", 1, 1},
        {R"({"kind": "2"})", 2, 1},
        {R"({"kind": 2.9, "calc": "2"})", 2, 2},
        {R"({"kind": "two", "calc": true})", 0, 0},
        {R"({"kind": 5, "calc": 0})", 5, 0},
    };
    for (const Case& c : cases) {
        const ShopShipTpl t = read(c.json);
        EXPECT_EQ(t.kind, c.kind) << c.json;
        EXPECT_EQ(t.calc, c.calc) << c.json;
    }
}

// The kind decides which half of "rules" is read. This reply also carries a default fee, a region
// rule and "only", and a local template must end up with the plain defaults for all of them.
TEST(ShopShipTplReadTest, LocalTemplateGetsExpressConstantsAndItsOwnTiers) {
    const ShopShipTpl t = read(R"({"kind": 2, "name": "Near",
        "rules": {"from": "7", "radius_m": 3000, "tiers": [{"to_m": 1000, "fee": 500}, {"to_m": 3000}],
                  "default": {"first": "9"}, "regions": [{"match": [{"c": "MY"}]}], "only": true}})");
    ASSERT_EQ(t.tiers.size(), 2);
    EXPECT_EQ(t.tiers[0], (ShopShipTier{1000, "500"}));
    // A tier without a fee costs "0" and is not dropped.
    EXPECT_EQ(t.tiers[1], (ShopShipTier{3000, "0"}));
    EXPECT_EQ(t.dflt, (ShopShipFee{"1", "0", "1", "0"}));
    EXPECT_TRUE(t.regions.isEmpty());
    EXPECT_FALSE(t.only);
    EXPECT_EQ(t.error(), std::nullopt);

    // Without a radius the check stops there; without a location first at the location.
    EXPECT_EQ(key(read(R"({"kind": 2, "name": "a", "rules": {"from": "7", "tiers": [{"to_m": 0}]}})").error()),
              "shopship_err_radius");
    EXPECT_EQ(key(read(R"({"kind": 2, "name": "a", "rules": {"tiers": [{"to_m": 0}]}})").error()), "shopship_err_from");
}

TEST(ShopShipTplReadTest, ExpressTemplateReadsRulesAndGetsLocalConstants) {
    const ShopShipTpl t = read(R"({"kind": 1, "calc": 2,
        "rules": {"default": {"first": 1000, "fee": "800", "add": null, "add_fee": 200},
                  "regions": [{"match": [{"r": "2001"}, {}], "first": "500", "fee": 300}, "junk"],
                  "deny": [{"c": "sg"}, {"x": 1}], "only": 1, "from": "9", "radius_m": 1, "tiers": []},
        "free": [{"match": null, "amount": 5000}, {"match": [{"c": "MY", "z": ["10000", "19999"]}], "qty": "3"}]})");
    // The null "add" falls back to its default of "1", while the fees next to it are read from a
    // text and a number alike.
    EXPECT_EQ(t.dflt, (ShopShipFee{"1000", "800", "1", "200"}));
    // The text "junk" still takes a place in the list as a default rule. Inside a match or the
    // deny list it is different: an entry that names no region is dropped, which is why one region
    // is left in each.
    ASSERT_EQ(t.regions.size(), 2);
    EXPECT_EQ(t.regions[0].match, QList<ShopShipRegion>{ShopShipRegion::node("2001")});
    EXPECT_EQ(t.regions[0].fee, (ShopShipFee{"500", "300", "1", "0"}));
    EXPECT_TRUE(t.regions[1].match.isEmpty());  // a rule that is no map reads as defaults
    EXPECT_EQ(t.deny, QList<ShopShipRegion>{ShopShipRegion::country("SG")});
    EXPECT_TRUE(t.only);
    // The location, radius and tiers sent with an express template are ignored. Even the empty
    // "tiers" list does not get through, and the single default tier stays.
    EXPECT_EQ(t.from, "0");
    EXPECT_EQ(t.radiusM, 5000);
    EXPECT_EQ(t.tiers, (QList<ShopShipTier>{{5000, "0"}}));
    ASSERT_EQ(t.free.size(), 2);
    // A null match stays apart from an empty list, because the two are written back differently
    // and the checks treat them differently.
    EXPECT_FALSE(t.free[0].match.has_value());
    EXPECT_EQ(t.free[0].amount, "5000");
    ASSERT_TRUE(t.free[1].match.has_value());
    EXPECT_EQ(t.free[1].match->first().id(), "z:MY:10000-19999");
    EXPECT_EQ(t.free[1].qty, "3");

    // "only" counts only for true and 1.
    EXPECT_FALSE(read(R"({"rules": {"only": "true"}})").only);
    EXPECT_FALSE(read(R"({"rules": {"only": 2}})").only);
}

TEST(ShopShipRegionTest, FormsAndIdentity) {
    struct Case {
        const char* json;
        const char* id;  // "" for none
        const char* written;
    };
    // The node id wins over a country in the same map. A postcode range needs an array of two;
    // with one entry or a plain text the map is read as the whole country. Country codes are
    // raised to capitals, but the postcodes keep their blanks, so " 1 " stays as sent.
    const Case cases[] = {
        {R"({"r": "2001", "c": "MY", "z": ["1", "2"]})", "r:2001", R"({"r":"2001"})"},
        {R"({"r": 2001})", "r:2001", R"({"r":"2001"})"},
        {R"({"c": "my", "z": ["10000", "19999"]})", "z:MY:10000-19999", R"({"c":"MY","z":["10000","19999"]})"},
        {R"({"c": "my", "z": [" 1 ", 2]})", "z:MY: 1 -2", R"({"c":"MY","z":[" 1 ","2"]})"},
        {R"({"c": "sg", "z": ["1"]})", "c:SG", R"({"c":"SG"})"},
        {R"({"c": "sg", "z": "1-2"})", "c:SG", R"({"c":"SG"})"},
        {R"({"r": "", "c": ""})", "", ""},
        {R"({})", "", ""},
        {R"([1])", "", ""},
    };
    for (const Case& c : cases) {
        const auto r = ShopShipRegion::fromJson(Json::parse(c.json));
        if (!*c.id) {
            EXPECT_FALSE(r.has_value()) << c.json;
            // The next case has to go on from here, since the ASSERT below would end the whole
            // test on a form that gives no region.
            continue;
        }
        ASSERT_TRUE(r.has_value()) << c.json;
        EXPECT_EQ(r->id(), QString::fromUtf8(c.id)) << c.json;
        EXPECT_EQ(r->toJson().dump(), c.written) << c.json;
    }
    // Equality and hashing follow the id only.
    EXPECT_EQ(ShopShipRegion::country("my"), ShopShipRegion::country("MY"));
    EXPECT_NE(ShopShipRegion::country("MY"), ShopShipRegion::zip("MY", "1", "2"));
    // Equal regions must have equal hashes, or a hashed set would keep the same region twice.
    EXPECT_EQ(qHash(ShopShipRegion::node("5")), qHash(ShopShipRegion::node("5")));
    QList<ShopShipRegion> list{ShopShipRegion::node("5"), ShopShipRegion::country("MY")};
    EXPECT_TRUE(list.contains(ShopShipRegion::country("MY")));
    // The argument is a separate object with the same id, so this works through equality and would
    // remove nothing if objects were compared by identity.
    list.removeAll(ShopShipRegion::node("5"));
    EXPECT_EQ(list.size(), 1);
}

TEST(ShopShipTplWriteTest, LocalBodyInKeyOrderWithoutExpressKeys) {
    // The values set here are ones that the body must change or leave out. The name loses its
    // outer blanks, calc 2 is written as 1 for a local template, and the use count does not go at
    // all.
    ShopShipTpl t = local(3000, {1000, 3000});
    t.tplid = "12";
    t.version = "v3";
    t.name = "  Near  ";
    t.calc = 2;
    t.inUse = 4;
    // The missing match has to appear as null in the body, not as an empty list.
    t.free = {ShopShipFree{std::nullopt, "5000", ""}};
    t.packFee = "300";  // not sent without a packing mode
    EXPECT_EQ(
        t.toJson("88").dump(),
        R"({"merchantid":"88","tplid":"12","version":"v3","name":"Near","kind":2,"calc":1,)"
        R"("rules":{"from":"7","radius_m":3000,"tiers":[{"to_m":1000,"fee":"100"},{"to_m":3000,"fee":"100"}]},)"
        R"("free":[{"match":null,"amount":"5000","qty":""}],"min_order":"0","pack":{"per":"","fee":"0"},"state":1})");
}

// The mirror of the local body: location, radius and tiers are left out, and calc goes as set. The
// packing fee is sent this time because a packing mode is chosen.
TEST(ShopShipTplWriteTest, ExpressBodyInKeyOrderWithoutLocalKeys) {
    ShopShipTpl t = named(ShopShipTpl{});
    t.calc = 2;
    t.dflt = ShopShipFee{"1000", "800", "500", "200"};
    t.regions = {ShopShipRegionRule{{ShopShipRegion::node("2001"), ShopShipRegion::zip("MY", "01000", "01999")},
                                    ShopShipFee{"1", "900", "1", "100"}}};
    t.deny = {ShopShipRegion::country("SG")};
    t.only = true;
    // An empty list is written as [] and not as null. Mixing them up would break the comparison
    // after reading the body back.
    t.free = {ShopShipFree{QList<ShopShipRegion>{}, "", "2"}};
    t.minOrder = "1500";
    t.packPer = "order";
    t.packFee = "300";
    t.state = 0;
    EXPECT_EQ(
        t.toJson("88").dump(),
        R"({"merchantid":"88","tplid":"0","version":"0","name":"Standard","kind":1,"calc":2,)"
        R"("rules":{"default":{"first":"1000","fee":"800","add":"500","add_fee":"200"},)"
        R"("regions":[{"match":[{"r":"2001"},{"c":"MY","z":["01000","01999"]}],"first":"1","fee":"900","add":"1","add_fee":"100"}],)"
        R"("deny":[{"c":"SG"}],"only":true},)"
        R"("free":[{"match":[],"amount":"","qty":"2"}],"min_order":"1500","pack":{"per":"order","fee":"300"},"state":0})");
    // What is written reads back as the same template.
    EXPECT_EQ(ShopShipTpl::fromJson(t.toJson("88")), t);
}

TEST(ShopShipTplTest, CopyWithReplacesOnlyWhatIsGivenAndKeepsIdAndUse) {
    ShopShipTpl t = named(ShopShipTpl{});
    t.tplid = "5";
    t.inUse = 3;
    // Fields that are not named here keep their values; the original is untouched and serves for
    // comparison below. The version can be replaced, while the id and the use count carry over.
    const ShopShipTpl c = t.copyWith({.kind = 2, .name = QStringLiteral("B"), .radiusM = 800, .version = "v2"});
    EXPECT_EQ(c.tplid, "5");
    EXPECT_EQ(c.inUse, 3);
    EXPECT_EQ(c.kind, 2);
    EXPECT_EQ(c.name, "B");
    EXPECT_EQ(c.radiusM, 800);
    EXPECT_EQ(c.version, "v2");
    EXPECT_EQ(c.calc, t.calc);
    EXPECT_EQ(c.tiers, t.tiers);
    // With nothing given the copy must be equal in full, which also catches a field that copyWith
    // forgets to carry over.
    EXPECT_EQ(t.copyWith({}), t);
}

TEST(ShopShipTplCheckTest, PlainChecksInOrder) {
    auto rule = [](QList<ShopShipRegion> match) { return ShopShipRegionRule{std::move(match), ShopShipFee{}}; };
    ShopShipTpl express = named(ShopShipTpl{});
    struct Case {
        const char* what;
        ShopShipTpl tpl;
        const char* key;
    };
    // This character fits into one UTF-16 unit, so here the length of the string and the number of
    // characters agree at 32.
    const QString ch32 = QString(32, QChar(0x8fd0));
    // This character takes two UTF-16 units, so the string has a length of 64 but 32 code points.
    // It must pass, which a check on the plain string length would not allow.
    const QString astral32 = QString::fromUcs4(std::u32string(32, U'\U0001F69A').c_str());
    // Cases sit on both sides of a limit: names of 32 and 33 characters, radii of 99, 100, 100000
    // and 100001, and 10 and 11 tiers. Tiers must rise strictly and end exactly at the radius. A
    // denied region is matched by its id, so "z:MY:1-2" does not clash with "c:MY" although it
    // lies in the same country.
    const Case cases[] = {
        {"blank name", named(express, "  "), "shopship_err_name"},
        {"32 Chinese characters", named(express, ch32), "none"},
        {"33 Chinese characters", named(express, ch32 + QChar(0x8fd0)), "shopship_err_name"},
        {"32 astral code points", named(express, astral32), "none"},
        {"tab inside", named(express, "a\tb"), "shopship_err_name"},
        {"line feed inside", named(express, "a\nb"), "shopship_err_name"},
        {"DEL inside", named(express, QStringLiteral("a") + QChar(0x7f)), "shopship_err_name"},
        {"blanks around 32", named(express, "  " + ch32 + "  "), "none"},
        {"local fine", local(3000, {1000, 3000}), "none"},
        {"no location", local(3000, {3000}).copyWith({.from = QStringLiteral("0")}), "shopship_err_from"},
        {"empty location", local(3000, {3000}).copyWith({.from = QString()}), "shopship_err_from"},
        {"radius 99", local(99, {99}), "shopship_err_radius"},
        {"radius 100", local(100, {100}), "none"},
        {"radius 100000", local(100000, {100000}), "none"},
        {"radius 100001", local(100001, {100001}), "shopship_err_radius"},
        {"no tier", local(3000, {}), "shopship_err_tiers"},
        {"10 tiers", local(1000, {100, 200, 300, 400, 500, 600, 700, 800, 900, 1000}), "none"},
        {"11 tiers", local(1100, {100, 200, 300, 400, 500, 600, 700, 800, 900, 1000, 1100}), "shopship_err_tiers"},
        {"not strictly rising", local(3000, {1000, 1000, 3000}), "shopship_err_tiers"},
        {"last not the radius", local(2500, {1000, 3000}), "shopship_err_tiers"},
        {"express fine", express, "none"},
        {"only without rules", express.copyWith({.only = true}), "shopship_err_only"},
        {"empty rule", express.copyWith({.regions = QList<ShopShipRegionRule>{rule({})}}), "shopship_err_rule_empty"},
        {"rule names a denied country",
         express.copyWith({.deny = QList<ShopShipRegion>{ShopShipRegion::country("MY")},
                           .regions = QList<ShopShipRegionRule>{rule({ShopShipRegion::country("MY")})}}),
         "shopship_err_deny_dup"},
        {"rule names a range of a denied country",
         express.copyWith({.deny = QList<ShopShipRegion>{ShopShipRegion::country("MY")},
                           .regions = QList<ShopShipRegionRule>{rule({ShopShipRegion::zip("MY", "1", "2")})}}),
         "none"},
        {"kind 5 is express", express.copyWith({.kind = 5, .only = true}), "shopship_err_only"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(key(c.tpl.error()), QString::fromUtf8(c.key)) << c.what;
        const auto issue = c.tpl.issue();
        // Without a region test and within the limits on free rules, issue() must agree with
        // error() and bring no parameters.
        EXPECT_EQ(issue ? issue->key : QStringLiteral("none"), QString::fromUtf8(c.key)) << c.what;
        if (issue) EXPECT_TRUE(issue->params.isEmpty()) << c.what;
    }
}

TEST(ShopShipTplCheckTest, FreeRuleLimitsComeBeforeThePlainChecks) {
    ShopShipTpl t = named(ShopShipTpl{}, "");  // would fail on its name
    // Twenty free rules are still allowed, so the empty name is what gets reported. The
    // twenty-first puts the count first, which proves the order of the two checks.
    t.free = QList<ShopShipFree>(20, ShopShipFree{std::nullopt, "100", ""});
    EXPECT_EQ(t.issue()->key, "shopship_err_name");
    t.free.append(ShopShipFree{});
    EXPECT_EQ(t.issue()->key, "shopship_err_free_max");

    ShopShipTpl l = local(3000, {3000});
    // A free rule by amount without a match is fine for a local template. Adding one with a region
    // list, even an empty one, and a quantity is refused under a key of its own.
    l.free = {ShopShipFree{std::nullopt, "100", ""}};
    EXPECT_EQ(l.issue(), std::nullopt);
    l.free.append(ShopShipFree{QList<ShopShipRegion>{}, "", "1"});
    EXPECT_EQ(l.issue()->key, "shopship_err_free_local");
}

TEST(ShopShipTplCheckTest, SwitchedOffRegionsOnlyWithARegionTest) {
    const auto on = [](const QString& id) { return id != QLatin1String("9"); };
    ShopShipTpl t = named(ShopShipTpl{});
    // Node "9" sits in a region rule, in the deny list and in a free rule. The test takes it out
    // of one place after the other and so shows the order of the search: rules, deny list, free
    // rules.
    t.regions = {ShopShipRegionRule{{ShopShipRegion::node("1")}, {}},
                 ShopShipRegionRule{{ShopShipRegion::country("SG"), ShopShipRegion::node("9")}, {}}};
    t.deny = {ShopShipRegion::node("9")};
    t.free = {ShopShipFree{QList<ShopShipRegion>{ShopShipRegion::node("9")}, "", ""}};

    auto issue = t.issue(on);
    ASSERT_TRUE(issue);
    EXPECT_EQ(issue->key, "shopship_err_region_off");
    // No translator in this test: the translated "where" is its key.
    EXPECT_EQ(issue->params.value("where"), "shopship_where_rule");
    EXPECT_EQ(issue->params.value("id"), "9");

    // The country stays in the rule, so the rule is not empty; just the node that was off is gone,
    // and the search moves on.
    t.regions[1].match = {ShopShipRegion::country("SG")};
    issue = t.issue(on);
    EXPECT_EQ(issue->params.value("where"), "shopship_deny");  // the deny list before any free rule

    t.deny.clear();
    // This rule has no list to look into. The search must step over it without reading one and
    // still find the node in the rule behind it.
    t.free.prepend(ShopShipFree{});  // no match: skipped
    issue = t.issue(on);
    EXPECT_EQ(issue->params.value("where"), "shopship_where_free");

    // Without a test nothing counts as off; countries and ranges never do.
    EXPECT_EQ(t.issue(), std::nullopt);
    t.free.clear();
    t.regions = {ShopShipRegionRule{{ShopShipRegion::zip("MY", "1", "2"), ShopShipRegion::country("CN")}, {}}};
    // The test calls every id off, yet nothing is reported, because a country or a range is not a
    // node and is never asked about.
    EXPECT_EQ(t.issue([](const QString&) { return false; }), std::nullopt);
}

TEST(ShopZipErrorTest, Ranges) {
    struct Case {
        const char* from;
        const char* to;
        const char* key;
    };
    // The checks run in a fixed order: each end must be one to ten ASCII digits after trimming,
    // then both must have the same length, then the first may not exceed the last. So "1000" to
    // "999" is reported for its length, not its order, and an empty end is reported as no
    // postcode. Equal ends make a valid range.
    const Case cases[] = {
        {"01000", "01999", "none"},
        {" 01000 ", "\t01999 ", "none"},
        {"50000", "50000", "none"},
        {"1000", "999", "shopship_err_zip_len"},
        {"100", "99", "shopship_err_zip_len"},
        {"2000", "1000", "shopship_err_zip_order"},
        {"10a0", "1000", "shopship_err_zip"},
        {"", "1000", "shopship_err_zip"},
        {"1000", "", "shopship_err_zip"},
        {"12345678901", "12345678901", "shopship_err_zip"},
        {"9999999999", "9999999999", "none"},
        {"１２３", "１２３", "shopship_err_zip"},  // fullwidth digits are not decimal ASCII
        {"-1", "1", "shopship_err_zip"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(key(shopZipError(QString::fromUtf8(c.from), QString::fromUtf8(c.to))), QString::fromUtf8(c.key))
            << c.from << ".." << c.to;
}

// Three templates take part: the one first loaded, the user's edited copy and the newer stored
// one. A field that the user left equal to the loaded one takes the stored value; a field that
// differs keeps the user's.
TEST(ShopShipRebaseTest, UserChangesWinOverTheStoredRecordFieldByField) {
    ShopShipTpl base = named(ShopShipTpl{}, "Standard");
    base.tplid = "5";
    base.version = "v1";
    base.minOrder = "1000";
    base.deny = {ShopShipRegion::country("SG")};

    // Starts as a copy of the loaded record, so the fields set below are exactly the ones that
    // changed elsewhere.
    ShopShipTpl stored = base;
    stored.version = "v2";
    stored.inUse = 7;
    stored.minOrder = "2000";                       // changed elsewhere, untouched here
    stored.name = "Renamed elsewhere";              // changed on both sides
    stored.deny = {ShopShipRegion::country("CN")};  // changed elsewhere

    struct Case {
        const char* what;
        std::function<void(ShopShipTpl&)> edit;
        std::function<void(const ShopShipTpl&)> check;
    };
    const Case cases[] = {
        {"nothing edited takes the stored record", [](ShopShipTpl&) {},
         [&](const ShopShipTpl& t) {
             // With no edits the result must equal the stored record in full, including the fields
             // this test does not name.
             ShopShipTpl want = stored;
             EXPECT_EQ(t, want);
         }},
        {"an edited name stays the user's", [](ShopShipTpl& t) { t.name = "Mine"; },
         [](const ShopShipTpl& t) {
             EXPECT_EQ(t.name, "Mine");
             EXPECT_EQ(t.minOrder, "2000");
             EXPECT_EQ(t.deny, QList<ShopShipRegion>{ShopShipRegion::country("CN")});
         }},
        {"an edited list stays the user's whole", [](ShopShipTpl& t) { t.deny.append(ShopShipRegion::country("HK")); },
         [](const ShopShipTpl& t) {
             // Lists are not merged entry by entry. The user's list wins as a whole, so HK joins
             // the loaded SG and the CN stored elsewhere does not appear.
             EXPECT_EQ(t.deny, (QList<ShopShipRegion>{ShopShipRegion::country("SG"), ShopShipRegion::country("HK")}));
             EXPECT_EQ(t.name, "Renamed elsewhere");
         }},
        {"a field set back to its loaded value takes the stored one",
         [](ShopShipTpl& t) {
             t.minOrder = "1500";
             // What counts is the final value and not that the field was touched: 1000 went to
             // 1500 and back, equals the loaded value again and gives way to the stored 2000.
             t.minOrder = "1000";
         },
         [](const ShopShipTpl& t) { EXPECT_EQ(t.minOrder, "2000"); }},
        {"every kind of field",
         [](ShopShipTpl& t) {
             t.calc = 2;
             t.state = 0;
             t.dflt.fee = "900";
             t.only = true;
             t.regions = {ShopShipRegionRule{{ShopShipRegion::node("3")}, {}}};
             t.free = {ShopShipFree{}};
             t.packPer = "item";
             t.packFee = "50";
         },
         [](const ShopShipTpl& t) {
             EXPECT_EQ(t.calc, 2);
             EXPECT_EQ(t.state, 0);
             EXPECT_EQ(t.dflt.fee, "900");
             EXPECT_TRUE(t.only);
             EXPECT_EQ(t.regions.size(), 1);
             EXPECT_EQ(t.free.size(), 1);
             EXPECT_EQ(t.packPer, "item");
             EXPECT_EQ(t.packFee, "50");
             // The one field here that the user left alone, to show that many edits at once do not
             // pull in the rest of the old record.
             EXPECT_EQ(t.minOrder, "2000");
         }},
    };
    for (const Case& c : cases) {
        // A fresh copy for each case, so that edits do not add up from one case to the next.
        ShopShipTpl mine = base;
        c.edit(mine);
        const ShopShipTpl t = shopShipRebase(base, mine, stored);
        // The version comes from the stored record even when the user's edits win, because toJson
        // sends it and the next save has to name the version it builds on.
        EXPECT_EQ(t.version, "v2") << c.what;
        EXPECT_EQ(t.tplid, "5") << c.what;
        EXPECT_EQ(t.inUse, 7) << c.what;
        c.check(t);
    }
}

TEST(ShopShipRebaseTest, LocalFieldsRebaseToo) {
    const ShopShipTpl base = local(3000, {1000, 3000});
    ShopShipTpl stored = base;
    stored.version = "v9";
    stored.from = "8";
    stored.tiers = {ShopShipTier{3000, "700"}};
    ShopShipTpl mine = base;
    // The user moves the radius and the last tier together to 4000. Both differ from the loaded
    // record and are kept together, so the last tier still ends at the radius, while the untouched
    // location comes from the stored record.
    mine.radiusM = 4000;
    mine.tiers = {ShopShipTier{1000, "100"}, ShopShipTier{4000, "100"}};
    const ShopShipTpl t = shopShipRebase(base, mine, stored);
    EXPECT_EQ(t.from, "8");
    EXPECT_EQ(t.radiusM, 4000);
    EXPECT_EQ(t.tiers, mine.tiers);
    EXPECT_EQ(t.version, "v9");
}

TEST(ShopShipTierPlaceTest, NewTiersGoBeforeTheLastAndTheRestStaySorted) {
    using Tiers = QList<ShopShipTier>;
    // Reduces tiers to their bounds, since placement is about order and the fees would only
    // clutter the table.
    auto bounds = [](const Tiers& tiers) {
        QList<qint64> out;
        for (const ShopShipTier& t : tiers) out.append(t.toM);
        return out;
    };
    struct Case {
        const char* what;
        QList<qint64> before;
        // Empty for a new tier, otherwise the position of the tier being edited.
        std::optional<qsizetype> index;
        qint64 bound;
        QList<qint64> after;
    };
    // The last tier is the one that reaches the radius, so it keeps its place whatever its bound.
    // Moving the first of 2000, 3000, 5000 to 4000 sorts it behind 3000 but before 5000. A new
    // 9000 also goes before 5000, and a last tier edited down to 1000 stays behind 2000; such an
    // order is refused by the template's own check.
    const Case cases[] = {
        {"new into two", {2000, 5000}, std::nullopt, 3000, {2000, 3000, 5000}},
        {"edit the first past the second", {2000, 3000, 5000}, 0, 4000, {3000, 4000, 5000}},
        {"new into one", {5000}, std::nullopt, 1000, {1000, 5000}},
        {"new into none", {}, std::nullopt, 1000, {1000}},
        {"edit the last keeps it last", {2000, 5000}, 1, 1000, {2000, 1000}},
        {"new above the last still before it", {2000, 5000}, std::nullopt, 9000, {2000, 9000, 5000}},
    };
    for (const Case& c : cases) {
        Tiers tiers;
        for (qint64 b : c.before) tiers.append(ShopShipTier{b, "0"});
        EXPECT_EQ(bounds(shopShipTierPlace(tiers, c.index, ShopShipTier{c.bound, "1"})), c.after) << c.what;
    }
    const Tiers fees{{1000, "100"}, {3000, "300"}};
    // Just the bound of the last tier follows the radius: 3000 becomes 8000 while its fee stays
    // "300" and the first tier is unchanged.
    EXPECT_EQ(shopShipTiersToRadius(fees, 8000), (Tiers{{1000, "100"}, {8000, "300"}}));
    // With no tier there is nothing to stretch, and none is made up.
    EXPECT_TRUE(shopShipTiersToRadius({}, 8000).isEmpty());
}

}  // namespace zk::shop_ship_tpl_test
