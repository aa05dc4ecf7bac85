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

const QStringList kPlanned{
    QStringLiteral("/user/update-username"), QStringLiteral("/user/update-antiphish"),
    QStringLiteral("/user/update-loginpwd"),  QStringLiteral("/user/update-tradingpwd"),
    QStringLiteral("/user/delete-account"),   QStringLiteral("/user/bind-email"),
    QStringLiteral("/user/bind-phone"),       QStringLiteral("/user/bind-totp"),
    QStringLiteral("/user/unbind-email"),     QStringLiteral("/user/unbind-phone"),
    QStringLiteral("/user/unbind-totp"),
};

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
    if (parts.size() != 2) return false;
    const auto decoded = [](const QString& part) {
        const auto r = QByteArray::fromBase64Encoding(part.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
        return r ? *r : QByteArray();
    };
    return decoded(parts[0]).size() >= 16 && decoded(parts[1]).size() == 32;
}

QString saltOf(const QString& verifier) { return verifier.section(QLatin1Char(':'), 0, 0); }

QByteArray base32Decode(const QString& text) {
    static const QString alphabet = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ234567");
    QByteArray out;
    quint32 buffer = 0;
    int bits = 0;
    for (const QChar c : text.toUpper()) {
        const int v = alphabet.indexOf(c);
        if (v < 0) continue;
        buffer = (buffer << 5) | quint32(v);
        bits += 5;
        if (bits >= 8) {
            bits -= 8;
            out.append(char((buffer >> bits) & 0xff));
        }
    }
    return out;
}

int bindTypeOf(const QString& path) {
    if (path.endsWith(QLatin1String("email"))) return 1;
    if (path.endsWith(QLatin1String("phone"))) return 2;
    return 3;
}

}  // namespace account_settings_peer_detail

namespace asp = account_settings_peer_detail;

AccountSettingsPeer::AccountSettingsPeer(AccountPeer& accounts, AuthPeer& plans, std::function<qint64()> now)
    : m_accounts(accounts), m_plans(plans), m_now(std::move(now)) {}

AccountSettingsPeer::Settings& AccountSettingsPeer::of(const QString& sn) {
    auto it = m_state.find(sn);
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
    if (s.username.isEmpty()) s.username = QStringLiteral("user") + sn;
    s.usernameChangedMs = m_now() - kUsernameCooldownMs + seconds * 1000;
}

QString AccountSettingsPeer::pinVerifier(const QString& pin) {
    const QByteArray salt = keybytes::random(16);
    const QByteArray key = argon2idCompute(pin.toUtf8(), salt);
    return keybytes::toBase64(salt) + QLatin1Char(':') +
           keybytes::toBase64(QCryptographicHash::hash(key, QCryptographicHash::Sha256));
}

QString AccountSettingsPeer::totpAt(const QString& secret, qint64 ms) {
    const quint64 counter = quint64(ms / 1000 / 30);
    QByteArray msg(8, '\0');
    for (int i = 0; i < 8; ++i) msg[7 - i] = char((counter >> (8 * i)) & 0xff);
    const QByteArray mac = QMessageAuthenticationCode::hash(msg, asp::base32Decode(secret), QCryptographicHash::Sha1);
    const int offset = mac.at(mac.size() - 1) & 0x0f;
    const quint32 bin = (quint32(quint8(mac[offset]) & 0x7f) << 24) | (quint32(quint8(mac[offset + 1])) << 16) |
                        (quint32(quint8(mac[offset + 2])) << 8) | quint32(quint8(mac[offset + 3]));
    return QStringLiteral("%1").arg(bin % 1000000, 6, 10, QLatin1Char('0'));
}

Json AccountSettingsPeer::myProfile(const QString& sn) {
    const Settings& s = of(sn);
    Json p = DefaultEndpoints::profileFor(sn);
    p["name"] = toStd(s.name);
    p["remark"] = toStd(s.remark);
    p["antiphish"] = toStd(s.antiphish);
    p["hasantiphish"] = !s.antiphish.isEmpty();
    p["hasuname"] = !s.username.isEmpty();
    p["hasprofile"] = !s.name.isEmpty();
    p["haskyc"] = hasKyc && hasKyc(sn);
    const auto account = m_accounts.accountBySn(sn);
    const bool pwd = account && !account->verifier.isEmpty();
    const bool wallet = hasWalletLogin && hasWalletLogin(sn);
    QString binds = QStringLiteral("1");
    for (bool b : {pwd, !s.tradeVerifier.isEmpty(), !s.email.isEmpty(), !s.phone.isEmpty(), !s.totpSecret.isEmpty(), wallet})
        binds += b ? QLatin1Char('1') : QLatin1Char('0');
    p["binds"] = toStd(binds);
    return p;
}

Json AccountSettingsPeer::usernameValue(const QString& sn) {
    const Settings& s = of(sn);
    const qint64 next = s.usernameChangedMs > 0 ? s.usernameChangedMs + kUsernameCooldownMs : 0;
    const qint64 left = std::max<qint64>(0, next - m_now());
    Json v{{"username", toStd(s.username)}, {"canchange", left == 0}};
    if (left > 0) {
        v["nexttime_ms"] = next;
        v["nexttime"] = toStd(QDateTime::fromMSecsSinceEpoch(next).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
        v["nextin"] = (left + 999) / 1000;
    }
    return v;
}

Json AccountSettingsPeer::bindValue(const QString& sn, int type) {
    const Settings& s = of(sn);
    const QString value = type == 1 ? s.email : type == 2 ? s.phone : QString();
    const bool bound = type == 3 ? !s.totpSecret.isEmpty() : !value.isEmpty();
    return Json{{"bound", bound}, {"value", toStd(value)}};
}

Json AccountSettingsPeer::planned(const QString& path, const QString& sn, const Json& body, const QStringList& extra,
                                  std::function<bool(const QString&, const Json&)> check) {
    AuthPeer::PlanScript script;
    script.plan = Json{{"sn", toStd(sn)}, {"trusted", false}};
    const auto account = m_accounts.accountBySn(sn);
    script.toDo << QStringLiteral("loginpwd");
    if (account && !account->verifier.isEmpty()) {
        script.plan["pwdnonce"] = toStd(asp::saltOf(account->verifier));
        script.accepted.insert(QStringLiteral("loginpwd"), account->verifier);
    } else {
        script.accepted.insert(QStringLiteral("loginpwd"), QStringLiteral("*"));
    }
    script.toDo << extra;
    script.check = std::move(check);
    m_plans.scriptPlan(path, std::move(script));
    return m_plans.answer(path, body).value_or(Json::object());
}

std::optional<Json> AccountSettingsPeer::refuseFirst(const QString& path, const QString& sn, const Json& body) {
    Settings& s = of(sn);
    if (path == QLatin1String("/user/update-username")) {
        static const QRegularExpression rule(QStringLiteral("^[a-zA-Z][_a-zA-Z0-9]{2,31}$"));
        const QString name = asp::textOf(body, "username");
        if (!usernameValue(sn).value("canchange", false))
            return asp::failure("user.username_cooldown", QStringLiteral("the user name was changed recently"));
        if (!rule.match(name).hasMatch()) return asp::failure("user.username_invalid", QStringLiteral("not a user name"));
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
        if (!old.isEmpty() && asp::saltOf(old) == asp::saltOf(pwd))
            return asp::failure("user.pwd_salt_reused", QStringLiteral("hash the new password under a new salt"));
    } else if (path == QLatin1String("/user/delete-account")) {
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
        const auto account = m_accounts.accountBySn(sn);
        const bool email = type != 1 && !s.email.isEmpty();
        const bool phone = type != 2 && !s.phone.isEmpty();
        const bool totp = type != 3 && !s.totpSecret.isEmpty();
        const bool combo = !s.username.isEmpty() && account && !account->verifier.isEmpty() && totp;
        const bool wallet = hasWalletLogin && hasWalletLogin(sn);
        if (!email && !phone && !combo && !wallet) {
            ++m_refusedByRule;
            return asp::failure("user.last_method", QStringLiteral("this is the account's last way to sign in"));
        }
    }
    return std::nullopt;
}

void AccountSettingsPeer::apply(const QString& path, const QString& sn, const Json& body, Json& value) {
    Settings& s = of(sn);
    if (path == QLatin1String("/user/update-username")) {
        s.username = asp::textOf(body, "username");
        s.usernameChangedMs = m_now();
    } else if (path == QLatin1String("/user/update-antiphish")) {
        s.antiphish = asp::textOf(body, "antiphish");
    } else if (path == QLatin1String("/user/update-loginpwd")) {
        m_accounts.setVerifierOf(sn, asp::textOf(body, "pwd"));
    } else if (path == QLatin1String("/user/update-tradingpwd")) {
        s.tradeVerifier = asp::textOf(body, "pwd");
    } else if (path == QLatin1String("/user/delete-account")) {
        s.deletedMonths = body.value("months", 0);
    } else if (path.startsWith(QLatin1String("/user/bind-")) || path.startsWith(QLatin1String("/user/unbind-"))) {
        const bool bind = path.startsWith(QLatin1String("/user/bind-"));
        const int type = asp::bindTypeOf(path);
        const QString target = asp::textOf(body, "target").trimmed();
        if (type == 1) s.email = bind ? target : QString();
        if (type == 2) s.phone = bind ? target : QString();
        if (type == 3) s.totpSecret = bind ? s.pendingTotp : QString();
        value = bindValue(sn, type);
    }
}

SealedReply AccountSettingsPeer::answer(const QString& path, const SealedCall& call) {
    ++m_posts[path];
    const QString sn = call.session.sn;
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
        if (name.size() < 2 || name.size() > 32 || remark.size() > 64)
            return asp::reply(asp::failure("user.profile_invalid", QStringLiteral("name 2 to 32, remark up to 64")));
        s.name = name;
        s.remark = remark;
        return SealedReply::success(Json::object());
    }
    const bool isStep = body.is_object() && body.contains("stepname");
    if (!isStep) {
        if (auto refused = refuseFirst(path, sn, body)) return asp::reply(*refused);
        QStringList extra;
        std::function<bool(const QString&, const Json&)> check;
        if (path == QLatin1String("/user/bind-email") || path == QLatin1String("/user/bind-phone")) {
            const bool email = path.endsWith(QLatin1String("email"));
            extra << (email ? QStringLiteral("emailcode") : QStringLiteral("mobilecode"));
            AccountPeer* accounts = &m_accounts;
            check = [accounts, email](const QString&, const Json& step) {
                const QString target = asp::textOf(step, "target").trimmed();
                const QString code = accounts->lastCode(target, email ? QStringLiteral("email") : QStringLiteral("sms"));
                return !target.isEmpty() && !code.isEmpty() && code == asp::textOf(step, "stepvalue");
            };
        } else if (path == QLatin1String("/user/bind-totp")) {
            extra << QStringLiteral("totpcode");
            check = [this, sn](const QString&, const Json& step) {
                const QString secret = m_state.value(sn).pendingTotp;
                const QString given = asp::textOf(step, "stepvalue");
                const qint64 now = m_now();
                for (qint64 at : {now - 30000, now, now + 30000})
                    if (!secret.isEmpty() && totpAt(secret, at) == given) return true;
                return false;
            };
        }
        return asp::reply(planned(path, sn, body, extra, std::move(check)));
    }
    std::optional<Json> answered = m_plans.answer(path, body);
    if (!answered) return asp::reply(asp::failure("verify.no_plan", QStringLiteral("start again")));
    if (answered->value("state", 0) == 1) apply(path, sn, body, (*answered)["value"]);
    return asp::reply(std::move(*answered));
}

void AccountSettingsPeer::install(TestPeer& api) {
    QStringList paths = asp::kPlanned;
    paths << QStringLiteral("/user/my") << QStringLiteral("/user/get-profile") << QStringLiteral("/user/get-username")
          << QStringLiteral("/user/get-antiphish") << QStringLiteral("/user/get-bind-state")
          << QStringLiteral("/user/update-profile");
    for (const QString& p : paths)
        api.onSealedCall(QStringLiteral("/api/v1") + p, [this, p](const SealedCall& call) { return answer(p, call); });
    api.onSealedCall(QStringLiteral("/api/v1/auth/generate-totp"), [this, &api](const SealedCall& call) {
        if (call.session.guest()) return m_accounts.answer(QStringLiteral("/auth/generate-totp"), call, api);
        SealedReply out = m_accounts.answer(QStringLiteral("/auth/generate-totp"), call, api);
        of(call.session.sn).pendingTotp = asp::textOf(out.map.value("value", Json::object()), "secret");
        return out;
    });
}

}  // namespace zk::peer
