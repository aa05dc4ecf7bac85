/*
 * Builds the wallet's setup services in the registry and fills the slots that the wallet login and
 * the clean-up read. The step-up object comes first, because the registrar calls back into it when
 * an address has to be replaced; the registrar is then wrapped for the login. The stash is made
 * only if a WalletPassword is already registered, so the vault's start-up has to run before this
 * one.
 */
#include "app/startup/register_wallet_setup.h"

#include "core/clock.h"
#include "core/net/session_gateway.h"
#include "core/registry.h"
#include "features/wallet/setup/wallet_prelogin_stash.h"
#include "services/account/step_up/step_up_verifier.h"
#include "services/account/step_up/wallet_ports.h"
#include "services/account/step_up/wallet_step_up.h"
#include "services/wallet/state/wallet_password.h"
#include "services/wallet/state/wallet_registration.h"

#include <stdexcept>

namespace zk {

namespace register_wallet_setup_detail {

// The wallet login's registrar: the main net, no question before a takeover
// (the step-up's own verification is the consent).
class LoginRegistrar : public WalletAddressRegistrar {
public:
    explicit LoginRegistrar(WalletRegistrar& registrar) : m_registrar(registrar) {}
    // Translates the login's unlock into the vault's own kind. unlock.key is read only when the
    // kind is not biometric.
    QCoro::Task<> registerAddresses(QString sn, WalletUnlock unlock) override {
        WalletKeyUnlock key = unlock.kind == WalletUnlock::Kind::biometric ? WalletKeyUnlock::byBiometrics()
                                                                            : WalletKeyUnlock::password(unlock.key);
        auto run = m_registrar.registerAddresses(std::move(sn), {}, WalletNet::mainnet, std::move(key));
        co_await run;
    }

private:
    // Not owned: the registrar is put into the registry before this wrapper, so the reverse
    // teardown destroys the wrapper first.
    WalletRegistrar& m_registrar;
};

}  // namespace register_wallet_setup_detail

WalletSetupServices registerWalletSetup(Registry& reg, WalletSetupStartDeps deps) {
    namespace d = register_wallet_setup_detail;
    // Checked before the first put, so a refused call leaves the registry as it was. deps.cleanup
    // is not checked because it may be null.
    if (!deps.ports || !deps.channel || !deps.repository || !deps.stores)
        throw std::logic_error("the wallet setup needs its ports, the vault channel, the repository and the stores");
    WalletSetupServices out;
    // The dialog comes with the window; until then a verification plan ends the change.
    Registry* registry = &reg;
    // The verifier is looked up at each call, not captured now, so one registered later is found
    // and a missing one gives null.
    out.stepUp = reg.put(std::make_unique<WalletStepUp>(*deps.repository, [registry] { return registry->tryFind<StepUpVerifier>(); }),
                         {}, true);
    WalletStepUp* stepUp = out.stepUp;
    out.registrar = reg.put(std::make_unique<WalletRegistrar>(
                                *deps.channel, *deps.repository, *deps.stores,
                                [stepUp](QString family, QString address, WalletNet net, WalletReplaceProof proof) {
                                    // The raw pointer stays valid for the registrar's whole life,
                                    // as the step-up object was registered earlier and is torn
                                    // down later.
                                    return stepUp->replaceAddress(std::move(family), std::move(address), net, std::move(proof));
                                }),
                            {}, true);
    deps.ports->registrar = reg.put(std::make_unique<d::LoginRegistrar>(*out.registrar), {}, true);

    if (auto* password = reg.tryFind<WalletPassword>()) {
        WalletStashDeps stash;
        stash.vault = deps.channel;
        stash.password = password;
        stash.stores = deps.stores;
        const TimeSource* time = reg.tryFind<TimeSource>();
        stash.clock = time ? time->clock : &Clock::system();
        // Asked anew at each call, so the stash follows the account that is signed in at that
        // moment. Signed out, or without a gateway, it gets an empty string.
        stash.sessionSn = [] {
            const SessionGateway* s = tryFind<SessionGateway>();
            return s && s->isLoggedIn() ? s->sn() : QString();
        };
        out.stash = reg.put(std::make_unique<WalletVaultStash>(std::move(stash)), {}, true);
        deps.ports->stash = out.stash;
        if (deps.cleanup) deps.cleanup->staging = out.stash;
    }
    return out;
}

}  // namespace zk
