// The template attribute input: what each type hands on for what the user
// does, the multiple choice's rows and add row, and a locked attribute.
#include "page_parts/shop/editing/ui/shop_attr_field.h"

#include "support/test_util.h"
#include "widgets/ui/app_pick_field.h"
#include "widgets/ui/app_record_row.h"
#include "widgets/ui/app_select_field.h"
#include "widgets/ui/app_switch.h"
#include "widgets/ui/app_text_field.h"

#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QtTest/QTest>

#include <gtest/gtest.h>

namespace zk::test {

namespace shop_attr_field_test_detail {

// Every attribute built here has the same three options: ids 3 and 5 carry 1 as their second
// number, id 7 carries 2 and counts as inactive below. A max of 0 means no limit, both for a
// text's length and for the number of chosen items.
ShopField fieldOf(const char* key, const char* type, qint64 max = 0, bool locked = false) {
    ShopField f;
    f.key = QString::fromLatin1(key);
    f.type = QString::fromLatin1(type);
    f.max = max;
    f.locked = locked;
    f.options = {{3, 1, QStringLiteral("Red")}, {5, 1, QStringLiteral("Blue")}, {7, 2, QStringLiteral("Old")}};
    return f;
}

// Builds one attribute input whose ports answer by themselves and records what passes through
// them. The lambdas capture this fixture's address, so a fixture has to stay where it was built
// and must not be moved.
struct AttrFixture {
    AttrFixture(ShopField field, Json value) {
        ShopAttrFieldArgs a;
        a.field = std::move(field);
        a.value = std::move(value);
        a.keyPrefix = QStringLiteral("shop_attr_");
        a.onChanged = [this](const Json& v) { handed.push_back(v); };
        // Answers with the last option offered, so a test can foresee the pick: offered 3 and 5 it
        // takes 5, offered only 3 it takes 3. An empty list gives no pick.
        a.ports.pickOption = [this](QString, QList<ShopOption> options) -> QCoro::Task<std::optional<qint64>> {
            for (const ShopOption& o : options) offered << o.id;
            co_return options.isEmpty() ? std::nullopt : std::optional<qint64>(options.last().id);
        };
        // Keeps the three dates it was called with, so an empty bounds list shows that the picker
        // was not opened. The answer is 2026-03-09 whatever the bounds are.
        a.ports.pickDate = [this](QString, QDate initial, QDate min, QDate max) -> QCoro::Task<std::optional<QDate>> {
            bounds = {initial, min, max};
            co_return QDate(2026, 3, 9);
        };
        // A fixed day keeps the start date and the upper bound of the date test the same on every
        // run.
        a.ports.today = [] { return QDate(2026, 12, 28); };
        // Built in the constructor's body, when the recording members already exist, so a callback
        // fired during construction would have somewhere to write.
        field_ = std::make_unique<ShopAttrField>(std::move(a));
    }
    // findChild searches all levels below the input and gives nullptr when no child has both this
    // type and this name. Tests use that to prove that a control is absent.
    template <typename W>
    W* find(const QString& name) const { return field_->findChild<W*>(name); }

    std::unique_ptr<ShopAttrField> field_;
    std::vector<Json> handed;
    QList<qint64> offered;
    QList<QDate> bounds;
};

}  // namespace shop_attr_field_test_detail

using namespace shop_attr_field_test_detail;

TEST(ShopAttrFieldTest, TypedTextsHandOnByType) {
    // The wanted value is Json, so its type is checked too: nullptr stands for JSON null, and
    // "12.5" as a text differs from the number 12.5.
    struct Case { const char* type; const char* typed; Json want; };
    const Case cases[] = {
        {"text", "  cotton ", "cotton"}, {"text", "   ", nullptr},
        {"number", "12.5", "12.5"},      {"number", " ", nullptr},
        {"duration", "12.5", nullptr},   {"duration", "90", 90},
    };
    // Text is trimmed, and blanks alone hand on null. A number stays the typed text, so no
    // decimals are lost, while a duration becomes a whole number: "90" gives 90 and "12.5" gives
    // null.
    for (const Case& c : cases) {
        AttrFixture fx(fieldOf("k", c.type), nullptr);
        auto* box = fx.find<AppTextField>(QStringLiteral("shop_attr_k"));
        ASSERT_NE(box, nullptr) << c.type;
        // Keys arrive one by one and each may hand on a value in between, so only the last one is
        // compared.
        QTest::keyClicks(box->lineEdit(), QString::fromLatin1(c.typed));
        // Has to stop the test here, since back() on an empty vector is undefined.
        ASSERT_FALSE(fx.handed.empty()) << c.type << c.typed;
        EXPECT_EQ(fx.handed.back(), c.want) << c.type << " '" << c.typed << "'";
    }
}

TEST(ShopAttrFieldTest, LabelsCarryRequiredMarkKeyAndUnit) {
    ShopField f = fieldOf("colour", "text");
    // Without a label the key is shown in its place.
    EXPECT_EQ(shopAttrLabel(f), QStringLiteral("colour"));
    f.label = QStringLiteral("Colour");
    f.required = true;
    EXPECT_EQ(shopAttrLabel(f), QStringLiteral("Colour *"));
    f.unit = QStringLiteral("kg");
    AttrFixture fx(f, nullptr);
    auto* label = fx.find<QLabel>(QStringLiteral("app_text_field_label"));
    ASSERT_NE(label, nullptr);
    // Only the start and the closing bracket are checked, which leaves the wording of the unit
    // between them free.
    EXPECT_TRUE(label->text().startsWith(QStringLiteral("Colour * ("))) << label->text().toStdString();
    EXPECT_TRUE(label->text().endsWith(QStringLiteral(")")));
}

TEST(ShopAttrFieldTest, TextLimitFollowsMax) {
    AttrFixture none(fieldOf("k", "text", 0), nullptr);
    EXPECT_FALSE(none.find<AppTextField>(QStringLiteral("shop_attr_k"))->args().maxLength.has_value());
    AttrFixture twenty(fieldOf("k", "text", 20), nullptr);
    EXPECT_EQ(twenty.find<AppTextField>(QStringLiteral("shop_attr_k"))->args().maxLength, 20);
}

TEST(ShopAttrFieldTest, MultiShowsChosenItemsRemovesAsTextAndAddsAnOffer) {
    // Stored ids may be numbers or texts. 5 is found among the options, while "9" matches none and
    // shows as its id after a hash sign.
    AttrFixture fx(fieldOf("c", "multi"), Json::array({5, "9"}));
    auto* first = fx.find<QWidget>(QStringLiteral("shop_attr_c_item_0"));
    auto* second = fx.find<QWidget>(QStringLiteral("shop_attr_c_item_1"));
    ASSERT_TRUE(first && second);
    EXPECT_NE(first->findChild<QLabel*>()->text().indexOf(QStringLiteral("Blue")), -1);
    EXPECT_EQ(second->findChild<QLabel*>()->text(), QStringLiteral("#9"));
    // Only active options not chosen yet are offered.
    await(fx.field_->model().addTask());
    // Of the three options 5 is already chosen and 7 is inactive, so 3 is left.
    EXPECT_EQ(fx.offered, (QList<qint64>{3}));
    // The new id goes to the end as a number, and the elements before it keep their form, the text
    // "9" included.
    EXPECT_EQ(fx.handed.back(), Json::array({5, "9", 3}));

    // An item given as the number 5 goes with an element given as the text 5.
    fx.field_->setValue(Json::array({"5", 3, 5}));
    // Row 2 is the number 5. Removal compares ids as texts, so "5" in row 0 goes with it and [“5”,
    // 3, 5] becomes [3].
    fx.find<QToolButton>(QStringLiteral("shop_attr_c_del_2"))->click();
    EXPECT_EQ(fx.handed.back(), Json::array({3}));
}

TEST(ShopAttrFieldTest, AnEditShowsAtOnceAndTheNextEditStartsFromIt) {
    // Two adds in a row keep both; nobody hands the value back in between.
    AttrFixture multi(fieldOf("c", "multi"), Json::array());
    // The first add is offered 3 and 5 and takes 5. The second is offered only 3, which works only
    // if the input already holds its own first edit.
    await(multi.field_->model().addTask());
    await(multi.field_->model().addTask());
    EXPECT_EQ(multi.handed.back(), Json::array({5, 3}));
    // Widgets given to deleteLater stay findable until this event is delivered. Flushing it first
    // makes sure that the row found next is one that remains.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_NE(multi.find<QWidget>(QStringLiteral("shop_attr_c_item_1")), nullptr);

    // A single choice shows the option picked and drops the error it had.
    ShopAttrFieldArgs a;
    a.field = fieldOf("roast", "single");
    a.error = QStringLiteral("required");
    a.keyPrefix = QStringLiteral("shop_attr_");
    a.onChanged = [](const Json&) {};
    // Made by hand because the fixture has no way to pass an error text.
    ShopAttrField single(std::move(a));
    single.model().set(Json(5));
    // Searched by type alone, as the input holds a single select of this kind.
    auto* select = single.findChild<AppSelectField<qint64>*>();
    ASSERT_NE(select, nullptr);
    EXPECT_EQ(select->args().value, std::optional<qint64>(5));
    EXPECT_FALSE(select->args().errorText.has_value());
}

TEST(ShopAttrFieldTest, MultiAddRowGoesAtMaxOrWhenEveryActiveOptionIsChosen) {
    struct Case { qint64 max; Json value; bool add; };
    const Case cases[] = {
        {2, Json::array({3}), true},
        {2, Json::array({3, 9}), false},
        {0, Json::array({3, 5}), false},  // the inactive option is never offered
        {0, nullptr, true},
    };
    // With max 2, [3] leaves room and [3, 9] does not, although 9 is no known option: stored items
    // count, known or not. Null reads as an empty list, so the add row shows.
    for (const Case& c : cases) {
        AttrFixture fx(fieldOf("c", "multi", c.max), c.value);
        EXPECT_EQ(fx.find<AppActionRow>(QStringLiteral("shop_attr_c_add")) != nullptr, c.add) << c.value.dump();
    }
}

TEST(ShopAttrFieldTest, LockedAttributeTakesNoEdit) {
    AttrFixture text(fieldOf("t", "text", 0, true), "x");
    // Each kind shows its lock in its own way: a text box is read-only, a switch is disabled, and
    // a multiple choice has no delete or add controls at all.
    EXPECT_TRUE(text.find<AppTextField>(QStringLiteral("shop_attr_t"))->args().readOnly);
    AttrFixture flag(fieldOf("b", "bool", 0, true), true);
    EXPECT_FALSE(flag.find<AppSwitch>(QStringLiteral("shop_attr_b"))->isEnabled());
    AttrFixture multi(fieldOf("m", "multi", 0, true), Json::array({3}));
    EXPECT_EQ(multi.find<QToolButton>(QStringLiteral("shop_attr_m_del_0")), nullptr);
    EXPECT_EQ(multi.find<AppActionRow>(QStringLiteral("shop_attr_m_add")), nullptr);
    AttrFixture date(fieldOf("d", "date", 0, true), "2020-01-02");
    // Starts the task directly, past the widget, so the lock must hold in the model and not just
    // in what can be tapped.
    await(date.field_->model().dateTask());
    EXPECT_TRUE(date.bounds.isEmpty());
    EXPECT_TRUE(date.handed.empty());
}

TEST(ShopAttrFieldTest, DateOpensTheWheelInItsBoundsAndFollowsOutsideValues) {
    AttrFixture fx(fieldOf("d", "date"), "not a date");
    // The stored text is no date, so the picker starts at today instead.
    await(fx.field_->model().dateTask());
    // Guards the three index reads below.
    ASSERT_EQ(fx.bounds.size(), 3);
    EXPECT_EQ(fx.bounds[0], QDate(2026, 12, 28));
    EXPECT_EQ(fx.bounds[1], QDate(1900, 1, 1));
    // The upper bound is the first day of the year fifty years after the fixed today: 2026 + 50 =
    // 2076.
    EXPECT_EQ(fx.bounds[2], QDate(2076, 1, 1));
    EXPECT_EQ(fx.handed.back(), "2026-03-09");
    fx.field_->setValue("2027-05-01");
    EXPECT_EQ(fx.find<AppPickField>(QStringLiteral("shop_attr_d"))->text(), QStringLiteral("2027-05-01"));

    // A text field keeps what the user typed.
    AttrFixture text(fieldOf("t", "text"), "a");
    text.find<AppTextField>(QStringLiteral("shop_attr_t"))->lineEdit()->setText(QStringLiteral("typed"));
    // Unlike the date above, a text box does not follow a value set from outside, which would
    // otherwise overwrite typing in progress.
    text.field_->setValue("b");
    EXPECT_EQ(text.find<AppTextField>(QStringLiteral("shop_attr_t"))->text(), QStringLiteral("typed"));
}

TEST(ShopAttrFieldTest, SingleReadsATextIdAndUnknownTypesShowUnsupported) {
    // The text "3" has to match the option whose id is the number 3.
    AttrFixture single(fieldOf("s", "single"), "3");
    EXPECT_EQ(single.find<AppPickField>(QStringLiteral("shop_attr_s"))->text(), QStringLiteral("Red"));
    AttrFixture colour(fieldOf("x", "color"), nullptr);
    EXPECT_NE(colour.find<QLabel>(QStringLiteral("shop_attr_x")), nullptr);
    AttrFixture image(fieldOf("i", "image"), nullptr);  // no builder
    EXPECT_NE(image.find<QLabel>(QStringLiteral("shop_attr_i")), nullptr);
}

}  // namespace zk::test
