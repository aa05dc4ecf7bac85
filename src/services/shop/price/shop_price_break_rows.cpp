/*
 * Builds the rows in one pass, so the order of the statements is the order on screen. Nothing is
 * calculated here: each figure is shown as the breakdown carries it, and every money text goes
 * through one lambda bound to the breakdown's currency. Rows for steps that did not happen are
 * left out, while base, quantity and line total always appear.
 */
#include "services/shop/price/shop_price_break_rows.h"

#include "core/text/count_text.h"
#include "core/text/shop_money.h"
#include "core/translator.h"

namespace zk {

// Takes a text equal to its key as a missing translation. The fallback returns code as it came in:
// "KG" looks up "shop_unit_kg", and without that key shows "KG".
QString shopUnitLabel(const QString& code) {
    const QString key = QStringLiteral("shop_unit_") + code.toLower();
    const QString text = zk::tr(key);
    return text == key ? code : text;
}

QList<ShopBreakRow> shopBreakRows(const ShopPriceBreakdown& b) {
    auto money = [&b](const QString& amount) { return ShopMoney::text(amount, b.currency); };
    QList<ShopBreakRow> rows;
    rows.append({QStringLiteral("shopr_break_base"), zk::tr(QStringLiteral("shopr_break_base")),
                 zk::tr(QStringLiteral("shopr_src_") + b.baseSrc), money(b.basePrice)});
    // The position in the list goes into the key, so two rules with the same name still get
    // different row keys.
    for (qsizetype i = 0; i < b.rules.size(); ++i) {
        const ShopBreakRule& r = b.rules[i];
        rows.append({QStringLiteral("shopr_break_rule_") + QString::number(i),
                     r.name.isEmpty() ? QStringLiteral("#") + r.ruleid : r.name,
                     money(r.before) + QStringLiteral(" → ") + money(r.after), money(r.after)});
    }
    // Closes the rule rows, so it needs at least one of them. The row after the additions works
    // the same way.
    if (!b.rules.isEmpty())
        rows.append(
            {QStringLiteral("shopr_break_unit"), zk::tr(QStringLiteral("shopr_break_unit")), {}, money(b.unitPrice)});
    for (qsizetype i = 0; i < b.adds.size(); ++i) {
        const ShopBreakAdd& a = b.adds[i];
        rows.append({QStringLiteral("shopr_break_add_") + QString::number(i),
                     a.name.isEmpty() ? zk::tr(QStringLiteral("shopr_add_") + a.kind) : a.name,
                     money(a.each) + QStringLiteral(" × ") + a.n, QStringLiteral("+") + money(a.amount)});
    }
    if (!b.adds.isEmpty())
        rows.append({QStringLiteral("shopr_break_per_unit"),
                     zk::tr(QStringLiteral("shopr_break_per_unit")),
                     {},
                     money(b.perUnit)});
    // The unit is optional: quantity "2" with a unit labelled "kg" gives "× 2 kg", without one "×
    // 2".
    QString qty = QStringLiteral("× ") + b.qty;
    if (!b.unit.isEmpty()) qty += QLatin1Char(' ') + shopUnitLabel(b.unit);
    rows.append({QStringLiteral("shopr_break_qty"), zk::tr(QStringLiteral("shopr_break_qty")), {}, qty});
    if (b.slotN > 0)
        rows.append({QStringLiteral("shopstk_break_slots"),
                     zk::tr(QStringLiteral("shopstk_break_slots")),
                     {},
                     QStringLiteral("× ") + QString::number(b.slotN)});
    // The two flags are strong and dividerAbove; no other row sets them.
    rows.append({QStringLiteral("shopr_break_line"),
                 zk::tr(QStringLiteral("shopr_break_line")),
                 {},
                 money(b.line),
                 true,
                 true});
    if (b.pointsLine) {
        // A missing and an empty per-unit figure are treated alike: the row then has no second
        // line.
        const QString each = b.pointsPerUnit.value_or(QString());
        rows.append(
            {QStringLiteral("shopr_break_points"), zk::tr(QStringLiteral("shopr_break_points")),
             each.isEmpty() ? QString() : zk::trCountOf(QStringLiteral("shopr_points_each"), {{QStringLiteral("v"), each}}, QStringLiteral("v")),
             zk::trCountOf(QStringLiteral("shopr_points_v"), {{QStringLiteral("v"), *b.pointsLine}}, QStringLiteral("v"))});
    }
    if (b.listPrice)
        rows.append(
            {QStringLiteral("shopr_break_list"), zk::tr(QStringLiteral("shopr_break_list")), {}, money(*b.listPrice)});
    return rows;
}

}  // namespace zk
