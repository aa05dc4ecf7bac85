// Records of the balance ledger as the server sends them: home, assets and
// their capabilities, accounts, fiat rates, entries and their pages,
// transactions, monthly bills, counterparts and payment results. Readers are
// all-or-nothing; each raises BalanceFormatError naming the first bad field.
#pragma once

#include "core/text/amount_format.h"
#include "models/money/balance/balance_values.h"

#include <QHash>
#include <QList>
#include <QString>

#include <optional>

namespace zk {

struct BalanceCap {
    bool ok = false;
    QString reason = QStringLiteral("not_open");

    static BalanceCap fromJson(const Json& value);
    bool operator==(const BalanceCap&) const = default;
};

struct BalanceCaps {
    BalanceCap transfer, deposit, withdraw, exchange, receive;

    static BalanceCaps fromJson(const Json& value);
    bool operator==(const BalanceCaps&) const = default;
};

struct BalanceAsset {
    QString asset;
    qint64 kind = 0;
    int decimals = 0;
    qint64 state = 1;
    QString symbol;
    BigInt min = 1;
    BalanceCaps caps;

    static BalanceAsset fromJson(const Json& value);
    // The stand-in for an account whose asset the answer does not list.
    static BalanceAsset placeholder(const QString& code);
    // Kind 1 is a currency and 2 points; any other kind (a chain coin) reads as
    // a token, whose unit is its symbol, else its code.
    AmountForm amountForm() const;
    QString amountUnit() const;
    bool operator==(const BalanceAsset&) const = default;
};

// An amount of minor units as the asset's amounts read ("RM15.00", "-RM0.05",
// "1500 points", "1.5 ETH"), "****" when masked.
QString balanceAssetText(const BigInt& amount, const BalanceAsset& asset, bool masked = false);

struct BalanceAccount {
    QString asset;
    BigInt avail;
    BigInt frozen;
    qint64 state = 0;

    static BalanceAccount fromJson(const Json& value);
    bool operator==(const BalanceAccount&) const = default;
};

struct BalanceRate {
    BigInt m;
    int s = 0;

    static BalanceRate fromJson(const Json& value);
    bool operator==(const BalanceRate&) const = default;
};

struct BalanceFx {
    QString fiat;
    QString source;
    QHash<QString, BalanceRate> rates;

    static BalanceFx fromJson(const Json& value);
};

struct BalancePeer {
    QString sn;
    QString name;
    QString avatar{};
    QString realname{};

    static BalancePeer fromJson(const Json& value);
    static std::optional<BalancePeer> optional(const Json& value);
    bool operator==(const BalancePeer&) const = default;
};

struct BalanceEntry {
    QString entryid;
    QString txnid;
    QString asset;
    qint64 type = 0;
    qint64 step = 0;
    qint64 time = 0;
    BigInt delta;
    BigInt availAfter;
    std::optional<BalancePeer> peer;

    static BalanceEntry fromJson(const Json& value);
    bool operator==(const BalanceEntry&) const = default;
};

struct BalanceHome {
    bool enable = false;
    bool kyc = false;
    QList<BalanceAsset> assets;
    QList<BalanceAccount> accounts;
    QList<BalanceEntry> recent;
    BalanceFx fx;

    static BalanceHome fromJson(const Json& value);
    QList<BalanceAsset> visibleAssets() const;
    std::optional<BalanceAsset> assetOf(const QString& code) const;
    std::optional<BalanceAccount> accountOf(const QString& code) const;
};

struct BalanceAccountResp {
    BalanceAsset asset;
    BalanceAccount account;
    QList<BalanceEntry> recent;

    static BalanceAccountResp fromJson(const Json& value);
};

struct BalanceEntriesPage {
    QList<BalanceEntry> items;
    QString next;
    QList<BalanceAsset> assets;

    static BalanceEntriesPage fromJson(const Json& value);
};

struct BalancePeerLookup {
    BalancePeer peer;
    bool first = false;

    static BalancePeerLookup fromJson(const Json& value);
};

struct BalanceShopLeg {
    QString merchant;
    BigInt amount;
    bool credited = false;

    static BalanceShopLeg fromJson(const Json& value);
    bool operator==(const BalanceShopLeg&) const = default;
};

struct BalanceTxn {
    QString txnid;
    QString role;
    QString failCode;
    QString remark;
    QString merchant;
    QList<BalanceShopLeg> shopLegs;
    BalanceAsset assetView;
    qint64 type = 0;
    qint64 src = 0;
    qint64 state = 0;
    qint64 createTime = 0;
    qint64 doneTime = 0;
    BigInt amount;
    BigInt fee;
    std::optional<BalancePeer> peer;

    static BalanceTxn fromJson(const Json& value);
    bool payer() const { return role == QLatin1String("payer"); }
    bool remarkByPayee() const { return payer() && (src == 4 || src == 5); }
};

struct BalanceBillGroup {
    qint64 type = 0;
    qint64 count = 0;
    QString dir;
    BigInt amount;

    static BalanceBillGroup fromJson(const Json& value);
};

struct BalanceBill {
    BigInt income;
    BigInt expense;
    QList<BalanceBillGroup> groups;
    BalanceAsset assetView;

    static BalanceBill fromJson(const Json& value);
};

struct BalanceSendResult {
    QString txnid;
    QString asset;
    qint64 state = 0;
    BigInt amount;

    static BalanceSendResult fromJson(const Json& value);
};

// The asset record under "asset_view", which must carry the given code.
BalanceAsset balanceAssetView(const Json& value, const QString& code);

// Translation key of an entry's kind.
QString balanceTypeLabel(const BalanceEntry& entry);
// Translation key of a shop transaction's title; none for other transactions.
std::optional<QString> balanceShopTxnTitle(const BalanceTxn& txn);
// The entries lists show: every entry but those of step 41, in order.
QList<BalanceEntry> balanceShownEntries(const QList<BalanceEntry>& entries);

}  // namespace zk
