// How receive choices are named and drawn, the masked and grouped card
// number, and the amount sheet's form check.
#pragma once

#include "features/money/balance/receive/balance_receive_controller.h"
#include "services/money/balance/pay_method_kind.h"

#include <optional>

namespace zk {

QString receivePmName(const BalancePayMethod& method);
QString receiveMethodName(const ReceiveChoice& choice);
PayMethodKind receiveMethodKind(const BalancePayMethod& method);
PayMethodKind receiveMethodIcon(const ReceiveChoice& choice);
// "•••• " and the last four digits.
QString receiveCardMask(const QString& last4);
// The digits in groups of four for reading.
QString receiveCardGrouped(const QString& number);
// "balance_receive_cool_hours" hours left, rounded up; 0 when none remain.
qint64 receiveCoolHours(qint64 coolUntil, qint64 nowSec);

struct ReceiveAmountCheck {
    std::optional<BigInt> amount;  // set when both fields pass
    QString amountError;           // translated; "" none
    QString remarkError;
};
// The amount typed for the asset (above zero, at least its minimum) and a
// remark of at most 50 code points.
ReceiveAmountCheck receiveAmountCheck(const QString& amountText, const QString& remark, const BalanceAsset& asset);
// Whether text is an acceptable amount being typed for the decimals.
bool receiveAmountTyping(const QString& text, int decimals);
// "balance_kyc_badge", "balance_paused" or "balance_not_open" for a closed receive capability.
QString receiveOffReasonKey(const QString& reason);

}  // namespace zk
