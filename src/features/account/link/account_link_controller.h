// "/main/account_link": the identities (Google, Apple, Microsoft) linked to
// the account and its wallet logins. Linking runs the browser sign-in flow
// in link mode; unlinking an identity or a wallet login asks first, and a
// wallet login goes only while the unbind rules keep another way in. A wallet
// login is added by signing the server's challenge with the account's own
// wallet or an external one; the key never leaves the wallet's source.
#pragma once

#include "core/controller/base_controller.h"
#include "models/account/common/account_settings_text.h"
#include "models/account/step_up/step_up_records.h"

#include <QList>

#include <functional>
#include <memory>
#include <optional>

namespace zk {

class AuthService;
class OAuthLoginFlow;
class OAuthRepository;
class PageChrome;
class ShellSlot;
class StepUpVerifier;
class WalletLoginRepository;
class WalletSignSource;
struct ConfirmDialogArgs;

struct AccountLinkDeps {
    OAuthRepository* oauth = nullptr;           // required
    WalletLoginRepository* wallets = nullptr;   // required
    AuthService* auth = nullptr;                // the unbind facts, the refresh after a change
    std::function<StepUpVerifier*()> stepUp;    // none: a plan's refusal is shown
    std::function<bool(const QString& key)> featureOn;
    std::function<QCoro::Task<bool>(ConfirmDialogArgs)> confirm;  // none: never confirmed
    // A link-mode sign-in flow that runs onLinked after a committed link; none: nothing links.
    std::function<std::unique_ptr<OAuthLoginFlow>(std::function<void()> onLinked)> flowFactory;
    // The account's sign source of a kind ("local", "external"); none: nothing signs.
    std::function<std::shared_ptr<WalletSignSource>(const QString& kind)> signSource;
    // The account's local wallet address, lower-cased, "" when none; none: no local wallet.
    std::function<QCoro::Task<QString>()> localAddress;
    // The curated wallet apps, read once so that their logos can be found; none: no logos.
    std::function<QCoro::Task<>()> loadCurated;
    // The logo asset of the curated app a wallet names itself as; "" when none matches.
    std::function<QString(const QString& walletName)> curatedLogo;
    // The add sheet offering the kinds that are available; the kind picked, none when closed.
    std::function<QCoro::Task<std::optional<QString>>(bool local, bool external)> pickAdd;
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
    const Rx<bool>& localAddable() const { return m_localAddable; }
    const Rx<bool>& externalUsable() const { return m_externalUsable; }
    const QString& localAddress() const { return m_localAddress; }
    bool walletAtLimit() const { return m_walletRows.get().size() >= m_walletMax.get(); }
    // The server offers wallet login and the feature is on.
    bool walletAddAllowed() const;
    // The logo asset of the row's wallet app; "" for this device's wallet, an unnamed or an unknown app.
    QString walletLogo(const WalletLoginRow& row) const;

    void load();
    void onLink(const QString& provider);
    void onUnlink(const QString& provider);
    void onUnlinkWalletLogin(const QString& address);
    // The add button: the sheet, then onAddWalletLogin of the kind picked.
    void onAddTapped();
    // "local" or "external".
    void onAddWalletLogin(const QString& kind);

    QCoro::Task<> loadTask();
    QCoro::Task<> loadWallet();
    QCoro::Task<> unlinkTask(QString provider);
    QCoro::Task<> unlinkWalletTask(QString address);
    QCoro::Task<> pickAddTask();
    QCoro::Task<> addWalletTask(QString kind);

private:
    QCoro::Task<> stepUp(Result first, QString path, Json body, int type, std::function<QCoro::Task<>()> after,
                         bool walletStep = false);
    QCoro::Task<> addWalletSteps(QString kind);
    QCoro::Task<> probeSigners(bool externalAllowed, bool externalRows);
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
    Rx<bool> m_localAddable{false};
    Rx<bool> m_externalUsable{false};
    QString m_localAddress;
};

}  // namespace zk
