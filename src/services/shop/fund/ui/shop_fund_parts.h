// What the store funds pages take from other areas: the body that draws a
// store's statistics (the operations console's, filled at start-up) and the
// browser export links open in (the desktop's when empty; tests hand in their own).
#pragma once

#include "core/extension_point.h"
#include "models/shop/common/shop_stats.h"
#include "platform/oauth/external_launchers.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>

class QWidget;

namespace zk {

struct ShopStatsBodyArgs {
    ShopStats stats;
    std::function<QCoro::Task<>()> refresh;  // pull-to-refresh
    QString keyPrefix;
    bool showBuyers = true;
    bool showMedianTimes = false;
    QWidget* header = nullptr;  // above the figures; none: no header
};

struct ShopFundParts : ExtensionBag {
    ShopFundParts() : ExtensionBag(QStringLiteral("shopFundParts")) {}

    Ext<QWidget*(ShopStatsBodyArgs args, QWidget* parent)> statsBody{this, "statsBody"};

    UrlLauncher browser;
};

}  // namespace zk
