// The route guards of the tree: boot gate, signed-in and signed-out guards,
// and the route tracker.
#pragma once

#include "core/router/route.h"
#include "routing/app_pages.h"
#include "core/rx.h"

#include <QHash>
#include <QSet>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace zk {

// Whether a user is signed in now: the answer of the session the route table
// was handed (AppPages::setSession; false before there is one).
bool loggedInNow();

class BootGate : public RouteGuard {
public:
    QString redirect(const QString& location) override;
    QString typeName() const override { return QStringLiteral("BootGate"); }
};

class EnsureAuthMiddleware : public RouteGuard {
public:
    explicit EnsureAuthMiddleware(QSet<QString> guestAllowed = {}) : m_guestAllowed(std::move(guestAllowed)) {}
    QString redirect(const QString& location) override;
    QString typeName() const override { return QStringLiteral("EnsureAuthMiddleware"); }
    // Paths a guest may open under this guard.
    const QSet<QString>& guestAllowed() const { return m_guestAllowed; }

private:
    QSet<QString> m_guestAllowed;
};

// Staff consoles: a signed-in account holding a staff role (1, 2 or 10 to 16);
// anyone else signed in is sent to the refusal page. The server refuses their calls too.
bool isStaffRole(int role);
bool staffNow();

// While the session's roles are not known yet (a restored session before its
// account is read), a staff route is refused for now and held; once they land,
// recheckHeldStaffRoute opens it again in place of the refusal, through the
// guard, which then decides on the server's roles.
class EnsureStaffMiddleware : public RouteGuard {
public:
    QString redirect(const QString& location) override;
    QString typeName() const override { return QStringLiteral("EnsureStaffMiddleware"); }
};
void recheckHeldStaffRoute();

// A link (the start-up link, a location handed over) never opens a staff
// console by itself. An account without a staff role is told why instead: the
// refusal page opens, at once, or once the session's roles land when they are
// not known yet. link may be the login page continuing to the console, as the
// boot gate keeps it. True when the refusal opened or waits for the roles;
// false for any other link, for a guest and for staff.
bool refuseStaffLink(const QString& link);

// The session's first-login set-up deadline (epoch ms, 0 for none), as the
// composition root reads it from the signed-in account; none set reads 0.
void setSetupDeadlineSource(std::function<qint64()> source);
qint64 setupDeadlineNow();

// The first-login set-up: only while the session's set-up deadline is set.
class EnsureSetupMiddleware : public RouteGuard {
public:
    QString redirect(const QString& location) override;
    QString typeName() const override { return QStringLiteral("EnsureSetupMiddleware"); }
};

class EnsureNotAuthedMiddleware : public RouteGuard {
public:
    QString redirect(const QString& location) override;
    QString typeName() const override { return QStringLiteral("EnsureNotAuthedMiddleware"); }
};

// Remembers the current and the previous top route (kept by the root's
// GlobalRouteTracker guard; the route table's is AppPages::routeTracker).
class RouteTracker {
public:
    const Rx<QString>& current() const { return m_current; }
    const Rx<QString>& previous() const { return m_previous; }
    void updateRoute();
    // A page that finished for good (a setup flow that left) is no longer a
    // route to reopen: a field naming it is cleared.
    void forget(const QString& name);

private:
    Rx<QString> m_current;
    Rx<QString> m_previous;
};

class GlobalRouteTracker : public RouteGuard {
public:
    // tracker: the one it keeps (none: one of its own).
    explicit GlobalRouteTracker(std::shared_ptr<RouteTracker> tracker = std::make_shared<RouteTracker>())
        : m_tracker(std::move(tracker)) {}
    QString redirect(const QString& location) override;
    QString typeName() const override { return QStringLiteral("GlobalRouteTracker"); }
    RouteTracker& tracker() const { return *m_tracker; }

private:
    std::shared_ptr<RouteTracker> m_tracker;
};

// Where a signed-out user may land, the guest root, and which routes a deep
// link or a return target may name (routing/startup_plan.cpp).
struct GuestRoutes {
    // The route cut before its first "#", then before its first "?".
    static QString pathOf(const QString& location);
    static bool isGuide(const QString& location);
    static bool isShopOpen(const QString& location);
    static bool isHomeShop(const QString& location);
    static bool landable(const QString& location);
    static QString guestRoot();

    // Full path of every route of the tree to the guards that apply to it
    // (AppPages::guardsByPath).
    static const QHash<QString, std::vector<RouteGuardPtr>>& table();
    static bool isRegistered(const QString& location);
    // A staff console: the staff guard applies to this path.
    static bool isStaffOnly(const QString& location);
    // A login guard applies and does not let guests through to this path.
    static bool needsLogin(const QString& location);
    // The trimmed text when it is a safe page to return to after login.
    static std::optional<QString> returnTarget(const QString& text);
    // The "then" parameter of the current route, none without one.
    static std::optional<QString> currentThen();
};

// The landing location when the whole stack is replaced.
QString offAllTarget(const QString& location);

// Replaces the whole stack with the landing location of target; the sign-in
// guards let every location through until the frame after.
void goShell(RouteId target);
void goShell(const QString& target);

}  // namespace zk
