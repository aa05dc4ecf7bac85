/*
 * Drives the page that lists the accounts and lets the user switch to, remove or add one. The
 * public calls launch coroutines that work through injected callbacks and share one busy flag, so
 * a second action is ignored while one is running. After a wait a task checks that the controller
 * still exists before touching it.
 */
#include "features/account/switch/account_switch_controller.h"

#include "core/controller/dialogs.h"
#include "core/translator.h"
#include "layout/page_chrome.h"
#include "layout/shell_controller.h"

#include <QPointer>
#include <QScopeGuard>

namespace zk {

namespace account_switch_detail {
// Clears the busy flag however the step ends, unless its owner is gone.
auto busyScope(QPointer<AccountSwitchController> self, Rx<bool>& busy) {
    // The caller must keep the returned guard in a named local: the flag drops as soon as the
    // guard is destroyed. The pointer check matters because the flag lives inside the controller.
    busy.set(true);
    return qScopeGuard([self, flag = &busy] {
        if (self) flag->set(false);
    });
}
}  // namespace account_switch_detail

AccountSwitchController::AccountSwitchController(AccountSwitchDeps deps, QObject* parent)
    : BaseController(parent), m_deps(std::move(deps)) {
    // Without a given chrome the controller owns one, from the shell if there is one, and points
    // m_deps.chrome at it, so later code uses a single pointer.
    if (!m_deps.chrome) {
        m_ownChrome = m_deps.shell ? m_deps.shell->pageChrome() : std::make_unique<ShellChrome>();
        m_deps.chrome = m_ownChrome.get();
    }
}

AccountSwitchController::~AccountSwitchController() = default;

void AccountSwitchController::onInit() {
    BaseController::onInit();
    m_deps.chrome->enterPage();
    m_deps.chrome->setTitle(zk::tr(QStringLiteral("account_switch")));
    m_deps.chrome->setActions({});
    load();
}

QString AccountSwitchController::displayName(const AccountBrief& account) {
    return account.name.isEmpty() ? account.sn : account.name;
}

void AccountSwitchController::load() { m_accounts.set(m_deps.accounts ? m_deps.accounts() : QList<AccountBrief>{}); }

void AccountSwitchController::switchTo(const AccountBrief& account) { launch(switchTask(account)); }

void AccountSwitchController::remove(const AccountBrief& account) { launch(removeTask(account)); }

void AccountSwitchController::addAccount() { launch(addTask()); }

// Takes the account by value, because the caller's reference need not last through the waits.
QCoro::Task<> AccountSwitchController::switchTask(AccountBrief account) {
    if (account.active || m_busy.get() || !m_deps.switchTo) co_return;
    QPointer<AccountSwitchController> self = this;
    auto busy = account_switch_detail::busyScope(self, m_busy);
    auto switching = m_deps.switchTo(account.sn);
    const bool opened = co_await switching;
    if (!self) co_return;
    // A failed switch ends in a sign-out, not in a return to the former account; the busy flag
    // stays set until that is done.
    if (!opened) {
        if (m_deps.failToast) m_deps.failToast(zk::tr(QStringLiteral("account_switch_failed")));
        if (m_deps.logout) {
            auto out = m_deps.logout();
            co_await out;
        }
        co_return;
    }
    // Asked only after the switch, so the answer concerns the account just opened.
    const bool setup = m_deps.setupPending && m_deps.setupPending();
    if (m_deps.openAlone) m_deps.openAlone(setup ? RouteId::accountSetup : RouteId::home);
}

QCoro::Task<> AccountSwitchController::removeTask(AccountBrief account) {
    if (m_busy.get() || !m_deps.confirm || !m_deps.removeAccount) co_return;
    QPointer<AccountSwitchController> self = this;
    ConfirmDialogArgs ask;
    ask.title = zk::tr(QStringLiteral("account_remove"));
    ask.content = zk::tr(QStringLiteral("account_remove_confirm"));
    ask.confirmText = zk::tr(QStringLiteral("account_remove"));
    ask.danger = true;
    auto asking = m_deps.confirm(ask);
    const bool yes = co_await asking;
    // The busy flag is not set while the dialogs are open, so another action can start meanwhile.
    // If a switch is running when the user says yes, the removal is dropped; the same check
    // follows the wallet question.
    if (!self || !yes || m_busy.get()) co_return;
    if (m_deps.confirmWalletRemoval) {
        auto wallet = m_deps.confirmWalletRemoval(account.sn);
        const bool agreed = co_await wallet;
        if (!self || !agreed || m_busy.get()) co_return;
    }
    auto busy = account_switch_detail::busyScope(self, m_busy);
    auto removing = m_deps.removeAccount(account.sn);
    co_await removing;
    if (!self) co_return;
    // Removing the active account signed it out, which leaves this page.
    if (!account.active) load();
}

// Adding starts with a sign-out and does nothing more here. The guard checks for the controller
// itself, so no check is needed after the wait.
QCoro::Task<> AccountSwitchController::addTask() {
    if (m_busy.get() || !m_deps.logout) co_return;
    QPointer<AccountSwitchController> self = this;
    auto busy = account_switch_detail::busyScope(self, m_busy);
    auto out = m_deps.logout();
    co_await out;
}

}  // namespace zk
