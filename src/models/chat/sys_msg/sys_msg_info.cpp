#include "models/chat/sys_msg/sys_msg_info.h"

#include "core/json.h"
#include "models/common/json_read.h"

namespace zk {

namespace {

qint64 secondsOf(const Json& value) {
    if (const std::optional<qint64> n = json_read::truncatedNumber(value)) return *n;
    if (value.is_string()) {
        bool ok = false;
        const qint64 n = toQString(value.get<std::string>()).trimmed().toLongLong(&ok);
        if (ok) return n;
    }
    return 0;
}

QString textOf(const Json& map, const char* key) { return json_read::anyText(json_read::at(map, key)); }

}  // namespace

SysMsgInfo SysMsgInfo::fromJson(const Json& map) {
    SysMsgInfo m;
    m.id = textOf(map, "id");
    m.action = textOf(map, "action");
    m.field = textOf(map, "field");
    m.at = json_read::truncatedNumber(json_read::at(map, "at")).value_or(0);
    m.exp = json_read::truncatedNumber(json_read::at(map, "exp")).value_or(0);
    const Json& expired = json_read::at(map, "expired");
    m.expired = expired.is_boolean() && expired.get<bool>();
    return m;
}

SysMsgList SysMsgList::fromValue(const Json& value) {
    SysMsgList out;
    Json items = value;
    if (value.is_object()) {
        const Json& canView = json_read::at(value, "canview");
        out.canView = canView.is_boolean() && canView.get<bool>();
        items = json_read::at(value, "items");
    }
    if (!items.is_array()) return out;
    for (const Json& entry : items)
        if (entry.is_object()) out.items.append(SysMsgInfo::fromJson(entry));
    return out;
}

std::optional<std::pair<QString, RevealedCode>> RevealedCode::take(const Json& value, const SysMsgInfo& msg,
                                                                    qint64 nowMs) {
    if (!value.is_object()) return std::nullopt;
    const QString id = textOf(value, "id");
    RevealedCode r;
    r.code = textOf(value, "code");
    if (id.isEmpty() || r.code.isEmpty()) return std::nullopt;
    r.exp = secondsOf(json_read::at(value, "exp"));
    if (r.exp < 1) r.exp = msg.exp;
    r.at = msg.at > 0 && msg.at < r.exp ? msg.at : nowMs / 1000;
    r.field = textOf(value, "field");
    if (r.field.isEmpty()) r.field = msg.field;
    return std::make_pair(id, r);
}

}  // namespace zk
