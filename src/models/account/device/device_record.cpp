/*
 * Converts device history entries and active sessions between JSON, typed values, readable text
 * and hashes. Parsing first insists on a JSON object and then reads each field with a strict
 * reader, so one mistyped field throws ModelTypeError and the caller gets no half-filled record.
 * Writing uses the same keys as reading. The hashes cover the fields that the defaulted equality
 * compares.
 */
#include "models/account/device/device_record.h"

#include "models/common/json_read.h"

#include <QHashFunctions>

namespace zk {

namespace device_record_detail {

QString boolText(bool b) { return b ? QStringLiteral("true") : QStringLiteral("false"); }

// Names both the record and the type it found: an array passed for a session gives "a session must
// be an object, got array".
void requireObject(const Json& map, const char* what) {
    if (!map.is_object()) throw ModelTypeError(std::string(what) + " must be an object, got " + map.type_name());
}

// Mixed in ahead of the fields, so a record and a session with similar contents start their hashes
// from different values.
constexpr size_t kRecordTypeSeed = 0x44524543ull;
constexpr size_t kSessionTypeSeed = 0x44534553ull;

}  // namespace device_record_detail

DeviceRecord DeviceRecord::fromJson(const Json& map) {
    using namespace json_read;
    device_record_detail::requireObject(map, "a device record");
    DeviceRecord r;
    r.deviceid = strictText(map, "deviceid");
    r.devicetype = strictInt(map, "devicetype");
    r.platform = strictText(map, "platform");
    r.osname = strictText(map, "osname");
    r.brand = strictText(map, "brand");
    r.model = strictText(map, "model");
    r.ip = strictText(map, "ip");
    r.isprimary = strictBool(map, "isprimary", false);
    r.updatetime = strictText(map, "updatetime");
    return r;
}

Json DeviceRecord::toJson() const {
    return Json{{"deviceid", toStd(deviceid)}, {"devicetype", devicetype}, {"platform", toStd(platform)},
                {"osname", toStd(osname)},     {"brand", toStd(brand)},     {"model", toStd(model)},
                {"ip", toStd(ip)},             {"isprimary", isprimary},    {"updatetime", toStd(updatetime)}};
}

QString DeviceRecord::toString() const {
    // All values go into one arg() call, which substitutes in a single pass. Chained calls would
    // also replace a "%2" that arrived inside a text such as the brand.
    return QStringLiteral("DeviceRecord(deviceid: %1, devicetype: %2, platform: %3, osname: %4, brand: %5, model: %6, "
                          "ip: %7, isprimary: %8, updatetime: %9)")
        .arg(deviceid, QString::number(devicetype), platform, osname, brand, model, ip,
             device_record_detail::boolText(isprimary), updatetime);
}

DeviceSession DeviceSession::fromJson(const Json& map) {
    using namespace json_read;
    device_record_detail::requireObject(map, "a session");
    DeviceSession s;
    s.devicetype = strictInt(map, "devicetype");
    s.platform = strictText(map, "platform");
    s.osname = strictText(map, "osname");
    s.brand = strictText(map, "brand");
    s.model = strictText(map, "model");
    s.ip = strictText(map, "ip");
    s.iscurrent = strictBool(map, "iscurrent", false);
    return s;
}

Json DeviceSession::toJson() const {
    return Json{{"devicetype", devicetype}, {"platform", toStd(platform)}, {"osname", toStd(osname)},
                {"brand", toStd(brand)},     {"model", toStd(model)},       {"ip", toStd(ip)},
                {"iscurrent", iscurrent}};
}

QString DeviceSession::toString() const {
    return QStringLiteral("DeviceSession(devicetype: %1, platform: %2, osname: %3, brand: %4, model: %5, ip: %6, "
                          "iscurrent: %7)")
        .arg(QString::number(devicetype), platform, osname, brand, model, ip,
             device_record_detail::boolText(iscurrent));
}

// A new member joins the defaulted operator== by itself but has to be added here by hand. Leaving
// it out keeps equal records hashing equal and only costs extra collisions.
size_t qHash(const DeviceRecord& r, size_t seed) {
    return qHashMulti(seed, device_record_detail::kRecordTypeSeed, r.deviceid, r.devicetype, r.platform, r.osname,
                      r.brand, r.model, r.ip, r.isprimary, r.updatetime);
}

size_t qHash(const DeviceSession& s, size_t seed) {
    return qHashMulti(seed, device_record_detail::kSessionTypeSeed, s.devicetype, s.platform, s.osname, s.brand,
                      s.model, s.ip, s.iscurrent);
}

}  // namespace zk
