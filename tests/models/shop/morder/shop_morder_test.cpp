/*
 * Checks the rules behind a merchant's order screens: picking the main action, turning quantities
 * into whole thousandths, refusing bad parcel drafts, and deciding who sees which orders and
 * locations. Many tests are tables of inputs and wanted results run through one loop, which
 * streams the row's name or input so a failure points at its row. Small helpers build permissions,
 * locations and drafts from short literals, and the tests reach them through the alias md. Each
 * test builds its own data and shares no state, so tests can run alone or in any order.
 */
#include "models/shop/morder/shop_morder.h"

#include <gtest/gtest.h>

namespace zk::test {

namespace shop_morder_test_detail {

// The owner cases set rel to 1, so rel 2 here is someone whose rights come only from the two
// permission fields. perms holds store-wide names, while byLocation maps a location id to the
// names granted there. Its default is an empty object, so a case that passes only perms grants
// nothing per location.
ShopMy staff(Json perms, Json byLocation = Json::object()) {
    return ShopMy::fromJson(Json{{"rel", 2}, {"perms", std::move(perms)}, {"perms_by_location", std::move(byLocation)}});
}

// The defaults describe a location that store-wide roles can see, so a case spells out only the
// kind or state it wants to vary.
ShopLocation loc(const char* id, qint64 kind = 1, qint64 state = 1) {
    ShopLocation l;
    l.locationid = QString::fromLatin1(id);
    l.kind = kind;
    l.state = state;
    return l;
}

// Keeps the input order, so comparing the result checks the order of the locations as well as
// which ones were kept.
QStringList idsOf(const QList<ShopLocation>& locations) {
    QStringList out;
    for (const ShopLocation& l : locations) out.append(l.locationid);
    return out;
}

// Each line pairs a line id with its quantity as text, which lets a case carry malformed
// quantities such as 1.2345.
ShopMParcelDraft draft(const char* carrier, const char* track, QList<std::pair<QString, QString>> lines) {
    ShopMParcelDraft d;
    d.carrier = QString::fromLatin1(carrier);
    d.trackNo = QString::fromLatin1(track);
    d.lines = std::move(lines);
    return d;
}

}  // namespace shop_morder_test_detail

namespace md = shop_morder_test_detail;

TEST(ShopMOrderRulesTest, ActionNamesAndThePrimaryButton) {
    // Unknown and empty names are dropped, while the incoming order and the repeated ship are
    // kept.
    EXPECT_EQ(ShopMAct::of(QStringList{"ship", "pay", "", "confirm_pay", "ship", "refund"}),
              QStringList({"ship", "confirm_pay", "ship", "refund"}));
    // The main action is chosen by rank, not by place in the list: accept comes last in the second
    // row and still beats ready and ship. A list with only reject, deny_pay, pickup or address has
    // no main action, so callers must handle nullopt.
    const std::pair<QStringList, std::optional<QString>> primary[] = {
        {{"ship", "confirm_pay"}, "confirm_pay"},
        {{"ready", "ship", "accept"}, "accept"},
        {{"ready", "ship"}, "ship"},
        {{"reject", "ready"}, "ready"},
        {{"reject", "deny_pay", "pickup", "address"}, std::nullopt},
        {{}, std::nullopt}};
    for (const auto& [actions, want] : primary) EXPECT_EQ(ShopMAct::primaryOf(actions), want) << actions.join(",").toStdString();
    EXPECT_TRUE(ShopMAct::isFulfil("close_unpicked"));
    EXPECT_FALSE(ShopMAct::isFulfil("accept"));
    EXPECT_EQ(ShopMAct::labelKey("mark_signed"), "shopm_ord_act_mark_signed");
}

TEST(ShopMOrderRulesTest, StateTextKeys) {
    // State 25 has no text of its own and gets the shared fallback key. In textKey a known sub
    // state wins over the number, and an unknown one such as lost falls back to the state's key.
    EXPECT_EQ(ShopMOrderState::labelKey(25), "shopm_ord_state_other");
    EXPECT_EQ(ShopMOrderState::labelKey(71), "shopm_ord_state_71");
    EXPECT_EQ(ShopMOrderState::textKey(20, "shipped"), "shopm_ord_sub_shipped");
    EXPECT_EQ(ShopMOrderState::textKey(20, "lost"), "shopm_ord_state_20");
    EXPECT_EQ(ShopMOrderState::subKey(""), std::nullopt);
}

TEST(ShopMOrderRulesTest, FilterCountsItsActiveParts) {
    EXPECT_EQ(ShopMOrderFilter().count(), 0);
    // In copyWith, nullopt leaves a part as it is, while 0, an empty string or an empty list
    // clears it. Clearing one of the three set parts therefore lowers the count from 3 to 2.
    const ShopMOrderFilter full = ShopMOrderFilter().copyWith(7, QStringLiteral("11"), QList<int>{4});
    EXPECT_EQ(full.count(), 3);
    EXPECT_EQ(full.copyWith(0).count(), 2);
    EXPECT_EQ(full.copyWith(std::nullopt, QString()).location, "");
    EXPECT_EQ(full.copyWith(std::nullopt, std::nullopt, QList<int>()).count(), 2);
}

TEST(ShopMOrderRulesTest, QuantitiesInThousandths) {
    // At most twelve whole digits and three fraction digits are read, so the largest value is
    // 999999999999999 thousandths, well inside qint64. Malformed text gives 0 just like a real
    // zero, so the result alone can't tell them apart.
    const std::pair<const char*, qint64> cases[] = {
        {"1.5", 1500},  {"12", 12000},  {"0", 0},       {"0.25", 250},       {"3", 3000},
        {"0.001", 1},   {"1.2345", 0},  {" 1", 0},      {"1 ", 0},           {"", 0},
        {"1.", 0},      {".5", 0},      {"-1", 0},      {"+1", 0},           {"1e3", 0},
        {"999999999999.999", 999999999999999}, {"1234567890123", 0}};
    for (const auto& [text, want] : cases) EXPECT_EQ(shopMilli(QString::fromLatin1(text)), want) << text;
    // Digits of other scripts are not quantities.
    EXPECT_EQ(shopMilli(QStringLiteral("\u0661")), 0);

    // The way back drops trailing zeros of the fraction: 1010 becomes 1.01 and 2000 becomes 2 with
    // no point.
    const std::pair<qint64, const char*> texts[] = {
        {1500, "1.5"}, {2000, "2"}, {1, "0.001"}, {0, "0"}, {1010, "1.01"}, {999999999999999, "999999999999.999"}};
    for (const auto& [milli, want] : texts) EXPECT_EQ(shopMilliText(milli), want) << milli;
}

TEST(ShopMOrderRulesTest, ClaimViewClampsTheCountAndTakesTheLatestTime) {
    EXPECT_EQ(ShopMClaim::of(ShopPayRow()), ShopMClaim());
    struct Case {
        Json claim;
        int n;
        qint64 lastMs;
    };
    // The count is held between 1 and 99, so 0 is raised to 1 and 120 is cut to 99. Without any
    // times the last time is 0.
    const Case cases[] = {
        {Json{{"n", 0}, {"times_ms", {5, 9}}}, 1, 9},
        {Json{{"n", 120}}, 99, 0},
        {Json{{"n", 3}, {"times_ms", Json::array()}, {"has_shot", true}}, 3, 0},
    };
    for (const Case& c : cases) {
        const ShopMClaim claim = ShopMClaim::of(ShopPayRow::fromJson(Json{{"payid", "5"}, {"claim", c.claim}}));
        EXPECT_EQ(claim.n, c.n) << c.claim.dump();
        EXPECT_EQ(claim.lastMs, c.lastMs) << c.claim.dump();
    }
    const ShopMClaim qr = ShopMClaim::of(
        ShopPayRow::fromJson(Json{{"claim", {{"has_shot", true}, {"qr", {{"label", "DuitNow"}, {"changed", true}}}}}}));
    EXPECT_TRUE(qr.hasShot);
    // Stops the test here if the code details are absent, since the next lines dereference them.
    ASSERT_TRUE(qr.qr);
    EXPECT_EQ(qr.qr->label, "DuitNow");
    EXPECT_TRUE(qr.qr->changed);
}

TEST(ShopMOrderRulesTest, WhatIsLeftToShipTheFulfilmentAndTheClaimOfADetail) {
    const ShopOrderDetail d = ShopOrderDetail::fromJson(Json::parse(R"({
      "lines": [{"lineid": "1", "title": "Tea", "qty": "2"}, {"title": "no id", "qty": "1"},
                {"lineid": "2", "title": "Cup", "qty": "1"}, {"lineid": "3", "title": "Lid", "qty": "1.5"}],
      "fulfils": [
        {"fulfilid": "", "actions": ["ship"]},
        {"fulfilid": "41", "kind": 1, "actions": ["ship", "mark_signed"],
         "parcels": [{"parcelid": "1", "lines": [{"lineid": "1", "qty": "0.5"}, {"lineid": "2", "qty": "1"}]}]},
        {"fulfilid": "42", "kind": 4, "actions": ["pickup"], "pickup": {"code_len": 8, "locked_until_ms": 99},
         "parcels": [{"parcelid": "2", "lines": [{"lineid": "1", "qty": "1"}]}]}],
      "pay": {"rows": [{"payid": "", "state": 11}, {"payid": "8", "state": 3}, {"payid": "9", "state": 10}]}
    })"));
    const QList<ShopMShipLine> left = ShopMShipLine::of(d);
    EXPECT_EQ(left, (QList<ShopMShipLine>{{"1", "Tea", "2", 500}, {"2", "Cup", "1", 0}, {"3", "Lid", "1.5", 1500}}))
        << "a line without id is left out; a fully shipped one stays with 0";
    ASSERT_TRUE(shopMFulfilFor(d, "ship"));
    EXPECT_EQ(shopMFulfilFor(d, "ship")->fulfilid, "41") << "a fulfilment without id is skipped";
    // No fulfilment lists ready, so the lookup comes back empty rather than with some default
    // fulfilment.
    EXPECT_FALSE(shopMFulfilFor(d, "ready"));
    const ShopFulfil pickup = *shopMFulfilFor(d, "pickup");
    EXPECT_EQ(shopMPickupCodeLen(pickup), 8);
    EXPECT_EQ(shopMPickupLockedAt(pickup), 99);
    // A fulfilment without pickup data still yields a usable code length.
    EXPECT_EQ(shopMPickupCodeLen(ShopFulfil()), 6);
    // Row 8 has an id but is in state 3, which does not count as claimed, so the search goes on to
    // row 9 in state 10.
    ASSERT_TRUE(shopMClaimPay(d));
    EXPECT_EQ(shopMClaimPay(d)->payid, "9") << "a claimed row without id is skipped";
}

TEST(ShopMOrderRulesTest, TrackingNumbers) {
    // Outer spaces are trimmed first; then 4 to 40 ASCII letters, digits or hyphens must remain.
    // An inner space, an underscore or an accented letter refuses the whole number.
    const std::pair<QString, bool> cases[] = {
        {" AB-12cd ", true}, {"ABCD", true}, {"ABC", false}, {"AB_12", false}, {QString(40, 'x'), true},
        {QString(41, 'x'), false}, {"", false}, {"AB 12", false}, {"\u00c4BCD", false}};
    for (const auto& [text, ok] : cases) EXPECT_EQ(shopTrackNoOk(text), ok) << text.toStdString();
}

TEST(ShopMOrderRulesTest, ParcelDraftJsonKeepsKeyAndLineOrder) {
    ShopMParcelDraft p = md::draft("sf", " SF-1 ", {{"9", "1.5"}, {"3", "0"}, {"4", "1.2345"}});
    p.setQty("2", "2");
    p.setQty("9", "0.5");
    EXPECT_EQ(p.toJson().dump(),
              R"({"carrier":"sf","track_no":"SF-1","lines":[{"lineid":"9","qty":"0.5"},{"lineid":"2","qty":"2"}]})");
    EXPECT_EQ(p.qtyOf("3"), "0");
    EXPECT_EQ(p.qtyOf("77"), "0");

    const ShopMParcelDraft all = ShopMParcelDraft::allOf(
        {{"1", "A", "2", 2000}, {"2", "B", "1.5", 1500}, {"3", "C", "1", 0}, {"4", "D", "1", -500}});
    EXPECT_EQ(all.lines, (QList<std::pair<QString, QString>>{{"1", "2"}, {"2", "1.5"}}));
    EXPECT_TRUE(all.carrier.isEmpty());
}

TEST(ShopMOrderRulesTest, ParcelsErrorGivesTheFirstProblemInOrder) {
    const QList<ShopMShipLine> lines{{"1", "A", "2", 2000}, {"2", "B", "1.5", 1500}};
    struct Case {
        const char* name;
        QList<ShopMParcelDraft> drafts;
        const char* want;
    };
    const Case cases[] = {
        {"none", {}, "shopm_ship_err_empty"},
        {"carrier before track", {md::draft("", "x", {{"1", "1"}})}, "shopm_ship_err_carrier"},
        {"track", {md::draft("sf", "ab_1", {{"1", "1"}})}, "shopm_ship_err_track"},
        {"four fraction digits", {md::draft("sf", "SF0001", {{"1", "0.0001"}})}, "shopm_ship_err_lines"},
        {"only zeros", {md::draft("sf", "SF0001", {{"1", "0"}, {"2", "0.000"}})}, "shopm_ship_err_lines"},
        {"draft problems before over",
         {md::draft("sf", "SF0001", {{"1", "3"}}), md::draft("", "SF0002", {{"2", "1"}})},
         "shopm_ship_err_carrier"},
        {"two drafts over a line",
         {md::draft("sf", "SF0001", {{"2", "1"}}), md::draft("yt", "YT0002", {{"2", "1"}})},
         "shopm_ship_err_over"},
        {"a second parcel over a line the first takes whole",
         {md::draft("sf", "SF0001", {{"1", "2"}, {"2", "1.5"}}), md::draft("yt", "YT0002", {{"1", "0.001"}})},
         "shopm_ship_err_over"},
        {"two parcels split a line", {md::draft("sf", "SF0001", {{"1", "1"}, {"2", "1.5"}}), md::draft("yt", "YT0002", {{"1", "1"}})},
         ""},
        {"a line not shipped at all", {md::draft("sf", "SF0001", {{"2", "0.5"}})}, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(shopParcelsError(c.drafts, lines), QString::fromLatin1(c.want)) << c.name;
}

TEST(ShopMOrderRulesTest, PickupLockAndCodeLength) {
    const qint64 t = 1'700'000'000'000;
    // The first entry of args is a count of minutes, as a number or as text: 15 adds 15 * 60000 =
    // 900000 ms to t. A count that is zero, negative, fractional or too large, or a value of
    // another shape, gives 0, meaning no lock.
    const std::pair<Json, qint64> cases[] = {
        {Json{{"args", {"15"}}}, t + 900000},
        {Json{{"args", {5, "x"}}}, t + 300000},
        {Json{{"args", {0}}}, 0},
        {Json{{"args", {-3}}}, 0},
        {Json{{"args", {"1.5"}}}, 0},
        {Json{{"args", Json::array()}}, 0},
        {Json{{"args", "15"}}, 0},
        {Json{{"args", {"99999999999999999999"}}}, 0},
        {Json("text"), 0},
        {Json(), 0}};
    for (const auto& [value, want] : cases) EXPECT_EQ(shopMPickupLockedUntil(value, t), want) << value.dump();
    EXPECT_EQ(kShopMPickupLockMs, 900000);

    // Lengths from 4 to 12 are taken as they are; anything outside that range, or none at all,
    // becomes 6.
    const std::pair<std::optional<qint64>, int> lens[] = {{std::nullopt, 6}, {3, 6}, {4, 4}, {8, 8}, {12, 12}, {13, 6}};
    for (const auto& [len, want] : lens) EXPECT_EQ(shopMPickupCodeLen(len), want);
}

TEST(ShopMOrderRulesTest, OrderNumbers) {
    // After trimming, the number must be a capital M and exactly sixteen ASCII digits; fifteen or
    // seventeen digits fail, and so does a digit of another script.
    const std::pair<QString, bool> cases[] = {
        {"M1234567890123456", true},  {" M1234567890123456 ", true}, {"m1234567890123456", false},
        {"M123456789012345", false},  {"M12345678901234567", false}, {"M123456789012345a", false},
        {"12345", false},             {"M123456789012345\u0661", false}};
    for (const auto& [text, ok] : cases) EXPECT_EQ(shopMOrderNoOk(text), ok) << text.toStdString();
}

TEST(ShopMOrderRulesTest, WhoSeesWhat) {
    struct Case {
        const char* name;
        ShopMy my;
        bool searchBuyer, orders, funds;
    };
    ShopMy owner;
    owner.rel = 1;
    // A right at a single location is enough to show orders. Searching by buyer needs order
    // itself, so cashier and accept see orders without it, and finance opens only the funds. The
    // owner has no permissions listed and passes on rel alone.
    const Case cases[] = {
        {"owner", owner, true, true, true},
        {"order store-wide", md::staff({"order"}), true, true, false},
        {"order at a location", md::staff({}, {{"5", {"order"}}}), true, true, false},
        {"cashier at one location", md::staff({}, {{"5", {"cashier"}}}), false, true, false},
        {"accept store-wide", md::staff({"accept"}), false, true, false},
        {"finance only", md::staff({"finance"}), false, false, true},
        {"nothing", md::staff({}), false, false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(shopMCanSearchBuyer(c.my), c.searchBuyer) << c.name;
        EXPECT_EQ(shopMOrdersVisible(c.my), c.orders) << c.name;
        EXPECT_EQ(shopMFundVisible(c.my), c.funds) << c.name;
    }
}

TEST(ShopMOrderRulesTest, VisibleLocations) {
    const QList<ShopLocation> all{md::loc("1"), md::loc("2", 2), md::loc("3", 1, 0), md::loc("4", 3), md::loc("5")};
    ShopMy owner;
    owner.rel = 1;
    // Location 2 has kind 2 and location 3 has state 0, and both are hidden even from the owner.
    EXPECT_EQ(md::idsOf(shopMVisibleLocations(owner, all)), QStringList({"1", "4", "5"}));
    EXPECT_EQ(md::idsOf(shopMVisibleLocations(md::staff({"aftersale"}), all)), QStringList({"1", "4", "5"}));
    // A grant can't bring back a location that is hidden by its kind, so the order right at 2 adds
    // nothing.
    EXPECT_EQ(md::idsOf(shopMVisibleLocations(md::staff({}, {{"5", {"accept"}}, {"2", {"order"}}}), all)),
              QStringList({"5"}));
    EXPECT_EQ(md::idsOf(shopMVisibleLocations(md::staff({"finance"}, {{"1", {"finance"}}}), all)), QStringList());
}

TEST(ShopMOrderRulesTest, RouteInput) {
    struct Case {
        Json args;
        QMap<QString, QString> query;
        ShopMOrderArgs want;
    };
    // The merchant id and the tab may come from either source, as the second row takes one from
    // each. An unknown or missing tab becomes confirm. An id with a leading zero, or one past the
    // qint64 maximum as in the fifth row, reads as empty.
    const Case cases[] = {
        {Json{{"merchantid", "12"}, {"tab", "ship"}}, {}, {"12", "ship"}},
        {Json{{"merchantid", 12}}, {{"tab", "all"}}, {"12", "all"}},
        {Json(), {{"merchantid", "7"}, {"tab", "foo"}}, {"7", "confirm"}},
        {Json{{"merchantid", "012"}}, {}, {"", "confirm"}},
        {Json{{"merchantid", "9223372036854775808"}}, {}, {"", "confirm"}},
        {Json::array(), {{"tab", "delivering"}}, {"", "delivering"}},
    };
    for (const Case& c : cases) EXPECT_EQ(shopMOrderArgs(c.args, c.query), c.want) << c.args.dump();
}

}  // namespace zk::test
