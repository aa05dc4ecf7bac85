#include "features/wallet_send/wallet_send_entry.h"

#include "features/wallet_send/wallet_send_presets.h"
#include "platform/wallet_core/wallet_address.h"
#include "routing/app_pages.h"
#include "routing/navigation.h"

namespace zk {

WalletSendPreset walletTransferPreset(const QString& peerSn, const QString& peerName, const QString& source,
                                      std::function<void(const WalletTransferOutcome&)> onSent) {
    WalletSendPreset preset;
    preset.peer = peerSn;
    preset.name = peerName;
    preset.source = source == QLatin1String("news") ? QStringLiteral("news") : QStringLiteral("chat");
    if (preset.source == QLatin1String("news")) {
        preset.net = WalletNet::mainnet;
        preset.amountPresets = true;  // a tip offers the quick amounts
    }
    preset.onSent = std::move(onSent);
    return preset;
}

bool startWalletTransfer(const QString& peerSn, const QString& peerName, const QString& source,
                         std::function<void(const WalletTransferOutcome&)> onSent) {
    if (peerSn.isEmpty()) return false;
    return openRoute(RouteId::mainWalletSend, {}, walletTransferPreset(peerSn, peerName, source, std::move(onSent)));
}

WalletSendPreset walletLockedPreset(const QString& peerSn, const QString& peerName, WalletLockTo lock,
                                    std::function<void(const WalletTransferOutcome&)> onSent) {
    WalletSendPreset preset;
    preset.peer = peerSn;
    preset.name = peerName;
    preset.source = QStringLiteral("wallet");
    preset.net = WalletNet::mainnet;
    preset.lock = std::move(lock);
    preset.onSent = std::move(onSent);
    return preset;
}

bool startWalletTransferLocked(const QString& peerSn, const QString& peerName, WalletLockTo lock,
                               std::function<void(const WalletTransferOutcome&)> onSent) {
    if (peerSn.isEmpty()) return false;
    return openRoute(RouteId::mainWalletSend, {}, walletLockedPreset(peerSn, peerName, std::move(lock), std::move(onSent)));
}

WalletSendPreset walletMerchantPreset(WalletMerchantPay merchant, const QString& payer,
                                      std::function<void(const WalletTransferOutcome&)> onSent) {
    WalletSendPreset preset;
    preset.source = QStringLiteral("shop");
    preset.net = WalletNet::mainnet;
    preset.payer = payer;
    preset.merchant = std::move(merchant);
    preset.onSent = std::move(onSent);
    return preset;
}

QCoro::Task<WalletMerchantStart> startWalletMerchantPay(bool external, WalletMerchantPay merchant,
                                                        std::function<void(const WalletTransferOutcome&)> onSent,
                                                        WalletMerchantPayDeps deps) {
    if (!merchant.valid()) co_return WalletMerchantStart::invalid;
    bool own = false;
    bool* starting = deps.starting ? deps.starting : &own;
    if (*starting) co_return WalletMerchantStart::busy;
    *starting = true;
    struct Clear {
        bool* flag;
        ~Clear() { *flag = false; }
    };
    QString payer;
    {
        const Clear clearing{starting};
        const QString sn = deps.sn ? deps.sn() : QString();
        if (external) {
            payer = deps.externalPayer ? deps.externalPayer(sn) : QString();
            if (payer.isEmpty()) co_return WalletMerchantStart::noExternal;
        } else {
            // The local wallet only: no external payer, no sign-request page.
            WalletCryptoRouteDeps local;
            local.channel = deps.channel;
            local.busy = deps.busy;
            auto deciding = walletCryptoRoute(std::move(local), sn, WalletNet::mainnet);
            const WalletCryptoRoute route = co_await deciding;
            if (route.route != RouteId::mainWalletSend || !route.payer.isEmpty()) co_return WalletMerchantStart::noLocal;
        }
    }
    if (deps.open) {
        auto opening = deps.open(walletMerchantPreset(std::move(merchant), payer, std::move(onSent)));
        co_await opening;
    }
    co_return WalletMerchantStart::opened;
}

QString walletExternalPayerOf(const ExtWalletService* service, const QString& sn) {
    if (!service || !service->available() || service->listState().get() != ExtListState::ok) return {};
    const QList<ExtAddress> bound = service->bound().get();
    if (bound.isEmpty()) return {};
    const QString payer = service->defaultPayerKey(sn);
    if (!payer.isEmpty()) return payer;
    return QStringLiteral("ext:") + wallet::WalletAddressCheck::canonical(QStringLiteral("evm"), bound.first().address);
}

}  // namespace zk
