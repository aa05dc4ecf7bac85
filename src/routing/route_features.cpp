#include "routing/route_features.h"

#include "core/feature_gate/feature_gate.h"
#include "core/router/route.h"

#include <utility>

namespace zk {

namespace route_features_detail {
struct FeaturePrefixes {
    const char* key;
    std::vector<const char*> prefixes;
};

// Order matters: the first matching prefix decides.
const std::vector<FeaturePrefixes>& table() {
    static const std::vector<FeaturePrefixes> t = {
        {"balance", {"/balance", "/pay/payment", "/pay/receive", "/pay/pay_bill"}},
        {"wallet", {"/main/wallet", "/pay/pay_wallet"}},
        {"wallet_login", {"/guide/wallet_login_local"}},
        {"apps", {"/apps_public"}},
        {"unit:im", {"/im", "/support"}},
        {"unit:balance",
         {"/admin/balance_banks", "/admin/balance_recon", "/admin/balance_account", "/admin/sys/balance_breaker"}},
        {"unit:shop",
         {"/admin/shop_category", "/admin/shop_template", "/admin/shop_store", "/admin/shop_dispute",
          "/admin/shop_pcoupon", "/admin/shop_ops", "/admin/shop_points", "/admin/shop_product", "/admin/shop_caps",
          "/admin/shop_library"}},
        {"unit:wallet", {"/admin/sys/chain_nodes"}},
        {"unit:ugc", {"/admin/ugc", "/admin/ugc/emergency"}},
        {"entity", {"/main/entity_verify", "/main/entity_app", "/main/entity_doc"}},
        {"shop_preview",
         {"/guest", "/shop/home", "/shop/search", "/shop/browse", "/shop/product", "/shop/fav", "/shop/cart",
          "/shop/checkout", "/shop/pay", "/shop/orders", "/shop/order", "/shop/coupons", "/shop/bcast", "/shop/mine",
          "/shop/open", "/shop/manage", "/shop/paymethod", "/shop/license", "/shop/m/orders", "/shop/catalog/mine",
          "/shop/store", "/shop/clone_job"}},
    };
    return t;
}

QString cutQuery(const QString& location) {
    const int q = location.indexOf(QLatin1Char('?'));
    return q < 0 ? location : location.left(q);
}

bool prefixMatches(const QString& path, const QString& prefix) {
    if (path == prefix) return true;
    if (!path.startsWith(prefix) || path.size() <= prefix.size()) return false;
    const QChar next = path.at(prefix.size());
    return next == QLatin1Char('_') || next == QLatin1Char('/');
}
}  // namespace route_features_detail

std::optional<QString> RouteFeatures::featureOfRoute(const QString& location) {
    const QString path = route_features_detail::cutQuery(location);
    for (const auto& row : route_features_detail::table()) {
        for (const char* prefix : row.prefixes) {
            if (route_features_detail::prefixMatches(path, QString::fromLatin1(prefix))) {
                return QString::fromLatin1(row.key);
            }
        }
    }
    return std::nullopt;
}

QStringList RouteFeatures::featureKeysOfRoute(const QString& location) {
    auto key = featureOfRoute(location);
    if (!key) return {};
    QStringList keys{*key};
    if (route_features_detail::cutQuery(location) == QLatin1String("/guide/wallet_login_local")) {
        keys << QStringLiteral("wallet");
    }
    return keys;
}

bool RouteFeatures::featureAnyOk(const QString& location) {
    if (route_features_detail::cutQuery(location) == QLatin1String("/pay/pay_home")) {
        return FeatureGate::isOn(QStringLiteral("balance")) || FeatureGate::isOn(QStringLiteral("wallet"));
    }
    return true;
}

QString RouteFeatures::featureOffRoute(const QStringList& keys) {
    for (const QString& k : keys) {
        if (FeatureGate::unitOff(k)) return QStringLiteral("/feature_off?why=domain");
    }
    return QStringLiteral("/feature_off");
}

std::vector<RouteEntryPtr> RouteFeatures::gateFeatureRoutes(const std::vector<RouteEntryPtr>& routes,
                                                            const QString& parent) {
    std::vector<RouteEntryPtr> out;
    out.reserve(routes.size());
    for (const auto& entry : routes) {
        const QString full = fullPathOf(parent, entry->name);
        const QStringList keys = featureKeysOfRoute(full);
        auto children = gateFeatureRoutes(entry->children, full);
        bool same = keys.isEmpty() && children.size() == entry->children.size();
        for (size_t i = 0; same && i < children.size(); ++i) same = children[i] == entry->children[i];
        if (same) {
            out.push_back(entry);
            continue;
        }
        auto copy = std::make_shared<RouteEntry>(*entry);
        copy->children = std::move(children);
        if (!keys.isEmpty()) copy->guards.push_back(std::make_shared<FeatureRouteGuard>(keys));
        out.push_back(std::move(copy));
    }
    return out;
}

QString FeatureRouteGuard::redirect(const QString& location) {
    for (const QString& k : m_keys) {
        if (!FeatureGate::isOn(k)) return RouteFeatures::featureOffRoute(m_keys);
    }
    return location;
}

}  // namespace zk
