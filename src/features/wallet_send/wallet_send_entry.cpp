#include "features/wallet_send/wallet_send_entry.h"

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

}  // namespace zk
