// The content of a location message (kind 6): a position, its accuracy and
// an optional address, sanitised on the way in and out.
#pragma once

#include "core/json.h"

#include <QString>

#include <optional>

namespace zk {

struct LocationBody {
    static constexpr int kMaxAddressGraphemes = 120;
    static constexpr int kMaxAddressUnits = 480;  // UTF-16 code units

    double lat = 0;
    double lng = 0;
    int acc = 0;  // metres, 0 when unknown
    std::optional<QString> addr;
    bool fromOsm = false;  // the address came from OpenStreetMap

    // {"lat", "lng", "acc"} then "addr" (when there is one) and "src": "osm"
    // (when there is an address from OpenStreetMap).
    Json encode() const;
    // None unless "lat" and "lng" are both JSON numbers.
    static std::optional<LocationBody> parse(const Json& map);

    bool operator==(const LocationBody&) const = default;
};

// An address fit to show on one line: control characters and bidirectional
// marks become blanks, runs of white space one blank, trimmed, at most 120
// user-perceived characters and 480 UTF-16 units; none for a value that is
// not text or nothing left.
std::optional<QString> sanitizeAddress(const Json& value);
std::optional<QString> sanitizeAddress(const QString& text);

}  // namespace zk
