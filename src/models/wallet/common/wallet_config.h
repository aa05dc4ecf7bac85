// The chains the server serves the wallet: one configuration per net with its
// networks, their native coins and tokens, the fiat codes and the open nets;
// the tree of top-level networks and their children; the account's
// registered addresses. Immutable values made by their readers.
#pragma once

#include "core/json.h"
#include "models/wallet/common/wallet_net.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

namespace zk {

// A coin or token of a network.
struct WalletToken {
    QString symbol;
    QString contract;  // empty for the native coin
    qint64 decimals = 0;
    QString coingecko;  // the price id; empty for an unreviewed token
    QString bridge{};     // the bridge that issued a bridged token
    qint64 tokenId = 0;
    QString name{};
    QString icon{};
    int user = 0;  // 0 configured, 1 user-added listed, 2 user-added not reviewed
    bool spoof = false;  // imitates another token

    static WalletToken fromJson(const Json& object);
    // 0 the native coin, 1 configured, 2 user-added listed, 3 not reviewed.
    int rank() const;
};

// One configured network, or a child network under one.
struct WalletNetwork {
    QString key;
    QString name;
    QString family;  // "evm", "tron", "btc", "sol"
    qint64 chainId = 0;
    QString explorer;
    WalletToken native;
    QList<WalletToken> tokens;
    bool history = false;
    QString parent;  // the key of the network this one sits under
    qint64 seq = 0;  // display order

    static WalletNetwork fromJson(const Json& object);
    // The native coin for an empty contract, else the first token whose
    // contract equals it (case-insensitive for "0x" contracts).
    std::optional<WalletToken> tokenOf(const QString& contract) const;
};

struct WalletConfig {
    QString network;  // "mainnet" or "testnet"
    QList<WalletNetwork> networks;
    QStringList fiats;
    QList<WalletNet> nets;  // always holds mainnet, each net once
    std::optional<WalletNet> declaredNet;
    QString iconBase;

    // Fails with "wallet.config.network", "wallet.config.net" or a network's message.
    static WalletConfig fromJson(const Json& value);
    bool isTestnet() const { return network != QLatin1String("mainnet"); }
    WalletNet net() const { return isTestnet() ? WalletNet::testnet : WalletNet::mainnet; }
    bool testnetOpen() const { return nets.contains(WalletNet::testnet); }
    bool servesNet(WalletNet n) const { return declaredNet.value_or(net()) == n; }
    std::optional<WalletNetwork> byKey(const QString& key) const;
};

// A stable sort by seq, smallest first; the input is not changed.
QList<WalletNetwork> walletBySeq(const QList<WalletNetwork>& networks);

// The networks as top-level ones and their children.
class WalletChainTree {
public:
    explicit WalletChainTree(QList<WalletNetwork> networks);

    const QList<WalletNetwork>& networks() const { return m_networks; }
    // Networks without a parent in the tree (or their own parent), by seq.
    const QList<WalletNetwork>& tops() const { return m_tops; }
    std::optional<WalletNetwork> byKey(const std::optional<QString>& key) const;
    // The network of key; else the tree's network that is the parent of the
    // known network of that key; else the first top; none for an empty tree.
    std::optional<WalletNetwork> pick(const std::optional<QString>& key, const QList<WalletNetwork>& known = {}) const;
    WalletNetwork rootOf(const WalletNetwork& network) const;
    // The networks under key (not key itself), by seq.
    QList<WalletNetwork> childrenOf(const QString& key) const;
    // Empty without children; else the network followed by its children.
    QList<WalletNetwork> subsOf(const std::optional<WalletNetwork>& network) const;

private:
    QList<WalletNetwork> m_networks;
    QSet<QString> m_keys;
    QList<WalletNetwork> m_tops;
};

// An address the server registered for the account.
struct WalletAddressInfo {
    QString chain;  // a family
    QString address;
    qint64 visibility = 0;  // 2 friends, 3 everyone, else only the user

    static WalletAddressInfo fromJson(const Json& object);
    // One failing element fails the whole list.
    static QList<WalletAddressInfo> listFromJson(const Json& value);
};

}  // namespace zk
