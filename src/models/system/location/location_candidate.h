// Places from the server's geocoding: one result of a search or a reverse
// lookup (LocationCandidate), a search's answer, and the address line of a
// coordinate with its map-data credit (ReverseAddress).
#pragma once

#include "core/json.h"

#include <QList>
#include <QString>

#include <optional>

namespace zk {

// One geocoding result; every text trimmed.
struct LocationCandidate {
    QString label;  // "line" when not empty, else "full"
    QString full;
    QString lat;
    QString lon;
    QString street;
    QString district;
    QString city;
    QString state;
    QString countryCode;
    QString postcode;
    bool operator==(const LocationCandidate&) const = default;

    // Texts trimmed, numbers written as text, anything else "". None for a
    // value that is not a map or whose label comes out empty.
    static std::optional<LocationCandidate> fromMap(const Json& map);
};

struct LocationSearchResult {
    QList<LocationCandidate> candidates;  // at most 5, each with coordinates
    std::optional<QString> error;         // the server's message, or the "loc_search_failed" text
};

struct ReverseAddress {
    QString text;         // the trimmed "line", else the trimmed "full"
    QString attribution;  // credit line of the map data, "" when none
    bool operator==(const ReverseAddress&) const = default;

    // None for a value that is not a map or whose text comes out empty.
    static std::optional<ReverseAddress> fromMap(const Json& map);
};

}  // namespace zk
