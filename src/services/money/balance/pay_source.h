// Where a payment's money comes from: one of the balance assets, a bank card
// (not payable yet), or a crypto token of the own-key wallet. Sources compare
// by id, which stays the same across loads so the pages can remember the last
// one chosen.
#pragma once

#include "models/money/balance/balance_pay_records.h"
#include "models/money/balance/balance_records.h"
#include "models/wallet/common/wallet_config.h"
#include "services/money/balance/pay_method_kind.h"

#include <QHash>
#include <QList>
#include <QString>

#include <optional>

namespace zk {

enum class PaySourceKind { balance, bank, crypto };

struct PaySource {
    PaySourceKind kind = PaySourceKind::bank;
    // balance
    std::optional<BalanceAsset> asset;
    std::optional<BalanceAccount> account;
    std::optional<BigInt> available;
    std::optional<bool> payable;
    QString reason;
    // crypto
    std::optional<WalletNetwork> network;
    std::optional<WalletToken> token;
    std::optional<BigInt> balance;
    std::optional<BigInt> fiatCents;
    QString fiat;

    static PaySource ofBalance(const BalanceAsset& asset, std::optional<BalanceAccount> account = std::nullopt);
    static PaySource bank() { return {}; }
    static PaySource ofCrypto(const WalletNetwork& network, const WalletToken& token,
                              std::optional<BigInt> balance = std::nullopt, std::optional<BigInt> fiatCents = std::nullopt,
                              QString fiat = {});

    // "native", "c" + contract, or "t" + token id.
    static QString tokenKey(const WalletToken& token);
    bool usable() const;
    QString source() const;
    QString id() const;
    QString title() const;
    PayMethodKind iconKind() const;
    QString reasonKey() const;
    bool matchesToken(const BalanceCryptoToken& t) const;
    // The amount the chooser shows for a usable balance source.
    BigInt shownAvailable() const;
};

// The payee's receiving address per chain family.
struct PayeeNetworks {
    QHash<QString, QString> addresses;

    // Balance and bank always; crypto when the payee has an address for its family.
    bool allows(const PaySource& s) const;
};

// One balance source per visible asset (with its account), the bank entry,
// then one crypto source per token of each network, native coin first.
QList<PaySource> paySourcesOf(const BalanceHome& home, const QList<PaySource>& crypto);

// The chooser's first layer: the sources that are not crypto, balance assets
// before points before the bank entry, equal ranks in their given order.
QList<PaySource> payFirstLayer(const QList<PaySource>& sources);
// The coins the chooser offers: none with the wallet off, else the crypto
// sources the payee allows (all without a payee).
QList<PaySource> payCoins(const QList<PaySource>& sources, bool walletOn, const std::optional<PayeeNetworks>& payee);

}  // namespace zk
