// The feature gate's server call: the snapshot of feature flags and units for
// this platform and build.
#pragma once

// BaseRepository's inline members need the complete provider type.
#include "core/net/http_provider.h"
#include "core/net/base_repository.h"

namespace zk {

class FeatureRepository : public BaseRepository {
public:
    using BaseRepository::BaseRepository;

    // POST "/app/features" {"platform", "build"}, silent: a failure shows nothing.
    QCoro::Task<Result> features(QString platform, qint64 build);
};

}  // namespace zk
