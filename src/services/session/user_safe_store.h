// The active account's session record: who the account is, its setup and bind
// flags, the negotiated algorithms with their objects, the session key and the
// transport token. toMap() is what the device keeps per account (sealed with
// the app-lock key); update() loads it back.
#pragma once

#include "core/json.h"
#include "models/account/common/user_records.h"
#include "services/session/key_exchange_client.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>
#include <stdexcept>

namespace zk {

class Cipher;
class Exchanger;
class Hasher;
class PassHasher;
class Signer;

// A stored or received value of the wrong JSON type; names the key.
class UserSafeTypeError : public std::runtime_error {
public:
    UserSafeTypeError(const QString& key, const char* expected);
};

// An algorithm object read before it was set; names the field.
class UserSafeLateInit : public std::logic_error {
public:
    explicit UserSafeLateInit(const char* field);
};

class UserSafeStore : public KexSessionStore {
public:
    UserSafeStore();
    ~UserSafeStore() override;
    UserSafeStore(const UserSafeStore&) = delete;
    UserSafeStore& operator=(const UserSafeStore&) = delete;

    QString sn, name, remark, invcode, antiphish, avatar;
    qint64 rank = 0;
    qint64 type = 0;
    qint64 pro = 0;
    QList<int> roles;
    SetupState setup;
    qint64 setupdeadline = 0;
    QList<int> binds = UserBinds::allBound();
    int kexAlgoId = 0;
    int handshakeSignAlgoId = 0;
    int cryptoAlgoId = 0;
    int passAlgoId = 0;
    int hashAlgoId = 0;
    QString token;

    // The session key (a private copy); empty until negotiated.
    const QByteArray& shareSecret() const { return m_shareSecret; }
    // Takes a copy of key; the old key is zero-filled.
    void setShareSecret(const QByteArray& key);

    void init();
    Json toMap() const;
    // Loads a saved record; throws on an unsupported cipher or a wrongly typed value.
    QCoro::Task<bool> update(Json map);
    // Applies the server's answer about the account (invcode, avatar and
    // setupdeadline stay as they are; sn only when the answer names one).
    void updateMy(const AccountRecord& my);
    void applyLoginTier(const Json& map);
    // Takes the transport part of a finished exchange; zero-fills the source's key.
    void adoptTransport(UserSafeStore& source, const QString& newToken);
    void adoptTransport(const KexTransport& transport) override;

    void exchangerFor(int id);
    QCoro::Task<> handshakeSignerFor(int id);
    void cipherFor(int id);
    void passHasherFor(int id);
    void hasherFor(int id);

    Exchanger& exchanger() const;
    Signer& handshakeSigner() const;
    Cipher& cipher() const;
    PassHasher& passHasher();
    Hasher& hasher() const;

    bool hasDeviceSign() const { return bindAt(0); }
    bool hasPwd() const { return bindAt(1); }
    bool hasTrade() const { return bindAt(2); }
    bool hasEmail() const { return bindAt(3); }
    bool hasMobile() const { return bindAt(4); }
    bool hasTotp() const { return bindAt(5); }
    bool hasWalletLogin() const { return bindAt(6); }

private:
    bool bindAt(int i) const { return binds.size() > i && binds.at(i) == 1; }
    void restoreProfile(const Json& map);

    QByteArray m_shareSecret;
    std::shared_ptr<Exchanger> m_exchanger;
    std::shared_ptr<Signer> m_handshakeSigner;
    std::shared_ptr<Cipher> m_cipher;
    std::shared_ptr<PassHasher> m_passHasher;
    std::shared_ptr<Hasher> m_hasher;
};

}  // namespace zk
