// "/main/account_link": the identities (Google, Apple, Microsoft) linked to
// the account and its wallet logins. Linking runs the browser sign-in flow
// in link mode; unlinking an identity or a wallet login asks first, and a
// wallet login goes only while the unbind rules keep another way in.
#pragma once

#include "core/controller/base_controller.h"
#include "models/account/account_settings_text.h"
#include "models/step_up/step_up_records.h"

#include <QList>

#include <functional>
#include <memory>

namespace zk {

class AuthService;
class OAuthLoginFlow;
class OAuthRepository;
class PageChrome;
class ShellSlot;
class StepUpVerifier;
class WalletLoginRepository;
struct ConfirmDialogArgs;

struct AccountLinkDeps {
    OAuthRepository* oauth = nullptr;           // required
    WalletLoginRepository* wallets = nullptr;   // required
    AuthService* auth = nullptr;                // required: the unbind facts, the refresh after a change
    std::function<StepUpVerifier*()> stepUp;    // none: a plan's refusal is shown
    std::function<bool(const QString& key)> featureOn;
    std::function<QCoro::Task<bool>(ConfirmDialogArgs)> confirm;  // none: never confirmed
    // A link-mode sign-in flow that runs onLinked after a committed link; none: nothing links.
    std::function<std::unique_ptr<OAuthLoginFlow>(std::function<void()> onLinked)> flowFactory;
    PageChrome* chrome = nullptr;      // default: one over shell
    const ShellSlot* shell = nullptr;  // the "/main" shell
};

class AccountLinkController : public BaseController {
    Q_OBJECT
public:
    explicit AccountLinkController(AccountLinkDeps deps, QObject* parent = nullptr);
    ~AccountLinkController() override;

    void onInit() override;

    const Rx<QList<LinkRow>>& links() const { return m_links; }
    const Rx<bool>& loaded() const { return m_loaded; }
    const Rx<QList<WalletLoginRow>>& walletRows() const { return m_walletRows; }
    const Rx<int>& walletMax() const { return m_walletMax; }
    const Rx<bool>& walletEnabled() const { return m_walletEnabled; }
    const Rx<bool>& walletBusy() const { return m_walletBusy; }
    bool walletAtLimit() const { return m_walletRows.get().size() >= m_walletMax.get(); }

    void load();
    void onLink(const QString& provider);
    void onUnlink(const QString& provider);
    void onUnlinkWalletLogin(const QString& address);

    QCoro::Task<> loadTask();
    QCoro::Task<> loadWallet();
    QCoro::Task<> unlinkTask(QString provider);
    QCoro::Task<> unlinkWalletTask(QString address);

private:
    QCoro::Task<> stepUp(Result first, QString path, Json body, int type, std::function<QCoro::Task<>()> after);
    QCoro::Task<> walletChanged();

    AccountLinkDeps m_deps;
    std::unique_ptr<PageChrome> m_ownChrome;
    std::unique_ptr<OAuthLoginFlow> m_flow;
    Rx<QList<LinkRow>> m_links;
    Rx<bool> m_loaded{false};
    Rx<QList<WalletLoginRow>> m_walletRows;
    Rx<int> m_walletMax{5};
    Rx<bool> m_walletEnabled{false};
    Rx<bool> m_walletBusy{false};
};

}  // namespace zk
