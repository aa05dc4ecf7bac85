// What a scanned balance code resolves to, and the answers of the collect and
// crypto-confirm calls. Readers follow the balance records' rules: all or
// nothing, the first bad field named in a BalanceFormatError.
#pragma once

#include "models/money/balance/balance_pay_records.h"

#include <QList>
#include <QString>

#include <optional>
#include <variant>

namespace zk {

// The exact payment a receive code demands.
struct BalanceFixed {
    QString asset;
    BigInt amount;
    QString remark;
};

struct BalanceChainAddr {
    QString chain;
    QString address;
};

// A payee's receive code, as the payer sees it.
struct BalanceResolvedReceive {
    QString rh;
    BalancePeer payee;
    std::optional<BalanceFixed> fixed;
    QList<BalancePayGroup> groups;
    QList<BalanceChainAddr> crypto;
    bool first = false;

    static BalanceResolvedReceive fromJson(const Json& value);
};

// A payer's pay code, as the merchant sees it.
struct BalanceResolvedPaycode {
    BalancePeer payer;
    QString sourceKind;
    QString asset;
    QString chain;
    std::optional<BigInt> amount;
    QString ch;
    QString pendid;  // a request already open for this code, or ""
    qint64 deadline = 0;
    BalanceCryptoToken token;

    static BalanceResolvedPaycode fromJson(const Json& value);
    bool crypto() const { return sourceKind == QLatin1String("crypto"); }
};

using BalanceResolved = std::variant<BalanceResolvedReceive, BalanceResolvedPaycode>;
// Fails with "balance.resolve.kind" for a kind other than "receive" or "paycode".
BalanceResolved balanceResolvedFromJson(const Json& value);

struct BalanceCollect {
    QString pendid;
    qint64 deadline = 0;

    static BalanceCollect fromJson(const Json& value);
};

// Where the payer's wallet sends a collect request handed over to crypto.
struct BalanceCryptoConfirm {
    QString chain;
    QString address;
    QString amount;
    BalanceCryptoToken token;

    static BalanceCryptoConfirm fromJson(const Json& value);
};

}  // namespace zk
