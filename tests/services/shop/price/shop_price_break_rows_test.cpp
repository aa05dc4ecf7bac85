// The rows a price breakdown is shown in: which rows a breakdown gives, in
// order, with their labels, second lines and amounts; the lenient reading of
// the breakdown behind them.
#include "services/shop/price/shop_price_break_rows.h"

#include "core/registry.h"
#include "core/translator.h"

#include <gtest/gtest.h>

namespace zk {
namespace shop_price_break_rows_test {

// A few real texts; any other key as itself, or with its parameters in brackets.
class Texts : public Translator {
public:
    // Registration follows the object's lifetime: bound here, taken back with nullptr in the
    // destructor. A test therefore needs a local Texts before the first call that builds rows, and
    // none of its texts reach the next test.
    Texts() { Registry::instance().bind<Translator>(this); }
    ~Texts() override { Registry::instance().bind<Translator>(nullptr); }
    QString languageCode() const override { return "en_US"; }
    QString translate(const QString& key, const QMap<QString, QString>& params) const override {
        if (key == "shop_unit_kg") return "kg";
        // Without parameters the key stands for itself, so a row whose label has no text here
        // shows its key.
        if (params.isEmpty()) return key;
        QStringList parts{key};
        // QMap iterates in key order, so the bracketed form does not depend on the order in which
        // the parameters were added.
        for (auto it = params.cbegin(); it != params.cend(); ++it) parts.append(it.key() + "=" + it.value());
        return "[" + parts.join(' ') + "]";
    }
};

QStringList keys(const QList<ShopBreakRow>& rows) {
    QStringList out;
    for (const ShopBreakRow& r : rows) out << r.key;
    return out;
}

// The result points into the caller's list, so that list has to stay alive and unchanged while it
// is used. nullptr means that no row has the key.
const ShopBreakRow* row(const QList<ShopBreakRow>& rows, const QString& key) {
    for (const ShopBreakRow& r : rows)
        if (r.key == key) return &r;
    return nullptr;
}

TEST(ShopPriceBreakRowsTest, WhichRowsABreakdownShows) {
    Texts texts;
    struct Case {
        const char* name;
        Json value;
        QStringList rows;
    };
    // Amounts are strings of minor units, 1250 being MYR 12.50. The numbers hang together: the
    // rule takes 1250 to 1125, the add of 200 makes 1325 per unit, and 2 units make the line of
    // 2650.
    const Json full{
        {"currency", "MYR"},
        {"base", {{"src", "list"}, {"price", "1250"}}},
        {"rules", Json::array({Json{{"ruleid", "9"}, {"name", "From 2"}, {"before", "1250"}, {"after", "1125"}}})},
        {"unit_price", "1125"},
        {"adds",
         Json::array({Json{
             {"kind", "option"}, {"id", "3"}, {"name", "Oat milk"}, {"each", "200"}, {"n", "1"}, {"amount", "200"}}})},
        {"per_unit", "1325"},
        {"qty", "2"},
        {"slot_n", "3"},
        {"line", "2650"},
        {"points", {{"per_unit", "10"}, {"line", "20"}}},
        {"list_price", "1500"},
        {"member_hint", 1}};
    // Base, quantity and line are expected in every case, even for an array where a map belongs.
    // The other rows depend on their field being usable: slots of 0, points that are no map or a
    // null list price give no row. A rule entry of 7 still takes its numbered row and brings the
    // unit row along, although no unit price was sent.
    const std::vector<Case> cases{
        {"nothing applied",
         Json{{"currency", "MYR"}, {"base", {{"price", "1250"}}}, {"line", "1250"}},
         {"shopr_break_base", "shopr_break_qty", "shopr_break_line"}},
        {"not a map", Json::array({1, 2}), {"shopr_break_base", "shopr_break_qty", "shopr_break_line"}},
        {"everything",
         full,
         {"shopr_break_base", "shopr_break_rule_0", "shopr_break_unit", "shopr_break_add_0", "shopr_break_per_unit",
          "shopr_break_qty", "shopstk_break_slots", "shopr_break_line", "shopr_break_points", "shopr_break_list"}},
        {"slots 0, points not a map, list price null",
         Json{{"slot_n", 0}, {"points", "20"}, {"list_price", nullptr}, {"line", "1"}},
         {"shopr_break_base", "shopr_break_qty", "shopr_break_line"}},
        {"slots not numeric", Json{{"slot_n", "many"}}, {"shopr_break_base", "shopr_break_qty", "shopr_break_line"}},
        {"rules and adds not lists",
         Json{{"rules", "x"}, {"adds", Json::object()}},
         {"shopr_break_base", "shopr_break_qty", "shopr_break_line"}},
        {"a rule entry that is no map",
         Json{{"rules", Json::array({7})}},
         {"shopr_break_base", "shopr_break_rule_0", "shopr_break_unit", "shopr_break_qty", "shopr_break_line"}},
    };
    for (const Case& c : cases) {
        // Comparing whole key lists makes an extra, a missing or a moved row fail alike.
        EXPECT_EQ(keys(shopBreakRows(ShopPriceBreakdown::fromJson(c.value))), c.rows) << c.name;
    }
    // The source "list" is turned into a text key, and the two points figures go to different
    // places: 10 per unit to the second line, 20 for the line to the amount.
    const QList<ShopBreakRow> rows = shopBreakRows(ShopPriceBreakdown::fromJson(full));
    EXPECT_EQ(row(rows, "shopr_break_base")->sub, "shopr_src_list");
    EXPECT_EQ(row(rows, "shopr_break_points")->sub, "[shopr_points_each v=10]");
    EXPECT_EQ(row(rows, "shopr_break_points")->amount, "[shopr_points_v v=20]");
}

TEST(ShopPriceBreakRowsTest, LabelsSecondLinesAndAmounts) {
    Texts texts;
    const Json value{
        {"currency", "MYR"},
        {"base", {{"src", ""}, {"price", "1250"}}},
        {"rules", Json::array({Json{{"ruleid", "9"}, {"name", ""}, {"before", "1250"}, {"after", "1125"}},
                               Json{{"ruleid", "4"}, {"name", "Members"}, {"before", "1125"}, {"after", "x"}}})},
        {"unit_price", "1125"},
        {"adds", Json::array({Json{{"kind", "option"}, {"each", "200"}, {"n", "2"}, {"amount", "400"}}})},
        {"per_unit", "1525"},
        {"unit", "KG"},
        {"slot_n", 3},
        {"line", "1525"},
        {"points", {{"line", "20"}}},
        {"list_price", "-50"}};
    const QList<ShopBreakRow> rows = shopBreakRows(ShopPriceBreakdown::fromJson(value));
    // The values are key, label, second line and amount. Label and key are equal because Texts
    // returns a key it has no text for.
    const ShopBreakRow base{"shopr_break_base", "shopr_break_base", "shopr_src_sku", "MYR 12.50"};
    EXPECT_EQ(*row(rows, "shopr_break_base"), base);  // an empty source is the SKU's
    // The rule's id stands in for its empty name. The second line shows the step from before to
    // after, the amount just the price after it.
    const ShopBreakRow unnamed{"shopr_break_rule_0", "#9", "MYR 12.50 → MYR 11.25", "MYR 11.25"};
    EXPECT_EQ(*row(rows, "shopr_break_rule_0"), unnamed);
    const ShopBreakRow badAfter{"shopr_break_rule_1", "Members", "MYR 11.25 → ", ""};
    EXPECT_EQ(*row(rows, "shopr_break_rule_1"), badAfter);  // not an integer: an empty money text
    // Without a name the label is a key made from the kind. 200 each times 2 is 400, and the plus
    // marks it as added to the price.
    const ShopBreakRow add{"shopr_break_add_0", "shopr_add_option", "MYR 2.00 × 2", "+MYR 4.00"};
    EXPECT_EQ(*row(rows, "shopr_break_add_0"), add);
    EXPECT_EQ(row(rows, "shopr_break_qty")->amount, "× 1 kg");  // no quantity reads 1; the unit by its label
    // The slots are a number here and the string "3" in the other test; both are read.
    EXPECT_EQ(row(rows, "shopstk_break_slots")->amount, "× 3");
    const ShopBreakRow line{"shopr_break_line", "shopr_break_line", "", "MYR 15.25", true, true};
    EXPECT_EQ(*row(rows, "shopr_break_line"), line);
    const ShopBreakRow points{"shopr_break_points", "shopr_break_points", "", "[shopr_points_v v=20]"};
    EXPECT_EQ(*row(rows, "shopr_break_points"), points);  // no points per unit: no second line
    EXPECT_EQ(row(rows, "shopr_break_list")->amount, "-MYR 0.50");
    for (const ShopBreakRow& r : rows) EXPECT_EQ(r.strong, r.key == "shopr_break_line") << r.key.toStdString();

    // Texts knows no unit "Tray", so the row shows the unit as it was sent, capital included, and
    // not the lookup key. "KG" above did find its label under the lower-case key.
    const QList<ShopBreakRow> unknownUnit =
        shopBreakRows(ShopPriceBreakdown::fromJson(Json{{"qty", "1.5"}, {"unit", "Tray"}}));
    EXPECT_EQ(row(unknownUnit, "shopr_break_qty")->amount, "× 1.5 Tray");
}

}  // namespace shop_price_break_rows_test
}  // namespace zk
