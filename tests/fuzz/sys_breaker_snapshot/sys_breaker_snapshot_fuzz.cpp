// The breaker snapshot's strict reader: it either rejects with a "sys_breaker."
// failure or gives halts unique by scope, "all" first and the rest in code
// order, and pending requests that never expire before they were filed.
#include "core/json.h"
#include "fuzz_util.h"
#include "models/staff/admin/sys_breaker_records.h"

#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace zk;
    const std::optional<Json> value = parseJson(fuzz::bytesOf(data, size));
    if (!value) return 0;
    BreakerSnapshot s;
    try {
        s = BreakerSnapshot::fromJson(*value);
    } catch (const SysBreakerFormatError& e) {
        ZK_FUZZ_CHECK(std::strncmp(e.what(), "sys_breaker.", 12) == 0);
        return 0;
    }
    for (int i = 0; i < s.halts.size(); ++i) {
        ZK_FUZZ_CHECK(s.halts[i].scope == QLatin1String("all") || breakerAssetOk(s.halts[i].scope));
        if (i > 0) {
            ZK_FUZZ_CHECK(s.halts[i].scope != QLatin1String("all"));
            ZK_FUZZ_CHECK(s.halts[i - 1].scope == QLatin1String("all") || s.halts[i - 1].scope < s.halts[i].scope);
        }
    }
    for (const BreakerPending& p : s.pending) {
        ZK_FUZZ_CHECK(p.expiresAt >= p.at);
        ZK_FUZZ_CHECK(p.leftHours(p.at) >= 0);
        // The decision never lets the requester confirm their own request.
        for (const BreakerHalt& h : s.halts)
            if (h.scope == p.scope && p.mine)
                ZK_FUZZ_CHECK(breakerResumeUi(h, p, s.canRequest, s.canSet) != BreakerResumeUi::confirm);
    }
    return 0;
}
