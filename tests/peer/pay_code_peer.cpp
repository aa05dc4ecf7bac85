/*
 * Plays the server for payments by code between a payer and a merchant, all in memory. The payer
 * asks for a short-lived code; the merchant resolves its token, then collects with the hash, which
 * turns the code into a pending request. The payer finds that request through watch and rejects
 * it, confirms it against the ledger, or asks for a crypto address. Each request's state gates
 * these moves: 1 is waiting, 3 paid, 4 rejected, 5 expired, 6 withdrawn by the merchant and 7
 * handed over to crypto.
 */
#include "peer/pay_code_peer.h"

#include "peer/balance_peer.h"

#include <QCryptographicHash>
#include <QRandomGenerator>

namespace zk::peer {

namespace pay_code_peer_detail {

constexpr const char* kPrefix = "/api/v1";
// install registers exactly these paths, so a branch in answer or merchant is reached over the API
// only when its path is listed here. They stand without the prefix because answer compares them
// that way.
const QStringList kPaths = {QStringLiteral("/balance/paycode/new"), QStringLiteral("/balance/code/cancel"),
                            QStringLiteral("/balance/pending/watch"), QStringLiteral("/balance/pending/status"),
                            QStringLiteral("/balance/pending/reject"), QStringLiteral("/balance/code/resolve"),
                            QStringLiteral("/balance/paycode/collect"), QStringLiteral("/balance/pending/cancel"),
                            QStringLiteral("/balance/pending/confirm"), QStringLiteral("/balance/pending/confirm-crypto"),
                            QStringLiteral("/balance/pending/txid")};

// A body that isn't an object, a missing key and a null all give an empty string. Other values
// that aren't strings are dumped, so a tokenid sent as 12 or as "12" reads the same.
QString text(const Json& body, const char* key) {
    const auto it = body.is_object() ? body.find(key) : body.end();
    if (it == body.end() || it->is_null()) return {};
    return it->is_string() ? toQString(it->get<std::string>()) : toQString(it->dump());
}

SealedReply reply(Json map) {
    SealedReply r;
    r.map = std::move(map);
    return r;
}

SealedReply failure(const char* key) {
    return reply(Json{{"state", -1}, {"code", 1000}, {"key", key}, {"message", key}});
}

// State 1 marks success and -1 failure; confirm relies on this split when it tests a ledger reply
// for a state below 1.
SealedReply success(const Json& value) { return reply(Json{{"state", 1}, {"key", "system.success"}, {"value", value}}); }

}  // namespace pay_code_peer_detail

// The clock must be callable: codes and requests read it for their expiry, and calling an empty
// std::function throws.
PayCodePeer::PayCodePeer(std::function<qint64()> nowSeconds) : m_now(std::move(nowSeconds)) {}

// The pointer leads into m_pending, so use it before the next change to that hash. An unknown id
// gives nullptr.
const PayCodePeer::Pending* PayCodePeer::pending(const QString& pendid) const {
    const auto it = m_pending.constFind(pendid);
    return it == m_pending.constEnd() ? nullptr : &*it;
}

Json PayCodePeer::peerJson(const QString& sn) const {
    // An account with no entry in m_names is shown by its sn.
    const QString shown = m_names.value(sn, sn);
    return Json{{"sn", toStd(sn)}, {"name", toStd(shown)}, {"avatar", ""}, {"realname", toStd(shown)}};
}

Json PayCodePeer::pendingJson(const Pending& p) const {
    Json j{{"pendid", toStd(p.pendid)}, {"state", p.state},          {"payer", peerJson(p.payer)},
           {"payee", peerJson(p.payee)}, {"asset", toStd(p.asset)}, {"chain", toStd(p.chain)},
           {"remark", toStd(p.remark)},  {"deadline", p.deadline},  {"code_hash", toStd(p.codeHash)}};
    // Amount and txnid are left out while empty, so a reader can tell "not set yet" from a value.
    // The network and token fields appear just for requests with a chain, the crypto ones.
    if (!p.amount.isEmpty()) j["amount"] = toStd(p.amount);
    if (!p.txnid.isEmpty()) j["txnid"] = toStd(p.txnid);
    if (!p.chain.isEmpty()) {
        j["network"] = toStd(p.network);
        j["symbol"] = toStd(p.symbol);
        j["contract"] = toStd(p.contract);
        j["tokenid"] = p.tokenId;
        j["decimals"] = p.decimals;
    }
    return j;
}

QString PayCodePeer::addPending(const QString& payer, const QString& payee, const QString& asset,
                                const QString& amount, const QString& codeHash) {
    Pending p;
    p.pendid = QString::number(++m_nextPend);
    p.payer = payer;
    p.payee = payee;
    p.asset = asset;
    p.amount = amount;
    p.codeHash = codeHash;
    // Two minutes to answer: a request made at 1000 has the deadline 1120, and confirm still
    // accepts it at 1120 but not at 1121.
    p.deadline = m_now() + 120;
    m_pending.insert(p.pendid, p);
    // The hash has no order, so creation order is kept beside it. watch and resolve walk this
    // list, and a request missing from it would never reach the payer through watch.
    m_pendingOrder.append(p.pendid);
    return p.pendid;
}

// Finds the code by its full content and opens a request from its payer to the merchant. An amount
// fixed in the code wins over the merchant's: code "5", argument "7" gives "5". Unknown, cancelled
// and expired codes all give nullopt.
std::optional<QString> PayCodePeer::collect(const QString& merchantSn, const QString& content, const QString& amount,
                                            const QString& remark) {
    for (const Code& c : codes) {
        if (c.content != content) continue;
        if (c.cancelled || c.exp < m_now()) return std::nullopt;
        // "balance:" has 8 characters, so "balance:USD" yields "USD". Another source leaves the
        // asset empty, and merchant fills in the chain afterwards.
        const QString asset = c.source.startsWith(QLatin1String("balance:")) ? c.source.mid(8) : QString();
        const QString id = addPending(c.payer, merchantSn, asset, c.amount.isEmpty() ? amount : c.amount, c.hash);
        m_pending[id].remark = remark;
        return id;
    }
    return std::nullopt;
}

SealedReply PayCodePeer::answer(const QString& path, const Json& body, const QString& sn) {
    namespace d = pay_code_peer_detail;
    if (path == QLatin1String("/balance/paycode/new")) {
        const QString source = d::text(body, "source");
        if (!source.startsWith(QLatin1String("balance:")) && !source.startsWith(QLatin1String("crypto:")))
            return d::failure("balance.bad_request");
        Code c;
        QByteArray token(32, Qt::Uninitialized);
        for (char& b : token) b = char(QRandomGenerator::global()->bounded(256));
        const QByteArray encoded = token.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
        c.content = QStringLiteral("zemko://p/") + QString::fromLatin1(encoded);
        // The hash is taken over the encoded text, not the raw bytes, and cut to 32 hex digits.
        // Anyone holding the token can work it out, while the hash doesn't reveal the token.
        c.hash = QString::fromLatin1(QCryptographicHash::hash(encoded, QCryptographicHash::Sha256).toHex().left(32));
        c.payer = sn;
        c.source = source;
        c.network = d::text(body, "network");
        c.contract = d::text(body, "contract");
        c.tokenId = d::text(body, "tokenid").toLongLong();
        c.amount = d::text(body, "amount");
        c.prev = d::text(body, "prev");
        // The code lasts 60 seconds, and its last second still counts, as the checks refuse it
        // when exp is below the clock.
        c.exp = m_now() + 60;
        // A renewed code replaces the one it names.
        for (Code& old : codes)
            if (!c.prev.isEmpty() && old.hash == c.prev && old.payer == sn) old.cancelled = true;
        // Appended after the renewal loop, which cancels a code only when its payer is the caller,
        // so naming somebody else's hash in prev has no effect.
        codes.append(c);
        return d::success(Json{{"token", toStd(QString::fromLatin1(encoded))}, {"content", toStd(c.content)},
                               {"code_hash", toStd(c.hash)}, {"exp", c.exp}});
    }
    if (path == QLatin1String("/balance/code/cancel")) {
        const QString hash = d::text(body, "code_hash");
        // Recorded even when no code matches, and the reply is a success either way. Requests
        // already opened from the code keep their state.
        cancels.append(hash);
        for (Code& c : codes)
            if (c.hash == hash && c.payer == sn) c.cancelled = true;
        return d::success(Json::object());
    }
    if (path == QLatin1String("/balance/pending/watch")) {
        const QString after = d::text(body, "after");
        watchAfter.append(after);
        // Resumes behind the last id the payer saw: with ids 1, 2, 3 and after "2", the scan
        // starts at index 2, which is "3". An unknown id makes indexOf -1, so the scan starts from
        // 0 again. The reply comes at once, empty when nothing waits.
        const int from = after.isEmpty() ? 0 : int(m_pendingOrder.indexOf(after)) + 1;
        for (int i = from; i < m_pendingOrder.size(); ++i) {
            const Pending& p = m_pending[m_pendingOrder[i]];
            if (p.payer == sn && p.state == 1) return d::success(Json{{"pending", pendingJson(p)}});
        }
        return d::success(Json::object());
    }
    if (path == QLatin1String("/balance/code/resolve") || path == QLatin1String("/balance/paycode/collect") ||
        path == QLatin1String("/balance/pending/cancel"))
        return merchant(path, body, sn);
    const QString pendid = d::text(body, "pendid");
    // Both sides read a request's state; only the payer answers it.
    if (path == QLatin1String("/balance/pending/status") && m_pending.contains(pendid) && m_pending[pendid].payee == sn)
        return d::success(pendingJson(m_pending[pendid]));
    // contains must come before the index, since operator[] on a QHash inserts a default entry for
    // a missing key. A request of another payer gets the same answer as an unknown id.
    if (!m_pending.contains(pendid) || m_pending[pendid].payer != sn) return d::failure("balance.pending_not_found");
    Pending& p = m_pending[pendid];
    if (path == QLatin1String("/balance/pending/status")) return d::success(pendingJson(p));
    if (path == QLatin1String("/balance/pending/reject")) {
        if (p.state != 1) return d::failure("balance.pending_handled");
        p.state = 4;
        rejected.append(pendid);
        return d::success(pendingJson(p));
    }
    if (path == QLatin1String("/balance/pending/confirm")) return confirm(p, body);
    if (path == QLatin1String("/balance/pending/confirm-crypto")) {
        if (p.state != 1) return d::failure("balance.pending_handled");
        if (p.chain.isEmpty()) return d::failure("balance.bad_request");
        const QString address = cryptoAddress.value(p.chain);
        if (address.isEmpty()) return d::failure("balance.payee_no_network");
        // No ledger is involved here: the payer receives the payee's address for the chain and the
        // state leaves 1, so a second confirm or a reject is answered as handled.
        p.state = 7;
        return d::success(Json{{"chain", toStd(p.chain)},     {"address", toStd(address)}, {"amount", toStd(p.amount)},
                               {"network", toStd(p.network)}, {"symbol", toStd(p.symbol)}, {"contract", toStd(p.contract)},
                               {"tokenid", p.tokenId},        {"decimals", p.decimals}});
    }
    if (path == QLatin1String("/balance/pending/txid")) {
        // This is the payer's own report, kept apart from txnid, which confirm takes from the
        // ledger.
        p.txid = d::text(body, "txid");
        return d::success(Json::object());
    }
    return d::failure("balance.bad_request");
}

// Cancelled and expired codes count as known too.
bool PayCodePeer::knows(const QString& token) const {
    const QString content = QStringLiteral("zemko://p/") + token;
    for (const Code& c : codes)
        if (c.content == content) return true;
    return false;
}

SealedReply PayCodePeer::confirm(Pending& p, const Json& body) {
    namespace d = pay_code_peer_detail;
    if (p.state == 5 || p.deadline < m_now()) {
        // Expiry is recorded when a confirm finds the deadline passed, so until then status can
        // still show the earlier state.
        p.state = 5;
        return d::failure("balance.pending_expired");
    }
    const bool step = body.is_object() && body.contains("stepname");
    // The first post carries no stepname and needs state 1. A step post is also let through in
    // state 3, so repeating it after payment reaches the ledger again under the same once key
    // instead of failing as handled.
    if (p.state != 1 && !(step && p.state == 3)) return d::failure("balance.pending_handled");
    if (!m_ledger || p.amount.isEmpty()) return d::failure("balance.bad_request");
    BalancePeer::StepPay pay;
    pay.path = QStringLiteral("/balance/pending/confirm");
    pay.op = QStringLiteral("paycode");
    pay.payer = p.payer;
    pay.payee = p.payee;
    pay.asset = p.asset;
    pay.amount = p.amount;
    pay.refKey = p.pendid;
    // Built from the request's id, so every post for this request carries the same key and
    // different requests never share one.
    pay.once = QStringLiteral("pending:") + p.pendid;
    pay.core = Json{{"pendid", toStd(p.pendid)}};
    SealedReply r = m_ledger->stepPay(pay, body);
    // The first post's reply and a failed step go back as the ledger gave them, leaving the
    // request's state as it was. A missing state counts as failure.
    if (!step || r.map.value("state", -1) < 1) return r;
    p.state = 3;
    // A successful step must carry a string txnid in its value; get throws on another type. It is
    // stored before pendingJson runs so that the reply already shows state 3 and the txnid.
    p.txnid = toQString(r.map["value"]["txnid"].get<std::string>());
    Json value{{"pending", pendingJson(p)}, {"result", r.map["value"]}};
    r.map["value"] = value;
    return r;
}

SealedReply PayCodePeer::merchant(const QString& path, const Json& body, const QString& sn) {
    namespace d = pay_code_peer_detail;
    if (path == QLatin1String("/balance/code/resolve")) {
        const QString content = QStringLiteral("zemko://p/") + d::text(body, "token");
        for (const Code& c : codes) {
            if (c.content != content) continue;
            if (c.cancelled || c.exp < m_now()) return d::failure("balance.code_expired");
            if (c.payer == sn) return d::failure("balance.code_own");
            // The prefix decides which half is filled: "crypto:abc" gives the chain "abc" and an
            // empty asset, while "balance:USD" gives the asset "USD" and an empty chain.
            const bool crypto = c.source.startsWith(QLatin1String("crypto:"));
            Json j{{"kind", "paycode"},
                   {"payer", peerJson(c.payer)},
                   {"source", crypto ? "crypto" : "balance"},
                   {"asset", toStd(crypto ? QString() : c.source.mid(8))},
                   {"chain", toStd(crypto ? c.source.mid(7) : QString())},
                   {"ch", toStd(c.hash)}};
            if (!c.amount.isEmpty()) j["amount"] = toStd(c.amount);
            if (crypto) {
                j["network"] = toStd(c.network);
                j["contract"] = toStd(c.contract);
                j["tokenid"] = c.tokenId;
            }
            // Lets a merchant who resolves the code again pick up the request already waiting. The
            // loop doesn't stop at a match, so with waiting requests 3 and 5 the reply names 5.
            for (const QString& id : m_pendingOrder) {
                const Pending& p = m_pending[id];
                if (p.codeHash == c.hash && p.payee == sn && p.state == 1) {
                    j["pendid"] = toStd(p.pendid);
                    j["deadline"] = p.deadline;
                }
            }
            return d::success(j);
        }
        return d::failure("balance.code_not_found");
    }
    if (path == QLatin1String("/balance/paycode/collect")) {
        // Collect names the code by the "ch" that resolve returned, not by the token.
        const QString ch = d::text(body, "ch");
        for (const Code& c : codes) {
            if (c.hash != ch) continue;
            if (c.cancelled || c.exp < m_now()) return d::failure("balance.code_expired");
            if (c.source.startsWith(QLatin1String("crypto:")) && !cryptoAddress.contains(c.source.mid(7)))
                return d::failure("balance.payee_no_network");
            const QString amount = d::text(body, "amount");
            // A balance request needs an amount from the code or the merchant, because confirm
            // refuses one without. A crypto request may stay without an amount, and pendingJson
            // then leaves the field out.
            if (c.amount.isEmpty() && !c.source.startsWith(QLatin1String("crypto:")) && amount.isEmpty())
                return d::failure("balance.bad_request");
            const std::optional<QString> id = collect(sn, c.content, amount, d::text(body, "remark"));
            // collect reads the clock again, so a code that passed the check above can still run
            // out before this call.
            if (!id) return d::failure("balance.code_expired");
            // Looked up after collect, which inserts into m_pending and could make an earlier
            // reference invalid.
            Pending& p = m_pending[*id];
            if (c.source.startsWith(QLatin1String("crypto:"))) {
                p.chain = c.source.mid(7);
                p.network = c.network;
                p.contract = c.contract;
                p.tokenId = c.tokenId;
            }
            return d::success(Json{{"pendid", toStd(*id)}, {"deadline", p.deadline}});
        }
        return d::failure("balance.code_not_found");
    }
    // "/balance/pending/cancel": the merchant withdraws a request still waiting.
    const QString pendid = d::text(body, "pendid");
    if (!m_pending.contains(pendid) || m_pending[pendid].payee != sn) return d::failure("balance.pending_not_found");
    Pending& p = m_pending[pendid];
    if (p.state != 1) return d::failure("balance.pending_handled");
    p.state = 6;
    return d::success(pendingJson(p));
}

void PayCodePeer::install(TestPeer& api) {
    for (const QString& path : pay_code_peer_detail::kPaths) {
        api.onSealedCall(QLatin1String(pay_code_peer_detail::kPrefix) + path, [this, path](const SealedCall& call) {
            // The account comes from the session, never from the body, so a caller can't act for
            // another one. A body that isn't an object becomes an empty one. The handlers hold
            // this, so the peer must outlive their use.
            return answer(path, call.body.is_object() ? call.body : Json::object(), call.session.sn);
        });
    }
}

}  // namespace zk::peer
