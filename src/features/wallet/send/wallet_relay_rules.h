// What the sign-request pages decide from the account's local records.
#pragma once

#include "models/wallet/common/wallet_pending.h"
#include "models/wallet/common/wallet_relay_request.h"

#include <QString>

namespace zk {

class WalletStore;

// How the request can go on here, from the account's broken ids, pending and relay records.
WalletRelayResume walletRelayResumeOf(const WalletStore& store, const QString& reqid);
// The account holds a pending transaction, or a pending entry that cannot be read or parsed.
bool walletLocalPending(const WalletStore& store);
// The remaining minutes of a request, a started minute counting whole.
qint64 walletRelayMinutesLeft(const WalletRelayRequest& request);

}  // namespace zk
