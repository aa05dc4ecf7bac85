/*
 * Matches the server's status reply against the fingerprint of the local key to find the one state
 * to show. decide() tests the cases in a fixed order: not staff, this key registered, this key
 * pending, this key's last request ended, and finally lost or none. The helpers read wrongly typed
 * fields as absent, so a malformed reply falls through to a later case.
 */
#include "features/staff/sys_roles/staff_key_model.h"

#include "core/json.h"
#include "models/common/json_read.h"
#include "services/staff/signing/admin_key_service.h"

namespace zk {

namespace staff_key_model_detail {

// Only a number above 0 counts as a time.
std::optional<QDateTime> time(const Json& map, const char* key) {
    const Json& v = json_read::at(map, key);
    if (!v.is_number()) return std::nullopt;
    const std::optional<qint64> ms = json_read::truncatedNumber(v);
    if (!ms || *ms < 1) return std::nullopt;
    return QDateTime::fromMSecsSinceEpoch(*ms).toLocalTime();
}

QString text(const Json& map, const char* key) {
    const Json& v = json_read::at(map, key);
    return v.is_string() ? toQString(v.get<std::string>()) : QString();
}

const Json* mapAt(const Json& map, const char* key) {
    // The pointer leads into the given JSON, so it holds just as long as the reply does.
    const Json& v = json_read::at(map, key);
    return v.is_object() ? &v : nullptr;
}

}  // namespace staff_key_model_detail

StaffKeyModel StaffKeyModel::decide(const Json& status, const QString& localPub, int kind, bool persisted) {
    namespace d = staff_key_model_detail;
    const Json& staff = json_read::at(status, "staff");
    // An explicit false is needed; a "staff" that is null or of another type does not stop the
    // decision.
    if (staff.is_boolean() && !staff.get<bool>()) return notStaffModel();
    const QString fp = AdminKeyService::fingerprint(localPub);
    const Json& stateValue = json_read::at(status, "state");
    const QString state = stateValue.is_null() ? QStringLiteral("none") : json_read::anyText(stateValue);
    const Json* pending = d::mapAt(status, "pending");
    const Json* last = d::mapAt(status, "last");

    StaffKeyModel m;
    m.kind = kind;
    m.persisted = persisted;
    // Returns a copy of m, which the cases below share by reference. They fill in their dates and
    // reason after their checks have passed, so a case that does not apply leaves nothing behind
    // for the next.
    const auto with = [&m, &fp](StaffKeyState s) {
        m.state = s;
        m.fp = fp;
        return m;
    };
    const auto pendingModel = [&]() -> std::optional<StaffKeyModel> {
        // The fingerprint ties the request to this device's key. An empty one is turned away
        // first, or a missing key would match a request without "fp".
        if (!pending || fp.isEmpty() || d::text(*pending, "fp") != fp) return std::nullopt;
        m.expires = d::time(*pending, "expire_time");
        return with(StaffKeyState::pending);
    };
    const auto endedModel = [&]() -> std::optional<StaffKeyModel> {
        if (!last || fp.isEmpty() || d::text(*last, "fp") != fp) return std::nullopt;
        const QString how = d::text(*last, "state");
        if (how != QLatin1String("rejected") && how != QLatin1String("expired")) return std::nullopt;
        m.reason = d::text(*last, "comment").trimmed();
        m.ended = d::time(*last, "end_time");
        return with(how == QLatin1String("rejected") ? StaffKeyState::rejected : StaffKeyState::lapsed);
    };
    const bool registered = state == QLatin1String("active") || state == QLatin1String("expired");
    // Comes before the pending and ended cases, so a key already registered wins over a request
    // that names the same key.
    if (registered && !fp.isEmpty() && d::text(status, "fp") == fp) {
        m.created = d::time(status, "create_time");
        return with(state == QLatin1String("active") ? StaffKeyState::active : StaffKeyState::expired);
    }
    if (auto p = pendingModel()) return *p;
    if (auto e = endedModel()) return *e;
    // A fresh model, so fp stays empty. Lost means the server has a registered key but no case
    // matched the local one: state "active" with another "fp" and no matching request gives lost,
    // while state "none" gives none.
    StaffKeyModel out;
    out.state = registered ? StaffKeyState::lost : StaffKeyState::none;
    out.kind = kind;
    out.persisted = persisted;
    return out;
}

}  // namespace zk
