#include "routing/startup_plan.h"

#include "routing/app_pages.h"
#include "routing/guards.h"
#include "routing/routes.h"
#include "core/kv_box.h"
#include "core/registry.h"
#include "core/router/router.h"

#include <QUrl>

namespace zk {

namespace startup_plan_detail {

// The route table lives in the registry, so a cleared registry builds it anew.
struct GuestRouteTable {
    QHash<QString, std::vector<RouteGuardPtr>> byPath;
    bool built = false;
};

void walk(const RouteEntry& e, const QString& parentPath, const std::vector<RouteGuardPtr>& parentGuards,
          QHash<QString, std::vector<RouteGuardPtr>>& out) {
    const QString full = fullPathOf(parentPath, e.name);
    std::vector<RouteGuardPtr> guards = parentGuards;
    guards.insert(guards.end(), e.guards.begin(), e.guards.end());
    out.insert(full, guards);
    for (const auto& c : e.children) walk(*c, full, guards, out);
}

}  // namespace startup_plan_detail

const QHash<QString, std::vector<RouteGuardPtr>>& GuestRoutes::table() {
    auto& t = findOrPut<startup_plan_detail::GuestRouteTable>();
    if (!t.built) {
        for (const auto& top : AppPages::routes()) startup_plan_detail::walk(*top, QString(), {}, t.byPath);
        t.built = true;
    }
    return t.byPath;
}

bool GuestRoutes::isRegistered(const QString& location) { return table().contains(pathOf(location)); }

bool GuestRoutes::needsLogin(const QString& location) {
    const QString path = pathOf(location);
    const auto it = table().constFind(path);
    if (it == table().constEnd()) return false;
    for (const RouteGuardPtr& g : *it) {
        const auto* auth = dynamic_cast<const EnsureAuthMiddleware*>(g.get());
        if (auth && !auth->guestAllowed().contains(path)) return true;
    }
    return false;
}

std::optional<QString> GuestRoutes::returnTarget(const QString& text) {
    const QString t = text.trimmed();
    if (t.isEmpty() || t.size() > StartupPlan::kMaxRouteLength) return std::nullopt;
    if (!t.startsWith(u'/') || t.startsWith(QLatin1String("//")) || t.contains(u'\\')) return std::nullopt;
    for (const QChar c : t) {
        if (c.unicode() < 32 || c.unicode() == 127) return std::nullopt;
    }
    const QUrl url(t, QUrl::StrictMode);
    if (!url.isValid() || !url.scheme().isEmpty() || !url.authority().isEmpty() || !url.userInfo().isEmpty())
        return std::nullopt;
    if (StartupPlan::isTabRoot(t)) return t;
    const QString path = pathOf(t);
    if (path == Routes::root || path == Routes::splash || path == Routes::guest || path == Routes::home ||
        path.startsWith(QLatin1String("/home/")) || isGuide(path))
        return std::nullopt;
    if (isRegistered(path) && RouteAutoOpen::allows(path)) return t;
    return std::nullopt;
}

std::optional<QString> GuestRoutes::currentThen() {
    try {
        Router* router = tryFind<Router>();
        if (!router) return std::nullopt;
        const auto query = locationQuery(router->currentLocation());
        const auto it = query.constFind(QStringLiteral("then"));
        if (it == query.constEnd()) return std::nullopt;
        return *it;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

bool RouteAutoOpen::inTable(const QString& path) {
    // Each page here does nothing on opening beyond what opening it by hand does.
    static const QSet<QString> harmless = {
        QStringLiteral("/home"),            // lands on its default tab
        QStringLiteral("/home/dashboard"),  // tab root, navigation only
        QStringLiteral("/home/services"),   // tab root, navigation only
        QStringLiteral("/home/my"),         // tab root, navigation only
        QStringLiteral("/apps_public"),     // browsing; opening an app takes another tap
        QStringLiteral("/guest"),           // the shop home, browsing only
        QStringLiteral("/shop/home"),
        QStringLiteral("/shop/search"),
        QStringLiteral("/shop/browse"),
        QStringLiteral("/shop/store"),      // following a store takes another tap
        QStringLiteral("/shop/product"),    // read-only; records the browsing trail as by hand
        QStringLiteral("/shop/fav"),        // removing takes another tap
        QStringLiteral("/shop/cart"),       // changes and checkout take another tap
        QStringLiteral("/shop/checkout"),   // only a price preview; ordering takes another tap
        QStringLiteral("/news_detail"),     // read-only; counts a read as by hand
        QStringLiteral("/news_author"),     // following and tipping take another tap
    };
    return harmless.contains(path);
}

bool RouteAutoOpen::allows(const QString& location) {
    const QString path = GuestRoutes::pathOf(location);
    return inTable(path) && GuestRoutes::isRegistered(path);
}

bool GuestState::last() {
    try {
        return KvBox::defaultBox().value(QString::fromLatin1(kKey), false) == Json(true);
    } catch (const std::exception&) {
        return false;
    }
}

void GuestState::markEntered() {
    if (last()) return;
    try {
        KvBox::defaultBox().put(QString::fromLatin1(kKey), true);
    } catch (const std::exception&) {
    }
}

void GuestState::clearLast() {
    try {
        KvBox::defaultBox().remove(QString::fromLatin1(kKey));
    } catch (const std::exception&) {
    }
}

void GuestState::enter() { goShell(Routes::guest); }

bool StartupPlan::isTabRoot(const QString& text) {
    return text == QLatin1String("/home/services") || text == QLatin1String("/im") || text == QLatin1String("/home/my");
}

DeepKind StartupPlan::classify(const std::optional<QString>& link) {
    if (!link || link->isEmpty()) return DeepKind::none;
    const QString path = GuestRoutes::pathOf(*link);
    if (path.isEmpty() || path == Routes::root || path == Routes::splash) return DeepKind::none;
    if (GuestRoutes::isShopOpen(path)) return DeepKind::guestOpen;
    if (GuestRoutes::isGuide(path)) return DeepKind::guide;
    if (GuestRoutes::needsLogin(path)) return DeepKind::needLogin;
    return DeepKind::other;
}

bool StartupPlan::autoOpenable(const QString& route) {
    if (route.size() > kMaxRouteLength) return false;
    return RouteAutoOpen::allows(route);
}

StartupDecision StartupPlan::decide(bool guestLast, bool hasAccounts, const std::optional<QString>& deepLink,
                                    bool shopPreviewOn) {
    if (hasAccounts || !shopPreviewOn) return {true, {}};
    switch (classify(deepLink)) {
        case DeepKind::guestOpen:
            return {false, *deepLink};
        case DeepKind::none:
            if (guestLast) return {false, Routes::guest};
            return {true, {}};
        default:
            return {true, {}};
    }
}

StartupLanding StartupPlan::loggedInLanding(const std::optional<QString>& deepLink) {
    if (!deepLink || deepLink->isEmpty() || !autoOpenable(*deepLink)) return {Routes::home, std::nullopt};
    const QString path = GuestRoutes::pathOf(*deepLink);
    if (path == Routes::home || path.startsWith(QLatin1String("/home/"))) return {*deepLink, std::nullopt};
    if (path == Routes::guest || path == Routes::root || path == Routes::splash || GuestRoutes::isGuide(path))
        return {Routes::home, std::nullopt};
    return {Routes::home, *deepLink};
}

QString StartupPlan::loggedOutTarget(bool loginRequested, bool guestLast, const std::optional<QString>& deepLink,
                                     bool shopPreviewOn, const std::optional<QString>& returnTarget) {
    if (loginRequested) {
        if (returnTarget && !returnTarget->isEmpty() &&
            (RouteAutoOpen::allows(*returnTarget) || isTabRoot(*returnTarget)))
            return Routes::loginThen(*returnTarget);
        return Routes::guideLogin;
    }
    if (deepLink && !deepLink->isEmpty() && RouteAutoOpen::allows(*deepLink)) {
        switch (classify(deepLink)) {
            case DeepKind::needLogin:
                return Routes::loginThen(*deepLink);
            case DeepKind::other:
                return *deepLink;
            case DeepKind::guestOpen:
                if (shopPreviewOn) return *deepLink;
                break;
            default:
                break;
        }
    }
    if (guestLast && shopPreviewOn) return Routes::guest;
    return Routes::guideLogin;
}

}  // namespace zk
