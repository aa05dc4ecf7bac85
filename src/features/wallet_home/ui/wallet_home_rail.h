// The wallet home's all-networks list: the asset rail over the sections, each
// section's body its own rows and those of its child networks (a heading per
// child, a network's balance error above its rows).
#pragma once

#include "page_parts/wallet/ui/wallet_asset_rail.h"
#include "features/wallet_home/wallet_controller.h"

#include <QMap>

#include <functional>

namespace zk {

struct WalletHomeRailArgs {
    QList<WalletAssetSection> sections;
    std::function<QWidget*(const WalletAsset&)> row;
    QMap<QString, QString> errors;  // by network key
    WalletRailMemory memory;
    int frameMax = 960;
};

WalletAssetRail* walletHomeRail(WalletHomeRailArgs args);
// A card of one network's rows, 4 points above and below, 1-point dividers inset at both ends.
QWidget* walletHomeGroupCard(const QList<QWidget*>& rows, int inset, const QString& key);

}  // namespace zk
