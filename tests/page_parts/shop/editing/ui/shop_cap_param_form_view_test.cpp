// The capability parameter form as a caller drives it: one input per declared
// type, numbers typed and filtered, choices and the clear row reporting whole
// maps, and the inputs following the map the caller hands back.
#include "page_parts/shop/editing/ui/shop_cap_param_form.h"

#include "widgets/ui/app_pick_field.h"
#include "widgets/ui/app_record_row.h"
#include "widgets/ui/app_select_field.h"
#include "widgets/ui/app_text_field.h"
#include "widgets/ui/clamped_label.h"

#include <QLineEdit>
#include <QtTest/QTest>

#include <gtest/gtest.h>

namespace zk::test {

namespace shop_cap_param_form_view_test_detail {

// One declaration for each way the form can treat a parameter: text inputs for int and decimal,
// pick fields for bool, enum and set, a plain list, a store-only value, and "colour", a type that
// must end up as the unsupported line. The option values are numbers, which lets the tests check
// that choices come back as numbers and not as text.
QList<ShopParamDecl> allTypes() {
    const Json schema = parseJsonOrThrow(QByteArray(R"([
        {"key":"n","type":"int","min":1,"max":10},
        {"key":"rate","type":"decimal","scale":2,"unit":"%"},
        {"key":"on","type":"bool"},
        {"key":"size","type":"enum","options":[{"value":1,"name":"S"},{"value":2,"name":"L"}]},
        {"key":"days","type":"set","options":[{"value":1,"name":"Mon"},{"value":2,"name":"Tue"}]},
        {"key":"ids","type":"list","default":[1]},
        {"key":"owner","type":"int","store_only":true},
        {"key":"tint","type":"colour","name":"Tint"}])"));
    QList<ShopParamDecl> out;
    for (const Json& d : schema) out << ShopParamDecl::fromJson(d);
    return out;
}

// A caller as the pack editor is: keeps the map and hands it back to the form.
struct Caller {
    // The prefix is joined with each declared key to form the object names the tests search for,
    // so key "n" is found as "cap_x_n".
    explicit Caller(Json values, bool enabled = true) {
        ShopCapParamFormArgs a;
        a.decls = allTypes();
        a.values = std::move(values);
        a.enabled = enabled;
        a.keyPrefix = QStringLiteral("cap_x_");
        // Closes the loop between form and caller: the whole map is recorded, put into a copy of
        // the current args and set again. Nothing but the values changes, so declarations, prefix
        // and this callback survive each round.
        a.onChanged = [this](Json next) {
            // Copied, not moved, because the same map is handed back to the form below.
            reported.push_back(next);
            ShopCapParamFormArgs again = form->args();
            again.values = std::move(next);
            // This runs inside the form's own change report, so the form must cope with new args
            // while it is still handling an edit.
            form->setArgs(std::move(again));
        };
        form = std::make_unique<ShopCapParamForm>(std::move(a));
    }
    template <typename W>
    W* find(const char* name) const { return form->findChild<W*>(QString::fromLatin1(name)); }
    // Qt's meta-object system does not support class templates, so the search goes by the base
    // class and the result is cast down. The cast is valid just for names that belong to select
    // fields; a missing field stays null.
    AppSelectField<QString>* select(const char* name) const {
        return static_cast<AppSelectField<QString>*>(find<AppPickField>(name));
    }
    // Expects the field to exist, since the result of the search is dereferenced at once.
    QLineEdit* input(const char* name) const { return find<AppTextField>(name)->lineEdit(); }

    std::unique_ptr<ShopCapParamForm> form;
    std::vector<Json> reported;
};

}  // namespace shop_cap_param_form_view_test_detail

namespace cpfv = shop_cap_param_form_view_test_detail;

TEST(ShopCapParamFormTest, EveryTypeGetsItsInputAndStoreOnlyOnlyItsLine) {
    // The store-only parameter gets a value on purpose: even a set value must not bring up an
    // input for it.
    cpfv::Caller c(Json{{"owner", 5}});
    EXPECT_NE(c.find<AppTextField>("cap_x_n"), nullptr);
    EXPECT_NE(c.find<AppTextField>("cap_x_rate"), nullptr);
    EXPECT_NE(c.find<AppPickField>("cap_x_on"), nullptr);
    EXPECT_NE(c.find<AppPickField>("cap_x_size"), nullptr);
    EXPECT_NE(c.find<AppPickField>("cap_x_days"), nullptr);
    EXPECT_NE(c.find<QWidget>("cap_x_ids"), nullptr);
    EXPECT_NE(c.find<QWidget>("cap_x_owner_store_only"), nullptr);
    EXPECT_EQ(c.find<QWidget>("cap_x_owner"), nullptr) << "a store-only value is never edited here";
    auto* tint = c.find<QWidget>("cap_x_tint_unsupported");
    ASSERT_NE(tint, nullptr);
    // The label is compared with the bare text key, not with a translated sentence.
    EXPECT_EQ(tint->findChild<ClampedLabel*>()->text(), "shopparam_unsupported");
    EXPECT_EQ(c.find<QWidget>("cap_x_ids")->findChild<ClampedLabel*>()->text(), "shopparam_default")
        << "an unset list shows its default";
    EXPECT_EQ(c.select("cap_x_on")->text(), "shopparam_unset") << "unset shows the unset choice";
}

TEST(ShopCapParamFormTest, NumbersAreKeptAndReportedAsTypedMeans) {
    cpfv::Caller c(Json::object());
    QLineEdit* n = c.input("cap_x_n");
    // Keys are sent one by one, so the map can go out and come back between two characters. A form
    // that rewrote its text from the map would spoil the rest of the typing.
    QTest::keyClicks(n, "1a-2");
    EXPECT_EQ(n->text(), "1a-2") << "kept as typed: the value check refuses it";
    EXPECT_EQ(c.reported.back(), (Json{{"n", "1a-2"}})) << "not an integer: passed on as the text";
    n->clear();
    QTest::keyClicks(n, "1,5");
    EXPECT_EQ(n->text(), "1,5");
    EXPECT_EQ(c.reported.back(), (Json{{"n", "1,5"}})) << "never read as 15";
    n->clear();
    // The reported number is 12, and 12 is also what comes back. The input has to see that its
    // text already means 12 and leave the leading zero alone.
    QTest::keyClicks(n, "012");
    EXPECT_EQ(c.reported.back(), (Json{{"n", 12}}));
    EXPECT_EQ(n->text(), "012") << "the map handed back keeps what was typed";
    // Selecting first makes the next key replace the old text instead of adding to "012".
    n->selectAll();
    // Twenty digits exceed the largest signed 64-bit value, 9223372036854775807, so a conversion
    // would lose the number. The text is passed on instead.
    QTest::keyClicks(n, "12345678901234567890");
    EXPECT_EQ(n->text(), "12345678901234567890") << "past the old 18 characters, kept whole";
    EXPECT_EQ(c.reported.back(), (Json{{"n", "12345678901234567890"}})) << "past the 64-bit range: the text";

    QLineEdit* rate = c.input("cap_x_rate");
    // As a JSON number this would become 1.5 and lose the second decimal, so the expected value is
    // a string.
    QTest::keyClicks(rate, "1.50");
    EXPECT_EQ(c.reported.back()["rate"], Json("1.50")) << "decimals travel as text, trailing zero kept";
    rate->selectAll();
    QTest::keyClicks(rate, " ");
    EXPECT_FALSE(c.reported.back().contains("rate")) << "only blanks: unset";

    // A value from outside replaces the text.
    ShopCapParamFormArgs a = c.form->args();
    // Here 4 differs from what the input means, so the text must change, unlike the "012" case
    // where both agree. Errors are looked up by the declared key, without the prefix.
    a.values = Json{{"n", 4}};
    a.errors = {{"n", "too small"}};
    c.form->setArgs(std::move(a));
    EXPECT_EQ(c.input("cap_x_n")->text(), "4");
    EXPECT_EQ(c.find<AppTextField>("cap_x_n")->shownError(), std::optional<QString>("too small"));
}

TEST(ShopCapParamFormTest, ChoicesReportDeclaredValuesAndUnsetRemovesTheKey) {
    cpfv::Caller c(Json{{"on", true}, {"size", 1}});
    // Calls the field's callback directly, as if the choice had been made in the picker. The
    // picker deals in strings, so "2" has to be matched to the declared option to come back as the
    // number 2, while "on" stays in the map.
    c.select("cap_x_size")->args().onChanged("2");
    EXPECT_EQ(c.reported.back(), (Json{{"on", true}, {"size", 2}})) << "the number, as declared";
    c.select("cap_x_on")->args().onChanged("");
    EXPECT_EQ(c.reported.back(), (Json{{"size", 2}})) << "the unset choice removes the key";
    EXPECT_EQ(c.select("cap_x_on")->text(), "shopparam_unset") << "the field follows the map handed back";

    auto* clear = c.find<QWidget>("cap_x_days_clear");
    ASSERT_NE(clear, nullptr);
    // isHidden() looks at the widget's own flag, so it works although the form is never shown;
    // isVisible() would be false for the row in either state.
    EXPECT_TRUE(clear->isHidden()) << "nothing to clear while unset";
    // The order of choosing is kept: 2 before 1 is reported as [2, 1], not sorted into the
    // declared order.
    c.select("cap_x_days")->args().onChangedMulti({"2", "1"});
    EXPECT_EQ(c.reported.back()["days"], Json::array({2, 1}));
    EXPECT_FALSE(clear->isHidden());
    static_cast<AppActionRow*>(clear)->setFocus();
    // Clears through the keyboard: Space on the focused row must act like a click.
    QTest::keyClick(clear, Qt::Key_Space);
    EXPECT_FALSE(c.reported.back().contains("days"));
    EXPECT_TRUE(clear->isHidden());
}

TEST(ShopCapParamFormTest, ADisabledFormOffersNoEdit) {
    // "days" has a value, which would show the clear row in an enabled form. Its absence below is
    // therefore due to the disabled state and not to an empty set.
    cpfv::Caller c(Json{{"days", Json::array({1})}}, false);
    EXPECT_FALSE(c.find<AppTextField>("cap_x_n")->isEnabled());
    EXPECT_FALSE(c.select("cap_x_size")->tappable());
    EXPECT_FALSE(c.select("cap_x_days")->tappable());
    EXPECT_TRUE(c.find<QWidget>("cap_x_days_clear")->isHidden()) << "the clear row needs an enabled form";
}

}  // namespace zk::test
