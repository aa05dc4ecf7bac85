// One crypto payment the buyer's wallet sent, as the device keeps it until
// the server takes it, and the stored list of them: newest first, at most 50,
// nothing older than 7 days. The same list carries the wallet's reports that
// did not match their row, under the same limits, after the records.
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

// A transfer the wallet reported for a row that does not match the row's
// payment: never submitted, but kept so the row is not offered for payment
// again and the buyer can compare the hash.
struct ShopCryptoReport {
    QString payid;
    QString tx;  // as reported, trimmed; may be empty
    qint64 at = 0;  // reported, ms since the epoch

    // None for a non-map, an empty payid and an item without "report".
    static std::optional<ShopCryptoReport> fromJson(const Json& value);
    // The hash under "report", so no record reads it as a sent payment.
    Json toJson() const;
    bool operator==(const ShopCryptoReport&) const = default;
};

// Records of one storage key as stored: newest first by at, at most 50, none
// older than 7 days before nowMs; broken items (and reports) are skipped.
QMap<QString, ShopCryptoSent> shopCryptoSentRead(const Json& list, qint64 nowMs);
Json shopCryptoSentList(const QMap<QString, ShopCryptoSent>& records);
// The reports of the same list, by the same limits; records are skipped.
QMap<QString, ShopCryptoReport> shopCryptoReportRead(const Json& list, qint64 nowMs);
// The list of both: the records, then the reports, each newest first and at most 50.
Json shopCryptoSentList(const QMap<QString, ShopCryptoSent>& records, const QMap<QString, ShopCryptoReport>& reports);

}  // namespace zk
