/*
 * Derives which operations a catalogue entry offers, lists the unlisting reasons, and keeps
 * reference prices as typed text. Stored minor units become amount text when the rows are filled,
 * stay text while edited, and turn back into minor units through the library's check. Typing
 * refuses nothing, so error() has to be asked before minorUnits().
 */
#include "features/staff/shop_library_editor/shop_catalog_edit_parts.h"

#include "core/text/shop_money.h"

namespace zk {

// State 0 offers nothing at all. State 2 with tier 2 gives promote, unlist, takedown and remove;
// state 4 with tier 2 gives just the review flag, takedown and remove.
ShopCatStateOps ShopCatStateOps::of(qint64 state, qint64 tier) {
    ShopCatStateOps ops;
    const bool any = state != 0;
    ops.inReview = state == 4;
    ops.list = state == 1 || state == 3 || state == 5;
    ops.promote = state == 2 && tier == 2;
    ops.demote = tier == 1 && any;
    ops.unlist = state == 2;
    ops.takedown = any;
    ops.remove = any;
    return ops;
}

const QStringList& shopCatUnlistReasons() {
    static const QStringList reasons{QStringLiteral("fraud"), QStringLiteral("prohibited"), QStringLiteral("counterfeit"),
                                     QStringLiteral("misleading"), QStringLiteral("ip"), QStringLiteral("dup"),
                                     QStringLiteral("quality"), QStringLiteral("other")};
    return reasons;
}

// The other four reasons, misleading, dup, quality and other, give false.
bool shopCatReasonTakesDown(const QString& reason) {
    return reason == QLatin1String("prohibited") || reason == QLatin1String("ip") ||
           reason == QLatin1String("counterfeit") || reason == QLatin1String("fraud");
}

// Minor units and typed text share the type ShopRefPrices, so the compiler does not catch one
// passed for the other.
ShopCatRefRows ShopCatRefRows::fromStored(const ShopRefPrices& stored) {
    ShopCatRefRows rows;
    for (const auto& [cur, minor] : stored) rows.m_rows.append({cur, shopLibMoneyInput(minor, cur)});
    return rows;
}

void ShopCatRefRows::add() { m_rows.append({shopLibMoneyNewCurrency(m_rows), QString()}); }

void ShopCatRefRows::remove(int index) {
    if (index >= 0 && index < m_rows.size()) m_rows.removeAt(index);
}

void ShopCatRefRows::setCurrency(int index, const QString& currency) {
    if (index >= 0 && index < m_rows.size()) m_rows[index].first = currency;
}

void ShopCatRefRows::setAmount(int index, const QString& amount) {
    if (index >= 0 && index < m_rows.size()) m_rows[index].second = amount;
}

std::optional<QString> ShopCatRefRows::error() const { return shopCatalogRefError(m_rows); }

ShopRefPrices ShopCatRefRows::minorUnits() const { return shopLibMoneyCheck(m_rows).valid; }

// A first row whose currency is still empty counts as MYR too.
QString ShopCatRefRows::firstCurrency() const {
    if (m_rows.isEmpty() || m_rows.first().first.isEmpty()) return QStringLiteral("MYR");
    return m_rows.first().first;
}

QString shopCatRefLine(const ShopRefPrices& stored) {
    QStringList parts;
    for (const auto& [cur, minor] : stored) {
        const QString typed = shopLibMoneyInput(minor, cur);
        QString amount = typed;
        // The sign moves in front of the currency: -9.00 in MYR reads "-MYR 9.00".
        bool negative = amount.startsWith(QLatin1Char('-'));
        if (negative) amount.remove(0, 1);
        parts << (negative ? QStringLiteral("-") : QString()) + cur + QLatin1Char(' ') + amount;
    }
    return parts.join(QStringLiteral(" \u00b7 "));
}

}  // namespace zk
