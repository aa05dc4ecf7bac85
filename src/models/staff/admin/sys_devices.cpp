/*
 * Reads the device list reply into devices, registration requests and idle limits, and answers
 * small questions about a request. SysDevicesData::fromValue checks the outer shape strictly, then
 * passes each entry to the lenient fromMap of its record, so a bad list refuses the reply while an
 * odd field inside an entry does not.
 */
#include "models/staff/admin/sys_devices.h"

#include "models/common/json_read.h"
#include "models/staff/admin/sys_user.h"

namespace zk {

namespace sys_devices_detail {

// A text field: the value's text form, empty when absent.
QString text(const Json& map, const char* key) { return json_read::anyText(json_read::at(map, key)); }
qint64 integer(const Json& map, const char* key) { return sys_read::integer(json_read::at(map, key)); }
// Only the boolean true.
bool flag(const Json& map, const char* key) {
    // A 1 or the text "true" does not set a flag; absent reads as false.
    const Json& v = json_read::at(map, key);
    return v.is_boolean() && v.get<bool>();
}
std::optional<QDateTime> time(const Json& map, const char* key) { return sys_read::ms(json_read::at(map, key)); }

// The entries of a list field: absent gives none; anything but a list of maps refuses the reply.
bool entries(const Json& map, const char* key, QList<Json>& out) {
    const Json& v = json_read::at(map, key);
    if (v.is_null()) return true;
    if (!v.is_array()) return false;
    for (const Json& e : v) {
        if (!e.is_object()) return false;
        // On a refusal, out may already hold the entries before the bad one, so the caller must
        // drop it.
        out.append(e);
    }
    return true;
}

}  // namespace sys_devices_detail

SysDevice SysDevice::fromMap(const Json& map) {
    namespace d = sys_devices_detail;
    SysDevice x;
    x.sn = d::text(map, "sn");
    x.deviceId = d::text(map, "deviceid");
    x.fp = d::text(map, "fp");
    x.devName = d::text(map, "devname");
    x.platform = d::text(map, "platform");
    x.addedBy = d::text(map, "added_by");
    x.lastIp = d::text(map, "last_ip");
    x.kind = d::integer(map, "kind");
    x.addVia = d::integer(map, "add_via");
    x.persisted = d::flag(map, "persisted");
    x.expired = d::flag(map, "expired");
    x.current = d::flag(map, "current");
    x.createTime = d::time(map, "create_time");
    x.firstUsed = d::time(map, "first_used");
    x.lastUsed = d::time(map, "last_used");
    return x;
}

QString SysDeviceReq::keySuffix() const {
    if (!instId.isEmpty()) return instId;
    // With sn 12 and fp ab the suffix is none_12_ab.
    return QStringLiteral("none_") + sn + QLatin1Char('_') + fp;
}

SysDeviceReq SysDeviceReq::fromMap(const Json& map) {
    namespace d = sys_devices_detail;
    SysDeviceReq x;
    x.instId = d::text(map, "instid");
    x.sn = d::text(map, "sn");
    x.fp = d::text(map, "fp");
    x.devName = d::text(map, "devname");
    x.platform = d::text(map, "platform");
    x.kind = d::integer(map, "kind");
    x.expired = d::flag(map, "expired");
    x.renew = d::flag(map, "renew");
    x.createTime = d::time(map, "create_time");
    return x;
}

// Counts by the server's expired flag; no clock is consulted.
int SysDevicesData::openRequests() const {
    int n = 0;
    for (const SysDeviceReq& r : requests) {
        if (!r.expired) ++n;
    }
    return n;
}

std::optional<SysDevicesData> SysDevicesData::fromValue(const Json& value) {
    namespace d = sys_devices_detail;
    if (!value.is_object()) return std::nullopt;
    QList<Json> devices, requests;
    // Both lists are checked before a record is built, so the fromMap calls below receive objects
    // only.
    if (!d::entries(value, "devices", devices) || !d::entries(value, "requests", requests)) return std::nullopt;
    SysDevicesData out;
    for (const Json& e : devices) out.devices.append(SysDevice::fromMap(e));
    for (const Json& e : requests) out.requests.append(SysDeviceReq::fromMap(e));
    const Json& limits = json_read::at(value, "limits");
    // Limits are optional: if they are absent or not a map, the three day counts stay 0 and the
    // reply is still accepted.
    if (limits.is_object()) {
        out.webIdleDays = d::integer(limits, "web_idle_days");
        out.webMaxDays = d::integer(limits, "web_max_days");
        out.nativeIdleDays = d::integer(limits, "native_idle_days");
    }
    return out;
}

// With an empty authSn no request counts as the administrator's own, so the instance alone
// decides.
bool deviceReqOpens(const SysDeviceReq& req, const QString& authSn) {
    return !req.instId.isEmpty() && !deviceReqIsSelf(req, authSn);
}

}  // namespace zk
