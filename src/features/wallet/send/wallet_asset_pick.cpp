/*
 * Reduces a flat asset list to its distinct networks and one current network. After that, shown()
 * filters and sorts the full list again on each call, so setNetwork() needs no further update.
 */
#include "features/wallet/send/wallet_asset_pick.h"

#include <QSet>

#include <algorithm>

namespace zk {

QList<WalletSendAsset> walletByTokenRank(QList<WalletSendAsset> assets) {
    std::stable_sort(assets.begin(), assets.end(),
                     [](const WalletSendAsset& a, const WalletSendAsset& b) { return a.token.rank() < b.token.rank(); });
    return assets;
}

WalletAssetPick::WalletAssetPick(QList<WalletSendAsset> assets, const QString& selectedId)
    : m_assets(std::move(assets)), m_selectedId(selectedId) {
    // The set only answers whether a key was met; m_networks holds the order, which a QSet does
    // not keep.
    QSet<QString> seen;
    std::optional<QString> selectedNetwork;
    for (const WalletSendAsset& a : m_assets) {
        if (!seen.contains(a.network.key)) {
            seen.insert(a.network.key);
            m_networks << a.network;
        }
        // An id that matches no asset leaves this unset, and the tree then picks without a
        // preference.
        if (!selectedNetwork && a.id() == selectedId) selectedNetwork = a.network.key;
    }
    const WalletChainTree tree(m_networks);
    const std::optional<WalletNetwork> picked = tree.pick(selectedNetwork);
    m_network = picked ? picked->key : QString();
}

QList<WalletSendAsset> WalletAssetPick::shown() const {
    QList<WalletSendAsset> out;
    for (const WalletSendAsset& a : m_assets)
        if (a.network.key == m_network) out << a;
    return walletByTokenRank(std::move(out));
}

}  // namespace zk
