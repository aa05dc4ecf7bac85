// Sign-in by wallet signature: a login handle, a login request answered with
// a plan whose central step is a wallet signature, the step-up dialog, then
// either the account's session or, for a wallet without an account, a new
// account after the person confirms. A local wallet made before login is
// adopted into the account or discarded, and its key wiped, on every path.
#pragma once

#include "core/async_util.h"
#include "core/json.h"
#include "core/snackbar_util.h"
#include "services/account/step_up/step_up_request.h"
#include "services/account/step_up/wallet_ports.h"
#include "services/account/step_up/wallet_sign_source.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>

namespace zk {

class AuthService;
class SignKeyStore;
class StepUpVerifier;
class WalletLoginRepository;

// The operations a run uses (start-up makes them with walletLoginHooksOver,
// tests hand in fakes).
struct WalletLoginHooks {
    // Opens the step-up dialog; completes when it has closed.
    std::function<QCoro::Task<>(StepUpRequest request, StepUpCompletion onFinish)> openValidate;
    // Creates the device signing key under a login name; its public key text.
    std::function<QCoro::Task<QString>(QString loginName)> makeKey;
    std::function<QCoro::Task<bool>(QString address)> confirmRegister;
    // Starts the session from the final reply.
    std::function<QCoro::Task<>(Json reply)> completeLogin;
    std::function<QCoro::Task<>(QString sn, WalletUnlock unlock)> registerAddresses;
    std::function<QCoro::Task<>(QString loginName, QString sn)> bindKey;
    std::function<QCoro::Task<>(QString loginName)> dropKey;
    std::function<void(const QString& text, MessageType type)> say;
    WalletLoginRepository* repo = nullptr;
    WalletPreloginStash* stash = nullptr;
    WalletVault* vault = nullptr;
};

// What the system's own hooks run over; a service left null makes its hooks
// fail when called.
struct WalletLoginServices {
    WalletLoginRepository* repo = nullptr;
    SignKeyStore* keys = nullptr;
    AuthService* auth = nullptr;          // starts the session
    StepUpVerifier* stepUp = nullptr;     // the step-up dialog
    const WalletPorts* wallet = nullptr;  // vault, stash, registrar, the register question
};

// The hooks over services; those given already has are kept.
WalletLoginHooks walletLoginHooksOver(const WalletLoginServices& services, WalletLoginHooks given = {});

class WalletLoginFlow {
public:
    explicit WalletLoginFlow(WalletLoginHooks hooks = {});
    ~WalletLoginFlow();
    WalletLoginFlow(const WalletLoginFlow&) = delete;
    WalletLoginFlow& operator=(const WalletLoginFlow&) = delete;

    bool running() const { return m_running; }

    // The login signed by an external wallet through signer.
    QCoro::Task<> runExternal(std::shared_ptr<ExtLoginSigner> signer);
    // The login signed by a wallet made before login; the session is wiped by
    // the end of the run, and its staged wallet discarded unless adopted.
    QCoro::Task<> runLocal(WalletPreloginSessionPtr session);

private:
    struct Run;
    QCoro::Task<> run(WalletSignSourcePtr source, WalletPreloginSessionPtr local);
    static QCoro::Task<> steps(std::shared_ptr<const WalletLoginHooks> hooks, std::shared_ptr<Run> state);
    static QCoro::Task<> finish(std::shared_ptr<const WalletLoginHooks> hooks, std::shared_ptr<Run> state,
                                QString account, Json reply, QString confirmedAddress, bool isNew);
    static QCoro::Task<> drop(std::shared_ptr<const WalletLoginHooks> hooks, WalletPreloginSessionPtr session);

    std::shared_ptr<const WalletLoginHooks> m_hooks;
    bool m_running = false;
    WalletPreloginSessionPtr m_session;
    Liveness m_live;
};

}  // namespace zk
