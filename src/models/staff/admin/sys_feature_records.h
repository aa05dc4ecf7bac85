// The server's feature switch table as the staff console reads it: the
// released builds per platform, each feature's rules (at most one per
// platform: off, or on from a minimum build), the unit domains, and the
// revision every write is made against. The readers are strict: the first
// value that breaks a rule throws SysFeatureFormatError with "sys_feature."
// and the step's tag.
#pragma once

#include "core/json.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>
#include <stdexcept>

namespace zk {

class SysFeatureFormatError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// "ios", "android", "macos", "windows", "linux", "web".
const QStringList& sysFeaturePlatforms();
// "im", "shop", "balance", "wallet", "ugc".
const QStringList& sysFeatureUnits();
// "iOS", "Android", ...; any other name unchanged.
QString sysFeaturePlatformLabel(const QString& platform);

enum class SysDomainState { on, closed, none };
enum class SysFeatureCellState { on, off, gated };

struct SysFeatureRule {
    QString platform{};
    bool enabled = false;
    qint64 minBuild = 0;  // 1 to 2147483647 when enabled, else 0

    static SysFeatureRule fromJson(const Json& value);
};

struct SysFeature {
    QString fkey{}, name{}, remarks{};
    qint64 seq = 0;
    QMap<QString, SysFeatureRule> rules{};

    static SysFeature fromJson(const Json& value);
    std::optional<SysFeatureRule> rule(const QString& platform) const;
    SysFeatureCellState state(const QString& platform) const;
};

struct SysDomain {
    QString unit{};
    SysDomainState state = SysDomainState::none;

    static SysDomain fromJson(const Json& value);
};

struct SysFeatureSnapshot {
    QString rev{};
    QMap<QString, qint64> releasedMax{}, releasedMin{}, releasedCount{};
    QList<SysFeature> features{};
    QList<SysDomain> domains{};

    static SysFeatureSnapshot fromJson(const Json& value);
    const SysFeature* feature(const QString& fkey) const;
    qint64 countOf(const QString& platform) const { return releasedCount.value(platform); }
    qint64 minOf(const QString& platform) const { return releasedMin.value(platform); }
    qint64 maxOf(const QString& platform) const { return releasedMax.value(platform); }
    SysFeatureSnapshot withRev(const QString& next) const;
};

// ^(0|[1-9][0-9]{0,18})$ as text; none otherwise.
std::optional<QString> sysFeatureRev(const Json& value);
// The key of the error under a typed minimum build, none when it may be sent:
// it must be a build number above the highest released one.
std::optional<QString> sysFeatureMinBuildError(const QString& text, qint64 releasedMax);

Json sysFeatureSetBody(const QString& fkey, const QString& platform, bool enable, qint64 minBuild, const QString& rev);
Json sysFeatureClearBody(const QString& fkey, const QString& platform, const QString& rev);

}  // namespace zk
