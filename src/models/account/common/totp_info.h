// The server's record about authenticator apps: the binding secret and where
// to get an app for each system.
#pragma once

#include "core/json.h"

#include <QHashFunctions>
#include <QString>

namespace zk {

struct TotpInfo {
    QString secret{};
    QString url{};
    QString ios{};
    QString mac{};
    QString android{};
    QString apkpure{};
    QString web{};

    Json toJson() const;
    // Absent or null keys give ""; a non-string value throws std::invalid_argument.
    static TotpInfo fromJson(const Json& map);

    bool operator==(const TotpInfo&) const = default;
};

size_t qHash(const TotpInfo& info, size_t seed = 0);

}  // namespace zk
