// A cheap stand-in for the app lock's Argon2id derivation with the same
// verifier shape, so tests that need an open app lock stay fast.
#pragma once

#include "platform/keys/key_bytes.h"
#include "services/account/app_lock/app_lock_service.h"

#include <QCryptographicHash>
#include <QStringList>

namespace zk::test {

inline QByteArray fastLockKey(const QByteArray& salt, const QString& secret, const QString& deviceKey) {
    return QCryptographicHash::hash(salt + secret.toUtf8() + '|' + deviceKey.toUtf8(), QCryptographicHash::Sha256);
}

inline QString fastLockVerifier(const QByteArray& salt, const QByteArray& key) {
    return keybytes::toBase64(salt) + QLatin1Char(':') +
           keybytes::toBase64(QCryptographicHash::hash(key, QCryptographicHash::Sha256));
}

inline QCoro::Task<AppLockKey> fastLockDerive(QString secret, QString deviceKey) {
    const QByteArray salt = keybytes::random(16);
    const QByteArray key = fastLockKey(salt, secret, deviceKey);
    co_return AppLockKey{fastLockVerifier(salt, key), key};
}

inline QCoro::Task<std::optional<QByteArray>> fastLockVerify(QString secret, QString deviceKey, QString stored) {
    const QStringList parts = stored.split(QLatin1Char(':'));
    if (parts.size() != 2) co_return std::nullopt;
    const QByteArray salt = keybytes::fromBase64(parts[0]);
    const QByteArray key = fastLockKey(salt, secret, deviceKey);
    if (fastLockVerifier(salt, key) != stored) co_return std::nullopt;
    co_return key;
}

inline AppLockKdf fastAppLockKdf() { return AppLockKdf{&fastLockDerive, &fastLockVerify}; }

}  // namespace zk::test
