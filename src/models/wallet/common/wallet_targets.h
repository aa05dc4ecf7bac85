// What other areas hand the crypto send page to constrain a transfer: a shop
// order's payment target and a lock to one payee. Plain values, made whole.
#pragma once

#include <QString>

namespace zk {

struct WalletMerchantPay {
    QString network;   // configured network key
    QString contract;  // empty: the network's native coin
    QString symbol;
    QString payTo;
    QString amount;  // smallest units, decimal
    QString merchantName;
    int decimals = 0;
    qint64 expireMs = 0;  // 0: none
    bool topUp = false;   // pays what an earlier payment of the order left open

    // A network, an address, a positive amount of 1 to 78 digits without a leading zero, 0..30 decimals.
    bool valid() const;
    WalletMerchantPay withExpire(qint64 ms) const;
    // Counted as expired 60 s before its expiry, so a payment still has time to land; never without one.
    bool expiredAt(qint64 nowMs) const { return expireMs >= 1 && nowMs >= expireMs - 60000; }
};

struct WalletLockTo {
    QString family;   // "evm", "tron", "btc" or "sol"
    QString address;  // the payee
    QString network{};  // empty: only the payee is fixed
    QString contract{};  // empty: the native coin (read only with a network)
    int decimals = -1;  // negative: not fixed
    QString symbol{};     // empty: not fixed

    bool locksToken() const { return !network.isEmpty(); }
};

}  // namespace zk
