#include "core/feature_gate/feature_cache.h"

#include "core/kv_box.h"

namespace zk {

FeatureCache FeatureCache::device() {
    static const QString key = QStringLiteral("feature_gate");
    return FeatureCache{[] { return KvBox::defaultBox().get(key); },
                        [](const Json& value) { KvBox::defaultBox().put(key, value); }};
}

}  // namespace zk
