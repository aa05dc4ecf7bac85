#include "app/startup/register_wallet_ext.h"

#include "app/startup/wallet_ext_wc_binding.h"

#include "core/clock.h"
#include "core/keep_captures.h"
#include "core/registered_time.h"
#include "core/feature_gate/feature_gate.h"
#include "core/kv_box.h"
#include "core/registry.h"
#include "core/uncaught_error.h"
#include "features/wallet/ext/ext_signers.h"
#include "platform/wallet_signer.h"
#include "repositories/wallet/login/wallet_login_repository.h"
#include "services/account/auth/session_hooks.h"
#include "services/money/balance/balance_points.h"
#include "services/wallet/state/wallet_local_cleanup.h"
#include "services/wallet/state/wallet_store.h"
#include "services/wallet/ext/ext_pending_files.h"
#include "services/wallet/ext/ext_send_flow.h"
#include "services/wallet/ext/ext_wallet_service.h"
#include "services/wallet/ext/wc/wc_vault.h"

#include <QPointer>
#include <QStandardPaths>

#include <stdexcept>

namespace zk {

namespace register_wallet_ext_detail {

// The wallet store's view-source and injected-wallet settings of an account.
class StorePrefs : public ExtPrefs {
public:
    explicit StorePrefs(const WalletStores& stores) : m_prefs(stores) {}
    QString viewSrc(const QString& account) const override { return m_prefs.viewSrc(account); }
    void setViewSrc(const QString& account, const QString& key) override {
        if (!account.isEmpty()) m_prefs.setViewSrc(account, key);
    }
    QString extInjected(const QString& account) const override { return m_prefs.extInjected(account); }

private:
    WalletStoreExtPrefs m_prefs;
};

// The parts the registry owns for the process.
struct Parts {
    std::unique_ptr<FileExtPendingBox> box;
    std::unique_ptr<ExtPendingChanges> changes = std::make_unique<ExtPendingChanges>();
    std::unique_ptr<WcCleanupTable> table = std::make_unique<WcCleanupTable>();
    std::unique_ptr<BoxWcCleanFlags> flags =
        std::make_unique<BoxWcCleanFlags>([]() -> KvBox& { return KvBox::defaultBox(); });
    std::unique_ptr<WcCleanupRunner> runner;
    std::unique_ptr<StorePrefs> prefs;
    std::unique_ptr<ExtPendingFiles> files;
    std::unique_ptr<WcExtVault> vault;
};

QCoro::Task<> activeStep(QPointer<ExtWalletService> service, QString sn) {
    if (!service) co_return;
    try {
        auto activating = service->onAccountActive(std::move(sn));
        co_await activating;
    } catch (const std::exception& e) {
        qWarning().noquote() << "ext wallet" << e.what();
    }
}

QCoro::Task<> cleanStep(QPointer<ExtWalletService> service, WcCleanupRunner* runner, QString sn) {
    if (!service) co_return;
    auto cleaning = runner->run(std::move(sn), service->defaultCleaner());
    co_await cleaning;
}

}  // namespace register_wallet_ext_detail

WalletExtServices registerWalletExt(Registry& reg, WalletExtDeps deps) {
    namespace d = register_wallet_ext_detail;
    if (!deps.repository || !deps.stores || !deps.session)
        throw std::logic_error("the external wallets need the wallet repository, its stores and the session's hooks");
    const TimeSource time = deps.time ? *deps.time : TimeSource::system();
    auto* parts = reg.put(std::make_unique<d::Parts>(), {}, true);
    FileExtPendingBox::Options box;
    box.supportDir = [] { return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation); };
    parts->box = std::make_unique<FileExtPendingBox>(box);
    // The clean-up's limits run on the registered timers as they are when they start (a test may
    // register its own; a clean-up that outlives the app falls back to the system's).
    const OneShotTimerFactory cleanupTimers = deps.time ? registeredTime().oneShot : time.oneShot;
    parts->runner = std::make_unique<WcCleanupRunner>(parts->table.get(), parts->flags.get(), cleanupTimers);
    parts->prefs = std::make_unique<d::StorePrefs>(*deps.stores);

    ExtWalletService::Deps service;
    service.prefs = parts->prefs.get();
    service.repo = deps.repository;
    service.pendingBox = parts->box.get();
    service.pendingChanges = parts->changes.get();
    service.cleanup = parts->runner.get();
    service.timers = cleanupTimers;
    service.featureOn = [] { return FeatureGate::isOn(QStringLiteral("wallet")); };
    if (IWalletSigner* channel = deps.channel) {
        // The channel is a permanent entry put before this service, so it outlives it.
        service.walletExists = keepCaptures([channel](QString sn) -> QCoro::Task<bool> {
            auto asking = channel->walletExists(std::move(sn));
            co_return co_await asking;
        });
    }
    // The WalletConnect client behind the service's ports, over the process's one vault; without
    // that vault the service reports the host as unsupported and the bound list still works.
    if (auto* source = reg.tryFind<WcVaultSource>(); source && source->vault()) {
        auto* network = reg.put(std::make_unique<WcExtNetwork>(), {}, true);
        parts->vault = std::make_unique<WcExtVault>(source->vault());
        service.vault = parts->vault.get();
        service.hostFactory = wcExtHostFactory(source->vault(), network);
    }
    const ExtWcHostFactory hostFactory = service.hostFactory;
    WalletExtServices out;
    out.service = reg.put(std::make_unique<ExtWalletService>(std::move(service)), {}, true);
    // The payments the process's send pages follow, and the sweep of the others' receipts
    // that the wallet pages run.
    auto* tracking = out.tracking = reg.put(std::make_unique<ExtSendTracking>(), {}, true);
    out.sweep = reg.put(std::make_unique<ExtReceiptSweep>(out.service, deps.repository, tracking, time), {}, true);
    out.pendingBox = parts->box.get();
    out.pendingChanges = parts->changes.get();

    QPointer<ExtWalletService> ext(out.service);
    WcCleanupRunner* runner = parts->runner.get();
    SessionHooks& hooks = *deps.session;
    hooks.addSessionActive(QStringLiteral("ext wallet"), [ext](QString sn) { return d::activeStep(ext, std::move(sn)); });
    hooks.addSessionEnd(QStringLiteral("ext wallet"), [ext, runner](QString sn) {
        // The account's WalletConnect data is cleaned first; the service then lets the account go.
        runDetached(d::cleanStep(ext, runner, sn), QStringLiteral("ext wallet clean-up"));
        if (ext) ext->onSessionEnd();
    });
    hooks.addClearAccount(QStringLiteral("ext wallet"), [ext, runner](QString sn) { return d::cleanStep(ext, runner, std::move(sn)); });
    hooks.addWipeAccount(QStringLiteral("ext wallet"), [ext, runner](QString sn) { return d::cleanStep(ext, runner, std::move(sn)); });

    if (deps.cleanupPoints) {
        parts->files = std::make_unique<ExtPendingFiles>(parts->box.get(), parts->changes.get());
        deps.cleanupPoints->extPending = parts->files.get();
    }
    // Sign-ins with an external wallet: the account's service, or a throw-away one before login.
    PreloginExtSigner::Deps prelogin;
    prelogin.loginRepo = reg.tryFind<WalletLoginRepository>();
    prelogin.hostFactory = hostFactory;
    prelogin.vault = parts->vault.get();
    prelogin.timers = time.oneShot;
    auto* signers = out.signers = reg.put(std::make_unique<ExtSigners>(out.service, std::move(prelogin)), {}, true);
    if (deps.ports) deps.ports->signers = signers;
    if (deps.balance) deps.balance->receiveExtPayerKey = [ext](QString sn) { return ext ? ext->defaultPayerKey(sn) : QString(); };
    return out;
}

}  // namespace zk
