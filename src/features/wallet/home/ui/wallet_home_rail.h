// The wallet home's all-networks list: the asset rail over the sections, each
// section's body a card of its own rows and one per child network (with the
// child's heading); a row shows its network's balance error itself.
#pragma once

#include "page_parts/wallet/parts/ui/wallet_asset_rail.h"
#include "features/wallet/home/wallet_controller.h"

#include <functional>

namespace zk {

struct WalletHomeRailArgs {
    QList<WalletAssetSection> sections;
    std::function<QWidget*(const WalletAsset&)> row;
    WalletRailMemory memory;
    int frameMax = 960;
};

WalletAssetRail* walletHomeRail(WalletHomeRailArgs args);
// A card of one network's rows, 4 points above and below, 1-point dividers inset at both ends.
QWidget* walletHomeGroupCard(const QList<QWidget*>& rows, int inset, const QString& key);

}  // namespace zk
