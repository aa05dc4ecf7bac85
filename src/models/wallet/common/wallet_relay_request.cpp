/*
 * Turns server replies into sign requests and gives the texts shown with them. listFromJson hands
 * each entry to fromJson, which first needs its fifteen text fields to be present, then checks
 * their forms and lengths, then the numbers and the net. A failed check gives none, so a caller
 * gets a complete request or nothing. The patterns match whole texts, and lengths are limited in
 * code points, not UTF-16 units.
 */
#include "models/wallet/common/wallet_relay_request.h"

#include "models/wallet/common/wallet_read.h"

#include <QRegularExpression>

namespace zk {

namespace wallet_relay_request_detail {

const QRegularExpression& reqidRe() {
    static const QRegularExpression re(QRegularExpression::anchoredPattern(QStringLiteral("[0-9a-f]{32}")));
    return re;
}
// Zero cannot match, since the first digit is 1 to 9: "0" and "007" fail, "70" passes.
const QRegularExpression& amountRe() {
    static const QRegularExpression re(QRegularExpression::anchoredPattern(QStringLiteral("[1-9][0-9]{0,77}")));
    return re;
}
const QRegularExpression& peerRe() {
    static const QRegularExpression re(QRegularExpression::anchoredPattern(QStringLiteral("(|[1-9][0-9]{0,19})")));
    return re;
}
const QRegularExpression& sourceRe() {
    static const QRegularExpression re(QRegularExpression::anchoredPattern(QStringLiteral("[a-z]{1,16}")));
    return re;
}

bool matches(const QRegularExpression& re, const QString& text) { return re.match(text).hasMatch(); }

// A JSON number that the integer reader takes (a text does not count).
std::optional<qint64> number(const Json& object, const char* key) {
    const Json& v = wallet_read::at(object, key);
    // integerOrNone also reads digit texts, so this test is what turns away "5" while 5 and 5.0
    // pass.
    if (!v.is_number()) return std::nullopt;
    return wallet_read::integerOrNone(v);
}

// A high surrogate followed by a low one counts once: an emoji of two UTF-16 units is one code
// point. A surrogate without its partner counts as one by itself.
qsizetype codePoints(const QString& text) {
    qsizetype n = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) ++i;
        ++n;
    }
    return n;
}

}  // namespace wallet_relay_request_detail

QString walletRelayStateText(WalletRelayState state) {
    switch (state) {
    case WalletRelayState::pending: return QStringLiteral("WalletRelayState.pending");
    case WalletRelayState::claimed: return QStringLiteral("WalletRelayState.claimed");
    case WalletRelayState::done: return QStringLiteral("WalletRelayState.done");
    case WalletRelayState::rejected: return QStringLiteral("WalletRelayState.rejected");
    case WalletRelayState::cancelled: return QStringLiteral("WalletRelayState.cancelled");
    }
    return {};
}

bool walletFits(const QString& text, int n) {
    return text.size() <= n || wallet_relay_request_detail::codePoints(text) <= n;
}

QString walletClip(const QString& text) {
    if (walletFits(text, 128)) return text;
    // end moves over whole code points, so the cut never splits a surrogate pair. 127 points and
    // the ellipsis make 128, which means a clipped text fits and a second call returns it
    // unchanged.
    qsizetype end = 0;
    for (int points = 0; points < 127 && end < text.size(); ++points) {
        if (text[end].isHighSurrogate() && end + 1 < text.size() && text[end + 1].isLowSurrogate()) ++end;
        ++end;
    }
    return text.left(end) + QChar(0x2026);
}

std::optional<WalletRelayRequest> WalletRelayRequest::fromJson(const Json& value) {
    namespace d = wallet_relay_request_detail;
    namespace r = wallet_read;
    if (!value.is_object()) return std::nullopt;
    WalletRelayRequest q;
    const std::pair<const char*, QString*> texts[] = {
        {"reqid", &q.reqid},         {"network", &q.network},           {"family", &q.family},
        {"contract", &q.contract},   {"symbol", &q.symbol},             {"to", &q.to},
        {"amount", &q.amount},       {"memo", &q.memo},                 {"peer", &q.peer},
        {"peer_name", &q.peerName},  {"source", &q.source},             {"from_device", &q.fromDevice},
        {"from_location", &q.fromLocation}, {"claim_device", &q.claimDevice}, {"txid", &q.txid},
    };
    for (const auto& [key, out] : texts) {
        // A missing key reads as null, which is no text, so a field with nothing to say must still
        // arrive as the empty text.
        const std::optional<QString> t = r::textOf(r::at(value, key));
        if (!t) return std::nullopt;
        *out = *t;
    }
    if (!d::matches(d::reqidRe(), q.reqid) || q.network.isEmpty()) return std::nullopt;
    if (!d::matches(d::amountRe(), q.amount)) return std::nullopt;
    static const QStringList kFamilies{QStringLiteral("evm"), QStringLiteral("tron"), QStringLiteral("btc"),
                                       QStringLiteral("sol")};
    if (!kFamilies.contains(q.family)) return std::nullopt;
    if (!d::matches(d::peerRe(), q.peer) || !d::matches(d::sourceRe(), q.source)) return std::nullopt;
    if (!walletFits(q.memo, 64) || !walletFits(q.peerName, 32) || !walletFits(q.symbol, 32) ||
        !walletFits(q.network, 64)) {
        return std::nullopt;
    }
    if (!walletFits(q.to, 128) || !walletFits(q.contract, 128) || !walletFits(q.txid, 128)) return std::nullopt;
    const std::optional<qint64> state = d::number(value, "state");
    const std::optional<qint64> decimals = d::number(value, "decimals");
    const std::optional<qint64> created = d::number(value, "created");
    const std::optional<qint64> expireIn = d::number(value, "expire_in");
    if (!state || !decimals || !created || !expireIn) return std::nullopt;
    // The state range has to hold before the cast to WalletRelayState below, which checks nothing
    // itself.
    if (*state < 1 || *state > 5 || *decimals < 0 || *decimals > 36 || *created < 0 || *expireIn < 0) {
        return std::nullopt;
    }
    const Json& net = r::at(value, "net");
    // A missing, null or empty net means mainnet, but a net that is given and not recognised drops
    // the request.
    if (net.is_null() || (net.is_string() && net.get<std::string>().empty())) {
        q.net = WalletNet::mainnet;
    } else {
        const std::optional<WalletNet> n = walletNetOf(net);
        if (!n) return std::nullopt;
        q.net = *n;
    }
    q.state = static_cast<WalletRelayState>(*state);
    q.decimals = *decimals;
    q.created = *created;
    q.expireIn = *expireIn;
    q.fromDevice = walletClip(q.fromDevice);
    q.fromLocation = walletClip(q.fromLocation);
    q.claimDevice = walletClip(q.claimDevice);
    return q;
}

std::optional<QList<WalletRelayRequest>> WalletRelayRequest::listFromJson(const Json& value) {
    if (!value.is_object()) return std::nullopt;
    const Json& list = wallet_read::at(value, "list");
    // An overlong list is refused whole, but a single unreadable entry is skipped: of three
    // entries with one bad, two are returned in order.
    if (!list.is_array() || list.size() > wallet_read::kMaxListItems) return std::nullopt;
    QList<WalletRelayRequest> out;
    for (const Json& item : list) {
        if (auto q = fromJson(item)) out << *q;
    }
    return out;
}

// Symbol, decimals and memo do not count, and addresses that differ in letter case are different.
bool WalletRelayRequest::sameIntent(const WalletRelayRequest& other) const {
    return net == other.net && network == other.network && contract == other.contract && to == other.to &&
           amount == other.amount;
}

bool WalletRelayRequest::knownSource() const {
    return source == QLatin1String("wallet") || source == QLatin1String("chat") || source == QLatin1String("news");
}

// fromJson lets through any source of 1 to 16 lower-case letters, so an unknown one can reach this
// point.
QString WalletRelayRequest::displaySource() const { return knownSource() ? source : QStringLiteral("wallet"); }

}  // namespace zk
