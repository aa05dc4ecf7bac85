// The texts of the after-sale codes and names: refund states, kinds, reasons
// and leg states; dispute states and kinds, verdicts, the liable party and
// penalties; credit codes; timeline actors and steps; the sub-reasons of the
// payout address, payout proof and evidence failures; the deadline line. The
// key functions give the language key (the platform's consoles show the same
// codes); dispute and verdict look-ups fall back to the refund keys.
#pragma once

#include "core/text/time_format.h"
#include "models/shop/order/shop_order.h"

#include <QString>

namespace zk {

QString shopRefundStateKey(qint64 state);
QString shopRefundKindKey(qint64 kind);
QString shopRefundReasonKey(qint64 reason);
QString shopRefundLegKey(qint64 state);
QString shopDisputeStateKey(qint64 state);
QString shopDisputeKindKey(qint64 kind);
QString shopPenaltyKey(qint64 code);
QString shopCreditCodeKey(qint64 code);
QString shopVerdictResultKey(const QString& result);
QString shopVerdictLiableKey(const QString& liable);
// "" for an unknown or empty actor.
QString shopRefundActorKey(const QString& actor);
QString shopRefundAddrBadKey(const QString& why);
QString shopRefundProofBadKey(const QString& why);
QString shopEvidenceBadKey(const QString& why);
// "" below 1; the merchant's and the buyer's own keys, else "shopr_due_any".
QString shopRefundDeadlineKey(qint64 state, qint64 dueMs, bool merchant);

QString shopRefundStateText(qint64 state);
QString shopRefundKindText(qint64 kind);
QString shopRefundReasonText(qint64 reason);
QString shopRefundLegText(qint64 state);
QString shopDisputeStateText(qint64 state);
QString shopDisputeKindText(qint64 kind);
QString shopPenaltyText(qint64 code);
QString shopCreditCodeText(qint64 code);
QString shopVerdictResultText(const QString& result);
QString shopVerdictLiableText(const QString& liable);
// "" (untranslated) for an unknown actor: the timeline then shows no actor line.
QString shopRefundActorText(const QString& actor);
QString shopRefundAddrBadText(const QString& why);
QString shopRefundProofBadText(const QString& why);
QString shopEvidenceBadText(const QString& why);
// The due time as the server gave it, without the clock offset.
QString shopRefundDeadlineText(qint64 state, qint64 dueMs, bool merchant,
                               const TimeBasis& basis = TimeBasis::system());
// The title of one order timeline step in the refund's timeline.
QString shopRefundStepText(const ShopOrderStep& step);

}  // namespace zk
