#include "models/chat/im/location_body.h"

#include "core/json.h"
#include "models/common/json_read.h"

#include <QTextBoundaryFinder>

#include <limits>

namespace zk {

namespace location_body_detail {

bool blanked(char16_t c) {
    return c <= 0x1F || (c >= 0x7F && c <= 0x9F) || c == 0x061C || c == 0x200E || c == 0x200F ||
           (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

bool whiteSpace(QChar c) { return c.isSpace() || c.unicode() == 0xFEFF; }

}  // namespace location_body_detail

std::optional<QString> sanitizeAddress(const QString& text) {
    namespace d = location_body_detail;
    QString folded;
    folded.reserve(text.size());
    bool inSpace = false;
    for (QChar c : text) {
        if (d::blanked(c.unicode())) c = QLatin1Char(' ');
        if (d::whiteSpace(c)) {
            if (!inSpace) folded += QLatin1Char(' ');
            inSpace = true;
        } else {
            folded += c;
            inSpace = false;
        }
    }
    folded = folded.trimmed();
    if (folded.isEmpty()) return std::nullopt;

    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, folded);
    qsizetype end = 0;
    int clusters = 0;
    while (clusters < LocationBody::kMaxAddressGraphemes) {
        const qsizetype next = finder.toNextBoundary();
        if (next < 0 || next > LocationBody::kMaxAddressUnits) break;
        end = next;
        ++clusters;
    }
    const QString cut = folded.left(end).trimmed();
    if (cut.isEmpty()) return std::nullopt;
    return cut;
}

std::optional<QString> sanitizeAddress(const Json& value) {
    if (!value.is_string()) return std::nullopt;
    return sanitizeAddress(toQString(value.get<std::string>()));
}

Json LocationBody::encode() const {
    Json map = Json::object();
    map["lat"] = lat;
    map["lng"] = lng;
    map["acc"] = acc;
    const std::optional<QString> address = addr ? sanitizeAddress(*addr) : std::nullopt;
    if (address) {
        map["addr"] = toStd(*address);
        if (fromOsm) map["src"] = "osm";
    }
    return map;
}

std::optional<LocationBody> LocationBody::parse(const Json& map) {
    const Json& lat = json_read::at(map, "lat");
    const Json& lng = json_read::at(map, "lng");
    if (!lat.is_number() || !lng.is_number()) return std::nullopt;
    LocationBody body;
    body.lat = lat.get<double>();
    body.lng = lng.get<double>();
    const auto acc = json_read::truncatedNumber(json_read::at(map, "acc"));
    body.acc = acc && *acc >= std::numeric_limits<int>::min() && *acc <= std::numeric_limits<int>::max() ? int(*acc) : 0;
    body.addr = sanitizeAddress(json_read::at(map, "addr"));
    const Json& src = json_read::at(map, "src");
    body.fromOsm = body.addr && src.is_string() && src.get<std::string>() == "osm";
    return body;
}

}  // namespace zk
