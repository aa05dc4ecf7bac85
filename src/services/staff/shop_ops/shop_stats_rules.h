// What the statistics body draws, worked out from the rows before any widget
// exists: the totals of one platform side per pay method and asset, the
// median of the daily median times and its text, the money bars of each asset
// and the orders per day. Money is summed exactly (any number of digits);
// amounts of different assets are never added together. Everything is
// recomputed from the loaded statistics on each build.
#pragma once

#include "models/shop/common/shop_stats.h"

#include <QList>
#include <QString>

namespace zk {

// One group of rows: a pay method and an asset on one platform side.
struct ShopStatsTotal {
    qint64 method = 0;
    QString asset;
    qint64 orders = 0;
    qint64 paidN = 0;
    qint64 refundN = 0;
    qint64 disputeN = 0;
    qint64 cancelN = 0;
    qint64 agreeN = 0;
    qint64 buyers = 0;
    QString gmv = QStringLiteral("0");       // the exact sum, minor units
    QString refunded = QStringLiteral("0");  // the exact sum, minor units
    QList<qint64> judgeTimes;   // each row's median above 0, in row order
    QList<qint64> qrConfTimes;  // likewise

    void add(const ShopStatsRow& row);
    bool operator==(const ShopStatsTotal&) const = default;
};

// The totals of every row of every day on the given side, by pay method
// ascending, then asset as text ascending.
QList<ShopStatsTotal> shopStatsGroup(const QList<ShopStatsDay>& days, bool offPlatform);

// The element at (n - 1) / 2 of the times sorted: for an even count the lower
// middle one; 0 for none.
qint64 shopStatsMedian(QList<qint64> times);
// "—" for 0 and below, under a minute "shopops_dur_lt1m", else whole hours and
// the remaining whole minutes ("shopops_dur_hm"); hours are not capped.
QString shopStatsDurationText(qint64 ms);

// One bar: a pay method's money taken against the largest of its asset.
struct ShopOpsBar {
    qint64 method = 0;
    QString gmv;
    int permille = 0;
};
struct ShopOpsBarAsset {
    QString asset;
    QList<ShopOpsBar> bars;  // money taken descending, equal amounts in pay method order
};

struct ShopOpsBarRules {
    // Thousandths of the full length: 0 when max or value is 0 or below, else
    // value * 1000 / max, at least 20 and at most 1000. Texts that are no
    // integers count as 0.
    static int permille(const QString& value, const QString& max);
    // The assets in text order, each with its bars.
    static QList<ShopOpsBarAsset> of(const QList<ShopStatsTotal>& totals);
};

// The orders of one day on each side.
struct ShopStatsDayOrders {
    QString day;
    qint64 on = 0;
    qint64 off = 0;
};
// Newest day first.
QList<ShopStatsDayOrders> shopStatsDayOrders(const QList<ShopStatsDay>& days);

}  // namespace zk
