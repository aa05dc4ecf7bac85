// The console's codes as texts: each kind of server code maps to a text key,
// and a code it does not list to its fallback, so a new server code never
// shows raw. The *Key functions give the key, the others its translation.
// Also the tones of the state badges.
#pragma once

#include "widgets/badge_tone.h"

#include <QString>
#include <QStringList>

namespace zk {

QString shopOpsAdjustReasonKey(const QString& code);
QString shopOpsMethodKey(qint64 method);   // 0 is every method
QString shopOpsStoreKindKey(qint64 kind);  // 0 is every kind
QString shopOpsVerdictCodeKey(qint64 code);
QString shopOpsBanReasonKey(const QString& code);
QString shopOpsPenaltyOpKey(const QString& op);
QString adminShopHoldCauseKey(qint64 cause);
QString adminShopRiskKindKey(qint64 kind);
QString adminShopRiskStateKey(qint64 state);
QString adminShopAdjustFailKey(const QString& reason);
QString adminShopAdjustStateKey(qint64 state);
QString adminShopDebtStateKey(qint64 state);
QString adminShopReconStateKey(qint64 state);
QString adminShopFundStateKey(qint64 state);
QString adminShopPExportKindKey(qint64 kind);
QString adminShopPExportMethodKey(qint64 method);
QString adminShopPExportStateKey(qint64 state);
QString adminShopPExportErrorKey(const QString& code);
QString adminShopQrStateKey(qint64 state);
QString adminShopQrResultKey(qint64 result);

QString shopOpsAdjustReasonText(const QString& code);
QString shopOpsMethodText(qint64 method);
QString shopOpsStoreKindText(qint64 kind);
QString shopOpsVerdictCodeText(qint64 code);
QString shopOpsBanReasonText(const QString& code);
QString shopOpsPenaltyOpText(const QString& op);
QString adminShopHoldCauseText(qint64 cause);
QString adminShopRiskKindText(qint64 kind);
QString adminShopRiskStateText(qint64 state);
QString adminShopAdjustFailText(const QString& reason);
QString adminShopAdjustStateText(qint64 state);
QString adminShopDebtStateText(qint64 state);
QString adminShopReconStateText(qint64 state);
QString adminShopFundStateText(qint64 state);
QString adminShopPExportKindText(qint64 kind);
QString adminShopPExportMethodText(qint64 method);
QString adminShopPExportStateText(qint64 state);
QString adminShopPExportErrorText(const QString& code);
QString adminShopQrStateText(qint64 state);
QString adminShopQrResultText(qint64 result);

// A claim's badge: the state text, for a closed claim (3) followed by " · "
// and the result text.
QString adminShopQrBadgeText(qint64 state, qint64 result);
// Closed claims neutral, new ones (1) warn, the rest primary.
BadgeTone adminShopQrStateTone(qint64 state);
// An order state's badge: cancelled and closed neutral, done success, in an
// after-sale or dispute warn, the rest primary.
BadgeTone adminShopOrderStateTone(qint64 state);
// An adjustment's badge: done success, failed critical, the rest warn.
BadgeTone adminShopAdjustStateTone(qint64 state);

// Why an operator reveals a buyer's address or invoice, in the order offered.
QStringList adminShopAddrReasons();
QString adminShopAddrReasonKey(const QString& code);  // "other" for any unknown code
QString adminShopAddrReasonText(const QString& code);
// The order search's keys: "no", "buyer_sn", "merchantid".
QStringList adminShopOrderByKeys();
QString adminShopOrderByKey(const QString& key);

}  // namespace zk
