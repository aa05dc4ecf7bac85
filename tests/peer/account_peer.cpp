/*
 * Answers the account paths of a test server from accounts held in memory. Captcha, code and
 * authenticator requests are served directly by answerIn; another post without a "stepname" goes
 * to firstPost, which checks it and scripts a plan on the AuthPeer, and one with a "stepname" is
 * answered by that plan. Once a plan replies with state 1, finish stores the new account or
 * verifier and, except for a reset, moves the session to the token firstPost prepared. Codes are
 * shared through m_codes, so newCode must have run for an address before lastCode finds anything.
 */
#include "peer/account_peer.h"

#include "crypto/pass_hasher.h"
#include "peer/auth_peer.h"
#include "peer/refusal_texts.h"
#include "peer/test_peer.h"
#include "platform/keys/key_bytes.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <QTextStream>

namespace zk::peer {

namespace account_peer_detail {

const QString kLogin = QStringLiteral("/auth/login");
const QString kRegister = QStringLiteral("/auth/register");
const QString kReset = QStringLiteral("/auth/reset-password");

// A body that is no object, a missing entry and an entry that is no string all read as "", so
// callers have a single empty case to refuse.
QString textOf(const Json& body, const char* key) {
    if (!body.is_object()) return {};
    const auto it = body.find(key);
    return it != body.end() && it->is_string() ? toQString(it->get<std::string>()) : QString();
}

Json failure(const char* key, const QString& message) {
    return Json{{"state", -1}, {"key", key}, {"code", 1000}, {"message", toStd(message)}};
}

quint32 randomNumber() {
    const QByteArray b = keybytes::random(4);
    // The quint8 casts come first because char may be signed: a byte of 0xF0 would otherwise widen
    // with its upper bits set and spoil the bytes beside it. The bytes 01 02 03 04 give
    // 0x01020304.
    return quint32(quint8(b[0])) << 24 | quint32(quint8(b[1])) << 16 | quint32(quint8(b[2])) << 8 | quint8(b[3]);
}

// Any code of 3 to 13 digits.
bool invitationTaken(const QString& code) {
    static const QRegularExpression digits(QStringLiteral("^[0-9]+$"));
    return code.size() >= AccountPeer::kInvitationMin && code.size() <= AccountPeer::kInvitationMax &&
           digits.match(code).hasMatch();
}

Json success(const Json& value) { return Json{{"state", 1}, {"key", "system.success"}, {"value", value}}; }

// Phone accounts ("+60...") get their codes by SMS, every other one by e-mail.
bool isPhone(const QString& account) { return account.startsWith(QLatin1Char('+')); }

QByteArray pngOf(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// A slide captcha: a striped background with a hole and the piece that fills it.
Json captchaPictures() {
    QImage bg(300, 150, QImage::Format_RGB32);
    bg.fill(QColor(70, 110, 160));
    QPainter p(&bg);
    for (int x = 0; x < 300; x += 30) p.fillRect(x, 0, 15, 150, QColor(90, 140, 190));
    // The hole's top edge, 55, is also the "y" that answerIn reports, and its 40 by 40 size is
    // that of the piece below; change them together.
    p.fillRect(180, 55, 40, 40, QColor(30, 30, 30));
    // The painter must let go of the image before it is encoded.
    p.end();
    QImage piece(40, 40, QImage::Format_RGB32);
    piece.fill(QColor(240, 200, 60));
    return Json::array({pngOf(bg).toBase64().toStdString(), pngOf(piece).toBase64().toStdString()});
}

}  // namespace account_peer_detail

namespace apd = account_peer_detail;

AccountPeer::AccountPeer(AuthPeer& plans) : m_plans(plans) {
    // Flushed at each line, so a process reading stdout sees a code at once instead of when a
    // buffer fills.
    m_sink = [](const QString& line) { QTextStream(stdout) << line << '\n' << Qt::flush; };
}

QCoro::Task<QString> AccountPeer::verifierOf(QString password, int passAlgoId) {
    const std::unique_ptr<PassHasher> hasher = PassHasher::create(QString::number(passAlgoId));
    // The hasher and its task are both locals of the coroutine, so they stay alive until the
    // awaited hash is there.
    auto hashing = hasher->hash(std::move(password));
    co_return co_await hashing;
}

QString AccountPeer::addAccount(const QString& name, const QString& verifier, bool announce, const QString& given) {
    // A known name keeps its sn even when another is given. For a new name the given sn wins and
    // leaves m_nextSn untouched; otherwise the counter supplies one, starting with 20001.
    const QString sn = m_accounts.contains(name) ? m_accounts.value(name).sn
                       : !given.isEmpty()        ? given
                                                 : QString::number(m_nextSn++);
    // Replacing an account swaps its verifier but keeps its public key. For a new name value()
    // yields a default Account, so the key is empty.
    m_accounts.insert(name, Account{name, sn, verifier, m_accounts.value(name).publicKey});
    if (announce && onAccountAdded) onAccountAdded(sn);
    return sn;
}

std::optional<AccountPeer::Account> AccountPeer::account(const QString& name) const {
    const auto it = m_accounts.find(name);
    if (it == m_accounts.end()) return std::nullopt;
    return *it;
}

std::optional<AccountPeer::Account> AccountPeer::accountBySn(const QString& sn) const {
    // The hash is keyed by name, so finding an sn means scanning the accounts. The result is a
    // copy: changing it leaves the stored account as it was.
    for (const Account& a : m_accounts)
        if (a.sn == sn) return a;
    return std::nullopt;
}

bool AccountPeer::setVerifierOf(const QString& sn, const QString& verifier) {
    for (Account& a : m_accounts) {
        if (a.sn != sn) continue;
        // Written in place through the reference. A login plan that firstPost has already scripted
        // still holds the earlier verifier, so the new one counts from the next first post.
        a.verifier = verifier;
        return true;
    }
    return false;
}

QString AccountPeer::lastCode(const QString& account, const QString& channel) const {
    return m_codes.value(channel + QLatin1Char(':') + account);
}

QString AccountPeer::newCode(const QString& account, const QString& channel) {
    // The remainder runs from 0 to 899999, so a code always has six digits and no leading zero: a
    // random 900001 leaves 1 and gives 100001.
    const QString code = QString::number(100000 + int(apd::randomNumber() % 900000));
    // One code is kept for each channel and account; a newer one replaces it, and lastCode must
    // build the same key.
    m_codes.insert(channel + QLatin1Char(':') + account, code);
    m_sink(QStringLiteral("code %1 %2 %3").arg(channel, account, code));
    return code;
}

Json AccountPeer::loginReply(const Account& account) const {
    // The counter keeps two sign-ins of one account apart, and firstPost raises it before calling
    // here. With sn 20001 and a counter of 3 the token is "acct-20001-3".
    const QString token = QStringLiteral("acct-%1-%2").arg(account.sn).arg(m_codeCounter);
    return Json{{"token", toStd(token)}, {"sn", toStd(account.sn)}, {"pro", 1}};
}

Json AccountPeer::firstPost(const QString& path, const Json& body) {
    const QString name = apd::textOf(body, "account").trimmed();
    if (name.isEmpty()) return apd::failure("auth.account_required", QStringLiteral("account required"));
    // The iterator is used down to the end of the method, so nothing in between may insert into
    // m_accounts. The two checks below leave it valid for sign-in and reset; only a registration
    // goes on without an account.
    const auto known = m_accounts.find(name);
    const bool exists = known != m_accounts.end();
    if (path == apd::kRegister && exists)
        return apd::failure("auth.account_exists", QStringLiteral("this account already exists"));
    if (path != apd::kRegister && !exists)
        return apd::failure("auth.account_not_found", QStringLiteral("no such account"));
    // Asked before a code is made, so a refused account gets neither a code nor a plan.
    if (path == apd::kLogin && loginRefusal)
        if (std::optional<Json> refused = loginRefusal(known->sn)) return *refused;
    // Sign-in sends no password here because it comes later in the "loginpwd" step; the other two
    // paths bring the new verifier with the first post.
    if (path != apd::kLogin && apd::textOf(body, "pwd").isEmpty())
        return apd::failure("auth.password_required", QStringLiteral("password required"));
    if (path == apd::kRegister && !apd::invitationTaken(apd::textOf(body, "invcode")))
        return apd::failure("auth.invitation_invalid", QStringLiteral("invitation code not accepted"));

    ++m_codeCounter;
    const bool phone = apd::isPhone(name);
    const QString codeStep = phone ? QStringLiteral("mobilecode") : QStringLiteral("emailcode");
    AuthPeer::PlanScript script;
    if (m_captcha) {
        script.toDo << QStringLiteral("captcha");
        script.accepted.insert(QStringLiteral("captcha"), QStringLiteral("*"));
    }
    script.toDo << codeStep;
    // The code is fixed when the plan is made. A later send request for this account prints the
    // same code again through lastCode, since a fresh one would no longer match what the plan
    // accepts.
    script.accepted.insert(codeStep, newCode(name, phone ? QStringLiteral("sms") : QStringLiteral("email")));
    if (path == apd::kLogin) {
        script.toDo << QStringLiteral("loginpwd");
        script.accepted.insert(QStringLiteral("loginpwd"), known->verifier);
        // The part before the colon is the salt, which the client needs to hash the typed password
        // into the very verifier text accepted above.
        script.plan = Json{{"sn", toStd(known->sn)}, {"pwdnonce", toStd(known->verifier.section(QLatin1Char(':'), 0, 0))}};
        script.finalValue = loginReply(*known);
    } else if (path == apd::kRegister) {
        // The sn is taken now because the reply must name it, but the account is stored only by
        // finish. A registration that is never completed therefore uses up a number.
        const Account fresh{name, QString::number(m_nextSn++), apd::textOf(body, "pwd"), apd::textOf(body, "publickey")};
        script.finalValue = loginReply(fresh);
    } else {
        script.plan = Json{{"sn", toStd(known->sn)}};
        script.finalValue = Json{{"ok", true}};
    }
    // The script has to be in place before the same post is put to the plan, which then gives the
    // first reply.
    m_plans.scriptPlan(path, std::move(script));
    return m_plans.answer(path, body).value_or(Json::object());
}

void AccountPeer::finish(const QString& path, const Json& body, const SealedCall& call, TestPeer& api, Json& reply) {
    const QString name = apd::textOf(body, "account").trimmed();
    if (path == apd::kReset) {
        // A reset changes only the verifier and returns: its reply carries no token, so the
        // session stays as it is.
        if (auto it = m_accounts.find(name); it != m_accounts.end()) it->verifier = apd::textOf(body, "pwd");
        return;
    }
    Json& value = reply["value"];
    // The sn is read before the hook runs and the token after it, so a token the hook writes into
    // the reply is the one the session gets.
    const QString sn = apd::textOf(value, "sn");
    if (onLoginReply) onLoginReply(sn, value);
    const QString token = apd::textOf(value, "token");
    if (path == apd::kRegister) {
        // Stored before the hook is told, so that the hook can already look the account up by its
        // sn.
        m_accounts.insert(name, Account{name, sn, apd::textOf(body, "pwd"), apd::textOf(body, "publickey")});
        if (onAccountAdded) onAccountAdded(sn);
    }
    // The caller's session now belongs to the account, under the reply's token.
    if (!api.sessions().rotate(call.session.token, token) || !api.sessions().bindSn(token, sn))
        reply = apd::failure("auth.session_lost", QStringLiteral("the session is gone"));
}

SealedReply AccountPeer::answer(const QString& path, const SealedCall& call, TestPeer& api) {
    // All branches of answerIn return through here, so a refusal added there is localised without
    // further work.
    SealedReply out = answerIn(path, call, api);
    localiseRefusal(out.map, call.request.header("lang"));
    return out;
}

SealedReply AccountPeer::answerIn(const QString& path, const SealedCall& call, TestPeer& api) {
    SealedReply out;
    const Json& body = call.body;
    if (path == QLatin1String("/captcha/generate")) {
        out.map = apd::success(Json{{"type", 1}, {"meta", {{"y", 55}}}});
        out.rawdata = apd::captchaPictures();
        return out;
    }
    if (path == QLatin1String("/auth/send-email") || path == QLatin1String("/auth/send-sms")) {
        const QString channel = path.endsWith(QLatin1String("email")) ? QStringLiteral("email") : QStringLiteral("sms");
        // A signed-in account binding a new address: a fresh code goes to that address.
        const QString target = apd::textOf(body, "target").trimmed();
        // Three cases follow in order: a signed-in request with a target gets a fresh code there,
        // a signed-in one naming no account gets a fresh code at its bound address, and the rest
        // see the code of their running plan again.
        if (!call.session.guest() && !target.isEmpty()) {
            newCode(target, channel);
            out.map = apd::success(Json{{"reqcode", toStd(QString::number(++m_codeCounter))}});
            return out;
        }
        const QString name = apd::textOf(body, "account").trimmed();
        // A signed-in step naming no address: the code goes to the address bound to the account.
        const QString bound = !call.session.guest() && name.isEmpty() && boundAddress
                                  ? boundAddress(call.session.sn, channel)
                                  : QString();
        if (!bound.isEmpty()) {
            newCode(bound, channel);
            out.map = apd::success(Json{{"reqcode", toStd(QString::number(++m_codeCounter))}});
            return out;
        }
        const QString code = lastCode(name, channel);
        // Without an earlier first post there is no code to repeat, and none is made here.
        if (code.isEmpty()) {
            out.map = apd::failure("verify.no_code", QStringLiteral("nothing to verify for this account"));
        } else {
            m_sink(QStringLiteral("code %1 %2 %3").arg(channel, name, code));
            out.map = apd::success(Json{{"reqcode", toStd(QString::number(++m_codeCounter))}});
        }
        return out;
    }
    if (path == QLatin1String("/auth/generate-totp")) {
        const char* kBase32 = "ABCDEFGHIJKLMNOPQRSTUVWXYZ234567";
        QString secret;
        // 32 divides the range of a 32-bit number evenly, so each symbol is equally likely. The 32
        // symbols of 5 bits make 160 bits.
        for (int i = 0; i < 32; ++i) secret += QLatin1Char(kBase32[apd::randomNumber() % 32]);
        const QString name = apd::textOf(body, "account");
        // Both values go into one arg() call on purpose. An encoded name may hold a text like
        // "%2B60", and a second arg() would take its "%2" for the place of the secret.
        out.map = apd::success(Json{{"secret", toStd(secret)},
                                    {"url", toStd(QStringLiteral("otpauth://totp/Zemko:%1?secret=%2&issuer=Zemko")
                                                      .arg(QString::fromLatin1(QUrl::toPercentEncoding(name)), secret))}});
        if (!call.session.guest() && onTotpIssued) onTotpIssued(call.session.sn, secret);
        return out;
    }
    const bool isStep = body.is_object() && body.contains("stepname");
    if (!isStep) {
        out.map = firstPost(path, body);
        return out;
    }
    if (path == apd::kLogin && apd::textOf(body, "stepname") == QLatin1String("loginpwd")) {
        const auto known = m_accounts.constFind(apd::textOf(body, "account").trimmed());
        // Runs before the plan sees the password. The refusal is asked again because the account
        // may have been locked since its first post.
        if (known != m_accounts.constEnd() && (loginRefusal || onLoginPassword)) {
            std::optional<Json> refused = loginRefusal ? loginRefusal(known->sn) : std::nullopt;
            // Skipped when the account is already refused, so the hook is told only of passwords
            // that were really weighed.
            if (!refused && onLoginPassword)
                refused = onLoginPassword(known->sn, apd::textOf(body, "stepvalue") == known->verifier);
            if (refused) {
                out.map = std::move(*refused);
                return out;
            }
        }
    }
    std::optional<Json> reply = m_plans.answer(path, body);
    if (!reply) {
        out.map = apd::failure("verify.no_plan", QStringLiteral("start again"));
        return out;
    }
    // finish may add to the reply or replace it with a failure, so it has to run before the reply
    // is moved out.
    if (reply->value("state", 0) == 1) finish(path, body, call, api, *reply);
    out.map = std::move(*reply);
    return out;
}

void AccountPeer::install(TestPeer& api) {
    for (const char* path : {"/auth/login", "/auth/register", "/auth/reset-password", "/captcha/generate",
                             "/auth/send-email", "/auth/send-sms", "/auth/generate-totp"}) {
        // Each handler keeps its own copy of the path, while this object and api are held by
        // address and must outlive the handlers.
        const QString p = QString::fromLatin1(path);
        api.onSealedCall(QStringLiteral("/api/v1") + p,
                         [this, p, &api](const SealedCall& call) { return answer(p, call, api); });
    }
}

}  // namespace zk::peer
