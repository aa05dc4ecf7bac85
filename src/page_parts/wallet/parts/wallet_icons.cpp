/*
 * Chooses pictures for coins and networks by looking them up in fixed tables, and supplies the
 * letter and tone index for drawing one without a picture. Coins match on their symbol alone,
 * networks on id, then family, then folded key and name. walletIconChoice passes its remote URL on
 * unchanged, so the check against the icon base is a separate call to walletIconUrl.
 */
#include "page_parts/wallet/parts/wallet_icons.h"

#include "core/net/public_media_url.h"

#include <QHash>
#include <QSet>

namespace zk {

namespace wallet_icons_detail {

// Drops everything but a-z and 0-9 after lower-casing: "BNB Smart Chain" becomes "bnbsmartchain".
// Aliases must be stored in this folded form or they can't match.
QString folded(const QString& text) {
    QString out;
    for (QChar c : text.toLower())
        if ((c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('0') && c <= QLatin1Char('9'))) out += c;
    return out;
}

}  // namespace wallet_icons_detail

std::optional<QString> cryptoIconAsset(const QString& symbol) {
    static const QSet<QString> kCodes = [] {
        QSet<QString> out;
        for (const char* c : {"ada", "apt", "arb", "atom", "avax", "base", "bch", "bnb", "btc", "dai", "doge", "dot",
                              "etc", "eth", "fdusd", "fil", "link", "ltc", "matic", "near", "op", "pol", "pyusd", "shib",
                              "sol", "ton", "trx", "tusd", "uni", "usdc", "usdt", "wbtc", "xlm", "xrp"})
            out.insert(QString::fromLatin1(c));
        return out;
    }();
    // Only the ends are trimmed: " USDT " finds "usdt", but "USDT.e" keeps its suffix and finds
    // nothing.
    const QString code = symbol.trimmed().toLower();
    if (!kCodes.contains(code)) return std::nullopt;
    return QStringLiteral("assets/crypto/") + code + QStringLiteral(".svg");
}

std::optional<QString> chainIconCode(qint64 chainId, const QString& family, const QString& key, const QString& name) {
    static const QHash<qint64, QString> kById{
        {1, "eth"},     {11155111, "eth"}, {17000, "eth"}, {56, "bnb"},    {97, "bnb"},     {137, "pol"},
        {80002, "pol"}, {80001, "pol"},    {42161, "arb"}, {421614, "arb"}, {10, "op"},      {11155420, "op"},
        {8453, "base"}, {84532, "base"},   {43114, "avax"}, {43113, "avax"},
    };
    static const QHash<QString, QString> kAliases = [] {
        QHash<QString, QString> out;
        // Each list lives for its own call. (A pair holding an initializer_list
        // in a table keeps a pointer to an array gone at the end of the table's line.)
        const auto add = [&out](const char* code, std::initializer_list<const char*> aliases) {
            for (const char* a : aliases) out.insert(QString::fromLatin1(a), QString::fromLatin1(code));
        };
        add("eth", {"ethereum", "eth", "sepolia", "holesky"});
        add("trx", {"tron", "trx", "nile", "shasta"});
        add("bnb", {"bsc", "bnb", "bnbchain", "bnbsmartchain", "binance", "binancesmartchain"});
        add("pol", {"polygon", "polygonpos", "matic", "pol", "amoy"});
        add("arb", {"arbitrum", "arbitrumone", "arb"});
        add("op", {"optimism", "opmainnet", "op"});
        add("base", {"base"});
        add("avax", {"avalanche", "avalanchecchain", "avax"});
        add("sol", {"solana", "sol"});
        add("btc", {"bitcoin", "btc"});
        return out;
    }();
    // The id decides before any text, so a network with id 56 gets "bnb" whatever its key or name
    // says.
    if (const auto it = kById.constFind(chainId); it != kById.constEnd()) return *it;
    if (family == QLatin1String("tron")) return QStringLiteral("trx");
    // The key is tried before the name, so the name counts only when the key matches no alias.
    for (const QString& text : {key, name}) {
        const auto it = kAliases.constFind(wallet_icons_detail::folded(text));
        if (it != kAliases.constEnd()) return *it;
    }
    return std::nullopt;
}

QString cryptoInitial(const QString& symbol) {
    for (qsizetype i = 0; i < symbol.size(); ++i) {
        const QChar c = symbol.at(i);
        // A character beyond the 16-bit range fills two QChars, so both halves are judged and
        // returned together; the extra step of i skips the low half when the pair is no letter or
        // digit.
        if (c.isHighSurrogate() && i + 1 < symbol.size() && symbol.at(i + 1).isLowSurrogate()) {
            const char32_t code = QChar::surrogateToUcs4(c, symbol.at(i + 1));
            if (QChar::isLetterOrNumber(code)) return symbol.mid(i, 2).toUpper();
            ++i;
            continue;
        }
        if (c.isLetterOrNumber()) return QString(c).toUpper();
    }
    return QStringLiteral("?");
}

int cryptoToneIndex(const QString& symbol, int count) {
    // Guards the modulo below against a zero count.
    if (count <= 0) return 0;
    quint32 h = 2166136261u;
    for (QChar u : symbol.trimmed().toUpper()) {
        // Mixes in whole UTF-16 units, and the unsigned product wraps by design. Changing either,
        // or the constants, would give symbols other tones.
        h ^= u.unicode();
        h *= 16777619u;
    }
    return int(h % quint32(count));
}

QString walletIconUrl(const QString& url, const QString& base) {
    // Without a base no remote icon is accepted at all.
    if (base.isEmpty()) return {};
    // A returned value names a problem with the URL, so having one means refusal.
    if (publicMediaUrlProblem(url, base, {QStringLiteral("png"), QStringLiteral("webp")})) return {};
    return url;
}

WalletIconChoice walletIconChoice(const QString& symbol, bool unreviewed, const QString& iconUrl) {
    // Both fields stay empty, so an unreviewed token that carries a known symbol still gets no
    // picture.
    if (unreviewed) return {};
    return {cryptoIconAsset(symbol), iconUrl};
}

}  // namespace zk
