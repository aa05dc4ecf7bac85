#include "routing/startup_plan.h"

#include "routing/guards.h"
#include "routing/routes.h"
#include "core/kv_box.h"
#include "core/router/router.h"

namespace zk {

namespace startup_plan_detail {

bool isGuidePage(const QString& path) {
    return path == QLatin1String("/guide") || path.startsWith(QLatin1String("/guide/"));
}

bool knownRoute(const QString& location) {
    Router* router = tryFind<Router>();
    if (!router) return false;
    const auto branch = router->match(location);
    return !branch.empty() && static_cast<bool>(branch.back()->page);
}

}  // namespace startup_plan_detail

bool GuestState::last() { return KvBox::defaultBox().value(QString::fromLatin1(kKey), false) == Json(true); }
void GuestState::setLast() { KvBox::defaultBox().put(QString::fromLatin1(kKey), true); }
void GuestState::clearLast() { KvBox::defaultBox().remove(QString::fromLatin1(kKey)); }

bool StartupPlan::autoOpenable(const QString& route) {
    if (route.size() > kMaxRouteLength || route.isEmpty()) return false;
    const QString path = GuestRoutes::pathOf(route);
    if (path == Routes::root || path == Routes::splash || path == Routes::guest || path == Routes::featureOff ||
        startup_plan_detail::isGuidePage(path))
        return false;
    return startup_plan_detail::knownRoute(route);
}

StartupDecision StartupPlan::decide(bool guestLast, bool hasAccounts, const std::optional<QString>& deepLink,
                                    bool shopPreviewOn) {
    if (hasAccounts || !shopPreviewOn) return {true, {}};
    if (deepLink && !deepLink->isEmpty()) {
        const QString path = GuestRoutes::pathOf(*deepLink);
        const bool guestOpenable = GuestRoutes::landable(*deepLink) && !startup_plan_detail::isGuidePage(path) &&
                                   path != Routes::splash && deepLink->size() <= kMaxRouteLength;
        if (guestOpenable) return {false, *deepLink};
        return {true, {}};
    }
    if (guestLast) return {false, Routes::guest};
    return {true, {}};
}

StartupLanding StartupPlan::loggedInLanding(const std::optional<QString>& deepLink) {
    if (!deepLink || deepLink->isEmpty()) return {Routes::home, std::nullopt};
    const QString path = GuestRoutes::pathOf(*deepLink);
    if (path == Routes::home || path.startsWith(QLatin1String("/home/"))) return {*deepLink, std::nullopt};
    if (path == Routes::guest || path == Routes::root || path == Routes::splash ||
        startup_plan_detail::isGuidePage(path))
        return {Routes::home, std::nullopt};
    if (!autoOpenable(*deepLink)) return {Routes::home, std::nullopt};
    return {Routes::home, *deepLink};
}

QString StartupPlan::loggedOutTarget(bool unlockForLogin, bool guestLast, const std::optional<QString>& deepLink,
                                     bool shopPreviewOn, const std::optional<QString>& requestedRoute) {
    if (unlockForLogin) {
        if (requestedRoute && !requestedRoute->isEmpty()) {
            const QString path = GuestRoutes::pathOf(*requestedRoute);
            if (autoOpenable(*requestedRoute) || path == QLatin1String("/home/services") ||
                path == QLatin1String("/im") || path == QLatin1String("/home/my"))
                return Routes::loginThen(*requestedRoute);
        }
        return Routes::guideLogin;
    }
    if (deepLink && !deepLink->isEmpty() && deepLink->size() <= kMaxRouteLength) {
        const QString path = GuestRoutes::pathOf(*deepLink);
        if (startup_plan_detail::isGuidePage(path)) return *deepLink;
        const bool guestPage = GuestRoutes::landable(*deepLink) && path != Routes::splash;
        if (guestPage) {
            if (shopPreviewOn) return *deepLink;
        } else if (autoOpenable(*deepLink)) {
            return Routes::loginThen(*deepLink);
        }
    }
    if (guestLast && shopPreviewOn) return Routes::guest;
    return Routes::guideLogin;
}

}  // namespace zk
