// The statistics body the console's dashboard and the store's statistics page
// both draw: the range, the on-platform and off-platform group cards with
// their money bars, the orders per day and the products sold most, in one
// scrolling list with pull-to-refresh. The groups, bars and day rows are
// worked out again on each build (shop_stats_rules.h).
//
// Object names: <prefix>_list, <prefix>_range, <prefix>_bars_on / _off,
// <prefix>_off_note, <prefix>_hot, <prefix>_hot_<i>; "shop_stats_group_<side>",
// "shop_stats_none_<side>", "shop_stats_<side>_<metric>_<i>",
// "shop_bars_<side>_<method>_<asset>", "shop_bar_<side>_<method>_<asset>",
// "shop_stats_days", "shop_stats_day_<day>" (side: on or off).
#pragma once

#include "models/shop/common/shop_stats.h"
#include "services/staff/shop_ops/shop_stats_rules.h"
#include "widgets/ui/app_form_body.h"
#include "widgets/ui/app_form_card.h"

#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>

namespace zk {

struct ShopStatsBodyOptions {
    std::function<QCoro::Task<>()> refresh;  // pull-to-refresh; done when the reload is
    QString keyPrefix;
    bool showBuyers = false;
    bool showMedians = false;
    QWidget* header = nullptr;  // above the range; none: no header
};

class ShopStatsBody : public AppFormBody {
    Q_OBJECT
public:
    ShopStatsBody(const ShopStats& stats, ShopStatsBodyOptions options, QWidget* parent = nullptr);
};

// One platform side: each total's head, counts, money and rates.
class ShopStatsGroupCard : public AppFormCard {
    Q_OBJECT
public:
    ShopStatsGroupCard(const QList<ShopStatsTotal>& totals, bool offPlatform, bool showBuyers, bool showMedians,
                       QWidget* parent = nullptr);
};

// The money taken per pay method within each asset of one side.
class ShopOpsBars : public AppFormCard {
    Q_OBJECT
public:
    ShopOpsBars(const QList<ShopStatsTotal>& totals, bool offPlatform, QWidget* parent = nullptr);
    static int permille(const QString& value, const QString& max) { return ShopOpsBarRules::permille(value, max); }
};

// The days newest first with the orders on and off the platform.
class ShopStatsDayTable : public AppFormCard {
    Q_OBJECT
public:
    explicit ShopStatsDayTable(const QList<ShopStatsDay>& days, QWidget* parent = nullptr);
};

// An amount of minor units in its asset: the amount when the asset's unit is
// known, else the number in monospace with the asset.
QWidget* shopStatsMoney(const QString& minor, const QString& asset, bool small);

}  // namespace zk
