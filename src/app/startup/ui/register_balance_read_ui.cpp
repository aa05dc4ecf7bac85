#include "app/startup/ui/register_balance_read_ui.h"

#include "core/registry.h"
#include "core/snackbar_util.h"
#include "features/balance/ui/register_balance_read_pages.h"
#include "repositories/balance/balance_repository.h"
#include "routing/navigation.h"
#include "core/net/session_gateway.h"
#include "services/step_up/step_up_verifier.h"

#include <QClipboard>
#include <QGuiApplication>

namespace zk {

void registerBalanceReadUi(Registry& reg) {
    BalanceRepository* repo = reg.tryFind<BalanceRepository>();
    if (!repo) return;
    auto deps = std::make_shared<BalanceReadDeps>();
    // The repository is a permanent entry; the step-up dialog comes with the window.
    deps->makeApi = [repo] { return BalanceApi::over(repo, tryFind<StepUpVerifier>()); };
    deps->accountSn = [] {
        const SessionGateway* s = tryFind<SessionGateway>();
        return s && s->isLoggedIn() ? s->sn() : QString();
    };
    deps->open = [](RouteId id, std::any args) { openRoute(id, {}, std::move(args)); };
    deps->say = [](QString text, MessageType type) { SnackbarUtil::say(text, type); };
    deps->copyText = [](QString text) {
        if (QClipboard* c = QGuiApplication::clipboard()) c->setText(text);
    };
    deps->time = &reg.find<TimeSource>();
    registerBalanceReadPages(std::move(deps));
}

}  // namespace zk
