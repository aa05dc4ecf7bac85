/*
 * Reads, writes and adjusts the home bar configuration. fromMap validates a map strictly where the
 * bar cannot work without a value (items and max) and falls back to defaults elsewhere; toMap
 * writes a form that fromMap accepts. builtin supplies a complete configuration without any input.
 * The centre button's state is spread over center, centerPref and centerDefault, which
 * effectiveCenter combines and copyWith keeps in step.
 */
#include "models/home/bar/home_bar_config.h"

#include "core/json.h"
#include "models/common/json_read.h"

#include <cmath>

namespace zk {

namespace home_bar_config_detail {

// The whole trimmed text must be a number: " 49 " gives 49, while "49a" and "" give none.
std::optional<qint64> parseId(const QString& text) {
    bool ok = false;
    const qint64 v = text.trimmed().toLongLong(&ok);
    return ok ? std::optional<qint64>(v) : std::nullopt;
}

// A number truncated toward zero; none for anything else or a non-finite value.
std::optional<qint64> truncated(const Json& v) {
    if (v.is_number_integer()) return v.get<qint64>();
    if (v.is_number_unsigned()) return static_cast<qint64>(std::min<quint64>(v.get<quint64>(), INT64_MAX));
    if (v.is_number_float()) {
        const double d = v.get<double>();
        // The limit lies just below the largest qint64, about 9.22e18, because casting a double
        // outside that range is undefined behaviour.
        if (!std::isfinite(d) || std::fabs(d) > 9.0e18) return std::nullopt;
        return static_cast<qint64>(std::trunc(d));
    }
    return std::nullopt;
}

// A list read element by element, or one text of ids separated by ",".
QList<qint64> readIds(const Json& v) {
    QList<qint64> out;
    if (v.is_array()) {
        for (const Json& e : v) {
            // Anything but a number is read as its text ("49" parses, null does not).
            const std::optional<qint64> id =
                e.is_number() ? truncated(e) : parseId(json_read::anyText(e, QStringLiteral("null")));
            if (id) out << *id;
        }
    } else if (v.is_string()) {
        // Parts that do not parse are skipped: "44,,x,3" gives 44 and 3.
        for (const QString& part : toQString(v.get<std::string>()).split(u','))
            if (const auto id = parseId(part)) out << *id;
    }
    return out;
}

const Json& at(const Json& map, const char* key) {
    // Static, so that the reference returned for a missing key stays valid after the call.
    static const Json null;
    const auto it = map.find(key);
    return it == map.end() ? null : *it;
}

Json idList(const QList<qint64>& ids) {
    Json out = Json::array();
    for (qint64 id : ids) out.push_back(id);
    return out;
}

}  // namespace home_bar_config_detail

std::optional<HomeBarConfig> HomeBarConfig::fromMap(const Json& value) {
    using namespace home_bar_config_detail;
    if (!value.is_object()) return std::nullopt;
    // "max", "ver" and "center_pref" are numbers when present.
    for (const char* key : {"max", "ver", "center_pref"}) {
        const Json& v = at(value, key);
        if (!v.is_null() && !v.is_number()) return std::nullopt;
        // Rejects numbers that have no qint64 value, such as 1e300, instead of treating them as
        // missing.
        if (v.is_number() && !truncated(v)) return std::nullopt;
    }
    HomeBarConfig c;
    c.items = readIds(at(value, "items"));
    const qint64 max = truncated(at(value, "max")).value_or(0);
    // Although the loop above lets a missing max pass, it reads as 0 and is refused here, as is
    // 0.9. A max of 25 passes and is cut to 20.
    if (c.items.isEmpty() || max < 1) return std::nullopt;
    c.max = static_cast<int>(std::min<qint64>(max, kMaxCells));
    c.locked = readIds(at(value, "locked"));
    c.ver = truncated(at(value, "ver")).value_or(0);
    const Json& source = at(value, "source");
    c.source = source.is_null() ? QStringLiteral("platform") : json_read::anyText(source);
    const Json& center = at(value, "center");
    c.center = center.is_boolean() ? center.get<bool>() : true;
    const auto pref = truncated(at(value, "center_pref"));
    // Any other number means no preference: 2 becomes -1, and so does a missing key.
    c.centerPref = pref && (*pref == 0 || *pref == 1) ? static_cast<int>(*pref) : -1;
    const Json& centerDefault = at(value, "center_default");
    // Left unset unless a boolean was sent, so effectiveCenter can tell "no default" from "off".
    if (centerDefault.is_boolean()) c.centerDefault = centerDefault.get<bool>();
    const Json& services = at(value, "services");
    if (services.is_array()) {
        for (const Json& e : services) {
            if (!e.is_object()) continue;
            ServiceItem item;
            try {
                item = ServiceItem::fromMap(e);
            } catch (const std::exception&) {
                continue;  // an entry of the wrong shape is left out
            }
            // An entry without an id reads as 0 and is dropped here.
            if (item.id < 1) continue;
            bool replaced = false;
            // A repeated id takes over the earlier entry's place: ids 5, 7, 5 give the second 5,
            // then 7. This keeps one entry per id, on which serviceOf relies.
            for (ServiceItem& s : c.services) {
                if (s.id == item.id) {
                    s = item;
                    replaced = true;
                    break;
                }
            }
            if (!replaced) c.services << item;
        }
    }
    return c;
}

Json HomeBarConfig::toMap() const {
    using namespace home_bar_config_detail;
    Json m = Json::object();
    m["items"] = idList(items);
    m["max"] = max;
    m["locked"] = idList(locked);
    m["ver"] = ver;
    m["source"] = source.toStdString();
    m["center"] = center;
    m["center_pref"] = centerPref;
    // Written only when set, so that an unset default is still unset after reading the map back.
    if (centerDefault) m["center_default"] = *centerDefault;
    Json list = Json::array();
    for (const ServiceItem& s : services) list.push_back(s.toMap());
    m["services"] = std::move(list);
    return m;
}

HomeBarConfig HomeBarConfig::builtin(int deviceType) {
    HomeBarConfig c;
    c.items = {44, 49, 3, 45, 46};
    c.locked = {46};
    c.ver = 0;
    c.source = QStringLiteral("builtin");
    c.center = true;
    c.centerPref = -1;
    c.centerDefault = true;
    // Types 1 and 3 get 11 cells, type 4 gets 9, and every other value gets 7. The five items
    // above fit in each case.
    c.max = (deviceType == 1 || deviceType == 3) ? 11 : deviceType == 4 ? 9 : 7;
    return c;
}

// With centerPref -1, centerDefault false and center true the answer is false: center counts only
// when neither of the others is set.
bool HomeBarConfig::effectiveCenter() const {
    if (centerPref == 1) return true;
    if (centerPref == 0) return false;
    return centerDefault.value_or(center);
}

// The pointer leads into services, so it must not be used once that list changes or this object is
// gone; null when the id is not there.
const ServiceItem* HomeBarConfig::serviceOf(qint64 id) const {
    for (const ServiceItem& s : services)
        if (s.id == id) return &s;
    return nullptr;
}

// The preference and version are always replaced; items and source keep their old values when none
// is passed.
HomeBarConfig HomeBarConfig::copyWith(int newCenterPref, std::optional<QList<qint64>> newItems,
                                      std::optional<QString> newSource, qint64 newVer) const {
    HomeBarConfig c = *this;
    c.centerPref = newCenterPref;
    c.ver = newVer;
    if (newItems) c.items = std::move(*newItems);
    if (newSource) c.source = std::move(*newSource);
    // center follows an explicit preference; with -1 it keeps its previous value.
    if (newCenterPref == 1) c.center = true;
    if (newCenterPref == 0) c.center = false;
    return c;
}

// Unlike the defaulted operator==, this list is kept by hand, so a new member must be added here
// to count in the comparison.
bool HomeBarConfig::sameAs(const HomeBarConfig& o) const {
    return max == o.max && ver == o.ver && source == o.source && center == o.center && centerPref == o.centerPref &&
           centerDefault == o.centerDefault && items == o.items && locked == o.locked;
}

}  // namespace zk
