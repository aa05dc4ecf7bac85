/*
 * Derives its answers afresh from the given store or request and keeps no state.
 */
#include "features/wallet/send/wallet_relay_rules.h"

#include "services/wallet/state/wallet_store.h"

namespace zk {

WalletRelayResume walletRelayResumeOf(const WalletStore& store, const QString& reqid) {
    return walletRelayResume(reqid, store.brokenReqids(), store.pending(), store.relayDone());
}

bool walletLocalPending(const WalletStore& store) {
    return !store.pending().isEmpty() || !store.unreadablePending().isEmpty() || !store.brokenPending().isEmpty();
}

// Rounds up: 61 gives 120 / 60 = 2, 60 gives 119 / 60 = 1, 0 gives 0.
qint64 walletRelayMinutesLeft(const WalletRelayRequest& request) { return (request.expireIn + 59) / 60; }

}  // namespace zk
