// The staff signing key's host backend: a hardware device key when the host has
// one, else an Ed25519 key sealed under the app-lock key in the secure storage.
#pragma once

#include "platform/keys/admin_key_ports.h"

#include <QByteArray>
#include <QString>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>
#include <stdexcept>

namespace zk {

enum class AdminKeyKind { software, hardware };

// Wire number of a kind: 1 hardware, 2 software.
inline int adminKeyKindWire(AdminKeyKind k) { return k == AdminKeyKind::hardware ? 1 : 2; }

// A staff key that exists but cannot be used now.
class AdminKeyUnavailable : public std::runtime_error {
public:
    explicit AdminKeyUnavailable(const QString& reason)
        : std::runtime_error(("AdminKeyUnavailable: " + reason).toStdString()), m_reason(reason) {}
    const QString& reason() const { return m_reason; }

private:
    QString m_reason;
};

class NativeAdminKey {
public:
    explicit NativeAdminKey(AdminKeyEnvironment env);

    QCoro::Task<AdminKeyKind> kind();
    QCoro::Task<std::optional<QString>> generate();
    QCoro::Task<std::optional<QString>> publicKey();
    QCoro::Task<std::optional<QByteArray>> sign(QByteArray message);
    QCoro::Task<> deleteKey();
    QCoro::Task<bool> persisted();

    static constexpr const char* kAlias = "admin";
    static constexpr const char* kStorageKey = "admin_key";

private:
    AdminKeyEnvironment m_env;
};

std::unique_ptr<NativeAdminKey> createAdminKeyBackend(AdminKeyEnvironment env);

}  // namespace zk
