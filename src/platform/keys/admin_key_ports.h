// What the staff admin key needs of its neighbours: the hardware device-key
// store, the OS secure key storage and the open app lock. Their owners provide
// the implementations; createAdminKeyBackend reaches them through these.
#pragma once

#include <QByteArray>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>

namespace zk {

// The device-key store's "key cannot be used now" error; its reason is passed on.
class DeviceKeyUnavailable : public std::runtime_error {
public:
    explicit DeviceKeyUnavailable(const QString& reason)
        : std::runtime_error(("DeviceKeyUnavailable: " + reason).toStdString()), m_reason(reason) {}
    const QString& reason() const { return m_reason; }

private:
    QString m_reason;
};

// The hardware-bound ECDSA P-256 key store (one alias per key).
class DeviceKeyAccess {
public:
    virtual ~DeviceKeyAccess() = default;
    virtual QCoro::Task<bool> isSupported() = 0;
    // true, false, or nothing when the store cannot tell.
    virtual QCoro::Task<std::optional<bool>> isHardware(QString alias) = 0;
    // "ecdsa_p256:" + public key, or "" when nothing was made.
    virtual QCoro::Task<QString> generate(QString alias) = 0;
    virtual QCoro::Task<QString> publicKey(QString alias) = 0;
    // Raw r||s signature as standard Base64, or nothing.
    virtual QCoro::Task<std::optional<QString>> sign(QString alias, QByteArray message) = 0;
    virtual QCoro::Task<> remove(QString alias) = 0;
};

// Text entries in the OS secure key storage; every call throws on a storage failure.
class SecureKeyStorage {
public:
    virtual ~SecureKeyStorage() = default;
    virtual QCoro::Task<std::optional<QString>> read(QString key) = 0;
    virtual QCoro::Task<> write(QString key, QString value) = 0;
    virtual QCoro::Task<> remove(QString key) = 0;
    // True when the entries are kept in files rather than the OS keyring.
    virtual bool persisted() const { return false; }
};

// The app lock's sealing of per-account stores, usable only while the lock is open.
class AppLockCipher {
public:
    virtual ~AppLockCipher() = default;
    virtual bool isKeyOpen() const = 0;
    virtual QCoro::Task<QString> encrypt(QString plain) = 0;
    virtual QCoro::Task<QString> decrypt(QString sealed) = 0;
};

struct AdminKeyEnvironment {
    std::shared_ptr<DeviceKeyAccess> deviceKeys;           // none: no device-key facility
    std::shared_ptr<SecureKeyStorage> secureStorage;       // none: storage unavailable
    std::function<AppLockCipher*()> findAppLock;           // none or null answer: lock closed
};

}  // namespace zk
