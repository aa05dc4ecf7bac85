// The asset picker's rules: the offered assets grouped by network in order of
// first appearance, the network the sheet opens on (the selected asset's, or
// the first top-level one of the chain tree), and the tokens of a network in
// rank order (native coin, configured, user-added listed, unreviewed; ties
// keep their order).
#pragma once

#include "features/wallet/send/wallet_send_rules.h"

#include <QList>
#include <QString>

namespace zk {

// What the asset sheet offers: the assets, the selected one's id, the prefix of
// its tiles' names and whether the page's net is the test net.
struct WalletAssetSheet {
    QList<WalletSendAsset> assets;
    QString selectedId;
    QString prefix;
    bool testnet = false;
};

QList<WalletSendAsset> walletByTokenRank(QList<WalletSendAsset> assets);

class WalletAssetPick {
public:
    WalletAssetPick(QList<WalletSendAsset> assets, const QString& selectedId);

    const QList<WalletNetwork>& networks() const { return m_networks; }
    // The network whose assets show; "" for none offered.
    const QString& network() const { return m_network; }
    void setNetwork(const QString& key) { m_network = key; }
    // The shown network's assets in rank order.
    QList<WalletSendAsset> shown() const;
    bool selected(const WalletSendAsset& asset) const { return asset.id() == m_selectedId; }

private:
    QList<WalletSendAsset> m_assets;
    QString m_selectedId;
    QList<WalletNetwork> m_networks;
    QString m_network;
};

}  // namespace zk
