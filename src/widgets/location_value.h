// Picked places: a full postal address with coordinates (LocationValue), a
// coarse place a buyer browses by (AppBrowsePlace), a geocoding result
// (LocationCandidate, models/system/location/) and the coordinate texts they use.
#pragma once

#include "core/json.h"
#include "models/system/location/location_candidate.h"

#include <QList>
#include <QString>

#include <optional>

namespace zk {

// Decimal texts; empty where not known.
struct LocationValue {
    QString lat{};
    QString lon{};
    QString country{};  // two-letter region code, upper case
    QString region1{};  // state or province
    QString region2{};  // city
    QString region3{};  // district
    QString address{};
    QString postcode{};
    QString region1Id{};  // code in the region tree; empty when typed

    bool operator==(const LocationValue&) const = default;
    bool hasCoord() const { return !lat.isEmpty() && !lon.isEmpty(); }
    // Region 1 to 3 and address, trimmed, the non-empty ones joined by a space;
    // without any, the coordinates (when both are set); else "".
    QString displayText() const;
    // Keys "country", "region1", "region2", "region3", "address", "postcode",
    // "lat", "lon", "region1_id" ("0" when empty).
    Json toJson() const;
};
size_t qHash(const LocationValue& v, size_t seed = 0);

struct AppBrowsePlace {
    enum Source { device = 1, chosen = 2 };

    QString name;
    QString lat;  // at most 3 decimals; empty for a country-only place
    QString lon;
    QString country;
    int src = chosen;

    bool operator==(const AppBrowsePlace&) const = default;
    bool hasCoord() const { return !lat.isEmpty() && !lon.isEmpty(); }
    Json toJson() const;
    // None unless value is a map whose "country" is two letters (trimmed, upper-cased).
    static std::optional<AppBrowsePlace> fromJson(const Json& value);
};
size_t qHash(const AppBrowsePlace& v, size_t seed = 0);

// 6 decimals, trailing zeros and a bare point dropped, "-0" as "0" (3.14, 3, 0).
QString coordWire(double x);
// The same with 3 decimals: the form browse places keep.
QString browseCoord(double x);
// Each side with exactly 5 decimals when it reads as a number, else as given, joined by ", ".
QString coordText(const QString& a, const QString& b);
// The district, else the city, else the label.
QString browsePlaceName(const LocationCandidate& candidate);

}  // namespace zk
