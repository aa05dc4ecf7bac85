/*
 * Plays both the sign-in server and the outside identity provider for an authorisation-code flow
 * with a challenge. start() files a pending entry under a random state, authorize() gives it a
 * code and redirects back, and completed() checks and uses it up. The callback then either hands
 * out a handle for the e-mail, login, bind and register calls or parks an identity for
 * "/identity/link". Those calls run an e-mail code plan scripted into the AuthPeer, except that
 * linking may skip it, and a finished login, bind or register ends in signIn(). Pending entries,
 * handles and waiting identities are each good for one completed use.
 */
#include "peer/oauth_peer.h"

#include "peer/account_peer.h"
#include "peer/auth_peer.h"
#include "peer/test_peer.h"
#include "platform/keys/key_bytes.h"

#include <QCryptographicHash>
#include <QTextStream>
#include <QUrl>
#include <QUrlQuery>

#include <algorithm>

namespace zk::peer {

namespace oauth_peer_detail {

// Gives an empty string for a missing field and for one of another type, so callers test for
// emptiness alone.
QString textOf(const Json& body, const char* key) {
    if (!body.is_object()) return {};
    const auto it = body.find(key);
    return it != body.end() && it->is_string() ? toQString(it->get<std::string>()) : QString();
}

Json failure(const char* key, const QString& message) {
    return Json{{"state", -1}, {"key", key}, {"code", 1000}, {"message", toStd(message)}};
}

Json success(const Json& value) { return Json{{"state", 1}, {"key", "system.success"}, {"value", value}}; }

QString randomHex(int bytes) { return QString::fromLatin1(keybytes::random(bytes).toHex()); }

// The S256 form of PKCE: base64url without padding. The 32 bytes of a SHA-256 hash always give 43
// characters, the minimum start() demands of a challenge.
QString challengeOf(const QString& verifier) {
    return QString::fromLatin1(QCryptographicHash::hash(verifier.toLatin1(), QCryptographicHash::Sha256)
                                   .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

}  // namespace oauth_peer_detail

namespace opd = oauth_peer_detail;

OAuthPeer::OAuthPeer(TestPeer& api, AccountPeer& accounts, AuthPeer& plans)
    : m_api(api), m_accounts(accounts), m_plans(plans) {
    // Flushes after each line, so a program reading this output through a pipe gets a code as soon
    // as it is issued.
    m_sink = [](const QString& line) { QTextStream(stdout) << line << '\n' << Qt::flush; };
}

void OAuthPeer::install() {
    for (const char* path : {"/auth/oauth/providers", "/auth/oauth/start", "/auth/oauth/callback", "/auth/oauth/email",
                             "/auth/oauth/login", "/auth/oauth/bind", "/auth/oauth/register", "/identity/link/start",
                             "/identity/link/callback", "/identity/link", "/identity/list", "/identity/unlink"}) {
        const QString p = QString::fromLatin1(path);
        m_api.onSealedCall(QStringLiteral("/api/v1") + p, [this, p](const SealedCall& call) { return answer(p, call); });
    }
    m_api.on(QStringLiteral("/oauth/authorize"), [this](const PeerRequest& request) { return authorize(request); });
    // "Send" in a plan's e-mail step: a pending identity's code again, any other account's as before.
    m_api.onSealedCall(QStringLiteral("/api/v1/auth/send-email"), [this](const SealedCall& call) {
        const QString account = opd::textOf(call.body, "account");
        // The emptiness check is needed because plan() files its code under the request's
        // "account" even when that is missing, as it can be when linking. Without it, a request
        // naming no account could be answered with such a code.
        if (!m_codesByAccount.contains(account) || account.isEmpty())
            return m_accounts.answer(QStringLiteral("/auth/send-email"), call, m_api);
        m_sink(QStringLiteral("code email %1 %2").arg(account, m_codesByAccount.value(account)));
        SealedReply out;
        out.map = opd::success(Json{{"reqcode", toStd(QString::number(++m_counter))}});
        return out;
    });
}

Json OAuthPeer::start(const Json& body, const QString& linkSn) {
    const QString provider = opd::textOf(body, "provider");
    const QString redirect = opd::textOf(body, "redirect");
    const QString challenge = opd::textOf(body, "codechallenge");
    if (provider.isEmpty() || !redirect.startsWith(QLatin1String("http://127.0.0.1:")) || challenge.size() < 43)
        return opd::failure("oauth.bad_start", QStringLiteral("provider, loopback redirect and challenge required"));
    const QString state = opd::randomHex(16);
    m_pending.insert(state, Pending{provider, redirect, challenge, linkSn, {}});
    QUrl url = m_api.baseUrl();
    url.setPath(QStringLiteral("/oauth/authorize"));
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("provider"), provider);
    query.addQueryItem(QStringLiteral("state"), state);
    url.setQuery(query);
    return opd::success(Json{{"url", toStd(url.toString())}});
}

PeerReply OAuthPeer::authorize(const PeerRequest& request) {
    const QUrlQuery query(request.query);
    const QString state = query.queryItemValue(QStringLiteral("state"), QUrl::FullyDecoded);
    const auto it = m_pending.find(state);
    // A state that already has its code is refused, so opening the page again cannot replace a
    // code that was handed out.
    if (it == m_pending.end() || !it->code.isEmpty()) return PeerReply::json("{\"error\":\"unknown authorisation\"}", 400);
    // The redirect is copied out here because the denial branch below erases the entry and with it
    // the iterator.
    QUrl back(it->redirect);
    QUrlQuery answer;
    // denyNext works once: the exchange resets it, so the following authorisation succeeds again.
    if (std::exchange(denyNext, false)) {
        answer.addQueryItem(QStringLiteral("error"), QStringLiteral("access_denied"));
        m_pending.erase(it);
    } else {
        it->code = opd::randomHex(12);
        answer.addQueryItem(QStringLiteral("code"), it->code);
    }
    answer.addQueryItem(QStringLiteral("state"), state);
    back.setQuery(answer);
    PeerReply reply;
    reply.status = 302;
    reply.contentType = "text/html; charset=utf-8";
    reply.headers.append(qMakePair(QByteArray("Location"), back.toEncoded()));
    reply.body = "<html><body>Signed in with the test provider.</body></html>";
    return reply;
}

std::optional<OAuthPeer::Pending> OAuthPeer::completed(const Json& body) {
    const QString state = opd::textOf(body, "state");
    const auto it = m_pending.find(state);
    // The test for an empty code comes before the comparison because a request without a code
    // would otherwise equal an entry that authorize() has not reached yet. The verifier is hashed
    // and compared with the challenge given at the start.
    const bool ok = it != m_pending.end() && !it->code.isEmpty() && it->code == opd::textOf(body, "code") &&
                    it->provider == opd::textOf(body, "provider") && it->redirect == opd::textOf(body, "redirect") &&
                    it->challenge == opd::challengeOf(opd::textOf(body, "verifier"));
    if (!ok) {
        ++m_refused;
        // A code is good for one try.
        if (it != m_pending.end()) m_pending.erase(it);
        return std::nullopt;
    }
    Pending done = *it;
    m_pending.erase(it);
    return done;
}

// Starts an e-mail code plan for the path and gives its first reply. finalValue is what the plan
// carries as its result; the later steps come back through answer() with a "stepname".
Json OAuthPeer::plan(const QString& path, const Json& body, Json finalValue) {
    AuthPeer::PlanScript script;
    // Two random bytes give 0 to 65535, so the code always has six digits: bytes 01 02 read as hex
    // 0102, or 258, and give 100258.
    const QString code = QString::number(100000 + int(keybytes::random(2).toHex().toUInt(nullptr, 16) % 900000));
    m_codes.insert(path, code);
    m_codesByAccount.insert(opd::textOf(body, "account"), code);
    const QString who = opd::textOf(body, "email").isEmpty() ? opd::textOf(body, "account") : opd::textOf(body, "email");
    m_sink(QStringLiteral("code email %1 %2").arg(who.isEmpty() ? path : who, code));
    script.toDo << QStringLiteral("emailcode");
    script.accepted.insert(QStringLiteral("emailcode"), code);
    script.finalValue = std::move(finalValue);
    // The script has to be in place before the same body is passed on, since that call is what
    // opens the plan.
    m_plans.scriptPlan(path, std::move(script));
    return m_plans.answer(path, body).value_or(Json::object());
}

Json OAuthPeer::signIn(const QString& sn, const SealedCall& call) {
    const QString token = QStringLiteral("oauth-%1-%2").arg(sn).arg(++m_counter);
    // The caller's session now belongs to the account, under the reply's token.
    if (!m_api.sessions().rotate(call.session.token, token) || !m_api.sessions().bindSn(token, sn))
        return opd::failure("auth.session_lost", QStringLiteral("the session is gone"));
    return opd::success(Json{{"token", toStd(token)}, {"sn", toStd(sn)}, {"pro", 1}});
}

SealedReply OAuthPeer::answer(const QString& path, const SealedCall& call) {
    SealedReply out;
    const Json& body = call.body;
    const QString handle = opd::textOf(body, "account");
    // The first call of a planned path has no "stepname"; its presence marks an answer to a plan
    // already running.
    const bool isStep = body.is_object() && body.contains("stepname");
    if (path == QLatin1String("/auth/oauth/providers")) {
        out.map = opd::success(providers);
    } else if (path == QLatin1String("/auth/oauth/start")) {
        out.map = start(body, {});
    } else if (path == QLatin1String("/identity/link/start")) {
        out.map = call.session.guest() ? opd::failure("auth.login_required", QStringLiteral("sign in first"))
                                       : start(body, call.session.sn);
    } else if (path == QLatin1String("/auth/oauth/callback") || path == QLatin1String("/identity/link/callback")) {
        const bool link = path.startsWith(QLatin1String("/identity/"));
        if (!link) m_lastDeviceInfo = opd::textOf(body, "deviceinfo");
        const std::optional<Pending> done = completed(body);
        // completed() has used up the entry by now, so a mismatch here also means starting over. A
        // flow begun as a sign-in cannot end at the link callback or the other way round, and a
        // link has to end in the account that began it.
        if (!done || link != !done->linkSn.isEmpty() || (link && done->linkSn != call.session.sn)) {
            out.map = opd::failure("oauth.callback_refused", QStringLiteral("the authorisation does not match"));
        } else if (link) {
            // One identity waits per account; a second callback replaces the first. The id has the
            // form "provider:sub-7", and the listing and unlinking code reads the part before the
            // colon as the provider.
            m_linkWaiting.insert(done->linkSn, done->provider + QStringLiteral(":sub-") + QString::number(++m_counter));
            out.map = opd::success(Json::object());
        } else {
            const QString h = QStringLiteral("h") + opd::randomHex(6);
            m_handles.insert(h, done->provider);
            out.map = opd::success(Json{{"next", toStd(next)}, {"handle", toStd(h)}});
        }
    } else if (path == QLatin1String("/identity/list")) {
        Json rows = Json::array();
        Json bindings = Json::array();
        for (const QString& id : m_links.value(call.session.sn)) {
            rows.push_back(toStd(id));
            bindings.push_back(Json{{"provider", toStd(id.section(QLatin1Char(':'), 0, 0))}, {"email", ""}});
        }
        out.map = opd::success(Json{{"identities", rows}, {"bindings", bindings}});
    } else if (path == QLatin1String("/identity/unlink")) {
        const QString provider = opd::textOf(body, "provider");
        QStringList& ids = m_links[call.session.sn];
        const auto ofProvider = [&provider](const QString& id) { return id.section(QLatin1Char(':'), 0, 0) == provider; };
        // With "a:sub-1", "a:sub-2" and "b:sub-3", unlinking "a" counts one other of three and
        // removes both "a" entries. If the count equals the whole list, nothing of that provider
        // is linked, which covers an empty list too.
        const int others = int(std::count_if(ids.begin(), ids.end(), [&](const QString& id) { return !ofProvider(id); }));
        bool done = true;
        if (others == ids.size()) {
            out.map = opd::failure("oauth.not_linked", QStringLiteral("this identity is not linked"));
            done = false;
        } else if (mayUnlink && !isStep && !mayUnlink(call.session.sn, others)) {
            out.map = opd::failure("user.last_method", QStringLiteral("this is the account's last way to sign in"));
            done = false;
        } else if (stepUp) {
            // done starts out true and goes along by pointer: while stepUp clears it, its own
            // reply is sent and nothing is removed.
            out.map = stepUp(path, call.session.sn, body, &done);
        }
        if (done) {
            ids.removeIf(ofProvider);
            out.map = opd::success(Json::object());
        }
    } else if (path == QLatin1String("/identity/link")) {
        const QString sn = call.session.sn;
        const auto commit = [this, sn] {
            m_links[sn] << m_linkWaiting.take(sn);
            return opd::success(Json{{"ok", true}});
        };
        // Checked before commit can run, because take() on a missing entry would add an empty id
        // to the account's links.
        if (!m_linkWaiting.contains(sn)) {
            out.map = opd::failure("oauth.nothing_to_link", QStringLiteral("no identity waits for this account"));
        } else if (isStep) {
            std::optional<Json> reply = m_plans.answer(path, body);
            out.map = reply ? *reply : opd::failure("verify.no_plan", QStringLiteral("start again"));
            // The plan's last reply goes out as it is; commit is called only for its effect on the
            // links.
            if (reply && reply->value("state", 0) == 1) commit();
        } else {
            out.map = linkNeedsPlan ? plan(path, body, Json{{"ok", true}}) : commit();
        }
    } else if (!m_handles.contains(handle)) {
        out.map = opd::failure("oauth.unknown_handle", QStringLiteral("start the sign-in again"));
    } else if (isStep) {
        // A step of the plan of a sign-in path.
        std::optional<Json> reply = m_plans.answer(path, body);
        out.map = reply ? *reply : opd::failure("verify.no_plan", QStringLiteral("start again"));
        // The e-mail path is left out because finishing it signs nobody in: its reply names the
        // next step, and the handle has to survive for that.
        if (reply && reply->value("state", 0) == 1 && path != QLatin1String("/auth/oauth/email")) {
            QString sn;
            if (path == QLatin1String("/auth/oauth/register")) {
                sn = m_accounts.addAccount(QStringLiteral("oauth-") + handle, QString());
            } else if (const auto known = m_accounts.account(existingAccount)) {
                sn = known->sn;
            }
            // Has to run before the handle is removed below, since the provider's name is read
            // from it.
            if (path == QLatin1String("/auth/oauth/bind") && !sn.isEmpty())
                m_links[sn] << m_handles.value(handle) + QStringLiteral(":") + handle;
            out.map = sn.isEmpty() ? opd::failure("oauth.no_account", QStringLiteral("no account for this identity"))
                                   : signIn(sn, call);
            // The handle goes even when no account was found, so another attempt needs a new
            // authorisation.
            m_handles.remove(handle);
        }
    } else if (path == QLatin1String("/auth/oauth/email")) {
        if (!opd::textOf(body, "email").contains(QLatin1Char('@'))) {
            out.map = opd::failure("oauth.bad_email", QStringLiteral("an e-mail address is required"));
        } else {
            out.map = plan(path, body, Json{{"next", toStd(afterEmail)}, {"handle", toStd(handle)}});
        }
    } else if (path == QLatin1String("/auth/oauth/register") && opd::textOf(body, "publickey").isEmpty()) {
        out.map = opd::failure("oauth.key_required", QStringLiteral("a public key is required"));
    } else {
        if (path == QLatin1String("/auth/oauth/register")) m_lastPublicKey = opd::textOf(body, "publickey");
        // The value is just a filler: when the last step succeeds, the step branch replaces the
        // whole reply with that of signIn().
        out.map = plan(path, body, Json{{"ok", true}});
    }
    return out;
}

}  // namespace zk::peer
