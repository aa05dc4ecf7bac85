// The user "/im/friend/lookup" found, read from the reply's "user" map.
#pragma once

#include "core/json.h"

#include <QString>

#include <optional>

namespace zk {

// The user the server found.
struct LookupResult {
    QString sn;
    QString name;
    QString avatar;
    bool isfriend = false;

    static LookupResult fromJson(const Json& user);
    bool operator==(const LookupResult&) const = default;
};

// The found user of a lookup reply's value: "found" the boolean true and "user" a map; none otherwise.
std::optional<LookupResult> lookupFound(const std::optional<Json>& value);

}  // namespace zk
