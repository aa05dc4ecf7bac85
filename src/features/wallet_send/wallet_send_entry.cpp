/*
 * Builds the preset for a chat or news transfer, a locked payee and a shop order, and opens the
 * send page with it. The two peer starts refuse an empty account and share startThrough, which
 * hands the preset to the registered WalletTransferStart or, without one, straight to the route.
 * The shop start settles the payer first and opens through its own deps. Unless those deps bring a
 * flag, it uses the registered start's flag too, so a start in progress turns the other kind away.
 */
#include "features/wallet_send/wallet_send_entry.h"

#include "core/registry.h"
#include "core/uncaught_error.h"
#include "features/wallet_send/wallet_send_presets.h"
#include "platform/wallet_core/wallet_address.h"
#include "routing/app_pages.h"
#include "routing/navigation.h"

namespace zk {

namespace wallet_send_entry_detail {

// One start at a time through the app's route decision; straight to the send page without it.
bool startThrough(WalletSendPreset preset) {
    WalletTransferStart* start = tryFind<WalletTransferStart>();
    if (!start || !start->open) return openRoute(RouteId::mainWalletSend, {}, std::move(preset));
    if (start->starting) return false;
    // Set before the task is launched, so a second call made while the first is still deciding is
    // refused above.
    start->starting = true;
    runDetached(start->open(std::move(preset)), QStringLiteral("wallet transfer"));
    // True means the start was launched; the page need not be open yet.
    return true;
}

}  // namespace wallet_send_entry_detail

WalletSendPreset walletTransferPreset(const QString& peerSn, const QString& peerName, const QString& source,
                                      std::function<void(const WalletTransferOutcome&)> onSent) {
    WalletSendPreset preset;
    preset.peer = peerSn;
    preset.name = peerName;
    // Every source other than "news" becomes "chat", so "shop" passed here also yields a chat
    // preset.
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
    return wallet_send_entry_detail::startThrough(walletTransferPreset(peerSn, peerName, source, std::move(onSent)));
}

// A non-empty peer makes the controller's addressLocked() true, while amountLocked() stays false,
// since the preset has neither a request nor a merchant.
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
    return wallet_send_entry_detail::startThrough(walletLockedPreset(peerSn, peerName, std::move(lock), std::move(onSent)));
}

// With merchant set and no request, the controller locks both recipient and amount. An empty payer
// preselects none.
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
    WalletTransferStart* shared = deps.starting ? nullptr : tryFind<WalletTransferStart>();
    // The caller's flag comes first, then the app-wide one. With neither, own only gives the code
    // below something to set; it lives in this coroutine's frame and cannot stop a second call.
    bool* starting = deps.starting ? deps.starting : shared ? &shared->starting : &own;
    if (*starting) co_return WalletMerchantStart::busy;
    *starting = true;
    // Resets the flag on every way out of the block below, early answers and exceptions included.
    // The block ends before deps.open runs, so the flag is already false by then.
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
            // A route that names a payer would not pay from the local wallet, so it counts as
            // noLocal even when it leads to the send page.
            if (route.route != RouteId::mainWalletSend || !route.payer.isEmpty()) co_return WalletMerchantStart::noLocal;
        }
    }
    if (deps.open) {
        auto opening = deps.open(walletMerchantPreset(std::move(merchant), payer, std::move(onSent)));
        co_await opening;
    }
    co_return WalletMerchantStart::opened;
}

// Empty when the service is missing or unavailable, its list is not ok, or no address is bound.
// Otherwise the service's default payer wins, and the first bound address is the fallback.
QString walletExternalPayerOf(const ExtWalletService* service, const QString& sn) {
    if (!service || !service->available() || service->listState().get() != ExtListState::ok) return {};
    const QList<ExtAddress> bound = service->bound().get();
    if (bound.isEmpty()) return {};
    const QString payer = service->defaultPayerKey(sn);
    if (!payer.isEmpty()) return payer;
    return QStringLiteral("ext:") + wallet::WalletAddressCheck::canonical(QStringLiteral("evm"), bound.first().address);
}

}  // namespace zk
