// Promotion rules read leniently and put into words: the readers' defaults,
// tiers and gifts that are skipped or filled, the scope's JSON (categories as
// integers, a non-decimal id never sent as 0), each kind's rule line over
// pack-like texts, the refusal and warning texts, and the label clamps.
#include "models/shop/promo/shop_promo_rule.h"
#include "services/shop/promo/shop_promo_texts.h"

#include "core/registry.h"
#include "core/translator.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

namespace zk::shop_promo_rule_test {

// Templates as a language pack holds them, "@name" filled; unknown keys stand for themselves.
class PackTexts : public Translator {
public:
    // Makes this object the translator found through the registry. Declare it first in a test,
    // before any call that words something.
    PackTexts() { Registry::instance().bind<Translator>(this); }
    // Unbinds when the test's local goes out of scope, so the registry never keeps a pointer to a
    // destroyed object.
    ~PackTexts() override { Registry::instance().bind<Translator>(nullptr); }
    QString languageCode() const override { return "en_US"; }
    QString translate(const QString& key, const QMap<QString, QString>& params) const override {
        static const QMap<QString, QString> pack = {
            {"spromo_rule_sep", ", "},
            {"spromo_rule_min", "Spend @min"},
            {"spromo_rule_off", "@off off"},
            {"spromo_rule_bps", "pay @pct"},
            {"spromo_rule_cap", "up to @cap"},
            {"spromo_rule_tier", "@min-@off"},
            {"spromo_rule_tier_sep", "; "},
            {"spromo_rule_second", "2nd at @pct"},
            {"spromo_rule_gifts", "@n gifts"},
            {"spromo_why_other", "Unavailable"},
            {"spromo_why_self_store", "Own store"},
            {"spromo_why_limit", "Limit reached"},
            {"spromo_w_coupon", "Coupon off: @why"},
            {"spromo_w_platform_off", "Platform paused"},
            {"spromo_w_gift_gone", "Gift gone"},
            {"spromo_w_points_only", "Points only"},
        };
        // A name is made of letters and underscores, so in "@min-@off" the hyphen ends the first
        // one.
        static const QRegularExpression token("@([A-Za-z_]+)");
        // A key without a template comes back as the key itself.
        const QString text = pack.value(key, key);
        QString out;
        // Marks how far the template has been copied. For "Spend @min" the loop copies "Spend ",
        // adds the value and moves to the end of the token. Going through the template once means
        // an "@" inside a filled value is never taken for another token.
        qsizetype from = 0;
        for (auto it = token.globalMatch(text); it.hasNext();) {
            const auto m = it.next();
            out += text.mid(from, m.capturedStart() - from);
            // A name the caller did not fill stays in the output as written, so a forgotten
            // parameter shows up as "@off" in the compared text.
            out += params.value(m.captured(1), m.captured(0));
            from = m.capturedEnd();
        }
        // Adds what follows the last token, such as " off" in "@off off"; with no token at all
        // this is the whole template.
        return out + text.mid(from);
    }
};

// Takes minor units, so myr("500") is worded as MYR 5.00 further down.
Json myr(const char* minor) { return Json{{"fiat", "MYR"}, {"amount", minor}, {"decimals", 2}}; }

TEST(ShopPromoReadTest, ReadersGiveDefaultsForMissingAndWrongTypedValues) {
    namespace rd = shop_promo_read;
    struct IntCase {
        Json value;
        qint64 want;
    };
    // Fractions are cut towards zero, so 2.9 gives 2 and -2.9 gives -2. A text must be a whole
    // decimal number, with blanks around it allowed: " 7 " gives 7, but "1.5" and "0x10" give 0. A
    // boolean is no number here.
    const IntCase ints[] = {
        {Json(12), 12},   {Json(-3), -3},     {Json(2.9), 2},   {Json(-2.9), -2}, {Json("12"), 12},
        {Json("x"), 0},   {Json(nullptr), 0}, {Json(true), 0},  {Json("0x10"), 0}, {Json::array({1}), 0},
        {Json("1.5"), 0}, {Json(" 7 "), 7},
    };
    for (const IntCase& c : ints) EXPECT_EQ(rd::integer(c.value), c.want) << c.value.dump();

    EXPECT_EQ(rd::text(Json(nullptr)), QString());
    EXPECT_EQ(rd::text(Json(12)), QStringLiteral("12"));
    EXPECT_EQ(rd::text(Json("a")), QStringLiteral("a"));
    EXPECT_TRUE(rd::flag(Json(true)));
    EXPECT_TRUE(rd::flag(Json(1)));
    // Flags take true and the number 1. The text "1" and the number 2 are false, so a flag is
    // stricter about texts than an integer is.
    EXPECT_FALSE(rd::flag(Json("1")));
    EXPECT_FALSE(rd::flag(Json(2)));
    // Whatever is not a map comes back as an empty map, so callers can look up keys in it without
    // checking first.
    EXPECT_TRUE(rd::map(Json::array()).is_object());

    EXPECT_EQ(rd::ids(Json::array({12, "", nullptr, "7"})), (QStringList{"12", "7"}));
    EXPECT_TRUE(rd::ids(Json("12")).isEmpty());

    // A next of "0", 0 or nothing at all gives an empty cursor, so callers have a single value to
    // test for the last page.
    EXPECT_EQ(rd::cursor(Json{{"next", "0"}}), QString());
    EXPECT_EQ(rd::cursor(Json{{"next", 0}}), QString());
    EXPECT_EQ(rd::cursor(Json::object()), QString());
    EXPECT_EQ(rd::cursor(Json{{"next", "c2"}}), QStringLiteral("c2"));
}

TEST(ShopPromoReadTest, RuleSkipsBadTiersAndFillsGiftDefaults) {
    // Of the five tiers the three in the middle are unusable in different ways: no off, an off
    // that is no amount, and no map at all. The good ones on either side show that skipping does
    // not end the reading.
    const ShopPromoRule rule = ShopPromoRule::fromJson(Json{
        {"min", myr("1000")},
        {"bps", nullptr},
        {"tiers", Json::array({Json{{"min", myr("5000")}, {"off", myr("500")}},
                               Json{{"min", myr("9000")}},  // no "off": skipped
                               Json{{"min", myr("9000")}, {"off", "800"}},  // "off" no amount map
                               "x",
                               Json{{"min", myr("10000")}, {"off", myr("1500")}}})},
        {"gifts", Json::array({Json{{"productid", 31}, {"skuid", ""}, {"qty", ""}},
                               Json{{"productid", "32"}, {"skuid", "8"}, {"qty", 2}}})},
    });
    EXPECT_TRUE(rule.hasMin());
    // A null bps counts as absent. Keep this apart from an unreadable one, which is checked below
    // and gives 0.
    EXPECT_FALSE(rule.bps.has_value());
    EXPECT_FALSE(rule.off.has_value());
    ASSERT_EQ(rule.tiers.size(), 2);
    EXPECT_EQ(rule.tiers[0].off.amount, QStringLiteral("500"));
    // The second tier kept is the fifth one given, so positions in the result do not match those
    // in the JSON.
    EXPECT_EQ(rule.tiers[1].min.amount, QStringLiteral("10000"));
    ASSERT_EQ(rule.gifts.size(), 2);
    // An empty sku becomes "0" and an empty quantity "1", and the numeric product id goes out as a
    // text.
    EXPECT_EQ(rule.gifts[0].toJson().dump(), R"({"productid":"31","skuid":"0","qty":"1"})");
    EXPECT_EQ(rule.gifts[1].toJson().dump(), R"({"productid":"32","skuid":"8","qty":"2"})");

    // bps present but unreadable is a rate of 0, not none; a zero or unreadable minimum is no minimum.
    EXPECT_EQ(ShopPromoRule::fromJson(Json{{"bps", "x"}}).bps, std::optional<qint64>(0));
    EXPECT_FALSE(ShopPromoRule::fromJson(Json{{"min", myr("0")}}).hasMin());
    EXPECT_FALSE(ShopPromoRule::fromJson(Json{{"min", myr("1.5")}}).hasMin());
    // A bare text is no amount map, so the minimum is not set at all. In the two lines above it is
    // tested through hasMin() alone.
    EXPECT_FALSE(ShopPromoRule::fromJson(Json{{"min", "100"}}).min.has_value());
    const ShopPromoRule empty = ShopPromoRule::fromJson(Json("rule"));
    EXPECT_TRUE(empty.tiers.isEmpty() && empty.gifts.isEmpty() && !empty.min && !empty.bps);
}

TEST(ShopPromoReadTest, ScopeWritesOnlyFilledListsAndCategoriesAsIntegers) {
    struct Case {
        Json in;
        const char* want;
    };
    // Empty ids are dropped, and a list left empty gets no key. Products and sections always go
    // out as texts here, even when read as the number 3, while categories go out as integers.
    const Case cases[] = {
        {Json{{"cats", Json::array({"12", "7"})}}, R"({"cats":[12,7]})"},
        {Json{{"products", Json::array({"5", ""})}, {"sections", Json::array()}}, R"({"products":["5"]})"},
        {Json{{"sections", Json::array({3})}}, R"({"sections":["3"]})"},
        {Json::object(), "{}"},
        {Json("all"), "{}"},
    };
    for (const Case& c : cases) EXPECT_EQ(ShopPromoScope::fromJson(c.in).toJson().dump(), c.want) << c.in.dump();

    // A category id that is no decimal integer is named for the editors and never sent as 0 or dropped.
    ShopPromoScope odd;
    // Two bad ids, to show that badCat() names the first one. toJson() still writes both as the
    // texts they are, so a caller has to ask badCat() before it saves.
    odd.cats = {"12", "a7", "-3"};
    EXPECT_EQ(odd.badCat(), std::optional<QString>("a7"));
    EXPECT_EQ(odd.toJson().dump(), R"({"cats":[12,"a7","-3"]})");
    ShopPromoScope fine;
    // Leading zeros are accepted and lost: "007" goes out as 7. Eighteen digits still pass, and
    // the nineteen digits below do not.
    fine.cats = {"007", "123456789012345678"};
    EXPECT_FALSE(fine.badCat().has_value());
    EXPECT_EQ(fine.toJson().dump(), R"({"cats":[7,123456789012345678]})");
    fine.cats = {"1234567890123456789"};  // beyond what the server's integer holds
    EXPECT_TRUE(fine.badCat().has_value());
    EXPECT_TRUE(ShopPromoScope{}.isEmpty());
}

TEST(ShopPromoTextTest, EachKindWordsItsRule) {
    // Has to live through the whole test, as the wording looks the translator up when it is
    // called.
    PackTexts texts;
    struct Case {
        const char* name;
        qint64 kind;
        Json rule;
        const char* want;
    };
    const Json twoTiers = Json::array({Json{{"min", myr("5000")}, {"off", myr("500")}},
                                       Json{{"min", myr("10000")}, {"off", myr("1500")}}});
    // Gifts with a product id alone are enough, since the rule line gives their number and not
    // their names.
    const Json threeGifts = Json::array({Json{{"productid", "1"}}, Json{{"productid", "2"}}, Json{{"productid", "3"}}});
    // A rate is what the buyer still pays, so 1250 reads "pay 12.5%" and a missing rate means
    // paying 100%. Kind 4 differs: without a rate its second item is at 0%. The cap is worded with
    // a rate and left out beside a fixed amount, and kinds 2 and 4 leave out a minimum they were
    // given.
    const Case cases[] = {
        {"rate with a cap, no minimum", 3, Json{{"bps", 1250}, {"cap", myr("500")}}, "pay 12.5%, up to MYR 5.00"},
        {"rate after a minimum", 3, Json{{"min", myr("2000")}, {"bps", 9000}}, "Spend MYR 20.00, pay 90%"},
        {"fixed amount wins over a rate", 1, Json{{"off", myr("300")}, {"bps", 5000}, {"cap", myr("100")}}, "MYR 3.00 off"},
        {"minimum and amount off", 1, Json{{"min", myr("3000")}, {"off", myr("300")}}, "Spend MYR 30.00, MYR 3.00 off"},
        {"neither off nor rate", 1, Json::object(), "pay 100%"},
        {"zero minimum is no minimum", 1, Json{{"min", myr("0")}, {"off", myr("300")}}, "MYR 3.00 off"},
        {"tiers without the minimum", 2, Json{{"min", myr("100")}, {"tiers", twoTiers}},
         "MYR 50.00-MYR 5.00; MYR 100.00-MYR 15.00"},
        {"no tiers", 2, Json{{"min", myr("100")}}, ""},
        {"tier without off left out", 2, Json{{"tiers", Json::array({Json{{"min", myr("100")}}})}}, ""},
        {"second item without a rate", 4, Json{{"min", myr("100")}}, "2nd at 0%"},
        {"second item", 4, Json{{"bps", 5000}}, "2nd at 50%"},
        {"gifts, zero minimum", 5, Json{{"min", myr("0")}, {"gifts", threeGifts}}, "3 gifts"},
        {"gifts after a minimum", 5, Json{{"min", myr("8000")}, {"gifts", threeGifts}}, "Spend MYR 80.00, 3 gifts"},
        {"kind 0 like kind 1", 0, Json{{"off", myr("300")}}, "MYR 3.00 off"},
        {"kind 9 like kind 1", 9, Json{{"bps", 8000}}, "pay 80%"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(shopPromoRuleText(c.kind, ShopPromoRule::fromJson(c.rule)), QString::fromUtf8(c.want)) << c.name;
}

TEST(ShopPromoTextTest, PlatformCouponsAreWordedByTheirKind) {
    PackTexts texts;
    const Json tiers = Json::array({Json{{"min", myr("5000")}, {"off", myr("500")}}});
    // The rule has both an amount off and tiers, so the kind alone decides which is worded. Kind 2
    // takes the tiers.
    ShopPCoupon ladder = ShopPCoupon::fromJson(Json{{"kind", 2}, {"rule", Json{{"off", myr("100")}, {"tiers", tiers}}}});
    EXPECT_EQ(shopPCouponRuleText(ladder), QStringLiteral("MYR 50.00-MYR 5.00"));
    // The same rule under a kind other than 2 is worded as an amount off, also for the unknown
    // kind 7.
    ShopPCoupon claimed = ShopPCoupon::fromJson(Json{{"kind", 7}, {"rule", Json{{"off", myr("100")}, {"tiers", tiers}}}});
    EXPECT_EQ(shopPCouponRuleText(claimed), QStringLiteral("MYR 1.00 off"));
}

TEST(ShopPromoTextTest, RefusalsAndWarningsFallBackToTheirOwnTexts) {
    PackTexts texts;
    EXPECT_EQ(shopPromoWhyText(""), QStringLiteral("Unavailable"));
    EXPECT_EQ(shopPromoWhyText("self_store"), QStringLiteral("Own store"));
    EXPECT_EQ(shopPromoWhyText("limit"), QStringLiteral("Limit reached"));
    // A reason without its own text must give the general one. Showing the raw key to a user is
    // what this guards against.
    EXPECT_EQ(shopPromoWhyText("moon_phase"), QStringLiteral("Unavailable"));

    struct Case {
        const char* key;
        Json params;
        // No value means the key is not a promotion warning, which tells the caller to look for
        // its text elsewhere; an empty string would be taken for a text.
        std::optional<QString> want;
    };
    // The reason inside "why" goes through the same wording as above. A new reason, or parameters
    // that are no map, still give a full sentence with the general reason in it.
    const Case cases[] = {
        {"shop.coupon_unavailable", Json{{"why", "limit"}}, QStringLiteral("Coupon off: Limit reached")},
        {"shop.coupon_unavailable", Json{{"why", "new_reason"}}, QStringLiteral("Coupon off: Unavailable")},
        {"shop.coupon_unavailable", Json("x"), QStringLiteral("Coupon off: Unavailable")},
        {"shop.platform_promo_off", Json::object(), QStringLiteral("Platform paused")},
        {"shop.promo_gift_gone", Json::object(), QStringLiteral("Gift gone")},
        {"shop.promo_points_only", Json::object(), QStringLiteral("Points only")},
        {"shop.promo_self_store", Json::object(), QStringLiteral("Own store")},
        {"shop.stock_short", Json::object(), std::nullopt},
        {"", Json::object(), std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(shopPromoWarnText(c.key, c.params), c.want) << c.key;
}

// A code the app has no text for is named as unknown, never as its nearest known one.
TEST(ShopPromoTextTest, LabelKeysNameAnUnknownCodeAsUnknown) {
    // The three label functions have different ranges, so each row gives one code to all three of
    // them.
    struct Case {
        qint64 value;
        const char* kind;
        const char* state;
        const char* pkind;
    };
    // State 0 has a label of its own while kind 0 does not, and platform coupons know kinds 1 and
    // 2. The last value is 2 to the power of 32, plus 2: cut to 32 bits it would turn into 2 and
    // take a known label, so the codes must be compared in their full width.
    const Case cases[] = {
        {-1, "spromo_kind_unknown", "spromo_state_unknown", "spromo_pkind_unknown"},
        {0, "spromo_kind_unknown", "spromo_state_0", "spromo_pkind_unknown"},
        {1, "spromo_kind_1", "spromo_state_1", "spromo_pkind_1"},
        {2, "spromo_kind_2", "spromo_state_2", "spromo_pkind_2"},
        {3, "spromo_kind_3", "spromo_state_3", "spromo_pkind_unknown"},
        {5, "spromo_kind_5", "spromo_state_unknown", "spromo_pkind_unknown"},
        {6, "spromo_kind_unknown", "spromo_state_unknown", "spromo_pkind_unknown"},
        {4'294'967'298, "spromo_kind_unknown", "spromo_state_unknown", "spromo_pkind_unknown"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ShopPromoKind::labelKey(c.value), QString(c.kind)) << c.value;
        EXPECT_EQ(ShopPromoState::labelKey(c.value), QString(c.state)) << c.value;
        EXPECT_EQ(ShopPCouponKind::labelKey(c.value), QString(c.pkind)) << c.value;
    }
}

}  // namespace zk::shop_promo_rule_test
