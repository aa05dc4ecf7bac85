/*
 * Builds the repository over the transport and hands its raw pointer to the service, so the
 * repository is registered first. Both account hooks call the same function, so removing an
 * account and wiping local data clear the same preferences.
 */
#include "app/startup/home_bar_startup.h"

#include "core/registry.h"
#include "repositories/home/home_bar_repository.h"
#include "services/auth/session_hooks.h"
#include "services/home_bar/home_bar_service.h"

namespace zk {

void registerHomeBarServices(HttpProvider* http, const Clock* clock) {
    Registry& reg = Registry::instance();
    auto* repository = reg.put(std::make_unique<HomeBarRepository>(http), {}, true);
    reg.put(std::make_unique<HomeBarService>(repository, clock), {}, true);
    // The stored bars of an account go with it.
    SessionHooks::instance().addClearAccount(QStringLiteral("home bar"), &HomeBarPrefs::clearAccount);
    SessionHooks::instance().addWipeAccount(QStringLiteral("home bar"), &HomeBarPrefs::clearAccount);
}

}  // namespace zk
