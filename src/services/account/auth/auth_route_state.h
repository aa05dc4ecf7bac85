// What the session, its landing and the lock screen share across one start:
// the app lock deferred by a guest start, the routes waiting for a login and
// the deep link waiting for the landing. It outlives one session service.
#pragma once

#include "core/clock.h"

#include <QString>
#include <QtGlobal>

#include <optional>

namespace zk {

class AuthRouteState {
public:
    // How long a page asked for before a login is still opened after it.
    static constexpr qint64 kAfterLoginMaxAgeMs = 600'000;

    explicit AuthRouteState(const Clock* clock = &Clock::system()) : m_clock(clock) {}

    bool lockDeferred = false;
    bool unlockForLogin = false;
    std::optional<QString> unlockForLoginRoute;
    std::optional<QString> pendingDeepLink;
    // The server refused the last session, which the sign-in page says once;
    // false after a sign-out the user asked for.
    bool sessionRefused = false;

    // The page to open after the next login; none once it is older than the limit.
    std::optional<QString> afterLoginRoute() const;
    void setAfterLoginRoute(const std::optional<QString>& route);

private:
    const Clock* m_clock;
    std::optional<QString> m_afterLoginRoute;
    qint64 m_afterLoginAtMs = 0;
};

}  // namespace zk
