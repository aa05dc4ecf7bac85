/*
 * Fills the balance reading pages' callbacks from the caller's parts and registers the pages. The
 * repository and the time source are resolved at once through needPart, whereas the step-up
 * verifier is looked up again at each makeApi call.
 */
#include "app/startup/ui/register_balance_read_ui.h"

#include "app/startup/startup_part.h"
#include "page_parts/account/step_up/step_up_parts.h"

#include "core/registry.h"
#include "core/snackbar_util.h"
#include "features/money/balance/ui/register_balance_read_pages.h"
#include "repositories/money/balance/balance_repository.h"
#include "routing/navigation.h"
#include "core/net/session_gateway.h"
#include "services/account/step_up/step_up_verifier.h"

#include <QClipboard>
#include <QGuiApplication>

namespace zk {

void registerBalanceReadUi(const BalanceReadUiDeps& read) {
    BalanceRepository* repo = &needPart(read.repository, "balance.repository");
    auto deps = std::make_shared<BalanceReadDeps>();
    // The repository is a permanent entry; the step-up dialog comes with the window.
    const StepUpParts* stepUp = read.stepUp;
    deps->makeApi = [repo, stepUp] { return BalanceApi::over(repo, stepUp ? stepUp->verifier.get() : nullptr); };
    deps->accountSn = read.accountSn;
    deps->open = [](RouteId id, std::any args) { openRoute(id, {}, std::move(args)); };
    deps->say = [](QString text, MessageType type) { SnackbarUtil::say(text, type); };
    deps->copyText = [](QString text) {
        // Without a clipboard the text is dropped and the caller gets no sign of it.
        if (QClipboard* c = QGuiApplication::clipboard()) c->setText(text);
    };
    // Only the address is kept, so the time source has to live as long as the pages.
    deps->time = &needPart(read.time, "time");
    registerBalanceReadPages(std::move(deps), read.storeRow);
}

}  // namespace zk
