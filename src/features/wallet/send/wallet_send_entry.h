// How other areas open the send page for a payee they know: a chat partner, a
// news author, a payment code's payee or a shop order's payment target. They
// hand the page one WalletSendPreset as the route argument.
#pragma once

#include "features/wallet/send/wallet_send_controller.h"

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace zk {

enum class WalletRail { balance, crypto };

// The transfer entries' one start at a time, a registry entry the composition
// root puts: `starting` is set while an entry decides its page, so a second tap
// meanwhile is dropped (never held while the page is open). `open` decides the
// page under the busy card (the send page, or the sign request page without a
// usable wallet), clears `starting` and opens it; the chat, payment code, tip and
// shop entries all go through it. A chat transfer first takes its rail: off
// unless chat transfers are on, the balance page or the chain as the flags and
// the user choose.
struct WalletTransferStart {
    bool starting = false;
    std::function<QCoro::Task<>(WalletSendPreset)> open;
    // A feature flag ("chat_transfer", "balance", "wallet"); none: FeatureGate.
    std::function<bool(QString)> isOn;
    // The rail sheet when both rails are on; none when dismissed. Unset: the chain.
    std::function<QCoro::Task<std::optional<WalletRail>>()> pickRail;
    // Opens the balance transfer page for the payee.
    std::function<void(QString peerSn, QString peerName)> openBalance;
};

// Chat transfers are offered while "chat_transfer" and at least one of "balance"
// and "wallet" are on (isOn: none asks FeatureGate).
bool walletChatTransferOn(const std::function<bool(QString)>& isOn = {});

// source: "chat" or "news"; a news tip is always on the main net and offers the quick amounts.
WalletSendPreset walletTransferPreset(const QString& peerSn, const QString& peerName, const QString& source,
                                      std::function<void(const WalletTransferOutcome&)> onSent = {});
// Starts that transfer through the registered WalletTransferStart (straight to
// "/main/wallet_send" without one); false when nothing starts (no payee, chat
// transfers off for a chat, or a start is deciding). The chat room's own entry
// is this call with "chat".
bool startWalletTransfer(const QString& peerSn, const QString& peerName, const QString& source,
                         std::function<void(const WalletTransferOutcome&)> onSent = {});
// The same through a given start (the registered one is start's usual value).
bool startWalletTransferWith(WalletTransferStart* start, const QString& peerSn, const QString& peerName,
                             const QString& source, std::function<void(const WalletTransferOutcome&)> onSent = {});

// A payment code paid on chain: the payee's address (and network and token) locked, on the main net.
WalletSendPreset walletLockedPreset(const QString& peerSn, const QString& peerName, WalletLockTo lock,
                                    std::function<void(const WalletTransferOutcome&)> onSent = {});
bool startWalletTransferLocked(const QString& peerSn, const QString& peerName, WalletLockTo lock,
                               std::function<void(const WalletTransferOutcome&)> onSent = {});

// A shop order paid in crypto: the target fixes network, token, recipient and
// amount; payer "" for the local wallet or "ext:" and an address.
WalletSendPreset walletMerchantPreset(WalletMerchantPay merchant, const QString& payer,
                                      std::function<void(const WalletTransferOutcome&)> onSent = {});

enum class WalletMerchantStart { opened, busy, invalid, noLocal, noExternal };

struct WalletMerchantPayDeps {
    IWalletSigner* channel = nullptr;  // the vault; none: no local wallet
    std::function<QString()> sn;       // the signed-in account; "" for none
    // The external payer key of the account: its default payer, else "ext:" and the
    // first bound address; "" without a usable external wallet (walletExternalPayerOf).
    std::function<QString(QString sn)> externalPayer;
    std::function<std::function<void()>(QString label)> busy;  // as for walletCryptoRoute
    // Opens "/main/wallet_send" with the preset; completes when the page has closed.
    std::function<QCoro::Task<>(WalletSendPreset)> open;
    // The transfer entries' one flag (WalletTransferStart::starting); none: the registered one, if any.
    bool* starting = nullptr;
};

// Starts paying a shop order's target, one start at a time: an invalid target
// is refused before anything shows; the local wallet must exist on this device,
// an external payer must be usable; there is no sign-request fallback.
QCoro::Task<WalletMerchantStart> startWalletMerchantPay(bool external, WalletMerchantPay merchant,
                                                        std::function<void(const WalletTransferOutcome&)> onSent,
                                                        WalletMerchantPayDeps deps);

// The payer key an external wallet pays with for sn; "" unless the service is
// available, its list loaded and an address bound.
QString walletExternalPayerOf(const ExtWalletService* service, const QString& sn);

}  // namespace zk
