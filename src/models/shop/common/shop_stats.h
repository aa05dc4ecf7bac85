// Sales statistics over a span of days, as "/admin/shop/dashboard" and
// "/shop/m/stats" both answer them: per day, one row per pay method, asset and
// platform side with its counts, money in minor units and the day's median
// handling times, and the products sold most. The operations console's
// dashboard and the store's statistics page read it with the one reader and
// draw it with the one body. Nothing from the reply is trusted: a day that is
// no yyyy-mm-dd, a row without an asset and a product without a merchant are
// dropped; counts below 0 read as 0 and money that is no integer as "0".
#pragma once

#include "core/json.h"

#include <QDate>
#include <QList>
#include <QString>

#include <optional>

namespace zk {

struct ShopStatsRow {
    QString asset;
    qint64 method = 0;  // the pay method code
    bool offPlatform = false;
    qint64 orders = 0;
    qint64 paidN = 0;
    QString gmv = QStringLiteral("0");       // minor units, 1 to 40 digits
    QString refunded = QStringLiteral("0");  // minor units
    qint64 refundN = 0;
    qint64 disputeN = 0;
    qint64 cancelN = 0;
    qint64 agreeN = 0;
    qint64 buyers = 0;
    qint64 judgeP50Ms = 0;   // 0: the server has none
    qint64 qrConfP50Ms = 0;  // 0: the server has none

    static std::optional<ShopStatsRow> maybe(const Json& value);
    // Method and asset joined by "|": the group a row is summed into.
    QString key() const;
    bool operator==(const ShopStatsRow&) const = default;
};

struct ShopStatsDay {
    QString day;  // yyyy-mm-dd
    QList<ShopStatsRow> rows;

    static std::optional<ShopStatsDay> maybe(const Json& value);
    bool operator==(const ShopStatsDay&) const = default;
};

struct ShopStatsHot {
    QString merchantid;
    QString title;
    QString sales30d = QStringLiteral("0");  // a count held as text

    static std::optional<ShopStatsHot> maybe(const Json& value);
    bool operator==(const ShopStatsHot&) const = default;
};

struct ShopStats {
    QString from;
    QString to;
    QString tz;
    QList<ShopStatsDay> days;
    QList<ShopStatsHot> hot;

    // A reply that is no map reads as empty; a list that is no list as none.
    static ShopStats of(const Json& value);
    bool operator==(const ShopStats&) const = default;
};

// The calendar day of a date as "YYYY-MM-DD", from its own fields.
QString adminShopUtcDay(const QDate& date);

}  // namespace zk
