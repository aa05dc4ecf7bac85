// The whole-number field refuses what is no digit or past its length and
// reports every change as a number.
#include "services/shop/stock/ui/shop_int_field.h"

#include "widgets/text_controller.h"

#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace zk::test {

TEST(ShopIntFieldTest, TypedTextIsFilteredAndReportedAsANumber) {
    TextController text;
    QList<qint64> reported;
    std::unique_ptr<AppTextField> field(shopIntField(&text, QIcon(), "cap", "Capacity",
                                                     [&reported](qint64 n) { reported.append(n); }));
    QTest::keyClicks(field->lineEdit(), "0a0-7");
    EXPECT_EQ(field->text(), "007");
    ASSERT_FALSE(reported.isEmpty());
    EXPECT_EQ(reported.last(), 7);
    QTest::keyClicks(field->lineEdit(), "12345");
    EXPECT_EQ(field->text(), "007123") << "a seventh digit is refused";
    EXPECT_EQ(reported.last(), 7123);
    field->clear();
    EXPECT_EQ(reported.last(), 0);
    EXPECT_EQ(field->objectName(), "app_text_field");
    EXPECT_EQ(field->lineEdit()->objectName(), "cap");
}

TEST(ShopIntFieldTest, TheCallerDecidesLengthEnabledAndError) {
    TextController text;
    std::unique_ptr<AppTextField> field(
        shopIntField(&text, QIcon(), "days", "Days", {}, ShopIntFieldOpts{false, QString("Too many"), 2}));
    EXPECT_FALSE(field->lineEdit()->isEnabled());
    EXPECT_EQ(field->shownError(), std::optional<QString>("Too many"));
    TextController shortText;
    std::unique_ptr<AppTextField> two(shopIntField(&shortText, QIcon(), "ahead", "Ahead", {}, ShopIntFieldOpts{true, std::nullopt, 2}));
    QTest::keyClicks(two->lineEdit(), "345");
    EXPECT_EQ(two->text(), "34") << "cut to the given length";
    EXPECT_FALSE(two->shownError());
}

}  // namespace zk::test
