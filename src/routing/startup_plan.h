// Where a start lands: the app-lock gate or a route, the signed-in landing with
// an optional page on top, and the route of a signed-out start. Also the
// remembered "last used as a guest" mark.
#pragma once

#include <QString>

#include <optional>

namespace zk {

struct GuestState {
    static constexpr const char* kKey = "guest_last";
    // Whether the user was last in guest mode (default box).
    static bool last();
    static void setLast();
    static void clearLast();
};

struct StartupDecision {
    bool gate = true;
    QString route;
};

struct StartupLanding {
    QString shellRoute;
    std::optional<QString> pageOnTop;
};

struct StartupPlan {
    static constexpr int kMaxRouteLength = 2048;
    // A known page that may be opened by itself (not the root, splash, guide or guest pages).
    static bool autoOpenable(const QString& route);
    static StartupDecision decide(bool guestLast, bool hasAccounts, const std::optional<QString>& deepLink,
                                 bool shopPreviewOn);
    static StartupLanding loggedInLanding(const std::optional<QString>& deepLink);
    static QString loggedOutTarget(bool unlockForLogin, bool guestLast, const std::optional<QString>& deepLink,
                                   bool shopPreviewOn, const std::optional<QString>& requestedRoute);
};

}  // namespace zk
