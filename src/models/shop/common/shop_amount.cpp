/*
 * Reads, sums and prints amounts that are kept as decimal text. The text is taken over unchecked
 * and is tested by value() whenever a number is needed, so sums skip an unreadable amount,
 * printing gives "" and shopTakenOff returns it unchanged. unit() decides which amounts may be
 * added together.
 */
#include "models/shop/common/shop_amount.h"

#include "core/json.h"
#include "core/text/amount_format.h"
#include "core/text/shop_money.h"
#include "core/translator.h"
#include "models/shop/common/shop_read.h"

#include <algorithm>
#include <climits>

namespace zk {

std::optional<ShopAmount> ShopAmount::maybe(const Json& value) {
    if (!value.is_object()) return std::nullopt;
    using namespace shop_read;
    ShopAmount a;
    a.asset = str(at(value, "asset"));
    a.fiat = str(at(value, "fiat"));
    a.network = str(at(value, "network"));
    a.token = str(at(value, "token"));
    a.symbol = str(at(value, "symbol"));
    a.amount = strOrEmpty(value, "amount", QStringLiteral("0"));
    // Bounded before the cast to int, so 5000000000 becomes INT_MAX and does not wrap to an
    // unrelated number.
    a.decimals = static_cast<int>(qBound(qint64(INT_MIN), integer(at(value, "decimals")), qint64(INT_MAX)));
    return a;
}

ShopAmount ShopAmount::ofFiat(const QString& minor, const QString& currency) {
    ShopAmount a;
    a.fiat = currency;
    a.amount = minor.isEmpty() ? QStringLiteral("0") : minor;
    a.decimals = ShopCurrency::scale(currency);
    return a;
}

Json ShopAmount::toJson() const {
    Json out = Json::object();
    if (!asset.isEmpty()) out["asset"] = toStd(asset);
    if (!fiat.isEmpty()) out["fiat"] = toStd(fiat);
    if (!network.isEmpty()) {
        // Token and symbol are written even when empty, but only along with a network.
        out["network"] = toStd(network);
        out["token"] = toStd(token);
        out["symbol"] = toStd(symbol);
    }
    out["amount"] = toStd(amount);
    out["decimals"] = decimals;
    return out;
}

ShopAmount ShopAmount::withAmount(const BigInt& v) const {
    ShopAmount a = *this;
    a.amount = toQString(v.str());
    return a;
}

std::optional<BigInt> ShopAmount::value() const {
    // The minus is not counted, so "-" alone has 0 digits and is refused, while "-12" has 2 and
    // the loop below starts at index 1.
    const qsizetype digits = amount.size() - (amount.startsWith(QLatin1Char('-')) ? 1 : 0);
    if (digits < 1 || digits > 40) return std::nullopt;
    for (qsizetype i = amount.size() - digits; i < amount.size(); ++i) {
        // Compared with ASCII digits, as QChar::isDigit would also accept the digits of other
        // scripts.
        const QChar c = amount.at(i);
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return std::nullopt;
    }
    return parseBigInt(amount);
}

QString ShopAmount::unit() const {
    if (!asset.isEmpty()) return QStringLiteral("a:") + asset;
    if (!network.isEmpty()) return QStringLiteral("c:") + network + QLatin1Char(':') + token;
    return QStringLiteral("f:") + fiat;
}

QList<ShopAmount> shopAmountSums(const QList<ShopAmount>& amounts) {
    QList<ShopAmount> totals;
    for (const ShopAmount& a : amounts) {
        const auto v = a.value();
        if (!v) continue;
        const QString unit = a.unit();
        auto it = std::find_if(totals.begin(), totals.end(), [&](const ShopAmount& t) { return t.unit() == unit; });
        if (it == totals.end()) {
            // Only an amount that value() could read gets here, so a total starts from a readable
            // number. MYR 500, ETH 3, MYR 700 in minor units gives MYR 1200, then ETH 3.
            totals.append(a);
        } else {
            // The total keeps the first amount's asset, symbol and decimals.
            *it = it->withAmount(*it->value() + *v);
        }
    }
    return totals;
}

ShopAmount shopTakenOff(const ShopAmount& amount) {
    const auto v = amount.value();
    return v ? amount.withAmount(BigInt(-*v)) : amount;
}

QString shopAmountString(const ShopAmount& a) {
    const auto v = a.value();
    if (!v) return {};
    // The server's decimals are outside input: a negative or absurd count must not throw.
    const int decimals = qBound(0, a.decimals, AmountFormat::kMaxDecimals);
    // Asset is tested before network, as in unit(), so an amount that carries both is shown and
    // summed as the asset.
    if (a.isPoints()) {
        const QString n = amountTrimmed(*v, decimals);
        const QString name = a.asset == QLatin1String("PTS") ? tr(QStringLiteral("balance_points")) : a.asset;
        return n + QLatin1Char(' ') + name;
    }
    if (a.isCrypto()) {
        const QString n = amountTrimmed(*v, decimals);
        return a.symbol.isEmpty() ? n : n + QLatin1Char(' ') + a.symbol;
    }
    return ShopMoney::text(toQString(v->str()), a.fiat, decimals);
}

}  // namespace zk
