// The records the trust and passkey services read from the server: the trust
// claim waiting on this device and one registered passkey.
#pragma once

#include "core/json.h"
#include "core/text/time_format.h"

#include <QString>

namespace zk {

struct PendingTrustClaim {
    QString ip;
    // When the claim takes effect: the local time of "effecttime_ms" when
    // positive, else "effecttime" without its seconds.
    QString t;

    // Never fails; "deviceid" and the creation times are read and not kept.
    static PendingTrustClaim fromJson(const Json& map, const TimeBasis& basis = TimeBasis::system());
    bool operator==(const PendingTrustClaim&) const = default;
};

struct PasskeyInfo {
    QString id;
    QString n;
    // Only the JSON true counts.
    bool synced = false;
    // Last used: the local time of "lastused_ms" when positive, else "lastused" without seconds.
    QString t;

    static PasskeyInfo fromJson(const Json& map, const TimeBasis& basis = TimeBasis::system());
    bool operator==(const PasskeyInfo&) const = default;
};

}  // namespace zk
