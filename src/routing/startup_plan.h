// Where a start lands: the app-lock gate or a route, the signed-in landing with
// an optional page on top, and the route of a signed-out start; which pages a
// deep link or a return target may open without a further tap; and the
// device-wide mark that the user was last a guest.
#pragma once

#include <QString>

#include <optional>

namespace zk {

// The device-wide "last used as a guest" mark ("guest_last", default box).
struct GuestState {
    static constexpr const char* kKey = "guest_last";
    static bool last();
    // Set when the guest shell is first shown.
    static void markEntered();
    // Removed by every successful login.
    static void clearLast();
    // Clears the stack and opens the guest landing.
    static void enter();
};

// Pages that may open by themselves: opening them has no effect beyond what
// opening them by hand has.
struct RouteAutoOpen {
    static bool inTable(const QString& path);
    // In the table and registered in the route tree.
    static bool allows(const QString& location);
};

enum class DeepKind { none, guestOpen, guide, needLogin, other };

struct StartupDecision {
    bool lock = true;  // the normal start through the app-lock gate
    QString route;     // opened directly when lock is false

    bool operator==(const StartupDecision&) const = default;
    QString toString() const { return lock ? QStringLiteral("lock") : QStringLiteral("go(") + route + u')'; }
};

struct StartupLanding {
    QString route;                // what the signed-in shell opens
    std::optional<QString> then;  // pushed on top once the shell shows

    bool operator==(const StartupLanding&) const = default;
    QString toString() const {
        return QStringLiteral("StartupLanding(") + route + QStringLiteral(", ") + then.value_or(QString()) + u')';
    }
};

struct StartupPlan {
    static constexpr int kMaxRouteLength = 2048;
    static DeepKind classify(const std::optional<QString>& link);
    // Not longer than 2048 characters and allowed by RouteAutoOpen.
    static bool autoOpenable(const QString& route);
    static StartupDecision decide(bool guestLast, bool hasAccounts, const std::optional<QString>& deepLink,
                                 bool shopPreviewOn);
    static StartupLanding loggedInLanding(const std::optional<QString>& deepLink);
    // loginRequested: the login page was asked for from a deferred start.
    static QString loggedOutTarget(bool loginRequested, bool guestLast, const std::optional<QString>& deepLink,
                                   bool shopPreviewOn, const std::optional<QString>& returnTarget);
    // "/home/services", "/im" and "/home/my", compared as whole texts.
    static bool isTabRoot(const QString& text);
};

}  // namespace zk
