#include "app/startup/register_wallet.h"

#include "core/controller/dialogs.h"
#include "core/kv_box.h"
#include "core/registry.h"
#include "locales/locales.h"
#include "platform/wallet_signer.h"
#include "repositories/wallet/common/wallet_repository.h"
#include "services/account/auth/auth_service.h"
#include "services/account/auth/session_hooks.h"
#include "services/account/step_up/wallet_proof.h"
#include "services/wallet/state/pay_crypto_assets.h"
#include "services/wallet/state/wallet_auto_lock.h"
#include "services/wallet/state/wallet_local_cleanup.h"
#include "services/wallet/state/wallet_removal_confirm.h"
#include "services/wallet/state/wallet_store.h"

#include <QPointer>

#include <stdexcept>

namespace zk {

namespace register_wallet_detail {

QCoro::Task<> removeAccountStep(WalletLocalCleanup* cleanup, QString sn) {
    auto removing = cleanup->removeAccount(std::move(sn));
    co_await removing;
}

QCoro::Task<> wipeStep(WalletLocalCleanup* cleanup, QStringList sns, bool keepWallets) {
    if (keepWallets) co_return;
    auto wiping = cleanup->wipeAll(std::move(sns));
    co_await wiping;
}

QCoro::Task<> resetViewNetStep(const WalletStores* stores, QString sn) {
    stores->resetViewNetFor(sn);
    co_return;
}

// The window's danger dialog; no window, no answer.
QCoro::Task<bool> windowConfirm(ConfirmDialogArgs args) {
    Dialogs* dialogs = windowDialogs();
    if (!dialogs) co_return false;
    auto asking = dialogs->confirmDialog(std::move(args));
    const bool yes = co_await asking;
    co_return yes;
}

}  // namespace register_wallet_detail

WalletServices registerWallet(Registry& reg, WalletDeps deps) {
    namespace d = register_wallet_detail;
    if (!deps.http || !deps.session || !deps.cleanupPoints) {
        throw std::logic_error("the wallet needs the transport, the session's hooks and the clean-up's points");
    }
    WalletServices out;
    out.repository = reg.put(std::make_unique<WalletRepository>(deps.http), {}, true);

    WalletStoreEnv env;
    env.box = [] () -> KvBox& { return KvBox::defaultBox(); };
    if (const Locales* locales = deps.locales) env.lang = [locales] { return locales->present().get(); };
    QPointer<AuthService> auth(deps.auth);
    env.currentSn = [auth]() -> std::optional<QString> {
        if (!auth) return std::nullopt;
        return auth->loggedIn().get() ? auth->sn() : QString();
    };
    env.eip55 = [](const QString& address) { return wallet_proof::checksumAddress(address.toLower()); };
    out.stores = reg.put(std::make_unique<WalletStores>(std::move(env)), {}, true);

    WalletLocalCleanup::Deps cleanup;
    cleanup.stores = out.stores;
    cleanup.points = deps.cleanupPoints;
    out.cleanup = reg.put(std::make_unique<WalletLocalCleanup>(std::move(cleanup)), {}, true);

    // Every session starts on the main net's view, and the ending one leaves it there.
    SessionHooks& hooks = *deps.session;
    const WalletStores* stores = out.stores;
    hooks.addSessionActive(QStringLiteral("wallet view net"), [stores](QString sn) { return d::resetViewNetStep(stores, sn); });
    hooks.addSessionEnd(QStringLiteral("wallet view net"), [stores](QString sn) { stores->resetViewNetFor(sn); });
    WalletLocalCleanup* wallets = out.cleanup;
    hooks.addClearAccount(QStringLiteral("wallet"), [wallets](QString sn) { return d::removeAccountStep(wallets, sn); });
    hooks.addWipeDevice(QStringLiteral("wallet"), [wallets](QStringList sns, bool keepWallets) {
        return d::wipeStep(wallets, std::move(sns), keepWallets);
    });
    if (deps.auth) {
        AuthUiPorts ports = deps.auth->uiPorts();
        ports.confirmWalletWipe = [wallets](QStringList sns) { return confirmWalletWipeAll(wallets, &d::windowConfirm, std::move(sns)); };
        deps.auth->setUiPorts(std::move(ports));
    }
    // The crypto rows the pay pages offer next to the balance.
    if (deps.channel) {
        PayCryptoAssetsLoader::Deps pay;
        pay.repo = out.repository;
        pay.vault = deps.channel;
        pay.stores = out.stores;
        pay.sn = [auth]() -> QString { return auth && auth->loggedIn().get() ? auth->sn() : QString(); };
        out.payAssets = reg.put(std::make_unique<PayCryptoAssetsLoader>(std::move(pay)), {}, true);
    }
    // The vault locks when the app goes to the background or stays inactive.
    if (deps.lifecycle && deps.channel) {
        IWalletSigner* channel = deps.channel;
        out.autoLock = reg.put(std::make_unique<WalletAutoLock>(*deps.lifecycle, [channel] { channel->walletLockNow(); }), {}, true);
    }
    return out;
}

}  // namespace zk
