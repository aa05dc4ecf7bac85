#include "models/chat/im/im_json.h"

#include "models/common/json_read.h"

#include <limits>

namespace zk::im_json {

QString text(const Json& map, const char* key) { return json_read::anyText(json_read::at(map, key)); }

qint64 integerOf(const Json& value, qint64 fallback) {
    if (value.is_null()) return fallback;
    if (value.is_number()) return json_read::truncatedNumber(value).value_or(fallback);
    bool ok = false;
    const qint64 n = json_read::anyText(value).trimmed().toLongLong(&ok, 10);
    return ok ? n : fallback;
}

qint64 integer(const Json& map, const char* key, qint64 fallback) {
    return integerOf(json_read::at(map, key), fallback);
}

int int32(const Json& map, const char* key, int fallback) {
    const qint64 n = integer(map, key, fallback);
    if (n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max()) return fallback;
    return int(n);
}

bool flag(const Json& map, const char* key) {
    const Json& v = json_read::at(map, key);
    return v.is_boolean() && v.get<bool>();
}

bool rowFlag(const Json& map, const char* key) { return integer(map, key, 0) == 1; }

QStringList texts(const Json& value) {
    QStringList out;
    if (!value.is_array()) return out;
    for (const Json& e : value) out << json_read::anyText(e);
    return out;
}

}  // namespace zk::im_json
