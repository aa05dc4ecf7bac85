#include "services/step_up/wallet_ports.h"

#include "core/registry.h"
#include "core/translator.h"
#include "services/step_up/wallet_sign_source.h"

namespace zk {

namespace wallet_ports_detail {

// This device has no wallet vault yet: it cannot hold wallet keys or sign.
class NoWalletVault : public WalletVault {
public:
    bool supportsWalletSigning() const override { return false; }
    QCoro::Task<> capabilityReady() override { co_return; }
    QCoro::Task<bool> walletExists(QString) override { co_return false; }
    // Without co_return or co_await this is an ordinary function, not a coroutine, so the
    // exception leaves at the call itself and no task is ever returned. Callers must have the call
    // inside their try block, not just a later co_await.
    QCoro::Task<QString> evmAddress(QString) override { throw unavailable(); }
    QCoro::Task<QString> signDigest(QString, QString, QString, WalletUnlock) override { throw unavailable(); }
    QCoro::Task<bool> biometricAvailable() override { co_return false; }
    QCoro::Task<bool> biometricOn(QString) override { co_return false; }
    QCoro::Task<WalletVaultStatus> status(QString) override { co_return WalletVaultStatus{}; }
    QCoro::Task<QByteArray> derivePasswordKey(QString, QString) override { throw unavailable(); }
    QCoro::Task<> verifyPassword(QString, QByteArray) override { throw unavailable(); }

    static WalletException unavailable() {
        return WalletException(WalletException::Kind::unavailable, tr(QStringLiteral("wallet_unavailable")));
    }
};

// No wallet can be staged before login on this device.
class NoPreloginStash : public WalletPreloginStash {
public:
    QCoro::Task<QString> newStagingSn() override { throw NoWalletVault::unavailable(); }
    // Nothing was ever staged, so there is nothing to drop.
    QCoro::Task<> discard(QString) override { co_return; }
    // Reports failure through its result instead of throwing, so a caller handles it as an
    // ordinary outcome of adoption.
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
    QCoro::Task<QString> signSiwe(Json) override { throw WalletSignFailed(); }
};

class NoExtSigners : public ExtSignerFactory {
public:
    // The factory hands out a real object, not null; the failure comes only when signSiwe is
    // called on it.
    std::shared_ptr<ExtLoginSigner> loggedIn() override { return std::make_shared<NoExtSigner>(); }
    std::shared_ptr<ExtLoginSigner> prelogin() override { return std::make_shared<NoExtSigner>(); }
};

template <typename I, typename Impl>
void putIfMissing() {
    auto& reg = Registry::instance();
    // The check and the put are separate steps, and a second call of registerWalletPortDefaults
    // finds the entries present and changes nothing.
    if (!reg.isRegistered<I>()) reg.put<I>(std::unique_ptr<I>(new Impl), {}, true);
}

}  // namespace wallet_ports_detail

void registerWalletPortDefaults() {
    namespace d = wallet_ports_detail;
    d::putIfMissing<WalletVault, d::NoWalletVault>();
    d::putIfMissing<WalletPreloginStash, d::NoPreloginStash>();
    d::putIfMissing<WalletPreloginSetup, d::NoPreloginSetup>();
    d::putIfMissing<WalletAddressRegistrar, d::NoAddressRegistrar>();
    d::putIfMissing<ExtSignerFactory, d::NoExtSigners>();
}

}  // namespace zk
