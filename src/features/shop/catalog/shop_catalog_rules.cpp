/*
 * Pure helpers that turn catalogue values into what the pages show or send. Apart from the
 * translations they look up, their results depend on their arguments alone, and input that doesn't
 * fit gives an empty text or none instead of an exception.
 */
#include "features/shop/catalog/shop_catalog_rules.h"

#include "core/text/amount_format.h"
#include "core/text/count_text.h"
#include "core/text/shop_money.h"
#include "core/translator.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace zk {

QList<QPair<QString, QString>> shopCatalogFormOptions() {
    static const char* const names[] = {"physical", "virtual", "service", "slot", "rental", "subscription"};
    QList<QPair<QString, QString>> out;
    // The ids come from the positions, so "slot" is "4"; reordering the names would give the forms
    // other ids.
    for (int i = 0; i < 6; ++i)
        out.append({QString::number(i + 1), zk::tr(QStringLiteral("shop_form_") + QString::fromLatin1(names[i]))});
    return out;
}

ShopCatalogGrid ShopCatalogGrid::of(double width, double textScale) {
    ShopCatalogGrid g;
    // A width of 400 gives 2 columns, tiles of (400 - 24 - 8) / 2 = 184 and, at text scale 1, a
    // height of 184 + 6 + 16.8 + 2 + 16.8 + 4 = 229.6. A width of 1000 gives 6 columns of 156.
    g.columns = std::clamp(int(std::floor(width / 160.0)), 2, 6);
    // Two columns are the minimum even where they don't fit: a width of 20 would give -6, which is
    // raised to 0.
    g.tile = std::max(0.0, (width - 2 * kPad - (g.columns - 1) * kGap) / g.columns);
    g.line = 12.0 * textScale * 1.4;
    g.height = g.tile + 6 + g.line + 2 + g.line + 4;
    return g;
}

std::optional<QString> shopCatalogPrice(const QString& typed, const QString& currency) {
    return ShopMoney::parse(typed, currency);
}

QString shopCatalogPriceInput(const QString& amount, const QString& currency) {
    static const QRegularExpression integer(QRegularExpression::anchoredPattern(QStringLiteral("-?[0-9]+")));
    // The whole text has to match, so "12a" and "+5" both give "".
    if (!integer.match(amount).hasMatch()) return QString();
    const bool negative = amount.startsWith(QLatin1Char('-'));
    // The formatter gets digits without a sign: "-1250" goes in as "1250" and the minus is put
    // back in front of the result.
    const QString digits = negative ? amount.mid(1) : amount;
    const QString fixed = AmountFormat::fixed(digits, ShopCurrency::scale(currency));
    if (fixed.isEmpty()) return QString();
    return negative ? QStringLiteral("-") + fixed : fixed;
}

QString shopCatalogUseFailText(const ShopCatalogUseResult& result) {
    if (!result.key.isEmpty()) {
        const QString text = zk::tr(result.key);
        // A lookup that returns the key itself counts as untranslated, so the user sees a general
        // text and not a raw key.
        if (text != result.key) return text;
    }
    if (!result.violations.isEmpty())
        return zk::trCount(QStringLiteral("shopcat_use_violations"), result.violations.size());
    return zk::tr(QStringLiteral("shopcat_use_failed"));
}

QPair<QString, QString> shopCatalogMineArgs(const Json& arguments) {
    if (!arguments.is_object()) return {};
    return {shop_catalog_read::text(shop_catalog_read::at(arguments, "merchantid")),
            shop_catalog_read::text(shop_catalog_read::at(arguments, "catalogid"))};
}

// The tier matters in state 2 alone; a withdrawn entry of tier 1 gets the withdrawn badge.
std::optional<ShopCatalogBadge> shopCatalogStateBadge(const ShopCatalogMine& entry) {
    switch (entry.state) {
        case 2:
            if (entry.item.tier == 1)
                return ShopCatalogBadge{QStringLiteral("shopcat_badge_standard"), ShopCatalogTone::primary};
            return ShopCatalogBadge{QStringLiteral("shopcat_state_shared"), ShopCatalogTone::success};
        case 3:
            return ShopCatalogBadge{QStringLiteral("shopcat_state_unlisted"), ShopCatalogTone::critical};
        case 4:
            return ShopCatalogBadge{QStringLiteral("shopcat_state_review"), ShopCatalogTone::warn};
        case 5:
            return ShopCatalogBadge{QStringLiteral("shopcat_state_withdrawn"), ShopCatalogTone::neutral};
        default:
            return std::nullopt;
    }
}

QString shopCatalogKeyword(const QString& typed) {
    // Trimming comes first so that leading spaces don't use up the 64, which are UTF-16 units: a
    // character outside the basic plane takes two.
    return typed.trimmed().left(64);
}

int shopCatalogFilterCount(const ShopCatalogQuery& query) {
    return (query.form.isEmpty() ? 0 : 1) + (query.tier.isEmpty() ? 0 : 1);
}

}  // namespace zk
