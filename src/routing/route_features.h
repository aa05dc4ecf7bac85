// Which switchable feature a route belongs to, and the guards that follow it.
#pragma once

#include "core/router/route.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace zk {

struct RouteFeatures {
    // The first feature whose prefix matches the path (equal, or followed by "_" or "/").
    static std::optional<QString> featureOfRoute(const QString& location);
    // That feature followed by the extra keys of the exact path; empty when none.
    static QStringList featureKeysOfRoute(const QString& location);
    // For paths with an any-of rule: at least one of its keys is on; else true.
    static bool featureAnyOk(const QString& location);
    // "/feature_off?why=domain" when a key's unit is off, else "/feature_off".
    static QString featureOffRoute(const QStringList& keys);
    // A copy of the tree where every route with feature keys gets a guard for them.
    static std::vector<RouteEntryPtr> gateFeatureRoutes(const std::vector<RouteEntryPtr>& routes,
                                                        const QString& parent = {});
};

class FeatureRouteGuard : public RouteGuard {
public:
    explicit FeatureRouteGuard(QStringList keys) : m_keys(std::move(keys)) {}
    QString redirect(const QString& location) override;
    QString typeName() const override { return QStringLiteral("FeatureRouteGuard"); }
    const QStringList& keys() const { return m_keys; }

private:
    QStringList m_keys;
};

}  // namespace zk
