// Price rules in words and their checks, each as a table over pack-like texts:
// condition and action lines, the condition check's bounds, the rule check's
// order, the percentage and points texts, and the names the rule editor shows
// for scope ids and locations.
#include "services/shop/price/shop_price_check.h"
#include "services/shop/price/shop_price_scope.h"
#include "services/shop/price/shop_price_texts.h"
#include "services/shop/price/shop_price_values.h"

#include "core/registry.h"
#include "core/translator.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

namespace zk::shop_price_rules_test {

// Templates as a language pack holds them, "@name" filled; unknown keys stand for themselves.
class PackTexts : public Translator {
public:
    // Lives as long as the test's local object; the destructor unbinds it, so the next test does
    // not find a translator that is gone.
    PackTexts() { Registry::instance().bind<Translator>(this); }
    ~PackTexts() override { Registry::instance().bind<Translator>(nullptr); }
    QString languageCode() const override { return "en_US"; }
    // Fills a template in one pass. "Qty @lo to @hi" with lo "2" and hi "–" becomes "Qty 2 to –".
    // Filled values are not searched again, so a value with an "@" in it stays as it is.
    QString translate(const QString& key, const QMap<QString, QString>& params) const override {
        static const QMap<QString, QString> pack = {
            {"shoppay_sep", ", "},
            {"shopm_utype_1", "Regular"},
            {"shopm_utype_2", "Business"},
            {"shopm_rank_range", "Rank @lo-@hi"},
            {"shopr_pro_no", "no pro"},
            {"shopr_pro_yes", "pro"},
            {"shopr_pro_any", "anyone"},
            {"shopr_cond_login_v", "Signed in"},
            {"shopr_cond_qty_v", "Qty @lo to @hi"},
            {"shopm_week_1", "Mon"},
            {"shopm_week_3", "Wed"},
            {"shopm_week_7", "Sun"},
            {"shopr_ch_1", "App"},
            {"shopr_ch_32", "Partner"},
            {"shopr_act_set_v", "Price @v"},
            {"shopr_act_pct_v", "At @v"},
            {"shopr_act_minus_v", "@v off"},
            {"shopr_act_plus_v", "@v more"},
            {"shopr_act_points_set_v", "@v pts"},
            {"shopr_act_points_pct_v", "Points at @v"},
            {"shopr_sku_n", "SKU #@id"},
        };
        // A name is letters and underscores, so in "Rank @lo-@hi" the first token ends at the
        // dash. Being static, the expression is built once for all calls.
        static const QRegularExpression token("@([A-Za-z_]+)");
        const QString text = pack.value(key, key);
        QString out;
        qsizetype from = 0;
        for (auto it = token.globalMatch(text); it.hasNext();) {
            const auto m = it.next();
            out += text.mid(from, m.capturedStart() - from);
            // A token without a parameter is put back whole, so a forgotten parameter shows up in
            // the compared text as "@name" and not as a gap.
            out += params.value(m.captured(1), m.captured(0));
            from = m.capturedEnd();
        }
        // Adds what follows the last token; in a text without tokens from is still 0 and this is
        // the whole text.
        return out + text.mid(from);
    }
};

// One weekly stretch: the weekday from 1 for Monday, then start and end in minutes from midnight.
// An end above 1440 runs into the next day: 1560 is 120 minutes past midnight, shown as 02:00.
Json seg(int d, int s, int e) { return Json{{"d", d}, {"s", s}, {"e", e}}; }

TEST(ShopCondText, EachKindInOneLine) {
    PackTexts pack;
    // Knows location 3 alone; any other id comes back with "#", which shows that ids and names can
    // stand side by side in one line.
    const ShopLocNameOf names = [](const QString& id) {
        return id == QLatin1String("3") ? QStringLiteral("Bangsar") : QLatin1Char('#') + id;
    };
    // Types keep the order they were sent in. A rank of 0 is an open end, shown as "–", and 0 at
    // both ends drops the rank part. For the pro flag, -1 adds nothing to the line while 2 adds
    // "anyone". A filled date list wins over from and to, a kind without a text shows its own
    // name, and a value that is no map gives an empty line.
    const struct {
        Json cond;
        const char* text;
    } cases[] = {
        {Json{{"t", "tier"}, {"types", {2, 1}}, {"rank_min", 0}, {"rank_max", 0}, {"pro", -1}}, "Business, Regular"},
        // Sent without "pro": must not have the flag.
        {Json{{"t", "tier"}, {"types", Json::array({1})}}, "Regular · no pro"},
        {Json{{"t", "tier"}, {"types", Json::array({1})}, {"rank_min", 3}, {"rank_max", 0}, {"pro", 1}}, "Regular · Rank 3-– · pro"},
        {Json{{"t", "tier"}, {"types", Json::array()}, {"rank_min", 0}, {"rank_max", 5}, {"pro", 2}}, "Rank –-5 · anyone"},
        {Json{{"t", "tier"}, {"types", Json::array()}, {"rank_min", 0}, {"rank_max", 0}, {"pro", -1}}, ""},
        {Json{{"t", "login"}}, "Signed in"},
        {Json{{"t", "qty"}, {"min", ""}, {"max", "3"}}, "Qty – to 3"},
        {Json{{"t", "qty"}, {"min", 2}, {"max", ""}}, "Qty 2 to –"},
        // Past midnight reads as the next day's clock; days in weekday order, each in stored order.
        {Json{{"t", "week"}, {"seg", Json::array({seg(3, 600, 660), seg(1, 1320, 1560), seg(1, 480, 540)})}},
         "Mon 22:00 – 02:00, 08:00 – 09:00; Wed 10:00 – 11:00"},
        {Json{{"t", "week"}, {"seg", Json::array({seg(7, 0, 1440)})}}, "Sun 00:00 – 00:00"},
        {Json{{"t", "date"}, {"list", Json::array({"2024-05-01", "2024-05-03"})}, {"from", "x"}}, "2024-05-01, 2024-05-03"},
        {Json{{"t", "date"}, {"from", "2024-05-01"}, {"to", "2024-05-31"}}, "2024-05-01 – 2024-05-31"},
        {Json{{"t", "use_week"}, {"days", Json::array({1, 7})}}, "Mon, Sun"},
        {Json{{"t", "location"}, {"ids", Json::array({"9", "3"})}}, "#9, Bangsar"},
        {Json{{"t", "channel"}, {"ch", Json::array({1, 32})}}, "App, Partner"},
        {Json{{"t", "geo"}, {"radius_m", 5}}, "geo"},
        {Json("junk"), ""},
    };
    // The expected texts have dashes and middle dots outside ASCII, hence fromUtf8. The dumped
    // condition names the row that failed.
    for (const auto& c : cases)
        EXPECT_EQ(shopCondText(ShopPriceCond::fromJson(c.cond), names), QString::fromUtf8(c.text)) << c.cond.dump();
}

TEST(ShopCondText, ProTextAndKindKeys) {
    PackTexts pack;
    // Asked directly, -1 has a text too; it is the tier line above that leaves it out.
    EXPECT_EQ(shopProText(-1), QStringLiteral("anyone"));
    EXPECT_EQ(shopProText(2), QStringLiteral("anyone"));
    EXPECT_EQ(shopProText(0), QStringLiteral("no pro"));
    EXPECT_EQ(shopProText(1), QStringLiteral("pro"));
    // The last argument asks for a second form of the key, ending in "_p". location has one; qty
    // is asked for it as well and keeps its plain key.
    EXPECT_EQ(shopCondKey("t", "location", true), QStringLiteral("shopr_cond_t_location_p"));
    EXPECT_EQ(shopCondKey("h", "location", false), QStringLiteral("shopr_cond_h_location"));
    EXPECT_EQ(shopCondKey("t", "qty", true), QStringLiteral("shopr_cond_t_qty"));
    EXPECT_EQ(shopCondKey("t", "channel", false), QStringLiteral("shopr_cond_t_channel"));
}

TEST(ShopActionText, ByKindWithItsUnit) {
    PackTexts pack;
    // A percentage that is empty or unreadable reads as 0 %, and the unknown kind "foo" is shown
    // like "pct". Amounts are whole minor units, so "12.5" gives an empty money text, while points
    // are shown as stored, zeros in front included.
    const struct {
        const char* kind;
        const char* value;
        const char* text;
    } cases[] = {
        {"pct", "250", "At 2.5%"},        {"pct", "", "At 0%"},           {"pct", "x", "At 0%"},
        {"foo", "9000", "At 90%"},        {"set", "1250", "Price MYR 12.50"}, {"set", "12.5", "Price "},
        {"minus", "150", "MYR 1.50 off"}, {"plus", "-5", "-MYR 0.05 more"}, {"points_set", "007", "007 pts"},
        {"points_pct", "5000", "Points at 50%"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(shopActionText(ShopPriceAction{c.kind, c.value}, QStringLiteral("MYR")), QString::fromUtf8(c.text))
            << c.kind << " " << c.value;
    // The kinds differ in two independent ways: whether the value is a share or a count, and
    // whether it concerns points or money. points_set is points but no share, points_pct is both.
    EXPECT_FALSE(ShopActionTypes::usesBp("points_set"));
    EXPECT_TRUE(ShopActionTypes::usesBp("points_pct"));
    EXPECT_FALSE(ShopActionTypes::points("pct"));
    EXPECT_TRUE(ShopActionTypes::points("points_set"));
}

TEST(ShopBpValues, TextAndParse) {
    // 100 stands for 1 %, so two decimals hold every value exactly. Zeros at the end are dropped:
    // 250 is 2.5 %, 10 is 0.1 %, but 5 needs both places, 0.05 %.
    const std::pair<qint64, const char*> texts[] = {{250, "2.5%"},  {300, "3%"},         {5, "0.05%"},   {1234, "12.34%"},
                                                    {10, "0.1%"},   {0, "0%"},           {100000, "1000%"}, {-250, "-2.5%"},
                                                    {999999, "9999.99%"}};
    for (const auto& [bp, text] : texts) EXPECT_EQ(shopBpText(bp), QLatin1String(text)) << bp;
    // The same number without the percent sign, in the form the parser below takes back: 12345
    // gives "123.45".
    EXPECT_EQ(ShopPctInput::of(10000), QStringLiteral("100"));
    EXPECT_EQ(ShopPctInput::of(12345), QStringLiteral("123.45"));
    EXPECT_EQ(ShopPctInput::of(5050), QStringLiteral("50.5"));

    // Up to four digits before the point and two after it, with a digit needed on both sides of a
    // point. That makes 9999.99 the highest, read as 999999. Signs, exponents and commas give
    // nothing, while blanks and a line end around the number are cut off. "0" is readable here,
    // although the rule check further down refuses a percentage of 0.
    const std::pair<const char*, std::optional<qint64>> parsed[] = {
        {"2.5", 250},       {"3", 300},           {"0.05", 5},       {"9999.99", 999999}, {" 12.5 ", 1250},
        {"0", 0},           {"10000", std::nullopt}, {"1.234", std::nullopt}, {"-1", std::nullopt}, {"+1", std::nullopt},
        {".5", std::nullopt}, {"5.", std::nullopt}, {"", std::nullopt}, {"1e2", std::nullopt}, {"1,5", std::nullopt},
        {"\u0661\u0662", std::nullopt},  // digits of another script
        {"12\n", 1200},
    };
    for (const auto& [text, bp] : parsed) EXPECT_EQ(shopBpParse(QString::fromUtf8(text)), bp) << text;
}

TEST(ShopBpValues, PointsAndMoneyFieldLength) {
    // Zeros in front are dropped, so "007" is kept as "7". Fifteen nines are still accepted and
    // the next number is not; a sign or a decimal point is refused, even in "1.0".
    const std::pair<const char*, std::optional<QString>> cases[] = {
        {"007", QStringLiteral("7")},      {"0", QStringLiteral("0")},  {" 12 ", QStringLiteral("12")},
        {"999999999999999", QStringLiteral("999999999999999")},      {"1000000000000000", std::nullopt},
        {"", std::nullopt},                {"-1", std::nullopt},        {"1.0", std::nullopt},
    };
    for (const auto& [text, points] : cases) EXPECT_EQ(shopPointsParse(QString::fromUtf8(text)), points) << text;
    // The length grows with the currency's decimals: 16 plus 2 for MYR, plus 0 for JPY, plus 3 for
    // KWD. The code may be in lower case.
    EXPECT_EQ(shopAmountMaxLen(QStringLiteral("MYR")), 18);
    EXPECT_EQ(shopAmountMaxLen(QStringLiteral("jpy")), 16);
    EXPECT_EQ(shopAmountMaxLen(QStringLiteral("KWD")), 19);
}

TEST(ShopCondError, BoundsOfEachKind) {
    // An empty optional is the answer for a condition without a fault; it only gives the table a
    // readable name for it.
    const std::optional<QString> ok;
    const QString tier = QStringLiteral("shopr_err_cond_tier"), rank = QStringLiteral("shopr_err_cond_rank"),
                  qty = QStringLiteral("shopr_err_cond_qty"), date = QStringLiteral("shopr_err_cond_date"),
                  empty = QStringLiteral("shopr_err_cond_empty");
    // Sets pro to -1 throughout, so that types and ranks alone decide the outcome.
    const auto tierOf = [](Json types, int lo, int hi) {
        return Json{{"t", "tier"}, {"types", std::move(types)}, {"rank_min", lo}, {"rank_max", hi}, {"pro", -1}};
    };
    const auto qtyOf = [](const char* lo, const char* hi) { return Json{{"t", "qty"}, {"min", lo}, {"max", hi}}; };
    // A rank of 0 is an open end, so 3 to 0 passes while 5 to 3 does not. A quantity has at most
    // seven digits before the point and three after it, and unlike a percentage field it is not
    // trimmed: " 2" fails. A date condition needs its list or both ends of a range. A channel sent
    // as the text "1" is no list and counts as empty, and kinds the check does not know pass.
    const struct {
        Json cond;
        std::optional<QString> error;
    } cases[] = {
        {tierOf(Json::array(), 0, 0), tier},
        {tierOf(Json::array({1}), 3, 0), ok},
        {tierOf(Json::array({1}), 5, 3), rank},
        {tierOf(Json::array({1}), 0, 3), ok},
        {tierOf(Json::array({1}), 4, 4), ok},
        {tierOf(Json::array({1}), -1, 0), rank},
        {tierOf(Json::array(), 5, 3), tier},  // no type is told first
        {Json{{"t", "tier"}, {"types", Json::array({2})}}, ok},
        {qtyOf("", ""), qty},
        {qtyOf("0", ""), ok},
        {qtyOf("1234567.123", ""), ok},
        {qtyOf("12345678", ""), qty},
        {qtyOf(".5", ""), qty},
        {qtyOf("5.", ""), qty},
        {qtyOf("1.2345", ""), qty},
        {qtyOf("2", "2.000"), ok},
        {qtyOf("2.5", "2.25"), qty},  // 2500 above 2250
        {qtyOf("9", "10"), ok},       // as text "9" would come after "10"
        {qtyOf("", "3"), ok},
        {qtyOf("2\n", ""), qty},
        {qtyOf(" 2", ""), qty},
        {Json{{"t", "qty"}, {"min", 2}, {"max", 3}}, ok},
        {Json{{"t", "week"}, {"seg", Json::array()}}, empty},
        {Json{{"t", "week"}, {"seg", Json::array({seg(1, 600, 700), seg(1, 650, 800)})}}, ok},  // clashes pass
        {Json{{"t", "date"}, {"list", Json::array({"2024-05-01"})}, {"from", ""}, {"to", ""}}, ok},
        {Json{{"t", "date"}, {"from", "2024-05-02"}, {"to", "2024-05-01"}}, date},
        {Json{{"t", "date"}, {"from", "2024-05-01"}, {"to", "2024-05-01"}}, ok},
        {Json{{"t", "date"}, {"from", "2024-05-01"}}, date},
        {Json{{"t", "use_week"}, {"days", Json::array()}}, empty},
        {Json{{"t", "location"}, {"ids", Json::array()}}, empty},
        {Json{{"t", "location"}, {"ids", Json::array({"3"})}}, ok},
        {Json{{"t", "channel"}, {"ch", "1"}}, empty},
        {Json{{"t", "login"}}, ok},
        {Json{{"t", "geo"}}, ok},
    };
    for (const auto& c : cases) EXPECT_EQ(shopCondError(ShopPriceCond::fromJson(c.cond)), c.error) << c.cond.dump();
}

// The starting point for the table below. It has a name in "zh" alone, so it is valid only for a
// store of that language. The order of its conditions matters as well, since cases replace them by
// index: 0 is the login, 1 the quantity.
ShopPriceRule validRule() {
    ShopPriceRule r;
    r.name = ShopLabels({{"zh", "会员价"}});
    r.action = ShopPriceAction{QStringLiteral("pct"), QStringLiteral("9000")};
    r.conds = {ShopPriceCond::blank("login"),
               ShopPriceCond::fromJson(Json{{"t", "qty"}, {"min", "2"}, {"max", ""}})};
    return r;
}

TEST(ShopRuleError, FirstFailingCheckInOrder) {
    using Change = std::function<void(ShopPriceRule&)>;
    // The name limit is 32 per language, and this fills it exactly with characters of one UTF-16
    // unit each.
    const QString n32 = QString(32, QChar(0x4F1A));
    // Its size() is 64, so a check on the string's size would refuse a name that is within the
    // limit.
    const QString emoji32 = QString::fromUtf8("😀").repeated(32);  // 64 UTF-16 units, 32 code points
    // Each row makes one change to a valid rule and names the field and text that must come back.
    // An amount of 40 digits passes, so the check cannot rest on converting it to a 64-bit number.
    // In a period 0 is an open end; with both ends set, the end has to be later than the start, so
    // 5 to 5 fails.
    const struct {
        const char* name;
        Change change;
        std::optional<ShopPriceFieldError> error;
    } cases[] = {
        {"valid", [](ShopPriceRule&) {}, std::nullopt},
        {"name empty in the store language",
         [](ShopPriceRule& r) { r.name = ShopLabels({{"zh", "  "}, {"en", "Members"}}); }, ShopPriceFieldError{"name", "shopr_err_name"}},
        {"32 code points everywhere",
         [&](ShopPriceRule& r) { r.name = ShopLabels({{"zh", n32}, {"en", emoji32}, {"ms", QString(32, 'a')}}); }, std::nullopt},
        {"33 in one language",
         [&](ShopPriceRule& r) { r.name = r.name.withLang("ms", QString(33, 'a')); }, ShopPriceFieldError{"name", "shopr_err_name_long"}},
        {"products without ids", [](ShopPriceRule& r) { r.scope = Json{{"products", Json::array()}}; },
         ShopPriceFieldError{"scope", "shopr_err_scope"}},
        {"all never fails", [](ShopPriceRule& r) { r.scope = Json{{"all", false}}; }, std::nullopt},
        {"pct 100000", [](ShopPriceRule& r) { r.action.value = "100000"; }, std::nullopt},
        {"pct 100001", [](ShopPriceRule& r) { r.action.value = "100001"; }, ShopPriceFieldError{"action", "shopr_err_pct"}},
        {"pct 0", [](ShopPriceRule& r) { r.action.value = "0"; }, ShopPriceFieldError{"action", "shopr_err_pct"}},
        {"pct empty", [](ShopPriceRule& r) { r.action.value = ""; }, ShopPriceFieldError{"action", "shopr_err_pct"}},
        {"points_pct 2.5", [](ShopPriceRule& r) { r.action = {"points_pct", "2.5"}; }, ShopPriceFieldError{"action", "shopr_err_pct"}},
        {"set 0", [](ShopPriceRule& r) { r.action = {"set", "0"}; }, std::nullopt},
        {"set of 40 digits", [](ShopPriceRule& r) { r.action = {"set", QString(40, '9')}; }, std::nullopt},
        {"set -1", [](ShopPriceRule& r) { r.action = {"set", "-1"}; }, ShopPriceFieldError{"action", "shopr_err_amount"}},
        {"minus empty", [](ShopPriceRule& r) { r.action = {"minus", ""}; }, ShopPriceFieldError{"action", "shopr_err_amount"}},
        {"points_set 1.5", [](ShopPriceRule& r) { r.action = {"points_set", "1.5"}; }, ShopPriceFieldError{"action", "shopr_err_amount"}},
        {"priority 0", [](ShopPriceRule& r) { r.priority = 0; }, std::nullopt},
        {"priority 9999", [](ShopPriceRule& r) { r.priority = 9999; }, std::nullopt},
        {"priority 10000", [](ShopPriceRule& r) { r.priority = 10000; }, ShopPriceFieldError{"priority", "shopr_err_priority"}},
        {"priority -1", [](ShopPriceRule& r) { r.priority = -1; }, ShopPriceFieldError{"priority", "shopr_err_priority"}},
        {"excl of 16", [](ShopPriceRule& r) { r.excl = "vip_2024_weekday"; }, std::nullopt},
        {"excl of 17", [](ShopPriceRule& r) { r.excl = "vip_2024_weekdays"; }, ShopPriceFieldError{"excl", "shopr_err_excl"}},
        {"excl capital", [](ShopPriceRule& r) { r.excl = "Vip"; }, ShopPriceFieldError{"excl", "shopr_err_excl"}},
        {"excl blank", [](ShopPriceRule& r) { r.excl = "vip a"; }, ShopPriceFieldError{"excl", "shopr_err_excl"}},
        {"excl line end", [](ShopPriceRule& r) { r.excl = "vip\n"; }, ShopPriceFieldError{"excl", "shopr_err_excl"}},
        {"floor empty", [](ShopPriceRule& r) { r.floor = ""; }, ShopPriceFieldError{"floor", "shopr_err_amount"}},
        {"floor -5", [](ShopPriceRule& r) { r.floor = "-5"; }, ShopPriceFieldError{"floor", "shopr_err_amount"}},
        {"period 5 to 5", [](ShopPriceRule& r) { r.startMs = r.endMs = 5; }, ShopPriceFieldError{"period", "shopr_err_period"}},
        {"period 6 to 5", [](ShopPriceRule& r) { r.startMs = 6, r.endMs = 5; }, ShopPriceFieldError{"period", "shopr_err_period"}},
        {"period 0 to 5", [](ShopPriceRule& r) { r.endMs = 5; }, std::nullopt},
        {"period 5 to 0", [](ShopPriceRule& r) { r.startMs = 5; }, std::nullopt},
        {"second condition without bounds",
         [](ShopPriceRule& r) { r.conds[1] = ShopPriceCond::blank("qty"); }, ShopPriceFieldError{"conds", "shopr_err_cond_qty"}},
        {"an unknown condition passes", [](ShopPriceRule& r) { r.conds << ShopPriceCond::blank("geo"); }, std::nullopt},
        {"several faults: the name first",
         [](ShopPriceRule& r) {
             // Name, priority and first condition are all broken now, but the check gives back one
             // error, and the name's comes before the other two.
             r.name = {};
             r.priority = -1;
             r.conds[0] = ShopPriceCond::blank("tier");
         },
         ShopPriceFieldError{"name", "shopr_err_name"}},
        {"several faults: the excl before the period and the conditions",
         [](ShopPriceRule& r) {
             // The capital letter, the period of no length and the empty tier condition fail
             // together. Moving the period or the conditions ahead of excl in the check would
             // change the answer here.
             r.excl = "A";
             r.startMs = r.endMs = 9;
             r.conds[0] = ShopPriceCond::blank("tier");
         },
         ShopPriceFieldError{"excl", "shopr_err_excl"}},
    };
    for (const auto& c : cases) {
        // Built anew for each case, so a change cannot leak into the next one.
        ShopPriceRule r = validRule();
        c.change(r);
        EXPECT_EQ(shopRuleError(r, QStringLiteral("zh")), c.error) << c.name;
    }
    // The store's language decides which name must be there.
    EXPECT_EQ(shopRuleError(validRule(), QStringLiteral("en")), (ShopPriceFieldError{"name", "shopr_err_name"}));
}

// The Chinese name differs from the English one by a character in front, so a lookup in the wrong
// language would show in the comparison. State 1 is active, 0 is not.
ShopSection section(const char* id, const char* name, qint64 state = 1) {
    ShopSection s;
    s.sectionid = id;
    s.name = ShopLabels({{"en", name}, {"zh", QStringLiteral("区") + name}});
    s.state = state;
    return s;
}

// Has no English name on purpose: refs made for "en" can find this one only by falling back to the
// store's language.
ShopLocation location(const char* id, const char* name, qint64 state = 1) {
    ShopLocation l;
    l.locationid = id;
    l.name = ShopLabels({{"zh", name}});
    l.state = state;
    return l;
}

TEST(ShopPriceRefs, ScopeNamesAndWhatIsStillOffered) {
    PackTexts pack;
    // The user's language comes first and the store's second, the one that is used when a name is
    // missing in the first.
    ShopPriceRefs refs(QStringLiteral("en"), QStringLiteral("zh"));
    refs.setSections({section("1", "Drinks"), section("2", "Old", 0), section("3", "Cakes")});
    refs.setLocations({location("5", "Bangsar"), location("6", "Closed", 0)});

    EXPECT_EQ(refs.scopeName("sections", "1", nullptr), QStringLiteral("Drinks"));
    EXPECT_EQ(refs.scopeName("sections", "2", nullptr), QStringLiteral("#2"));  // inactive
    // Categories, products and SKUs have no names yet, so the id is shown. These checks have to
    // come before the names are added below.
    EXPECT_EQ(refs.scopeName("categories", "1203", nullptr), QStringLiteral("#1203"));
    EXPECT_EQ(refs.scopeName("products", "7", nullptr), QStringLiteral("#7"));
    EXPECT_EQ(refs.scopeName("skus", "70", nullptr), QStringLiteral("SKU #70"));
    EXPECT_EQ(refs.locName("5"), QStringLiteral("Bangsar"));  // the store's language stands in
    EXPECT_EQ(refs.locName("6"), QStringLiteral("#6"));
    EXPECT_EQ(refs.locName("9"), QStringLiteral("#9"));

    // From here on names arrive by two ways: putProducts replaces what is known, fillProduct only
    // fills a gap.
    refs.putProducts({{"7", "Kopi"}, {"8", "Teh"}});
    refs.fillProduct("7", "Kopi O");  // a lookup never overwrites
    // An empty name is not stored, so hasProduct("9") stays false below and the product does not
    // end up with a blank name.
    refs.fillProduct("9", "");
    refs.fillProduct("10", "Roti");
    refs.putSku("70", "Kopi", "Large");
    // Without a text of its own the SKU goes by the product's name alone, with no separator left
    // hanging.
    refs.putSku("71", "Kopi", "");
    EXPECT_EQ(refs.scopeName("products", "7", nullptr), QStringLiteral("Kopi"));
    EXPECT_FALSE(refs.hasProduct("9"));
    EXPECT_EQ(refs.scopeName("products", "10", nullptr), QStringLiteral("Roti"));
    EXPECT_EQ(refs.scopeName("skus", "70", nullptr), QStringLiteral("Kopi · Large"));
    EXPECT_EQ(refs.scopeName("skus", "71", nullptr), QStringLiteral("Kopi"));
    refs.putProducts({{"7", "Kopi Peng"}});  // the product list does overwrite
    EXPECT_EQ(refs.scopeName("products", "7", nullptr), QStringLiteral("Kopi Peng"));

    // Section 1 is taken already and section 2 is inactive, which leaves 3. Once that is chosen
    // too, nothing is offered.
    EXPECT_EQ(refs.sectionOptions({"1"}), (QList<ShopScopeOption>{{"3", "Cakes", ""}}));
    EXPECT_TRUE(refs.sectionOptions({"1", "3"}).isEmpty());

    const QList<QPair<QString, QString>> skus{{"70", "Large"}, {"71", ""}, {"72", "Small"}};
    // 72 is chosen already and drops out. 71 has no text, so the product's name becomes its label,
    // and its second line is left empty so that the name does not appear twice.
    EXPECT_EQ(shopSkuOptions(skus, {"72"}, "Kopi"), (QList<ShopScopeOption>{{"70", "Large", "Kopi"}, {"71", "Kopi", ""}}));
    EXPECT_TRUE(shopSkuOptions(skus, {"70", "71", "72"}, "Kopi").isEmpty());

    // Adding an id that is already in the scope changes nothing, so choosing it twice does not
    // give a double entry.
    EXPECT_EQ(shopScopeWith(shopScopeWith({}, "1203"), "1203"), QStringList{"1203"});
    EXPECT_EQ(ShopPriceScopeKinds::all().first(), QStringLiteral("all"));
    EXPECT_EQ(ShopPriceScopeKinds::labelKey("skus"), QStringLiteral("shopr_scope_skus"));
}

}  // namespace zk::shop_price_rules_test
