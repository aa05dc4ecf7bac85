// Password hashing into verifier texts (Argon2id or PBKDF2-HMAC-SHA-512).
// Every derivation runs on a background worker.
#pragma once

#include "platform/keys/key_bytes.h"

#include <QByteArray>
#include <QString>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

namespace zk {

struct HashedKey {
    QString verifier;  // base64(salt) ":" base64(SHA-256(key))
    QByteArray key;
    HashedKey() = default;
    HashedKey(QString v, QByteArray k) : verifier(std::move(v)), key(std::move(k)) {}
    HashedKey(HashedKey&&) = default;
    HashedKey& operator=(HashedKey&&) = default;
    ~HashedKey() { keybytes::wipe(key); }
};

class PassHasher {
public:
    virtual ~PassHasher() = default;

    // "2"/"pbkdf2" gives PBKDF2; every other text gives Argon2id.
    static std::unique_ptr<PassHasher> create(const QString& idOrName);

    virtual QString name() const = 0;
    // Verifier text with a new random salt.
    QCoro::Task<QString> hash(QString password);
    // Verifier text with the given Base64 salt; an empty salt behaves as hash.
    QCoro::Task<QString> hashWithSalt(QString password, QString saltBase64);
    QCoro::Task<HashedKey> hashedAndKey(QString password, std::optional<QString> saltBase64);
    // The 32-byte key of the password and salt.
    virtual QCoro::Task<QByteArray> derive(QString password, QByteArray salt) = 0;

protected:
    virtual QByteArray newSalt() const = 0;
};

class Argon2Hasher : public PassHasher {
public:
    QString name() const override { return QStringLiteral("argon2"); }
    // Empty password: CryptoArgumentError.
    QCoro::Task<QByteArray> derive(QString password, QByteArray salt) override;
    // The key when the password matches the stored verifier, else nothing.
    QCoro::Task<std::optional<QByteArray>> deriveKeyIfValid(QString password, QString stored);

protected:
    QByteArray newSalt() const override { return keybytes::random(16); }
};

class Pbkdf2Hasher : public PassHasher {
public:
    static constexpr int kIterations = 600000;
    QString name() const override { return QStringLiteral("pbkdf2"); }
    QCoro::Task<QByteArray> derive(QString password, QByteArray salt) override;

protected:
    QByteArray newSalt() const override { return keybytes::random(32); }
};

}  // namespace zk
