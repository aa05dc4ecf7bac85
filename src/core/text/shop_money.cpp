#include "core/text/shop_money.h"

#include "core/text/amount_format.h"
#include "core/text/big_int.h"

#include <QSet>

namespace zk {

int ShopCurrency::scale(const QString& currency) {
    static const QSet<QString> none = {QStringLiteral("JPY"), QStringLiteral("KRW"), QStringLiteral("VND"),
                                       QStringLiteral("CLP"), QStringLiteral("ISK"), QStringLiteral("UGX"),
                                       QStringLiteral("PYG"), QStringLiteral("XAF"), QStringLiteral("XOF")};
    static const QSet<QString> three = {QStringLiteral("BHD"), QStringLiteral("KWD"), QStringLiteral("OMR"),
                                        QStringLiteral("JOD"), QStringLiteral("TND"), QStringLiteral("LYD"),
                                        QStringLiteral("IQD")};
    if (none.contains(currency)) return 0;
    if (three.contains(currency)) return 3;
    return 2;
}

int ShopMoney::scale(const QString& currency, std::optional<int> scale) {
    return scale ? *scale : ShopCurrency::scale(currency);
}

QString ShopMoney::text(const QString& amount, const QString& currency, std::optional<int> scale) {
    const auto v = parseBigInt(amount);
    if (!v) return {};
    const QString sign = v->sign() < 0 ? QStringLiteral("-") : QString();
    return sign + currency + QLatin1Char(' ') + amountFixed(BigInt(abs(*v)), ShopMoney::scale(currency, scale));
}

QString ShopMoney::range(const QString& lowest, const QString& highest, const QString& currency) {
    const QString low = text(lowest, currency);
    if (highest == lowest || highest.isEmpty()) return low;
    const auto high = parseBigInt(highest);
    // Without a readable lowest price there is no range to show.
    if (!high || low.isEmpty()) return low;
    return low + QStringLiteral(" – ") + amountFixed(BigInt(abs(*high)), scale(currency));
}

}  // namespace zk
