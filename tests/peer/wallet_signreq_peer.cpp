// The test server's sign requests between the devices of one account: made by
// "/wallet/signreq/create" (one request per client id), watched, listed,
// claimed, completed with a txid, rejected and cancelled in the states 1 to 5,
// and expired on the clock the test moves. The other device's side of the same
// calls is played by the *AsOther helpers.
#include "peer/wallet_peer.h"

#include "core/net/response_code.h"

#include <QDateTime>
#include <QRandomGenerator>
#include <QRegularExpression>

namespace zk::peer {

namespace wallet_signreq_peer_detail {

// Anything that isn't a string reads as empty, so an amount sent as the JSON number 100 fails the
// amount check in createSignRequest just as a missing one does.
QString text(const Json& body, const char* key) {
    if (!body.is_object()) return {};
    const auto it = body.find(key);
    return it != body.end() && it->is_string() ? toQString(it->get<std::string>()) : QString();
}

SealedReply fail(const QString& key) { return SealedReply::failure(ResponseCode::customError, key, key); }

QString newReqid() {
    // Four 32-bit numbers, each padded to eight hex digits (255 becomes "000000ff"), so an id has
    // 32 characters whatever the values drawn.
    QString out;
    for (int i = 0; i < 4; ++i) out += QStringLiteral("%1").arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
    return out;
}

// States 1 (waiting) and 2 (claimed) can still change and can still expire; 3, 4 and 5 are final.
bool open(int state) { return state == 1 || state == 2; }

}  // namespace wallet_signreq_peer_detail

// Deadlines and the "created" time are read from this clock, so a test that sets nowMs can move a
// request past its end without waiting.
qint64 WalletPeer::signNow() const { return nowMs ? nowMs() : QDateTime::currentMSecsSinceEpoch(); }

// A request counts as expired from the very millisecond of its deadline, and only while it is
// open: one that was completed, rejected or cancelled stays readable after that time. An id
// without a stored deadline falls back to 0 and so is already past it. Callers check that the id
// exists first, because operator[] would add an empty entry for an unknown one.
bool WalletPeer::signExpired(const QString& reqid) {
    const Json& request = m_signRequests[reqid];
    return wallet_signreq_peer_detail::open(request.value("state", 0)) && signNow() >= m_signExpiry.value(reqid, 0);
}

// Works on a copy, so the stored request keeps the "expire_in" it was created with and the
// remaining time is worked out anew for each reply. Whole seconds are rounded down: with 59,999 ms
// left the reply says 59, and with 500 ms left it says 0 although the request is still open.
Json WalletPeer::signRequestNow(const QString& reqid) {
    Json out = m_signRequests.value(reqid);
    const qint64 left = std::max<qint64>(0, m_signExpiry.value(reqid, 0) - signNow());
    out["expire_in"] = wallet_signreq_peer_detail::open(out.value("state", 0)) ? left / 1000 : 0;
    return out;
}

// The input is checked in full before the client id is looked up, so a repeated call must itself
// be valid to get its earlier id back.
SealedReply WalletPeer::createSignRequest(const Json& body, const QString& sn) {
    namespace d = wallet_signreq_peer_detail;
    const QString cid = d::text(body, "cid");
    static const QRegularExpression cidRe(QStringLiteral("^[A-Za-z0-9_-]{22}$"));
    // The amount is a whole number in text form with no sign, decimal point or leading zero:
    // "1500" passes, while "0", "015" and "1.5" are refused.
    static const QRegularExpression amountRe(QStringLiteral("^[1-9][0-9]{0,77}$"));
    if (!cidRe.match(cid).hasMatch() || !amountRe.match(d::text(body, "amount")).hasMatch() || d::text(body, "to").isEmpty())
        return d::fail(QStringLiteral("verify.invalid_params"));
    const QString net = d::text(body, "net").isEmpty() ? QStringLiteral("mainnet") : d::text(body, "net");
    const std::optional<Json> network = networkOf(d::text(body, "network"), net, sn);
    if (!network) return d::fail(QStringLiteral("wallet.network"));
    const QString contract = d::text(body, "contract");
    // Without a contract the native coin is meant, and found starts out true so that the loop
    // changes nothing. With one, the first token whose contract matches in any letter case
    // replaces the native entry, and no match at all is an error.
    Json token = (*network)["native"];
    bool found = contract.isEmpty();
    for (const Json& t : (*network)["tokens"]) {
        if (!found && QString::fromStdString(t.value("contract", std::string())).compare(contract, Qt::CaseInsensitive) == 0) {
            token = t;
            found = true;
        }
    }
    if (!found) return d::fail(QStringLiteral("wallet.token"));
    // New and repeated requests answer through this one lambda, so a caller can't tell them apart
    // by the shape of the reply. The "pushed" field appears only when it has been set.
    auto reply = [this](const QString& reqid) {
        Json value{{"reqid", toStd(reqid)}};
        if (pushed) value["pushed"] = *pushed;
        return SealedReply::success(value);
    };
    // The same intent sent again under its client id is the same request.
    const QString cidKey = sn + u'|' + cid;
    // The first request wins: a repeat with another amount or recipient still gets the first id,
    // and nothing stored is changed.
    if (m_signCids.contains(cidKey)) return reply(m_signCids.value(cidKey));
    const QString reqid = d::newReqid();
    Json request{{"reqid", toStd(reqid)},
                 {"state", 1},
                 {"net", toStd(net)},
                 {"network", (*network)["key"]},
                 {"family", (*network)["family"]},
                 {"contract", toStd(contract)},
                 {"symbol", token.value("symbol", std::string())},
                 {"decimals", token.value("decimals", 0)},
                 {"to", toStd(d::text(body, "to"))},
                 {"amount", toStd(d::text(body, "amount"))},
                 {"memo", toStd(d::text(body, "memo"))},
                 {"peer", toStd(d::text(body, "peer"))},
                 {"peer_name", toStd(d::text(body, "peer_name"))},
                 {"source", toStd(d::text(body, "source").isEmpty() ? QStringLiteral("wallet") : d::text(body, "source"))},
                 {"from_device", toStd(device)},
                 {"from_location", "Kuala Lumpur"},
                 {"claim_device", ""},
                 {"txid", ""},
                 {"created", signNow() / 1000},
                 {"expire_in", signRequestLifeMs / 1000}};
    m_signCids.insert(cidKey, reqid);
    // Reached for new requests only, so this list holds one entry per request made here, however
    // often a client repeats its call.
    createdSignRequests << reqid;
    addSignRequest(sn, request);
    return reply(reqid);
}

SealedReply WalletPeer::signRequestCall(const QString& name, const Json& body, const QString& sn) {
    namespace d = wallet_signreq_peer_detail;
    // Creating and listing come first because they name no existing request; the calls further
    // down need a valid "reqid".
    if (name == QLatin1String("signreq/create")) return createSignRequest(body, sn);
    if (name == QLatin1String("signreq/list")) {
        Json list = Json::array();
        for (auto it = m_signRequests.cbegin(); it != m_signRequests.cend(); ++it) {
            // Expired requests are left out, but finished ones stay in the list, since only an
            // open request can expire.
            if (m_signOwners.value(it.key()) != sn || signExpired(it.key())) continue;
            list.push_back(signRequestNow(it.key()));
        }
        return SealedReply::success(Json{{"list", list}});
    }
    const QString reqid = d::text(body, "reqid");
    // A request of another account gives the same error as an unknown id, so the reply doesn't
    // show that it exists.
    if (!m_signRequests.contains(reqid) || m_signOwners.value(reqid) != sn) {
        return d::fail(QStringLiteral("wallet.sign_request_not_found"));
    }
    // Checked before every call below, so an expired request can no longer be claimed, completed,
    // rejected or cancelled.
    if (signExpired(reqid)) return d::fail(QStringLiteral("wallet.sign_request_expired"));
    // A reference into the store: the state changes below take effect at once, and a
    // signRequestNow call after them already shows the new values.
    Json& request = m_signRequests[reqid];
    if (name == QLatin1String("signreq/get")) return SealedReply::success(signRequestNow(reqid));
    if (name == QLatin1String("signreq/watch")) {
        SealedReply reply = SealedReply::success(signRequestNow(reqid));
        // The caller sends the state it already knows. If it sends 1 and the request is still at
        // 1, the reply is marked to be held for watchHoldMs; if the request has moved to 2, it
        // goes out at once. A missing state counts as -1, which matches none of the states 1 to 5.
        if (body.value("state", -1) == request.value("state", 0)) reply.holdMs = watchHoldMs;
        return reply;
    }
    const int state = request.value("state", 0);
    if (name == QLatin1String("signreq/claim")) {
        // The device that holds the claim may claim again and gets the same success, so a retry
        // after a lost reply does no harm. Another device is told that the request is taken.
        if (state == 2 && QString::fromStdString(request.value("claim_device", std::string())) != device)
            return d::fail(QStringLiteral("wallet.sign_request_taken"));
        if (state != 1 && state != 2) return d::fail(QStringLiteral("wallet.sign_request_state"));
        request["state"] = 2;
        request["claim_device"] = toStd(device);
        return SealedReply::success(signRequestNow(reqid));
    }
    if (name == QLatin1String("signreq/complete")) {
        if (d::text(body, "txid").isEmpty()) return d::fail(QStringLiteral("verify.invalid_params"));
        // Completing needs a claim first: straight from state 1 it is refused, and so is a second
        // completion.
        if (state != 2) return d::fail(QStringLiteral("wallet.sign_request_state"));
        request["state"] = 3;
        request["txid"] = toStd(d::text(body, "txid"));
        return SealedReply::success(Json::object());
    }
    if (name == QLatin1String("signreq/reject")) {
        // Rejecting works before and after a claim, unlike cancelling, which is possible only
        // while nobody has claimed the request.
        if (!d::open(state)) return d::fail(QStringLiteral("wallet.sign_request_state"));
        request["state"] = 4;
        return SealedReply::success(Json::object());
    }
    if (name == QLatin1String("signreq/cancel")) {
        if (state != 1) return d::fail(QStringLiteral("wallet.sign_request_state"));
        request["state"] = 5;
        return SealedReply::success(Json::object());
    }
    return d::fail(QStringLiteral("system.not_served"));
}

// Changes the store directly, without a call and without an account check, and returns false where
// the server would answer with an error. After it, a claim by this peer's own device gets the
// "taken" error, provided that the other name differs from it.
bool WalletPeer::claimAsOther(const QString& reqid, const QString& other) {
    if (!m_signRequests.contains(reqid) || signExpired(reqid) || m_signRequests[reqid].value("state", 0) != 1) return false;
    m_signRequests[reqid]["state"] = 2;
    m_signRequests[reqid]["claim_device"] = toStd(other);
    return true;
}

// Needs state 2, so a test has to have the request claimed, by either side, before the other
// device can deliver its txid.
bool WalletPeer::completeAsOther(const QString& reqid, const QString& txid) {
    if (!m_signRequests.contains(reqid) || signExpired(reqid) || m_signRequests[reqid].value("state", 0) != 2) return false;
    m_signRequests[reqid]["state"] = 3;
    m_signRequests[reqid]["txid"] = toStd(txid);
    return true;
}

bool WalletPeer::rejectAsOther(const QString& reqid) {
    if (!m_signRequests.contains(reqid) || signExpired(reqid) ||
        !wallet_signreq_peer_detail::open(m_signRequests[reqid].value("state", 0)))
        return false;
    m_signRequests[reqid]["state"] = 4;
    return true;
}

// Only state 1 qualifies, the same limit as in "signreq/cancel".
bool WalletPeer::cancelAsOther(const QString& reqid) {
    if (!m_signRequests.contains(reqid) || signExpired(reqid) || m_signRequests[reqid].value("state", 0) != 1) return false;
    m_signRequests[reqid]["state"] = 5;
    return true;
}

}  // namespace zk::peer
