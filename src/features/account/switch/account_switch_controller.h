// The account switching page ("/main/account_switch"): the accounts saved on
// this device, switching to one without signing in again, removing one with
// everything it left here (asked twice when its wallet here has no backup),
// and signing out to add another. The page keeps no account data: the list,
// the switch, the removal and the sign-out are the session's.
#pragma once

#include "core/controller/base_controller.h"
#include "routing/app_pages.h"
#include "services/account/auth/accounts_service.h"

#include <QList>
#include <QString>

#include <functional>
#include <memory>

namespace zk {

class PageChrome;
class ShellChrome;
class ShellSlot;
struct ConfirmDialogArgs;

struct AccountSwitchDeps {
    std::function<QList<AccountBrief>()> accounts;                // newest first
    std::function<QCoro::Task<bool>(QString sn)> switchTo;        // false: its saved session does not open
    std::function<QCoro::Task<>(QString sn)> removeAccount;       // signs the active one out first
    std::function<QCoro::Task<>()> logout;
    std::function<bool()> setupPending;                           // the new session waits for its setup
    std::function<void(RouteId id)> openAlone;                    // clears the stack and opens id
    std::function<QCoro::Task<bool>(ConfirmDialogArgs)> confirm;  // true when confirmed
    // True when the account keeps no wallet here or the user agreed to its removal.
    std::function<QCoro::Task<bool>(QString sn)> confirmWalletRemoval;
    std::function<void(QString message)> failToast;
    PageChrome* chrome = nullptr;      // default: one over shell
    const ShellSlot* shell = nullptr;  // the "/main" shell
};

class AccountSwitchController : public BaseController {
    Q_OBJECT
public:
    explicit AccountSwitchController(AccountSwitchDeps deps, QObject* parent = nullptr);
    ~AccountSwitchController() override;

    // Sets the title, clears the bar's actions and reads the list.
    void onInit() override;

    const Rx<QList<AccountBrief>>& accounts() const { return m_accounts; }
    // A switch, removal or sign-out runs; the others are ignored meanwhile.
    const Rx<bool>& busy() const { return m_busy; }

    // The account's name, or its sn when it has none.
    static QString displayName(const AccountBrief& account);

    // Intents of the page.
    void switchTo(const AccountBrief& account);
    void remove(const AccountBrief& account);
    void addAccount();

    void load();
    QCoro::Task<> switchTask(AccountBrief account);
    QCoro::Task<> removeTask(AccountBrief account);
    QCoro::Task<> addTask();

private:
    AccountSwitchDeps m_deps;
    std::unique_ptr<ShellChrome> m_ownChrome;
    Rx<QList<AccountBrief>> m_accounts;
    Rx<bool> m_busy{false};
};

}  // namespace zk
