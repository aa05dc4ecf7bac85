/*
 * Answers system message, device approval and QR login calls from state held in memory. install
 * feeds each sealed call to answer, which records it, demands an account and picks the handler by
 * path; the handler's plain JSON is then turned into a sealed reply. Signatures go through
 * signedBy, over text rebuilt from the challenge or nonce stored here, not from one the caller
 * sends. Order matters: a code is revealed only after a first read has issued a challenge, and a
 * QR login is decided only after a scan.
 */
#include "peer/sys_msg_peer.h"

#include "crypto/crypto_primitives.h"
#include "peer/test_peer.h"

namespace zk::peer {

namespace {

// A body that is not an object, or lacks the key, gives empty text, so handlers can read fields
// without checking the shape first.
QString textAt(const Json& map, const char* key) {
    if (!map.is_object() || !map.contains(key)) return {};
    return jsonText(map[key]);
}

// State -1 marks the failure; install passes on the key and the message.
Json refused(const QString& key, const QString& message) {
    return Json{{"state", -1}, {"code", 1000}, {"key", toStd(key)}, {"message", toStd(message)}};
}

Json ok(const Json& value) { return Json{{"state", 1}, {"value", value}}; }

}  // namespace

// Full paths, as registered with the test server. A new path has to be added here and handled in
// answer under its short form, or calls will not reach it.
QStringList SysMsgPeer::paths() {
    return {QStringLiteral("/api/v1/msg/system/list"), QStringLiteral("/api/v1/msg/system/read"),
            QStringLiteral("/api/v1/device/approval-history"), QStringLiteral("/api/v1/device/approve"),
            QStringLiteral("/api/v1/device/trust-request"), QStringLiteral("/api/v1/device/approve-info"),
            QStringLiteral("/api/v1/auth/qr/scan"),        QStringLiteral("/api/v1/auth/qr/confirm"),
            QStringLiteral("/api/v1/auth/qr/reject")};
}

// Takes the short path without "/api/v1", the form answer records. Refused calls are included.
int SysMsgPeer::count(const QString& path) const {
    int n = 0;
    for (const Call& c : calls) n += c.path == path ? 1 : 0;
    return n;
}

// When verify is set it decides alone. Otherwise the account needs a key stored by
// "/device/trust-request", written as "ed25519:" followed by base64; an account without one fails.
// Only texts whose signature held are added to signedTexts.
bool SysMsgPeer::signedBy(const QString& sn, const QString& text, const Json& signature) {
    const QString sig = signature.is_string() ? jsonText(signature) : QString();
    if (sig.isEmpty()) return false;
    bool good = false;
    if (verify) {
        good = verify(sn, text, sig);
    } else {
        const QString key = deviceKeys.value(sn);
        const QLatin1String scheme("ed25519:");
        if (key.startsWith(scheme))
            good = primitives::ed25519Verify(QByteArray::fromBase64(key.mid(scheme.size()).toLatin1()), text.toUtf8(),
                                             QByteArray::fromBase64(sig.toLatin1()));
    }
    if (good) signedTexts.append(text);
    return good;
}

Json SysMsgPeer::answer(const QString& path, const QString& sn, const Json& body) {
    // Recorded before the account check, so calls without a signed-in account can be counted too.
    calls.append(Call{path, body});
    if (sn.isEmpty()) return refused(QStringLiteral("auth.required"), QStringLiteral("not signed in"));
    if (path == QLatin1String("/msg/system/list")) {
        Json items = Json::array();
        for (const Code& c : codes) items.push_back(c.entry);
        // Sends the entries as a plain array, without the object that carries canview.
        if (bareList) return ok(items);
        return ok(Json{{"items", items}, {"canview", canView}});
    }
    if (path == QLatin1String("/msg/system/read")) return read(sn, body);
    if (path == QLatin1String("/device/approval-history")) {
        Json list = Json::array();
        for (const Json& h : history) list.push_back(h);
        Json value{{"trusted", trusted}, {"history", list}};
        // The key is left out altogether when no approval is waiting, rather than sent as null.
        if (pending) value["pending"] = *pending;
        return ok(value);
    }
    if (path == QLatin1String("/device/approve")) return approve(sn, body);
    if (path == QLatin1String("/device/approve-info")) return approveInfo(body);
    if (path.startsWith(QLatin1String("/auth/qr/"))) return qrLogin(path, sn, body);
    if (path == QLatin1String("/device/trust-request")) {
        const QString key = textAt(body, "publickey");
        if (key.isEmpty()) return refused(QStringLiteral("device.key_missing"), QStringLiteral("no public key"));
        // One key per account: a second request replaces the first, and signatures by the old key
        // stop passing.
        deviceKeys.insert(sn, key);
        return ok(Json::object());  // trusted at once, no claim to wait for
    }
    return refused(QStringLiteral("system.not_found"), path);
}

// A call in two steps. Without "sign" it issues a challenge, such as "ch-m-1-1" for message "m-1";
// with "sign" it checks the authenticator code and the signature, then reveals the code.
Json SysMsgPeer::read(const QString& sn, const Json& body) {
    const QString id = textAt(body, "id");
    const Code* code = nullptr;
    for (const Code& c : codes)
        if (textAt(c.entry, "id") == id) code = &c;
    if (!code) return refused(QStringLiteral("msg.not_found"), QStringLiteral("no such message"));
    const QString action = textAt(code->entry, "action");
    if (!body.contains("sign")) {
        // A preset first answer replaces the generated one. Its challenge is stored all the same,
        // so the second step is checked against what the client was really given.
        if (firstRead) {
            m_challenges.insert(id, textAt(*firstRead, "challenge"));
            return ok(*firstRead);
        }
        const QString challenge = QStringLiteral("ch-%1-%2").arg(id).arg(++m_nextChallenge);
        // Replaces an earlier challenge for the same message, so only the latest first step can be
        // completed.
        m_challenges.insert(id, challenge);
        return ok(Json{{"challenge", toStd(challenge)}, {"action", toStd(action)}});
    }
    // A challenge answers once.
    const QString challenge = m_challenges.take(id);
    // The challenge is already taken out at this point, so a wrong authenticator code or signature
    // uses it up and the client has to start again with a first step.
    if (challenge.isEmpty()) return refused(QStringLiteral("msg.challenge"), QStringLiteral("no challenge"));
    if (textAt(body, "totpcode") != totpCode)
        return refused(QStringLiteral("authenticator.code_wrong"), QStringLiteral("wrong authenticator code"));
    // For account "1001" and the demo message the signed text is "1001|withdraw|ch-m-1-1".
    if (!signedBy(sn, sn + QLatin1Char('|') + action + QLatin1Char('|') + challenge, body.value("sign", Json())))
        return refused(QStringLiteral("device.sign_invalid"), QStringLiteral("bad signature"));
    return ok(code->reveal);
}

Json SysMsgPeer::approve(const QString& sn, const Json& body) {
    const QString id = textAt(body, "id");
    if (!pending || textAt(*pending, "id") != id)
        return refused(QStringLiteral("device.approval_gone"), QStringLiteral("approval expired"));
    // Only a literal true approves; a missing, false or non-boolean value is a rejection, which
    // needs no signature.
    const bool yes = body.contains("approve") && body["approve"].is_boolean() && body["approve"].get<bool>();
    if (yes) {
        // With the demo approval and account "1001" this gives "1001|login|n-demo-1". A summary,
        // if there is one, is added after another bar, so the signature covers it as well.
        QString text = sn + QLatin1Char('|') + textAt(*pending, "action") + QLatin1Char('|') + textAt(*pending, "nonce");
        // The summary the approval carries, unless the test names another.
        const QString summary = summaryText.isEmpty() ? textAt(pending->value("tx", Json::object()), "text") : summaryText;
        if (!summary.isEmpty()) text += QLatin1Char('|') + summary;
        // A refusal here leaves the approval pending, so the client may try again.
        if (!trusted || !signedBy(sn, text, body.value("signature", Json())))
            return refused(QStringLiteral("device.sign_invalid"), QStringLiteral("bad signature"));
    }
    // Copied before pending is reset, since the entry lives on in history: state 2 for approved, 3
    // for rejected, and without the remaining time, which means nothing once decided.
    Json done = *pending;
    done["state"] = yes ? 2 : 3;
    done.erase("expirein");
    history.prepend(done);
    pending.reset();
    decisions.insert(id, yes);
    return ok(Json());
}

Json SysMsgPeer::approveInfo(const Json& body) const {
    const QString id = textAt(body, "id");
    const auto fields = [](const Json& entry) {
        Json v = Json::object();
        // Only these fields are passed on, so location and expirein stay out of the answer. Fields
        // the entry lacks are skipped, not sent as null.
        for (const char* k : {"action", "device", "ip", "createat", "state", "nonce", "tx"})
            if (entry.contains(k)) v[k] = entry[k];
        return v;
    };
    if (pending && textAt(*pending, "id") == id) return ok(fields(*pending));
    // A decided approval is still found here, with its final state, until it leaves the history.
    for (const Json& h : history)
        if (textAt(h, "id") == id) return ok(fields(h));
    return refused(QStringLiteral("device.approval_gone"), QStringLiteral("approval expired"));
}

QString SysMsgPeer::newQrLogin() {
    const QString id = QStringLiteral("ql-%1").arg(++m_nextQrLogin);
    QrLogin login;
    // The counter keeps nonces apart and the clock adds its last five digits: at 1700000012345 ms
    // the first login gets "qn-1-12345".
    login.nonce = QStringLiteral("qn-%1-%2").arg(m_nextQrLogin).arg(nowMs() % 100000);
    login.createdMs = nowMs();
    qrLogins.insert(id, login);
    return id;
}

// Expiry is worked out on reading, as there is no timer, and is then stored. Only waiting or
// scanned logins can expire; a rejected or allowed one keeps its state.
QString SysMsgPeer::qrLoginState(const QString& id) {
    auto it = qrLogins.find(id);
    if (it == qrLogins.end()) return QStringLiteral("unknown");
    const bool open = it->state == QLatin1String("waiting") || it->state.startsWith(QLatin1String("scanned"));
    if (open && nowMs() - it->createdMs >= kQrLifeSec * 1000) it->state = QStringLiteral("expired");
    return it->state;
}

Json SysMsgPeer::qrLogin(const QString& path, const QString& sn, const Json& body) {
    const QString id = textAt(body, "id");
    const QString state = qrLoginState(id);
    if (state == QLatin1String("unknown")) return refused(QStringLiteral("auth.qr_unknown"), QStringLiteral("no such code"));
    if (state == QLatin1String("expired")) return refused(QStringLiteral("auth.qr_expired"), QStringLiteral("code expired"));
    // The unknown check above has to come first, as operator[] would create a blank login for an
    // id it does not find.
    QrLogin& login = qrLogins[id];
    if (path == QLatin1String("/auth/qr/scan")) {
        // The account that scanned may scan again and gets the same nonce; another account is
        // refused. Once the login is decided, the first account too is refused, by the next check.
        if (state != QLatin1String("waiting") && login.scannedBy != sn)
            return refused(QStringLiteral("auth.qr_taken"), QStringLiteral("code already scanned"));
        if (state != QLatin1String("waiting") && !state.startsWith(QLatin1String("scanned")))
            return refused(QStringLiteral("auth.qr_done"), QStringLiteral("code already used"));
        login.scannedBy = sn;
        login.state = QStringLiteral("scanned by ") + sn;
        // Whole seconds: a code 2500 ms old counts as 2 seconds used.
        const qint64 left = kQrLifeSec - (nowMs() - login.createdMs) / 1000;
        // qrScanSn, when set, changes the account shown in the answer, while scannedBy keeps the
        // real caller.
        return ok(Json{{"device", "Firefox on Linux"},
                       {"ip", "203.0.113.7"},
                       {"location", "Kuala Lumpur"},
                       {"sn", toStd(qrScanSn.value_or(sn))},
                       {"trusted", deviceKeys.contains(sn) || bool(verify)},
                       {"nonce", toStd(login.nonce)},
                       {"expirein", left}});
    }
    // A decision comes from the account that scanned the code, once.
    if (!state.startsWith(QLatin1String("scanned")) || login.scannedBy != sn)
        return refused(QStringLiteral("auth.qr_done"), QStringLiteral("code not waiting for this account"));
    // Rejecting takes no signature, unlike confirming.
    if (path == QLatin1String("/auth/qr/reject")) {
        login.state = QStringLiteral("rejected");
        return ok(Json());
    }
    if (path == QLatin1String("/auth/qr/confirm")) {
        // The text looks like "1001|qrlogin|qn-1-12345". A bad signature leaves the login scanned,
        // so confirming can be tried again until it expires.
        if (!signedBy(sn, sn + QStringLiteral("|qrlogin|") + login.nonce, body.value("signature", Json())))
            return refused(QStringLiteral("device.sign_invalid"), QStringLiteral("bad signature"));
        // This state starts with neither "waiting" nor "scanned", so a further decision is
        // refused.
        login.state = QStringLiteral("allowed for ") + sn;
        return ok(Json());
    }
    return refused(QStringLiteral("system.not_found"), path);
}

// Takes seconds, unlike nowMs. The pending approval is replaced, but the message is appended.
void SysMsgPeer::seedDemo(qint64 nowSec) {
    pending = Json{{"id", "ap-1"},        {"action", "login"}, {"device", "Pixel 8"}, {"ip", "10.0.0.9"},
                   {"location", "Penang"}, {"state", 1},        {"createat", nowSec},  {"expirein", 3600},
                   {"nonce", "n-demo-1"}};
    // The first object is what the list shows; the second, with the code itself, is sent only when
    // read succeeds.
    codes.append({Json{{"id", "m-1"}, {"action", "withdraw"}, {"field", "emailcode"}, {"at", nowSec - 60},
                       {"exp", nowSec + 3600}, {"expired", false}},
                  Json{{"id", "m-1"}, {"code", "482913"}, {"exp", nowSec + 3600}, {"field", "emailcode"},
                       {"txline", "Withdraw 5 USDT"}}});
}

void SysMsgPeer::install(TestPeer& api) {
    for (const QString& path : paths()) {
        api.onSealedCall(path, [this, path](const SealedCall& call) {
            // Cuts the prefix off, because answer and the recorded calls use short paths.
            const Json r = answer(path.mid(int(qstrlen("/api/v1"))), call.session.sn, call.body);
            // A result without a state counts as a failure, since the default 0 is not 1.
            if (r.value("state", 0) == 1) return SealedReply::success(r.value("value", Json()));
            return SealedReply::failure(ResponseCode::customError, QString::fromStdString(r.value("key", std::string())),
                                        QString::fromStdString(r.value("message", std::string())));
        });
    }
}

}  // namespace zk::peer
