// The staff devices of the test server:
// - "/admin/sys/device/list" {} for system administrators: {"devices": [...], "requests": [...],
//   "limits": {"web_idle_days", "web_max_days", "native_idle_days"}}; a request whose flow
//   instance is no longer running (approved, rejected) is no longer listed;
// - "/admin/sys/device/remove" {"sn", "deviceid"} for system administrators, behind an
//   authenticator plan (AuthPeer::authenticatorStep): refuses an unknown device
//   ("sysadmin.device_not_found"), answers {}.
// Other staff accounts are refused as AdminPeer refuses them.
#pragma once

#include "core/json.h"
#include "peer/test_peer.h"

#include <QHash>
#include <QList>
#include <QString>

#include <functional>

namespace zk::peer {

class AdminPeer;
class AuthPeer;
class FlowPeer;

class SysDevicesPeer {
public:
    struct Device {
        QString sn;
        QString deviceId;
        QString fp;
        QString devName;
        QString platform;
        QString addedBy;
        QString lastIp;
        int kind = 2;
        int addVia = 1;
        bool persisted = false;
        bool expired = false;
        qint64 createMs = 0;
        qint64 firstUsedMs = 0;
        qint64 lastUsedMs = 0;
    };
    struct Request {
        QString instId;
        QString sn;
        QString fp;
        QString devName;
        QString platform;
        int kind = 2;
        bool expired = false;
        bool renew = false;
        qint64 createMs = 0;
    };

    // flow: where the requests' instances run (may be null: every request is listed).
    SysDevicesPeer(AdminPeer& admin, AuthPeer& auth, FlowPeer* flow, std::function<qint64()> nowMs);

    QList<Device> devices;
    QList<Request> requests;
    int webIdleDays = 7;
    int webMaxDays = 30;
    int nativeIdleDays = 90;
    // The device each account works from ("current" in its own list).
    QHash<QString, QString> currentDevice;

    // A registration request of sn filed as an "admin_device_reg" instance on the flow desk.
    // fp: the key's fingerprint (empty: one made up from the account and the name).
    QString fileRequest(const QString& sn, const QString& devName, const QString& platform, int kind, bool renew = false,
                        const QString& fp = {});
    // Three devices of staffSn (its current one, an expired one, a web one not persisted, one
    // added from the command line and never used) and a pending request of colleague.
    void seedDemo(const QString& staffSn, const QString& colleague);

    QHash<QString, QList<Json>> bodies;
    int removals = 0;

    SealedReply answer(const QString& path, const Json& body, const PeerSession& session);
    void install(TestPeer& api);

private:
    Json deviceJson(const Device& d, const QString& caller) const;
    Json requestJson(const Request& r) const;
    bool pending(const Request& r) const;

    AdminPeer& m_admin;
    AuthPeer& m_auth;
    FlowPeer* m_flow;
    std::function<qint64()> m_now;
};

}  // namespace zk::peer
