// One crypto payment the buyer's wallet sent, as the device keeps it until
// the server takes it, and the stored list of them: newest first, at most 50,
// nothing older than 7 days.
#pragma once

#include "core/json.h"

#include <QMap>
#include <QString>

#include <optional>

namespace zk {

struct ShopCryptoSent {
    QString payid;
    QString m;  // merchant id
    QString o;  // order id
    QString i;  // intent id of the quote paid
    QString tx;  // transaction hash, trimmed
    qint64 at = 0;  // sent, ms since the epoch
    int st = 6;  // 8: topped up a short payment, else 6
    QString amt;  // minor units sent

    // None for a non-map and when payid, m, o, i or tx is empty.
    static std::optional<ShopCryptoSent> fromJson(const Json& value);
    Json toJson() const;
    bool operator==(const ShopCryptoSent&) const = default;
};

inline constexpr int kShopCryptoSentMax = 50;
inline constexpr qint64 kShopCryptoSentKeepMs = 604'800'000;

// Records of one storage key as stored: newest first by at, at most 50, none
// older than 7 days before nowMs; broken items are skipped.
QMap<QString, ShopCryptoSent> shopCryptoSentRead(const Json& list, qint64 nowMs);
Json shopCryptoSentList(const QMap<QString, ShopCryptoSent>& records);

}  // namespace zk
