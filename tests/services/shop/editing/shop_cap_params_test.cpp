// Capability parameter declarations: reading the schema leniently, the exact
// fixed-point reading and comparison, and the check of a value per type.
#include "services/shop/editing/shop_cap_params.h"
#include "services/shop/editing/shop_param_fixed.h"

#include "core/registry.h"
#include "core/translator.h"

#include <gtest/gtest.h>

namespace zk::test {

namespace shop_cap_params_test_detail {

// Writes a message as key(name=value,...) so a test sees the key and its parameters.
class KeyTexts : public Translator {
public:
    // The object is the bound translator for as long as it lives. The destructor binds null and
    // not whatever was bound before, so keep one at a time.
    KeyTexts() { Registry::instance().bind<Translator>(this); }
    ~KeyTexts() override { Registry::instance().bind<Translator>(nullptr); }
    QString languageCode() const override { return "en_US"; }
    QString translate(const QString& key, const QMap<QString, QString>& params) const override {
        if (params.isEmpty()) return key;
        QStringList parts;
        // A QMap runs in key order, so the text is the same however the parameters were put in:
        // max comes before min.
        for (auto it = params.begin(); it != params.end(); ++it) parts << it.key() + "=" + it.value();
        return key + "(" + parts.join(",") + ")";
    }
};

Json j(const char* text) { return parseJsonOrThrow(QByteArray(text)); }

ShopParamDecl decl(const char* text) { return ShopParamDecl::fromJson(j(text)); }

// An empty optional is a value that was never given, which is a different input from a Json null.
// "ok" stands for no error, so one string column can hold both outcomes.
std::string err(const ShopParamDecl& d, const std::optional<Json>& v) {
    const std::optional<QString> e = shopParamError(d, v);
    return e ? e->toStdString() : std::string("ok");
}

}  // namespace shop_cap_params_test_detail

namespace cpt = shop_cap_params_test_detail;

TEST(ShopCapParamsTest, FixedPointReadsExactlyAtTheScale) {
    struct Case {
        const char* text;
        int scale;
        std::optional<const char*> want;  // the scaled integer's digits
    };
    // The result is the number times ten to the scale: "1.5" at 2 is 150. Too many decimals are
    // refused, never rounded, so "1.234" fails at 2. Leading zeros and the sign of a negative zero
    // disappear, and blanks around the text are allowed.
    const Case cases[] = {
        {"1.5", 2, "150"},
        {"-0.05", 2, "-5"},
        {"007", 0, "7"},
        {"-0", 0, "0"},
        {"-0.0", 3, "0"},
        {" 1.5 ", 2, "150"},
        {"1.234", 2, std::nullopt},
        {"1e3", 2, std::nullopt},
        {"+1", 2, std::nullopt},
        {".5", 2, std::nullopt},
        {"5.", 2, std::nullopt},
        {"1,000", 2, std::nullopt},
        {"", 2, std::nullopt},
        {"-", 2, std::nullopt},
        {"١٢", 0, std::nullopt},  // other scripts' digits are not digits here
        {"1.5", -1, std::nullopt},
        // Far beyond any double's precision, still exact.
        {"123456789012345678901234567890.123456789", 9, "123456789012345678901234567890123456789"},
    };
    for (const Case& c : cases) {
        const std::optional<BigInt> got = shopParamFixed(QString::fromUtf8(c.text), c.scale);
        if (!c.want) {
            EXPECT_FALSE(got) << c.text << " at " << c.scale;
            // A refused text has no digits to compare.
            continue;
        }
        ASSERT_TRUE(got) << c.text << " at " << c.scale;
        EXPECT_EQ(got->str(), *c.want) << c.text << " at " << c.scale;
    }
}

TEST(ShopCapParamsTest, ComparisonIsExactWhereADoubleIsNot) {
    struct Case {
        const char* a;
        const char* b;
        int scale;
        std::optional<int> want;
    };
    // Both sides are read at the same scale first, so "10" and "10.00" are both 1000 and equal. If
    // either side can't be read at that scale, as with "2.5" at 0, there is no answer at all,
    // which callers must keep apart from equal.
    const Case cases[] = {
        {"-0", "0", 0, 0},
        {"-0.5", "0", 1, -1},
        {"10", "10.00", 2, 0},
        {"99.99", "100", 2, -1},
        {"9007199254740993", "9007199254740992", 0, 1},  // equal as doubles
        {"0.30000000000000001", "0.3", 17, 1},
        {"2", "2.5", 0, std::nullopt},
        {"abc", "1", 2, std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(shopParamCmp(c.a, c.b, c.scale), c.want) << c.a << " vs " << c.b;
}

TEST(ShopCapParamsTest, DeclarationsReadLeniently) {
    // The four options cover a number, a text, a list and an option with no value. None is
    // dropped, so the position of each stays as sent.
    const ShopParamDecl full = cpt::decl(
        R"({"key":"max_n","type":"int","name":"Most","hint":"per order","default":3,"min":1,"max":"","unit":"pcs",
            "scale":"3","store_only":true,"options":[{"value":1,"name":"one"},{"value":"b"},{"value":[1]},{}]})");
    EXPECT_EQ(full.key, "max_n");
    EXPECT_EQ(full.min, std::optional<QString>("1")) << "a number bound reads as its text";
    EXPECT_EQ(full.max, std::nullopt) << "an empty bound is no bound";
    EXPECT_EQ(full.scale, 3) << "the text 3";
    EXPECT_TRUE(full.storeOnly);
    EXPECT_EQ(full.defaultValue, std::optional<Json>(Json(3)));
    ASSERT_EQ(full.options.size(), 4);
    EXPECT_EQ(full.options[0].value, Json(1)) << "a number stays a number";
    EXPECT_EQ(full.options[0].id(), "1");
    EXPECT_EQ(full.options[1].name, "");
    EXPECT_EQ(full.options[2].value, Json("[1]")) << "anything else becomes its text";
    EXPECT_EQ(full.options[3].id(), "");

    struct Scale {
        const char* json;
        int want;
    };
    // A fraction is cut off, and blanks around a text are accepted. A word, a missing scale, a
    // negative one and a huge one all fall back to 2, which keeps a bad declaration from asking
    // for a billion decimal places.
    for (const Scale& s : {Scale{R"({"scale":4.9})", 4}, Scale{R"({"scale":"word"})", 2}, Scale{R"({})", 2},
                           Scale{R"({"scale":-1})", 2}, Scale{R"({"scale":1000000000})", 2}, Scale{R"({"scale":" 0 "})", 0}})
        EXPECT_EQ(cpt::decl(s.json).scale, s.want) << s.json;
    EXPECT_FALSE(cpt::decl(R"({"store_only":"true"})").storeOnly) << "only the boolean true";
    EXPECT_TRUE(cpt::decl(R"({"options":{"value":1}})").options.isEmpty()) << "options only from a list";

    // A declaration that is no object does not throw; it gives the same defaults as an empty one.
    const ShopParamDecl text = ShopParamDecl::fromJson(Json("a declaration as a text"));
    EXPECT_TRUE(text.key.isEmpty() && text.type.isEmpty() && !text.defaultValue && !text.min && text.scale == 2);
}

TEST(ShopCapParamsTest, TheSchemaKeepsOnlyNonEmptyListsInOrder) {
    // Of the five entries only zeta and alpha survive: an empty list, an object and a text are not
    // lists with something in them. Alpha comes last although it would sort first.
    const auto schema = ShopParamDecl::schemaFromJson(cpt::j(
        R"({"zeta":[{"key":"a"},"b"],"empty":[],"map":{"key":"x"},"text":"x","alpha":[{"key":"c","type":"bool"}]})"));
    ASSERT_EQ(schema.size(), 2);
    EXPECT_EQ(schema[0].first, "zeta") << "in the order sent, not sorted";
    ASSERT_EQ(schema[0].second.size(), 2);
    EXPECT_EQ(schema[0].second[1].key, "") << "a text element reads as a declaration of defaults";
    EXPECT_EQ(schema[1].first, "alpha");
    // A schema that is itself a list has no names to go by and reads as empty.
    EXPECT_TRUE(ShopParamDecl::schemaFromJson(Json::array({1})).isEmpty());
}

TEST(ShopCapParamsTest, ValuesAreCheckedByType) {
    // Must be alive while the values are checked, since the expected texts below are in the form
    // it writes.
    cpt::KeyTexts texts;
    const ShopParamDecl intDecl = cpt::decl(R"({"type":"int","min":1,"max":10})");
    const ShopParamDecl dec = cpt::decl(R"({"type":"decimal","scale":2})");
    // No scale is declared here, so the default of 2 applies, which is just enough to read the
    // bound "99.99".
    const ShopParamDecl capped = cpt::decl(R"({"type":"decimal","max":"99.99"})");
    const ShopParamDecl floorOnly = cpt::decl(R"({"type":"decimal","scale":1,"min":"-0.5"})");
    // A bound of 2.5 can't be read as an integer, so the value -4 passes further down.
    const ShopParamDecl oddBound = cpt::decl(R"({"type":"int","min":"2.5"})");
    const ShopParamDecl en = cpt::decl(R"({"type":"enum","options":[{"value":1},{"value":2}]})");
    const ShopParamDecl set = cpt::decl(R"({"type":"set","options":[{"value":"a"},{"value":3}]})");
    const ShopParamDecl flag = cpt::decl(R"({"type":"bool"})");
    const ShopParamDecl other = cpt::decl(R"({"type":"colour"})");
    const std::string range110 = "shopparam_err_range(max=10,min=1)";
    struct Case {
        // Points at the declarations above, which live until the test ends, so many rows can share
        // one.
        const ShopParamDecl* d;
        std::optional<Json> value;
        std::string want;
    };
    // Absent and null pass for an int, as neither is a value to check. An int must be a JSON
    // integer, so both 10.0 and "5" fail, while a decimal may be a number or a text. Options are
    // matched by their text: "2" fits the option 2 and "3" the option 3. A range message shows a
    // dash for a bound that is not there. At scale 1, "-0.6" is -6 and lies below the -5 of
    // "-0.5". A type that is not known accepts anything.
    const Case cases[] = {
        {&intDecl, std::nullopt, "ok"},
        {&intDecl, Json(), "ok"},
        {&intDecl, Json(0), range110},
        {&intDecl, Json(10), "ok"},
        {&intDecl, Json(11), range110},
        {&intDecl, Json(10.0), "shopparam_err_int"},
        {&intDecl, Json("5"), "shopparam_err_int"},
        {&oddBound, Json(-4), "ok"},  // a bound that is no integer bounds nothing
        {&dec, Json("1.25"), "ok"},
        {&dec, Json(1.25), "ok"},
        {&dec, Json(" 1.5 "), "ok"},
        {&dec, Json("1.255"), "shopparam_err_decimal(n=2)"},
        {&dec, Json("1e3"), "shopparam_err_decimal(n=2)"},
        {&dec, Json(true), "shopparam_err_decimal(n=2)"},
        {&capped, Json("100"), "shopparam_err_range(max=99.99,min=—)"},
        {&capped, Json("99.99"), "ok"},
        {&floorOnly, Json("-0.6"), "shopparam_err_range(max=—,min=-0.5)"},
        {&floorOnly, Json("-0"), "ok"},
        {&en, Json(2), "ok"},
        {&en, Json("2"), "ok"},
        {&en, Json(3), "shopparam_err_option"},
        {&set, Json::array(), "ok"},
        {&set, Json::array({"3", "a"}), "ok"},
        {&set, Json::array({"a", "b"}), "shopparam_err_option"},
        {&set, Json("a"), "shopparam_err_option"},
        {&flag, Json(false), "ok"},
        {&flag, Json("true"), "shopparam_err_option"},
        {&other, Json("anything"), "ok"},
    };
    int i = 0;
    for (const Case& c : cases) {
        // The row number is needed in the message because several rows share the same value.
        EXPECT_EQ(cpt::err(*c.d, c.value), c.want) << "case " << i << ": " << (c.value ? c.value->dump() : "absent");
        ++i;
    }
}

}  // namespace zk::test
