/*
 * Picks texts out of a geocoding map through field, preferring "line" over "full", and gives none
 * when both come out empty.
 */
#include "models/system/location/location_candidate.h"

#include "core/json.h"
#include "models/common/json_read.h"

namespace zk {

namespace location_candidate_detail {

// Trimming happens here, so a "line" of spaces already counts as empty when the callers choose
// between it and "full".
QString field(const Json& map, const char* key) {
    const Json& v = json_read::at(map, key);
    if (v.is_string()) return toQString(v.get<std::string>()).trimmed();
    if (v.is_number()) return json_read::anyText(v);
    return {};
}

}  // namespace location_candidate_detail

std::optional<LocationCandidate> LocationCandidate::fromMap(const Json& map) {
    if (!map.is_object()) return std::nullopt;
    using location_candidate_detail::field;
    LocationCandidate c;
    c.full = field(map, "full");
    const QString line = field(map, "line");
    c.label = line.isEmpty() ? c.full : line;
    // The label is the only required text. A candidate with empty lat or lon is still returned, so
    // callers that need coordinates must test them.
    if (c.label.isEmpty()) return std::nullopt;
    c.lat = field(map, "lat");
    c.lon = field(map, "lon");
    c.street = field(map, "street");
    c.district = field(map, "district");
    c.city = field(map, "city");
    c.state = field(map, "state");
    c.countryCode = field(map, "countrycode");
    c.postcode = field(map, "postcode");
    return c;
}

std::optional<ReverseAddress> ReverseAddress::fromMap(const Json& map) {
    if (!map.is_object()) return std::nullopt;
    using location_candidate_detail::field;
    ReverseAddress a;
    const QString line = field(map, "line");
    // Unlike LocationCandidate, only the chosen text is kept; "full" is not stored beside it.
    a.text = line.isEmpty() ? field(map, "full") : line;
    if (a.text.isEmpty()) return std::nullopt;
    a.attribution = field(map, "attribution");
    return a;
}

}  // namespace zk
