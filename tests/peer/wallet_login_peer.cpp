/*
 * Plays the server side of signing in with an Ethereum-style wallet and of linking such wallets to
 * an account. A login takes a handle from start, fetches a plan with a nonce, then repeats the
 * call with a signed proof; a known address signs in, an unknown one gets a confirm token for
 * register. Linking runs challenge, prove and link in that order, on a signed-in session. Both
 * flows, and the step-up signature of signPlanFor and signedBy, go through checkProof, which
 * recovers the signing address. Addresses are stored and compared in lower case, and a nonce is
 * spent only by a valid signature.
 */
#include "peer/wallet_login_peer.h"

#include "peer/test_peer.h"

#include <QCryptographicHash>
#include <QRandomGenerator>

#include <secp256k1.h>

#include <algorithm>
#include <secp256k1_recovery.h>

namespace zk::peer {

namespace wallet_login_peer_detail {

// A null value is left out of the reply altogether instead of being sent as null.
Json failure(const char* key, const QString& message, const Json& value = nullptr) {
    Json r{{"state", -1}, {"key", key}, {"code", 1000}, {"message", toStd(message)}};
    if (!value.is_null()) r["value"] = value;
    return r;
}

Json success(const Json& value) { return Json{{"state", 1}, {"key", "system.success"}, {"value", value}}; }

// A body that is no object, a missing key and a value of another type all read as "", so callers
// test only for emptiness.
QString textOf(const Json& body, const char* key) {
    if (!body.is_object()) return {};
    const auto it = body.find(key);
    return it != body.end() && it->is_string() ? toQString(it->get<std::string>()) : QString();
}

// Keccak-256 as Ethereum uses it; Qt's Sha3_256 pads differently and would give other addresses
// and digests.
QByteArray keccak(const QByteArray& data) { return QCryptographicHash::hash(data, QCryptographicHash::Keccak_256); }

secp256k1_context* context() {
    static secp256k1_context* const ctx = secp256k1_context_create(SECP256K1_CONTEXT_NONE);
    return ctx;
}

// The uncompressed key is a 0x04 byte followed by 64 bytes of coordinates. Only those 64 are
// hashed, and the last 20 bytes of the hash are the address, in lower-case hex.
QString addressOfPublic(const secp256k1_pubkey& pub) {
    unsigned char out[65];
    size_t len = sizeof out;
    secp256k1_ec_pubkey_serialize(context(), out, &len, &pub, SECP256K1_EC_UNCOMPRESSED);
    const QByteArray hash = keccak(QByteArray(reinterpret_cast<const char*>(out) + 1, 64));
    return QStringLiteral("0x") + QString::fromLatin1(hash.right(20).toHex());
}

// Needs "0x" and 40 lower-case digits, so callers check for 42 characters first. The hash is taken
// over the hex text, not over the bytes it stands for. A letter turns upper case when the hash
// digit at its position is 8 or more: "a" over a 9 becomes "A", over a 7 it stays "a".
QString checksum(const QString& lower) {
    const QByteArray hash = keccak(lower.mid(2).toLatin1()).toHex();
    QString out = QStringLiteral("0x");
    for (int i = 0; i < 40; ++i) {
        const QChar c = lower[i + 2];
        out += c.isLetter() && QByteArray(1, hash[i]).toInt(nullptr, 16) >= 8 ? c.toUpper() : c;
    }
    return out;
}

QString randomHex(int bytes) {
    QByteArray b(bytes, Qt::Uninitialized);
    for (char& c : b) c = char(QRandomGenerator::system()->bounded(256));
    return QString::fromLatin1(b.toHex());
}

}  // namespace wallet_login_peer_detail

namespace wlp = wallet_login_peer_detail;

namespace evm {

// Empty for a key that is not 32 bytes, or that the curve does not allow, such as zero.
QString addressOf(const QByteArray& privateKey) {
    secp256k1_pubkey pub;
    if (privateKey.size() != 32 ||
        !secp256k1_ec_pubkey_create(wlp::context(), &pub, reinterpret_cast<const unsigned char*>(privateKey.constData())))
        return {};
    return wlp::addressOfPublic(pub);
}

// Gives 130 hex digits without "0x": 64 bytes of signature, then 27 plus the recovery id. With no
// nonce function passed, the library derives the nonce from key and digest, so the same input
// gives the same signature.
QString signDigest(const QByteArray& privateKey, const QByteArray& digest) {
    secp256k1_ecdsa_recoverable_signature sig;
    if (digest.size() != 32 || privateKey.size() != 32 ||
        !secp256k1_ecdsa_sign_recoverable(wlp::context(), &sig, reinterpret_cast<const unsigned char*>(digest.constData()),
                                          reinterpret_cast<const unsigned char*>(privateKey.constData()), nullptr,
                                          nullptr))
        return {};
    unsigned char out[65];
    int recid = 0;
    secp256k1_ecdsa_recoverable_signature_serialize_compact(wlp::context(), out, &recid, &sig);
    out[64] = static_cast<unsigned char>(27 + recid);
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(out), 65).toHex());
}

// Almost any well-formed signature recovers to some address, so a result proves nothing until the
// caller compares it with the address claimed.
QString recoverAddress(const QByteArray& digest, const QString& signatureHex) {
    QString hex = signatureHex;
    if (hex.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)) hex = hex.mid(2);
    const QByteArray raw = QByteArray::fromHex(hex.toLatin1());
    // fromHex skips characters that are not hex, so the text length is checked too: 132 characters
    // with two stray ones would still decode to 65 bytes.
    if (digest.size() != 32 || raw.size() != 65 || hex.size() != 130) return {};
    int v = static_cast<unsigned char>(raw[64]);
    // Both spellings of the recovery id are taken: 28 and 1 each mean 1.
    if (v >= 27) v -= 27;
    if (v < 0 || v > 3) return {};
    secp256k1_ecdsa_recoverable_signature sig;
    if (!secp256k1_ecdsa_recoverable_signature_parse_compact(
            wlp::context(), &sig, reinterpret_cast<const unsigned char*>(raw.constData()), v))
        return {};
    secp256k1_pubkey pub;
    if (!secp256k1_ecdsa_recover(wlp::context(), &pub, &sig, reinterpret_cast<const unsigned char*>(digest.constData())))
        return {};
    return wlp::addressOfPublic(pub);
}

// The address goes into the text as spelled, so both sides must use the checksum form. The length
// in the prefix counts UTF-8 bytes, and the prefix differs from Ethereum's personal message, so a
// signature for one does not fit the other.
QByteArray loginDigest(const QString& checksummed, const QString& nonce) {
    const QByteArray message =
        (QStringLiteral("Zem Ko wallet login\nchain: evm\naddress: ") + checksummed + QStringLiteral("\nnonce: ") + nonce)
            .toUtf8();
    return wlp::keccak(QByteArray(1, char(0x19)) + "Zem Ko Wallet Login:\n" + QByteArray::number(message.size()) +
                       message);
}

QString siweSigner(const Json& proof, const QString& nonce) {
    const QString address = wlp::textOf(proof, "address");
    if (wlp::textOf(proof, "kind") != QLatin1String("siwe") || address.size() != 42) return {};
    // An external wallet's Sign-In with Ethereum message: the account on its second line, the
    // login's nonce on its "Nonce: " line, signed as a personal message by that account.
    const QString message = wlp::textOf(proof, "message");
    const QStringList lines = message.split(QLatin1Char('\n'));
    // The message may spell the account in any case, but the proof's own address must be in
    // checksum form. That comparison also turns away an address without "0x".
    if (lines.size() < 8 || !lines[0].endsWith(QLatin1String(" wants you to sign in with your Ethereum account:")) ||
        lines[1].compare(address, Qt::CaseInsensitive) != 0 || wlp::checksum(address.toLower()) != address)
        return {};
    // The whole line must match; a nonce that only begins with the expected one, or stands
    // elsewhere in the text, does not count.
    if (!lines.contains(QStringLiteral("Nonce: ") + nonce)) return {};
    const QByteArray m = message.toUtf8();
    // The 0x19 byte is added on its own because in a literal "\x19Ethereum" the E would be read as
    // a digit of the escape.
    const QByteArray digest = wlp::keccak(QByteArray(1, char(0x19)) + "Ethereum Signed Message:\n" + QByteArray::number(m.size()) + m);
    const QString signer = evm::recoverAddress(digest, wlp::textOf(proof, "signature"));
    return signer == address.toLower() ? signer : QString();
}

Json walletSignPlan(const QString& nonce, bool external) {
    return Json{{"sn", ""},
                {"walletchallenge",
                 {{"nonce", toStd(nonce)},
                  {"statement", "Sign in to Zem Ko"},
                  {"domain", "127.0.0.1"},
                  {"uri", "http://127.0.0.1"},
                  {"version", "1"},
                  {"chain_ids", {1}},
                  {"external", external}}},
                // Only the wallet signature is asked for; an absent flag would read "to do".
                {"steps",
                 {{"captcha", true},
                  {"devicesign", true},
                  {"loginpwd", true},
                  {"tradingpwd", true},
                  {"emailcode", true},
                  {"mobilecode", true},
                  {"totpcode", true},
                  {"walletsign", false}}}};
}

}  // namespace evm

WalletLoginPeer::WalletLoginPeer(TestPeer& peer) : m_peer(peer) {}

// Keeps two indexes in step: address to account for logins, account to rows for listing. Unlinking
// has to clear both.
void WalletLoginPeer::addAccount(const QString& address, const QString& sn, int source, const QString& wallet) {
    m_accounts.insert(address.toLower(), sn);
    m_rows[sn] << Row{address.toLower(), source, wallet};
}

Json WalletLoginPeer::plan(const QString& nonce) const { return evm::walletSignPlan(nonce, !external.is_null()); }

// Gives the signer's lower-case address, or "" for text that does not parse, an unknown kind or a
// signature by another key. The nonce is left alone; spending it is up to the caller.
QString WalletLoginPeer::checkProof(const QString& proofText, const QString& nonce) {
    const std::optional<Json> parsed = parseJson(proofText.toUtf8());
    if (!parsed) return {};
    const Json& proof = *parsed;
    const QString address = wlp::textOf(proof, "address");
    if (address.size() != 42) return {};
    if (wlp::textOf(proof, "kind") == QLatin1String("siwe")) return evm::siweSigner(proof, nonce);
    if (wlp::textOf(proof, "kind") != QLatin1String("proof")) return {};
    // The proof names the address in its checksum form; the signature must recover it.
    if (wlp::checksum(address.toLower()) != address) return {};
    const QString signer = evm::recoverAddress(evm::loginDigest(address, nonce), wlp::textOf(proof, "signature"));
    return signer == address.toLower() ? signer : QString();
}

// The rotation comes first, because the account is then bound to the new token.
Json WalletLoginPeer::signIn(const PeerSession& session, const QString& sn, const QString& address) {
    // As a real login: the guest session's key now belongs to the account under a new token.
    const QString token = QStringLiteral("acct-") + sn + QLatin1Char('-') + QString::number(m_next++);
    m_peer.sessions().rotate(session.token, token);
    m_peer.sessions().bindSn(token, sn);
    return Json{{"token", toStd(token)}, {"sn", toStd(sn)}, {"pro", 1}, {"address", toStd(address)}};
}

std::optional<Json> WalletLoginPeer::answer(const QString& path, const Json& body, const PeerSession& session) {
    if (path == QLatin1String("/auth/wallet/config"))
        return wlp::success(external.is_null() ? Json{{"enable", enable}} : Json{{"enable", enable}, {"external", external}});
    if (path == QLatin1String("/auth/wallet/start")) {
        if (startWithoutHandle) return wlp::success(Json::object());
        const QString handle = QStringLiteral("wh-") + QString::number(m_next++);
        // 16 random bytes, 32 hex digits. The nonce is not in this reply; the client first sees it
        // in the plan that login returns.
        m_nonces.insert(handle, wlp::randomHex(16));
        return wlp::success(Json{{"handle", toStd(handle)}});
    }
    if (path == QLatin1String("/auth/wallet/login")) {
        const QString handle = wlp::textOf(body, "account");
        if (!m_nonces.contains(handle)) return wlp::failure("auth.wallet_handle", QStringLiteral("unknown handle"));
        const QString nonce = m_nonces.value(handle);
        if (loginWithoutPlan) return wlp::failure("auth.wallet_off", QStringLiteral("wallet login is off"));
        // The scripted reply stands in for the plan until a request carries a "stepname".
        if (firstLoginReply && !body.contains("stepname")) return *firstLoginReply;
        if (wlp::textOf(body, "stepname") != QLatin1String("walletsign"))
            return wlp::failure("verify.required", QString(), plan(nonce));
        const QString signer = checkProof(wlp::textOf(body, "stepvalue"), nonce);
        // The handle and its nonce survive a refusal, so the client can sign again under the same
        // plan.
        if (signer.isEmpty()) {
            ++m_refused;
            return wlp::failure("verify.wallet_sign_invalid", QStringLiteral("the signature does not match"), plan(nonce));
        }
        // Spent before the branches below, so a repeated login with the same proof finds no
        // handle.
        m_nonces.remove(handle);
        if (m_accounts.contains(signer)) return wlp::success(signIn(session, m_accounts.value(signer), signer));
        // No account is made yet. The token remembers the proven address, so register needs no
        // second signature.
        const QString token = QStringLiteral("wc-") + wlp::randomHex(8);
        m_confirms.insert(token, signer);
        return wlp::success(Json{{"walletmode", "confirm"}, {"confirm", toStd(token)}, {"address", toStd(signer)}});
    }
    if (path == QLatin1String("/auth/wallet/register")) {
        const QString token = wlp::textOf(body, "confirm");
        if (refuseRegister || !m_confirms.contains(token) || wlp::textOf(body, "publickey").isEmpty())
            return wlp::failure("auth.wallet_register", QStringLiteral("registration refused"));
        refuseRegister = false;
        // Taking the token out lets one confirmation create only one account.
        const QString address = m_confirms.take(token);
        const QString sn = QString::number(m_nextSn++);
        addAccount(address, sn);
        ++m_registered;
        return wlp::success(signIn(session, sn, address));
    }
    // The paths above serve guests; those below work on the account bound to the session.
    if (!path.startsWith(QLatin1String("/wallet-login/"))) return std::nullopt;
    if (session.sn.isEmpty()) return wlp::failure("auth.login_required", QStringLiteral("sign in first"));
    if (path == QLatin1String("/wallet-login/list")) {
        Json logins = Json::array();
        for (const Row& r : m_rows.value(session.sn))
            logins.push_back(Json{{"address", toStd(r.address)}, {"source", r.source}, {"wallet", toStd(r.wallet)}});
        return wlp::success(Json{{"logins", logins}, {"max", kMaxLogins}});
    }
    if (path == QLatin1String("/wallet-login/challenge")) {
        const QString nonce = wlp::randomHex(16);
        // One open challenge per account: a newer one replaces it, and a proof over the older
        // nonce is then refused.
        m_linkNonces.insert(session.sn, nonce);
        return wlp::success(plan(nonce)["walletchallenge"]);
    }
    if (path == QLatin1String("/wallet-login/prove")) {
        const QString nonce = m_linkNonces.value(session.sn);
        const QString sent = wlp::textOf(body, "nonce");
        Json proof = body;
        proof.erase("nonce");
        // Without the emptiness test, an account with no challenge and a body with no nonce would
        // compare "" with "" and match.
        const QString signer = nonce.isEmpty() || sent != nonce ? QString() : checkProof(toQString(proof.dump()), nonce);
        if (signer.isEmpty()) {
            ++m_refused;
            return wlp::failure("wallet.proof_invalid", QStringLiteral("the signature does not match"));
        }
        // The challenge is used up even when the wallet turns out to be linked already.
        m_linkNonces.remove(session.sn);
        if (m_accounts.contains(signer)) return wlp::failure("wallet.login_taken", QStringLiteral("already linked"));
        // Proven only: "/wallet-login/link" adds it.
        m_proven.insert(session.sn, signer);
        return wlp::success(Json{{"address", toStd(signer)}});
    }
    if (path == QLatin1String("/wallet-login/link")) {
        const QString signer = m_proven.value(session.sn);
        if (signer.isEmpty()) return wlp::failure("wallet.nothing_proven", QStringLiteral("sign the challenge first"));
        if (m_rows.value(session.sn).size() >= kMaxLogins)
            return wlp::failure("wallet.login_limit", QStringLiteral("too many wallet logins"));
        // Until the step-up is done its own answer goes back and the proven address stays, so the
        // client can repeat the call with the step added.
        if (stepUp) {
            bool done = false;
            const Json answered = stepUp(path, session.sn, body, &done);
            if (!done) return answered;
        }
        m_proven.remove(session.sn);
        // Checked again after prove, since the address may have been linked elsewhere in the
        // meantime.
        if (m_accounts.contains(signer)) return wlp::failure("wallet.login_taken", QStringLiteral("already linked"));
        addAccount(signer, session.sn);
        return wlp::success(Json{{"address", toStd(signer)}});
    }
    if (path == QLatin1String("/wallet-login/unlink")) {
        const QString address = wlp::textOf(body, "address").toLower();
        QList<Row>& rows = m_rows[session.sn];
        const auto same = [&](const Row& r) { return r.address == address; };
        // Counts the rows that would remain. Of three rows with one match, two remain; if three
        // remain, the address was not linked here.
        const int others = int(std::count_if(rows.begin(), rows.end(), [&](const Row& r) { return !same(r); }));
        if (others == rows.size()) return wlp::failure("wallet.login_unknown", QStringLiteral("no such wallet login"));
        // Asked before the step-up, so a refusal here costs the user no verification step.
        if (mayUnlink && !body.contains("stepname") && !mayUnlink(session.sn, others))
            return wlp::failure("user.last_method", QStringLiteral("this is the account's last way to sign in"));
        if (stepUp) {
            bool done = false;
            const Json answered = stepUp(path, session.sn, body, &done);
            if (!done) return answered;
        }
        rows.erase(std::remove_if(rows.begin(), rows.end(), same), rows.end());
        // Frees the address: its next login ends in a confirm token, and an account may link it
        // again.
        m_accounts.remove(address);
        return wlp::success(Json::object());
    }
    return std::nullopt;
}

// Holds one nonce per account, apart from those of login and linking; a new plan makes the
// previous one unusable.
Json WalletLoginPeer::signPlanFor(const QString& sn) {
    const QString nonce = wlp::randomHex(16);
    m_stepNonces.insert(sn, nonce);
    return plan(nonce);
}

bool WalletLoginPeer::signedBy(const QString& sn, const Json& step) {
    const QString nonce = m_stepNonces.value(sn);
    if (nonce.isEmpty()) return false;
    const QString signer = checkProof(wlp::textOf(step, "stepvalue"), nonce);
    // A valid signature is not enough: the signer must be a wallet linked to this account, though
    // any of them will do. A failure keeps the nonce for another try.
    if (signer.isEmpty() || !loginsOf(sn).contains(signer)) {
        ++m_refused;
        return false;
    }
    m_stepNonces.remove(sn);
    return true;
}

QStringList WalletLoginPeer::loginsOf(const QString& sn) const {
    QStringList out;
    for (const Row& r : m_rows.value(sn)) out << r.address;
    return out;
}

void WalletLoginPeer::attach() {
    for (const char* path : {"/auth/wallet/config", "/auth/wallet/start", "/auth/wallet/login", "/auth/wallet/register",
                             "/wallet-login/list", "/wallet-login/challenge", "/wallet-login/prove",
                             "/wallet-login/link", "/wallet-login/unlink"}) {
        const QString p = QString::fromLatin1(path);
        // The handler captures this, so the object must live as long as the peer can call it. The
        // captured path lacks "/api/v1", the form in which answer compares it.
        m_peer.onSealedCall(QStringLiteral("/api/v1") + p, [this, p](const SealedCall& call) {
            SealedReply reply;
            reply.map = answer(p, call.body, call.session).value_or(Json::object());
            return reply;
        });
    }
}

}  // namespace zk::peer
