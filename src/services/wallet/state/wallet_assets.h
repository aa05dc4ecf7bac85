// The wallet home's holdings as rows, sections and totals: built from the
// configured networks, the payer's balances per network and the prices, with
// fiat values in exact cents (never through floating point).
#pragma once

#include "models/wallet/common/wallet_amount.h"
#include "models/wallet/common/wallet_config.h"
#include "services/wallet/state/pay_crypto_assets.h"

#include <QList>
#include <QMap>
#include <QString>

#include <memory>
#include <optional>

namespace zk {

// The rows of one network of a section, ordered for showing.
struct WalletAssetGroup {
    WalletNetwork network;
    QList<WalletAsset> rows;
};

// A top-level network with its own rows and those of its children.
struct WalletAssetSection {
    WalletNetwork top;
    QList<WalletAssetGroup> groups;
};

struct WalletTotals {
    std::optional<QString> cents;  // none when no row has a fiat value
    bool noPrice = false;          // a valued-kind row holds coins but has no fiat value
    bool noBalance = false;        // a network's balances are not loaded
};

// One row. balances: by network key, only loaded networks; unpriced: the
// testnet view, where nothing gets a fiat value.
WalletAsset walletAssetRow(const WalletNetwork& network, const WalletToken& token,
                           const QMap<QString, QList<WalletBalance>>& balances, const std::optional<WalletPrices>& prices,
                           const QString& fiat, bool unpriced);
// Every row of the networks: native coin first, then the tokens in configured
// order. A row's network carries no native coin or token list (the row holds
// its token), so a row does not copy the whole configuration of its network.
QList<WalletAsset> walletAssetRows(const QList<WalletNetwork>& networks, const QMap<QString, QList<WalletBalance>>& balances,
                                   const std::optional<WalletPrices>& prices, const QString& fiat, bool unpriced);
// The first balance entry of the token's contract (any case for "evm").
std::optional<WalletBalance> walletFindBalance(const QList<WalletBalance>& list, const WalletToken& token,
                                               const QString& family);
// Stable by rank.
QList<WalletAsset> walletByRank(QList<WalletAsset> rows);
// The all-networks view: per top-level network of the tree, itself then its
// children; zero rows only with showZero; unloaded rows only for native coins.
QList<WalletAssetSection> walletSections(const QList<WalletAsset>& assets, const WalletChainTree& tree, bool showZero);
// The same, moving the kept rows out of a list nobody reads afterwards.
QList<WalletAssetSection> walletSections(QList<WalletAsset>&& assets, const WalletChainTree& tree, bool showZero);
WalletTotals walletTotals(const QList<WalletAsset>& assets);

// What the all-networks view reads: walletSections over the chain tree of the
// networks and walletTotals, both of walletAssetRows, made in one pass that
// builds only the rows the sections keep.
struct WalletHomeRows {
    QList<WalletAssetSection> sections;
    WalletTotals totals;
};
WalletHomeRows walletHomeRows(const QList<WalletNetwork>& networks, const QMap<QString, QList<WalletBalance>>& balances,
                              const std::optional<WalletPrices>& prices, const QString& fiat, bool unpriced, bool showZero);

// walletHomeRows that keeps each network's group and sums, and makes again only
// the networks whose configuration or balances changed; a change of prices,
// fiat, pricing or filter makes all again.
class WalletHomeRowsCache {
public:
    WalletHomeRowsCache();
    ~WalletHomeRowsCache();
    WalletHomeRowsCache(const WalletHomeRowsCache&) = delete;
    WalletHomeRowsCache& operator=(const WalletHomeRowsCache&) = delete;

    WalletHomeRows read(const QList<WalletNetwork>& networks, const QMap<QString, QList<WalletBalance>>& balances,
                        const std::optional<WalletPrices>& prices, const QString& fiat, bool unpriced, bool showZero);

private:
    struct State;
    std::unique_ptr<State> m;
};

// No price id has a price at all.
bool walletPricesEmpty(const WalletPrices& prices);
// Prices are there but none is quoted in the fiat.
bool walletFiatNoQuote(const std::optional<WalletPrices>& prices, const QString& fiat);
// The rates' source when it covers the fiat.
std::optional<WalletFx> walletFxFor(const std::optional<WalletPrices>& prices, const QString& fiat);

}  // namespace zk
