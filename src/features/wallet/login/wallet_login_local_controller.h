// The local wallet login page: the person creates or imports a wallet in the
// wallet setup pages run before login, and that wallet signs the login. A
// staging number is reserved per attempt; a wallet that does not reach the
// login flow is discarded here and its key wiped.
#pragma once

#include "layout/guide_layout_controller.h"
#include "services/account/step_up/wallet_login_flow.h"
#include "services/account/step_up/wallet_ports.h"

#include <QString>

#include <functional>
#include <memory>

namespace zk {

struct WalletLoginLocalDeps {
    // Opens the setup page of a mode ("create", "import") for the handoff;
    // the session it handed back, none when the person left (or there is no
    // setup page).
    std::function<QCoro::Task<WalletPreloginSessionPtr>(QString mode, WalletPreloginHandoffPtr handoff)> openSetup;
    // Toasts (default: the snackbar).
    std::function<void(const QString& text, MessageType type)> say;
    // None: no wallet can be staged here.
    WalletPreloginStash* stash = nullptr;
    // The login flow's hooks; its stash is this one when it has none.
    WalletLoginHooks flow;
    // The "/guide" shell the page's bar goes to, and the app lock put off until sign-in.
    const ShellSlot* shell = nullptr;
    GuideLoginGate* loginGate = nullptr;
};

class WalletLoginLocalController : public GuideLayoutController {
    Q_OBJECT
public:
    explicit WalletLoginLocalController(WalletLoginLocalDeps deps = {});
    ~WalletLoginLocalController() override;

    void onInit() override;

    const Rx<bool>& busy() const { return m_busy; }
    // The whole local login for "create" or "import"; nothing while one runs.
    void start(const QString& mode);
    QCoro::Task<> startTask(QString mode);

private:
    WalletLoginFlow& flow();

    WalletLoginLocalDeps m_deps;
    Rx<bool> m_busy{false};
    std::unique_ptr<WalletLoginFlow> m_flow;
};

}  // namespace zk
