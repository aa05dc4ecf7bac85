/*
 * Turns the text of a chat message into a checked transfer card and back, and remembers the
 * results. Reading goes from the cheap general checks (size, JSON, version) to the type and
 * characters of each field, and ends with the shapes that depend on the chain; the first broken
 * rule ends it without a card. Writing checks nothing, so a card filled with bad values gives a
 * text that reading refuses. The cache pairs a list in order of use with an index of iterators
 * into it, and the two must change together.
 */
#include "services/wallet/state/wallet_transfer_card.h"

#include "core/json.h"
#include "platform/wallet_core/wallet_address.h"

#include <QRegularExpression>


namespace zk {

namespace wallet_transfer_card_detail {

// Control characters, zero-width marks, bidirectional controls and the byte-order mark.
bool badChar(const QString& text) {
    for (const char32_t c : text.toUcs4()) {
        // Tab and newline lie below 0x20 and are refused as well.
        if (c < 0x20 || (c >= 0x7F && c <= 0x9F) || (c >= 0x200B && c <= 0x200F) || (c >= 0x202A && c <= 0x202E) ||
            (c >= 0x2066 && c <= 0x2069) || c == 0xFEFF)
            return true;
    }
    return false;
}

// hasMatch() is satisfied by a match anywhere in the text, so the patterns passed in must be
// anchored, as those below are.
bool matches(const QRegularExpression& pattern, const QString& text) { return pattern.match(text).hasMatch(); }

// Compiled once: a bubble reads a new card on the UI thread.
const QRegularExpression& evmContract() {
    static const QRegularExpression re(QRegularExpression::anchoredPattern(QStringLiteral("0x[0-9a-fA-F]{40}")));
    return re;
}
const QRegularExpression& evmTx() {
    static const QRegularExpression re(QRegularExpression::anchoredPattern(QStringLiteral("0x[0-9a-fA-F]{64}")));
    return re;
}
const QRegularExpression& hexTx() {
    static const QRegularExpression re(QRegularExpression::anchoredPattern(QStringLiteral("[0-9a-fA-F]{64}")));
    return re;
}
const QRegularExpression& netText() {
    static const QRegularExpression re(QRegularExpression::anchoredPattern(QStringLiteral("[a-z]{1,16}")));
    return re;
}
const QRegularExpression& networkText() {
    static const QRegularExpression re(QRegularExpression::anchoredPattern(QStringLiteral("[A-Za-z0-9_.\\-]{1,64}")));
    return re;
}
const QRegularExpression& symbolText() {
    // ASCII only, so lookalike letters from other scripts are refused.
    static const QRegularExpression re(QRegularExpression::anchoredPattern(QStringLiteral("[A-Za-z0-9.]{1,12}")));
    return re;
}
const QRegularExpression& amountText() {
    // No sign, point or leading zero: "0" and "007" both fail. Up to 78 digits are allowed, far
    // more than the 19 of a qint64, so the amount stays a string.
    static const QRegularExpression re(QRegularExpression::anchoredPattern(QStringLiteral("[1-9][0-9]{0,77}")));
    return re;
}

// The size is in decoded bytes, not in characters of the text.
bool decodesTo(const QString& text, int size) {
    if (text.isEmpty()) return false;
    const std::optional<QByteArray> bytes = wallet::WalletAddressCheck::base58Decode(text);
    return bytes && bytes->size() == size;
}

// The address checks return something when they object, hence the negation here and in toOk(). On
// btc only an empty contract passes.
bool contractOk(const QString& chain, const QString& contract) {
    if (contract.isEmpty()) return true;
    if (chain == QLatin1String("evm")) return matches(evmContract(), contract);
    if (chain == QLatin1String("tron")) return !wallet::WalletAddressCheck::tron(contract);
    if (chain == QLatin1String("sol")) return decodesTo(contract, 32);
    return false;
}

bool txidOk(const QString& chain, const QString& txid) {
    if (chain == QLatin1String("evm")) return matches(evmTx(), txid);
    if (chain == QLatin1String("sol")) return decodesTo(txid, 64);
    // Tron and btc ids are 64 hex digits without "0x". An unknown chain would land here too, but
    // read() has refused it before.
    return matches(hexTx(), txid);
}

bool toOk(const QString& chain, const QString& to) {
    using wallet::WalletAddressCheck;
    if (chain == QLatin1String("evm")) return !WalletAddressCheck::check(chain, to);  // the zero address too
    if (chain == QLatin1String("tron")) {
        if (WalletAddressCheck::tron(to)) return false;
        const std::optional<QByteArray> bytes = WalletAddressCheck::base58Decode(to.trimmed());
        // The 25 bytes are one version byte, 20 address bytes and four of checksum. An address
        // part of all zeros is refused although its checksum is right.
        return bytes && bytes->size() == 25 && bytes->mid(1, 20) != QByteArray(20, '\0');
    }
    // Tried with both values of the flag; passing once is enough.
    if (chain == QLatin1String("btc")) return !WalletAddressCheck::btc(to, false) || !WalletAddressCheck::btc(to, true);
    if (chain == QLatin1String("sol")) return !WalletAddressCheck::sol(to);
    return false;
}

}  // namespace wallet_transfer_card_detail

std::optional<WalletTransferCard> WalletTransferCard::read(const QString& text) {
    namespace d = wallet_transfer_card_detail;
    // Counts UTF-8 bytes: 600 characters of three bytes each make 1800 and are refused.
    if (text.toUtf8().size() > kMaxText) return std::nullopt;
    const std::optional<Json> json = parseJson(text.toUtf8());
    if (!json || !json->is_object()) return std::nullopt;
    const Json& o = *json;
    const auto v = o.find("v");
    // The version must be a JSON integer; "1" and 1.0 both fail.
    if (v == o.end() || !v->is_number_integer() || v->get<qint64>() != 1) return std::nullopt;
    WalletTransferCard card;
    if (const auto net = o.find("net"); net != o.end()) {
        if (!net->is_string()) return std::nullopt;
        card.net = toQString(net->get<std::string>());
        // An empty "net" fails the pattern, so card.net is empty only when the key is absent.
        if (d::badChar(card.net) || !d::matches(d::netText(), card.net)) return std::nullopt;
    }
    const std::pair<const char*, QString*> texts[] = {{"chain", &card.chain},   {"network", &card.network},
                                                      {"contract", &card.contract}, {"symbol", &card.symbol},
                                                      {"amount", &card.amount}, {"txid", &card.txid},
                                                      {"to", &card.to}};
    for (const auto& [key, out] : texts) {
        const auto it = o.find(key);
        // All seven keys are required. A native coin has to send "contract" as an empty string.
        if (it == o.end() || !it->is_string()) return std::nullopt;
        *out = toQString(it->get<std::string>());
        if (d::badChar(*out)) return std::nullopt;
    }
    const auto decimals = o.find("decimals");
    if (decimals == o.end() || !decimals->is_number_integer()) return std::nullopt;
    const qint64 places = decimals->get<qint64>();
    // An unsigned value too big for qint64 turns negative in the conversion and fails here as
    // well.
    if (places < 0 || places > 36) return std::nullopt;
    card.decimals = int(places);
    static const QStringList chains{QStringLiteral("evm"), QStringLiteral("tron"), QStringLiteral("btc"), QStringLiteral("sol")};
    if (!chains.contains(card.chain)) return std::nullopt;
    if (!d::matches(d::networkText(), card.network) || !d::matches(d::symbolText(), card.symbol) ||
        !d::matches(d::amountText(), card.amount))
        return std::nullopt;
    if (!d::contractOk(card.chain, card.contract) || !d::txidOk(card.chain, card.txid) || !d::toOk(card.chain, card.to))
        return std::nullopt;
    return card;
}

std::shared_ptr<const WalletTransferCard> WalletCardCache::parse(const QString& text) {
    // This counts UTF-16 units, which never exceed the UTF-8 bytes, so a text over the limit
    // cannot be a card and need not take up a cache entry.
    if (text.size() > WalletTransferCard::kMaxText) return nullptr;
    if (const auto hit = m_index.find(text); hit != m_index.end()) {
        // Splicing moves the node to the recent end without invalidating iterators, so the index
        // stays right.
        m_order.splice(m_order.end(), m_order, hit->second);
        return hit->second->second;
    }
    std::shared_ptr<const WalletTransferCard> card;
    if (std::optional<WalletTransferCard> read = WalletTransferCard::read(text))
        card = std::make_shared<const WalletTransferCard>(std::move(*read));
    // A failure is stored as a null card, so a bad text is not parsed again while it is cached.
    m_order.emplace_back(text, card);
    m_index.emplace(text, std::prev(m_order.end()));
    while (m_order.size() > size_t(WalletTransferCard::kCacheSize)) {
        // The index entry goes first, because its key is read from the list element that
        // pop_front() destroys.
        m_index.erase(m_order.front().first);
        m_order.pop_front();
    }
    return card;
}

void WalletCardCache::forget(const QString& text) {
    if (const auto hit = m_index.find(text); hit != m_index.end()) {
        // hit holds the list iterator, so it must be used before its own entry is erased. Cards
        // already handed out live on through their shared pointers.
        m_order.erase(hit->second);
        m_index.erase(hit);
    }
}

void WalletCardCache::clear() {
    m_order.clear();
    m_index.clear();
}

QString WalletTransferCard::encode() const {
    Json o = Json::object();
    o["v"] = 1;
    if (!net.isEmpty()) o["net"] = net.toStdString();  // an empty net would not read back
    o["chain"] = chain.toStdString();
    o["network"] = network.toStdString();
    // Written even when empty, since read() demands the key.
    o["contract"] = contract.toStdString();
    o["symbol"] = symbol.toStdString();
    o["amount"] = amount.toStdString();
    o["decimals"] = decimals;
    o["txid"] = txid.toStdString();
    o["to"] = to.toStdString();
    return toQString(o.dump());
}

}  // namespace zk
