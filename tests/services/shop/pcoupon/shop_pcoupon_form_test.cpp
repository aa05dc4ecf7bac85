// The platform coupon editor's save checks: every limit on both sides, the
// order in which faults are named, what goes into cond and action, and the
// body of a new and of an edited coupon.
#include "services/shop/pcoupon/shop_pcoupon_form.h"

#include <gtest/gtest.h>

#include <functional>

namespace zk {
namespace shop_pcoupon_form_test {

// Feeds forms to shopPCouponBuild and checks that each gives either a body to save or one fault,
// named by its field and a message key. The forms start from good(), which saves as it is, so
// whatever goes wrong comes from the fields a test has changed. The time is handed in as this
// constant, which makes the limits on the period exact to the millisecond. The table covers single
// checks, and the tests after it cover the order of faults, the bodies and the filter for the
// asset input.
constexpr qint64 kNow = 1'750'000'000'000;

// A kind-1 form that saves.
ShopPCouponForm good() {
    // The fields left unset here, such as min, cap, validDays and cats, keep their defaults, and
    // the form saves with them.
    ShopPCouponForm f;
    f.name = QStringLiteral("Welcome");
    f.asset = QStringLiteral("PTS");
    f.kind = 1;
    f.off = QStringLiteral("10");
    f.perUser = QStringLiteral("1");
    // A start in the past is fine, as only the end is measured against now. The period runs from
    // 1749999940000 to 1750086400000, the values found in the body test below.
    f.startMs = kNow - 60000;
    f.endMs = kNow + 86400000;
    return f;
}

// The off of 10 from good() stays in the form, but is not read for kind 2.
ShopPCouponForm tiered(QList<QPair<QString, QString>> tiers) {
    ShopPCouponForm f = good();
    f.kind = 2;
    f.tiers = std::move(tiers);
    return f;
}

struct Case {
    const char* what;
    // Applied to a fresh good() form for each case, so edits do not add up.
    std::function<void(ShopPCouponForm&)> edit;
    const char* field;  // "" when it saves
    const char* key;
};

TEST(ShopPCouponFormTest, EachCheckAtItsLimits) {
    // Most limits come as a pair, the last value that saves and the first that does not: a name of
    // 64 and 65, 365 and 366 days, 100 and 101 per user.
    const QList<Case> cases = {
        {"name of 64", [](auto& f) { f.name = QString(64, QLatin1Char('n')); }, "", ""},
        {"name of 65", [](auto& f) { f.name = QString(65, QLatin1Char('n')); }, "name", "spromo_err_name"},
        {"name of blanks", [](auto& f) { f.name = QStringLiteral("   "); }, "name", "spromo_err_name"},
        {"asset A1", [](auto& f) { f.asset = QStringLiteral("A1"); }, "", ""},
        {"asset P", [](auto& f) { f.asset = QStringLiteral("P"); }, "asset", "spromo_err_asset"},
        {"asset 1PTS", [](auto& f) { f.asset = QStringLiteral("1PTS"); }, "asset", "spromo_err_asset"},
        {"asset pts", [](auto& f) { f.asset = QStringLiteral("pts"); }, "asset", "spromo_err_asset"},
        {"asset of 17", [](auto& f) { f.asset = QStringLiteral("A") + QString(16, QLatin1Char('B')); }, "asset",
         "spromo_err_asset"},
        {"min letters", [](auto& f) { f.min = QStringLiteral("1x"); }, "min", "spromo_err_amount"},
        {"min of 16 digits", [](auto& f) { f.min = QString(16, QLatin1Char('9')); }, "min", "spromo_err_amount"},
        {"pct 0",
         [](auto& f) {
             f.pctMode = true;
             f.pct = QStringLiteral("0");
         },
         "pct", "spromo_err_pct"},
        {"pct 99.99",
         [](auto& f) {
             f.pctMode = true;
             // The highest percentage with two decimals, while 100 is already too much.
             f.pct = QStringLiteral("99.99");
         },
         "", ""},
        {"pct 100",
         [](auto& f) {
             f.pctMode = true;
             f.pct = QStringLiteral("100");
         },
         "pct", "spromo_err_pct"},
        {"pct 12.345",
         [](auto& f) {
             f.pctMode = true;
             // A rate is sent in hundredths of a percent, so 12.5 becomes 1250. A third decimal
             // would need 1234.5, which is not a whole number.
             f.pct = QStringLiteral("12.345");
         },
         "pct", "spromo_err_pct"},
        {"cap 0",
         [](auto& f) {
             f.pctMode = true;
             f.pct = QStringLiteral("10");
             // Leaving the cap empty means no cap, but a cap of 0 is refused. The percentage is
             // valid here so that the fault can only be the cap.
             f.cap = QStringLiteral("0");
         },
         "cap", "spromo_err_amount"},
        {"off empty", [](auto& f) { f.off.clear(); }, "off", "spromo_err_amount"},
        {"off 0", [](auto& f) { f.off = QStringLiteral("0"); }, "off", "spromo_err_amount"},
        {"off equal to min",
         [](auto& f) {
             f.min = QStringLiteral("50");
             // Taking off the full minimum is allowed for a fixed amount. A tier is stricter and
             // must stay below its min, as a later case shows.
             f.off = QStringLiteral("50");
         },
         "", ""},
        {"off one above min",
         [](auto& f) {
             f.min = QStringLiteral("50");
             // Both amounts are valid by themselves, so the fault has a key of its own and not the
             // one for amounts.
             f.off = QStringLiteral("51");
         },
         "off", "spromo_err_off_over_min"},
        {"off large, min 0",
         [](auto& f) {
             f.min = QStringLiteral("0");
             // A min of 0 counts as no minimum, so off is not compared with it. Fifteen nines is
             // also the largest amount accepted, since 16 digits are refused above.
             f.off = QStringLiteral("999999999999999");
         },
         "", ""},
        {"days 365", [](auto& f) { f.validDays = QStringLiteral("365"); }, "", ""},
        {"days 366", [](auto& f) { f.validDays = QStringLiteral("366"); }, "valid_days", "spromo_err_valid_days"},
        {"issue 10000000", [](auto& f) { f.issueMax = QStringLiteral("10000000"); }, "", ""},
        {"issue 10000001", [](auto& f) { f.issueMax = QStringLiteral("10000001"); }, "issue_max", "spromo_err_int"},
        {"issue letters", [](auto& f) { f.issueMax = QStringLiteral("ten"); }, "issue_max", "spromo_err_int"},
        // A C-string read stops at U+0000: "5" and then text would be saved as 5.
        {"issue 5, NUL, text", [](auto& f) { f.issueMax = QString::fromUtf8("5\0abc", 5); }, "issue_max", "spromo_err_int"},
        {"days 5, NUL, text", [](auto& f) { f.validDays = QString::fromUtf8("5\0abc", 5); }, "valid_days",
         "spromo_err_valid_days"},
        {"per user 1, NUL", [](auto& f) { f.perUser = QString::fromUtf8("1\0", 2); }, "per_user", "spromo_err_per_user_pc"},
        {"per user empty", [](auto& f) { f.perUser.clear(); }, "per_user", "spromo_err_per_user_pc"},
        {"per user 0", [](auto& f) { f.perUser = QStringLiteral("0"); }, "per_user", "spromo_err_per_user_pc"},
        {"per user 100", [](auto& f) { f.perUser = QStringLiteral("100"); }, "", ""},
        {"per user 101", [](auto& f) { f.perUser = QStringLiteral("101"); }, "per_user", "spromo_err_per_user_pc"},
        {"start 0", [](auto& f) { f.startMs = 0; }, "period", "spromo_err_period"},
        {"end at start", [](auto& f) { f.endMs = f.startMs; }, "period", "spromo_err_period"},
        {"end now", [](auto& f) { f.endMs = kNow; }, "period", "spromo_err_period"},
        {"end a ms ahead", [](auto& f) { f.endMs = kNow + 1; }, "", ""},
        {"category 12", [](auto& f) { f.cats = {QStringLiteral("12")}; }, "", ""},
        {"category not decimal",
         [](auto& f) {
             // One bad id refuses the whole scope, even next to a good one.
             f.cats = {QStringLiteral("12"), QStringLiteral("c7")};
         },
         "scope", "spromo_err_scope"},
        {"category empty id", [](auto& f) { f.cats = {QString()}; }, "scope", "spromo_err_scope"},
        {"tiers rising",
         [](auto& f) {
             f.kind = 2;
             f.tiers = {{"100", "10"}, {"200", "20"}};
         },
         "", ""},
        {"tier off not rising",
         [](auto& f) {
             f.kind = 2;
             // The rows count from 0, so tier1 is the second row. It is the one named, because the
             // order is judged against the row before.
             f.tiers = {{"100", "10"}, {"200", "10"}};
         },
         "tier1", "spromo_err_tier_order"},
        {"tier min not rising",
         [](auto& f) {
             f.kind = 2;
             // Both values have to rise from row to row; here off does and min does not.
             f.tiers = {{"100", "10"}, {"100", "20"}};
         },
         "tier1", "spromo_err_tier_order"},
        {"tier off at min",
         [](auto& f) {
             f.kind = 2;
             // An off equal to its min is refused for a tier.
             f.tiers = {{"100", "100"}};
         },
         "tier0", "spromo_err_tier_off"},
        {"tier off empty",
         [](auto& f) {
             f.kind = 2;
             f.tiers = {{"100", ""}};
         },
         "tier0", "spromo_err_amount"},
        {"tier third bad",
         [](auto& f) {
             f.kind = 2;
             // There is a single row, with an off of 0. It fails as an amount before it is
             // compared with its min, and the fault names row 0.
             f.tiers = {{"1", "0"}};
         },
         "tier0", "spromo_err_amount"},
        // Kind-1 inputs are not read for other kinds.
        {"kind 2 ignores pct",
         [](auto& f) {
             f.kind = 2;
             f.tiers = {{"100", "10"}};
             f.pctMode = true;
             // This text and the 999 days below would both be refused for kind 1. That the form
             // saves shows they are not looked at.
             f.pct = QStringLiteral("ab");
             f.validDays = QStringLiteral("999");
         },
         "", ""},
        {"kind 0 tested as tiers",
         [](auto& f) {
             // Kinds other than 1 take the tier checks, even one that is not a real choice: the
             // off of 10 left from good() is valid, yet the fault is found in the tier.
             f.kind = 0;
             f.tiers = {{"100", "100"}};
         },
         "tier0", "spromo_err_tier_off"},
    };
    for (const Case& c : cases) {
        ShopPCouponForm f = good();
        c.edit(f);
        const ShopPCouponBuilt b = shopPCouponBuild(f, kNow);
        // An empty field name in the table marks a case that must save.
        if (*c.field == 0) {
            EXPECT_TRUE(b.body && !b.fault) << c.what << ": " << (b.fault ? b.fault->field.toStdString() : "");
        } else {
            // Stops the whole test, since the next line reads the fault and there would be none.
            ASSERT_TRUE(b.fault && !b.body) << c.what;
            EXPECT_EQ(*b.fault, (ShopPCouponFault{QString::fromLatin1(c.field), QString::fromLatin1(c.key)})) << c.what;
        }
    }
}

TEST(ShopPCouponFormTest, FirstFaultInOrderWins) {
    // Several faults at once, mended one by one, so each step shows which check comes next: asset,
    // off, scope, per_user and then period. The editor can point at only one field, and this order
    // decides which.
    ShopPCouponForm f = good();
    f.asset = QStringLiteral("x");
    f.off = QStringLiteral("0");
    f.perUser.clear();
    f.startMs = 0;
    EXPECT_EQ(shopPCouponBuild(f, kNow).fault->field, QStringLiteral("asset"));
    f.asset = QStringLiteral("PTS");
    EXPECT_EQ(shopPCouponBuild(f, kNow).fault->field, QStringLiteral("off"));
    f.off = QStringLiteral("5");
    // Added only now, yet named before per_user, which has been empty since the start. The order
    // of the checks counts, not the order of the edits.
    f.cats = {QStringLiteral("x")};
    EXPECT_EQ(shopPCouponBuild(f, kNow).fault->field, QStringLiteral("scope"));
    f.cats.clear();
    EXPECT_EQ(shopPCouponBuild(f, kNow).fault->field, QStringLiteral("per_user"));
    f.perUser = QStringLiteral("2");
    EXPECT_EQ(shopPCouponBuild(f, kNow).fault->field, QStringLiteral("period"));
}

TEST(ShopPCouponFormTest, NewFixedOffBodyInKeyOrder) {
    ShopPCouponForm f = good();
    // Name and asset are trimmed, and leading zeros go from amounts: "007" is sent as "7".
    f.name = QStringLiteral("  Welcome  ");
    f.asset = QStringLiteral(" PTS ");
    f.min = QStringLiteral("007");
    f.off = QStringLiteral("5");
    f.validDays = QStringLiteral("7");
    // An empty issue limit is sent as 0, while an empty per_user would be a fault.
    f.issueMax = QStringLiteral("");
    f.cats = {QStringLiteral("12"), QStringLiteral("7")};
    const ShopPCouponBuilt b = shopPCouponBuild(f, kNow);
    ASSERT_TRUE(b.body);
    // A new coupon has the id "0" and version 0. Amounts travel as text, but days, counts and
    // category ids as numbers, and comparing the dumps catches a mix-up of the two.
    const Json want = Json::parse(R"({"pcouponid":"0","ver":0,"kind":1,"name":"Welcome",
        "cond":{"min":"7","valid_days":7,"scope":{"cats":[12,7]}},"action":{"off":"5"},"asset":"PTS","per_user":1,
        "issue_max":0,"start_ms":1749999940000,"end_ms":1750086400000})");
    EXPECT_EQ(b.body->toJson().dump(), want.dump());
}

TEST(ShopPCouponFormTest, PercentAndTierBodies) {
    ShopPCouponForm pct = good();
    // Read as no minimum, so min is left out of cond and not sent as "0".
    pct.min = QStringLiteral("0");
    pct.pctMode = true;
    // Sent as 1250. The off of 10 still in the form from good() does not appear in the action.
    pct.pct = QStringLiteral("12.5");
    pct.issueMax = QStringLiteral("300");
    const ShopPCouponBuilt a = shopPCouponBuild(pct, kNow);
    ASSERT_TRUE(a.body);
    // No minimum and no cap sent; an empty scope is an empty map.
    EXPECT_EQ(a.body->cond.dump(), R"({"scope":{}})");
    EXPECT_EQ(a.body->action.dump(), R"({"bps":1250})");
    EXPECT_EQ(a.body->issueMax, 300);
    pct.cap = QStringLiteral("40");
    EXPECT_EQ(shopPCouponBuild(pct, kNow).body->action.dump(), R"({"bps":1250,"cap":"40"})");

    ShopPCouponForm t = tiered({{"100", "10"}, {"200", "25"}});
    // This, the days and the min are filled in on purpose: for tiers the issue limit is sent as 0,
    // and cond holds nothing but the scope.
    t.issueMax = QStringLiteral("55");
    t.validDays = QStringLiteral("30");
    t.min = QStringLiteral("9");
    // A form with a loaded coupon is an edit, and the body takes its id and version from there
    // instead of "0" and 0.
    ShopPCoupon loaded;
    loaded.pcouponid = QStringLiteral("88");
    loaded.ver = 4;
    t.loaded = loaded;
    const ShopPCouponBuilt b = shopPCouponBuild(t, kNow);
    ASSERT_TRUE(b.body);
    EXPECT_EQ(b.body->pcouponid, QStringLiteral("88"));
    EXPECT_EQ(b.body->ver, 4);
    EXPECT_EQ(b.body->issueMax, 0);
    EXPECT_EQ(b.body->cond.dump(), R"({"scope":{}})");
    EXPECT_EQ(b.body->action.dump(), R"({"tiers":[{"min":"100","off":"10"},{"min":"200","off":"25"}]})");
    // No rows: an empty list.
    EXPECT_EQ(shopPCouponBuild(tiered({}), kNow).body->action.dump(), R"({"tiers":[]})");
}

TEST(ShopPCouponFormTest, AssetInputFilter) {
    // Letters become capitals, and the hyphen and the space are dropped without ending the text.
    EXPECT_EQ(shopPCouponAssetInput(QStringLiteral("pt-s 1")), QStringLiteral("PTS1"));
    // Nineteen letters are cut to 16, the longest asset that the save check lets through.
    EXPECT_EQ(shopPCouponAssetInput(QStringLiteral("abcdefghijklmnopqrs")), QStringLiteral("ABCDEFGHIJKLMNOP"));
    // An accented letter is dropped and not turned into a capital or a plain E, so the result can
    // be empty.
    EXPECT_EQ(shopPCouponAssetInput(QStringLiteral("é!")), QString());
}

}  // namespace shop_pcoupon_form_test
}  // namespace zk
