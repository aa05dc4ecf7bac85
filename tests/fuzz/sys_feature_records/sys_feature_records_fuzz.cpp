// The feature switch table's strict reader: a reply is either rejected with a
// "sys_feature." failure or read whole, with keys and revisions in shape,
// rules in range, features and domains ordered and each once.
#include "core/json.h"
#include "fuzz_util.h"
#include "models/staff/admin/sys_feature_records.h"

#include <QSet>

#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace zk;
    const std::optional<Json> value = parseJson(fuzz::bytesOf(data, size));
    if (!value) return 0;
    try {
        const SysFeatureSnapshot s = SysFeatureSnapshot::fromJson(*value);
        ZK_FUZZ_CHECK(sysFeatureRev(Json(s.rev.toStdString())).has_value());
        QSet<QString> keys;
        for (int i = 0; i < s.features.size(); ++i) {
            const SysFeature& f = s.features[i];
            ZK_FUZZ_CHECK(!keys.contains(f.fkey));
            keys.insert(f.fkey);
            if (i) ZK_FUZZ_CHECK(s.features[i - 1].seq <= f.seq);
            for (const SysFeatureRule& r : f.rules) {
                ZK_FUZZ_CHECK(sysFeaturePlatforms().contains(r.platform));
                ZK_FUZZ_CHECK(r.enabled ? r.minBuild >= 1 && r.minBuild <= 2147483647 : r.minBuild == 0);
            }
        }
        for (const QString& p : sysFeaturePlatforms()) {
            ZK_FUZZ_CHECK(s.countOf(p) >= 0 && s.minOf(p) >= 0);
            if (s.countOf(p) > 0) ZK_FUZZ_CHECK(s.maxOf(p) >= s.minOf(p));
        }
        for (int i = 1; i < s.domains.size(); ++i)
            ZK_FUZZ_CHECK(sysFeatureUnits().indexOf(s.domains[i - 1].unit) < sysFeatureUnits().indexOf(s.domains[i].unit));
    } catch (const SysFeatureFormatError& e) {
        ZK_FUZZ_CHECK(std::strncmp(e.what(), "sys_feature.", 12) == 0);
    }
    return 0;
}
