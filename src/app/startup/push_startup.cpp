/*
 * Hands the registry a push service built over the host's push platform, then ties it to the
 * session through hooks. The callbacks capture nothing: each looks the service up when it runs and
 * does nothing if none is registered. The host object is asked for its platform at once, so it has
 * to be reachable before this runs.
 */
#include "app/startup/push_startup.h"

#include "app/startup/platform_service.h"
#include "core/registry.h"
#include "services/auth/session_hooks.h"
#include "services/push/push_service.h"

namespace zk {

void registerPushService() {
    PushPlatform platform = pushPlatformOf(&PlatformService::to().pf());
    Registry::instance().put(std::make_unique<PushService>(PushHooks{}, std::move(platform)), {}, true);
    SessionHooks& hooks = SessionHooks::instance();
    hooks.addSessionActive(QStringLiteral("push register"), [](QString) -> QCoro::Task<> {
        if (auto* push = tryFind<PushService>()) {
            auto run = push->registerPush();
            co_await run;
        }
    });
    // A session the server already refused cannot withdraw its token.
    hooks.addSessionStop(
        QStringLiteral("push unregister"),
        [](QString) -> QCoro::Task<> {
            if (auto* push = tryFind<PushService>()) {
                auto run = push->unregisterPush();
                co_await run;
            }
        },
        true);
    hooks.setPushSessionSettled([](bool loggedIn) {
        if (auto* push = tryFind<PushService>()) push->sessionSettled(loggedIn);
    });
}

}  // namespace zk
