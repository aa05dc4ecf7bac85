// The wallet-login side of the test server: the configuration, the login
// handle, the login request answered with a wallet-signature plan whose proof
// is checked for real (secp256k1 recovery of the signer's address, a local
// wallet's proof or an external wallet's signed sign-in message), the
// registration of a wallet without an account, and the "/wallet-login/*"
// endpoints of a signed-in account (its rows, a challenge, a proof that
// links a further wallet). A finished login moves the session to the
// account's token.
#pragma once

#include "core/json.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace zk::peer {

class TestPeer;
struct PeerSession;

namespace evm {
// The EVM address ("0x" and 40 lower-case hex digits) of a 32-byte private key.
QString addressOf(const QByteArray& privateKey);
// r, s and v (27 + recovery id) of a 32-byte digest as 130 hex digits.
QString signDigest(const QByteArray& privateKey, const QByteArray& digest);
// The lower-case address whose key made the signature; "" when it does not recover.
QString recoverAddress(const QByteArray& digest, const QString& signatureHex);
// The digest the local wallet signs for a login (address in its checksum form).
QByteArray loginDigest(const QString& checksummed, const QString& nonce);
// The lower-case signer of an external wallet's proof (kind "siwe") over nonce; "" otherwise.
QString siweSigner(const Json& proof, const QString& nonce);
// A wallet-signature plan of a challenge with nonce (external wallets allowed when external).
Json walletSignPlan(const QString& nonce, bool external);
}  // namespace evm

class WalletLoginPeer {
public:
    // The most wallet logins an account keeps.
    static constexpr int kMaxLogins = 5;
    explicit WalletLoginPeer(TestPeer& peer);

    // Serves the endpoints as sealed handlers.
    void attach();

    bool enable = true;
    // The "external" settings of the configuration; null: external wallets off.
    Json external = Json{{"project", "zemko-test"}};
    // Answer the start without a handle / the login request without a plan.
    bool startWithoutHandle = false;
    bool loginWithoutPlan = false;
    // When set: the first login request of a handle gets this reply map as it is.
    std::optional<Json> firstLoginReply;
    // Refuse the next registration.
    bool refuseRegister = false;

    // An account whose wallet login is address (any case), signed by the wallet app named wallet.
    void addAccount(const QString& address, const QString& sn, int source = 1, const QString& wallet = {});
    QString snOf(const QString& address) const { return m_accounts.value(address.toLower()); }
    int proofsRefused() const { return m_refused; }
    // The wallet logins of sn (lower-case addresses).
    QStringList loginsOf(const QString& sn) const;
    int registered() const { return m_registered; }
    // The account's own rules, when set: linking and unlinking answer its plan (the first post gets the
    // plan, a step post its answer, *done once complete), and an unlink keeps the account a way in.
    std::function<Json(const QString& path, const QString& sn, const Json& body, bool* done)> stepUp;
    std::function<bool(const QString& sn, int othersLeft)> mayUnlink;
    // A signed-in account's "walletsign" step: the plan's fields of a fresh challenge, and whether a step
    // post answers it with a signature of one of sn's wallet logins.
    Json signPlanFor(const QString& sn);
    bool signedBy(const QString& sn, const Json& step);

    std::optional<Json> answer(const QString& path, const Json& body, const PeerSession& session);

private:
    struct Row {
        QString address;
        int source = 1;
        QString wallet;
    };
    Json plan(const QString& nonce) const;
    // The proof's signer when it signed nonce; "" otherwise.
    QString checkProof(const QString& proofText, const QString& nonce);
    Json signIn(const PeerSession& session, const QString& sn, const QString& address);

    TestPeer& m_peer;
    QHash<QString, QString> m_nonces;     // handle -> nonce
    QHash<QString, QString> m_accounts;   // lower-case address -> sn
    QHash<QString, QList<Row>> m_rows;    // sn -> wallet logins
    QHash<QString, QString> m_confirms;   // registration token -> address
    QHash<QString, QString> m_linkNonces; // sn -> nonce of the link challenge
    QHash<QString, QString> m_proven;     // sn -> address proven, not linked yet
    QHash<QString, QString> m_stepNonces; // sn -> nonce of a settings plan's wallet step
    int m_next = 1;
    int m_nextSn = 70001;
    int m_refused = 0;
    int m_registered = 0;
};

}  // namespace zk::peer
