/*
 * Keeps one route with the clock time it was set; a read 600000 ms later still returns it, one at
 * 600001 ms gives none.
 */
#include "services/account/auth/auth_route_state.h"

namespace zk {

std::optional<QString> AuthRouteState::afterLoginRoute() const {
    if (!m_afterLoginRoute) return std::nullopt;
    if (m_clock->nowMs() - m_afterLoginAtMs > kAfterLoginMaxAgeMs) return std::nullopt;
    return m_afterLoginRoute;
}

void AuthRouteState::setAfterLoginRoute(const std::optional<QString>& route) {
    m_afterLoginRoute = route;
    m_afterLoginAtMs = route ? m_clock->nowMs() : 0;
}

}  // namespace zk
