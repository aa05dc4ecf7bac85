/*
 * Builds the preset for each kind of transfer and decides whether, and by which path, the send
 * page opens with it. Chat, news and locked transfers go through startThrough(), which applies the
 * chat flags and refuses a second start while `starting` is set. Chat transfers then pick a rail
 * in startChat(), while the others go straight to the registered `open` or to the route. Shop
 * orders take their own path in startWalletMerchantPay(), which settles the payer first and uses
 * the same flag when a start is registered.
 */
#include "features/wallet/send/wallet_send_entry.h"

#include "core/feature_gate/feature_gate.h"
#include "core/registry.h"
#include "core/uncaught_error.h"
#include "features/wallet/send/wallet_send_presets.h"
#include "platform/wallet_core/wallet_address.h"
#include "routing/app_pages.h"
#include "routing/navigation.h"

namespace zk {

namespace wallet_send_entry_detail {

// The one the composition root puts; none in tests that open the page alone.
WalletTransferStart* registeredStart() { return tryFind<WalletTransferStart>(); }

// A supplied function answers alone; FeatureGate is asked only when it is empty, and the two are
// not combined.
bool flagOn(const std::function<bool(QString)>& isOn, const char* key) {
    const QString name = QString::fromLatin1(key);
    return isOn ? isOn(name) : FeatureGate::isOn(name);
}

// The rail of a chat transfer: one rail on takes it without asking; none when the sheet is dismissed.
QCoro::Task<std::optional<WalletRail>> chatRail(WalletTransferStart* start) {
    // With "balance" off this answers crypto without looking at "wallet". That holds because
    // startThrough() has already required one of the two: balance off and wallet on gives crypto,
    // balance on and wallet off gives balance, and both on asks the user.
    if (!flagOn(start->isOn, "balance")) co_return WalletRail::crypto;
    if (!flagOn(start->isOn, "wallet")) co_return WalletRail::balance;
    if (!start->pickRail) co_return WalletRail::crypto;
    auto picking = start->pickRail();
    const std::optional<WalletRail> rail = co_await picking;
    co_return rail;
}

// Runs with `starting` set; every way out clears it before a page opens.
QCoro::Task<> startChat(WalletTransferStart* start, WalletSendPreset preset) {
    std::optional<WalletRail> rail;
    // If the choice throws, the flag has to be cleared before the error travels on, or later
    // starts would be refused as still deciding.
    try {
        auto choosing = chatRail(start);
        rail = co_await choosing;
    } catch (...) {
        start->starting = false;
        throw;
    }
    if (!rail) {
        start->starting = false;
        co_return;
    }
    if (*rail == WalletRail::balance) {
        start->starting = false;
        // The balance page takes just the payee and the name; the rest of the preset is not
        // carried over.
        if (start->openBalance) start->openBalance(preset.peer, preset.name);
        co_return;
    }
    if (!start->open) {
        start->starting = false;
        openRoute(RouteId::mainWalletSend, {}, std::move(preset));
        co_return;
    }
    // The flag is still set here on purpose: clearing it is part of what `open` does once it has
    // decided the page.
    auto opening = start->open(std::move(preset));
    co_await opening;
}

// One start at a time through the app's route decision; straight to the send page without it.
bool startThrough(WalletTransferStart* start, WalletSendPreset preset) {
    // True means that a start is under way, not that a page has opened: a chat user who dismisses
    // the rail sheet still leaves the caller with true. Where the route is opened directly, the
    // result is that of openRoute().
    const bool chat = preset.source == QLatin1String("chat");
    if (chat && !walletChatTransferOn(start ? start->isOn : std::function<bool(QString)>())) return false;
    if (!start) return openRoute(RouteId::mainWalletSend, {}, std::move(preset));
    if (start->starting) return false;
    // With no `open` there is nothing to wait for, so the flag is not taken.
    if (!chat && !start->open) return openRoute(RouteId::mainWalletSend, {}, std::move(preset));
    // Must come before the calls below. A QCoro task runs as soon as it is called, up to its first
    // suspension, so it may already have cleared the flag by the time it returns; setting it
    // afterwards would leave it stuck.
    start->starting = true;
    if (chat) runDetached(startChat(start, std::move(preset)), QStringLiteral("chat transfer"));
    else runDetached(start->open(std::move(preset)), QStringLiteral("wallet transfer"));
    return true;
}

}  // namespace wallet_send_entry_detail

WalletSendPreset walletTransferPreset(const QString& peerSn, const QString& peerName, const QString& source,
                                      std::function<void(const WalletTransferOutcome&)> onSent) {
    WalletSendPreset preset;
    preset.peer = peerSn;
    preset.name = peerName;
    // Anything other than "news" becomes "chat", so an unknown source such as "feed" is also held
    // to the chat flags in startThrough().
    preset.source = source == QLatin1String("news") ? QStringLiteral("news") : QStringLiteral("chat");
    if (preset.source == QLatin1String("news")) {
        preset.net = WalletNet::mainnet;
        preset.amountPresets = true;  // a tip offers the quick amounts
    }
    preset.onSent = std::move(onSent);
    return preset;
}

bool walletChatTransferOn(const std::function<bool(QString)>& isOn) {
    namespace d = wallet_send_entry_detail;
    // "chat_transfer" is required and either rail is enough: chat_transfer and wallet on with
    // balance off gives true, while both rails on with chat_transfer off gives false.
    return d::flagOn(isOn, "chat_transfer") && (d::flagOn(isOn, "balance") || d::flagOn(isOn, "wallet"));
}

bool startWalletTransferWith(WalletTransferStart* start, const QString& peerSn, const QString& peerName,
                             const QString& source, std::function<void(const WalletTransferOutcome&)> onSent) {
    // Without a payee the start is refused before a preset is built or a flag is read.
    if (peerSn.isEmpty()) return false;
    return wallet_send_entry_detail::startThrough(start, walletTransferPreset(peerSn, peerName, source, std::move(onSent)));
}

bool startWalletTransfer(const QString& peerSn, const QString& peerName, const QString& source,
                         std::function<void(const WalletTransferOutcome&)> onSent) {
    return startWalletTransferWith(wallet_send_entry_detail::registeredStart(), peerSn, peerName, source, std::move(onSent));
}

WalletSendPreset walletLockedPreset(const QString& peerSn, const QString& peerName, WalletLockTo lock,
                                    std::function<void(const WalletTransferOutcome&)> onSent) {
    WalletSendPreset preset;
    preset.peer = peerSn;
    preset.name = peerName;
    // This source is not "chat", so startThrough() skips both the chat flags and the rail choice
    // for a payment code.
    preset.source = QStringLiteral("wallet");
    preset.net = WalletNet::mainnet;
    preset.lock = std::move(lock);
    preset.onSent = std::move(onSent);
    return preset;
}

bool startWalletTransferLocked(const QString& peerSn, const QString& peerName, WalletLockTo lock,
                               std::function<void(const WalletTransferOutcome&)> onSent) {
    if (peerSn.isEmpty()) return false;
    return wallet_send_entry_detail::startThrough(wallet_send_entry_detail::registeredStart(),
                                                  walletLockedPreset(peerSn, peerName, std::move(lock), std::move(onSent)));
}

WalletSendPreset walletMerchantPreset(WalletMerchantPay merchant, const QString& payer,
                                      std::function<void(const WalletTransferOutcome&)> onSent) {
    WalletSendPreset preset;
    // Peer and name keep their defaults, since the recipient comes from the merchant target.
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
    // Checked before the flag is touched, so an invalid target reports invalid even while another
    // start is deciding.
    if (!merchant.valid()) co_return WalletMerchantStart::invalid;
    bool own = false;
    WalletTransferStart* shared = deps.starting ? nullptr : wallet_send_entry_detail::registeredStart();
    // The flag given in deps wins, then the registered one. With neither, `own` stands in; it
    // begins false and belongs to this call alone, so such a start never reports busy.
    bool* starting = deps.starting ? deps.starting : shared ? &shared->starting : &own;
    if (*starting) co_return WalletMerchantStart::busy;
    *starting = true;
    // Clears the flag on every way out of the block below: the early returns, an exception and the
    // normal end.
    struct Clear {
        bool* flag;
        ~Clear() { *flag = false; }
    };
    QString payer;
    {
        // The scope ends before the page is opened, so the flag covers the decision and not the
        // time the page stays open.
        const Clear clearing{starting};
        const QString sn = deps.sn ? deps.sn() : QString();
        if (external) {
            payer = deps.externalPayer ? deps.externalPayer(sn) : QString();
            if (payer.isEmpty()) co_return WalletMerchantStart::noExternal;
        } else {
            // The local wallet only: no external payer, no sign-request page.
            WalletCryptoRouteDeps local;
            // Only the vault and the busy card are passed on, which leaves the route decision
            // without an external payer to offer.
            local.channel = deps.channel;
            local.busy = deps.busy;
            auto deciding = walletCryptoRoute(std::move(local), sn, WalletNet::mainnet);
            const WalletCryptoRoute route = co_await deciding;
            // Both parts matter: the send page with a payer key set would not be paying from the
            // local wallet, so it counts as noLocal too.
            if (route.route != RouteId::mainWalletSend || !route.payer.isEmpty()) co_return WalletMerchantStart::noLocal;
        }
    }
    if (deps.open) {
        auto opening = deps.open(walletMerchantPreset(std::move(merchant), payer, std::move(onSent)));
        // The caller receives `opened` after this wait, so it can arrive long after the page was
        // first shown.
        co_await opening;
    }
    co_return WalletMerchantStart::opened;
}

QString walletExternalPayerOf(const ExtWalletService* service, const QString& sn) {
    // An empty key covers every unusable state: no service, one that is unavailable, or a list
    // that is not in the ok state.
    if (!service || !service->available() || service->listState().get() != ExtListState::ok) return {};
    const QList<ExtAddress> bound = service->bound().get();
    // Also guards first() below, which must not be called on an empty list.
    if (bound.isEmpty()) return {};
    const QString payer = service->defaultPayerKey(sn);
    if (!payer.isEmpty()) return payer;
    // Without a default payer the first bound address is used, put into canonical form so that the
    // key does not depend on how the address was written.
    return QStringLiteral("ext:") + wallet::WalletAddressCheck::canonical(QStringLiteral("evm"), bound.first().address);
}

}  // namespace zk
