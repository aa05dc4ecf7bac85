/*
 * Drives a ShopFieldEditController directly and, where typed text matters, through a
 * ShopFieldEditView built over it, with no server behind either. Fixture gives the controller
 * callbacks that record what was asked and return answers the test chose beforehand, and the
 * result of the form arrives through the done callback into closed. A test therefore sets answer
 * or sheetAnswer first, calls or awaits the page, and then reads the page state, the error key and
 * closed. The error key tells which check refused a confirm, so the tests keep the other inputs
 * valid or break two at once on purpose.
 */
#include "features/staff/shop_admin/shop_field_edit_controller.h"
#include "features/staff/shop_admin/ui/shop_field_edit_view.h"

#include "support/test_util.h"
#include "widgets/ui/app_text_field.h"

#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace zk {
namespace shop_field_edit_controller_test {

ShopAdminField field(const char* json) { return ShopAdminField::fromJson(Json::parse(json)); }

// The option ids 1 and 3 leave a gap, so a new option shows how ids are chosen: it gets 4, neither
// the free 2 nor the count plus one.
const char* kColour = R"({"key":"colour","type":"single","label":{"zh":"颜色","en":"Colour","ms":"Warna"},
  "options":[{"id":1,"label":{"zh":"红","en":"Red","ms":"Merah"}},{"id":3,"label":{"zh":"蓝","en":"Blue","ms":"Biru"}}]})";

// The callbacks capture this, so a Fixture has to stay where it was built; a moved one would leave
// them writing into the old object.
struct Fixture {
    std::unique_ptr<ShopFieldEditController> page;
    QList<ShopMetaQuestion> asked;
    bool answer = true;
    // Returned each time the option sheet opens until a test changes it; empty means the sheet was
    // dismissed.
    std::optional<ShopLabels> sheetAnswer;
    // Three outcomes: outer empty is still open, outer set with inner empty is left without an
    // answer, both set is a confirmed edit. Inside that edit an empty field means the field is to
    // be deleted.
    std::optional<std::optional<ShopFieldEdit>> closed;  // outer: closed at all

    // No f opens the form for a new field; twin is the published counterpart, and passing one
    // locks the field's shape.
    explicit Fixture(std::optional<ShopAdminField> f = std::nullopt, std::optional<ShopAdminField> twin = std::nullopt,
                     QStringList taken = {}) {
        ShopFieldEditDeps deps;
        deps.field = std::move(f);
        deps.twin = std::move(twin);
        deps.taken = std::move(taken);
        deps.ask = [this](ShopMetaQuestion q) -> QCoro::Task<bool> {
            asked.append(q);
            co_return answer;
        };
        deps.editOption = [this](ShopLabels) -> QCoro::Task<std::optional<ShopLabels>> { co_return sheetAnswer; };
        deps.done = [this](std::optional<ShopFieldEdit> e) { closed = e; };
        page = std::make_unique<ShopFieldEditController>(std::move(deps));
        page->onInit();
    }
    // Gives all languages the same text, so a test can make the whole label valid, or empty, in
    // one call.
    void name(const QString& text) {
        for (const QString& lang : ShopLabels::langs()) page->setLabel(lang, text);
    }
};

// Takes one form through a row of refused confirms, mending one fault at a time, until it closes
// with the finished field.
TEST(ShopFieldEdit, ANewFieldIsCheckedOnConfirm) {
    Fixture f(std::nullopt, std::nullopt, {QStringLiteral("flour")});
    EXPECT_EQ(f.page->type(), "text");
    EXPECT_TRUE(f.page->on());
    EXPECT_FALSE(f.page->canDelete());
    f.page->ok();
    EXPECT_EQ(f.page->error(), "shop_err_key");
    EXPECT_FALSE(f.closed.has_value());

    // The key input drops what a key may not hold and stops at 32.
    EXPECT_EQ(f.page->setKey(QStringLiteral("Ma-te_ri al9")), "ate_rial9");
    // setKey returns the text it kept, so 40 letters come back as 32.
    EXPECT_EQ(f.page->setKey(QString(40, QLatin1Char('a'))).size(), 32);
    // The input keeps underscores, as ate_rial9 shows, yet a key of _x is still refused on
    // confirm.
    f.page->setKey(QStringLiteral("_x"));
    f.name(QStringLiteral("X"));
    f.page->ok();
    EXPECT_EQ(f.page->error(), "shop_err_key");
    // A taken key fails before any other check, even a bad label.
    f.page->setKey(QStringLiteral("flour"));
    // Two faults now stand together, the taken key and the empty label; the error reported shows
    // which check runs first.
    f.name(QString());
    f.page->ok();
    EXPECT_EQ(f.page->error(), "shop_err_key_dup");

    f.page->setKey(QStringLiteral("material"));
    // The spaces around the label are there to be trimmed: the confirmed field carries Material
    // without them.
    f.name(QStringLiteral(" Material "));
    f.page->setType(QStringLiteral("single"));
    f.page->ok();
    EXPECT_EQ(f.page->error(), "shop_err_options_empty");
    // Position -1 adds an option, while 0 and up edits the one at that place. The three added here
    // get ids 1, 2 and 3.
    for (const char* name : {"Cotton", "Linen", "Silk"}) {
        f.sheetAnswer = ShopLabels({{"zh", name}, {"en", name}, {"ms", name}});
        test::await(f.page->option(-1));
    }
    ASSERT_EQ(f.page->options().size(), 3);
    EXPECT_EQ(f.page->options()[2].id, 3);
    // removeOption goes by id, unlike option, which goes by position. Linen (2) leaves ids 1 and
    // 3, so Wool becomes 3 + 1 = 4 and the freed 2 is not used again.
    f.page->removeOption(2);
    f.sheetAnswer = ShopLabels({{"zh", "W"}, {"en", "Wool"}, {"ms", "W"}});
    test::await(f.page->option(-1));
    EXPECT_EQ(f.page->options().last().id, 4);  // one above the largest present
    f.sheetAnswer.reset();
    test::await(f.page->option(0));  // dismissed: nothing changes
    EXPECT_EQ(f.page->options()[0].labels.of("en"), "Cotton");
    f.page->ok();
    ASSERT_TRUE(f.closed.has_value() && f.closed->has_value());
    // Unwraps three optionals: that the form closed, that it gave an edit, and that the edit holds
    // a field. The assert above covers the first two.
    const ShopAdminField out = *(*f.closed)->field;
    EXPECT_EQ(out.key, "material");
    EXPECT_EQ(out.labels.of("en"), "Material");
    EXPECT_EQ(out.options.size(), 3);
}

// A typed maximum stays as typed, past five digits too; the confirm refuses what is no maximum with its
// error, never a cut or a dropped one ("1,000" is no 1000, "123456" no 12345).
TEST(ShopFieldEdit, ATypedMaximumStaysAsTypedAndIsRefused) {
    // A comma, a sixth digit, a letter, a sign, and a number above what a signed 64-bit integer
    // holds.
    for (const char* typed : {"1,000", "123456", "12a", "-5", "12345678901234567890"}) {
        Fixture f;
        // Declared after the fixture, so the view is destroyed first, while the controller it
        // points to is still alive.
        ShopFieldEditView view(f.page.get());
        f.page->setKey(QStringLiteral("material"));
        f.name(QStringLiteral("Material"));
        auto* field = view.findChild<AppTextField*>(QStringLiteral("shop_field_max_field"));
        ASSERT_TRUE(field && field->lineEdit());
        // Real key presses go through the line edit, so a length limit or validator there would
        // show up as missing characters; setMaxText would bypass both.
        QTest::keyClicks(field->lineEdit(), QString::fromLatin1(typed));
        EXPECT_EQ(field->text(), QString::fromLatin1(typed));
        f.page->ok();
        EXPECT_EQ(f.page->error(), QStringLiteral("shop_err_max")) << typed;
        EXPECT_FALSE(f.closed.has_value()) << typed;
    }
    // The same key and label with a valid five-digit maximum do close the form, so the refusals
    // above came from the maximum alone.
    Fixture f;
    f.page->setKey(QStringLiteral("material"));
    f.name(QStringLiteral("Material"));
    f.page->setMaxText(QStringLiteral("10000"));
    f.page->ok();
    ASSERT_TRUE(f.closed.has_value() && f.closed->has_value());
    EXPECT_EQ((*f.closed)->field->max, 10000);
}

// A label stays as typed, past its counter too; the confirm refuses it with its error and closes
// nothing, never saving the label cut to its first 32 characters.
TEST(ShopFieldEdit, ATypedLabelStaysAsTypedAndIsRefused) {
    const QString long33 = QString(33, QLatin1Char('a'));
    const struct {
        const char* input;
        QString typed;
        const char* error;
    } cases[] = {
        {"shop_field_label_en", long33, "shop_err_label_long"},
        {"shop_field_label_zh", long33, "shop_err_label_long"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.input) + " " + c.typed.toStdString());
        Fixture f;
        ShopFieldEditView view(f.page.get());
        f.page->setKey(QStringLiteral("material"));
        f.name(QStringLiteral("Material"));
        auto* edit = view.findChild<QLineEdit*>(QString::fromLatin1(c.input));
        ASSERT_NE(edit, nullptr);
        // Selecting everything makes the typed text replace what the input holds instead of adding
        // to it, so exactly 33 characters are left.
        edit->selectAll();
        QTest::keyClicks(edit, c.typed);
        EXPECT_EQ(edit->text(), c.typed);
        f.page->ok();
        EXPECT_EQ(f.page->error(), QString::fromLatin1(c.error));
        EXPECT_FALSE(f.closed.has_value());
    }
}

TEST(ShopFieldEdit, ATypeChangeKeepsWhatTheFormHeld) {
    Fixture f(field(R"({"key":"size","type":"single","label":{"zh":"a","en":"a","ms":"a"},
                        "options":[{"id":1,"label":{"zh":"S","en":"S","ms":"S"}}],"default":1,"locked":true})"));
    EXPECT_TRUE(f.page->lockedValue());
    // The default 1 belonged to the single choice and does not survive the change to number;
    // locked goes with it, since it cannot stand without a default.
    f.page->setType(QStringLiteral("number"));
    EXPECT_FALSE(f.page->defaultValue().has_value());
    EXPECT_FALSE(f.page->lockedValue());
    f.page->setType(QStringLiteral("single"));
    EXPECT_EQ(f.page->options().size(), 1);  // the options typed before stay

    f.page->setType(QStringLiteral("resource"));
    // The JSON named no rkind, so the switch to resource chose 1 by itself.
    EXPECT_EQ(f.page->rkind(), 1);
    f.page->setFilterable(true);
    f.page->setSearchable(true);
    // Whatever the two setters did, the form that is sent carries false for both on a resource
    // field.
    const Json json = f.page->edited().toJson();
    EXPECT_EQ(json["filterable"], false);
    EXPECT_EQ(json["searchable"], false);
    EXPECT_EQ(json["rkind"], 1);

    // Removing a default turns locked off and it cannot be set without one.
    Fixture g(field(R"({"key":"w","type":"number","unit":"kg","label":{"zh":"a","en":"a","ms":"a"},"default":"2","locked":true})"));
    g.page->setDefault(std::nullopt);
    EXPECT_FALSE(g.page->lockedValue());
    g.page->setLocked(true);
    EXPECT_FALSE(g.page->lockedValue());
}

TEST(ShopFieldEdit, DirtyGoesByTheSentForm) {
    // A number field in kg switched to text and back: the unit stayed, nothing changed.
    Fixture f(field(R"({"key":"w","type":"number","unit":"kg","label":{"zh":"a","en":"a","ms":"a"}})"));
    // The type alone makes the sent form differ. Had the unit been lost on the way, switching back
    // to number would still read as dirty.
    f.page->setType(QStringLiteral("text"));
    EXPECT_TRUE(f.page->dirty());
    f.page->setType(QStringLiteral("number"));
    EXPECT_FALSE(f.page->dirty());
    test::await(f.page->leave());
    EXPECT_TRUE(f.asked.isEmpty());
    ASSERT_TRUE(f.closed.has_value());
    EXPECT_FALSE(f.closed->has_value());  // left: no answer

    Fixture g(field(R"({"key":"w","type":"number","unit":"kg","label":{"zh":"a","en":"a","ms":"a"}})"));
    g.page->setMaxText(QStringLiteral("12"));  // a number has no maximum: still clean
    EXPECT_FALSE(g.page->dirty());
    g.page->setLabel(QStringLiteral("en"), QStringLiteral("Weight"));
    EXPECT_TRUE(g.page->dirty());
    // A declined question keeps the page open; an accepted one closes it with no answer, just as
    // leaving a clean form does.
    g.answer = false;
    test::await(g.page->leave());
    EXPECT_EQ(g.asked.size(), 1);
    EXPECT_FALSE(g.closed.has_value());
    g.answer = true;
    test::await(g.page->leave());
    ASSERT_TRUE(g.closed.has_value());
    EXPECT_FALSE(g.closed->has_value());

    // A unit from the server not in the list is offered last.
    Fixture h(field(R"({"key":"w","type":"number","unit":"bar","label":{"zh":"a","en":"a","ms":"a"}})"));
    // The empty choice comes first and bar last, so the 13 entries hold eleven other units between
    // them.
    EXPECT_EQ(h.page->unitChoices().first(), "");
    EXPECT_EQ(h.page->unitChoices().last(), "bar");
    EXPECT_EQ(h.page->unitChoices().size(), 13);
}

TEST(ShopFieldEdit, APublishedFieldKeepsItsShapeAndOptions) {
    const ShopAdminField colour = field(kColour);
    // The twin equals the field, so the form starts unchanged and what is locked comes from the
    // twin being there.
    Fixture f(colour, colour);
    EXPECT_TRUE(f.page->locked());
    EXPECT_FALSE(f.page->canDelete());
    // On a locked field setKey returns the key it kept, which is the old one.
    EXPECT_EQ(f.page->setKey(QStringLiteral("other")), "colour");
    f.page->setType(QStringLiteral("multi"));
    EXPECT_EQ(f.page->type(), "single");
    // Published options switch off but stay; a new one can go again.
    f.page->removeOption(3);
    EXPECT_EQ(f.page->options().size(), 2);
    f.page->setOptionOn(3, false);
    // Position 1 holds the option with id 3; state 0 is switched off.
    EXPECT_EQ(f.page->options()[1].state, 0);
    f.sheetAnswer = ShopLabels({{"zh", "绿"}, {"en", "Green"}, {"ms", "Hijau"}});
    test::await(f.page->option(-1));
    EXPECT_TRUE(f.page->published(1));
    // The new option got 3 + 1 = 4, an id the twin does not have, so it may be removed again.
    EXPECT_FALSE(f.page->published(4));
    f.page->removeOption(4);
    EXPECT_EQ(f.page->options().size(), 2);
    f.page->ok();
    ASSERT_TRUE(f.closed.has_value() && f.closed->has_value());

    // Deleting an unpublished field asks first.
    Fixture g(colour);
    EXPECT_TRUE(g.page->canDelete());
    g.answer = false;
    test::await(g.page->remove());
    EXPECT_EQ(g.asked.size(), 1);
    EXPECT_FALSE(g.closed.has_value());
    g.answer = true;
    test::await(g.page->remove());
    ASSERT_TRUE(g.closed.has_value() && g.closed->has_value());
    // An edit without a field is the answer for deletion, which sets it apart from leaving, where
    // there is no edit at all.
    EXPECT_FALSE((*g.closed)->field.has_value());

    // A hundred options: no more can be added.
    ShopAdminField many = colour;
    many.options.clear();
    for (int i = 1; i <= ShopAdminLimits::kMaxOptions; ++i) many.options.append(ShopAdminOption{i, colour.labels, 1});
    Fixture h(many);
    EXPECT_FALSE(h.page->canAddOption());
    // The sheet has an answer ready, so the unchanged size comes from the limit and not from a
    // dismissed sheet.
    h.sheetAnswer = ShopLabels({{"zh", "x"}, {"en", "x"}, {"ms", "x"}});
    test::await(h.page->option(-1));
    EXPECT_EQ(h.page->options().size(), ShopAdminLimits::kMaxOptions);
}

}  // namespace shop_field_edit_controller_test
}  // namespace zk
