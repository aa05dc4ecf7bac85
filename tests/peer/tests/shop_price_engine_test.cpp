// The peer's pricing engine: a list's adjustment and rounding (half up, in
// integers past 64 bits), the list of a place, every condition kind at its
// edges (a tier without "pro", 2 against 2.000, a night segment from 22:00 to
// 02:00), and the breakdown: rules by priority, exclusive groups, stop,
// floors, points, additions and the line of a fractional quantity.
#include "peer/shop_price_engine.h"

#include <QDateTime>
#include <QTimeZone>

#include <gtest/gtest.h>

namespace zk::peer {
namespace {

namespace e = shop_price_engine;

// Gives the list a fixed plid of "1", so a test that puts several lists in one book has to
// renumber them. bp counts ten-thousandths, so 9500 is 95 %, and round is the rounding unit in the
// smallest money unit, kept as text.
ShopPriceListRec listOf(qint64 bp, const char* round, QStringList locations = {QStringLiteral("2")}) {
    ShopPriceListRec l;
    l.plid = QStringLiteral("1");
    l.adjustBp = bp;
    l.roundTo = QString::fromLatin1(round);
    l.locations = std::move(locations);
    return l;
}

// The defaults leave a rule unhindered: it covers every product, has no conditions, no group and
// no stop, a floor of "0", and 0 for both ends of its period, which leaves them open. Tests change
// single keys on the returned object. The English name is "R" plus the id, so rule "5" appears in
// a breakdown as "R5".
Json rule(const char* id, qint64 priority, Json action, Json conds = Json::array()) {
    return Json{{"ruleid", id},       {"version", "1"},  {"name", Json{{"zh", ""}, {"en", std::string("R") + id}, {"ms", ""}}},
                {"scope", Json{{"all", true}}}, {"conds", std::move(conds)}, {"action", std::move(action)},
                {"priority", priority}, {"excl", ""}, {"stop", false}, {"floor", "0"}, {"start_ms", 0}, {"end_ms", 0},
                {"state", 1},         {"seq", 0}};
}

// A signed-in buyer of type 1 and rank 0, not pro, buying one piece (1000 thousandths) at 12.50.
// No location is set, so no price list applies until a test names a place. The moment is fixed, so
// conditions on weekdays and dates give the same result whenever the tests run.
ShopPriceAsk ask(const char* base = "1250", qint64 qtyMilli = 1000) {
    ShopPriceAsk a;
    a.productid = QStringLiteral("7");
    a.skuid = QStringLiteral("71");
    a.currency = QStringLiteral("MYR");
    a.base = QString::fromLatin1(base);
    a.qtyMilli = qtyMilli;
    a.buyer = ShopPriceBuyer{false, 1, 0, false};
    a.zone = QStringLiteral("Asia/Kuala_Lumpur");
    a.atMs = QDateTime(QDate(2026, 3, 27), QTime(10, 0), QTimeZone("Asia/Kuala_Lumpur")).toMSecsSinceEpoch();  // a Friday
    return a;
}

// Milliseconds of a wall clock time in the same zone that ask() names. Both must agree, since the
// engine reads weekday and minute in the zone of the ask; the zone of the machine running the test
// plays no part.
qint64 at(int y, int m, int d, int h, int mi) {
    return QDateTime(QDate(y, m, d), QTime(h, mi), QTimeZone("Asia/Kuala_Lumpur")).toMSecsSinceEpoch();
}

TEST(ShopPriceEngineTest, AListAdjustsAndRoundsHalfUpToItsUnitInWholeNumbers) {
    struct Case {
        const char* base;
        qint64 bp;
        const char* round;
        const char* follows;
    };
    // The price is base × bp / 10000, brought to a multiple of the unit. For 1250 at 9500 that is
    // 1187.5, or 118.75 units of 10, which goes up to 119 units and gives 1190. A base that is no
    // whole number gives an empty string and not a rounded guess.
    const Case cases[] = {
        {"1250", 9500, "10", "1190"},  // 11.875 to the nearest 0.10
        {"1250", 9500, "1", "1188"},   // 1187.5 goes up
        {"999", 5000, "1", "500"},     // 499.5 goes up
        {"1000", 30000, "50", "3000"},
        {"1240", 10000, "50", "1250"},  // 24.8 units of 50 go up to 25
        {"1224", 10000, "50", "1200"},
        {"0", 9000, "1", "0"},
        {"123456789012345678901234567890", 20000, "1", "246913578024691357802469135780"},
        {"12.5", 10000, "1", ""},  // no whole number
    };
    for (const Case& c : cases)
        EXPECT_EQ(e::follow(QString::fromLatin1(c.base), listOf(c.bp, c.round)), QString::fromLatin1(c.follows)) << c.base << " " << c.bp;
}

TEST(ShopPriceEngineTest, APlaceTakesTheListBoundToItAloneFirstAndOnlineNone) {
    ShopPriceBook book;
    // The shared list stands first on purpose of the check: place "2" is in both list 1 and list 2
    // and must still get list 2, so the order in the book does not decide between a shared list
    // and one bound to a single place.
    book.lists = {listOf(9000, "1", {"2", "3"}), listOf(9500, "1", {"2"}), listOf(8000, "1", {"3"}), listOf(7000, "1", {"4"})};
    // Every list from listOf carries plid "1"; numbering them by position lets the checks below
    // tell which one was chosen.
    for (qsizetype i = 0; i < book.lists.size(); ++i) book.lists[i].plid = QString::number(i + 1);
    book.lists[2].state = 0;
    EXPECT_EQ(e::listFor(book, "2")->plid, "2");
    EXPECT_EQ(e::listFor(book, "3")->plid, "1") << "the shared list when the one of its own is off";
    EXPECT_EQ(e::listFor(book, "4")->plid, "4");
    // No list is a null pointer, so a caller has to test the result before reading it. An unbound
    // place, an empty location and "0" all end here, the last two being the online shop.
    EXPECT_EQ(e::listFor(book, "9"), nullptr);
    EXPECT_EQ(e::listFor(book, ""), nullptr);
    EXPECT_EQ(e::listFor(book, "0"), nullptr);
}

TEST(ShopPriceEngineTest, ConditionsHoldAtTheirEdges) {
    const auto buyer = [](bool guest, qint64 type, qint64 rank, bool pro) { return ShopPriceBuyer{guest, type, rank, pro}; };
    struct Case {
        const char* name;
        Json cond;
        ShopPriceBuyer buyer;
        // In thousandths, as in the ask: 1999 is 1.999 pieces.
        qint64 qty;
        qint64 atMs;
        const char* location;
        bool holds;
    };
    const qint64 fri10 = at(2026, 3, 27, 10, 0);
    // s and e are minutes from midnight of day d, and e may pass 1440 to reach into the next day:
    // 1320 is 22 × 60 and 1560 is 26 × 60. Saturday 01:59 counts as minute 1559 of Friday and
    // holds; 02:00 is minute 1560 and does not, as the end is excluded. Friday 01:00 is only
    // minute 60 of Friday, before the segment starts.
    const Json night{{"t", "week"}, {"seg", Json::array({Json{{"d", 5}, {"s", 1320}, {"e", 1560}}})}};  // Friday 22:00 to 02:00
    // Each part has to hold: the type is listed, the rank lies within both ends, ends included,
    // and the buyer is signed in. A guest fails even when type and rank would fit. Only a "pro" of
    // -1 makes the pro flag irrelevant.
    const Json tier{{"t", "tier"}, {"types", {1, 2}}, {"rank_min", 2}, {"rank_max", 5}};                 // no "pro": must not be pro
    // Whatever cannot be decided does not hold: a quantity condition with neither end and a kind
    // the engine does not know both give false, so a rule carrying one stays out instead of
    // applying to everybody. Online is never a place, even when "0" is among the ids. The channel
    // cases set none on the ask, so they rest on its default being 1 or 4.
    const Case cases[] = {
        {"tier without pro, not pro", tier, buyer(false, 1, 3, false), 1000, fri10, "", true},
        {"tier without pro, pro", tier, buyer(false, 1, 3, true), 1000, fri10, "", false},
        {"tier, other type", tier, buyer(false, 3, 3, false), 1000, fri10, "", false},
        {"tier, rank below", tier, buyer(false, 1, 1, false), 1000, fri10, "", false},
        {"tier, rank at top", tier, buyer(false, 2, 5, false), 1000, fri10, "", true},
        {"tier, guest", tier, buyer(true, 1, 3, false), 1000, fri10, "", false},
        {"tier, pro any", Json{{"t", "tier"}, {"types", {1}}, {"pro", -1}}, buyer(false, 1, 0, true), 1000, fri10, "", true},
        {"login", Json{{"t", "login"}}, buyer(false, 1, 0, false), 1000, fri10, "", true},
        {"login, guest", Json{{"t", "login"}}, buyer(true, 1, 0, false), 1000, fri10, "", false},
        {"qty 2 to 2.000 at 2", Json{{"t", "qty"}, {"min", "2"}, {"max", "2.000"}}, buyer(false, 1, 0, false), 2000, fri10, "", true},
        {"qty from 2 at 1.999", Json{{"t", "qty"}, {"min", "2"}, {"max", ""}}, buyer(false, 1, 0, false), 1999, fri10, "", false},
        {"qty up to 3 at 3", Json{{"t", "qty"}, {"min", ""}, {"max", "3"}}, buyer(false, 1, 0, false), 3000, fri10, "", true},
        {"qty unbounded", Json{{"t", "qty"}, {"min", ""}, {"max", ""}}, buyer(false, 1, 0, false), 3000, fri10, "", false},
        {"night, Friday 23:00", night, buyer(false, 1, 0, false), 1000, at(2026, 3, 27, 23, 0), "", true},
        {"night, Saturday 01:59", night, buyer(false, 1, 0, false), 1000, at(2026, 3, 28, 1, 59), "", true},
        {"night, Saturday 02:00", night, buyer(false, 1, 0, false), 1000, at(2026, 3, 28, 2, 0), "", false},
        {"night, Friday 21:59", night, buyer(false, 1, 0, false), 1000, at(2026, 3, 27, 21, 59), "", false},
        {"night, Friday 01:00", night, buyer(false, 1, 0, false), 1000, at(2026, 3, 27, 1, 0), "", false},
        {"date list", Json{{"t", "date"}, {"list", {"2026-03-27"}}}, buyer(false, 1, 0, false), 1000, fri10, "", true},
        {"date range of one day", Json{{"t", "date"}, {"from", "2026-03-27"}, {"to", "2026-03-27"}}, buyer(false, 1, 0, false), 1000, fri10, "", true},
        {"date range before", Json{{"t", "date"}, {"from", "2026-03-01"}, {"to", "2026-03-26"}}, buyer(false, 1, 0, false), 1000, fri10, "", false},
        {"use week of the moment", Json{{"t", "use_week"}, {"days", {5}}}, buyer(false, 1, 0, false), 1000, fri10, "", true},
        {"location", Json{{"t", "location"}, {"ids", {"2", "3"}}}, buyer(false, 1, 0, false), 1000, fri10, "3", true},
        {"location online", Json{{"t", "location"}, {"ids", {"2", "0"}}}, buyer(false, 1, 0, false), 1000, fri10, "0", false},
        {"channel", Json{{"t", "channel"}, {"ch", {1, 4}}}, buyer(false, 1, 0, false), 1000, fri10, "", true},
        {"channel other", Json{{"t", "channel"}, {"ch", {2}}}, buyer(false, 1, 0, false), 1000, fri10, "", false},
        {"a kind this server does not know", Json{{"t", "moon"}, {"phase", "full"}}, buyer(false, 1, 0, false), 1000, fri10, "", false},
    };
    for (const Case& c : cases) {
        // A new ask for each case, so no field set for one case reaches the next.
        ShopPriceAsk a = ask();
        a.buyer = c.buyer;
        a.qtyMilli = c.qty;
        a.atMs = c.atMs;
        a.locationid = QString::fromLatin1(c.location);
        EXPECT_EQ(e::holds(c.cond, a), c.holds) << c.name;
    }
    ShopPriceAsk use = ask();
    // A use date takes the place of the moment for "use_week": the moment stays on Friday, day 5,
    // but the date is day 7, so the Sunday condition holds and the Friday one fails. Without a use
    // date the moment itself counts, as in the case above.
    use.useDate = QStringLiteral("2026-03-29");  // a Sunday, whatever the moment
    EXPECT_TRUE(e::holds(Json{{"t", "use_week"}, {"days", {7}}}, use));
    EXPECT_FALSE(e::holds(Json{{"t", "use_week"}, {"days", {5}}}, use));
}

TEST(ShopPriceEngineTest, ScopesCoverTheirProductsSkusSectionsAndCategoryTrees) {
    ShopPriceAsk a = ask();
    // The ask brings the whole chain from the product's own category up to the root. A rule on "1"
    // covers the product because "1" is in this chain, so whoever fills an ask must put the
    // ancestors in as well.
    a.categories = {"111", "11", "1"};
    a.sections = {"501"};
    // A scope without any key covers everything, the same as "all". With several keys only one
    // kind counts: products is looked at before skus, so a matching SKU does not save a scope
    // whose products do not match.
    EXPECT_TRUE(e::covers(Json::object(), a));
    EXPECT_TRUE(e::covers(Json{{"all", true}}, a));
    EXPECT_TRUE(e::covers(Json{{"products", {"7"}}}, a));
    EXPECT_FALSE(e::covers(Json{{"products", {"8"}}, {"skus", {"71"}}}, a)) << "products is the scope's kind";
    EXPECT_TRUE(e::covers(Json{{"skus", {"71"}}}, a));
    EXPECT_TRUE(e::covers(Json{{"sections", {"502", "501"}}}, a));
    EXPECT_TRUE(e::covers(Json{{"categories", {"1"}}}, a)) << "an ancestor category";
    EXPECT_FALSE(e::covers(Json{{"categories", {"12"}}}, a));
}

TEST(ShopPriceEngineTest, RulesApplyByPriorityWithGroupsStopAndFloors) {
    // 90 % of the price as it stands when the rule's turn comes, not of the base.
    const Json pct90{{"a", "pct"}, {"bp", 9000}};
    struct Case {
        const char* name;
        QList<Json> rules;
        const char* unit;
        QStringList applied;
    };
    // Both rules carry the group "vip", so only the first by priority applies: 1250 becomes 1125,
    // the minus of 100 is passed over, and the ungrouped plus of 5 gives 1130. Without the group
    // the result would be 1030.
    Json grouped1 = rule("1", 10, pct90), grouped2 = rule("2", 20, Json{{"a", "minus"}, {"amount", "100"}});
    grouped1["excl"] = grouped2["excl"] = "vip";
    // A stopping rule still applies itself and only ends the walk after it, so the price is 1125
    // and the minus of rule 2 is not reached.
    Json stopping = rule("1", 10, pct90);
    stopping["stop"] = true;
    // 1250 − 900 is 350, which the floor lifts back to 800.
    Json floored = rule("1", 10, Json{{"a", "minus"}, {"amount", "900"}});
    floored["floor"] = "800";
    // Here the price is 3000 when the rule's turn comes, already below the floor of 5000. The
    // floor only limits how far a rule may lower a price: it does not raise 3000 to 5000, and the
    // minus of 100 does not happen either. The rule still gets its row among those applied.
    Json highFloor = rule("2", 20, Json{{"a", "minus"}, {"amount", "100"}});
    highFloor["floor"] = "5000";
    // These three rules would set the price to 1, so a single one applied by mistake shows at
    // once.
    Json off = rule("3", 5, Json{{"a", "set"}, {"price", "1"}});
    off["state"] = 0;
    Json later = rule("4", 5, Json{{"a", "set"}, {"price", "1"}});
    // One millisecond after the moment of the ask, so the rule has not begun.
    later["start_ms"] = ask().atMs + 1;
    Json ended = rule("5", 5, Json{{"a", "set"}, {"price", "1"}});
    // The end is excluded: a rule ending at exactly the moment of the ask no longer applies.
    ended["end_ms"] = ask().atMs;
    // With equal priorities the lower seq goes first, neither the id nor the stored order. Plus 10
    // gives 1260 and the set then makes it 1000; the other way round the result would be 1010.
    Json seqA = rule("9", 50, Json{{"a", "plus"}, {"amount", "10"}}), seqB = rule("8", 50, Json{{"a", "set"}, {"price", "1000"}});
    seqA["seq"] = 1;
    seqB["seq"] = 2;
    // The order shows in the amounts: 1250 × 90 % − 100 is 1025, while taking the 100 off first
    // would give 1035.
    const Case cases[] = {
        {"in priority order, not as stored", {rule("2", 20, Json{{"a", "minus"}, {"amount", "100"}}), rule("1", 10, pct90)}, "1025", {"1", "2"}},
        {"one of a group", {grouped1, grouped2, rule("3", 30, Json{{"a", "plus"}, {"amount", "5"}})}, "1130", {"1", "3"}},
        {"stop", {stopping, rule("2", 20, Json{{"a", "minus"}, {"amount", "100"}})}, "1125", {"1"}},
        {"down to the floor", {floored}, "800", {"1"}},
        {"a floor above the price leaves it", {rule("1", 10, Json{{"a", "set"}, {"price", "3000"}}), highFloor}, "3000", {"1", "2"}},
        {"no lower than zero", {rule("1", 10, Json{{"a", "minus"}, {"amount", "99999"}})}, "0", {"1"}},
        {"off, not yet and ended rules", {off, later, ended}, "1250", {}},
        {"a tie goes by sequence", {seqB, seqA}, "1000", {"9", "8"}},
        {"a rule whose condition fails", {rule("1", 10, pct90, Json::array({Json{{"t", "qty"}, {"min", "2"}}}))}, "1250", {}},
    };
    for (const Case& c : cases) {
        ShopPriceBook book;
        book.rules = c.rules;
        const Json b = e::breakdown(ask(), book);
        EXPECT_EQ(b.value("unit_price", ""), c.unit) << c.name;
        QStringList applied;
        // The breakdown lists only the rules that applied, in the order they did, so this compares
        // both the choice and the sequence.
        for (const Json& r : b["rules"]) applied << QString::fromStdString(r.value("ruleid", ""));
        EXPECT_EQ(applied, c.applied) << c.name;
    }
}

TEST(ShopPriceEngineTest, TheBreakdownShowsEachStepAndTheLine) {
    ShopPriceBook book;
    ShopPriceListRec mall = listOf(9500, "10");
    // Only SKU 72 has a row of its own, with a price of 890 and 90 points. SKU 71, the one ask()
    // names, has none and follows the adjustment of the list at 95 %, rounded to 10.
    mall.items.insert(QStringLiteral("72"), ShopPriceItemRow{QStringLiteral("890"), QStringLiteral("90")});
    book.lists = {mall};
    book.rules = {rule("5", 100, Json{{"a", "pct"}, {"bp", 9000}}, Json::array({Json{{"t", "qty"}, {"min", "2"}}})),
                  rule("6", 200, Json{{"a", "points_pct"}, {"bp", 5000}})};

    // Two online at 12.50: the "from 2" rule's row, 2 × 11.25.
    ShopPriceAsk two = ask("1250", 2000);
    // No location is given, so the list in the book is left out and the SKU's 1250 is the base.
    // 1250 × 90 % is 1125, times 2 is 2250. The points rule gets no row because there is nothing
    // for it to change.
    Json b = e::breakdown(two, book);
    EXPECT_EQ(b["base"], (Json{{"src", "sku"}, {"price", "1250"}}));
    ASSERT_EQ(b["rules"].size(), 1u) << "no points to take a share of";
    EXPECT_EQ(b["rules"][0], (Json{{"ruleid", "5"}, {"name", "R5"}, {"before", "1250"}, {"after", "1125"}}));
    EXPECT_EQ(b.value("line", ""), "2250");
    EXPECT_EQ(b.value("qty", ""), "2");
    EXPECT_FALSE(b.contains("points"));

    // At Mid Valley the list's 11.90 is the base; 1.5 units with a 1.00 add-on.
    ShopPriceAsk mallAsk = ask("1250", 1500);
    mallAsk.locationid = QStringLiteral("2");
    // Additions are per unit: 2 × 50 is 100, on top of 1190 makes 1290, times 1.5 is 1935. The
    // quantity is below 2 and there are no points, so neither rule has a row.
    mallAsk.adds = Json::array({Json{{"kind", "option"}, {"id", "121"}, {"name", "Extra shot"}, {"each", "50"}, {"n", 2}},
                                Json{{"kind", "option"}, {"id", "111"}, {"name", "Less sugar"}, {"each", "0"}, {"n", 1}}});
    b = e::breakdown(mallAsk, book);
    EXPECT_EQ(b["base"].value("src", ""), "list");
    EXPECT_EQ(b["base"].value("price", ""), "1190");
    EXPECT_TRUE(b["rules"].empty());
    EXPECT_EQ(b["adds"], Json::array({Json{{"kind", "option"}, {"id", "121"}, {"name", "Extra shot"}, {"each", "50"}, {"n", "2"},
                                           {"amount", "100"}}}))
        << "a pick that adds nothing has no row";
    EXPECT_EQ(b.value("per_unit", ""), "1290");
    EXPECT_EQ(b.value("line", ""), "1935");  // 1.5 × 12.90
    EXPECT_EQ(b.value("qty", ""), "1.5");

    // The SKU's own price in the list, and its points halved by the points rule.
    ShopPriceAsk own = ask("1250", 1001);
    // This SKU's own row goes before the adjustment of the list. 90 points × 50 % is 45, and 45 ×
    // 1.001 is 45.045, so the line stays at 45. The points rule leaves the money alone: its row
    // still ends at 890.
    own.skuid = QStringLiteral("72");
    own.locationid = QStringLiteral("2");
    b = e::breakdown(own, book);
    EXPECT_EQ(b["base"].value("src", ""), "item");
    EXPECT_EQ(b.value("unit_price", ""), "890");
    EXPECT_EQ(b.value("line", ""), "891");  // 890.89 goes up
    EXPECT_EQ(b["points"], (Json{{"per_unit", "45"}, {"line", "45"}}));
    ASSERT_EQ(b["rules"].size(), 1u);
    EXPECT_EQ(b["rules"][0].value("points_after", ""), "45");
    EXPECT_EQ(b["rules"][0].value("after", ""), "890");
    // The default of true makes a missing key fail here too: the breakdown has to state that there
    // is no hint.
    EXPECT_FALSE(b.value("member_hint", true));
}

TEST(ShopPriceEngineTest, AGuestIsToldOfMemberPricesAndAListPriceShows) {
    ShopPriceBook book;
    book.rules = {rule("1", 10, Json{{"a", "pct"}, {"bp", 9000}}, Json::array({Json{{"t", "login"}}}))};
    ShopPriceAsk guest = ask();
    // A default buyer is a guest, so the login rule does not hold. The price stays at 1250 and the
    // hint reports that signing in would change it.
    guest.buyer = ShopPriceBuyer{};
    guest.listPrice = QStringLiteral("1500");
    const Json b = e::breakdown(guest, book);
    EXPECT_TRUE(b.value("member_hint", false));
    EXPECT_EQ(b.value("unit_price", ""), "1250");
    EXPECT_EQ(b.value("list_price", ""), "1500");
    // The same book with the signed-in buyer of ask() gives the rule its row, which shows that
    // only the login kept it from the guest.
    EXPECT_TRUE(e::breakdown(ask(), book)["rules"].size() == 1);
}

}  // namespace
}  // namespace zk::peer
