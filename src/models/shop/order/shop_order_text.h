// The texts of the codes and names the server describes orders by: order
// states and sub-states, pay row and invoice states, timeline steps, actors and
// notes, fulfilment states, close reasons, step deadlines and the shortfall of
// a crypto payment. Every page showing an order reads them here, so a code
// reads the same everywhere. Pure; the key functions give the language key.
#pragma once

#include "core/text/time_format.h"
#include "models/shop/order/shop_order.h"
#include "models/shop/order/shop_pay_records.h"

#include <QString>

#include <optional>

namespace zk {

// "shopo_sub_<sub>" for the known sub-states, none for any other (the empty one too).
std::optional<QString> shopOrderSubKey(const QString& sub);
// The sub-state's key when it has one, else "shopo_state_<state>" or "shopo_state_other".
QString shopOrderStateKey(qint64 state, const QString& sub);
QString shopPayRowStateKey(qint64 state);
QString shopInvoiceStateKey(qint64 state);
QString shopInvoiceRejectKey(qint64 reason);
// "" for an unknown actor.
QString shopActorKey(const QString& actor);
QString shopTimelineKey(const QString& step);
QString shopFulfilStateKey(const QString& stateKey);
// "" for 0.
QString shopCloseReasonKey(qint64 reason);
// "" without a deadline (below 1).
QString shopDeadlineKey(qint64 state, const QString& sub, qint64 deadlineMs);

QString shopOrderStateText(qint64 state, const QString& sub);
std::optional<QString> shopOrderSubText(const QString& sub);
QString shopPayRowStateText(qint64 state);
QString shopInvoiceStateText(qint64 state);
QString shopInvoiceRejectText(qint64 reason);
QString shopActorText(const QString& actor);
QString shopTimelineText(const QString& step);
// The step's note with its arguments, only for the few note keys the client
// knows; "" for any other (server note keys are never looked up blindly).
QString shopTimelineNote(const ShopOrderStep& step);
QString shopFulfilStateText(const QString& stateKey);
QString shopCloseReasonText(qint64 reason);
QString shopDeadlineText(qint64 state, const QString& sub, qint64 deadlineMs,
                         const TimeBasis& basis = TimeBasis::system());

// Minor units (1 to 78 digits) in the row's unit: "1.5 USDT"; "" when the row's
// decimals are unknown or the digits are not an amount.
QString shopCryptoQtyText(const ShopPayRow& row, const QString& digits);
// "received of need" for a short crypto row (state 8); "" otherwise.
QString shopCryptoShortText(const ShopPayRow& row);

}  // namespace zk
