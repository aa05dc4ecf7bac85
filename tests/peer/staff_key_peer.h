// The staff signing keys of the test server, one per account:
// - "/device/staff-key/status" {} (silent on the client): {"staff", "state" ("none", "active",
//   "expired"), "fp", "create_time", "pending": {"fp", "expire_time"}, "last": {"fp", "state"
//   ("rejected", "expired"), "comment", "end_time"}} ("staff" false for other accounts);
// - "/device/staff-key/request" {"pubkey" "ed25519:<base64>", "kind", "persisted"} for staff:
//   files an "admin_device_reg" instance on the flow desk and keeps the key pending until that
//   instance is approved (the key turns active and becomes a device of the account), rejected
//   (with the reviewer's comment) or expires on the peer's clock (kPendingMs);
// - "/device/staff-key/cancel" {}: drops the pending request.
// Once an account's key is active, every staff call of that account that the client signs must
// carry "X-Admin-Sig" under that key ("sysadmin.sig_missing", "sysadmin.sig_invalid"); an
// account without an active key is not checked. A removed device's key is no longer active, and
// a call signed with it is refused ("sysadmin.device_removed").
#pragma once

#include "core/json.h"
#include "peer/test_peer.h"

#include <QHash>
#include <QString>

#include <functional>
#include <optional>

namespace zk::peer {

class AdminPeer;
class FlowPeer;
class SysDevicesPeer;

class StaffKeyPeer {
public:
    static constexpr qint64 kPendingMs = 7LL * 86400000;

    struct Pending {
        QString pub;
        QString fp;
        int kind = 2;
        bool persisted = false;
        QString instId;
        qint64 expireMs = 0;
    };
    struct Ended {
        QString fp;
        QString state;  // "rejected" or "expired"
        QString comment;
        qint64 endMs = 0;
    };
    struct Key {
        QString state = QStringLiteral("none");
        QString pub;  // the registered key
        QString fp;
        qint64 createMs = 0;
        QString deviceId;
        QString removedPub;  // the key of a removed device: its calls are refused
        std::optional<Pending> pending;
        std::optional<Ended> last;
    };

    StaffKeyPeer(AdminPeer& admin, FlowPeer* flow, SysDevicesPeer& devices, std::function<qint64()> nowMs);

    // The account's key after the desk's and the clock's decisions.
    const Key& key(const QString& sn);
    // SHA-256 of the key bytes of "<type>:<base64>" in lowercase hex; "" when unreadable.
    static QString fingerprint(const QString& pub);
    // Whether the request carries a valid signature of sn under pub.
    static bool signatureValid(const PeerRequest& request, const QString& sn, const QString& token, const QString& pub);

    QHash<QString, QList<Json>> bodies;
    int signaturesChecked = 0;

    SealedReply answer(const QString& path, const Json& body, const SealedCall& call);
    // The request about to be answered (install feeds every request through here).
    void observe(const PeerRequest& request) { m_current = request; }
    // Serves the paths, feeds every request to observe and checks the signatures.
    void install(TestPeer& api);
    // Puts the signature check into AdminPeer's staff check (install does).
    void checkStaffCalls();

private:
    void settle(const QString& sn);
    std::optional<SealedReply> checkSignature(const QString& sn);

    AdminPeer& m_admin;
    FlowPeer* m_flow;
    SysDevicesPeer& m_devices;
    std::function<qint64()> m_now;
    QHash<QString, Key> m_keys;
    // The request being answered: the staff check looks at its signature.
    std::optional<PeerRequest> m_current;
};

}  // namespace zk::peer
