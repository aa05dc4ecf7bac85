/*
 * Reads a trust claim and a passkey, preferring the millisecond key for times and falling back on
 * the text key.
 */
#include "models/account/device/trust_records.h"

#include "models/common/json_read.h"

namespace zk {

PendingTrustClaim PendingTrustClaim::fromJson(const Json& map, const TimeBasis& basis) {
    using namespace json_read;
    PendingTrustClaim c;
    c.ip = anyText(at(map, "ip"));
    c.t = localTimeOr(msOf(at(map, "effecttime_ms")), anyText(at(map, "effecttime")), basis);
    return c;
}

PasskeyInfo PasskeyInfo::fromJson(const Json& map, const TimeBasis& basis) {
    using namespace json_read;
    PasskeyInfo p;
    p.id = anyText(at(map, "id"));
    p.n = anyText(at(map, "name"));
    const Json& synced = at(map, "synced");
    // The type test must come first, because get<bool>() throws on other types; the text "true"
    // and the number 1 read as false.
    p.synced = synced.is_boolean() && synced.get<bool>();
    p.t = localTimeOr(msOf(at(map, "lastused_ms")), anyText(at(map, "lastused")), basis);
    return p;
}

}  // namespace zk
