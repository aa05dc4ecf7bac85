// A store's sales statistics over a span of days ("/shop/m/stats"): order and
// amount figures per pay method on and off the platform, one row per day, and
// the products sold most. The operations console draws them in full; the
// merchant's statistics page reads the same record.
#pragma once

#include "core/json.h"

#include <QDate>
#include <QList>
#include <QString>

namespace zk {

// An amount of one asset in minor units, with the crypto facts the server gives.
struct ShopStatsAmount {
    QString asset;
    QString amount = QStringLiteral("0");
    QString symbol;
    int decimals = -1;
    bool operator==(const ShopStatsAmount&) const = default;
};

// Orders of one pay method and asset over the span.
struct ShopStatsGroup {
    qint64 method = 0;
    bool offPlatform = false;
    qint64 orders = 0;
    qint64 buyers = 0;
    ShopStatsAmount amount;
    bool operator==(const ShopStatsGroup&) const = default;
};

struct ShopStatsDay {
    QString day;  // "YYYY-MM-DD"
    qint64 orders = 0;
    qint64 buyers = 0;
    QList<ShopStatsAmount> amounts;
    bool operator==(const ShopStatsDay&) const = default;
};

struct ShopStatsHot {
    QString productid;
    QString title;
    qint64 qty = 0;
    qint64 orders = 0;
    bool operator==(const ShopStatsHot&) const = default;
};

struct ShopStats {
    QString from;
    QString to;
    QString tz;
    QList<ShopStatsGroup> groups;
    QList<ShopStatsDay> days;
    QList<ShopStatsHot> hot;

    // A reply that is no map reads as empty; amounts that are no integers read as "0".
    static ShopStats of(const Json& value);
    // Orders over every day.
    qint64 totalOrders() const;
    // The days' amounts summed exactly per asset, in the order the assets are first met.
    QList<ShopStatsAmount> totals() const;
    bool operator==(const ShopStats&) const = default;
};

// The calendar day of a date as "YYYY-MM-DD", from its own fields.
QString adminShopUtcDay(const QDate& date);

}  // namespace zk
