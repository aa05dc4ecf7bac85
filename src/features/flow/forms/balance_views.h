// The rows of the balance forms' saved data as approvers see them. Each
// reader is lenient: missing values are empty texts, unreadable amounts are
// counted and left out, and codes outside the known set show as they are.
// Amount rows carry the asset code and the minor units; the views draw them.
#pragma once

#include "core/json.h"
#include "core/text/big_int.h"
#include "models/money/balance/admin_balance_records.h"

#include <QList>
#include <QString>

#include <optional>
#include <utility>

namespace zk {

struct BalanceViewRow {
    enum class Kind { text, amount, amountChange, badNote, preview };
    Kind kind = Kind::text;
    QString label;  // translated
    QString value;
    bool selectable = false;
    bool mono = false;
    QString valueKey = {};  // the object name of a drawn element
    QString asset = {};
    BigInt amount = {};                      // amount
    std::optional<BigInt> before = {};       // amountChange
    std::optional<BigInt> after = {};        // amountChange; none: rawAfter as text
    QString rawAfter = {};
    QList<std::pair<QString, BigInt>> preview = {};  // serial number text, amount
};

QList<BalanceViewRow> balanceOrderRows(const Json& data);
QList<BalanceViewRow> balanceAssetRows(const Json& data);
QList<BalanceViewRow> balanceUnfreezeRows(const Json& data);
QList<BalanceViewRow> balanceSwitchRows(const Json& data);
QList<BalanceViewRow> balanceRefundRows(const Json& data);

// An amount in an asset's units: without the asset, the minor units with the
// code and "flow_bal_min_unit"; a points asset as points; else the fixed form
// after the symbol (or the code and a blank).
QString balanceFlowAmountText(const BigInt& amount, const QString& code, const std::optional<BalanceFlowAsset>& asset);

}  // namespace zk
