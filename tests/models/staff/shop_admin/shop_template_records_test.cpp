/*
 * Exercises the reading, writing and checking of shop template fields, attribute rules and version
 * bundles. JSON text goes through fromJson into records and toJson writes them back; several tests
 * compare the dumped text, which pins the key order as well as the values. The check tests take a
 * field from the builders below, alter it for a case and compare the returned error code. A check
 * returns an empty optional for acceptance, and looks at a field alone, against its published
 * twin, or as part of a whole list.
 */
#include "models/staff/shop_admin/shop_field_types.h"
#include "models/staff/shop_admin/shop_template_records.h"

#include <gtest/gtest.h>

namespace zk {
namespace shop_template_records_test {

Json parse(const char* text) { return Json::parse(text); }

// A blank en text is refused by the field check, so the other languages are filled in here; a case
// about a gap passes an empty or blank text itself.
ShopLabels labels(const QString& zh, const QString& en = QStringLiteral("En"), const QString& ms = QStringLiteral("Ms")) {
    return ShopLabels(QMap<QString, QString>{{"zh", zh}, {"en", en}, {"ms", ms}});
}

ShopAdminOption option(qint64 id, qint64 state = 1) { return ShopAdminOption{id, labels("选项"), state}; }

// Starting point for the cases. Options 1, 2 and 3 and rkind 1 are set just for the types that use
// them; without options a single field would be refused with shop_err_options_empty. The ids
// matter further down, where defaults and rules refer to them.
ShopAdminField field(const QString& key, const QString& type) {
    ShopAdminField f;
    f.key = key;
    f.type = type;
    f.labels = labels(QStringLiteral("名称"));
    if (ShopFieldTypes::hasOptions(type)) f.options = {option(1), option(2), option(3)};
    if (ShopFieldTypes::hasRkind(type)) f.rkind = 1;
    return f;
}

// Works on its own copy, since f is taken by value. A caller can pass a shared field such as twin
// and still compare the result with the unchanged one.
ShopAdminField with(ShopAdminField f, const std::function<void(ShopAdminField&)>& change) {
    change(f);
    return f;
}

TEST(ShopTemplateRecords, FieldReading) {
    const ShopAdminField a = ShopAdminField::fromJson(parse(R"({"key":"size","type":"single","label":{"zh":"尺码","de":"Größe"},
        "options":[{"id":"2","label":{"zh":"大"}},{"id":3,"state":0}],"required":1,"sku":"1"})"));
    EXPECT_EQ(a.state, 1);
    EXPECT_EQ(a.labels.of("zh"), QStringLiteral("尺码"));
    EXPECT_TRUE(a.labels.of("en").isEmpty());
    // The input names zh and de, yet three texts are held: en and ms are present as empty ones.
    EXPECT_EQ(a.labels.texts().size(), 3);  // other languages dropped
    ASSERT_EQ(a.options.size(), 2);
    EXPECT_EQ(a.options[0].id, 2);
    EXPECT_EQ(a.options[0].state, 1);
    EXPECT_EQ(a.options[1].state, 0);
    // Flags do not read alike from numbers and text: the number 1 makes required true, while the
    // text "1" leaves sku false.
    EXPECT_TRUE(a.required);
    EXPECT_FALSE(a.sku);
    EXPECT_FALSE(a.defaultValue.has_value());
    // An explicit null state is treated like a missing one and gives 1, but a text that is no
    // number gives 0, not the default.
    EXPECT_EQ(ShopAdminField::fromJson(parse(R"({"state":null})")).state, 1);
    EXPECT_EQ(ShopAdminField::fromJson(parse(R"({"state":"x"})")).state, 0);
    // A default of null still counts as a default: the optional holds a null value here, where the
    // absent key above left it empty.
    EXPECT_EQ(*ShopAdminField::fromJson(parse(R"({"default":null})")).defaultValue, Json());
}

TEST(ShopTemplateRecords, FieldJsonInKeyOrderDropsWhatTheTypeDoesNotUse) {
    // The record keeps whatever was set, and toJson decides by type what is written. For a number
    // the unit and the filterable flag survive, while max 9 is written as 0. The whole text is
    // compared, so a moved key fails the test even when the values are right.
    ShopAdminField number = field("weight", "number");
    number.unit = QStringLiteral("kg");
    number.max = 9;
    number.filterable = true;
    number.locked = true;  // no default: written false
    EXPECT_EQ(number.toJson().dump(),
              R"({"key":"weight","type":"number","unit":"kg","required":false,"filterable":true,"searchable":false,)"
              R"("max":0,"state":1,"label":{"zh":"名称","en":"En","ms":"Ms"},"options":[],"locked":false,"sku":false,"rkind":0})");

    // For a text it is the other way round: the unit is written empty and max 40 stays. With a
    // default present, locked goes out as true.
    ShopAdminField text = field("note", "text");
    text.unit = QStringLiteral("cm");
    text.max = 40;
    text.defaultValue = Json("hi");
    text.locked = true;
    const Json t = text.toJson();
    EXPECT_EQ(t["unit"], "");
    EXPECT_EQ(t["max"], 40);
    EXPECT_EQ(t["default"], "hi");
    EXPECT_EQ(t["locked"], true);

    ShopAdminField res = field("room", "resource");
    res.filterable = res.searchable = true;
    res.rkind = 3;
    const Json r = res.toJson();
    EXPECT_EQ(r["filterable"], false);
    EXPECT_EQ(r["searchable"], false);
    EXPECT_EQ(r["rkind"], 3);
    // Without a default the key is left out; a null written here would read back as a default that
    // is null.
    EXPECT_FALSE(r.contains("default"));

    EXPECT_EQ(field("color", "multi").toJson()["options"].size(), 3u);
    ShopAdminField b = field("gift", "bool");
    b.options = {option(1)};
    EXPECT_TRUE(b.toJson()["options"].empty());
}

TEST(ShopTemplateRecords, RulesBothWays) {
    // The operator is itself a key beside "key": "has" becomes ifOp and its array ifValue. The
    // operator required has no operand to keep, so thenValue stays empty.
    const ShopAttrRule has = ShopAttrRule::fromJson(parse(R"({"if":{"key":"color","has":[3]},"then":{"key":"size","required":true}})"));
    EXPECT_EQ(has.ifOp, "has");
    EXPECT_EQ(*has.ifValue, parse("[3]"));
    EXPECT_EQ(has.thenOp, "required");
    EXPECT_FALSE(has.thenValue.has_value());
    EXPECT_FALSE(has.age);
    EXPECT_EQ(has.ageMin, 18);
    EXPECT_EQ(has.toJson().dump(), R"({"if":{"key":"color","has":[3]},"then":{"key":"size","required":true}})");

    // age_min makes this an age rule and wins over a key beside it: "x" is dropped on reading, and
    // writing gives age_min alone. thenOp keeps its default but is not written.
    const ShopAttrRule age = ShopAttrRule::fromJson(parse(R"({"if":{"key":"abv","eq":"5"},"then":{"age_min":21,"key":"x"}})"));
    EXPECT_TRUE(age.age);
    EXPECT_EQ(age.ageMin, 21);
    EXPECT_TRUE(age.thenKey.isEmpty());
    EXPECT_EQ(age.thenOp, "required");
    EXPECT_EQ(age.toJson().dump(), R"({"if":{"key":"abv","eq":"5"},"then":{"age_min":21}})");

    // Missing parts fall back to eq and required. Writing fills them in, with the absent ifValue
    // as null, so an empty rule does not come back as the text it was read from.
    const ShopAttrRule empty = ShopAttrRule::fromJson(parse(R"({"if":{},"then":{}})"));
    EXPECT_EQ(empty.ifOp, "eq");
    EXPECT_EQ(empty.thenOp, "required");
    EXPECT_TRUE(empty.ifKey.isEmpty() && empty.thenKey.isEmpty());
    EXPECT_EQ(empty.toJson().dump(), R"({"if":{"key":"","eq":null},"then":{"key":"","required":true}})");

    // Both sides carry two operators and one is kept. Their order in the text does not decide:
    // not_in is written first, yet in is taken.
    const ShopAttrRule in = ShopAttrRule::fromJson(parse(R"({"if":{"key":"a","gte":"2","lte":"9"},"then":{"key":"b","not_in":[1,2],"in":[4]}})"));
    EXPECT_EQ(in.ifOp, "gte");
    EXPECT_EQ(in.thenOp, "in");  // the first operator of the list that is a key
    EXPECT_EQ(*in.thenValue, parse("[4]"));
}

TEST(ShopTemplateRecords, BundleReading) {
    // The parts are read independently: a draft that is a text instead of an object counts as
    // absent and leaves current and versions intact.
    const ShopTemplateBundle b = ShopTemplateBundle::fromJson(parse(R"({"current":{"templateid":"t1","version":"3",
        "fields":[{"key":"a","type":"text"}],"rules":[{}]},"draft":"no","versions":[{"version":3,"state":1,"create_time":"2026-01-02"}]})"));
    ASSERT_TRUE(b.current);
    EXPECT_EQ(b.current->version, 3);
    EXPECT_EQ(b.current->fields.size(), 1);
    EXPECT_EQ(b.current->rules.size(), 1);
    EXPECT_FALSE(b.draft);
    ASSERT_EQ(b.versions.size(), 1);
    EXPECT_EQ(b.versions[0].createTime, "2026-01-02");
    EXPECT_FALSE(ShopTemplateBundle::fromJson(parse("[]")).current);
}

TEST(ShopTemplateChecks, OneField) {
    // This character takes one UTF-16 unit, so the two texts have 33 and 32 characters by
    // QString's count, one over the label limit and exactly at it.
    const QString long33 = QString(33, QChar(u'字'));
    const QString long32 = QString(32, QChar(u'字'));
    struct Case {
        ShopAdminField f;
        const char* want;  // "" passes
    };
    // A row with two faults fixes the order of the checks: with zh empty and en "a{" the missing
    // text is reported, not the bad character. Properties the type does not use are skipped, so a
    // text with the unit "m<" passes while a number with it fails.
    const Case cases[] = {
        {field("a", "text"), ""},
        {field("A1", "text"), "shop_err_key"},
        {field("1a", "text"), "shop_err_key"},
        {field("a-b", "text"), "shop_err_key"},
        {field(QString(33, 'a'), "text"), "shop_err_key"},
        {field(QString(32, 'a'), "text"), ""},
        {field("a", "colour"), "shop_err_type"},
        {with(field("a", "resource"), [](auto& f) { f.rkind = 5; }), "shopres_err_rkind"},
        {with(field("a", "text"), [](auto& f) { f.state = 2; }), "shop_err_state"},
        {with(field("a", "text"), [](auto& f) { f.max = 10001; }), "shop_err_max"},
        {with(field("a", "text"), [](auto& f) { f.max = -1; }), "shop_err_max"},
        {with(field("a", "number"), [](auto& f) { f.unit = QStringLiteral("m²"); }), ""},
        {with(field("a", "number"), [](auto& f) { f.unit = QStringLiteral("m<"); }), "shop_err_unit"},
        {with(field("a", "number"), [](auto& f) { f.unit = QString(17, 'm'); }), "shop_err_unit"},
        {with(field("a", "text"), [](auto& f) { f.unit = QStringLiteral("m<"); }), ""},  // a text has no unit
        {with(field("a", "text"), [&](auto& f) { f.labels = labels(long32); }), ""},
        {with(field("a", "text"), [&](auto& f) { f.labels = labels(long33); }), "shop_err_label_long"},
        {with(field("a", "text"), [](auto& f) { f.labels = labels("a{b"); }), "shop_err_label_bad"},
        {with(field("a", "text"), [](auto& f) { f.labels = labels("名", "  "); }), "shop_err_label_required"},
        {with(field("a", "text"), [](auto& f) { f.labels = labels("", "a{"); }), "shop_err_label_required"},
        {with(field("a", "multi"), [](auto& f) {
             f.options.clear();
             // The ids are distinct, so the count of 101 is the fault and not a duplicate.
             for (int i = 1; i <= 101; ++i) f.options.append(option(i));
         }), "shop_err_too_many_options"},
        {with(field("a", "single"), [](auto& f) { f.options.clear(); }), "shop_err_options_empty"},
        {with(field("a", "multi"), [](auto& f) { f.options[1].id = 0; }), "shop_err_option_id"},
        {with(field("a", "multi"), [](auto& f) { f.options[2].id = 1; }), "shop_err_option_dup"},
        {with(field("a", "multi"), [](auto& f) { f.options[0].state = 3; }), "shop_err_state"},
        {with(field("a", "multi"), [](auto& f) { f.options[0].labels = labels("x", ""); }), "shop_err_option_label"},
        {with(field("a", "text"), [](auto& f) { f.options = {option(0)}; }), ""},  // not checked
        {with(field("a", "number"), [](auto& f) { f.defaultValue = Json("12.5"); }), ""},
        {with(field("a", "number"), [](auto& f) { f.defaultValue = Json("-3"); }), "shopadm_rule_err_num"},
        {with(field("a", "number"), [](auto& f) { f.defaultValue = Json("1e3"); }), "shopadm_rule_err_num"},
        {with(field("a", "duration"), [](auto& f) { f.defaultValue = Json(90); }), ""},
        // A merchant's duration is a whole number: "1.5" could never be one.
        {with(field("a", "duration"), [](auto& f) { f.defaultValue = Json("90"); }), ""},
        {with(field("a", "duration"), [](auto& f) { f.defaultValue = Json("1.5"); }), "shopadm_rule_err_whole"},
        {with(field("a", "duration"), [](auto& f) { f.defaultValue = Json(1.5); }), "shopadm_rule_err_whole"},
        {with(field("a", "single"), [](auto& f) { f.defaultValue = Json("3"); }), ""},
        {with(field("a", "single"), [](auto& f) { f.defaultValue = Json("7"); }), "shopadm_rule_err_opt"},
        {with(field("a", "multi"), [](auto& f) { f.defaultValue = parse("[1,\"x\"]"); }), "shopadm_rule_err_opt"},
        {with(field("a", "multi"), [](auto& f) { f.defaultValue = parse("[1,2.0]"); }), "shopadm_rule_err_opt"},
    };
    for (const Case& c : cases) {
        const std::optional<QString> err = shopFieldError(c.f, nullptr);
        // No error becomes a null QString, which compares equal to the empty text of a passing
        // row.
        EXPECT_EQ(err.value_or(QString()), QString::fromUtf8(c.want)) << c.f.key.toStdString() << " " << c.f.type.toStdString();
    }
    // The same default was refused in the table, where the options end at 3. It is looked up among
    // the field's own ids, and the text "7" matches the number 7.
    ShopAdminField seven = field("a", "single");
    seven.options.append(option(7));
    seven.defaultValue = Json("7");
    EXPECT_FALSE(shopFieldError(seven, nullptr));
}

TEST(ShopTemplateChecks, PublishedTwinIsHeldFixed) {
    const ShopAdminField twin = field("color", "single");
    struct Case {
        ShopAdminField f;
        const char* want;
    };
    // Setting option 3 to state 0 passes while removing it fails: a published option can be
    // switched off, but its id has to stay. New options and new labels are free.
    const Case cases[] = {
        {with(twin, [](auto& f) { f.options[2].state = 0; }), ""},
        {with(twin, [](auto& f) { f.options.removeAt(2); }), "shop_err_option_removed"},
        {with(twin, [](auto& f) { f.type = QStringLiteral("multi"); }), "shop_err_immutable"},
        {with(twin, [](auto& f) { f.options.append(option(9)); }), ""},
        {with(twin, [](auto& f) { f.labels = labels("新"); }), ""},
    };
    for (const Case& c : cases) EXPECT_EQ(shopFieldError(c.f, &twin).value_or(QString()), QString::fromUtf8(c.want));
    ShopAdminField n = field("w", "number");
    n.unit = QStringLiteral("kg");
    EXPECT_EQ(shopFieldError(with(n, [](auto& f) { f.unit = QStringLiteral("g"); }), &n).value_or(QString()),
              "shop_err_immutable");
    ShopAdminField r = field("r", "resource");
    EXPECT_EQ(shopFieldError(with(r, [](auto& f) { f.rkind = 2; }), &r).value_or(QString()), "shop_err_immutable");
}

TEST(ShopTemplateChecks, TheWholeList) {
    // A fault carries the index of the field it is about, or -1 when it belongs to the list as a
    // whole, as with a missing field or too many of them.
    ShopAdminTemplate published;
    published.fields = {field("a", "text"), field("b", "single")};
    QList<ShopAdminField> many;
    // The fields k0 to k60 have a bad type and lack both a and b, so the first expectation also
    // shows that the count is checked before either of these.
    for (int i = 0; i < 61; ++i) many.append(field(QStringLiteral("k%1").arg(i), "bogus"));
    EXPECT_EQ(shopFieldsError(many, published), (ShopFieldsFault{-1, "shop_err_too_many_fields"}));
    // Sixty fields are within the limit, so the check goes on to the fields and stops at index 0.
    // With no published template there is no key to miss.
    many.removeLast();
    EXPECT_EQ(shopFieldsError(many, std::nullopt), (ShopFieldsFault{0, "shop_err_type"}));
    // A published key missing wins over the other fields' errors.
    EXPECT_EQ(shopFieldsError({field("a", "bogus")}, published), (ShopFieldsFault{-1, "shop_err_field_removed"}));
    // The second a also differs in type from the published one, yet the repeated key is what gets
    // reported, at the later of the two places.
    EXPECT_EQ(shopFieldsError({field("a", "text"), field("b", "single"), field("a", "number")}, published),
              (ShopFieldsFault{2, "shop_err_key_dup"}));
    EXPECT_EQ(shopFieldsError({field("a", "text"), field("b", "multi")}, published),
              (ShopFieldsFault{1, "shop_err_immutable"}));
    EXPECT_FALSE(shopFieldsError({field("b", "single"), field("a", "text"), field("c", "date")}, published));
}

TEST(ShopTemplateChecks, Rules) {
    // The types differ in what a rule may do with them: color and size offer options 1 to 3, abv
    // takes numbers and cure whole numbers. pic can be made required but can neither be compared
    // nor serve as a condition here, and room is refused as a target.
    ShopAdminField color = field("color", "multi");
    ShopAdminField size = field("size", "single");
    ShopAdminField abv = field("abv", "number");
    ShopAdminField pic = field("pic", "image");
    ShopAdminField room = field("room", "resource");
    ShopAdminField cure = field("cure", "duration");
    const QList<ShopAdminField> fields = {color, size, abv, pic, room, cure};
    auto rule = [](const char* json) { return ShopAttrRule::fromJson(Json::parse(json)); };
    struct Case {
        const char* rule;
        const char* want;
    };
    // The rows go from the condition to the result: first an unknown field or unsuited operator,
    // then an empty operand, then one that does not fit the field. An age of 0 or 100 is refused
    // and 99 passes. A rule cannot aim at its own condition field.
    const Case cases[] = {
        {R"({"if":{"key":"color","has":[1,3]},"then":{"key":"size","required":true}})", ""},
        {R"({"if":{"key":"nope","has":[1]},"then":{"key":"size","required":true}})", "shopadm_rule_err_if"},
        {R"({"if":{"key":"color","eq":[1]},"then":{"key":"size","required":true}})", "shopadm_rule_err_if"},
        {R"({"if":{"key":"pic","eq":"x"},"then":{"key":"size","required":true}})", "shopadm_rule_err_if"},
        {R"({"if":{"key":"color","has":[]},"then":{"key":"size","required":true}})", "shopadm_rule_err_if_value"},
        {R"({"if":{"key":"abv","gte":"  "},"then":{"key":"size","required":true}})", "shopadm_rule_err_if_value"},
        {R"({"if":{"key":"color","has":[8]},"then":{"key":"size","required":true}})", "shopadm_rule_err_opt"},
        {R"({"if":{"key":"abv","gte":"x"},"then":{"age_min":18}})", "shopadm_rule_err_num"},
        {R"({"if":{"key":"abv","gte":"5"},"then":{"age_min":0}})", "shop_err_min_age"},
        {R"({"if":{"key":"abv","gte":"5"},"then":{"age_min":100}})", "shop_err_min_age"},
        {R"({"if":{"key":"abv","gte":"5"},"then":{"age_min":99}})", ""},
        {R"({"if":{"key":"color","has":[1]},"then":{"key":"color","required":true}})", "shopadm_rule_err_then"},
        {R"({"if":{"key":"color","has":[1]},"then":{"key":"gone","required":true}})", "shopadm_rule_err_then"},
        {R"({"if":{"key":"color","has":[1]},"then":{"key":"room","required":true}})", "shopadm_rule_err_then"},
        {R"({"if":{"key":"color","has":[1]},"then":{"key":"pic","eq":"x"}})", "shopadm_rule_err_then"},
        {R"({"if":{"key":"color","has":[1]},"then":{"key":"pic","required":true}})", ""},
        {R"({"if":{"key":"color","has":[1]},"then":{"key":"size","in":[]}})", "shopadm_rule_err_then_value"},
        {R"({"if":{"key":"color","has":[1]},"then":{"key":"size","not_in":[9]}})", "shopadm_rule_err_opt"},
        {R"({"if":{"key":"color","has":[1]},"then":{"key":"abv","eq":"2.5"}})", ""},
        {R"({"if":{"key":"color","has":[1]},"then":{"key":"abv","in":["2"]}})", "shopadm_rule_err_then"},
        {R"({"if":{"key":"cure","gte":"90"},"then":{"key":"size","required":true}})", ""},
        {R"({"if":{"key":"cure","gte":"1.5"},"then":{"key":"size","required":true}})", "shopadm_rule_err_whole"},
        {R"({"if":{"key":"color","has":[1]},"then":{"key":"cure","eq":"0.5"}})", "shopadm_rule_err_whole"},
    };
    for (const Case& c : cases) EXPECT_EQ(shopAttrRuleError(rule(c.rule), fields).value_or(QString()), QString::fromUtf8(c.want)) << c.rule;
}

TEST(ShopTemplateChecks, EmptyValues) {
    EXPECT_TRUE(shopAttrEmptyValue(std::nullopt));
    EXPECT_TRUE(shopAttrEmptyValue(Json()));
    EXPECT_TRUE(shopAttrEmptyValue(Json(" ")));
    EXPECT_TRUE(shopAttrEmptyValue(Json::array()));
    // False and zero are answers, not gaps; counting them as empty would take a given value for a
    // missing one.
    EXPECT_FALSE(shopAttrEmptyValue(Json(false)));
    EXPECT_FALSE(shopAttrEmptyValue(Json(0)));
}

}  // namespace shop_template_records_test
}  // namespace zk
