/*
 * Reads a loosely typed reply map into an UpdateInfo, one key at a time, so that a missing or null
 * key never fails the read.
 */
#include "repositories/system/app/update_info.h"
#include "core/json.h"

#include <cmath>
#include <limits>

namespace zk {

namespace update_info_detail {

QString textOf(const Json& map, const char* key) {
    const auto it = map.find(key);
    if (it == map.end() || it->is_null()) return {};
    return jsonText(*it);
}

// Takes an integer, a float or a numeric text: 12.9 and " 12 " both give 12, while "12.5" is no
// integer text and gives 0.
qint64 sizeOf(const Json& map) {
    const auto it = map.find("size");
    if (it == map.end()) return 0;
    if (it->is_number_integer()) return it->get<qint64>();
    if (it->is_number_float()) {
        const double d = it->get<double>();
        // Casting a double outside qint64's range is undefined. The bound lies just under 2^63,
        // about 9.22e18.
        if (!std::isfinite(d) || std::abs(d) > 9.0e18) return 0;
        return qint64(std::trunc(d));
    }
    if (it->is_string()) {
        bool ok = false;
        const qint64 n = toQString(it->get<std::string>()).trimmed().toLongLong(&ok);
        return ok ? n : 0;
    }
    return 0;
}

}  // namespace update_info_detail

UpdateInfo UpdateInfo::fromMap(const Json& map) {
    namespace d = update_info_detail;
    UpdateInfo info;
    if (!map.is_object()) return info;
    // Without this guard a missing mode would become an empty text and lose its default "none".
    if (map.contains("mode") && !map["mode"].is_null()) info.mode = d::textOf(map, "mode");
    // Just a JSON true sets the flag; 1 and "true" leave it false.
    info.hasUpdate = map.contains("hasupdate") && map["hasupdate"].is_boolean() && map["hasupdate"].get<bool>();
    info.force = map.contains("force") && map["force"].is_boolean() && map["force"].get<bool>();
    info.version = d::textOf(map, "version");
    info.size = d::sizeOf(map);
    info.sha256 = d::textOf(map, "sha256");
    info.notes = d::textOf(map, "notes");
    info.lang = d::textOf(map, "lang");
    info.releaseId = d::textOf(map, "releaseid");
    info.url = d::textOf(map, "url");
    return info;
}

}  // namespace zk
