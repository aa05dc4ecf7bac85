/*
 * Names the resident cache's zones for user content and builds the keys used within them. Each
 * zone is a function-local static, so every call returns the same object and its reference stays
 * valid.
 */
#include "services/content/ugc/ugc_resident.h"

namespace zk {

const ResidentZone& UgcResident::draftZone() {
    static const ResidentZone zone{QStringLiteral("ugc_draft"), 300'000, 20};
    return zone;
}

const ResidentZone& UgcResident::unsentZone() {
    static const ResidentZone zone{QStringLiteral("ugc_unsent"), 300'000, 50};
    return zone;
}

const ResidentZone& UgcResident::relZone() {
    static const ResidentZone zone{QStringLiteral("ugc_rel"), 300'000, 2};
    return zone;
}

const ResidentZone& UgcResident::statsZone() {
    static const ResidentZone zone{QStringLiteral("ugc_stats"), 300'000, 12};
    return zone;
}

QString UgcResident::draftKey(int type, const QString& target) {
    return QString::number(type) + QLatin1Char('|') + target;
}

QString UgcResident::relKey(UgcRelKind kind) {
    // Any kind other than block maps to "mute", so at most two keys exist, which is what relZone
    // has room for.
    return kind == UgcRelKind::block ? QStringLiteral("block") : QStringLiteral("mute");
}

QString UgcResident::statsKey(int type, const QString& target, int days) {
    return QString::number(type) + QLatin1Char('|') + target + QLatin1Char('|') + QString::number(days);
}

void UgcResident::relChanged(ResidentCache& cache, UgcRelKind kind) {
    // Must build the key through relKey, or the stale entry would stay.
    cache.invalidate(relZone(), relKey(kind));
}

}  // namespace zk
