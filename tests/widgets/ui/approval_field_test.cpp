// When an approval row stacks its label over its value, and what it shows.
#include "widgets/ui/approval_field.h"

#include <QCoreApplication>
#include <QLabel>

#include <gtest/gtest.h>

namespace zk {
namespace {

TEST(ApprovalFieldTest, StacksWhenTheValueKeepsLessThanSixCharacters) {
    const struct {
        double width;
        double scale;
        bool stacked;
    } cases[] = {
        {150, 1.0, true},   // a narrow window
        {167, 1.0, true},   // one short of 84 + 6 × 14
        {168, 1.0, false},
        {600, 1.0, false},  // a wide one
        {250, 2.0, true},   // larger text needs more room
        {252, 2.0, false},
        {0, 1.0, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ApprovalField::stacked(c.width, c.scale), c.stacked) << c.width << " at " << c.scale;
}

TEST(ApprovalFieldTest, ShowsADashForAnEmptyValueAndRearrangesOnResize) {
    ApprovalField field(QStringLiteral("Device"), QString(), QStringLiteral("row_value"));
    EXPECT_EQ(field.findChild<QLabel*>(QStringLiteral("row_value"))->text(), QStringLiteral("\u2014"));
    field.setValue(QStringLiteral("Pixel 8"));
    EXPECT_EQ(field.valueText(), QStringLiteral("Pixel 8"));
    field.resize(150, 60);
    field.show();
    EXPECT_TRUE(field.isStacked());
    QCoreApplication::processEvents();
    QLabel* value = field.findChild<QLabel*>(QStringLiteral("row_value"));
    QWidget* label = field.findChild<QWidget*>(QStringLiteral("approval_field_label"));
    EXPECT_LE(label->geometry().bottom(), value->geometry().top());  // one above the other
    field.resize(600, 40);
    QCoreApplication::processEvents();
    EXPECT_FALSE(field.isStacked());
    EXPECT_EQ(label->width(), ApprovalField::kLabelWidth);
    EXPECT_LE(label->geometry().right(), value->geometry().left());  // side by side
    EXPECT_EQ(label->geometry().top(), value->geometry().top());
}

}  // namespace
}  // namespace zk
