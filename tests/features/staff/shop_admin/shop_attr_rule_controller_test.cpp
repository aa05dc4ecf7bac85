/*
 * Exercises the page that edits one attribute rule, a condition on one field and a consequence for
 * another or a minimum age, and the helpers that turn rules, values and dates into text. Fixture
 * builds the controller with a fixed set of fields and records what it hands to its done callback.
 * Tests set the parts through the controller or type into its view, then call ok(), which either
 * leaves an error and keeps the page open or closes it with the finished rule.
 */
#include "features/staff/shop_admin/shop_attr_rule_controller.h"
#include "features/staff/shop_admin/ui/shop_attr_rule_view.h"

#include "support/test_util.h"
#include "widgets/ui/app_text_field.h"

#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace zk {
namespace shop_attr_rule_controller_test {

// One field for each kind of handling: colour has an option switched off (2), size an option
// without a name (2), weight a unit, and photo and room cannot be conditions. Tests index into
// this order, so a new field belongs at the end.
QList<ShopAdminField> fields() {
    QList<ShopAdminField> out;
    for (const char* json : {
             R"({"key":"colour","type":"multi","label":{"zh":"颜色","en":"Colour","ms":"Warna"},
                 "options":[{"id":1,"label":{"zh":"红","en":"Red","ms":"Merah"}},{"id":2,"label":{"zh":"绿","en":"Green","ms":"Hijau"},"state":0},
                            {"id":3,"label":{"zh":"蓝","en":"Blue","ms":"Biru"}}]})",
             R"({"key":"size","type":"single","label":{"zh":"尺码","en":"Size","ms":"Saiz"},
                 "options":[{"id":1,"label":{"zh":"小","en":"Small","ms":"Kecil"}},{"id":2,"label":{}}]})",
             R"({"key":"weight","type":"number","unit":"kg","label":{"zh":"重量","en":"Weight","ms":"Berat"}})",
             R"({"key":"photo","type":"image","label":{"zh":"图","en":"Photo","ms":"Foto"}})",
             R"({"key":"room","type":"resource","rkind":1,"label":{"zh":"房","en":"Room","ms":"Bilik"}})"})
        out.append(ShopAdminField::fromJson(Json::parse(json)));
    return out;
}

struct Fixture {
    std::unique_ptr<ShopAttrRuleController> page;
    // The outer optional tells whether done was called at all, the inner one is what it was called
    // with. Within an edit, an empty rule means deletion.
    std::optional<std::optional<ShopAttrRuleEdit>> closed;
    QList<QDate> wheel;  // initial, earliest, latest of the last pick
    // What the day picker answers; empty stands for a wheel dismissed without a choice.
    std::optional<QDate> day;
    explicit Fixture(std::optional<ShopAttrRule> rule = std::nullopt, QList<ShopAdminField> f = fields()) {
        ShopAttrRuleDeps deps;
        deps.rule = std::move(rule);
        deps.fields = std::move(f);
        deps.done = [this](std::optional<ShopAttrRuleEdit> e) { closed = e; };
        deps.pickDay = [this](QString, QDate initial, QDate min, QDate max) -> QCoro::Task<std::optional<QDate>> {
            wheel = {initial, min, max};
            co_return day;
        };
        page = std::make_unique<ShopAttrRuleController>(std::move(deps));
        page->onInit();
    }
};

TEST(ShopAttrRulePage, ChoicesSetTheFirstOperatorAndClearValues) {
    Fixture f;
    // Only fields that take a condition, in the fields' order; a consequence never names the condition field.
    QStringList ifKeys, thenKeys;
    for (const ShopAdminField& x : f.page->ifFields()) ifKeys << x.key;
    EXPECT_EQ(ifKeys, (QStringList{"colour", "size", "weight"}));
    f.page->setIfKey(QStringLiteral("weight"));
    EXPECT_EQ(f.page->rule().ifOp, "eq");
    f.page->setIfValue(Json("2.5"));
    f.page->setIfKey(QStringLiteral("colour"));
    // A new condition field brings its own first operator, and the 2.5 typed for weight goes,
    // since it would mean nothing among colour's options.
    EXPECT_EQ(f.page->rule().ifOp, "has");
    EXPECT_FALSE(f.page->rule().ifValue.has_value());
    for (const ShopAdminField& x : f.page->thenFields()) thenKeys << x.key;
    // Colour is left out as the condition field. Photo is offered here though it cannot be a
    // condition, and room is in neither list.
    EXPECT_EQ(thenKeys, (QStringList{"size", "weight", "photo"}));

    f.page->setThenKey(QStringLiteral("size"));
    EXPECT_EQ(f.page->rule().thenOp, "eq");
    f.page->setThenOp(QStringLiteral("in"));
    f.page->setThenValue(Json::array({1, 2}));
    f.page->setThenOp(QStringLiteral("eq"));
    EXPECT_FALSE(f.page->rule().thenValue.has_value());  // in to eq: the chosen ids go

    // Unticked to nothing: the value check of the confirm names the missing part.
    f.page->ok();
    // The condition value was cleared by the change to colour. The consequence lacks a value too,
    // but the condition is reported first.
    EXPECT_EQ(f.page->error(), "shopadm_rule_err_if_value");
    f.page->setIfValue(Json::array({1, 3}));
    EXPECT_TRUE(f.page->error().isEmpty());  // a change clears it
    f.page->ok();
    EXPECT_EQ(f.page->error(), "shopadm_rule_err_then_value");
    // This operator takes no value, so the rule is complete without one and is written as
    // "required":true.
    f.page->setThenOp(QStringLiteral("required"));
    f.page->ok();
    ASSERT_TRUE(f.closed.has_value() && f.closed->has_value());
    EXPECT_EQ((*f.closed)->rule->toJson().dump(), R"({"if":{"key":"colour","has":[1,3]},"then":{"key":"size","required":true}})");
}

TEST(ShopAttrRulePage, TheAgeIsReadOnConfirm) {
    struct Case {
        const char* typed;
        const char* error;
    };
    for (const Case& c : {Case{"0", "shop_err_min_age"}, Case{"", "shop_err_min_age"}, Case{"99", ""}, Case{"21", ""}}) {
        Fixture f;
        f.page->setIfKey(QStringLiteral("weight"));
        // The condition is made complete first, so that only the age can decide the outcome.
        f.page->setIfValue(Json("1"));
        f.page->setAge(true);
        f.page->setAgeText(QString::fromUtf8(c.typed), false);
        f.page->ok();
        EXPECT_EQ(f.page->error(), QString::fromUtf8(c.error)) << c.typed;
        if (!*c.error) {
            ASSERT_TRUE(f.closed && f.closed->has_value());
            EXPECT_EQ((*f.closed)->rule->ageMin, QString::fromUtf8(c.typed).toLongLong());
            // The text typed comes out as a bare JSON number: 99 gives {"age_min":99}, with no
            // quotes and no other key beside it.
            EXPECT_EQ((*f.closed)->rule->toJson()["then"].dump(), std::string(R"({"age_min":)") + c.typed + "}");
        }
    }
    // Without a field that takes a condition nothing can be confirmed.
    QList<ShopAdminField> only = fields().mid(3);
    Fixture g(std::nullopt, only);
    EXPECT_TRUE(g.page->ifFields().isEmpty());
    g.page->ok();
    EXPECT_EQ(g.page->error(), "shopadm_rule_err_if");

    // An existing rule can be deleted; a new one cannot.
    ShopAttrRule r;
    // Even an empty rule handed in counts as an existing one; it is being given at all that allows
    // the deletion.
    Fixture h(r);
    h.page->remove();
    ASSERT_TRUE(h.closed.has_value() && h.closed->has_value());
    EXPECT_FALSE((*h.closed)->rule.has_value());
    Fixture n;
    n.page->remove();
    EXPECT_FALSE(n.closed.has_value());
}

// A number, a duration or an age typed into the rule stays as typed; the confirm refuses it with its error
// and closes nothing ("2,5" is never 25, "1,5" minutes never 15, "200" never 20, and "1.5" minutes,
// which no merchant's whole-number duration could match, is no duration).
TEST(ShopAttrRulePage, TypedNumbersStayAsTypedAndAreRefusedOnConfirm) {
    QList<ShopAdminField> withDuration = fields();
    withDuration.append(ShopAdminField::fromJson(
        Json::parse(R"({"key":"cure","type":"duration","label":{"zh":"时长","en":"Cure","ms":"Masa"}})")));
    const struct {
        const char* ifKey;
        bool age;
        const char* field;
        const char* typed;
        const char* error;
    } cases[] = {
        {"weight", false, "shopadm_rule_if_value_text_field", "2,5", "shopadm_rule_err_num"},
        {"weight", false, "shopadm_rule_if_value_text_field", "-2", "shopadm_rule_err_num"},
        {"cure", false, "shopadm_rule_if_value_text_field", "1,5", "shopadm_rule_err_whole"},
        {"cure", false, "shopadm_rule_if_value_text_field", "12a", "shopadm_rule_err_whole"},
        {"cure", false, "shopadm_rule_if_value_text_field", "1.5", "shopadm_rule_err_whole"},
        {"weight", true, "shopadm_rule_age_field", "200", "shop_err_min_age"},
        {"weight", true, "shopadm_rule_age_field", "1,5", "shop_err_min_age"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " " + c.typed);
        Fixture f(std::nullopt, withDuration);
        // The view is made before the field is chosen, so the input looked up below comes from its
        // following the controller's changes.
        ShopAttrRuleView view(f.page.get());
        f.page->setIfKey(QString::fromLatin1(c.ifKey));
        if (c.age) {
            // A valid condition is needed here, or the confirm would stop at it and never reach
            // the age.
            f.page->setIfValue(Json("1"));
            f.page->setAge(true);
        }
        auto* field = view.findChild<AppTextField*>(QString::fromLatin1(c.field));
        ASSERT_TRUE(field && field->lineEdit());
        // Selecting everything lets the typed keys replace any text already in the field.
        field->lineEdit()->selectAll();
        // Real key events are sent, so a field that filtered or rewrote input, turning "2,5" into
        // 25, would be caught by the check after it.
        QTest::keyClicks(field->lineEdit(), QString::fromLatin1(c.typed));
        EXPECT_EQ(field->text(), QString::fromLatin1(c.typed));
        f.page->ok();
        EXPECT_EQ(f.page->error(), QString::fromLatin1(c.error));
        EXPECT_FALSE(f.closed.has_value());
        // Looked up afresh, since showing the error may have built the field again and the old
        // pointer could be stale.
        field = view.findChild<AppTextField*>(QString::fromLatin1(c.field));
        ASSERT_TRUE(field);
        EXPECT_EQ(field->text(), QString::fromLatin1(c.typed)) << "drawn again as typed";
    }
}

TEST(ShopAttrRulePage, ADateIsPickedOnTheWheel) {
    QList<ShopAdminField> f = fields();
    f.append(ShopAdminField::fromJson(Json::parse(R"({"key":"made","type":"date","label":{"zh":"a","en":"a","ms":"a"}})")));
    Fixture r(std::nullopt, f);
    r.page->setIfKey(QStringLiteral("made"));
    EXPECT_EQ(r.page->rule().ifOp, "eq");
    r.day.reset();
    // With false the picked day goes to the condition's value, as the checks on ifValue show.
    test::await(r.page->pickDate(false, QStringLiteral("When"), QDate(2024, 3, 1)));
    EXPECT_FALSE(r.page->rule().ifValue.has_value());  // dismissed
    ASSERT_EQ(r.wheel.size(), 3);
    EXPECT_EQ(r.wheel[1], QDate(1900, 1, 1));
    // The latest day follows the current year, so it is computed here and not written as a fixed
    // date.
    EXPECT_EQ(r.wheel[2], QDate(QDate::currentDate().year() + 50, 12, 31));
    r.day = QDate(2024, 3, 1);
    test::await(r.page->pickDate(false, QStringLiteral("When"), QDate(2024, 3, 1)));
    // The day is stored as text in year-month-day form with zeros filled in.
    EXPECT_EQ(r.page->rule().ifValue, Json("2024-03-01"));
}

TEST(ShopAttrRuleTexts, ValuesRulesAndDates) {
    const QList<ShopAdminField> f = fields();
    ShopAttrRule rule;
    rule.ifKey = QStringLiteral("colour");
    rule.ifOp = QStringLiteral("has");
    rule.ifValue = Json::array({1, 3});
    rule.thenKey = QStringLiteral("size");
    rule.thenOp = QStringLiteral("required");
    // The test packs answer keys; the values are the option names.
    EXPECT_EQ(shopAttrValueText(&f[0], rule.ifValue), "Redshoppay_sepBlue");
    EXPECT_EQ(shopAttrRuleText(rule, f), "shopadm_rule_if_v \u2192 shopadm_rule_then_required_v");

    struct Case {
        int field;  // -1 none
        Json value;
        const char* text;
    };
    const std::vector<Case> cases = {
        {1, Json(9), "#9"},            // an option the field no longer has
        {1, Json(2), "#2"},            // an option without a name
        {1, Json("1"), "Small"},       // a text id read as an integer
        {2, Json("1.5"), "1.5 kg"},    // a number with its unit
        {0, Json(3), "3"},             // multi, one value: as text
        {-1, Json("x"), "x"},
        {-1, Json(5), "5"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(shopAttrValueText(c.field < 0 ? nullptr : &f[c.field], c.value), QString::fromUtf8(c.text)) << c.text;
    // No value gives an empty text, not a placeholder or the unit alone.
    EXPECT_EQ(shopAttrValueText(&f[2], std::nullopt), "");

    // A switched-off option shows only while chosen.
    EXPECT_EQ(shopAttrVisibleOptions(f[0], Json::array({1})).size(), 2);
    // Option 2 is the switched-off one: with 1 chosen, options 1 and 3 are shown; with 2 chosen,
    // all three.
    EXPECT_EQ(shopAttrVisibleOptions(f[0], Json::array({2})).size(), 3);

    // Days and months past their end carry over: 2024 is a leap year with 29 days in February, so
    // the 30th is 1 March, and month 13 is January of the next year. One-digit parts are accepted,
    // while a missing or non-numeric part gives no date.
    EXPECT_EQ(shopYmd(QStringLiteral("2024-2-30")), QDate(2024, 3, 1));
    EXPECT_EQ(shopYmd(QStringLiteral("2024-13-01")), QDate(2025, 1, 1));
    EXPECT_EQ(shopYmd(QStringLiteral("2024-02")), std::nullopt);
    EXPECT_EQ(shopYmd(QStringLiteral("2024-ab-01")), std::nullopt);
    // Text ids are read as numbers, and one that is no number becomes 0 instead of being dropped,
    // so the positions are kept.
    EXPECT_EQ(shopAttrIds(Json::array({3, "x", "4"})), (QList<qint64>{3, 0, 4}));
}

}  // namespace shop_attr_rule_controller_test
}  // namespace zk
