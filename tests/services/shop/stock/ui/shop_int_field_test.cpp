// The whole-number field keeps what is typed or pasted: a text of digits within
// its length reports its number, anything else stays as it is, shows the field's
// error and reports -1, so no other number reaches the page.
#include "services/shop/stock/ui/shop_int_field.h"

#include "core/text/count_text.h"
#include "widgets/text_controller.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace zk::test {

// Every case builds its own controller and field, so neither text nor error carries over from one
// to the next. The checks then run in two steps: the state after the input, and the state after
// clearing it.
TEST(ShopIntFieldTest, WhatIsTypedStaysAndReportsItsNumberOrARefusal) {
    struct Case {
        const char* name;
        QString typed;
        bool paste;
        qint64 reported;
        bool refused;
    };
    const Case cases[] = {
        {"digits with leading zeros", QStringLiteral("007"), false, 7, false},
        {"six digits", QStringLiteral("123456"), true, 123456, false},
        {"letters and a minus inside", QStringLiteral("0a0-7"), false, -1, true},
        {"a seventh digit", QStringLiteral("1234567"), false, -1, true},
        {"a decimal comma", QStringLiteral("1,5"), false, -1, true},
        {"a plus sign", QStringLiteral("+5"), false, -1, true},
        {"a nul pasted", QStringLiteral("5") + QChar(u'\0') + QStringLiteral("abc"), true, -1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TextController text;
        QList<qint64> reported;
        std::unique_ptr<AppTextField> field(shopIntField(&text, QIcon(), "cap", "Capacity",
                                                         [&reported](qint64 n) { reported.append(n); }));
        if (c.paste) {
            // Pasting inserts the whole text in one edit, while keyClicks sends it character by
            // character. The nul case needs the paste, since its text must arrive whole, with
            // "abc" still behind the nul.
            QApplication::clipboard()->setText(c.typed);
            field->lineEdit()->paste();
        } else {
            QTest::keyClicks(field->lineEdit(), c.typed);
        }
        EXPECT_EQ(field->text(), c.typed) << "nothing dropped or cut";
        // last() needs a non-empty list, so a field that reported nothing must stop the test here.
        ASSERT_FALSE(reported.isEmpty());
        // Typing can report on the way to the full text, so the last report is the one that
        // counts: "1234567" ends at -1 even though its first six digits are a valid number.
        EXPECT_EQ(reported.last(), c.reported);
        EXPECT_EQ(field->shownError().has_value(), c.refused);
        // Clearing also covers the way out of a refusal: after "+5" the report goes from -1 to 0
        // and the error disappears.
        field->clear();
        EXPECT_EQ(reported.last(), 0) << "an empty field is 0";
        EXPECT_FALSE(field->shownError());
    }
    TextController text;
    // The field is built with an empty callback here. The given key names the inner line edit
    // while the outer widget keeps its general name, so a lookup by key finds the input itself.
    std::unique_ptr<AppTextField> field(shopIntField(&text, QIcon(), "cap", "Capacity", {}));
    EXPECT_EQ(field->objectName(), "app_text_field");
    EXPECT_EQ(field->lineEdit()->objectName(), "cap");
}

TEST(ShopIntFieldTest, TheCallerDecidesLengthEnabledAndError) {
    TextController text;
    // The options are enabled, error and length, in that order. The caller's error shows although
    // nothing has been typed.
    std::unique_ptr<AppTextField> field(
        shopIntField(&text, QIcon(), "days", "Days", {}, ShopIntFieldOpts{false, QString("Too many"), 2}));
    EXPECT_FALSE(field->lineEdit()->isEnabled());
    EXPECT_EQ(field->shownError(), std::optional<QString>("Too many"));
    TextController shortText;
    QList<qint64> reported;
    std::unique_ptr<AppTextField> two(shopIntField(&shortText, QIcon(), "ahead", "Ahead",
                                                   [&reported](qint64 n) { reported.append(n); },
                                                   ShopIntFieldOpts{true, std::nullopt, 2}));
    QTest::keyClicks(two->lineEdit(), "34");
    EXPECT_FALSE(two->shownError());
    EXPECT_EQ(reported.last(), 34);
    QTest::keyClicks(two->lineEdit(), "5");
    EXPECT_EQ(two->text(), "345") << "a third digit stays, refused, instead of being cut off";
    ASSERT_TRUE(two->shownError());
    // The refusal names the limit, 2, and not the three digits that were typed.
    EXPECT_EQ(*two->shownError(), zk::trCount(QStringLiteral("typed_num_long"), 2));
    EXPECT_EQ(reported.last(), -1);
}

}  // namespace zk::test
