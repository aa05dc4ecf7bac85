/*
 * Serves the settings of a signed-in account on a test server. Reads and the profile update are
 * answered at once, while the planned paths take two kinds of post. The first goes through
 * refuseFirst, gathers its proofs in an Asked and becomes a plan in planned; the step posts go
 * through answerStep, and apply writes the change once a step is answered with state 1. Settings
 * are kept by sn in m_state and made on first use by of, whereas login verifiers and sent codes
 * stay with AccountPeer. m_pending holds one request for each path, so a new first post on a path
 * replaces the one before it.
 */
#include "peer/account_settings_peer.h"

#include "core/net/response_code.h"
#include "peer/account_peer.h"
#include "peer/auth_peer.h"
#include "peer/default_endpoints.h"
#include "peer/test_peer.h"
#include "platform/keys/key_bytes.h"
#include "platform/keys/key_derivation.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QMessageAuthenticationCode>
#include <QRegularExpression>
#include <QUrl>

namespace zk::peer {

namespace account_settings_peer_detail {

// These paths change something only after a plan. A path added here also needs its branch in
// apply, or it would be confirmed and change nothing; its early checks belong in refuseFirst.
const QStringList kPlanned{
    QStringLiteral("/user/update-username"), QStringLiteral("/user/update-antiphish"),
    QStringLiteral("/user/update-loginpwd"),  QStringLiteral("/user/update-tradingpwd"),
    QStringLiteral("/user/delete-account"),   QStringLiteral("/user/bind-email"),
    QStringLiteral("/user/bind-phone"),       QStringLiteral("/user/bind-totp"),
    QStringLiteral("/user/unbind-email"),     QStringLiteral("/user/unbind-phone"),
    QStringLiteral("/user/unbind-totp"),
};

// Whatever is not a string entry of an object reads as "", which the length and format checks of
// refuseFirst then turn down like any other bad value.
QString textOf(const Json& body, const char* key) {
    if (!body.is_object()) return {};
    const auto it = body.find(key);
    return it != body.end() && it->is_string() ? toQString(it->get<std::string>()) : QString();
}

Json success(const Json& value) { return Json{{"state", 1}, {"key", "system.success"}, {"value", value}}; }

Json failure(const char* key, const QString& message) {
    return Json{{"state", -1}, {"key", key}, {"code", 1000}, {"message", toStd(message)}};
}

SealedReply reply(Json map) {
    SealedReply r;
    r.map = std::move(map);
    return r;
}

// A verifier as the app's hasher writes it: base64 of at least 16 salt bytes, ":", base64 of a SHA-256.
bool isVerifier(const QString& text) {
    const QStringList parts = text.split(QLatin1Char(':'));
    // Base64 has no colon, so a verifier splits into exactly two parts; a plain password without
    // one gives a single part and is refused.
    if (parts.size() != 2) return false;
    const auto decoded = [](const QString& part) {
        const auto r = QByteArray::fromBase64Encoding(part.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
        // Text that does not decode becomes empty bytes, which fail both size checks below.
        return r ? *r : QByteArray();
    };
    return decoded(parts[0]).size() >= 16 && decoded(parts[1]).size() == 32;
}

// Sent out as the nonce a client hashes with, and compared to tell whether a new password came
// under the old salt.
QString saltOf(const QString& verifier) { return verifier.section(QLatin1Char(':'), 0, 0); }

QByteArray base32Decode(const QString& text) {
    static const QString alphabet = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ234567");
    QByteArray out;
    quint32 buffer = 0;
    int bits = 0;
    for (const QChar c : text.toUpper()) {
        const int v = alphabet.indexOf(c);
        // Characters outside the alphabet, such as spaces or "=" padding, are skipped, and small
        // letters were raised above, so a secret typed in groups decodes the same.
        if (v < 0) continue;
        // At most 7 bits wait here before 5 more come in, so older bits shifted off the top are
        // ones already written. For "MZ", 12 and 25 make the ten bits 0110011001; the upper eight
        // give 0x66 and the last two are dropped at the end.
        buffer = (buffer << 5) | quint32(v);
        bits += 5;
        if (bits >= 8) {
            bits -= 8;
            out.append(char((buffer >> bits) & 0xff));
        }
    }
    return out;
}

// A step's post without the step's own entries: what the plan was made for.
Json coreOf(const Json& body) {
    Json core = body.is_object() ? body : Json::object();
    // What remains has to be equal in the first post and in every step. {"username":"bob"} and the
    // same with a "stepname" and "stepvalue" both leave {"username":"bob"}, while another name in
    // a step would not match. "target" goes too because a bind names its address in the step
    // posts.
    for (const char* key : {"password", "stepname", "stepvalue", "stepexp", "deviceinfo", "target"}) core.erase(key);
    return core;
}

// The numbers are those "/user/get-bind-state" takes as "type". Only the ending counts, so bind
// and unbind paths share them, and whatever is neither e-mail nor phone falls to 3.
int bindTypeOf(const QString& path) {
    if (path.endsWith(QLatin1String("email"))) return 1;
    if (path.endsWith(QLatin1String("phone"))) return 2;
    return 3;
}

}  // namespace account_settings_peer_detail

namespace asp = account_settings_peer_detail;

AccountSettingsPeer::AccountSettingsPeer(AccountPeer& accounts, AuthPeer& plans, std::function<qint64()> now)
    : m_accounts(accounts), m_plans(plans), m_now(std::move(now)) {
    // A code step of a settings plan names no address: it goes to the one bound.
    m_accounts.boundAddress = [this](const QString& sn, const QString& channel) {
        // The hook holds this object by address, so it must outlive the last send request
        // AccountPeer answers.
        const Settings& s = of(sn);
        return channel == QLatin1String("email") ? s.email : s.phone;
    };
}

AccountSettingsPeer::Settings& AccountSettingsPeer::of(const QString& sn) {
    auto it = m_state.find(sn);
    // Filled in on the first request for an sn only; afterwards the bound addresses change through
    // apply alone. An account named "+60..." starts with a phone, one with "@" in its name with an
    // e-mail, and another name with neither.
    if (it == m_state.end()) {
        Settings s;
        s.name = QStringLiteral("Test User ") + sn;
        // An account registered by e-mail or phone has that address bound.
        if (const auto account = m_accounts.accountBySn(sn)) {
            if (account->name.startsWith(QLatin1Char('+'))) s.phone = account->name;
            else if (account->name.contains(QLatin1Char('@'))) s.email = account->name;
        }
        it = m_state.insert(sn, s);
    }
    return *it;
}

void AccountSettingsPeer::seedCooldown(const QString& sn, qint64 seconds) {
    Settings& s = of(sn);
    // A cooldown needs a name that was changed, so an account without one gets one here.
    if (s.username.isEmpty()) s.username = QStringLiteral("user") + sn;
    // Sets the change back so that usernameValue finds the wanted time left: with 60 seconds the
    // next change falls at now + 60000 ms and "nextin" is 60.
    s.usernameChangedMs = m_now() - kUsernameCooldownMs + seconds * 1000;
}

QString AccountSettingsPeer::pinVerifier(const QString& pin) {
    // A new salt each time, so the same PIN gives a different verifier on every call. Its 16 bytes
    // and the 32 of the SHA-256 are the sizes isVerifier asks for.
    const QByteArray salt = keybytes::random(16);
    const QByteArray key = argon2idCompute(pin.toUtf8(), salt);
    return keybytes::toBase64(salt) + QLatin1Char(':') +
           keybytes::toBase64(QCryptographicHash::hash(key, QCryptographicHash::Sha256));
}

QString AccountSettingsPeer::totpAt(const QString& secret, qint64 ms) {
    // The counter goes up every 30 seconds, so 59000 ms gives 1.
    const quint64 counter = quint64(ms / 1000 / 30);
    QByteArray msg(8, '\0');
    // Most significant byte first: the lowest byte of the counter lands in msg[7].
    for (int i = 0; i < 8; ++i) msg[7 - i] = char((counter >> (8 * i)) & 0xff);
    const QByteArray mac = QMessageAuthenticationCode::hash(msg, asp::base32Decode(secret), QCryptographicHash::Sha1);
    // The low four bits give 0 to 15, and a SHA-1 MAC has 20 bytes, so the four bytes read from
    // there end at index 18 at the latest.
    const int offset = mac.at(mac.size() - 1) & 0x0f;
    // The top bit is masked off and the quint8 casts keep a signed char from spreading into the
    // other bytes.
    const quint32 bin = (quint32(quint8(mac[offset]) & 0x7f) << 24) | (quint32(quint8(mac[offset + 1])) << 16) |
                        (quint32(quint8(mac[offset + 2])) << 8) | quint32(quint8(mac[offset + 3]));
    // Padded to six digits, since codes are compared as text: 1234 becomes "001234".
    return QStringLiteral("%1").arg(bin % 1000000, 6, 10, QLatin1Char('0'));
}

Json AccountSettingsPeer::myProfile(const QString& sn) {
    const Settings& s = of(sn);
    // The default profile supplies the remaining entries; those set below override it with the
    // account's own state.
    Json p = DefaultEndpoints::profileFor(sn);
    p["name"] = toStd(s.name);
    p["remark"] = toStd(s.remark);
    p["antiphish"] = toStd(s.antiphish);
    p["hasantiphish"] = !s.antiphish.isEmpty();
    p["hasuname"] = !s.username.isEmpty();
    p["hasprofile"] = !s.name.isEmpty();
    // A hook that is not set counts as no, here and for the wallet login.
    p["haskyc"] = hasKyc && hasKyc(sn);
    const auto account = m_accounts.accountBySn(sn);
    const bool pwd = account && !account->verifier.isEmpty();
    const bool wallet = hasWalletLogin && hasWalletLogin(sn);
    QString binds = QStringLiteral("1");
    // The order is fixed, as a reader goes by position: after the leading 1 come password, trading
    // PIN, e-mail, phone, authenticator and wallet. A password and an e-mail alone give "1101000".
    for (bool b : {pwd, !s.tradeVerifier.isEmpty(), !s.email.isEmpty(), !s.phone.isEmpty(), !s.totpSecret.isEmpty(), wallet})
        binds += b ? QLatin1Char('1') : QLatin1Char('0');
    p["binds"] = toStd(binds);
    return p;
}

Json AccountSettingsPeer::usernameValue(const QString& sn) {
    const Settings& s = of(sn);
    // 0 stands for a name never changed, which leaves no time to wait below.
    const qint64 next = s.usernameChangedMs > 0 ? s.usernameChangedMs + kUsernameCooldownMs : 0;
    const qint64 left = std::max<qint64>(0, next - m_now());
    Json v{{"username", toStd(s.username)}, {"canchange", left == 0}};
    if (left > 0) {
        v["nexttime_ms"] = next;
        v["nexttime"] = toStd(QDateTime::fromMSecsSinceEpoch(next).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
        // Rounded up, so that waiting the told seconds is enough: 1500 ms left gives 2, and 1 ms
        // gives 1.
        v["nextin"] = (left + 999) / 1000;
    }
    return v;
}

Json AccountSettingsPeer::bindValue(const QString& sn, int type) {
    const Settings& s = of(sn);
    // The authenticator has no value to show, so its secret never leaves through here; type 3
    // answers only whether one is bound. An unknown type reads as unbound.
    const QString value = type == 1 ? s.email : type == 2 ? s.phone : QString();
    const bool bound = type == 3 ? !s.totpSecret.isEmpty() : !value.isEmpty();
    return Json{{"bound", bound}, {"value", toStd(value)}};
}

void AccountSettingsPeer::Asked::code(AccountPeer& accounts, const QString& step, const QString& address,
                                      const QString& channel) {
    toDo << step;
    AccountPeer* a = &accounts;
    checks.insert(step, [a, address, channel](const Json& post) {
        // Looked up when the step is posted, so a code sent after the plan was made counts, and
        // only the latest one.
        const QString sent = a->lastCode(address, channel);
        // Without the empty checks a post with no "stepvalue" would equal the "" that lastCode
        // gives when nothing was sent.
        return !address.isEmpty() && !sent.isEmpty() && sent == asp::textOf(post, "stepvalue");
    });
}

void AccountSettingsPeer::Asked::totp(const QString& secret, std::function<qint64()> now) {
    toDo << QStringLiteral("totpcode");
    checks.insert(QStringLiteral("totpcode"), [secret, now](const Json& post) {
        const QString given = asp::textOf(post, "stepvalue");
        const qint64 at = now();
        // Takes the codes of the previous, current and next 30 second window, so a clock slightly
        // off still passes. The secret is the one held when the plan was made, and an empty one
        // never matches.
        for (qint64 t : {at - 30000, at, at + 30000})
            if (!secret.isEmpty() && totpAt(secret, t) == given) return true;
        return false;
    });
}

// Adds a single proof, the first the account has in this order: password, bound e-mail, wallet,
// bound phone, authenticator. False means it has none, and callers must then refuse instead of
// scripting a plan without a proof.
bool AccountSettingsPeer::askWho(const QString& sn, Asked& asked) {
    const auto account = m_accounts.accountBySn(sn);
    if (account && !account->verifier.isEmpty()) {
        asked.toDo << QStringLiteral("loginpwd");
        asked.plan["pwdnonce"] = toStd(asp::saltOf(account->verifier));
        asked.accepted.insert(QStringLiteral("loginpwd"), account->verifier);
        return true;
    }
    // Made by an outside identity or a wallet: no password to ask, the way it signs in instead.
    const Settings& s = of(sn);
    if (!s.email.isEmpty()) {
        asked.code(m_accounts, QStringLiteral("emailcode"), s.email, QStringLiteral("email"));
        return true;
    }
    // All three hooks are needed: one says that a wallet is linked, one makes the challenge and
    // one checks the signature. If one is missing, the next proof is tried.
    if (hasWalletLogin && hasWalletLogin(sn) && walletChallenge && walletSigned) {
        asked.toDo << QStringLiteral("walletsign");
        const Json challenge = walletChallenge(sn);
        if (challenge.is_object())
            for (auto it = challenge.begin(); it != challenge.end(); ++it) asked.plan[it.key()] = it.value();
        asked.checks.insert(QStringLiteral("walletsign"), [this, sn](const Json& post) { return walletSigned(sn, post); });
        return true;
    }
    if (!s.phone.isEmpty()) {
        asked.code(m_accounts, QStringLiteral("mobilecode"), s.phone, QStringLiteral("sms"));
        return true;
    }
    if (!s.totpSecret.isEmpty()) {
        asked.totp(s.totpSecret, m_now);
        return true;
    }
    return false;
}

Json AccountSettingsPeer::planned(const QString& path, const QString& sn, const Json& body, Asked asked) {
    AuthPeer::PlanScript script;
    script.plan = asked.plan;
    // Written after the copied entries, so a challenge that carries the same keys cannot replace
    // these two.
    script.plan["sn"] = toStd(sn);
    script.plan["trusted"] = false;
    // A step may be asked twice, as when unbinding an e-mail that askWho already chose as the
    // proof; it is listed once, at its first place.
    for (const QString& step : asked.toDo)
        if (!script.toDo.contains(step)) script.toDo << step;
    for (auto it = asked.accepted.cbegin(); it != asked.accepted.cend(); ++it) script.accepted.insert(it.key(), it.value());
    // The script keeps its own copy, since asked is gone by the time the steps arrive.
    const auto checks = asked.checks;
    script.check = [checks](const QString& step, const Json& post) {
        const auto it = checks.constFind(step);
        // A step that has no check registered gets false here, not a pass.
        return it != checks.constEnd() && (*it)(post);
    };
    // Remembers whose request this plan is for, with its contents, for answerStep to compare.
    m_pending.insert(path, Pending{sn, asp::coreOf(body)});
    m_plans.scriptPlan(path, std::move(script));
    return m_plans.answer(path, body).value_or(Json::object());
}

Json AccountSettingsPeer::answerStep(const QString& path, const QString& sn, const Json& body) {
    // A plan answers only the account it was made for and the request it was made for.
    const auto pending = m_pending.constFind(path);
    if (pending == m_pending.constEnd() || pending->sn != sn || pending->core != asp::coreOf(body))
        return asp::failure("verify.no_plan", QStringLiteral("start again"));
    std::optional<Json> answered = m_plans.answer(path, body);
    if (!answered) return asp::failure("verify.no_plan", QStringLiteral("start again"));
    // Cleared once finished, so a further step on this path is told to start again. After any
    // other answer it stays, for the next step or another try.
    if (answered->value("state", 0) == 1) m_pending.remove(path);
    return *answered;
}

// Tells whether the account could still sign in once what is gone. For "wallet" and "identity"
// others is how many of that kind would remain; for the rest it is not read.
bool AccountSettingsPeer::keepsAWayIn(const QString& sn, const QString& what, int others) {
    // The ways in: a bound e-mail, a bound phone, a wallet login, an outside identity, or the user name
    // with the login password and the authenticator together.
    const Settings& s = of(sn);
    const auto account = m_accounts.accountBySn(sn);
    const bool email = what != QLatin1String("email") && !s.email.isEmpty();
    const bool phone = what != QLatin1String("phone") && !s.phone.isEmpty();
    const bool totp = what != QLatin1String("totp") && !s.totpSecret.isEmpty();
    // totp is already false when the authenticator is what goes, so the combination falls with it.
    // An account with a user name, password, authenticator and phone may thus drop the phone or
    // the authenticator, but not one after the other.
    const bool combo = !s.username.isEmpty() && account && !account->verifier.isEmpty() && totp;
    const bool wallet = what == QLatin1String("wallet") ? others > 0 : hasWalletLogin && hasWalletLogin(sn);
    const bool identity = what == QLatin1String("identity") ? others > 0 : identitiesOf && identitiesOf(sn) > 0;
    // An authenticator alone is never a way in, and a contact is not kept by an identity, as the app counts.
    if (what == QLatin1String("identity")) return email || phone || combo || wallet || identity;
    return email || phone || combo || wallet;
}

// Runs only the proof of askWho for a path and changes no settings: the caller makes its change
// when done comes back true. done may be null, and it is false after a first post, a refusal or a
// step that does not finish the plan.
Json AccountSettingsPeer::stepUp(const QString& path, const QString& sn, const Json& body, bool* done) {
    if (done) *done = false;
    if (!(body.is_object() && body.contains("stepname"))) {
        Asked asked;
        if (!askWho(sn, asked))
            return asp::failure("user.no_verification", QStringLiteral("nothing can confirm it is you"));
        return planned(path, sn, body, std::move(asked));
    }
    Json answered = answerStep(path, sn, body);
    if (done) *done = answered.value("state", 0) == 1;
    return answered;
}

// Checks a first post before its plan is made, so a request that cannot succeed never asks for a
// code or password. An empty result lets it go on.
std::optional<Json> AccountSettingsPeer::refuseFirst(const QString& path, const QString& sn, const Json& body) {
    Settings& s = of(sn);
    if (path == QLatin1String("/user/update-username")) {
        // One letter and 2 to 31 more characters, so 3 to 32 in all.
        static const QRegularExpression rule(QStringLiteral("^[a-zA-Z][_a-zA-Z0-9]{2,31}$"));
        const QString name = asp::textOf(body, "username");
        if (!usernameValue(sn).value("canchange", false))
            return asp::failure("user.username_cooldown", QStringLiteral("the user name was changed recently"));
        if (!rule.match(name).hasMatch()) return asp::failure("user.username_invalid", QStringLiteral("not a user name"));
        // Compared without regard to case, so "Bob" blocks "bob" for others. The account's own
        // entry is passed over, which lets it change the case of its name.
        for (auto it = m_state.cbegin(); it != m_state.cend(); ++it)
            if (it.key() != sn && it->username.compare(name, Qt::CaseInsensitive) == 0)
                return asp::failure("user.username_taken", QStringLiteral("this user name is taken"));
    } else if (path == QLatin1String("/user/update-antiphish")) {
        const int n = int(asp::textOf(body, "antiphish").size());
        if (n < 3 || n > 64) return asp::failure("user.antiphish_invalid", QStringLiteral("3 to 64 characters"));
    } else if (path == QLatin1String("/user/update-loginpwd") || path == QLatin1String("/user/update-tradingpwd")) {
        // Only a verifier under a salt of its own is taken, never a password as text.
        const QString pwd = asp::textOf(body, "pwd");
        if (!asp::isVerifier(pwd)) return asp::failure("user.pwd_unhashed", QStringLiteral("send the hashed password"));
        const auto account = m_accounts.accountBySn(sn);
        const QString old = path.endsWith(QLatin1String("loginpwd")) ? (account ? account->verifier : QString())
                                                                       : s.tradeVerifier;
        // An account with no earlier verifier has no salt to repeat, so a first password passes.
        if (!old.isEmpty() && asp::saltOf(old) == asp::saltOf(pwd))
            return asp::failure("user.pwd_salt_reused", QStringLiteral("hash the new password under a new salt"));
    } else if (path == QLatin1String("/user/delete-account")) {
        // A missing or non-integer value becomes 0, which the check below refuses like any other
        // number but 1, 3 and 6.
        const int months = body.is_object() && body.contains("months") && body["months"].is_number_integer()
                               ? body["months"].get<int>()
                               : 0;
        if (months != 1 && months != 3 && months != 6)
            return asp::failure("user.bad_months", QStringLiteral("1, 3 or 6 months"));
    } else if (path.startsWith(QLatin1String("/user/bind-"))) {
        if (bindValue(sn, asp::bindTypeOf(path)).value("bound", false))
            return asp::failure("user.already_bound", QStringLiteral("already bound"));
    } else if (path.startsWith(QLatin1String("/user/unbind-"))) {
        const int type = asp::bindTypeOf(path);
        if (!bindValue(sn, type).value("bound", false))
            return asp::failure("user.not_bound", QStringLiteral("nothing is bound"));
        // One way in stays: e-mail, phone, a wallet login, or user name with password and authenticator.
        if (!keepsAWayIn(sn, type == 1 ? QStringLiteral("email") : type == 2 ? QStringLiteral("phone") : QStringLiteral("totp"))) {
            // Counts refusals by this rule alone, not the "not bound" ones above.
            ++m_refusedByRule;
            return asp::failure("user.last_method", QStringLiteral("this is the account's last way to sign in"));
        }
    }
    return std::nullopt;
}

// Runs after a finished plan, with the post of the last step. answerStep has matched its contents
// against the first post, so what refuseFirst accepted is what gets written here.
void AccountSettingsPeer::apply(const QString& path, const QString& sn, const Json& body, Json& value) {
    Settings& s = of(sn);
    if (path == QLatin1String("/user/update-username")) {
        s.username = asp::textOf(body, "username");
        // Starts the cooldown that usernameValue reports.
        s.usernameChangedMs = m_now();
    } else if (path == QLatin1String("/user/update-antiphish")) {
        s.antiphish = asp::textOf(body, "antiphish");
    } else if (path == QLatin1String("/user/update-loginpwd")) {
        // The login verifier belongs to AccountPeer, where the next sign-in reads it; the trading
        // one below is kept here.
        m_accounts.setVerifierOf(sn, asp::textOf(body, "pwd"));
    } else if (path == QLatin1String("/user/update-tradingpwd")) {
        s.tradeVerifier = asp::textOf(body, "pwd");
    } else if (path == QLatin1String("/user/delete-account")) {
        s.deletedMonths = body.value("months", 0);
    } else if (path.startsWith(QLatin1String("/user/bind-")) || path.startsWith(QLatin1String("/user/unbind-"))) {
        const bool bind = path.startsWith(QLatin1String("/user/bind-"));
        const int type = asp::bindTypeOf(path);
        // Not part of the matched contents: it is taken from the post that finished the plan, the
        // same entry the bind's code check reads.
        const QString target = asp::textOf(body, "target").trimmed();
        if (type == 1) s.email = bind ? target : QString();
        if (type == 2) s.phone = bind ? target : QString();
        // Binding takes over the secret last handed out by "/auth/generate-totp", which the code
        // step was checked against.
        if (type == 3) s.totpSecret = bind ? s.pendingTotp : QString();
        // value is part of the reply, so the client sees the new state without asking again.
        value = bindValue(sn, type);
    }
}

SealedReply AccountSettingsPeer::answer(const QString& path, const SealedCall& call) {
    // Counted before any check, so posts from guests and refused ones are in the number too.
    ++m_posts[path];
    const QString sn = call.session.sn;
    // Stands before of() so that a guest gets no settings entry.
    if (call.session.guest())
        return SealedReply::failure(ResponseCode::noAuth, QStringLiteral("auth.no_auth"), QStringLiteral("not signed in"));
    const Json& body = call.body;
    Settings& s = of(sn);
    if (path == QLatin1String("/user/my")) return SealedReply::success(myProfile(sn));
    if (path == QLatin1String("/user/get-profile"))
        return SealedReply::success(Json{{"name", toStd(s.name)}, {"remark", toStd(s.remark)}});
    if (path == QLatin1String("/user/get-username")) return SealedReply::success(usernameValue(sn));
    if (path == QLatin1String("/user/get-antiphish")) return SealedReply::success(Json{{"antiphish", toStd(s.antiphish)}});
    if (path == QLatin1String("/user/get-bind-state")) return SealedReply::success(bindValue(sn, body.value("type", 0)));
    if (path == QLatin1String("/user/update-profile")) {
        const QString name = asp::textOf(body, "name");
        const QString remark = asp::textOf(body, "remark");
        // Both are checked before either is stored, so a bad remark does not leave half a change.
        // A missing name reads as "" and is refused as too short.
        if (name.size() < 2 || name.size() > 32 || remark.size() > 64)
            return asp::reply(asp::failure("user.profile_invalid", QStringLiteral("name 2 to 32, remark up to 64")));
        s.name = name;
        s.remark = remark;
        return SealedReply::success(Json::object());
    }
    const bool isStep = body.is_object() && body.contains("stepname");
    if (!isStep) {
        // The order matters: refusal first, then the proof of who is asking, then the step the
        // path itself needs, so that the plan lists them in that order.
        if (auto refused = refuseFirst(path, sn, body)) return asp::reply(*refused);
        Asked asked;
        if (!askWho(sn, asked))
            return asp::reply(asp::failure("user.no_verification", QStringLiteral("nothing can confirm it is you")));
        if (path == QLatin1String("/user/bind-email") || path == QLatin1String("/user/bind-phone")) {
            // The code goes to the new address the step posts name.
            const bool email = path.endsWith(QLatin1String("email"));
            const QString step = email ? QStringLiteral("emailcode") : QStringLiteral("mobilecode");
            asked.toDo << step;
            AccountPeer* accounts = &m_accounts;
            // The address is unknown when the plan is made, so the check reads it from the step.
            // The code must be the last one sent to that address, and an empty address or code
            // never passes.
            asked.checks.insert(step, [accounts, email](const Json& post) {
                const QString target = asp::textOf(post, "target").trimmed();
                const QString code = accounts->lastCode(target, email ? QStringLiteral("email") : QStringLiteral("sms"));
                return !target.isEmpty() && !code.isEmpty() && code == asp::textOf(post, "stepvalue");
            });
        } else if (path == QLatin1String("/user/bind-totp")) {
            asked.toDo << QStringLiteral("totpcode");
            asked.checks.insert(QStringLiteral("totpcode"), [this, sn](const Json& post) {
                // Read at the time of the step, so a secret generated after the plan was made is
                // the one checked. With none generated it is empty and each code is refused.
                const QString secret = m_state.value(sn).pendingTotp;
                const QString given = asp::textOf(post, "stepvalue");
                const qint64 now = m_now();
                for (qint64 at : {now - 30000, now, now + 30000})
                    if (!secret.isEmpty() && totpAt(secret, at) == given) return true;
                return false;
            });
        } else if (path == QLatin1String("/user/unbind-email")) {
            // What goes is proven by its own code.
            asked.checks.remove(QStringLiteral("emailcode"));
            // The step may already be there from askWho; planned keeps it once, so one code then
            // serves as both proofs.
            asked.code(m_accounts, QStringLiteral("emailcode"), s.email, QStringLiteral("email"));
        } else if (path == QLatin1String("/user/unbind-phone")) {
            asked.checks.remove(QStringLiteral("mobilecode"));
            asked.code(m_accounts, QStringLiteral("mobilecode"), s.phone, QStringLiteral("sms"));
        } else if (path == QLatin1String("/user/unbind-totp")) {
            asked.totp(s.totpSecret, m_now);
        } else if (path == QLatin1String("/user/update-tradingpwd")) {
            // A PIN is changed with the old one; a first PIN with the authenticator when one is bound.
            if (!s.tradeVerifier.isEmpty()) {
                // Comes on top of the proof from askWho. The salt of the old PIN goes out as
                // "tradenonce" so that the client can hash the typed PIN into the stored verifier.
                asked.toDo << QStringLiteral("tradingpwd");
                asked.plan["tradenonce"] = toStd(asp::saltOf(s.tradeVerifier));
                asked.accepted.insert(QStringLiteral("tradingpwd"), s.tradeVerifier);
            } else if (!s.totpSecret.isEmpty()) {
                asked.totp(s.totpSecret, m_now);
            }
        }
        return asp::reply(planned(path, sn, body, std::move(asked)));
    }
    Json answered = answerStep(path, sn, body);
    // Only a finished plan reaches apply, which may rewrite the reply's value before it is sent.
    if (answered.value("state", 0) == 1) apply(path, sn, body, answered["value"]);
    return asp::reply(std::move(answered));
}

void AccountSettingsPeer::install(TestPeer& api) {
    QStringList paths = asp::kPlanned;
    paths << QStringLiteral("/user/my") << QStringLiteral("/user/get-profile") << QStringLiteral("/user/get-username")
          << QStringLiteral("/user/get-antiphish") << QStringLiteral("/user/get-bind-state")
          << QStringLiteral("/user/update-profile");
    for (const QString& p : paths)
        api.onSealedCall(QStringLiteral("/api/v1") + p, [this, p](const SealedCall& call) { return answer(p, call); });
    // AccountPeer::install registers this path as well, but without keeping the secret. Binding an
    // authenticator needs this handler to be the one in force, as nothing else here fills
    // pendingTotp.
    api.onSealedCall(QStringLiteral("/api/v1/auth/generate-totp"), [this, &api](const SealedCall& call) {
        // A guest has no settings to keep a secret in, so its reply is passed on as it is.
        if (call.session.guest()) return m_accounts.answer(QStringLiteral("/auth/generate-totp"), call, api);
        SealedReply out = m_accounts.answer(QStringLiteral("/auth/generate-totp"), call, api);
        // Replaces an earlier secret that was not bound yet, so only the latest one can be
        // confirmed; the bound secret stays in use until apply runs.
        of(call.session.sn).pendingTotp = asp::textOf(out.map.value("value", Json::object()), "secret");
        return out;
    });
}

}  // namespace zk::peer
