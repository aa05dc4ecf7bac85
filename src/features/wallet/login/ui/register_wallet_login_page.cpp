/*
 * Fills two hooks, the step-up dialog's wallet step and the question asked before an account is
 * opened, and binds the login route to its view and controller. The controller is built when the
 * route opens, so the stash, the ports and the verifier are read from the shared structs at that
 * moment and not at registration. Those structs are held by raw pointer and must outlive the
 * registered route.
 */
#include "features/wallet/login/ui/register_wallet_login_page.h"

#include "core/controller/base_binding.h"
#include "core/ready_task.h"
#include "core/translator.h"
#include "features/wallet/login/ui/wallet_login_local_view.h"
#include "features/wallet/login/ui/wallet_sign_step.h"
#include "features/wallet/login/wallet_login_local_controller.h"
#include "page_parts/account/step_up/step_up_parts.h"
#include "routing/app_pages.h"
#include "routing/route_binding.h"
#include "services/account/step_up/wallet_login_flow.h"
#include "services/account/step_up/wallet_ports.h"
#include "widgets/ui/app_form_card.h"
#include "widgets/ui/app_notice.h"
#include "widgets/ui/overlay/overlay_dialogs.h"

#include <QLabel>
#include <QVBoxLayout>

namespace zk {

namespace register_wallet_login_page_detail {

// Asks whether to open an account for the wallet, showing its address.
QCoro::Task<bool> confirmRegister(QString address) {
    auto* body = new QWidget;
    body->setObjectName(QStringLiteral("wallet_register_confirm_sheet"));
    auto* col = new QVBoxLayout(body);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(12);
    col->addWidget(appNotice(QStringLiteral("wallet_register_confirm_notice"),
                             tr(QStringLiteral("wallet_login_register_confirm_body")), NoticeTone::warn)
                       .make());
    auto* text = new QLabel(address);
    // Plain text keeps any markup in the address from being interpreted, so the user sees exactly
    // the characters to compare.
    text->setTextFormat(Qt::PlainText);
    text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    text->setWordWrap(true);
    auto* card = new AppFormCard({text}, QMargins(16, 18, 16, 18));
    card->setObjectName(QStringLiteral("wallet_register_confirm_address"));
    col->addWidget(card);
    ConfirmDialogArgs args;
    args.title = tr(QStringLiteral("wallet_login_register_confirm_title"));
    args.confirmText = tr(QStringLiteral("wallet_login_register_confirm"));
    return confirmDialog(args, body);
}

// The page's controller over what the page was registered with; the step-up
// dialog is the one the window phase made.
std::unique_ptr<WalletLoginLocalController> makeController(const WalletLoginPagesDeps& deps) {
    WalletLoginLocalDeps local;
    WalletPorts* wallet = deps.wallet;
    // Without wallet ports the stash and openSetup stay empty. The controller then supplies a
    // default openSetup in onInit, and a start ends in its failure message because there is no
    // stash.
    if (wallet) {
        local.stash = wallet->stash.get();
        local.openSetup = [wallet](QString mode, WalletPreloginHandoffPtr handoff) {
            // Looked up on each call, so a setup installed after the page was built is still
            // found. With none, the finished task yields a null session, which the controller
            // treats like a user who left: it discards the staging entry.
            WalletPreloginSetup* setup = wallet->setup.get();
            return setup ? setup->open(std::move(mode), std::move(handoff)) : readyTask(WalletPreloginSessionPtr{});
        };
    }
    WalletLoginServices services;
    services.repo = deps.repo;
    services.keys = deps.keys;
    services.auth = deps.auth;
    services.stepUp = deps.stepUp ? deps.stepUp->verifier.get() : nullptr;
    services.wallet = wallet;
    local.flow = walletLoginHooksOver(services);
    local.shell = deps.shell;
    local.loginGate = deps.loginGate;
    return std::make_unique<WalletLoginLocalController>(std::move(local));
}

}  // namespace register_wallet_login_page_detail

// A hook is filled only while it is empty, so one installed earlier stays in place. A null stepUp
// or wallet skips its hook, but the route is registered all the same.
void registerWalletLoginPages(WalletLoginPagesDeps deps) {
    namespace d = register_wallet_login_page_detail;
    // The step-up dialog shows the wallet step through this.
    if (deps.stepUp && !deps.stepUp->walletSignStep)
        deps.stepUp->walletSignStep = [](ValidateController& controller, QWidget* parent) -> QWidget* {
            return new WalletSignStep(controller, parent);
        };
    if (deps.wallet && !deps.wallet->registerConfirm) deps.wallet->registerConfirm = &d::confirmRegister;
    PageSpec entry;
    // One controller per visit, released with the route.
    entry.bindings.push_back(
        bindController<WalletLoginLocalController>([deps] { return d::makeController(deps); }, DepMode::create));
    entry.page = [](const RoutePage&, QWidget* parent) -> QWidget* {
        return new WalletLoginLocalView(find<WalletLoginLocalController>(), parent);
    };
    AppPages::setPage(RouteId::guideWalletLoginLocal, std::move(entry));
}

}  // namespace zk
