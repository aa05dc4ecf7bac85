/*
 * Answers the wallet ports on a device where nothing else fills them: capability questions get a
 * plain no, and work that needs a key or a signature fails with an error. WalletPortDefaults owns
 * one fallback for each of five ports, and fillMissing lends them out as raw pointers, so users of
 * those ports can call them without a null check. The defaults must therefore outlive the ports
 * they filled.
 */
#include "services/account/step_up/wallet_ports.h"

#include "core/translator.h"
#include "services/account/step_up/wallet_sign_source.h"

namespace zk {

namespace wallet_ports_detail {

// This device has no wallet vault yet: it cannot hold wallet keys or sign.
class NoWalletVault : public WalletVault {
public:
    bool supportsWalletSigning() const override { return false; }
    QCoro::Task<> capabilityReady() override { co_return; }
    QCoro::Task<bool> walletExists(QString) override { co_return false; }
    // With no co_await or co_return in the body this is an ordinary function, so it throws at the
    // call itself, before a task exists; a caller's try block must cover the call and not just the
    // await.
    QCoro::Task<QString> evmAddress(QString) override { throw unavailable(); }
    QCoro::Task<QString> signDigest(QString, QString, QString, WalletUnlock) override { throw unavailable(); }
    QCoro::Task<bool> biometricAvailable() override { co_return false; }
    QCoro::Task<bool> biometricOn(QString) override { co_return false; }
    QCoro::Task<WalletVaultStatus> status(QString) override { co_return WalletVaultStatus{}; }
    QCoro::Task<QByteArray> derivePasswordKey(QString, QString) override { throw unavailable(); }
    QCoro::Task<> verifyPassword(QString, QByteArray) override { throw unavailable(); }

    static WalletException unavailable() {
        return WalletException(WalletError::unsupported, tr(QStringLiteral("wallet_unavailable")));
    }
};

// No wallet can be staged before login on this device.
class NoPreloginStash : public WalletPreloginStash {
public:
    QCoro::Task<QString> newStagingSn() override { throw NoWalletVault::unavailable(); }
    // Nothing was ever staged, so there is nothing to drop.
    QCoro::Task<> discard(QString) override { co_return; }
    // Answers an outcome rather than throwing, unlike newStagingSn.
    QCoro::Task<AdoptOutcome> adopt(WalletPreloginSessionPtr, QString, QString) override { co_return AdoptOutcome::failed; }
};

class NoPreloginSetup : public WalletPreloginSetup {
public:
    QCoro::Task<WalletPreloginSessionPtr> open(QString, WalletPreloginHandoffPtr) override {
        throw NoWalletVault::unavailable();
    }
};

class NoAddressRegistrar : public WalletAddressRegistrar {
public:
    QCoro::Task<> registerAddresses(QString, WalletUnlock) override { throw NoWalletVault::unavailable(); }
};

// No external-wallet connection on this device.
class NoExtSigner : public ExtLoginSigner {
public:
    // Raises a signing error, as signSiwe promises, and not a WalletException, which
    // ExternalWalletSignSource would pass on unmapped.
    QCoro::Task<QString> signSiwe(Json) override { throw WalletSignFailed(); }
};

class NoExtSigners : public ExtSignerFactory {
public:
    std::shared_ptr<ExtLoginSigner> loggedIn() override { return std::make_shared<NoExtSigner>(); }
    std::shared_ptr<ExtLoginSigner> prelogin() override { return std::make_shared<NoExtSigner>(); }
};

}  // namespace wallet_ports_detail

WalletPortDefaults::WalletPortDefaults()
    : m_vault(std::make_unique<wallet_ports_detail::NoWalletVault>()),
      m_stash(std::make_unique<wallet_ports_detail::NoPreloginStash>()),
      m_setup(std::make_unique<wallet_ports_detail::NoPreloginSetup>()),
      m_registrar(std::make_unique<wallet_ports_detail::NoAddressRegistrar>()),
      m_signers(std::make_unique<wallet_ports_detail::NoExtSigners>()) {}

WalletPortDefaults::~WalletPortDefaults() = default;

// Writes only the empty points, so a vault filled earlier stays. The password sheet and the
// register question can still be empty afterwards, and code using them has to check.
void WalletPortDefaults::fillMissing(WalletPorts& ports) const {
    if (!ports.vault) ports.vault = m_vault.get();
    if (!ports.stash) ports.stash = m_stash.get();
    if (!ports.setup) ports.setup = m_setup.get();
    if (!ports.registrar) ports.registrar = m_registrar.get();
    if (!ports.signers) ports.signers = m_signers.get();
}

}  // namespace zk
