// The send form's asset sheet: the offered assets of one network at a time,
// the network tabs when they span more than one, each asset a tile
// with its symbol, network and marks, the selected one checked. A tap closes
// the sheet with that asset; closing it otherwise answers none.
//
// Object names: "wallet_asset_picker", "<prefix>tabs" (its rows "<prefix>tabs_top"
// and "<prefix>tabs_sub_<top-level network key>"), and per asset
// "<prefix><network key>|<contract>" with "_unreviewed" for its mark.
#pragma once

#include "features/wallet/send/wallet_asset_pick.h"

#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

class QVBoxLayout;

namespace zk {

class WalletChainTabs;
class OverlayHost;

class WalletAssetPicker : public QWidget {
    Q_OBJECT
public:
    WalletAssetPicker(QList<WalletSendAsset> assets, const QString& selectedId, QString prefix, bool testnet,
                      std::function<void(const WalletSendAsset&)> onPick, QWidget* parent = nullptr);

    const WalletAssetPick& pick() const { return m_pick; }

private:
    void fill();

    WalletAssetPick m_pick;
    QString m_prefix;
    bool m_testnet;
    std::function<void(const WalletSendAsset&)> m_onPick;
    WalletChainTabs* m_tabs = nullptr;
    QVBoxLayout* m_tabsSlot = nullptr;
    QVBoxLayout* m_rows = nullptr;
};

// Opens the sheet on host; the tapped asset, or none.
QCoro::Task<std::optional<WalletSendAsset>> pickWalletAsset(OverlayHost* host, QList<WalletSendAsset> assets,
                                                            QString selectedId, QString prefix, bool testnet);

}  // namespace zk
