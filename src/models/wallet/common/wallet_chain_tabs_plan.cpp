/*
 * Turns a flat network list and a selected key into the rows and highlighted positions of the tab
 * strip. Both the plan and the row count build a WalletChainTree, resolve the key through
 * walletChainTabsCurrent, go up to the chosen network's root and look at that root's children.
 * They work this out separately, so a change to when the second row appears has to be made in
 * both.
 */
#include "models/wallet/common/wallet_chain_tabs_plan.h"

namespace zk {

std::optional<WalletNetwork> walletChainTabsCurrent(const WalletChainTree& tree, const std::optional<QString>& key,
                                                    bool withAll) {
    if (withAll) {
        if (!key || key->isEmpty()) return std::nullopt;
        return tree.byKey(key);
    }
    return tree.pick(key);
}

WalletChainTabsPlan walletChainTabsPlan(const QList<WalletNetwork>& networks, const std::optional<QString>& selectedKey,
                                        bool withAll, const QString& allLabel) {
    WalletChainTabsPlan plan;
    if (networks.isEmpty()) return plan;
    const WalletChainTree tree(networks);
    const QList<WalletNetwork>& tops = tree.tops();
    const std::optional<WalletNetwork> chosen = walletChainTabsCurrent(tree, selectedKey, withAll);
    std::optional<WalletNetwork> root;
    if (chosen) root = tree.rootOf(*chosen);
    const QList<WalletNetwork> subs = tree.subsOf(root);

    int topIndex = -1;
    for (int i = 0; root && i < tops.size(); ++i)
        if (tops[i].key == root->key) topIndex = i;
    if (withAll) {
        plan.top.labels << allLabel;
        plan.top.keys << QString();
    }
    for (const WalletNetwork& n : tops) {
        plan.top.labels << n.name;
        plan.top.keys << n.key;
    }
    // The all-networks tab takes position 0 and shifts the rest by one: tops[2] is tab 3 with it
    // and tab 2 without. Without a root the index is 0.
    plan.top.index = topIndex < 0 ? 0 : topIndex + (withAll ? 1 : 0);
    if (root) plan.rootKey = root->key;

    if (!subs.isEmpty()) {
        WalletChainTabRow sub;
        int subIndex = -1;
        for (int i = 0; i < subs.size(); ++i) {
            sub.labels << subs[i].name;
            sub.keys << subs[i].key;
            // Compares with chosen, not root: subs begins with the root itself, so choosing the
            // root gives 0 and choosing its first child gives 1.
            if (chosen && subs[i].key == chosen->key) subIndex = i;
        }
        sub.index = subIndex < 0 ? 0 : subIndex;
        plan.sub = std::move(sub);
    }
    return plan;
}

int walletChainTabsRows(const QList<WalletNetwork>& networks, const std::optional<QString>& selectedKey) {
    if (networks.isEmpty()) return 0;
    const WalletChainTree tree(networks);
    const std::optional<WalletNetwork> chosen = walletChainTabsCurrent(tree, selectedKey, true);
    if (!chosen) return 1;
    return tree.childrenOf(tree.rootOf(*chosen).key).isEmpty() ? 1 : 2;
}

}  // namespace zk
