// One stored snapshot of the feature gate: read answers the stored value (none
// when there is none), write stores a new one.
#pragma once

#include "core/json.h"

#include <functional>
#include <optional>

namespace zk {

struct FeatureCache {
    std::function<std::optional<Json>()> read;
    std::function<void(const Json&)> write;

    // The entry "feature_gate" of the default key-value box.
    static FeatureCache device();
};

}  // namespace zk
