// The common base of the wallet setup pages (create, import, backup and the
// software-wallet notice). It decides when a page opens whether it may run at
// all and with which first step (the gate), fixes the account the page acts
// on, locks the vault when the page is left and gives the pages their shared
// finishing steps: the first registration of a new wallet's addresses, the
// fresh wallet state, the backed-up flag and the way back.
//
// With a pre-login handoff the page acts on the staging number instead, keeps
// away from the server and hands a WalletPreloginSession back.
#pragma once

#include "core/clock.h"
#include "core/controller/base_controller.h"
#include "models/wallet/common/wallet_exception.h"
#include "platform/wallet_signer.h"
#include "routing/app_pages.h"
#include "services/account/step_up/wallet_ports.h"
#include "services/wallet/state/wallet_registration.h"

#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <any>
#include <exception>
#include <functional>
#include <memory>
#include <optional>

namespace zk {

class AppLifecycle;
class PageChrome;
class ShellSlot;
class WalletAutoLock;
class WalletPassword;
class WalletStore;
class WalletStores;

enum class WalletPageKind { softIntro, import, create, backup };

// What every setup page is built with; the setup's register function fills it.
struct WalletSetupDeps {
    IWalletSigner* channel = nullptr;    // required: the vault
    WalletPassword* password = nullptr;  // required
    const WalletStores* stores = nullptr;  // required
    AppLifecycle* lifecycle = nullptr;   // none: no auto-lock while a page is open
    TimeSource time;
    // The signed-in account; "" when none.
    std::function<QString()> accountSn;
    // Whether the server lists a registered address of the account; throws or
    // answers none when it cannot tell.
    std::function<QCoro::Task<std::optional<bool>>(QString sn)> hasRegistered;
    // Registers the account's addresses, proving each with the vault.
    std::function<QCoro::Task<WalletRegistration>(QString sn, WalletKeyUnlock unlock, WalletConfirmReplace confirm)>
        registerAddresses;
    WalletConfirmReplace confirmReplace;  // none: a takeover is declined
    std::function<void()> leave;          // one step back
    std::function<void(RouteId, QVariantMap arguments)> go;  // replaces the page
    std::function<void(QString text, MessageType type)> say;
    // Hands the pre-login page's session (or none) back to the sign-in.
    std::function<void(WalletPreloginSessionPtr)> backWith;
    // After a wallet was made: the wallet home loads again.
    std::function<void()> walletChanged;
    // Drops a staged pre-login wallet; none: nothing to drop.
    std::function<QCoro::Task<>(QString stagingSn)> discardStaged;
    const ShellSlot* shell = nullptr;  // the title goes to its bar; none: kept to the page
    // Keeps screen captures out of the window while alive() holds; answers the
    // release. None: the words are only hidden, never protected.
    std::function<std::function<void()>(std::function<bool()> alive)> holdSecure;
};

// What one visit is opened with.
struct WalletFlowArgs {
    WalletPreloginHandoffPtr prelogin;
    bool riskAccepted = false;  // the risk statements were accepted elsewhere
};

// The risk statements of a wallet whose keys are kept in software: the keys, and their texts.
QStringList walletSoftRiskKeys(WalletTier tier);
QStringList walletSoftRiskTexts(WalletTier tier);
// The text of a vault failure while creating or importing; "wallet_create_failed" when it has none.
QString walletCreateErrorText(std::exception_ptr error);
// The text of a failed unlock: the vault's own, else "wallet_unlock_failed".
QString walletUnlockErrorText(std::exception_ptr error);
// The text of a failed look-up of the wallet.
QString walletExistsErrorText(const IWalletSigner& vault, std::exception_ptr error);

// Overwrite the characters, shared copies included, before they are let go.
void walletWipeText(QString& text);
void walletWipeWords(QStringList& words);

// True when route arguments are a map whose "riskAccepted" is the flag true.
bool walletRiskAcceptedArg(const std::any& arguments);

class WalletFlowController : public BaseController {
    Q_OBJECT
public:
    WalletFlowController(WalletPageKind kind, WalletSetupDeps deps, WalletFlowArgs args, QObject* parent = nullptr);
    ~WalletFlowController() override;

    void onInit() override;
    void onClose() override;

    WalletPageKind kind() const { return m_kind; }
    const QString& sn() const { return m_sn; }
    bool closed() const { return m_closed; }
    const Rx<bool>& ready() const { return m_ready; }
    bool software() const { return m_deps.channel->walletTier() != WalletTier::hardware; }
    bool prelogin() const { return static_cast<bool>(m_args.prelogin); }
    const WalletFlowArgs& args() const { return m_args; }
    // The window's protected mode for the scopes that show words.
    const auto& secureHold() const { return m_deps.holdSecure; }
    // A vault operation runs that leaving the page must not cut short.
    virtual bool nativeBusy() const { return false; }

    // The text the create and import pages show after the first registration.
    static QString registerSummary(const std::optional<WalletRegistration>& outcome);

Q_SIGNALS:
    // The page closed and wiped what it held; its view drops the widgets that showed it.
    void secretsWiped();

protected:
    // The page's first step once the gate let it start.
    virtual void start() = 0;
    // Drops or zero-fills what the page holds; run on close.
    virtual void wipeSecrets() {}

    QCoro::Task<> gate();
    void refuse(const QString& text);
    // Registers the new wallet's addresses with its password key, which is
    // zero-filled before this completes, whatever the outcome.
    QCoro::Task<std::optional<WalletRegistration>> firstRegister(QByteArray key);
    QCoro::Task<bool> saveFreshState(bool backedUp);
    QCoro::Task<bool> saveBackedUp();
    QCoro::Task<bool> existsAfterFailure();
    void backHome();
    void abandonPrelogin();
    void say(const QString& text, MessageType type) const;

    IWalletSigner& channel() const { return *m_deps.channel; }
    WalletPassword& password() const { return *m_deps.password; }
    WalletStore store() const;
    const WalletSetupDeps& deps() const { return m_deps; }
    // The shell's bar while the page is open; null without a shell.
    PageChrome* chrome() const { return m_chrome.get(); }

private:
    WalletPageKind m_kind;
    WalletSetupDeps m_deps;
    WalletFlowArgs m_args;
    QString m_sn;
    bool m_closed = false;
    Rx<bool> m_ready{false};
    std::unique_ptr<WalletAutoLock> m_autoLock;
    std::unique_ptr<PageChrome> m_chrome;
};

}  // namespace zk
