/*
 * Turns loaded balances and prices into the rows, sections and totals a wallet page shows.
 * walletAssetRows makes the rows, walletSections filters, groups and sorts them, and walletTotals
 * adds up their values. Amounts stay decimal strings and are parsed to BigInt for arithmetic, so
 * no rounding of floating-point numbers enters. An unset optional means "not loaded" or "no value"
 * and is kept apart from a zero throughout.
 */
#include "services/wallet/wallet_assets.h"

#include "core/text/amount_format.h"
#include "core/text/big_int.h"

#include <algorithm>
#include <vector>

namespace zk {

namespace wallet_assets_detail {

// A zero or negative n gives 1. The loop runs n times, which is why unitPrice refuses a scale
// above 400 before calling it.
BigInt tenTo(int n) {
    BigInt out = 1;
    for (int i = 0; i < n; ++i) out *= 10;
    return out;
}

// Not the opposite of zero(): an unset amount is false in both, and unreadable text is false here
// but true there.
bool positive(const std::optional<QString>& amount) {
    if (!amount) return false;
    const std::optional<BigInt> v = parseBigInt(*amount);
    return v && *v > 0;
}

// Unreadable text counts as nothing held, so bucketOf puts such a row last instead of among the
// held ones.
bool zero(const std::optional<QString>& amount) {
    if (!amount) return false;
    const std::optional<BigInt> v = parseBigInt(*amount);
    return !v || *v == 0;
}

// 0 valued, 1 held without a value, 2 not loaded, 3 nothing held.
int bucketOf(const WalletAsset& row) {
    // The unset balance has to be tested first, since zero() answers false for it and the row
    // would otherwise pass as held.
    if (!row.balance) return 2;
    if (zero(row.balance)) return 3;
    return row.fiatCents ? 0 : 1;
}

}  // namespace wallet_assets_detail

// Works on the digits, padding to three so that a digit stands before the point: "5" becomes "005"
// and then "0.05", and "-1234" becomes "-12.34". The sign is taken off first so that the padding
// does not land in front of it. Unreadable text gives an empty string.
QString WalletFiat::format(const QString& cents) {
    const std::optional<BigInt> value = parseBigInt(cents);
    if (!value) return {};
    const bool negative = *value < 0;
    QString digits = QString::fromStdString((negative ? BigInt(-*value) : *value).str());
    while (digits.size() < 3) digits.prepend(QLatin1Char('0'));
    digits.insert(digits.size() - 2, QLatin1Char('.'));
    return negative ? QLatin1Char('-') + digits : digits;
}

// A price of one whole unit or more is shown in cents, a smaller one with four significant digits
// so that it does not vanish to 0.00. Unreadable, negative or out-of-range input gives an empty
// string.
QString WalletFiat::unitPrice(const WalletDecimal& price) {
    namespace d = wallet_assets_detail;
    const std::optional<BigInt> value = parseBigInt(price.value);
    if (!value || *value < 0 || price.scale < 0 || price.scale > 400) return {};
    if (*value >= d::tenTo(price.scale)) {
        const std::optional<QString> rounded = WalletFiat::cents(QStringLiteral("1"), 0, price);
        return rounded ? format(*rounded) : QString();
    }
    if (*value == 0) return QStringLiteral("0");
    const QString digits = QString::fromStdString(value->str());
    const int length = int(digits.size());
    if (length <= 4) return AmountFormat::trimmed(digits, price.scale);
    // Adding half a step rounds half up: 123456 at scale 8 has a step of 100, so kept is 1235 at
    // scale 6, which is 0.001235. The value is below one here, so its length is at most the scale
    // and the new scale is at least 4.
    const BigInt step = d::tenTo(length - 4);
    const BigInt kept = (*value + step / 2) / step;
    return AmountFormat::trimmed(QString::fromStdString(kept.str()), price.scale - length + 4);
}

std::optional<WalletBalance> walletFindBalance(const QList<WalletBalance>& list, const WalletToken& token,
                                               const QString& family) {
    // EVM contract addresses may differ in letter case between sources, so they are compared
    // without it; for the other families case is significant. The first match wins.
    const Qt::CaseSensitivity cs = family == QLatin1String("evm") ? Qt::CaseInsensitive : Qt::CaseSensitive;
    for (const WalletBalance& entry : list)
        if (entry.contract.compare(token.contract, cs) == 0) return entry;
    return std::nullopt;
}

WalletAsset walletAssetRow(const WalletNetwork& network, const WalletToken& token,
                           const QMap<QString, QList<WalletBalance>>& balances, const std::optional<WalletPrices>& prices,
                           const QString& fiat, bool unpriced) {
    WalletAsset row{network, token, std::nullopt, std::nullopt, std::nullopt, std::nullopt};
    const auto list = balances.constFind(network.key);
    // A network absent from the map has not been loaded and leaves the balance unset. A loaded
    // network that does not list the token means a balance of "0".
    if (list != balances.constEnd()) {
        const std::optional<WalletBalance> entry = walletFindBalance(*list, token, network.family);
        row.balance = entry ? entry->amount : QStringLiteral("0");
        if (entry) row.pending = entry->pending;
    }
    // An unreviewed user-added token is never valued, whatever its price id says.
    if (!unpriced && token.user != 2 && prices && prices->prices.contains(token.coingecko))
        row.price = prices->priceOf(token.coingecko, fiat);
    // A value needs both a balance and a price; without either, fiatCents stays unset and is not
    // shown as zero.
    if (row.balance && row.price) row.fiatCents = WalletFiat::cents(*row.balance, token.decimals, *row.price);
    return row;
}

QList<WalletAsset> walletAssetRows(const QList<WalletNetwork>& networks, const QMap<QString, QList<WalletBalance>>& balances,
                                   const std::optional<WalletPrices>& prices, const QString& fiat, bool unpriced) {
    QList<WalletAsset> rows;
    // The native coin goes in before the tokens, and the stable sorts further on keep that order
    // between equal rows.
    for (const WalletNetwork& network : networks) {
        rows << walletAssetRow(network, network.native, balances, prices, fiat, unpriced);
        for (const WalletToken& token : network.tokens) rows << walletAssetRow(network, token, balances, prices, fiat, unpriced);
    }
    return rows;
}

QList<WalletAsset> walletByRank(QList<WalletAsset> rows) {
    std::stable_sort(rows.begin(), rows.end(), [](const WalletAsset& a, const WalletAsset& b) { return a.rank() < b.rank(); });
    return rows;
}

// Builds one section for each top network, holding its own group and then those of its children. A
// top network with no rows of its own still gets a section when a child has some.
QList<WalletAssetSection> walletSections(const QList<WalletAsset>& assets, const WalletChainTree& tree, bool showZero) {
    namespace d = wallet_assets_detail;
    QMap<QString, QList<WalletAsset>> byNetwork;
    for (const WalletAsset& row : assets) byNetwork[row.network.key] << row;

    auto groupOf = [&](const WalletNetwork& network) -> std::optional<WalletAssetGroup> {
        QList<WalletAsset> kept;
        for (const WalletAsset& row : byNetwork.value(network.key)) {
            // While a network's balances are not loaded, only its native coin (empty contract) is
            // kept, so the network stays visible without a list of blank tokens.
            const bool passes = row.balance ? (showZero || d::positive(row.balance)) : row.token.contract.isEmpty();
            if (passes) kept << row;
        }
        // Ranking has to come before the keys are made, because each key stores the row's index in
        // the ranked list and uses it to break ties.
        kept = walletByRank(std::move(kept));
        if (kept.isEmpty()) return std::nullopt;
        struct Keyed {
            int bucket;
            BigInt cents;
            qsizetype at;
        };
        // The cents are parsed once for each row here, not again in every comparison of the sort.
        std::vector<Keyed> keys;
        keys.reserve(size_t(kept.size()));
        for (qsizetype i = 0; i < kept.size(); ++i) {
            const int bucket = d::bucketOf(kept[i]);
            BigInt cents = 0;
            if (bucket == 0) cents = parseBigInt(*kept[i].fiatCents).value_or(BigInt(0));
            keys.push_back({bucket, std::move(cents), i});
        }
        std::stable_sort(keys.begin(), keys.end(), [](const Keyed& a, const Keyed& b) {
            // Buckets come first, then the larger value, then rank: rows worth 500 and 1200 cents
            // and one held without a value come out as 1200, 500, unvalued.
            if (a.bucket != b.bucket) return a.bucket < b.bucket;
            if (a.bucket == 0 && a.cents != b.cents) return a.cents > b.cents;
            return a.at < b.at;
        });
        WalletAssetGroup group{network, {}};
        group.rows.reserve(kept.size());
        for (const Keyed& k : keys) group.rows << kept[k.at];
        return group;
    };

    QList<WalletAssetSection> out;
    for (const WalletNetwork& top : tree.tops()) {
        WalletAssetSection section{top, {}};
        if (auto own = groupOf(top)) section.groups << std::move(*own);
        for (const WalletNetwork& child : tree.childrenOf(top.key))
            if (auto sub = groupOf(child)) section.groups << std::move(*sub);
        if (!section.groups.isEmpty()) out << std::move(section);
    }
    return out;
}

WalletTotals walletTotals(const QList<WalletAsset>& assets) {
    WalletTotals totals;
    BigInt sum = 0;
    // Tells a total of zero from no total at all: cents stays unset when no row had a readable
    // value.
    bool any = false;
    for (const WalletAsset& row : assets) {
        if (row.fiatCents) {
            if (const std::optional<BigInt> v = parseBigInt(*row.fiatCents)) {
                sum += *v;
                any = true;
            }
        }
        // The two flags mark the total as incomplete. A missing price counts only for a positive
        // balance, and not for tokens with user 2, which walletAssetRow leaves unpriced on
        // purpose.
        if (!row.balance) totals.noBalance = true;
        else if (!row.fiatCents && row.token.user != 2 && wallet_assets_detail::positive(row.balance)) totals.noPrice = true;
    }
    if (any) totals.cents = QString::fromStdString(sum.str());
    return totals;
}

bool walletPricesEmpty(const WalletPrices& prices) {
    for (const auto& byFiat : prices.prices)
        if (!byFiat.isEmpty()) return false;
    return true;
}

bool walletFiatNoQuote(const std::optional<WalletPrices>& prices, const QString& fiat) {
    // With no prices at all the answer is false, so true means that other currencies are quoted
    // and this one is not.
    if (!prices || fiat.isEmpty() || walletPricesEmpty(*prices)) return false;
    for (const auto& byFiat : prices->prices)
        if (byFiat.contains(fiat)) return false;
    return true;
}

std::optional<WalletFx> walletFxFor(const std::optional<WalletPrices>& prices, const QString& fiat) {
    if (!prices || !prices->fx || fiat.isEmpty()) return std::nullopt;
    // The rates are handed out only when they list the currency, which is looked up in lower case.
    if (!prices->fx->fiats.contains(fiat.toLower())) return std::nullopt;
    return prices->fx;
}

}  // namespace zk
