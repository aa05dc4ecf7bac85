/*
 * Decides where a navigation lands: a guard's redirect returns the same location to let it
 * through, or another one to send it elsewhere. The guards share BootState: the boot gate parks a
 * deep link there, the staff guard parks a route while the roles are unknown, and goShell raises
 * shellSwitching so that the sign-in guards step aside. A parked staff route waits for
 * recheckHeldStaffRoute, which has to run after the roles land. offAllTarget applies the feature
 * and sign-in rules itself, since those guards pass everything during a shell switch.
 */
#include "routing/guards.h"

#include "routing/app_pages.h"
#include "routing/boot_state.h"
#include "routing/navigation.h"
#include "routing/route_features.h"
#include "routing/routes.h"
#include "core/feature_gate/feature_gate.h"
#include "core/net/session_gateway.h"
#include "core/router/router.h"

#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <optional>
#include <utility>

namespace zk {

bool loggedInNow() {
    SessionGateway* s = AppPages::session();
    return s && s->isLoggedIn();
}

QString BootGate::redirect(const QString& location) {
    BootState& boot = bootState();
    if (!boot.bootGateArmed || boot.bootGateReleased) return location;
    const int q = location.indexOf(QLatin1Char('?'));
    const QString path = q < 0 ? location : location.left(q);
    // Splash has to pass, since this gate sends the rest there; holding it would also record it as
    // the deep link.
    if (path.isEmpty() || path == Routes::root || path == Routes::splash) return location;
    // If "/pay?x=1" and then "/home" are held, "/pay?x=1" is kept and both go to splash.
    if (!boot.bootDeepLink) boot.bootDeepLink = location;
    return Routes::splash;
}

QString EnsureAuthMiddleware::redirect(const QString& location) {
    if (bootState().shellSwitching || loggedInNow()) return location;
    if (!location.isEmpty()) {
        const QString path = QUrl(location).path();
        if (m_guestAllowed.contains(path)) return location;
    }
    return Routes::loginThen(location.isEmpty() ? Routes::home : location);
}

bool isStaffRole(int role) { return role == 1 || role == 2 || (role >= 10 && role <= 16); }

bool staffNow() {
    SessionGateway* s = AppPages::session();
    if (!s || !s->isLoggedIn()) return false;
    // Kept in a local so that begin and end belong to one list.
    const QList<int> roles = s->staffRoles();
    return std::any_of(roles.begin(), roles.end(), isStaffRole);
}

QString EnsureStaffMiddleware::redirect(const QString& location) {
    BootState& boot = bootState();
    // A guest passes, as this guard judges signed-in accounts only. Past this line the session
    // pointer is not null, because loggedInNow checked it.
    if (boot.shellSwitching || !loggedInNow()) return location;
    SessionGateway* s = AppPages::session();
    if (!s->staffRolesKnown()) {
        boot.heldStaffRoute = location;
        boot.heldStaffEpoch = s->sessionEpoch();
        return Routes::staffOnly;
    }
    // The roles are known here, so an older held route is dropped and a later recheck cannot
    // reopen it.
    boot.heldStaffRoute.reset();
    if (staffNow()) return location;
    // One refusal page, never silently home: the account learns why.
    return Routes::staffOnly;
}

void recheckHeldStaffRoute() {
    BootState& boot = bootState();
    // Both fields are emptied before anything opens, so the guard run by the replace below can
    // hold a route afresh without touching this copy.
    const std::optional<QString> held = std::exchange(boot.heldStaffRoute, std::nullopt);
    const std::optional<quint64> refusal = std::exchange(boot.heldStaffRefusal, std::nullopt);
    SessionGateway* s = AppPages::session();
    Router* router = rootRouter();
    if (!s || !router) return;
    if (refusal && *refusal == s->sessionEpoch() && s->isLoggedIn() && !staffNow() &&
        router->currentLocation() != Routes::staffOnly)
        router->open(Routes::staffOnly);
    // Another epoch means the route was asked for in a different session, so it is dropped.
    if (!held || boot.heldStaffEpoch != s->sessionEpoch()) return;
    // Only while the refusal it led to is still on top: a page the user moved to stays.
    if (router->currentLocation() != Routes::staffOnly) return;
    router->replace(*held);
}

bool refuseStaffLink(const QString& link) {
    const QString target =
        GuestRoutes::pathOf(link) == Routes::guideLogin ? locationQuery(link).value(QStringLiteral("then")) : link;
    if (target.isEmpty() || !GuestRoutes::isStaffOnly(target) || !loggedInNow()) return false;
    SessionGateway* s = AppPages::session();
    if (!s->staffRolesKnown()) {
        // The epoch is stored and not the link: the recheck may show the refusal, but it does not
        // open the console from here.
        bootState().heldStaffRefusal = s->sessionEpoch();
        return true;
    }
    Router* router = rootRouter();
    if (staffNow() || !router) return false;
    if (router->currentLocation() != Routes::staffOnly) router->open(Routes::staffOnly);
    return true;
}

QString EnsureSetupMiddleware::redirect(const QString& location) {
    if (bootState().shellSwitching || !loggedInNow()) return location;
    return setupDeadlineNow() > 0 ? location : Routes::home;
}

QString EnsureNotAuthedMiddleware::redirect(const QString& location) {
    if (bootState().shellSwitching) return location;
    return loggedInNow() ? Routes::home : location;
}

void RouteTracker::updateRoute() {
    Router* router = rootRouter();
    // Names, not locations: the same page with another query is no move.
    const QString name = router ? locationPath(router->currentLocation()) : QString();
    if (name == m_current.get()) return;
    // Previous is written first, while current still holds the old name: going from "/home" to
    // "/pay" leaves previous "/home" and current "/pay".
    if (m_previous.get() != m_current.get()) m_previous.set(m_current.get());
    m_current.set(name);
}

void RouteTracker::forget(const QString& name) {
    if (name.isEmpty()) return;
    if (m_previous.get() == name) m_previous.set(QString());
    if (m_current.get() == name) m_current.set(QString());
}

QString GlobalRouteTracker::redirect(const QString& location) {
    // The tracker reads the router's own location, so it records where the router stands when this
    // guard runs, not the location passed in.
    m_tracker->updateRoute();
    return location;
}

QString GuestRoutes::pathOf(const QString& location) {
    // The fragment goes first: a "?" inside it starts no query.
    const int hash = location.indexOf(QLatin1Char('#'));
    const QString noFragment = hash < 0 ? location : location.left(hash);
    const int q = noFragment.indexOf(QLatin1Char('?'));
    return q < 0 ? noFragment : noFragment.left(q);
}

bool GuestRoutes::isGuide(const QString& location) {
    const QString path = pathOf(location);
    return path == QLatin1String("/guide") || path.startsWith(QLatin1String("/guide/"));
}

bool GuestRoutes::isShopOpen(const QString& location) {
    static const RouteIdSet open = {
        RouteId::guest,       RouteId::shopHome,    RouteId::shopSearch, RouteId::shopBrowse,
        RouteId::shopStore,   RouteId::shopProduct, RouteId::shopFav,    RouteId::shopCheckout,
    };
    return open.containsPath(pathOf(location));
}

bool GuestRoutes::isHomeShop(const QString& location) { return routeIdOf(pathOf(location)) == RouteId::shopHome; }

bool GuestRoutes::landable(const QString& location) {
    static const RouteIdSet alsoLandable = {RouteId::splash, RouteId::featureOff, RouteId::mainSystem};
    const QString path = pathOf(location);
    return isShopOpen(path) || isGuide(path) || alsoLandable.containsPath(path);
}

QString GuestRoutes::guestRoot() {
    return FeatureGate::isOn(QStringLiteral("shop_preview")) ? Routes::guest : Routes::guideLogin;
}

QString offAllTarget(const QString& location) {
    QString candidate = location;
    // One key that is off is enough to swap the target for home. The swapped target still goes
    // through the sign-in checks below.
    for (const QString& key : RouteFeatures::featureKeysOfRoute(location)) {
        if (!FeatureGate::isOn(key)) {
            candidate = Routes::home;
            break;
        }
    }
    if (loggedInNow()) {
        return GuestRoutes::pathOf(candidate) == Routes::guest ? Routes::home : candidate;
    }
    // The shop home counts as landable through isShopOpen, so it is excluded by name here and a
    // guest asking for it gets the guest root.
    if (!GuestRoutes::isHomeShop(candidate) && GuestRoutes::landable(candidate)) return candidate;
    return GuestRoutes::guestRoot();
}

void goShell(RouteId target) { goShell(routePath(target)); }

void goShell(const QString& target) {
    Router* router = rootRouter();
    if (!router) throw std::logic_error("no root router");
    // Raised before replaceAll, because the guards read it while the new stack is built.
    bootState().shellSwitching = true;
    try {
        router->replaceAll(offAllTarget(target));
    } catch (...) {
        // Without this reset a failed replace would leave the sign-in guards letting everything
        // through.
        bootState().shellSwitching = false;
        throw;
    }
    // A zero timer fires once control is back in the event loop, so guards that run later in this
    // same turn still see the flag.
    QTimer::singleShot(0, [] { bootState().shellSwitching = false; });
}

}  // namespace zk
