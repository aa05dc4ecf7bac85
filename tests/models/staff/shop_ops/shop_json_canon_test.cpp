// The configuration's canonical JSON, its keyed difference, the path order and
// texts, the change form's check, and the section's records and launch data.
#include "models/staff/shop_ops/admin_shop_config.h"
#include "models/staff/shop_ops/shop_json_canon.h"

#include "core/translator.h"

#include <QMap>

#include <cmath>

#include <gtest/gtest.h>

namespace zk {

namespace {

// Takes the route from text to document to canonical text. A text that does not parse gives a
// marker that is no JSON itself, so it cannot be mistaken for a canonical result.
QString canon(const QString& text) {
    const std::unique_ptr<JNode> doc = shopJsonParse(text);
    return doc ? shopJsonCanon(*doc) : QStringLiteral("<invalid>");
}

using Row = ShopConfigDiffRow;

}  // namespace

TEST(ShopJsonCanon, MembersSortByUtf16UnitsAndStringsEscapeAsStringify) {
    // By code points the last two would swap: U+1F600 is above U+FF5A, its first unit D83D below.
    EXPECT_EQ(canon(QStringLiteral(u"{\"ｚ\":1,\"😀\":2,\"é\":3,\"z\":4}")), QStringLiteral(u"{\"z\":4,\"é\":3,\"😀\":2,\"ｚ\":1}"));
    // Members are sorted at each depth, but array elements keep their places, since their order is
    // part of the value.
    EXPECT_EQ(canon(QStringLiteral(" { \"b\" : [ 2 , {\"d\":1,\"c\":null} ] ,\n\"a\":{ } } ")),
              QStringLiteral(R"({"a":{},"b":[2,{"c":null,"d":1}]})"));
    // A surrogate without its partner stays an escape, with lower-case hex digits, because it is
    // no character by itself; a proper pair is written as the character. The slash loses its
    // backslash, and U+007F and U+2028 go out unescaped.
    const struct {
        const char* json;
        QString canon;
    } strings[] = {
        {R"("\uD800")", QStringLiteral(R"("\ud800")")},
        {R"("\uDC00x\uD83D\uDE00")", QStringLiteral(u"\"\\udc00x😀\"")},
        {R"("\u0001\u001F\b\t\n\f\r")", QStringLiteral(R"("\u0001\u001f\b\t\n\f\r")")},
        {R"("q\"b\\s\/")", QStringLiteral(R"("q\"b\\s/")")},
        {R"("\u007F\u2028é")", QStringLiteral(u"\"\u007F\u2028é\"")},
        {"true", QStringLiteral("true")},
        {"[false,null]", QStringLiteral("[false,null]")},
    };
    for (const auto& s : strings) EXPECT_EQ(canon(QString::fromUtf8(s.json)), s.canon) << s.json;
}

// This overload takes a Json parsed before, so the spelling of its numbers is gone and 1.0 writes
// as 1. Integers are still exact: 9007199254740993, one past 2^53, keeps its last digit.
TEST(ShopJsonCanon, AValueReadAlreadyWritesAsItsText) {
    struct Case {
        const char* value;
        const char* canon;
    };
    const Case cases[] = {
        {R"({"b":1,"a":{"y":[2,{"d":1,"c":2}],"x":null}})", R"({"a":{"x":null,"y":[2,{"c":2,"d":1}]},"b":1})"},
        {R"({"s":"q\"\\\n\t\u0001\u007f/é"})", R"({"s":"q\"\\\n\t\u0001)" "\x7f" R"(/é"})"},
        {R"([1.0, 2.5, -0.0, 0.1, 1e300, true, false])", R"([1,2.5,0,0.1,1e+300,true,false])"},
        {R"([9007199254740993, -9223372036854775808, 18446744073709551615])",
         R"([9007199254740993,-9223372036854775808,18446744073709551615])"},
        // A key above the surrogates sorts after one written with a surrogate pair.
        {"{\"\xef\xbd\x81\":1,\"\xf0\x9f\x98\x80\":2}", "{\"\xf0\x9f\x98\x80\":2,\"\xef\xbd\x81\":1}"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(shopJsonCanon(Json::parse(c.value)), QString::fromUtf8(c.canon)) << c.value;
    }
    // Where no integer lies past 2^53 the two readings of one text write alike.
    for (const Case& c : {cases[0], cases[1], cases[2], cases[4]}) {
        // cases[3] is left out because the routes part there: read from text, 12345678901234567890
        // is written as 12345678901234567000.0, as the number test below shows, while a parsed
        // Json keeps large integers digit for digit.
        EXPECT_EQ(shopJsonCanon(Json::parse(c.value)), canon(QString::fromUtf8(c.value))) << c.value;
    }
    // NaN cannot come out of JSON text, so it is built by hand. JSON has no form for it, hence the
    // null.
    Json nan = Json::array({std::nan(""), 1.5});
    EXPECT_EQ(shopJsonCanon(nan), QStringLiteral("[null,1.5]"));
}

TEST(ShopJsonCanon, NumbersNormaliseOnlyWhereNoPrecisionIsAtStake) {
    // Different spellings of one value meet: 1e3, 1000.0 and 0.1e4 become 1000, and both forms of
    // minus zero become 0. Among the large ones 1e18 stays as typed, while 1e20 is spelled out
    // with a trailing .0. 1e400 is more than a double can hold and keeps its text, which would
    // otherwise turn into infinity.
    const struct {
        const char* literal;
        const char* canon;
    } cases[] = {
        {"1000", "1000"},
        {"0", "0"},
        {"-70", "-70"},
        {"999999999999999", "999999999999999"},
        {"1e3", "1000"},
        {"1000.0", "1000"},
        {"0.1e4", "1000"},
        {"-0.0", "0"},
        {"-0", "0"},
        {"0.10", "0.1"},
        {"0.000001", "0.000001"},
        {"1e-7", "1e-7"},
        {"123e-20", "1.23e-18"},
        {"-2.5E+2", "-250"},
        {"-1.5", "-1.5"},
        {"9007199254740991", "9007199254740991"},
        {"-9007199254740991", "-9007199254740991"},
        {"9007199254740992", "9007199254740992"},
        {"1e18", "1e18"},
        {"1e20", "100000000000000000000.0"},
        {"12345678901234567890", "12345678901234567000.0"},
        {"1e21", "1e+21"},
        {"1.5e300", "1.5e+300"},
        {"1e400", "1e400"},
        {"-1e400", "-1e400"},
    };
    for (const auto& c : cases) EXPECT_EQ(canon(QString::fromLatin1(c.literal)), QString::fromLatin1(c.canon)) << c.literal;
}

TEST(ShopJsonCanon, PastTheDoubleRangeTheMagnitudeDecidesNotTheText) {
    // A double ends near 1.8e308 and its smallest positive value is near 4.9e-324. 1 with 400
    // zeros and e-10 is 10^390 and is kept; 0. with 400 zeros and 1e+10 is 10^-391 and becomes 0.
    // The sign of the exponent alone therefore does not settle the outcome. The longest exponents
    // have 23 digits, more than a 64-bit integer holds.
    const QString zeros(400, QLatin1Char('0'));
    const struct {
        QString literal;
        QString canon;
    } cases[] = {
        // 10^390 written with a negative exponent is still too large: kept.
        {"1" + zeros + "e-10", "1" + zeros + "e-10"},
        {"-1" + zeros + "E-10", "-1" + zeros + "E-10"},
        {"1" + zeros + ".5", "1" + zeros + ".5"},
        // Too small without any exponent, or with a positive one: zero.
        {"0." + zeros + "1", "0"},
        {"-0." + zeros + "1", "0"},
        {"0." + zeros + "1e+10", "0"},
        {"1e-400", "0"},
        {"0." + zeros + "5e-99999999999999999999999", "0"},
        {"1e99999999999999999999999", "1e99999999999999999999999"},
    };
    for (const auto& c : cases) EXPECT_EQ(canon(c.literal), c.canon) << c.literal.left(24).toStdString();

    // A change to such a value is a change, shown as a row.
    const QString huge = "1" + zeros + "e-10";
    const ShopConfigDiff d = shopConfigDiff(QStringLiteral(R"({"n":%1})").arg(huge), QStringLiteral(R"({"n":0})"));
    EXPECT_EQ(d.rows, (QList<Row>{Row{{"n"}, huge, QStringLiteral("0")}}));
}

// The check reads the canonical text straight from the text; the document's
// writer is the reference, and the parser's finding stands for every text the
// check does not take.
TEST(ShopJsonCanon, TheTextReadDirectlyWritesAsItsDocumentAndFailsAsItsParser) {
    const QString zeros(400, QLatin1Char('0'));
    // A round opens an object and an array, so 100 rounds nest 200 levels deep, and both routes
    // have to accept that.
    QString deep;
    for (int i = 0; i < 100; ++i) deep += QStringLiteral("{\"k\":[");
    deep += QStringLiteral("1");
    for (int i = 0; i < 100; ++i) deep += QStringLiteral("]}");
    const QString valid[] = {
        QStringLiteral(u"{\"ｚ\":1,\"😀\":2,\"é\":3,\"z\":4}"),
        QStringLiteral(" { \"b\" : [ 2 , {\"d\":1,\"c\":null} ] ,\n\"a\":{ } }\r\n"),
        QStringLiteral(R"({"b":1,"a":{"y":[2,{"d":1,"c":2}],"x":null},"":true,"a\u0000":false})"),
        QStringLiteral(R"({"k\"ey":"q\"b\\s\/","k":"\uD800\uDC00x\uDC00","\u00e9":"\u0001\u001F\b\t\n\f\r","é2":1})"),
        QStringLiteral(u"[\"\U0001F600\", \"a\u2028b\", \"\u007f\"]"),
        QStringLiteral("[1.0, 2.5, -0.0, -0, 0.1e4, 0.10, 1e-7, 123e-20, -2.5E+2, 1e20, 1e21, 12345678901234567890,"
                       " 9007199254740993, -9223372036854775808, 18446744073709551615, 1e400, -1e400, 999999999999999]"),
        "[1" + zeros + "e-10, 0." + zeros + "1, 0." + zeros + "1e+10, 1" + zeros + ".5]",
        QStringLiteral(R"({"a":[],"b":{},"c":[[],{}],"d":[{"z":1,"y":2},{"x":{"w":0,"v":-1}}]})"),
        QStringLiteral("\"text\""),
        QStringLiteral(" 12 "),
        deep,
    };
    for (const QString& text : valid) {
        SCOPED_TRACE(text.left(60).toStdString());
        // Makes sure the sample itself parses, so that a refused text is not taken for a
        // difference between the two routes.
        ASSERT_NE(canon(text), QStringLiteral("<invalid>"));
        EXPECT_EQ(shopJsonCanonOf(text), canon(text));
    }
    const QString order = QStringLiteral("ShopOrderConfig");
    const QString before = QStringLiteral(R"({"a":1})");
    const QString invalid[] = {
        QStringLiteral(R"({"a":1,"b":{"c":2,"c":3}})"),
        QStringLiteral(R"({"b":1,"a\u0062":2,"a":3,"ab":4})"),
        QStringLiteral(R"({"a":[1,2,]})"),
        QStringLiteral("{\"a\":\"x\ny\"}"),
        QStringLiteral(R"({"a":"\x"})"),
        QStringLiteral(R"({"a":"\u12G4"})"),
        QStringLiteral(R"({"a":"open)"),
        QStringLiteral(R"({"a" 1})"),
        QStringLiteral(R"({"a":1} x)"),
        QStringLiteral(R"({"a":01})"),
        QStringLiteral(R"({"a":1.})"),
        QStringLiteral(R"({"a":-})"),
        QStringLiteral(R"({"a":tru})"),
        QStringLiteral(u"\uFEFF{\"a\":1}"),
        QStringLiteral("{\"a\":[") + QString(300, QLatin1Char('[')),
    };
    for (const QString& text : invalid) {
        SCOPED_TRACE(text.left(60).toStdString());
        // The direct reading gives nullopt without a reason. The change check therefore has to
        // report the parser's finding, and its text is the expected value here.
        JsonError error;
        ASSERT_EQ(shopJsonParse(text, &error), nullptr);
        EXPECT_EQ(shopJsonCanonOf(text), std::nullopt);
        EXPECT_EQ(shopConfigChangeCheck(order, before, text), shopJsonErrorText(error));
    }
}

TEST(ShopConfigDiff, RowsInPathOrderWithTheirSides) {
    const QString absent;
    // A row holds a path with its old and new value, nullopt where a side has none. Arrays and
    // empty objects count as single values, while a filled object is followed down to its members.
    // So {"a":{"x":1}} has a value at a, x and {"a":[1]} has one at a: no path in common, hence
    // two rows.
    const struct {
        const char* name;
        const char* before;
        const char* after;
        QList<Row> rows;
    } cases[] = {
        // An object turned into an array: added at its path, removed below it.
        {"object_to_array", R"({"a":{"x":1}})", R"({"a":[1]})",
         {Row{{"a"}, std::nullopt, QStringLiteral("[1]")}, Row{{"a", "x"}, QStringLiteral("1"), std::nullopt}}},
        // An empty object filled; the unchanged b gives no row.
        {"empty_object_filled", R"({"b":1,"a":{}})", R"({"a":{"c":true},"b":1})",
         {Row{{"a"}, QStringLiteral("{}"), std::nullopt}, Row{{"a", "c"}, std::nullopt, QStringLiteral("true")}}},
        {"value_changed_in_array", R"({"p":[1,2],"q":{"r":"s"}})", R"({"q":{"r":"t"},"p":[1,3]})",
         {Row{{"p"}, QStringLiteral("[1,2]"), QStringLiteral("[1,3]")},
          Row{{"q", "r"}, QStringLiteral(R"("s")"), QStringLiteral(R"("t")")}}},
        {"same_meaning", R"({"n":1e3,"m":{"k":0.10}})", R"({"m":{"k":0.1},"n":1000})", {}},
        {"root_array", "[1]", "[2]", {Row{{}, QStringLiteral("[1]"), QStringLiteral("[2]")}}},
    };
    for (const auto& c : cases) {
        const ShopConfigDiff d = shopConfigDiff(QString::fromUtf8(c.before), QString::fromUtf8(c.after));
        EXPECT_FALSE(d.raw()) << c.name;
        EXPECT_EQ(d.rows, c.rows) << c.name;
    }
    // The rows are those of the flattened sides, keyed by path and sorted prefix first.
    auto flattened = [](const QString& before, const QString& after) {
        QMap<QString, std::pair<QStringList, std::pair<std::optional<QString>, std::optional<QString>>>> byKey;
        for (const auto& [key, leaf] : shopJsonFlatten(*shopJsonParse(before))) byKey[key] = {leaf.path, {leaf.value, std::nullopt}};
        for (const auto& [key, leaf] : shopJsonFlatten(*shopJsonParse(after))) {
            // A path the old side lacks gets a fresh entry here with nullopt as its old value,
            // which makes the row an addition. An entry that is not touched in this loop keeps
            // nullopt as its new value, a removal.
            auto& e = byKey[key];
            e.first = leaf.path;
            e.second.second = leaf.value;
        }
        QList<Row> rows;
        for (const auto& e : byKey)
            if (e.second.first != e.second.second) rows.append(Row{e.first, e.second.first, e.second.second});
        // The map is ordered by key text, which is not path order: ["a","x"] comes before ["a"],
        // because a comma sorts below a closing bracket. This sort puts the shorter path first.
        std::stable_sort(rows.begin(), rows.end(), [](const Row& x, const Row& y) { return shopPathCompare(x.path, y.path) < 0; });
        return rows;
    };
    const struct {
        const char* before;
        const char* after;
    } pairs[] = {
        {R"({"a":1})", R"({"a":{"b":2,"c":{}}})"},
        {R"({"ab":1,"a":{"x":{"y":[1]},"w":"s"},"":0})", R"({"a":{"x":5},"a b":{"q":null},"":{"k":1}})"},
        {R"({"z":{"é":1,"😀":{"ｚ":2}}})", R"({"z":{"😀":3,"ｚ":{}}})"},
        {R"({"n":{"m":{}}})", R"({"n":{"m":{"o":true}},"m":1e400})"},
    };
    for (const auto& p : pairs) {
        const QString before = QString::fromUtf8(p.before);
        const QString after = QString::fromUtf8(p.after);
        EXPECT_EQ(shopConfigDiff(before, after).rows, flattened(before, after)) << p.before << " -> " << p.after;
        // Swapping the sides turns additions into removals, so both are covered for a pair.
        EXPECT_EQ(shopConfigDiff(after, before).rows, flattened(after, before)) << p.after << " -> " << p.before;
    }

    // A side that is not JSON has no paths to compare, so there are no rows and its text is handed
    // back as it was. The side that parses leaves its raw text unset.
    const ShopConfigDiff raw = shopConfigDiff(QStringLiteral("max=5"), QStringLiteral(R"({"max":5})"));
    EXPECT_TRUE(raw.rows.isEmpty());
    EXPECT_EQ(raw.beforeRaw, QStringLiteral("max=5"));
    EXPECT_EQ(raw.afterRaw, std::nullopt);
    EXPECT_EQ(shopConfigDiff(QString(), QStringLiteral("{")).afterRaw, QStringLiteral("{"));
}

TEST(ShopConfigDiff, PathsComparePrefixFirstAndReadWithTheirSeparator) {
    // Names compare by UTF-16 units, so "Z" comes before "a". A path comes before its own
    // extensions, even when the added name is empty, and otherwise the first differing name
    // decides: a, z stands before b although it is longer.
    const struct {
        QStringList a, b;
        int sign;
    } cases[] = {
        {{}, {}, 0},
        {{}, {"a"}, -1},
        {{"a"}, {"a", ""}, -1},
        {{"a", "b"}, {"a"}, 1},
        {{"a", "z"}, {"b"}, -1},
        {{"Z"}, {"a"}, -1},
        {{QStringLiteral(u"😀")}, {QStringLiteral(u"ｚ")}, -1},
        {{"x", "y"}, {"x", "y"}, 0},
    };
    for (const auto& c : cases) {
        const int got = shopPathCompare(c.a, c.b);
        // Just the sign of the result matters, so it is reduced to -1, 0 or 1.
        EXPECT_EQ((got > 0) - (got < 0), c.sign) << c.a.join('/').toStdString() << " vs " << c.b.join('/').toStdString();
    }
    EXPECT_EQ(shopPathText({}), zk::tr(QStringLiteral("admin_shopcfg_diff_root")));
    // An empty name is shown as a pair of quotes; without them two separators would stand side by
    // side and the level would be easy to miss.
    EXPECT_EQ(shopPathText({"retry", "", "max"}), QStringLiteral(u"retry › \"\" › max"));
    // The key is the path as a JSON array. Quotes inside a name are escaped, so different paths
    // cannot end up with the same key.
    EXPECT_EQ(shopJsonPathKey({"a", "q\""}), QStringLiteral(R"(["a","q\""])"));
}

TEST(ShopConfigChangeCheck, TheFirstRuleThatApplies) {
    // The name decides which root is accepted: an object for ShopOrderConfig, an array for
    // ShopPointsConfig.
    const QString order = QStringLiteral("ShopOrderConfig");
    const QString points = QStringLiteral("ShopPointsConfig");
    const QString before = QStringLiteral(R"({"days":1000,"big":1e18,"rate":0.1,"list":[1,2]})");
    auto tr = [](const char* key) { return zk::tr(QString::fromLatin1(key)); };
    auto json = [](int line, int col, const QString& msg) {
        return zk::tr(QStringLiteral("sys_json_error"),
                      {{QStringLiteral("line"), QString::number(line)}, {QStringLiteral("col"), QString::number(col)},
                       {QStringLiteral("msg"), msg}});
    };
    // An old text that is not JSON does not block a change: days=1000 has no canonical form the
    // new text could equal, so a valid object is accepted.
    const struct {
        const char* name;
        QString item, before, text;
        std::optional<QString> error;
    } cases[] = {
        {"no_name", QString(), before, QStringLiteral("{}"), tr("admin_shopcfg_no_name")},
        {"blank", order, before, QStringLiteral(" \n\t"), tr("admin_shopcfg_err_empty")},
        {"trailing", order, before, QStringLiteral("{\"a\":1}\n  {}"),
         json(2, 3, zk::tr(QStringLiteral("sys_json_e_trailing")))},
        {"duplicate", order, before, QStringLiteral(R"({"a":1,"a":2})"),
         json(1, 8, zk::tr(QStringLiteral("sys_json_e_dup"), {{QStringLiteral("k"), QStringLiteral("a")}}))},
        {"array_for_object", order, before, QStringLiteral("[1]"), tr("admin_shopcfg_err_object")},
        {"object_for_array", points, QStringLiteral("[1]"), QStringLiteral(R"({"a":1})"), tr("admin_shopcfg_err_array")},
        {"reordered_and_rewritten", order, before,
         QStringLiteral(R"({ "list":[1,2], "rate":0.10, "days":1e3, "big":1e18 })"), tr("admin_shopcfg_err_same")},
        {"days_as_1000_0", order, before, QStringLiteral(R"({"list":[1,2],"rate":0.1,"days":1000.0,"big":1e18})"),
         tr("admin_shopcfg_err_same")},
        // The same value written out in full keeps its literal: a change.
        {"big_written_out", order, before,
         QStringLiteral(R"({"list":[1,2],"rate":0.1,"days":1000,"big":1000000000000000000})"), std::nullopt},
        {"changed", order, before, QStringLiteral(R"({"days":7})"), std::nullopt},
        {"before_not_json", order, QStringLiteral("days=1000"), QStringLiteral(R"({"days":1000})"), std::nullopt},
        {"array_root_ok", points, QStringLiteral("[1]"), QStringLiteral("[1,2]"), std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(shopConfigChangeCheck(c.item, c.before, c.text), c.error) << c.name;
}

TEST(AdminShopConfigSeg, ReadsTheListInServerOrderSkippingTheNameless) {
    // The second entry has an empty name and the third has none, so five entries give three and
    // the indexes below shift. Numbers are taken where text is expected: 42 becomes "42".
    const QList<Json> items = {
        Json{{"name", "ShopFundConfig"}, {"path", "shop"}, {"seg", "{}"}, {"star", true}, {"remarks", "r"}},
        Json{{"name", ""}, {"seg", "{}"}},
        Json{{"path", "x"}},
        Json{{"name", 42}, {"seg", 7}, {"star", "true"}},
        Json{{"name", "ShopOrderConfig"}},
    };
    const QList<AdminShopConfigSeg> segs = AdminShopConfigSeg::listOf(items);
    ASSERT_EQ(segs.size(), 3);
    EXPECT_EQ(segs[0].name, QStringLiteral("ShopFundConfig"));
    EXPECT_EQ(segs[0].path, QStringLiteral("shop"));
    EXPECT_TRUE(segs[0].star);
    EXPECT_EQ(segs[0].remarks, QStringLiteral("r"));
    EXPECT_EQ(segs[1].name, QStringLiteral("42"));
    EXPECT_EQ(segs[1].seg, QStringLiteral("7"));
    EXPECT_FALSE(segs[1].star);  // only the JSON true
    EXPECT_EQ(segs[2].name, QStringLiteral("ShopOrderConfig"));
    EXPECT_TRUE(segs[2].seg.isEmpty());
    EXPECT_TRUE(segs[2].remarks.isEmpty());
}

TEST(AdminShopConfigSeg, LabelsScopesAndTheChangeFormsLaunchData) {
    const struct {
        const char* name;
        const char* key;
    } labels[] = {
        {"ShopOrderConfig", "admin_shopcfg_n_129"},  {"ShopFundConfig", "admin_shopcfg_n_133"},
        {"ShopAftersaleConfig", "admin_shopcfg_n_134"}, {"ShopCreditConfig", "admin_shopcfg_n_135"},
        {"ShopOpsConfig", "admin_shopcfg_n_140"},    {"ShopEntitleConfig", "admin_shopcfg_n_145"},
        {"ShopDealConfig", "admin_shopcfg_n_147"},   {"ShopBarterConfig", "admin_shopcfg_n_146"},
        {"ShopPointsConfig", "admin_shopcfg_n_122"}, {"BalanceServerConfig", "admin_shopcfg_n_116"},
    };
    for (const auto& l : labels) EXPECT_EQ(adminShopConfigLabel(QString::fromLatin1(l.name)), zk::tr(QString::fromLatin1(l.key)));
    // Names match with their exact case, and one without a label is returned unchanged, so it can
    // still be told apart.
    EXPECT_EQ(adminShopConfigLabel(QStringLiteral("shoporderconfig")), QStringLiteral("shoporderconfig"));
    EXPECT_EQ(adminShopConfigPathText(QString()), zk::tr(QStringLiteral("admin_shopcfg_path_whole")));
    EXPECT_EQ(adminShopConfigPathText(QStringLiteral("points_rates")), zk::tr(QStringLiteral("admin_shopcfg_path_points_rates")));
    EXPECT_EQ(adminShopConfigPathText(QStringLiteral("shop")), zk::tr(QStringLiteral("admin_shopcfg_path_shop")));
    // An unmatched path, here because of its capital letter, gets one common text and is not shown
    // itself, unlike an unknown name above.
    EXPECT_EQ(adminShopConfigPathText(QStringLiteral("Shop")), zk::tr(QStringLiteral("admin_shopcfg_path_other")));
    EXPECT_TRUE(adminShopConfigArrayRoot(QStringLiteral("ShopPointsConfig")));
    EXPECT_FALSE(adminShopConfigArrayRoot(QStringLiteral("ShopOrderConfig")));

    AdminShopConfigSeg json;
    json.name = QStringLiteral("ShopOrderConfig");
    // The member order b, a and the spelling 1e3 survive in "after", which is laid out with
    // two-space indents but not made canonical; the canonical form would put a first and write
    // 1000.
    json.seg = QStringLiteral(R"({"b":1e3,"a":[]})");
    // "before" exactly as sent, "after" rendered; keys in this order.
    EXPECT_EQ(adminShopConfigChangeInitial(json).dump(),
              R"({"name":"ShopOrderConfig","before":"{\"b\":1e3,\"a\":[]}","after":"{\n  \"b\": 1e3,\n  \"a\": []\n}"})");
    AdminShopConfigSeg raw;
    raw.name = QStringLiteral("ShopOpsConfig");
    // This text is not JSON and cannot be laid out, so "after" starts as the same text as
    // "before".
    raw.seg = QStringLiteral("max_batch=50");
    EXPECT_EQ(adminShopConfigChangeInitial(raw).dump(), R"({"name":"ShopOpsConfig","before":"max_batch=50","after":"max_batch=50"})");
}

}  // namespace zk
