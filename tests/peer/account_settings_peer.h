// The account settings of the test server, per signed-in account: profile,
// user name (changed at most once in 30 days), anti-phishing phrase, bound
// e-mail, phone and authenticator, and the login and trading-PIN verifiers.
// The sensitive posts answer their first post with a plan (through AuthPeer)
// and apply the change once the plan is done; a bind's code goes to the new
// address (AccountPeer's "/auth/send-email" with a "target", printed). "/user/my" is read from this
// state. The login verifier lives in AccountPeer, so a new one is what the
// next sign-in checks.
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
struct SealedCall;
struct SealedReply;

class AccountSettingsPeer {
public:
    static constexpr qint64 kUsernameCooldownMs = 30LL * 24 * 3600 * 1000;

    struct Settings {
        QString name;
        QString remark;
        QString username;
        qint64 usernameChangedMs = 0;  // 0: never changed
        QString antiphish;
        QString email;
        QString phone;
        QString totpSecret;    // base32; "" when none is bound
        QString pendingTotp;   // the secret "/auth/generate-totp" handed out last
        QString tradeVerifier; // base64(salt) ":" base64(hash); "" while no PIN is set
        int deletedMonths = 0; // the grace period of an accepted deletion
    };

    // now: the peer's clock (ms). All three must outlive this.
    AccountSettingsPeer(AccountPeer& accounts, AuthPeer& plans, std::function<qint64()> now);

    // Serves the "/user/" settings paths and "/user/my", and wraps AccountPeer's
    // "/auth/generate-totp" to keep the secret a bind checks (install after it).
    void install(TestPeer& api);

    // The state of sn, made with the defaults on first use.
    Settings& of(const QString& sn);
    bool has(const QString& sn) const { return m_state.contains(sn); }
    // The user name was changed so long ago that seconds remain of its cooldown.
    void seedCooldown(const QString& sn, qint64 seconds);
    // The trading PIN's verifier, as the app makes it (fresh salt); for seeding.
    static QString pinVerifier(const QString& pin);
    // The stored PIN verifier of sn, "" when none.
    QString tradeVerifierOf(const QString& sn) const { return m_state.value(sn).tradeVerifier; }
    // Whether sn has a wallet login (bind list element 6); none: never.
    std::function<bool(const QString& sn)> hasWalletLogin;
    // Whether the account's identity is verified ("haskyc"); unset: never.
    std::function<bool(const QString& sn)> hasKyc;
    // An account without a login password that signs in with a wallet is asked to sign: the plan's fields
    // of a fresh challenge, and whether a "walletsign" step answers it with one of its wallet logins.
    std::function<Json(const QString& sn)> walletChallenge;
    std::function<bool(const QString& sn, const Json& step)> walletSigned;
    // How many outside identities sn has linked; unset: none.
    std::function<int(const QString& sn)> identitiesOf;
    // Whether sn keeps a way to sign in once `what` goes ("email", "phone", "totp", "wallet" or "identity");
    // others: how many of that kind stay.
    bool keepsAWayIn(const QString& sn, const QString& what, int others = 0);
    // The step-up of a sensitive post served elsewhere (an identity's unlink, wallet logins): the plan on
    // the first post, a step's answer after; *done is set once the plan is complete.
    Json stepUp(const QString& path, const QString& sn, const Json& body, bool* done);
    // How often path was posted (first posts and step posts alike).
    int posts(const QString& path) const { return m_posts.value(path); }
    // Paths refused on their first post because a rule said so (unbinds that keep no way in).
    int refusedByRule() const { return m_refusedByRule; }
    // The six-digit authenticator code of a base32 secret at ms.
    static QString totpAt(const QString& secret, qint64 ms);

    SealedReply answer(const QString& path, const SealedCall& call);

private:
    Json myProfile(const QString& sn);
    Json usernameValue(const QString& sn);
    Json bindValue(const QString& sn, int type);
    // What a plan asks: steps to do, the answer a step accepts, or a check of a step's post.
    struct Asked {
        QStringList toDo;
        QHash<QString, QString> accepted;
        QHash<QString, std::function<bool(const Json& step)>> checks;
        Json plan = Json::object();
        void code(AccountPeer& accounts, const QString& step, const QString& address, const QString& channel);
        void totp(const QString& secret, std::function<qint64()> now);
    };
    // Who the caller is: the login password, else the way the account signs in; false when nothing can be asked.
    bool askWho(const QString& sn, Asked& asked);
    // The plan of a sensitive post of sn, bound to sn and the body it was made for.
    Json planned(const QString& path, const QString& sn, const Json& body, Asked asked);
    // A step's answer, when it comes from the account and with the body the plan was made for.
    Json answerStep(const QString& path, const QString& sn, const Json& body);
    std::optional<Json> refuseFirst(const QString& path, const QString& sn, const Json& body);
    void apply(const QString& path, const QString& sn, const Json& body, Json& value);

    AccountPeer& m_accounts;
    AuthPeer& m_plans;
    std::function<qint64()> m_now;
    QHash<QString, Settings> m_state;
    int m_refusedByRule = 0;
    QHash<QString, int> m_posts;
    struct Pending {
        QString sn;
        Json core;
    };
    QHash<QString, Pending> m_pending;  // path -> the account and the body its plan was made for
};

}  // namespace zk::peer
