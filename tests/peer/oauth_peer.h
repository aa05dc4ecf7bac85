// The identity-provider side of the test server: the providers, the start of
// a browser authorisation (sign-in or a link to the signed-in account), a
// fake authorisation page at "/oauth/authorize" that sends the browser back
// to the loopback redirect with a one-time code, and the callback, which
// checks code, state, redirect and the PKCE verifier. Then the sign-in's
// steps "/auth/oauth/email", "/auth/oauth/login", "/auth/oauth/bind" and
// "/auth/oauth/register" behind plans with an e-mail code (printed through
// the code sink), and "/identity/link" and "/identity/list". A finished
// sign-in moves the caller's session to the account's token.
#pragma once

#include "core/json.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace zk::peer {

class AccountPeer;
class AuthPeer;
class TestPeer;
struct PeerReply;
struct PeerRequest;
struct SealedCall;
struct SealedReply;

class OAuthPeer {
public:
    // accounts: where registrations add their account; plans: scripts the
    // steps' plans. Both must outlive this.
    OAuthPeer(TestPeer& api, AccountPeer& accounts, AuthPeer& plans);

    // Serves the endpoints (sealed) and the authorisation page (plain GET);
    // after AccountPeer::install, whose "/auth/send-email" it wraps.
    void install();

    // The providers answer.
    Json providers = Json{{"providers", Json::array({"google", "apple", "microsoft"})}, {"native", Json::array()}};
    // What the callback names next ("login", "bind", "register" or "email");
    // after "email", the step named by afterEmail.
    QString next = QStringLiteral("register");
    QString afterEmail = QStringLiteral("register");
    // The account "login" and "bind" end in (an AccountPeer account name).
    QString existingAccount;
    // The authorisation page refuses the next sign-in ("error=access_denied").
    bool denyNext = false;
    // "/identity/link" asks for an e-mail code first.
    bool linkNeedsPlan = false;
    // The account's own rules, when set: an unlink answers its plan (the first post gets the plan, a step
    // post its answer, *done once complete) and keeps the account a way in.
    std::function<Json(const QString& path, const QString& sn, const Json& body, bool* done)> stepUp;
    std::function<bool(const QString& sn, int othersLeft)> mayUnlink;

    // Where codes go (default: stdout), as "code email <who> <code>".
    void setCodeSink(std::function<void(const QString& line)> sink) { m_sink = std::move(sink); }
    // The last code a plan of path asked for; "" when none.
    QString lastCode(const QString& path) const { return m_codes.value(path); }
    // Callbacks refused (unknown or reused code, another state, redirect or verifier).
    int refused() const { return m_refused; }
    // The identities linked to an account sn ("google:<subject>").
    QStringList linkedTo(const QString& sn) const { return m_links.value(sn); }
    // Links an identity ("google:<subject>") to sn, as a finished link would.
    void seedLink(const QString& sn, const QString& identity) { m_links[sn] << identity; }
    // The public key of the last registration.
    QString lastPublicKey() const { return m_lastPublicKey; }
    // The device description of the last sign-in callback.
    QString lastDeviceInfo() const { return m_lastDeviceInfo; }

private:
    struct Pending {
        QString provider;
        QString redirect;
        QString challenge;
        QString linkSn;  // a link for this account; "" for a sign-in
        QString code;
    };
    SealedReply answer(const QString& path, const SealedCall& call);
    PeerReply authorize(const PeerRequest& request);
    Json start(const Json& body, const QString& linkSn);
    // The pending authorisation the callback body completes; none when refused.
    std::optional<Pending> completed(const Json& body);
    Json plan(const QString& path, const Json& body, Json finalValue);
    Json signIn(const QString& sn, const SealedCall& call);

    TestPeer& m_api;
    AccountPeer& m_accounts;
    AuthPeer& m_plans;
    QHash<QString, Pending> m_pending;     // state -> authorisation
    QHash<QString, QString> m_handles;     // handle -> provider
    QHash<QString, QString> m_linkWaiting; // sn -> identity whose callback went through
    QHash<QString, QStringList> m_links;   // sn -> identities
    QHash<QString, QString> m_codes;       // path -> last code
    QHash<QString, QString> m_codesByAccount;  // handle -> last code
    QHash<QString, QString> m_finishSn;    // path + handle -> sn a finished step signs in as
    std::function<void(const QString&)> m_sink;
    QString m_lastPublicKey;
    QString m_lastDeviceInfo;
    int m_refused = 0;
    int m_counter = 0;
};

}  // namespace zk::peer
