// The client of the host's hardware device key: an ECDSA P-256 key pair kept by
// the operating system's secure hardware, whose private part never reaches the
// app. Without a native side (this host) every call answers "not supported":
// empty texts, nothing, absent; none of them raises.
#pragma once

#include "platform/channels/native_channel.h"
#include "platform/keys/admin_key_ports.h"

#include <QByteArray>
#include <QString>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

namespace zk {

enum class DeviceKeyPresence { present, absent, unavailable };

class DeviceKeyStore : public DeviceKeyAccess {
public:
    static constexpr const char* kChannel = "com.quelt.zemko/devicekey";
    static constexpr const char* kAdminAlias = "admin";
    // Public key texts are this kind, ":" and the host's Base64 public key.
    static constexpr const char* kKind = "ecdsa_p256";

    DeviceKeyStore();

    // False also when the host's facility fails.
    QCoro::Task<bool> isSupported() override;
    QCoro::Task<DeviceKeyPresence> presence();

    // The default key (no alias) or the named one. "ecdsa_p256:" + public key;
    // "" when not supported or nothing came back. Throws DeviceKeyUnavailable
    // when the facility exists but fails.
    QCoro::Task<QString> generate();
    QCoro::Task<QString> generate(QString alias) override;

    // The staff key's public key text; "" when not supported or absent.
    QCoro::Task<QString> publicKey();
    QCoro::Task<QString> publicKey(QString alias) override;

    // Raw r||s signature (64 bytes) as Base64; nothing when not supported, no
    // key or a malformed answer. DeviceKeyUnavailable for "key_unavailable".
    QCoro::Task<std::optional<QString>> sign(QByteArray bytes);
    QCoro::Task<std::optional<QString>> sign(QString alias, QByteArray message) override;

    // Whether the staff key is hardware-backed; nothing when the host cannot tell.
    QCoro::Task<std::optional<bool>> isHardware();
    QCoro::Task<std::optional<bool>> isHardware(QString alias) override;

    // Deletes the staff key; failures are only logged.
    QCoro::Task<> deleteKey();
    QCoro::Task<> remove(QString alias) override;

    // ASN.1 DER ECDSA signature (SEQUENCE of INTEGER r, s) to 64 bytes r||s.
    static std::optional<QByteArray> derToRawSignature(const QByteArray& der);

private:
    struct State {
        std::optional<bool> supported;  // set once a definite answer arrived
    };

    // The cached support answer; DeviceKeyUnavailable when the facility failed.
    static QCoro::Task<bool> supportedChecked(NativeChannel channel, std::shared_ptr<State> state);

    NativeChannel m_channel;
    std::shared_ptr<State> m_state = std::make_shared<State>();
};

}  // namespace zk
