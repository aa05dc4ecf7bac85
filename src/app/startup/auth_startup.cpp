#include "app/startup/auth_startup.h"

#include "routing/boot_state.h"
#include "routing/guards.h"
#include "routing/routes.h"
#include "core/router/router.h"
#include "core/translator.h"

#include <QTimer>

namespace zk {

namespace auth_startup_detail {
std::unique_ptr<AuthStartup>& slot() {
    static std::unique_ptr<AuthStartup> s = std::make_unique<SignedOutStartup>();
    return s;
}
}  // namespace auth_startup_detail

AuthStartup& AuthStartup::current() { return *auth_startup_detail::slot(); }

void AuthStartup::install(std::unique_ptr<AuthStartup> startup) {
    auth_startup_detail::slot() = startup ? std::move(startup) : std::make_unique<SignedOutStartup>();
}

QCoro::Task<> SignedOutStartup::startup() {
    BootState::bootGateReleased = true;
    const std::optional<QString> link = BootState::takeDeepLink();
    goShell(link.value_or(Routes::home));
    co_return;
}

}  // namespace zk
