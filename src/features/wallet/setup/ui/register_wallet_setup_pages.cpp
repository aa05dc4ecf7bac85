/*
 * Opens the password sheet for a port that is given a vault status, and registers the create,
 * import, backup and soft intro pages. Each page spec pairs a binding, which provides the
 * controller, with a builder that fetches it through find(), so the binding has to come first.
 * Create and import take arguments from the visit and write their bindings out; the other two use
 * bindController().
 */
#include "features/wallet/setup/ui/register_wallet_setup_pages.h"

#include "core/controller/base_binding.h"
#include "core/ready_task.h"
#include "features/wallet/setup/ui/wallet_backup_view.h"
#include "features/wallet/setup/ui/wallet_create_view.h"
#include "features/wallet/setup/ui/wallet_import_view.h"
#include "features/wallet/setup/ui/wallet_password_prompt.h"
#include "features/wallet/setup/ui/wallet_soft_intro_view.h"
#include "features/wallet/setup/wallet_backup_controller.h"
#include "features/wallet/setup/wallet_create_controller.h"
#include "features/wallet/setup/wallet_import_controller.h"
#include "routing/route_binding.h"

namespace zk {

QCoro::Task<bool> WalletPasswordSheetPort::show(QString title, WalletVaultStatus status, Check check) {
    WalletPasswordPromptArgs args;
    args.title = std::move(title);
    args.onSubmit = std::move(check);
    args.time = m_time;
    args.lifecycle = m_lifecycle;
    // Without a running wait args.status stays unset.
    if (status.locked && status.waitMs > 0) {
        // The caller read the wait already capped; it ends at a fixed time.
        WalletVaultState state;
        state.failures = 8;
        // The remaining wait becomes an end time once: at clock 1000 with waitMs 5000 it is 6000,
        // however late the sheet asks.
        state.lockedUntilMs = m_time.clock->nowMs() + status.waitMs;
        args.status = [state] { return readyTask(state); };
    }
    return showWalletPasswordSheet(std::move(args), m_host ? m_host() : nullptr);
}

// The lambdas copy the shared pointer, so deps lives as long as the registered pages.
void registerWalletSetupPages(std::shared_ptr<const WalletSetupDeps> deps) {
    PageSpec create;
    // One controller per visit, with the visit's arguments.
    create.bindings.push_back(RouteBinding{[deps](const RoutePage& page) {
        Registry& registry = routeRegistry(page);
        // A controller already in the route's scope is kept, with the arguments it was made from.
        if (routeScopeHolds<WalletCreateController>(registry, {})) return;
        WalletFlowArgs args;
        args.riskAccepted = walletRiskAcceptedArg(page.arguments);
        // The pointer form of any_cast gives null for another type, so a visit without a handoff
        // leaves prelogin at its default.
        if (const auto* handoff = std::any_cast<WalletPreloginHandoffPtr>(&page.arguments)) args.prelogin = *handoff;
        // args is captured by copy, because the factory may run after this function has returned.
        BaseBinding<WalletCreateController> binding(
            [deps, args] { return std::make_unique<WalletCreateController>(*deps, args); }, DepMode::create);
        binding.apply(registry);
    }});
    create.page = [](const RoutePage&, QWidget* parent) -> QWidget* {
        return new WalletCreateView(find<WalletCreateController>(), parent);
    };
    AppPages::setPage(RouteId::mainWalletCreate, std::move(create));

    PageSpec import;
    import.bindings.push_back(RouteBinding{[deps](const RoutePage& page) {
        Registry& registry = routeRegistry(page);
        // As for create, a second binding must not replace a running import.
        if (routeScopeHolds<WalletImportController>(registry, {})) return;
        WalletFlowArgs args;
        args.riskAccepted = walletRiskAcceptedArg(page.arguments);
        if (const auto* handoff = std::any_cast<WalletPreloginHandoffPtr>(&page.arguments)) args.prelogin = *handoff;
        BaseBinding<WalletImportController> binding(
            [deps, args] { return std::make_unique<WalletImportController>(*deps, args); }, DepMode::create);
        binding.apply(registry);
    }});
    import.page = [](const RoutePage&, QWidget* parent) -> QWidget* {
        return new WalletImportView(find<WalletImportController>(), parent);
    };
    AppPages::setPage(RouteId::mainWalletImport, std::move(import));

    PageSpec backup;
    backup.bindings.push_back(bindController<WalletBackupController>(
        [deps] { return std::make_unique<WalletBackupController>(*deps); }, DepMode::create));
    // Captures deps as well, since this view needs the time and lifecycle besides its controller.
    backup.page = [deps](const RoutePage&, QWidget* parent) -> QWidget* {
        return new WalletBackupView(find<WalletBackupController>(), deps->time, deps->lifecycle, parent);
    };
    AppPages::setPage(RouteId::mainWalletBackup, std::move(backup));

    PageSpec intro;
    intro.bindings.push_back(bindController<WalletSoftIntroController>(
        [deps] { return std::make_unique<WalletSoftIntroController>(*deps); }, DepMode::create));
    intro.page = [](const RoutePage&, QWidget* parent) -> QWidget* {
        return new WalletSoftIntroView(find<WalletSoftIntroController>(), parent);
    };
    AppPages::setPage(RouteId::mainWalletSoftIntro, std::move(intro));
}

}  // namespace zk
