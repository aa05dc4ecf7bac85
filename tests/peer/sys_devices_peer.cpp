/*
 * Serves the staff device list and device removal from in-memory lists, and files registration
 * requests as instances on the flow desk. A request holds no verdict of its own: pending reads it
 * from the flow instance at every call, so the list and the card count built in the constructor
 * agree. Both paths run through answer, which records the body, applies the sysadmin check and
 * then lists or removes. The callbacks set by the constructor and by install capture this, so the
 * object has to outlive their use.
 */
#include "peer/sys_devices_peer.h"

#include "peer/admin_peer.h"
#include "peer/auth_peer.h"
#include "peer/flow_peer.h"

#include <QCryptographicHash>

namespace zk::peer {

namespace sys_devices_peer_detail {

std::string s(const QString& t) { return t.toStdString(); }

// Integers are accepted as well as strings, so {"sn": 42} and {"sn": "42"} both read as "42". A
// missing key, a boolean, a fraction or null reads as empty text.
QString text(const Json& body, const char* key) {
    const auto it = body.find(key);
    if (it == body.end()) return {};
    if (it->is_string()) return QString::fromStdString(it->get<std::string>());
    if (it->is_number_integer()) return QString::number(it->get<qint64>());
    return {};
}

// Hex of a SHA-256, so 64 characters; the same seed gives the same fingerprint on every run.
QString fingerprintOf(const QString& seed) {
    return QString::fromLatin1(QCryptographicHash::hash(seed.toUtf8(), QCryptographicHash::Sha256).toHex());
}

}  // namespace sys_devices_peer_detail

SysDevicesPeer::SysDevicesPeer(AdminPeer& admin, AuthPeer& auth, FlowPeer* flow, std::function<qint64()> nowMs)
    : m_admin(admin), m_auth(auth), m_flow(flow), m_now(std::move(nowMs)) {
    // The pending card counts the registrations still waiting, for those who may decide them.
    m_admin.setLiveCount(QStringLiteral("sys_devices"), [this](const QString& sn) {
        // Other staff get a count of 0 rather than a refusal, in line with answer, which would not
        // show them the requests.
        if (!AdminPeer::grants(m_admin.rolesOf(sn), StaffRight::sysadmin)) return 0;
        int open = 0;
        for (const Request& r : requests) open += pending(r) ? 1 : 0;
        return open;
    });
}

// Returns the flow instance id. Without a flow desk the id stays empty, and pending then treats
// the request as open for good.
QString SysDevicesPeer::fileRequest(const QString& sn, const QString& devName, const QString& platform, int kind,
                                    bool renew, const QString& fp) {
    namespace d = sys_devices_peer_detail;
    Request r;
    r.sn = sn;
    r.devName = devName;
    r.platform = platform;
    r.kind = kind;
    r.renew = renew;
    r.fp = fp.isEmpty() ? d::fingerprintOf(sn + devName) : fp;
    r.createMs = m_now();
    if (m_flow) {
        int review = 0;
        // The number of review steps is one less than the node count of the definition: 3 nodes
        // give 2. Without a matching definition it stays 0.
        for (const Json& def : m_flow->defs) {
            if (def.value("biztype", std::string()) == "admin_device_reg") review = static_cast<int>(def.at("nodes").size()) - 1;
        }
        r.instId = m_flow->addInstance(QStringLiteral("admin_device_reg"), QStringLiteral("Register ") + devName, review, sn);
        // addInstance hands back just an id, so the view and the device data are filled in on the
        // stored instance afterwards.
        if (FlowPeer::Instance* inst = m_flow->instance(r.instId)) {
            inst->view = QStringLiteral("admin_device_reg");
            // The expiry lies seven days after creation: 7 * 86400000 = 604800000 ms.
            inst->data = Json{{"device", {{"sn", d::s(sn)}, {"devname", d::s(devName)}, {"platform", d::s(platform)},
                                          {"devicetype", 3}, {"kind", kind}, {"ip", "127.0.0.1"}, {"renew", renew},
                                          {"expire_time", r.createMs + 7LL * 86400000}, {"fp", d::s(r.fp)}}}};
        }
    }
    // Newest first, which is also the order the list answer keeps.
    requests.prepend(r);
    return r.instId;
}

// Devices are appended, so a second call with the same account would list them twice.
void SysDevicesPeer::seedDemo(const QString& staffSn, const QString& colleague) {
    namespace d = sys_devices_peer_detail;
    const qint64 now = m_now();
    const qint64 day = 86400000;
    // used is a point in time in ms, not an age; 0 means never used and leaves both the last
    // address and the first use blank.
    const auto add = [&](QString id, QString name, QString platform, int kind, bool persisted, bool expired, qint64 used,
                         int via) {
        Device x;
        x.sn = staffSn;
        x.deviceId = std::move(id);
        x.fp = d::fingerprintOf(x.deviceId);
        x.devName = std::move(name);
        x.platform = std::move(platform);
        x.addedBy = colleague;
        x.lastIp = used > 0 ? QStringLiteral("127.0.0.1") : QString();
        x.kind = kind;
        x.addVia = via;
        x.persisted = persisted;
        x.expired = expired;
        x.createMs = now - 40 * day;
        x.firstUsedMs = used > 0 ? now - 39 * day : 0;
        x.lastUsedMs = used;
        devices.append(x);
    };
    add(QStringLiteral("dev-desk"), QStringLiteral("Office desktop"), QStringLiteral("linux"), 2, true, false, now - 60000, 1);
    // The expired flag is passed in, not worked out from the times. The last use 100 days ago lies
    // beyond the 90 of nativeIdleDays, so the two agree.
    add(QStringLiteral("dev-old"), QStringLiteral("Old laptop"), QStringLiteral("windows"), 1, true, true, now - 100 * day, 1);
    add(QStringLiteral("dev-web"), {}, QStringLiteral("web"), 3, false, false, now - 2 * day, 1);
    add(QStringLiteral("dev-cli"), QStringLiteral("Build server"), QStringLiteral("linux"), 2, true, false, 0, 2);
    // Has to match a deviceId added above, or no device would be marked as current.
    currentDevice.insert(staffSn, QStringLiteral("dev-desk"));
    fileRequest(colleague, QStringLiteral("Colleague's laptop"), QStringLiteral("macos"), 2, false);
}

// State 1 is the one that counts as waiting. An instance the flow desk no longer finds counts as
// decided, so its request drops out of the list.
bool SysDevicesPeer::pending(const Request& r) const {
    if (r.instId.isEmpty() || !m_flow) return true;
    const FlowPeer::Instance* inst = m_flow->instance(r.instId);
    return inst && inst->state == 1;
}

Json SysDevicesPeer::deviceJson(const Device& d, const QString& caller) const {
    namespace x = sys_devices_peer_detail;
    return Json{{"sn", x::s(d.sn)},
                {"deviceid", x::s(d.deviceId)},
                {"fp", x::s(d.fp)},
                {"devname", x::s(d.devName)},
                {"platform", x::s(d.platform)},
                {"added_by", x::s(d.addedBy)},
                {"last_ip", x::s(d.lastIp)},
                {"kind", d.kind},
                {"add_via", d.addVia},
                {"persisted", d.persisted},
                {"expired", d.expired},
                {"current", d.sn == caller && currentDevice.value(caller) == d.deviceId},
                {"create_time", d.createMs},
                {"first_used", d.firstUsedMs},
                {"last_used", d.lastUsedMs}};
}

Json SysDevicesPeer::requestJson(const Request& r) const {
    namespace x = sys_devices_peer_detail;
    return Json{{"instid", x::s(r.instId)}, {"sn", x::s(r.sn)},     {"fp", x::s(r.fp)},
                {"devname", x::s(r.devName)}, {"platform", x::s(r.platform)}, {"kind", r.kind},
                {"expired", r.expired},       {"renew", r.renew},     {"persisted", false},
                {"ip", "127.0.0.1"},          {"create_time", r.createMs}};
}

SealedReply SysDevicesPeer::answer(const QString& path, const Json& raw, const PeerSession& session) {
    namespace d = sys_devices_peer_detail;
    // Recorded before the staff check and in its raw form, so bodies also holds refused calls.
    bodies[path] << raw;
    if (auto refusal = m_admin.refusal(session, StaffRight::sysadmin)) return *refusal;
    const Json body = raw.is_object() ? raw : Json::object();
    if (path == QLatin1String("/admin/sys/device/list")) {
        Json devs = Json::array(), reqs = Json::array();
        for (const Device& x : devices) devs.push_back(deviceJson(x, session.sn));
        for (const Request& r : requests) {
            if (pending(r)) reqs.push_back(requestJson(r));
        }
        return SealedReply::success(Json{{"devices", devs},
                                         {"requests", reqs},
                                         {"limits",
                                          {{"web_idle_days", webIdleDays},
                                           {"web_max_days", webMaxDays},
                                           {"native_idle_days", nativeIdleDays}}}});
    }
    const QString sn = d::text(body, "sn"), id = d::text(body, "deviceid");
    // Captures sn and id by value, because the removal callback below takes its own copy and must
    // not lean on locals of this call.
    const auto find = [this, sn, id] {
        for (int i = 0; i < devices.size(); ++i) {
            if (devices[i].sn == sn && devices[i].deviceId == id) return i;
        }
        return -1;
    };
    // An unknown device is refused before the authenticator step is started.
    if (find() < 0)
        return SealedReply::failure(ResponseCode::customError, QStringLiteral("sysadmin.device_not_found"),
                                    QStringLiteral("This device is not registered."));
    return m_auth.authenticatorStep(path, raw, session.sn, [this, find] {
        // The index is looked up again when the step lets the removal run. Reusing the first
        // result could remove the wrong entry if the list had changed in between.
        const int i = find();
        if (i < 0)
            return SealedReply::failure(ResponseCode::customError, QStringLiteral("sysadmin.device_not_found"),
                                        QStringLiteral("This device is not registered."));
        devices.removeAt(i);
        ++removals;
        return SealedReply::success(Json::object());
    });
}

// Handlers are registered under "/api/v1", but answer gets the short path, so bodies is keyed by
// "/admin/sys/device/list" and not by the full one.
void SysDevicesPeer::install(TestPeer& api) {
    for (const QString& path : {QStringLiteral("/admin/sys/device/list"), QStringLiteral("/admin/sys/device/remove")}) {
        api.onSealedCall(QStringLiteral("/api/v1") + path, [this, path](const SealedCall& call) {
            return answer(path, call.body, call.session);
        });
    }
}

}  // namespace zk::peer
