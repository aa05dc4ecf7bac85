/*
 * Puts the web host's objects and the floating chat into the Registry and ties their clean-up to
 * SessionHooks. The profile and chat hooks look their service up when they run, so they do nothing
 * once it is no longer registered.
 */
#include "app/startup/web_host_startup.h"

#include "core/registry.h"
#include "services/auth/session_hooks.h"
#include "services/chat_float/chat_float_service.h"
#include "services/web_host/web_controller.h"
#include "services/web_host/web_host_service.h"

namespace zk {

void registerWebHost(const Rx<bool>* covering, const TimeSource& time) {
    Registry& reg = Registry::instance();
    WebControllerPorts ports;
    ports.timers = time.oneShot;
    auto* ctrl = reg.put(std::make_unique<WebController>(std::move(ports)), {}, true);
    auto* host = reg.put(std::make_unique<WebHostService>(ctrl, covering), {}, true);
    auto* router = reg.put(std::make_unique<WebHostRouter>(host), {}, true);
    reg.bind<WebPageHost>(router, {}, true);
    SessionHooks& hooks = SessionHooks::instance();
    hooks.addSessionEnd(QStringLiteral("web host"), [](QString) { closeWebOnSessionEnd(); });
    // A session that becomes active without an end before it (a restore) starts clean too.
    hooks.addSessionReset(QStringLiteral("web profile"), [](QString) {
        // The profile is dropped only while the mode is none, so a reset leaves it alone when the
        // host is in use.
        if (auto* h = tryFind<WebHostService>(); h && h->mode().get() == WebMode::none) h->dropProfile();
    });
}

QCoro::Task<> registerChatFloat(const Rx<bool>* signedIn) {
    auto* chat = Registry::instance().put(std::make_unique<ChatFloatService>(signedIn), {}, true);
    auto init = chat->init();
    // The login hook is added only after init has finished; if init throws, no hook is left
    // behind.
    co_await init;
    SessionHooks::instance().addNewLogin(QStringLiteral("chat float"), [](QString) {
        if (auto* c = tryFind<ChatFloatService>()) c->clear();
    });
}

}  // namespace zk
