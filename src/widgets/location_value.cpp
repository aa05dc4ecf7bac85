#include "widgets/location_value.h"
#include "core/json.h"

#include <QHashFunctions>
#include <QStringList>

#include <cmath>

namespace zk {

namespace location_value_detail {

QString fixedTrimmed(double x, int decimals) {
    QString s = QString::number(x, 'f', decimals);
    if (s.contains(QLatin1Char('.'))) {
        while (s.endsWith(QLatin1Char('0'))) s.chop(1);
        if (s.endsWith(QLatin1Char('.'))) s.chop(1);
    }
    if (s == QStringLiteral("-0")) s = QStringLiteral("0");
    return s;
}

// A JSON value as text, the way the stored records write it: texts as they
// are, null as "", anything else in its JSON form.
QString textOf(const Json* v) {
    if (!v || v->is_null()) return {};
    if (v->is_string()) return toQString(v->get<std::string>());
    return toQString(v->dump());
}

const Json* field(const Json& map, const char* key) {
    auto it = map.find(key);
    return it == map.end() ? nullptr : &*it;
}

}  // namespace location_value_detail

QString LocationValue::displayText() const {
    QStringList parts;
    for (const QString& p : {region1, region2, region3, address}) {
        const QString t = p.trimmed();
        if (!t.isEmpty()) parts << t;
    }
    if (!parts.isEmpty()) return parts.join(QLatin1Char(' '));
    return hasCoord() ? coordText(lat, lon) : QString();
}

Json LocationValue::toJson() const {
    Json j = Json::object();
    j["country"] = country.toStdString();
    j["region1"] = region1.toStdString();
    j["region2"] = region2.toStdString();
    j["region3"] = region3.toStdString();
    j["address"] = address.toStdString();
    j["postcode"] = postcode.toStdString();
    j["lat"] = lat.toStdString();
    j["lon"] = lon.toStdString();
    j["region1_id"] = region1Id.isEmpty() ? std::string("0") : region1Id.toStdString();
    return j;
}

size_t qHash(const LocationValue& v, size_t seed) {
    return qHashMulti(seed, v.lat, v.lon, v.country, v.region1, v.region2, v.region3, v.address, v.postcode,
                      v.region1Id);
}

Json AppBrowsePlace::toJson() const {
    Json j = Json::object();
    j["name"] = name.toStdString();
    j["lat"] = lat.toStdString();
    j["lon"] = lon.toStdString();
    j["country"] = country.toStdString();
    j["src"] = src;
    return j;
}

std::optional<AppBrowsePlace> AppBrowsePlace::fromJson(const Json& value) {
    if (!value.is_object()) return std::nullopt;
    const QString country =
        location_value_detail::textOf(location_value_detail::field(value, "country")).trimmed().toUpper();
    if (country.size() != 2) return std::nullopt;
    AppBrowsePlace p;
    p.country = country;
    p.name = location_value_detail::textOf(location_value_detail::field(value, "name")).trimmed();
    p.lat = location_value_detail::textOf(location_value_detail::field(value, "lat")).trimmed();
    p.lon = location_value_detail::textOf(location_value_detail::field(value, "lon")).trimmed();
    const Json* src = location_value_detail::field(value, "src");
    p.src = src && src->is_number() && src->get<double>() == 1.0 ? device : chosen;
    return p;
}

size_t qHash(const AppBrowsePlace& v, size_t seed) { return qHashMulti(seed, v.name, v.lat, v.lon, v.country, v.src); }

QString coordWire(double x) { return location_value_detail::fixedTrimmed(x, 6); }

QString browseCoord(double x) { return location_value_detail::fixedTrimmed(x, 3); }

QString coordText(const QString& a, const QString& b) {
    auto side = [](const QString& s) {
        bool ok = false;
        const double v = s.trimmed().toDouble(&ok);
        return ok && std::isfinite(v) ? QString::number(v, 'f', 5) : s;
    };
    return side(a) + QStringLiteral(", ") + side(b);
}

QString browsePlaceName(const LocationCandidate& candidate) {
    if (!candidate.district.isEmpty()) return candidate.district;
    if (!candidate.city.isEmpty()) return candidate.city;
    return candidate.label;
}

}  // namespace zk
