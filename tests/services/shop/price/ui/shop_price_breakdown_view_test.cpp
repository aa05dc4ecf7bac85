// The breakdown card: its rows in order under their value keys, the line
// total in bold after the divider, and the member hint only when asked for.
#include "services/shop/price/ui/shop_price_breakdown_view.h"

#include "widgets/ui/app_amount_text.h"
#include "widgets/ui/app_divider.h"
#include "widgets/ui/elided_label.h"

#include <QLayout>

#include <gtest/gtest.h>

namespace zk {
namespace shop_price_breakdown_view_test {

// The object names of the card's rows, dividers as "-", top to bottom.
QStringList shown(const ShopPriceBreakdownView& view) {
    QStringList out;
    QLayout* col = view.column();
    // Walks the layout rather than the child widgets, because the position in the layout is what
    // decides the order on screen.
    for (int i = 0; i < col->count(); ++i) {
        QWidget* w = col->itemAt(i)->widget();
        // Spacers and nested layouts have no widget and are skipped.
        if (!w) continue;
        out << (qobject_cast<AppDivider*>(w) ? QStringLiteral("-") : w->objectName());
    }
    return out;
}

// The search goes through the row first, because the amount label has the same object name in
// every row that the tests read. A missing row or label comes back as a text, so the comparison
// fails with a readable reason instead of a null pointer crash.
QString amountOf(const QWidget& view, const char* row) {
    auto* r = view.findChild<QWidget*>(row);
    if (!r) return "(no row)";
    auto* a = r->findChild<AppAmountText*>("shopr_break_amount");
    return a ? a->text() : "(no amount)";
}

TEST(ShopPriceBreakdownViewTest, RowsInOrderTheLineInBoldAndTheMemberHint) {
    // Amounts are texts in the currency's smallest unit: "1250" is drawn as SGD 12.50 and "1125"
    // as SGD 11.25. Two pieces at 1125 make the line of 2250, drawn as SGD 22.50.
    const Json value{
        {"currency", "SGD"},
        {"base", {{"src", "sku"}, {"price", "1250"}}},
        {"rules",
         Json::array({Json{{"ruleid", "9"}, {"name", "From 2 pieces"}, {"before", "1250"}, {"after", "1125"}}})},
        {"unit_price", "1125"},
        {"qty", "2"},
        {"line", "2250"},
        {"member_hint", true}};
    ShopPriceBreakdownView view(ShopPriceBreakdown::fromJson(value));
    EXPECT_EQ(view.objectName(), "shopr_break");
    // The rule row is named by its position, 0, and not by its ruleid 9.
    EXPECT_EQ(shown(view), (QStringList{"shopr_break_base", "shopr_break_rule_0", "shopr_break_unit", "shopr_break_qty",
                                        "-", "shopr_break_line", "shopr_break_member"}));
    EXPECT_EQ(amountOf(view, "shopr_break_rule_0"), "SGD 11.25");
    // The rule's main amount is the price after it; the line below shows the step from before to
    // after.
    EXPECT_EQ(view.findChild<QWidget*>("shopr_break_rule_0")->findChild<ElidedLabel*>("shopr_break_sub")->fullText(),
              "SGD 12.50 → SGD 11.25");
    EXPECT_EQ(view.findChild<QWidget*>("shopr_break_rule_0")->findChild<ElidedLabel*>("shopr_break_label")->fullText(),
              "From 2 pieces");
    EXPECT_EQ(amountOf(view, "shopr_break_qty"), "× 2");
    auto* line = view.findChild<QWidget*>("shopr_break_line")->findChild<AppAmountText*>("shopr_break_amount");
    EXPECT_EQ(line->text(), "SGD 22.50");
    EXPECT_EQ(line->font().weight(), QFont::Bold);
    // A second row is checked as well, so the test fails if the whole card turns bold.
    EXPECT_EQ(
        view.findChild<QWidget*>("shopr_break_qty")->findChild<AppAmountText*>("shopr_break_amount")->font().weight(),
        QFont::Normal);
    EXPECT_EQ(view.findChild<QWidget*>("shopr_break_qty")->findChild<QWidget*>("shopr_break_sub"), nullptr);

    // With no base, rules, unit price or quantity given, the base and quantity rows still stand,
    // while the rule and unit rows drop out. The hint given as the text "true" doesn't count.
    ShopPriceBreakdownView plain(ShopPriceBreakdown::fromJson(Json{{"line", "5"}, {"member_hint", "true"}}));
    EXPECT_EQ(shown(plain),
              (QStringList{"shopr_break_base", "shopr_break_qty", "-", "shopr_break_line"}));  // only true or 1
}

}  // namespace shop_price_breakdown_view_test
}  // namespace zk
