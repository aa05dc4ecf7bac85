// The texts the funds pages show of holds, export jobs and settlements: plain
// functions of the records and the present time.
#pragma once

#include "models/shop/common/shop_fund.h"
#include "widgets/badge_tone.h"

#include <QDate>
#include <QList>
#include <QString>

namespace zk {

// The text of a server cause key "shop.fund_hold_cause_1" to "_6"; "" for any other.
QString shopFundHoldCause(const QString& causeKey);
// The notice of an asset's holds: the known causes one a line with the earliest
// start last, else "on hold" with or without its start.
QString shopFundHoldText(const QList<ShopFundHold>& holds);

// "shopm_fund_export_kind_3" for kind 3, else "shopm_fund_export_kind_1".
QString shopFundExportKindKey(qint64 kind);
// The state line of a job at nowMs.
QString shopFundExportStateText(const ShopFundExport& job, qint64 nowMs);
// Who asked; "" without name and serial number.
QString shopFundExportBy(const ShopFundExport& job);
// The days a job covers; "" when neither its dates nor a span of time are known.
QString shopFundExportRangeText(const ShopFundExport& job);

// The settlement card's title key: a release for kind 2, else a settlement.
QString shopFundSettleKindKey(qint64 kind);
// The badge of a state 1 to 5; any other state reads as 1.
QString shopFundSettleStateKey(qint64 state);
BadgeTone shopFundSettleTone(qint64 state);
// When it is due, or when it was done.
QString shopFundSettleTimeText(const ShopFundSettle& settle);

// The n calendar days ending today, as "YYYY-MM-DD" texts (from, to).
std::pair<QString, QString> shopStatsSpan(const QDate& today, int days);

}  // namespace zk
