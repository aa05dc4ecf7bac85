// The account side of the test server: in-memory accounts with their password
// verifiers, sign-in, registration and password reset behind verification
// plans (scripted through AuthPeer), the captcha pictures, e-mail and SMS codes
// (printed through the code sink) and authenticator secrets. A finished
// sign-in moves the caller's session to the account's token and account.
#pragma once

#include "core/json.h"

#include <QHash>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace zk::peer {

class AuthPeer;
class TestPeer;
struct SealedCall;
struct SealedReply;

class AccountPeer {
public:
    // A registration takes any invitation code of this many digits.
    static constexpr int kInvitationMin = 3;
    static constexpr int kInvitationMax = 13;

    struct Account {
        QString name;
        QString sn;
        QString verifier;  // base64(salt) ":" base64(hash), as the client hashes it
        QString publicKey;
    };

    // plans: scripts the plans of the account paths (must outlive this).
    explicit AccountPeer(AuthPeer& plans);

    // The verifier text of a password under a fresh salt, hashed as clients of
    // a session with that password algorithm do (1: Argon2id).
    static QCoro::Task<QString> verifierOf(QString password, int passAlgoId = 1);

    // Adds (or replaces) an account; answers its sn. announce: tell onAccountAdded
    // (seeded staff records go without the demo data of a new account); sn: the
    // number of a new account ("" the next one, so seeds leave the numbering alone).
    QString addAccount(const QString& name, const QString& verifier, bool announce = true, const QString& sn = {});
    std::optional<Account> account(const QString& name) const;
    std::optional<Account> accountBySn(const QString& sn) const;
    // A new login verifier for the account sn (what its next sign-in checks); false when none has that sn.
    bool setVerifierOf(const QString& sn, const QString& verifier);
    // Prints a fresh code for an address (a bind's new e-mail or phone) and keeps it as its last.
    QString sendCodeTo(const QString& address, const QString& channel) { return newCode(address, channel); }
    int accountCount() const { return static_cast<int>(m_accounts.size()); }

    // Where codes go (default: stdout), as "code <purpose> <account> <code>".
    void setCodeSink(std::function<void(const QString& line)> sink) { m_sink = std::move(sink); }
    // The last code sent for an account and channel ("email", "sms"); "" when none.
    QString lastCode(const QString& account, const QString& channel = QStringLiteral("email")) const;
    // Plans ask for a captcha (default) or not.
    void setCaptcha(bool on) { m_captcha = on; }
    // Adds to the value of a finished sign-in of sn (the staff peer adds roles).
    std::function<void(const QString& sn, Json& value)> onLoginReply;
    // A sign-in of sn is refused with this reply map (a frozen account, a lock); none lets it go on.
    std::function<std::optional<Json>(const QString& sn)> loginRefusal;
    // Told whether the login password answered for sn was right; a reply map refuses the answer.
    std::function<std::optional<Json>(const QString& sn, bool right)> onLoginPassword;
    // Told the sn of every account added or registered (the IM friend joins it).
    std::function<void(const QString& sn)> onAccountAdded;
    // Told every authenticator secret handed to a signed-in sn, the one a set-up or bind then checks.
    std::function<void(const QString& sn, const QString& secret)> onTotpIssued;
    // The address bound to sn on a channel ("email" or "sms"), where a signed-in send that names none goes.
    std::function<QString(const QString& sn, const QString& channel)> boundAddress;

    // Serves "/auth/login", "/auth/register", "/auth/reset-password",
    // "/captcha/generate", "/auth/send-email", "/auth/send-sms" (with a "target"
    // from a signed-in session: a fresh code to that address) and
    // "/auth/generate-totp" on api's sealed paths.
    void install(TestPeer& api);

    // Refusals carry a text in the language the request asks in ("lang").
    SealedReply answer(const QString& path, const SealedCall& call, TestPeer& api);

private:
    SealedReply answerIn(const QString& path, const SealedCall& call, TestPeer& api);
    QString newCode(const QString& account, const QString& channel);
    Json firstPost(const QString& path, const Json& body);
    Json loginReply(const Account& account) const;
    void finish(const QString& path, const Json& body, const SealedCall& call, TestPeer& api, Json& reply);

    AuthPeer& m_plans;
    QHash<QString, Account> m_accounts;  // by name
    QHash<QString, QString> m_codes;     // channel + ":" + account -> code
    std::function<void(const QString&)> m_sink;
    bool m_captcha = true;
    int m_nextSn = 20001;
    int m_codeCounter = 0;
};

}  // namespace zk::peer
