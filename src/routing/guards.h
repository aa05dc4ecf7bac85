// The route guards of the tree: boot gate, signed-in and signed-out guards,
// and the route tracker.
#pragma once

#include "core/router/route.h"
#include "core/rx.h"

#include <QSet>
#include <QString>

namespace zk {

// Whether a user is signed in now: the registered SessionGateway's answer
// (false before the session service exists).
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

private:
    QSet<QString> m_guestAllowed;
};

class EnsureNotAuthedMiddleware : public RouteGuard {
public:
    QString redirect(const QString& location) override;
    QString typeName() const override { return QStringLiteral("EnsureNotAuthedMiddleware"); }
};

// Remembers the current and the previous top route (a registry entry, kept
// by the root's GlobalRouteTracker guard).
class RouteTracker {
public:
    Rx<QString> current;
    Rx<QString> previous;
    void updateRoute();
};

class GlobalRouteTracker : public RouteGuard {
public:
    QString redirect(const QString& location) override;
    QString typeName() const override { return QStringLiteral("GlobalRouteTracker"); }
};

// Where a signed-out user may land, and the guest root.
struct GuestRoutes {
    static QString pathOf(const QString& location);
    static bool isHomeShop(const QString& location);
    static bool landable(const QString& location);
    static QString guestRoot();
};

// The landing location when the whole stack is replaced.
QString offAllTarget(const QString& location);

// Replaces the whole stack with the landing location of target; the sign-in
// guards let every location through until the frame after.
void goShell(const QString& target);

}  // namespace zk
