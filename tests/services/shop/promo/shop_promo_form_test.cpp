// The merchant promotion form and its save checks as tables: each case edits a
// form that would save, and names the (field, key) the check must give, or
// what the body must carry when it saves; a running promotion's limits
// against the loaded one; the form a promotion opens with; and the body's
// wire form, key by key.
#include "services/shop/promo/shop_promo_form.h"

#include <gtest/gtest.h>

#include <functional>

namespace zk::shop_promo_form_test {

// MYR has two decimals, so an amount typed as "100" is expected in the body as the text "10000",
// its minor units.
const QString kCur = QStringLiteral("MYR");

// Builds a form that saves for kinds 1 to 5, so a case that edits one thing can blame its result
// on that edit. The tables rely on this: if a baseline stopped saving, cases about unrelated
// fields would fail too. Limits, budget and scope keep the form's defaults.
ShopPromoForm valid(qint64 kind) {
    ShopPromoForm f;
    f.kind = kind;
    f.name = QStringLiteral("Spring");
    f.start = QStringLiteral("2027-01-01 10:00");
    f.end = QStringLiteral("2027-01-31 22:00");
    // Kinds 1 and 3 get one value for their rule and kind 2 one tier. A kind outside 1 to 5 would
    // come back with no rule filled in.
    switch (kind) {
    case 1: f.off = QStringLiteral("5"); break;
    case 2: f.tiers = {{QStringLiteral("100"), QStringLiteral("10")}}; break;
    case 3: f.pct = QStringLiteral("10"); break;
    case 4: f.pct = QStringLiteral("50"); break;
    // A gift promotion needs two things to save: a minimum spend and at least one gift with a
    // quantity. The table below removes each in turn.
    case 5:
        f.min = QStringLiteral("50");
        // The values are the product id, the sku id, the name and the quantity, by position. The
        // name stays in the form: the gift sent holds productid, skuid and qty.
        f.gifts = {{QStringLiteral("77"), QStringLiteral("0"), QStringLiteral("Mug"), QStringLiteral("1")}};
        break;
    }
    return f;
}

// One row of a table, filled by position. A row either names a field and key, and must be refused,
// or leaves them null, and must save.
struct Case {
    const char* what;
    qint64 kind;
    // May be null, which tests the baseline form as valid() made it.
    std::function<void(ShopPromoForm&)> edit;
    // Either the fault...
    const char* field = nullptr;
    // The message key expected with the field. It is compared only when field is set, so a row
    // that gives one has to give both.
    const char* key = nullptr;
    // ...or a check of the saved body.
    std::function<void(const ShopPromoSaveBody&)> body = {};
};

// Runs each row on its own fresh form, so edits never leak from one row to the next. By default
// there is no loaded promotion and no limited mode, as for a new one. A failed ASSERT returns from
// this helper alone and skips the remaining rows; a caller that must stop as well wraps the call
// in ASSERT_NO_FATAL_FAILURE.
void runCases(const std::vector<Case>& cases, const std::optional<ShopPromo>& loaded = std::nullopt, bool limited = false) {
    for (const Case& c : cases) {
        // Adds the row's name to any failure below; otherwise each row would report the same
        // lines.
        SCOPED_TRACE(c.what);
        ShopPromoForm f = valid(c.kind);
        // A null edit makes an empty std::function, and calling that would throw
        // std::bad_function_call.
        if (c.edit) c.edit(f);
        const ShopPromoBuilt built = shopPromoBuild(f, loaded, limited, kCur);
        // The build gives either an error or a body, and a set field decides which of the two the
        // row expects.
        if (c.field) {
            // get_if gives null when the variant holds the other alternative, so the pointer has
            // to be asserted before the two fields are read.
            const auto* err = std::get_if<ShopPromoFieldError>(&built);
            ASSERT_NE(err, nullptr) << "saved where it must fail";
            EXPECT_EQ(err->field, QString::fromLatin1(c.field));
            EXPECT_EQ(err->key, QString::fromLatin1(c.key));
        } else {
            const auto* body = std::get_if<ShopPromoSaveBody>(&built);
            // The std::get calls run only when the assertion fails, because gtest evaluates the
            // streamed message only then. On a saved body they would throw.
            ASSERT_NE(body, nullptr) << "refused: " << std::get<ShopPromoFieldError>(built).field.toStdString() << " "
                                     << std::get<ShopPromoFieldError>(built).key.toStdString();
            // Rows such as "second item at 99.99" have no body check: for them it is enough that
            // the form saves.
            if (c.body) c.body(*body);
        }
    }
}

// Walks the name and then each kind's rule along its edges. Amounts leave as minor units in text,
// rates as integer basis points: "12.5" percent becomes 1250. For kind 3 a rate must lie above 0
// and below 100, while kind 4 also takes 0 and has its own error key for 100.
TEST(ShopPromoFormTest, EachKindsRuleIsCheckedInItsOrderAndSentAsTheServerReadsIt) {
    runCases({
        {"a name of 64 after trimming", 1, [](ShopPromoForm& f) { f.name = QStringLiteral("  ") + QString(64, 'a') + " "; }, nullptr,
         nullptr, [](const ShopPromoSaveBody& b) { EXPECT_EQ(b.name.size(), 64); }},
        {"a name of 65, as only the server can have", 1, [](ShopPromoForm& f) { f.name = QString(65, 'a'); }, "name", "spromo_err_name"},
        {"a name of blanks", 1, [](ShopPromoForm& f) { f.name = QStringLiteral("   "); }, "name", "spromo_err_name"},
        // Kind 1, an amount off.
        {"off equal to the minimum", 1, [](ShopPromoForm& f) { f.min = "100"; f.off = "100"; }, nullptr, nullptr,
         [](const ShopPromoSaveBody& b) {
             // "100" in the form is 100.00, thus "10000". An off equal to the minimum is still
             // allowed; one cent more, 100.01, is refused on the off field.
             EXPECT_EQ(b.cond["min"], "10000");
             // Comparing the whole action also proves that no bps or cap goes along with a fixed
             // amount.
             EXPECT_EQ(b.action, (Json{{"off", "10000"}}));
         }},
        {"off above the minimum", 1, [](ShopPromoForm& f) { f.min = "100"; f.off = "100.01"; }, "off", "spromo_err_off_over_min"},
        {"no minimum: any off above 0, no min sent", 1, [](ShopPromoForm& f) { f.off = "999"; }, nullptr, nullptr,
         [](const ShopPromoSaveBody& b) { EXPECT_FALSE(b.cond.contains("min")); }},
        {"an off of 0", 1, [](ShopPromoForm& f) { f.off = "0"; }, "off", "spromo_err_amount"},
        {"kind 1 as a percentage with a cap", 1, [](ShopPromoForm& f) { f.pctMode = true; f.pct = "12.5"; f.cap = "20"; }, nullptr,
         nullptr, [](const ShopPromoSaveBody& b) { EXPECT_EQ(b.action, (Json{{"bps", 1250}, {"cap", "2000"}})); }},
        // Kind 3.
        {"a rate of 0", 3, [](ShopPromoForm& f) { f.pct = "0"; }, "pct", "spromo_err_pct"},
        {"a rate of 99.99", 3, [](ShopPromoForm& f) { f.pct = "99.99"; }, nullptr, nullptr,
         [](const ShopPromoSaveBody& b) { EXPECT_EQ(b.action, (Json{{"bps", 9999}})); }},
        {"a rate of 100", 3, [](ShopPromoForm& f) { f.pct = "100"; }, "pct", "spromo_err_pct"},
        {"a cap of 0", 3, [](ShopPromoForm& f) { f.cap = "0"; }, "cap", "spromo_err_amount"},
        // Kind 4 takes 0.
        {"second item at 0", 4, [](ShopPromoForm& f) { f.pct = "0"; }, nullptr, nullptr,
         [](const ShopPromoSaveBody& b) {
             // A rate of 0 has to be sent as bps 0 and not be dropped as if it were empty.
             EXPECT_EQ(b.action, (Json{{"bps", 0}}));
             // An empty minimum leaves the key out of cond; it is not sent as "0".
             EXPECT_FALSE(b.cond.contains("min"));
         }},
        {"second item at 99.99", 4, [](ShopPromoForm& f) { f.pct = "99.99"; }, nullptr, nullptr},
        {"second item at 100", 4, [](ShopPromoForm& f) { f.pct = "100"; }, "pct", "spromo_err_pct_second"},
        // Kind 2.
        {"two rising tiers", 2, [](ShopPromoForm& f) { f.min = "5"; f.tiers = {{"100", "10"}, {"200", "30"}}; }, nullptr, nullptr,
         [](const ShopPromoSaveBody& b) {
             // Both sides of a tier are converted: 100 and 10 become "10000" and "1000", 200 and
             // 30 become "20000" and "3000". Tiers must rise in spend, so the next row, with two
             // tiers at 100, is refused on the second one, "tier1", counted from 0.
             EXPECT_EQ(b.action["tiers"], (Json::array({Json{{"min", "10000"}, {"off", "1000"}}, Json{{"min", "20000"}, {"off", "3000"}}})));
             // The form does hold a minimum of 5 here. It is read and checked, then left out,
             // which is why a malformed one still fails for this kind further down.
             EXPECT_FALSE(b.cond.contains("min")) << "kind 2 sends no minimum";
         }},
        {"a second tier of the same spend", 2, [](ShopPromoForm& f) { f.tiers = {{"100", "10"}, {"100", "20"}}; }, "tier1",
         "spromo_err_tier_order"},
        {"a tier taking off all it asks", 2, [](ShopPromoForm& f) { f.tiers = {{"100", "100"}}; }, "tier0", "spromo_err_tier_off"},
        {"an empty second tier", 2, [](ShopPromoForm& f) { f.tiers = {{"100", "10"}, {}}; }, "tier1", "spromo_err_amount"},
        {"no tier at all", 2, [](ShopPromoForm& f) { f.tiers.clear(); }, "tier0", "spromo_err_amount"},
        // Kind 5.
        {"a gift without a quantity", 5, [](ShopPromoForm& f) { f.gifts[0].qty = ""; }, "gifts", "spromo_err_gift_qty"},
        {"a gift of 0", 5, [](ShopPromoForm& f) { f.gifts[0].qty = "0"; }, "gifts", "spromo_err_gift_qty"},
        {"a gift of 100 read from the server", 5, [](ShopPromoForm& f) { f.gifts[0].qty = "100"; }, "gifts", "spromo_err_gift_qty"},
        {"gifts without a minimum", 5, [](ShopPromoForm& f) { f.min = ""; }, "min", "spromo_err_gift_min"},
        {"no gift", 5, [](ShopPromoForm& f) { f.gifts.clear(); }, "gifts", "spromo_err_gifts"},
        {"one gift of 2", 5, [](ShopPromoForm& f) { f.gifts[0].qty = "02"; }, nullptr, nullptr,
         [](const ShopPromoSaveBody& b) {
             // The baseline minimum of 50 in minor units.
             EXPECT_EQ(b.cond["min"], "5000");
             // The quantity is read as a number and written back as text, so "02" goes out as "2".
             EXPECT_EQ(b.action, (Json{{"gifts", Json::array({Json{{"productid", "77"}, {"skuid", "0"}, {"qty", "2"}}})}}));
         }},
        // The minimum is read for every kind, also where it is hidden.
        {"a hidden minimum of three decimals", 2, [](ShopPromoForm& f) { f.min = "1.005"; }, "min", "spromo_err_amount"},
        {"a minimum of three decimals", 4, [](ShopPromoForm& f) { f.min = "1.005"; }, "min", "spromo_err_amount"},
    });
}

// Each row starts from a form whose rule is already valid, so the error seen comes from the scope,
// a limit or the period. An optional number left empty or at 0 means no limit. Dates have to exist
// in the calendar, and the end must be later than the start.
TEST(ShopPromoFormTest, ScopeLimitsAndPeriodAreCheckedAfterTheRule) {
    runCases({
        {"products without one", 3, [](ShopPromoForm& f) { f.scopeKind = "products"; }, "scope", "spromo_err_scope"},
        {"the whole store", 3, nullptr, nullptr, nullptr, [](const ShopPromoSaveBody& b) { EXPECT_EQ(b.cond["scope"], Json::object()); }},
        {"two categories go as integers", 3, [](ShopPromoForm& f) { f.scopeKind = "cats"; f.scopeIds = {"12", "7"}; }, nullptr, nullptr,
         [](const ShopPromoSaveBody& b) { EXPECT_EQ(b.cond["scope"], (Json{{"cats", Json::array({12, 7})}})); }},
        {"a category code that is no integer is refused, never sent as 0", 3,
         [](ShopPromoForm& f) { f.scopeKind = "cats"; f.scopeIds = {"12", "food"}; }, "scope", "spromo_err_scope"},
        {"a negative category code", 3, [](ShopPromoForm& f) { f.scopeKind = "cats"; f.scopeIds = {"-3"}; }, "scope", "spromo_err_scope"},
        {"sections go as texts", 3, [](ShopPromoForm& f) { f.scopeKind = "sections"; f.scopeIds = {"s1"}; }, nullptr, nullptr,
         [](const ShopPromoSaveBody& b) { EXPECT_EQ(b.cond["scope"], (Json{{"sections", Json::array({"s1"})}})); }},
        {"valid days of 0", 1, [](ShopPromoForm& f) { f.validDays = "0"; }, nullptr, nullptr,
         [](const ShopPromoSaveBody& b) { EXPECT_FALSE(b.cond.contains("valid_days")); }},
        {"valid days of 30", 1, [](ShopPromoForm& f) { f.validDays = "30"; }, nullptr, nullptr,
         [](const ShopPromoSaveBody& b) { EXPECT_EQ(b.cond["valid_days"], 30); }},
        {"valid days of 366", 1, [](ShopPromoForm& f) { f.validDays = "366"; }, "valid_days", "spromo_err_valid_days"},
        {"an issue limit above ten million", 1, [](ShopPromoForm& f) { f.issueMax = "10000001"; }, "issue_max", "spromo_err_int"},
        {"an issue limit on another kind is 0", 3, [](ShopPromoForm& f) { f.issueMax = "99"; }, nullptr, nullptr,
         [](const ShopPromoSaveBody& b) { EXPECT_EQ(b.issueMax, 0); }},
        {"per user 101", 3, [](ShopPromoForm& f) { f.perUser = "101"; }, "per_user", "spromo_err_per_user"},
        {"per user empty is 0", 3, [](ShopPromoForm& f) { f.perUser = ""; }, nullptr, nullptr,
         [](const ShopPromoSaveBody& b) { EXPECT_EQ(b.perUser, 0); }},
        {"a budget that is no amount", 3, [](ShopPromoForm& f) { f.budget = "1.2.3"; }, "budget", "spromo_err_amount"},
        {"no budget", 3, nullptr, nullptr, nullptr, [](const ShopPromoSaveBody& b) { EXPECT_EQ(b.budget, ""); }},
        {"an end equal to the start", 3, [](ShopPromoForm& f) { f.end = f.start; }, "period", "spromo_err_period"},
        {"a day the calendar lacks", 3, [](ShopPromoForm& f) { f.end = "2027-02-30 10:00"; }, "period", "spromo_err_period"},
        {"no start", 3, [](ShopPromoForm& f) { f.start.clear(); }, "period", "spromo_err_period"},
    });
}

// With limited set, a limit may stay, grow or be lifted, and the end may stay but not move
// earlier. The last table passes limited as false while the loaded state is still 2, so the flag,
// not the state, switches these checks on.
TEST(ShopPromoFormTest, ARunningPromotionOnlyWidensItsLimitsAndEndsLater) {
    ShopPromo coupon;
    coupon.promoid = "p9";
    coupon.ver = 4;
    coupon.kind = 1;
    coupon.state = 2;
    // The rows try 600, 400 and 0 against this value: 600 grows, 400 shrinks and is refused, and 0
    // means no limit, which is the widest.
    coupon.issueMax = 500;
    // Held in minor units, so this is MYR 100.00. A typed 150 becomes 15000 and grows, a typed 50
    // becomes 5000 and is refused.
    coupon.budget = ShopAmount::ofFiat("10000", kCur);
    // Equal to the end that valid() fills in, so the unedited form tests "the same end". One
    // minute earlier is already refused.
    coupon.end = "2027-01-31 22:00";
    // Stops the test if a row ends runCases early; without it the later tables would run on after
    // a fatal failure.
    ASSERT_NO_FATAL_FAILURE(runCases(
        {
            {"issue limit 0 (none)", 1,
             [](ShopPromoForm& f) {
                 f.issueMax = "0";
                 // The same amount as the loaded budget: an equal budget counts as kept, not as
                 // shrunk.
                 f.budget = "100";
             },
             nullptr, nullptr,
             [](const ShopPromoSaveBody& b) {
                 // valid() sets no id or version, so both must come from the loaded promotion. A
                 // save that lost them would no longer point at p9.
                 EXPECT_EQ(b.promoid, "p9");
                 EXPECT_EQ(b.ver, 4);
             }},
            {"issue limit 600", 1, [](ShopPromoForm& f) { f.issueMax = "600"; }, nullptr, nullptr},
            {"issue limit 400", 1, [](ShopPromoForm& f) { f.issueMax = "400"; }, "issue_max", "spromo_err_only_grow"},
            {"budget 150", 1, [](ShopPromoForm& f) { f.budget = "150"; }, nullptr, nullptr},
            {"budget 50", 1, [](ShopPromoForm& f) { f.budget = "50"; }, "budget", "spromo_err_only_grow"},
            {"the same end", 1, nullptr, nullptr, nullptr},
            {"an earlier end", 1, [](ShopPromoForm& f) { f.end = "2027-01-31 21:59"; }, "period",
             "spromo_err_end_later"},
        },
        coupon, true));
    // The same coupon without limits. Here any number is a narrowing, since it would put a limit
    // where there was none, and that has an error key of its own.
    ShopPromo unlimited = coupon;
    // 0 stands for no limit on issues, while a missing budget is an empty optional, so the two are
    // cleared in different ways.
    unlimited.issueMax = 0;
    unlimited.budget.reset();
    ASSERT_NO_FATAL_FAILURE(runCases(
        {
            {"a limit where there was none", 1, [](ShopPromoForm& f) { f.issueMax = "10"; }, "issue_max",
             "spromo_err_keep_unlimited"},
            {"a budget where there was none", 1, [](ShopPromoForm& f) { f.budget = "10"; }, "budget",
             "spromo_err_keep_unlimited"},
        },
        unlimited, true));
    // Not running: the same edits pass.
    runCases({{"a smaller limit before the start", 1, [](ShopPromoForm& f) { f.issueMax = "10"; f.end = "2027-01-02 10:00"; }}},
             coupon, false);
}

// Follows one promotion from the server's JSON into the form and back into a body. An untouched
// value has to survive the round trip, though the form shows it in another shape.
TEST(ShopPromoFormTest, APromotionOpensAsItsFormAndTheBodyGoesInKeyOrder) {
    // The record mixes types on purpose: one category is a number and one a text, and the budget
    // and valid days are present but zero.
    const ShopPromo p = ShopPromo::fromJson(Json::parse(R"({
        "promoid": "p1", "kind": 1, "name": "Ten off", "ver": 3, "per_user": 2, "valid_days": 0, "issue_max": 50,
        "rule": {"min": {"fiat": "MYR", "amount": "5000", "decimals": 2}, "bps": 1250},
        "scope": {"cats": [12, "7"]},
        "budget": {"fiat": "MYR", "amount": "0", "decimals": 2},
        "start": "2027-03-01 09:00", "end": "2027-03-09 21:30"})"));
    const ShopPromoForm f = ShopPromoForm::of(p, kCur);
    // 5000 minor units at two decimals, shown with both decimals.
    EXPECT_EQ(f.min, "50.00");
    EXPECT_TRUE(f.pctMode) << "a rate without an amount off on a coupon";
    // 1250 basis points divided by 100, without a trailing zero.
    EXPECT_EQ(f.pct, "12.5");
    EXPECT_EQ(f.perUser, "2");
    EXPECT_EQ(f.budget, "") << "a zero budget opens empty";
    EXPECT_EQ(f.issueMax, "50");
    // Like the zero budget, 0 days opens as an empty field, and the body below has no valid_days
    // key.
    EXPECT_EQ(f.validDays, "");
    EXPECT_EQ(f.scopeKind, "cats");
    // The form holds category ids as texts whatever type they came in; the body turns them back
    // into the integers 12 and 7.
    EXPECT_EQ(f.scopeIds, (QStringList{"12", "7"}));
    // The empty tier belongs to kind 2 and does not hinder this kind 1 promotion from saving
    // below.
    ASSERT_EQ(f.tiers.size(), 1) << "one empty tier when the rule has none";
    EXPECT_EQ(f.start, "2027-03-01 09:00");

    ShopPromoForm edited = f;
    // The blanks are trimmed on save: the body below holds "Ten off".
    edited.name = " Ten off ";
    const ShopPromoBuilt built = shopPromoBuild(edited, p, false, kCur);
    const auto* body = std::get_if<ShopPromoSaveBody>(&built);
    ASSERT_NE(body, nullptr);
    // Compares the dumped text and not the Json value, so a changed key order fails as well. A
    // Json type that sorted its keys could not give this order.
    EXPECT_EQ(body->toJson("1001").dump(),
              R"({"merchantid":"1001","promoid":"p1","ver":3,"kind":1,"name":"Ten off","cond":{"min":"5000","scope":{"cats":[12,7]}},)"
              R"("action":{"bps":1250},"per_user":2,"start":"2027-03-01 09:00","end":"2027-03-09 21:30","budget":"","issue_max":50})");
    // Blanks around the text are accepted, but month and day need two digits, so "2027-3-1" on the
    // next line gives nothing.
    EXPECT_EQ(shopPromoParseLocal(" 2027-03-01 09:00 ")->toString("yyyy-MM-dd HH:mm"), "2027-03-01 09:00");
    EXPECT_FALSE(shopPromoParseLocal("2027-3-1 09:00"));
}

// Amounts whose "decimals" is missing or is not the currency's still open in
// the scale a save reads them in: renamed and saved, each goes out as loaded.
TEST(ShopPromoFormTest, ARenamedPromotionSavesTheAmountsItLoaded) {
    // Gives one loaded record, the text the form must show for one amount, and what must go out
    // again after a change of name alone.
    struct Opened {
        const char* what;
        const char* json;
        // "off" and "cap" name those fields; any other value, here "tier0", stands for the first
        // tier's minimum.
        const char* field;  // how the form shows the first amount
        const char* shown;
        Json action;
        // A null Json matches the default that cond.value() gives for an absent key, so null
        // asserts that the body has no minimum.
        Json min;  // null: none sent
        const char* budget;
    };
    // The amounts are read at MYR's two decimals whatever the record says. "2500" with decimals 3
    // shows as 25.00, not 2.5, and saves as "2500" again. Trusting the 3 would show a tenth of the
    // amount and send "250".
    const std::vector<Opened> cases = {
        {"an amount off without decimals", R"({"kind": 1, "rule": {"min": {"fiat": "MYR", "amount": "5000"},
            "off": {"fiat": "MYR", "amount": "1000"}}, "budget": {"fiat": "MYR", "amount": "100000", "decimals": 0}})",
         "off", "10.00", Json{{"off", "1000"}}, "5000", "100000"},
        {"a cap of three decimals", R"({"kind": 3, "rule": {"bps": 1000, "cap": {"fiat": "MYR", "amount": "2500", "decimals": 3}}})",
         "cap", "25.00", Json{{"bps", 1000}, {"cap", "2500"}}, nullptr, ""},
        {"tiers of decimals 0 and 4", R"({"kind": 2, "rule": {"tiers": [
            {"min": {"fiat": "MYR", "amount": "10000", "decimals": 0}, "off": {"fiat": "MYR", "amount": "1000", "decimals": 4}},
            {"min": {"fiat": "MYR", "amount": "20000"}, "off": {"fiat": "MYR", "amount": "3000"}}]}})",
         "tier0", "100.00",
         Json{{"tiers", Json::array({Json{{"min", "10000"}, {"off", "1000"}}, Json{{"min", "20000"}, {"off", "3000"}}})}},
         nullptr, ""},
    };
    for (const Opened& c : cases) {
        SCOPED_TRACE(c.what);
        Json j = Json::parse(c.json);
        // The parts a save needs besides the rule are the same for each record: an id, a name and
        // a valid period.
        j["promoid"] = "p7";
        j["name"] = "Old name";
        j["start"] = "2027-03-01 09:00";
        j["end"] = "2027-03-09 21:30";
        const ShopPromo p = ShopPromo::fromJson(j);
        ShopPromoForm f = ShopPromoForm::of(p, kCur);
        const QString field = QString::fromLatin1(c.field);
        // value(0) gives an empty tier when the list is empty, so a lost tier shows up as a failed
        // comparison and not as an access out of range.
        EXPECT_EQ(field == "off" ? f.off : field == "cap" ? f.cap : f.tiers.value(0).min, QString::fromLatin1(c.shown));
        // The name is the one edit, so any difference in the amounts below comes from opening or
        // saving the form.
        f.name = QStringLiteral("New name");
        const ShopPromoBuilt built = shopPromoBuild(f, p, false, kCur);
        const auto* body = std::get_if<ShopPromoSaveBody>(&built);
        ASSERT_NE(body, nullptr) << std::get<ShopPromoFieldError>(built).key.toStdString();
        EXPECT_EQ(body->action, c.action);
        // value() with a default reads the key without adding it or throwing when it is absent.
        EXPECT_EQ(body->cond.value("min", Json()), c.min);
        EXPECT_EQ(body->budget, QString::fromLatin1(c.budget));
    }
    // Typed finer than the currency allows: the field's own error.
    runCases({
        {"an amount off of three decimals", 1, [](ShopPromoForm& f) { f.off = "10.005"; }, "off", "spromo_err_amount"},
        {"a tier of three decimals", 2, [](ShopPromoForm& f) { f.tiers = {{"100", "10.001"}}; }, "tier0", "spromo_err_amount"},
        {"a budget of three decimals", 3, [](ShopPromoForm& f) { f.budget = "5.125"; }, "budget", "spromo_err_amount"},
    });
}

}  // namespace zk::shop_promo_form_test
