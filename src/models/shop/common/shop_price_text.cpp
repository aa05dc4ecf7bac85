/*
 * Turns an amount and its currency into the styled pieces of a one-line price. The money text is
 * first split at its last blank and its point, then each part gets a size from one ladder derived
 * from the size of the whole part, and wording and a struck list price are put around it. Nothing
 * is kept between calls.
 */
#include "models/shop/common/shop_price_text.h"

#include "core/text/amount_format.h"
#include "core/text/shop_money.h"
#include "core/translator.h"

namespace zk {

namespace shop_price_detail {

constexpr int kLevels[] = {10, 11, 12, 13, 14, 16, 20, 28};

}  // namespace shop_price_detail

// Relies on kLevels rising: the last level that fits wins. Below 10 the result is still 10, so no
// text gets smaller than that.
int ShopPriceLook::levelAtMost(double x) {
    int best = shop_price_detail::kLevels[0];
    for (int level : shop_price_detail::kLevels)
        if (level <= x) best = level;
    return best;
}

int ShopPriceLook::minorOf(int size) {
    return levelAtMost(0.8 * size);
}

// One ladder step below minorOf: size 28 gives 22.4, so minor 20 and tiny 16. At minor 10 no lower
// level exists and tiny stays 10.
int ShopPriceLook::tinyOf(int size) {
    const int minor = minorOf(size);
    int best = minor;
    for (int level : shop_price_detail::kLevels)
        if (level < minor) best = level;
    return best;
}

std::optional<ShopPriceParts> ShopPriceLook::parts(const QString& amount, const QString& currency) {
    const QString money = ShopMoney::text(amount, currency);
    if (money.isEmpty()) return std::nullopt;
    // The last blank parts currency from number, and the prefix keeps it: "-MYR 12.50" becomes
    // "-MYR ", "12" and ".50".
    const qsizetype blank = money.lastIndexOf(QLatin1Char(' '));
    const QString prefix = blank < 0 ? QString() : money.left(blank + 1);
    const QString number = money.mid(prefix.size());
    const qsizetype point = number.indexOf(QLatin1Char('.'));
    if (point < 0) return ShopPriceParts{prefix, number, QString()};
    return ShopPriceParts{prefix, number.left(point), number.mid(point)};
}

std::optional<QList<ShopPriceSpan>> ShopPriceLook::spans(const QString& amount, const QString& currency, bool each,
                                                         bool ranged, int size, const QString& list, int weight) {
    const auto p = parts(amount, currency);
    if (!p) return std::nullopt;
    const int minor = minorOf(size);
    const int tiny = tinyOf(size);
    QList<ShopPriceSpan> group;
    if (!p->prefix.isEmpty()) group.append({p->prefix, minor, 600});
    group.append({p->whole, size, weight});
    if (!p->decimals.isEmpty()) group.append({p->decimals, minor, 600});

    // The translated wording places the price at "@p". Without a range the wording is the marker
    // alone, and a translation lacking it leaves the bare price.
    const QString marker = QStringLiteral("@p");
    const QString wording = ranged ? tr(QStringLiteral("shop_price_from")) : marker;
    const qsizetype at = wording.indexOf(marker);
    const QString before = at < 0 ? QString() : wording.left(at);
    const QString after = at < 0 ? QString() : wording.mid(at + marker.size());

    QList<ShopPriceSpan> out;
    if (!before.isEmpty()) out.append({before, tiny, 400});
    out += group;
    if (!after.isEmpty()) out.append({after, tiny, 400});
    if (each) out.append({tr(QStringLiteral("shop_price_each")), tiny, 400});
    const auto listValue = ShopAmount::ofFiat(list, currency).value();
    const auto value = ShopAmount::ofFiat(amount, currency).value();
    // A list price shows when both amounts are readable and it is strictly higher; an equal one
    // would suggest a discount that does not exist.
    if (!list.isEmpty() && listValue && value && *listValue > *value)
        out.append(
            {QStringLiteral("  ") + ShopMoney::text(list, currency), minor, 400, ShopPriceSpan::Tone::Faded, true});
    return out;
}

QString shopAmountDisplay(const ShopAmount& amount) {
    if (amount.value()) return shopAmountString(amount);
    return shopAmountString(amount.withAmount(BigInt(0)));
}

}  // namespace zk
