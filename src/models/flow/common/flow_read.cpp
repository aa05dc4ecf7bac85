#include "models/flow/common/flow_read.h"

#include "core/json.h"
#include "models/common/json_read.h"

#include <climits>

namespace zk::flow_read {

QString textOf(const Json& value) { return jsonText(value); }

qint64 integerOf(const Json& value) {
    if (value.is_number()) return json_read::truncatedNumber(value).value_or(0);
    if (value.is_null()) return 0;
    bool ok = false;
    const qint64 v = jsonText(value).toLongLong(&ok, 10);
    return ok ? v : 0;
}

QString text(const Json& map, const char* key) { return textOf(json_read::at(map, key)); }

qint64 integer(const Json& map, const char* key) { return integerOf(json_read::at(map, key)); }

int code(const Json& map, const char* key) {
    const qint64 v = integer(map, key);
    return v < INT_MIN || v > INT_MAX ? 0 : static_cast<int>(v);
}

std::optional<QDateTime> time(const Json& map, const char* key) {
    const qint64 ms = integer(map, key);
    if (ms < 1) return std::nullopt;
    return QDateTime::fromMSecsSinceEpoch(ms);
}

Json object(const Json& map, const char* key) { return json_read::lenientMap(json_read::at(map, key)); }

QList<Json> objects(const Json& value) { return json_read::lenientList(value); }

LangNames names(const Json& map, const char* key) {
    LangNames out;
    const Json& value = json_read::at(map, key);
    if (!value.is_object()) return out;
    for (auto it = value.begin(); it != value.end(); ++it) {
        out.append({toQString(it.key()), textOf(it.value())});
    }
    return out;
}

bool flag(const Json& map, const char* key) {
    const Json& value = json_read::at(map, key);
    return value.is_boolean() && value.get<bool>();
}

}  // namespace zk::flow_read
