/*
 * Sends the platform and build as a JSON body and returns post's Result untouched.
 */
#include "core/feature_gate/feature_repository.h"

namespace zk {

QCoro::Task<Result> FeatureRepository::features(QString platform, qint64 build) {
    return post(QStringLiteral("/app/features"), Json{{"platform", toStd(platform)}, {"build", build}}, true);
}

}  // namespace zk
