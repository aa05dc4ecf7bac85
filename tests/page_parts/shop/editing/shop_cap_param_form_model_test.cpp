// The parameter form's decisions without widgets: value texts by type, the
// number field's hint and its typed-text rules, the choices and what they
// report, and the value map's copy on change.
#include "page_parts/shop/editing/shop_cap_param_form_model.h"

#include "core/registry.h"
#include "core/translator.h"

#include <gtest/gtest.h>

namespace zk::test {

namespace shop_cap_param_form_model_test_detail {

// key(name=value,...); a bare key without parameters, ", " for the separator.
class FormTexts : public Translator {
public:
    // Makes this object the translator that the code under test finds through the registry. It is
    // bound for as long as it lives, so a test creates it before the first call and keeps it to
    // the end.
    FormTexts() { Registry::instance().bind<Translator>(this); }
    // The object lives on a test's stack, so the binding has to go with it or the registry would
    // keep a dangling pointer.
    ~FormTexts() override { Registry::instance().bind<Translator>(nullptr); }
    QString languageCode() const override { return "en_US"; }
    QString translate(const QString& key, const QMap<QString, QString>& params) const override {
        // Answered with a real separator so that joined set values read as "Three, Apple, x" and
        // not with the key between them.
        if (key == "shoppay_sep") return ", ";
        if (params.isEmpty()) return key;
        QStringList parts;
        // QMap iterates in key order, so max comes before min in the expected texts, whatever
        // order the caller filled them in.
        for (auto it = params.begin(); it != params.end(); ++it) parts << it.key() + "=" + it.value();
        return key + "(" + parts.join(",") + ")";
    }
};

// Builds declarations through fromJson, so the tests also depend on how a declaration is read from
// JSON.
ShopParamDecl declOf(const char* json) { return ShopParamDecl::fromJson(parseJsonOrThrow(QByteArray(json))); }

}  // namespace shop_cap_param_form_model_test_detail

namespace pfmt = shop_cap_param_form_model_test_detail;

TEST(ShopCapParamFormModelTest, ValuesReadAsTheirTypeShowsThem) {
    pfmt::FormTexts texts;
    const ShopParamDecl flag = pfmt::declOf(R"({"type":"bool"})");
    const ShopParamDecl en = pfmt::declOf(R"({"type":"enum","options":[{"value":1,"name":"Small"},{"value":2,"name":""}]})");
    const ShopParamDecl set = pfmt::declOf(R"({"type":"set","options":[{"value":"a","name":"Apple"},{"value":3,"name":"Three"}]})");
    const ShopParamDecl list = pfmt::declOf(R"({"type":"list"})");
    const ShopParamDecl money = pfmt::declOf(R"({"type":"decimal","unit":"MYR"})");
    const ShopParamDecl plain = pfmt::declOf(R"({"type":"int"})");
    struct Case {
        // A pointer lets several rows share one declaration. The declarations above must outlive
        // the table.
        const ShopParamDecl* d;
        // nullopt means that the parameter is unset, which is something else than a JSON null or
        // an empty list.
        std::optional<Json> v;
        const char* want;
    };
    // Types are read strictly for a flag and loosely for an enum: the text "true" is not the
    // boolean and reads as off, while the text "1" finds the option with the number 1. A set keeps
    // the order of the value, not of the options, and shows an unknown element such as "x" as it
    // is. A list shows only its count, 0 when the value is no list.
    const Case cases[] = {
        {&plain, std::nullopt, "—"},
        {&set, Json::array(), "—"},
        {&flag, Json(true), "shopparam_on"},
        {&flag, Json("true"), "shopparam_off"},
        {&en, Json("1"), "Small"},
        {&en, Json(2), "2"},  // an option without a name shows its value
        {&en, Json(9), "9"},
        {&set, Json::array({3, "a", "x"}), "Three, Apple, x"},
        {&set, Json("a"), "a"},
        {&list, Json::array({1, 2, 3}), "shopparam_list_n(n=3)"},
        {&list, Json("x"), "shopparam_list_n(n=0)"},
        {&money, Json("1.50"), "1.50 MYR"},
        {&plain, Json(7), "7"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(shopParamValueText(*c.d, c.v).toStdString(), c.want) << (c.v ? c.v->dump() : "unset");
}

TEST(ShopCapParamFormModelTest, NumberHintAndLabelCarryDefaultRangeAndUnit) {
    pfmt::FormTexts texts;
    struct Case {
        const char* decl;
        const char* hint;
        const char* label;
    };
    // The hint joins the default and the range, leaving out a part that is not declared. One bound
    // alone still gives a range, with a dash for the other. The unit follows the default and the
    // label but not the range.
    const Case cases[] = {
        {R"({"key":"n","type":"int"})", "", "n"},
        {R"({"key":"n","name":"Count","type":"int","default":3,"min":1,"max":9})",
         "shopparam_default(v=3) · shopparam_range(max=9,min=1)", "Count"},
        {R"({"key":"n","type":"decimal","max":"99.99","unit":"kg"})", "shopparam_range(max=99.99,min=—)", "n (kg)"},
        {R"({"key":"n","type":"decimal","default":"0.5","unit":"kg"})", "shopparam_default(v=0.5 kg)", "n (kg)"},
    };
    for (const Case& c : cases) {
        ShopParamFieldCtx ctx;
        ctx.decl = pfmt::declOf(c.decl);
        EXPECT_EQ(shopParamNumberHint(ctx).toStdString(), c.hint) << c.decl;
        EXPECT_EQ(shopParamNumberLabel(ctx.decl).toStdString(), c.label) << c.decl;
    }
}

TEST(ShopCapParamFormModelTest, TypedNumbersReportWithoutEverPassingADouble) {
    struct Case {
        const char* typed;
        bool decimal;
        // nullopt reports unset. Text that is no number is reported as a text, not dropped.
        std::optional<Json> want;
    };
    // Whole numbers are trimmed and become JSON integers, so " 12 " gives 12, while "1-2" and "-"
    // stay texts. Decimals stay texts even when they look whole: "1.50" keeps its last zero and
    // "12" remains "12".
    const Case cases[] = {
        {" 12 ", false, Json(12)},         {"-3", false, Json(-3)},        {"1-2", false, Json("1-2")},
        {"   ", false, std::nullopt},      {"1.50", true, Json("1.50")},   {"   ", true, std::nullopt},
        {"-", false, Json("-")},           {"12", true, Json("12")},
    };
    for (const Case& c : cases) EXPECT_EQ(shopParamParse(c.typed, c.decimal), c.want) << c.typed;

    // A new value keeps what was typed when it means the same, else shows the value.
    EXPECT_EQ(shopParamSyncText(" 12", Json(12), false), std::nullopt);
    // nullopt here means that the box is left alone; a returned text replaces what it shows.
    EXPECT_EQ(shopParamSyncText("1.50", Json("1.50"), true), std::nullopt);
    // "12" parses to 12, which is not 13, so the box has to show the new value.
    EXPECT_EQ(shopParamSyncText("12", Json(13), false), std::optional<QString>("13"));
    EXPECT_EQ(shopParamSyncText("  ", std::nullopt, true), std::nullopt) << "blanks already mean unset";
    // The box still says 7 while the value is unset, so it is emptied. This differs from nullopt,
    // which would leave the 7 standing.
    EXPECT_EQ(shopParamSyncText("7", std::nullopt, false), std::optional<QString>(""));
}

TEST(ShopCapParamFormModelTest, ChoicesReportDeclaredValuesAndUnsetRemovesTheKey) {
    pfmt::FormTexts texts;
    const ShopParamDecl en = pfmt::declOf(R"({"type":"enum","default":2,"options":[{"value":1,"name":"One"},{"value":2,"name":"Two"}]})");
    const ShopParamDecl flag = pfmt::declOf(R"({"type":"bool"})");
    // The first choice stands for unset and names the default by its option: default 2 reads as
    // "Two". A flag without a default shows the bare text.
    EXPECT_EQ(shopParamEnumChoices(en),
              (QList<ShopParamChoice>{{"", "shopparam_unset_v(v=Two)"}, {"1", "One"}, {"2", "Two"}}));
    EXPECT_EQ(shopParamBoolChoices(flag),
              (QList<ShopParamChoice>{{"", "shopparam_unset"}, {"true", "shopparam_on"}, {"false", "shopparam_off"}}));
    // Choice ids are texts, so a pick is looked up in the declaration to get back the value with
    // its declared type.
    EXPECT_EQ(shopParamEnumPicked(en, "2"), std::optional<Json>(Json(2))) << "the number, not its text";
    EXPECT_EQ(shopParamEnumPicked(en, ""), std::nullopt);
    EXPECT_EQ(shopParamBoolPicked("false"), std::optional<Json>(Json(false)));
    EXPECT_EQ(shopParamBoolPicked(""), std::nullopt);
    EXPECT_EQ(shopParamBoolCurrent(Json("yes")), "false") << "anything but true reads as off";
    EXPECT_EQ(shopParamBoolCurrent(std::nullopt), "");
    const ShopParamDecl set = pfmt::declOf(R"({"type":"set","options":[{"value":1},{"value":2}]})");
    // The result follows the order of the picks, not of the options: "2" then "1" gives [2, 1], as
    // numbers again.
    EXPECT_EQ(shopParamSetPicked(set, {"2", "1"}), Json::array({2, 1}));
    EXPECT_EQ(shopParamSetCurrent(Json(1)), QStringList()) << "a value that is no list selects nothing";

    const Json given = {{"a", 1}, {"b", true}};
    // Passing nullopt erases the key from the returned copy, so the result is compared as a whole
    // and by key.
    const Json unset = shopParamSet(given, "b", std::nullopt);
    EXPECT_EQ(unset, (Json{{"a", 1}}));
    EXPECT_FALSE(unset.contains("b")) << "unset is never stored as null or an empty text";
    EXPECT_EQ(shopParamSet(given, "c", Json("x"))["c"], Json("x"));
    EXPECT_EQ(given, (Json{{"a", 1}, {"b", true}})) << "the given map is never changed";
}

TEST(ShopCapParamFormModelTest, SetLabelClearRowAndListLineFollowUnsetAgainstSet) {
    pfmt::FormTexts texts;
    ShopParamFieldCtx ctx;
    // The default is declared but empty, so the label still mentions it and shows a dash for its
    // value.
    ctx.decl = pfmt::declOf(R"({"key":"days","type":"set","default":[],"options":[{"value":1}]})");
    EXPECT_EQ(shopParamSetLabel(ctx).toStdString(), "days (shopparam_default(v=—))");
    EXPECT_FALSE(shopParamClearShown(ctx));
    // From here the parameter counts as set, though nothing is selected. The label drops the
    // default and the clear row appears, as there is now something to go back from.
    ctx.value = Json::array();
    EXPECT_EQ(shopParamSetLabel(ctx), "days") << "an empty selection is a set value";
    EXPECT_TRUE(shopParamClearShown(ctx));
    // Only the enabled flag changes here, so a disabled field hides the clear row even with a
    // value set.
    ctx.enabled = false;
    EXPECT_FALSE(shopParamClearShown(ctx));

    ShopParamFieldCtx list;
    list.decl = pfmt::declOf(R"({"type":"list"})");
    EXPECT_EQ(shopParamListText(list), "shopparam_unset");
    // An unset list shows its default, worded like a value: the count text for one element sits
    // inside the default text. Once a value is set, its own count of 2 replaces it.
    list.decl.defaultValue = Json::array({1});
    EXPECT_EQ(shopParamListText(list).toStdString(), "shopparam_default(v=shopparam_list_n(n=1))");
    list.value = Json::array({1, 2});
    EXPECT_EQ(shopParamListText(list).toStdString(), "shopparam_list_n(n=2)");
    // An unknown type gives nullopt, so a caller can tell it from a known one.
    EXPECT_EQ(shopParamTypes("colour"), std::nullopt);
}

}  // namespace zk::test
