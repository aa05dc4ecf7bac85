#include "routing/startup_plan.h"

#include "routing/app_pages.h"
#include "routing/guards.h"
#include "routing/navigation.h"
#include "routing/routes.h"
#include "core/kv_box.h"
#include "core/registry.h"
#include "core/router/router.h"

#include <QUrl>

#include <algorithm>

namespace zk {

const QHash<QString, std::vector<RouteGuardPtr>>& GuestRoutes::table() { return AppPages::guardsByPath(); }

bool GuestRoutes::isRegistered(const QString& location) { return table().contains(pathOf(location)); }

bool GuestRoutes::isStaffOnly(const QString& location) {
    const auto it = table().constFind(pathOf(location));
    if (it == table().constEnd()) return false;
    return std::any_of(it->begin(), it->end(), [](const RouteGuardPtr& g) {
        return dynamic_cast<const EnsureStaffMiddleware*>(g.get()) != nullptr;
    });
}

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
        Router* router = rootRouter();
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
    static const RouteIdSet harmless = {
        RouteId::home,            // lands on its default tab
        RouteId::homeDashboard,   // tab root, navigation only
        RouteId::homeServices,    // tab root, navigation only
        RouteId::homeMy,          // tab root, navigation only
        RouteId::appsPublic,      // browsing; opening an app takes another tap
        RouteId::guest,           // the shop home, browsing only
        RouteId::shopHome,
        RouteId::shopSearch,
        RouteId::shopBrowse,
        RouteId::shopStore,       // following a store takes another tap
        RouteId::shopProduct,     // read-only; records the browsing trail as by hand
        RouteId::shopFav,         // removing takes another tap
        RouteId::shopCart,        // changes and checkout take another tap
        RouteId::shopCheckout,    // only a price preview; ordering takes another tap
        RouteId::shopMOrders,     // lists only the signed-in staff's own store orders; every action takes another tap
        RouteId::newsDetail,      // read-only; counts a read as by hand
        RouteId::newsAuthor,      // following and tipping take another tap
    };
    // The whole text must be the route's path: a query or fragment is no match here.
    const std::optional<RouteId> id = routeIdOf(path);
    return id && routePath(*id) == path && harmless.contains(*id);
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

void GuestState::enter() { goShell(RouteId::guest); }

bool StartupPlan::isTabRoot(const QString& text) {
    static const RouteIdSet tabRoots = {RouteId::homeServices, RouteId::im, RouteId::homeMy};
    const std::optional<RouteId> id = routeIdOf(text);
    return id && routePath(*id) == text && tabRoots.contains(*id);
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
