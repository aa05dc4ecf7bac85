// The arguments of the transfer page for a payee fixed by its caller (a chat
// partner): a non-empty sn locks the payee and the page starts on the amount.
#pragma once

#include <QString>

namespace zk {

struct BalanceTransferArgs {
    QString peerSn;
    QString peerName;  // shown until the look-up answers
    int source = 2;    // the transfer's "source": 2 fixed by the caller
};

}  // namespace zk
