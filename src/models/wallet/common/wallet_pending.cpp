/*
 * Turns pending transfers, relay records and tombstones into JSON and back, and decides from them
 * what may be done with a sign request. Each reader fills a fresh record and hands it out once its
 * required fields have passed, so a caller gets a whole record or none. A pending transaction can
 * become a tombstone and, later, a pending record again that carries no broadcastable raw text.
 * The bucket key ties a record to its net and network. The resume decision only reads the lists it
 * is given and changes nothing.
 */
#include "models/wallet/common/wallet_pending.h"

#include "models/wallet/common/wallet_read.h"

#include <QRegularExpression>

#include <algorithm>

namespace zk {

namespace wallet_pending_detail {

// The pattern is anchored, so an amount must be digits from end to end: "1500" matches, while "",
// "-5", "1.5" and "15 " do not.
const QRegularExpression& digits() {
    static const QRegularExpression re(QRegularExpression::anchoredPattern(QStringLiteral("[0-9]+")));
    return re;
}

// The texts of keys, or none when one is not a text.
bool texts(const Json& object, std::initializer_list<std::pair<const char*, QString*>> fields) {
    // Fields are written as the loop goes, so after a false return the earlier ones are already
    // set. Callers must then drop the record, as the readers below do.
    for (const auto& [key, out] : fields) {
        const std::optional<QString> t = wallet_read::textOf(wallet_read::at(object, key));
        if (!t) return false;
        *out = *t;
    }
    return true;
}

// Same contract as texts(), but for JSON integers: 6 passes, while "6" and 6.0 make it return
// false.
bool integers(const Json& object, std::initializer_list<std::pair<const char*, qint64*>> fields) {
    for (const auto& [key, out] : fields) {
        const std::optional<qint64> v = wallet_read::strictInteger(wallet_read::at(object, key));
        if (!v) return false;
        *out = *v;
    }
    return true;
}

// For fields a record can do without: whatever is not a text reads as empty instead of rejecting
// the record.
QString textOr(const Json& object, const char* key) {
    return wallet_read::textOf(wallet_read::at(object, key)).value_or(QString());
}

}  // namespace wallet_pending_detail

QString walletPendingKey(const QString& net, const QString& network) {
    return (net.isEmpty() ? QStringLiteral("?") : net) + QLatin1Char('|') + network;
}

// For "mainnet|eth#2" the bar is at 7, the rest is "eth#2", and the cut at "#" leaves "eth". The
// bar is looked for first, so a "#" ahead of it has no effect.
QString walletNetworkOfKey(const QString& key) {
    const qsizetype bar = key.indexOf(QLatin1Char('|'));
    QString rest = bar < 0 ? key : key.mid(bar + 1);
    const qsizetype hash = rest.indexOf(QLatin1Char('#'));
    if (hash >= 0) rest.truncate(hash);
    return rest;
}

// storedKey is not filled here, since the object does not hold it. Whoever reads a bucket has to
// set it, or key() computes one from net and network.
std::optional<WalletPendingTx> WalletPendingTx::fromJson(const Json& object) {
    namespace d = wallet_pending_detail;
    if (!object.is_object()) return std::nullopt;
    WalletPendingTx t;
    // A missing id is fine, but one that is present and not a text rejects the record. Reading it
    // with textOr() would hide the damage and lose the link to the sign request.
    if (object.contains("reqid")) {
        const std::optional<QString> reqid = wallet_read::textOf(object["reqid"]);
        if (!reqid) return std::nullopt;
        t.reqid = *reqid;
    }
    if (!d::texts(object, {{"network", &t.network}, {"family", &t.family}, {"raw", &t.raw}, {"to", &t.to},
                           {"amount", &t.amount}, {"symbol", &t.symbol}})) {
        return std::nullopt;
    }
    if (!d::integers(object, {{"decimals", &t.decimals}, {"savedAt", &t.savedAt}, {"expiresAt", &t.expiresAt}})) {
        return std::nullopt;
    }
    // The placeholder raw "-" passes this check, as it is not empty. Empty family, to, symbol and
    // txid pass too.
    if (t.network.isEmpty() || t.raw.isEmpty() || !d::digits().match(t.amount).hasMatch()) return std::nullopt;
    // These three may be missing or damaged without losing the transaction. An empty net makes the
    // computed key start with "?|".
    t.contract = d::textOr(object, "contract");
    t.txid = d::textOr(object, "txid");
    t.net = d::textOr(object, "net");
    return t;
}

Json WalletPendingTx::toJson() const {
    Json out{{"network", toStd(network)}, {"family", toStd(family)}, {"raw", toStd(raw)},
             {"to", toStd(to)},           {"amount", toStd(amount)}, {"symbol", toStd(symbol)},
             {"decimals", decimals},      {"contract", toStd(contract)}, {"txid", toStd(txid)},
             {"savedAt", savedAt},        {"expiresAt", expiresAt}};
    // Left out when empty, which fromJson() reads back as an empty id.
    if (!reqid.isEmpty()) out["reqid"] = toStd(reqid);
    out["net"] = toStd(net);
    return out;
}

// The stored key wins, so a record stays in the bucket it came from even when its net is unknown
// or its key has a "#" part that walletPendingKey() would not produce.
QString WalletPendingTx::key() const { return storedKey.isEmpty() ? walletPendingKey(net, network) : storedKey; }

qint64 WalletPendingTx::expiresFor(const QString& family, qint64 savedAt, std::optional<qint64> txExpiration) {
    if (family == QLatin1String("tron")) {
        // The grace counts twice: as the least life after saving and as a margin on top. Saved at
        // 1000000 without an expiration gives max(1600000, 1000000) + 600000 = 2200000; with an
        // expiration of 3000000 it gives 3600000.
        return std::max(savedAt + kTronGraceMs, txExpiration.value_or(savedAt)) + kTronGraceMs;
    }
    if (family == QLatin1String("btc")) return savedAt + kBtcLifeMs;
    return savedAt + kDefaultLifeMs;
}

std::optional<WalletRelayDone> WalletRelayDone::fromJson(const Json& object) {
    namespace r = wallet_read;
    if (!object.is_object()) return std::nullopt;
    WalletRelayDone d;
    const std::optional<QString> reqid = r::textOf(r::at(object, "reqid"));
    const std::optional<QString> txid = r::textOf(r::at(object, "txid"));
    const std::optional<QString> network = r::textOf(r::at(object, "network"));
    const std::optional<qint64> at = r::strictInteger(r::at(object, "at"));
    // txid must be a text even for an unreportable record; whether it may be empty is settled
    // below, once the flag is known.
    if (!reqid || reqid->isEmpty() || !txid || !network || network->isEmpty() || !at) return std::nullopt;
    const Json& unreportable = r::at(object, "unreportable");
    // Nothing but a JSON true sets the flag; a missing or odd value counts as false, and an empty
    // txid then rejects the record.
    d.unreportable = unreportable.is_boolean() && unreportable.get<bool>();
    if (txid->isEmpty() && !d.unreportable) return std::nullopt;
    d.reqid = *reqid;
    d.txid = *txid;
    d.network = *network;
    d.at = *at;
    // A missing seq reads as 0, matching toJson(), which leaves out values that are not above 0.
    d.seq = r::strictInteger(r::at(object, "seq")).value_or(0);
    return d;
}

Json WalletRelayDone::toJson() const {
    Json out{{"reqid", toStd(reqid)}, {"txid", toStd(txid)}, {"network", toStd(network)}, {"at", at}};
    if (unreportable) out["unreportable"] = true;
    if (seq > 0) out["seq"] = seq;
    return out;
}

std::optional<WalletTombstone> WalletTombstone::fromJson(const Json& object) {
    namespace d = wallet_pending_detail;
    if (!object.is_object()) return std::nullopt;
    WalletTombstone t;
    // net and txid are required texts here, though they may be empty; in a pending transaction
    // they are optional.
    if (!d::texts(object, {{"network", &t.network}, {"net", &t.net}, {"family", &t.family}, {"txid", &t.txid},
                           {"to", &t.to}, {"amount", &t.amount}, {"symbol", &t.symbol}})) {
        return std::nullopt;
    }
    if (t.network.isEmpty() || !d::digits().match(t.amount).hasMatch()) return std::nullopt;
    if (!d::integers(object, {{"decimals", &t.decimals}, {"seq", &t.seq}, {"at", &t.at}})) return std::nullopt;
    t.contract = d::textOr(object, "contract");
    t.reqid = d::textOr(object, "reqid");
    // A missing or damaged override reads as 0, the same as no choice to send again.
    t.overrideAt = wallet_read::strictInteger(wallet_read::at(object, "override")).value_or(0);
    return t;
}

Json WalletTombstone::toJson() const {
    Json out{{"network", toStd(network)}, {"net", toStd(net)},         {"family", toStd(family)},
             {"txid", toStd(txid)},       {"to", toStd(to)},           {"amount", toStd(amount)},
             {"symbol", toStd(symbol)},   {"decimals", decimals},      {"contract", toStd(contract)},
             {"reqid", toStd(reqid)},     {"seq", seq},                {"at", at}};
    if (overrideAt != 0) out["override"] = overrideAt;
    return out;
}

// Raw, savedAt, expiresAt and the stored key are not carried over, so the signed transaction
// cannot be recovered from a tombstone. overrideAt starts at 0.
WalletTombstone WalletTombstone::of(const WalletPendingTx& tx, qint64 at, qint64 seq) {
    WalletTombstone t;
    t.network = tx.network;
    t.net = tx.net;
    t.family = tx.family;
    t.txid = tx.txid;
    t.to = tx.to;
    t.amount = tx.amount;
    t.symbol = tx.symbol;
    t.decimals = tx.decimals;
    t.contract = tx.contract;
    t.reqid = tx.reqid;
    t.seq = seq;
    t.at = at;
    return t;
}

WalletPendingTx WalletTombstone::toPending() const {
    WalletPendingTx p;
    p.network = network;
    p.family = family;
    // The raw text must not be empty, or WalletPendingTx::fromJson() would reject the record after
    // a round trip.
    p.raw = QStringLiteral("-");
    p.to = to;
    p.net = net;
    p.amount = amount;
    p.symbol = symbol;
    p.decimals = decimals;
    p.contract = contract;
    p.txid = txid;
    p.savedAt = at;
    // expired() compares with a strict "less than", so the record counts as expired from the first
    // millisecond after at.
    p.expiresAt = at;
    p.reqid = reqid;
    return p;
}

QString walletRelayResumeText(WalletRelayResume value) {
    switch (value) {
    case WalletRelayResume::canSign: return QStringLiteral("WalletRelayResume.canSign");
    case WalletRelayResume::rebroadcast: return QStringLiteral("WalletRelayResume.rebroadcast");
    case WalletRelayResume::resendComplete: return QStringLiteral("WalletRelayResume.resendComplete");
    case WalletRelayResume::sentUnreported: return QStringLiteral("WalletRelayResume.sentUnreported");
    case WalletRelayResume::invalid: return QStringLiteral("WalletRelayResume.invalid");
    }
    return {};
}

WalletRelayResume walletRelayResume(const QString& reqid, const QSet<QString>& brokenReqids,
                                    const QList<WalletPendingTx>& pending, const QList<WalletRelayDone>& relayDone) {
    // This has to come first: pending transactions without a sign request have an empty reqid, and
    // an empty id would match them below.
    if (reqid.isEmpty()) return WalletRelayResume::invalid;
    // Relay records outrank the rest. An id found both here and in pending gives resendComplete,
    // not rebroadcast, because its answer was already broadcast. The first record with the id
    // decides.
    for (const WalletRelayDone& done : relayDone) {
        if (done.reqid == reqid) {
            return done.unreportable ? WalletRelayResume::sentUnreported : WalletRelayResume::resendComplete;
        }
    }
    if (brokenReqids.contains(reqid)) return WalletRelayResume::sentUnreported;
    for (const WalletPendingTx& tx : pending) {
        if (tx.reqid == reqid) return WalletRelayResume::rebroadcast;
    }
    // Signing is allowed only when none of the three sources knows the id, which keeps one request
    // from being signed twice.
    return WalletRelayResume::canSign;
}

}  // namespace zk
