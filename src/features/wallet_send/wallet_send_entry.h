// How other areas open the send page for a payee they know: a chat partner or
// a news author. They hand the page one WalletSendPreset as the route argument.
#pragma once

#include "features/wallet_send/wallet_send_controller.h"

#include <functional>

namespace zk {

// source: "chat" or "news"; a news tip is always on the main net and offers the quick amounts.
WalletSendPreset walletTransferPreset(const QString& peerSn, const QString& peerName, const QString& source,
                                      std::function<void(const WalletTransferOutcome&)> onSent = {});
// Opens "/main/wallet_send" with that preset; false when the route did not open.
bool startWalletTransfer(const QString& peerSn, const QString& peerName, const QString& source,
                         std::function<void(const WalletTransferOutcome&)> onSent = {});

// A payment code paid on chain: the payee's address (and network and token) locked, on the main net.
WalletSendPreset walletLockedPreset(const QString& peerSn, const QString& peerName, WalletLockTo lock,
                                    std::function<void(const WalletTransferOutcome&)> onSent = {});
bool startWalletTransferLocked(const QString& peerSn, const QString& peerName, WalletLockTo lock,
                               std::function<void(const WalletTransferOutcome&)> onSent = {});

}  // namespace zk
