// The coins and tokens a payer is offered next to the balance when paying face
// to face (the own pay code, paying a scanned receive code), with balances and
// fiat values where they can be known. Balances are asked only for the
// families whose vault address is the one the account registered on the
// server; every step that fails degrades to less (no balances, no prices, no
// rows) rather than failing the pay page.
#pragma once

#include "models/wallet/common/wallet_amount.h"
#include "models/wallet/common/wallet_config.h"

#include <QList>
#include <QMap>
#include <QSet>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace zk {

class IWalletSigner;
class WalletRepository;
class WalletStores;

// One asset row: the token of a network, with its balance in the token's
// smallest units and its fiat value in cents (canonical integer texts).
struct WalletAsset {
    WalletNetwork network;
    WalletToken token;  // the native coin has an empty contract
    std::optional<QString> balance;
    std::optional<QString> fiatCents;
    std::optional<QString> pending{};      // signed; none when the server gave none
    std::optional<WalletDecimal> price{};  // of one whole token in the chosen fiat

    int rank() const { return token.rank(); }
};

struct WalletFiat {
    // amount × price × 100 ÷ 10^decimals, rounded half away from zero; none
    // for an amount that is not an integer text or a negative decimals count.
    static std::optional<QString> cents(const QString& amount, qint64 decimals, const WalletDecimal& price);
    // Two decimals, no grouping, "-" for a negative: 5 gives "0.05". A text
    // that is not an integer gives "".
    static QString format(const QString& cents);
    // One whole token's price: to the cent from 1 up, "0" for nothing, else at
    // most four significant digits (halves up).
    static QString unitPrice(const WalletDecimal& price);
};

struct PayCryptoAssets {
    QList<WalletAsset> assets;
    QString fiat;  // "" when none was determined
};

// The rows of the networks, native coin then configured tokens, in order.
// balances: by network key, only the networks whose list was loaded; prices:
// none when they were not loaded.
QList<WalletAsset> payAssetRows(const QList<WalletNetwork>& networks, const QMap<QString, QList<WalletBalance>>& balances,
                                const std::optional<WalletPrices>& prices, const QString& fiat);

class PayCryptoAssetsLoader {
public:
    struct Deps {
        WalletRepository* repo = nullptr;
        IWalletSigner* vault = nullptr;
        const WalletStores* stores = nullptr;
        std::function<QString()> sn;  // the signed-in account; "" when none
    };
    explicit PayCryptoAssetsLoader(Deps deps);

    // families: the chain families the payee accepts ("evm", "tron", "btc",
    // "sol"); none: no filter. localOnly: only families this device holds a
    // vault address for. Never throws: a failure is a smaller result.
    QCoro::Task<PayCryptoAssets> load(std::optional<QSet<QString>> families, bool localOnly) const;

private:
    // Family -> the vault's mainnet address; empty on any failure.
    QCoro::Task<QMap<QString, QString>> localAddresses(QString sn) const;

    Deps m_deps;
};

}  // namespace zk
