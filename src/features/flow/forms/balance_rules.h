// The rules the balance flow forms share: serial numbers, amounts in minor
// units of an asset (never a floating-point number), the item input of a
// grant or revoke order, transaction ids and the reason.
#pragma once

#include "core/json.h"
#include "core/text/big_int.h"

#include <QList>
#include <QMap>
#include <QString>

#include <optional>

namespace zk {

// 2^53 - 1, the largest serial number of the balance forms.
const BigInt& balanceMaxSn();
// 2^64 - 1, the largest transaction id.
const BigInt& balanceTxnIdMax();

// "^[1-9][0-9]{0,15}$" (trimmed) up to balanceMaxSn.
std::optional<qint64> parseBalanceSn(const QString& text);
// A typed amount in minor units (WalletAmount::parse of the trimmed text); with
// positive, zero is refused; more than 38 digits is refused.
std::optional<BigInt> parseBalanceAmount(const QString& text, int decimals, bool positive = true);
// "^[0-9]{1,30}$" (trimmed; leading zeros allowed, read as decimal) up to max.
std::optional<BigInt> parseBalanceInt(const QString& text, const BigInt& max);
// "^[1-9][0-9]{0,19}$" (trimmed) up to balanceTxnIdMax; the trimmed text.
std::optional<QString> parseBalanceTxnId(const QString& text);
// A text, or an integer, matching "^(0|[1-9][0-9]{0,37})$".
std::optional<BigInt> balanceRawAmount(const Json& value);

struct BalanceItem {
    qint64 sn = 0;
    BigInt amount;
    bool operator==(const BalanceItem&) const = default;
};

// What parsing the item input gave: the items, or the error on one input.
struct BalanceItemsResult {
    QList<BalanceItem> items;
    QString field;     // "amount", "sns" or "lines"; empty on success
    QString errorKey;  // empty on success
    QMap<QString, QString> params;

    bool ok() const { return errorKey.isEmpty(); }
    // The translated error, "" without one.
    QString message() const;
};

// One amount for every serial number (split at blanks, commas and semicolons,
// full-width ones too).
BalanceItemsResult parseBalanceUniform(const QString& amount, const QString& sns, int decimals);
// One "sn,amount" or "sn amount" per line; the first bad line ends the parse.
BalanceItemsResult parseBalanceLines(const QString& text, int decimals);
// The checks of a whole list: not empty, at most 1000, no serial number twice.
BalanceItemsResult finishBalanceItems(QList<BalanceItem> items, const QString& field);

// The translated reason error, none for 1 to 200 code points.
std::optional<QString> balanceReasonError(const QString& trimmed);
// The text of an item failure code of an executed order.
QString balanceFailReason(const QString& code);
// The text of a forced refund's result state.
QString balanceRefundResultLabel(const Json& state);
// An asset state and a KYC level.
QString balanceAssetStateLabel(qint64 state);
QString balanceKycLabel(qint64 level);

}  // namespace zk
