// What the wallet's network tabs show: a top row of top-level networks
// (optionally after an all-networks tab) and, under a chosen network that has
// children, a second row of that network followed by its children.
#pragma once

#include "models/wallet/common/wallet_config.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace zk {

struct WalletChainTabRow {
    QStringList labels;
    QStringList keys;  // what choosing each tab reports; "" is the all-networks tab
    int index = 0;
};

struct WalletChainTabsPlan {
    WalletChainTabRow top;
    std::optional<WalletChainTabRow> sub;  // none: one row
    QString rootKey;                       // the chosen network's top-level network
    int rows() const { return top.labels.isEmpty() ? 0 : sub ? 2 : 1; }
};

// The chosen network: with the all-networks tab, the network of exactly that
// key (none for none, "" or an unknown key); without it, the network of the key
// or its parent, else the first top-level network.
std::optional<WalletNetwork> walletChainTabsCurrent(const WalletChainTree& tree, const std::optional<QString>& key,
                                                    bool withAll);
// Empty rows without networks. allLabel is the all-networks tab's text.
WalletChainTabsPlan walletChainTabsPlan(const QList<WalletNetwork>& networks, const std::optional<QString>& selectedKey,
                                        bool withAll, const QString& allLabel);
// How many tab rows the strip needs for a key, resolved as with the
// all-networks tab (the wallet home's pinned header): 0 without networks.
int walletChainTabsRows(const QList<WalletNetwork>& networks, const std::optional<QString>& selectedKey);

}  // namespace zk
