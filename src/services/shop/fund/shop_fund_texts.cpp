/*
 * Turns fund records into what the screens show: translated texts, translation keys for the caller
 * to look up, and a badge tone. Kinds and states without a case of their own fall back to a
 * default, so an unexpected number still shows something. Missing names, ranges and hold causes
 * give an empty text instead. The functions depend on their arguments, the translator and local
 * time, and keep nothing between calls but one compiled pattern.
 */
#include "services/shop/fund/shop_fund_texts.h"

#include "core/text/time_format.h"
#include "core/translator.h"
#include "models/shop/common/shop_stats.h"

#include <QRegularExpression>

namespace zk {

QString shopFundHoldCause(const QString& causeKey) {
    // The pattern is anchored, so the whole key has to match: "shop.fund_hold_cause_3" leads to
    // "shopm_fund_hold_cause_3", while an ending of 7 or 12 gives an empty text.
    static const QRegularExpression re(
        QRegularExpression::anchoredPattern(QStringLiteral("shop\\.fund_hold_cause_([1-6])")));
    const QRegularExpressionMatch m = re.match(causeKey);
    if (!m.hasMatch()) return {};
    return zk::tr(QStringLiteral("shopm_fund_hold_cause_") + m.captured(1));
}

QString shopFundHoldText(const QList<ShopFundHold>& holds) {
    qint64 earliest = 0;
    QStringList causes;
    for (const ShopFundHold& h : holds) {
        // Zero stands for no time found yet, and holds without a positive time are passed over: 0,
        // 500, 300 gives 300.
        if (h.sinceMs > 0 && (earliest == 0 || h.sinceMs < earliest)) earliest = h.sinceMs;
        const QString cause = shopFundHoldCause(h.causeKey);
        // The translated texts are compared, so holds with the same cause share one line, in the
        // order first seen.
        if (!cause.isEmpty() && !causes.contains(cause)) causes.append(cause);
    }
    // With no known time this is made from 0, but neither use below is reached then.
    const QMap<QString, QString> at{{QStringLiteral("time"), localTimeText(earliest)}};
    if (causes.isEmpty())
        return earliest == 0 ? zk::tr(QStringLiteral("shopm_fund_hold")) : zk::tr(QStringLiteral("shopm_fund_hold_since"), at);
    // The time comes after the causes, as the last line.
    if (earliest > 0) causes.append(zk::tr(QStringLiteral("shopm_fund_hold_at"), at));
    return causes.join(QLatin1Char('\n'));
}

QString shopFundExportKindKey(qint64 kind) {
    return kind == 3 ? QStringLiteral("shopm_fund_export_kind_3") : QStringLiteral("shopm_fund_export_kind_1");
}

QString shopFundExportStateText(const ShopFundExport& job, qint64 nowMs) {
    switch (job.state) {
    case 3:
        // A finished job that can no longer be downloaded at nowMs reads as expired, with the same
        // text as state 5.
        if (job.downloadable(nowMs))
            return zk::tr(QStringLiteral("shopm_fund_export_ready"), {{QStringLiteral("time"), localTimeText(job.expireMs)}});
        return zk::tr(QStringLiteral("shopm_fund_export_expired"));
    case 2: return zk::tr(QStringLiteral("shopm_fund_export_generating"));
    case 4: return zk::tr(QStringLiteral("shopm_fund_export_failed"));
    case 5: return zk::tr(QStringLiteral("shopm_fund_export_expired"));
    default: return zk::tr(QStringLiteral("shopm_fund_export_queued"));
    }
}

QString shopFundExportBy(const ShopFundExport& job) {
    const QString& name = job.requesterName;
    const QString& sn = job.requesterSn;
    // Both parts are tested first, because either single test below would also match and drop the
    // other part.
    if (!name.isEmpty() && !sn.isEmpty())
        return zk::tr(QStringLiteral("shopm_fund_export_by"), {{QStringLiteral("name"), name}, {QStringLiteral("sn"), sn}});
    if (!sn.isEmpty()) return zk::tr(QStringLiteral("shopm_fund_export_by_sn"), {{QStringLiteral("sn"), sn}});
    if (!name.isEmpty()) return zk::tr(QStringLiteral("shopm_fund_export_by_name"), {{QStringLiteral("name"), name}});
    return {};
}

QString shopFundExportRangeText(const ShopFundExport& job) {
    // Whole days are preferred; the millisecond range is used only when one of them is missing.
    if (job.from && job.to) return shopFundRangeText({*job.from, *job.to});
    if (job.fromMs > 0 && job.fromMs < job.toMs) {
        // Keeps what stands before the first space, so it relies on localTimeText() putting the
        // date first.
        const auto day = [](qint64 ms) { return localTimeText(ms).section(QLatin1Char(' '), 0, 0); };
        // toMs is the exclusive end, so one millisecond less falls on the last day covered: local
        // midnight of 1 March to that of 4 March shows 1 to 3 March. The test above ensures that
        // this end is not before the start.
        return day(job.fromMs) + QStringLiteral(" ~ ") + day(job.toMs - 1);
    }
    return {};
}

QString shopFundSettleKindKey(qint64 kind) {
    return kind == 2 ? QStringLiteral("shopm_fund_settle_kind_2") : QStringLiteral("shopm_fund_settle_kind_1");
}

QString shopFundSettleStateKey(qint64 state) {
    switch (state) {
    case 2: return QStringLiteral("shopm_fund_settle_state_2");
    case 3: return QStringLiteral("shopm_fund_settle_state_3");
    case 4: return QStringLiteral("shopm_fund_settle_state_4");
    case 5: return QStringLiteral("shopm_fund_settle_state_5");
    default: return QStringLiteral("shopm_fund_settle_state_1");
    }
}

BadgeTone shopFundSettleTone(qint64 state) {
    switch (state) {
    case 3: return BadgeTone::success;
    case 4: return BadgeTone::warn;
    case 5: return BadgeTone::critical;
    // States 1 and 2 have no outcome to signal and share the neutral tone with unknown ones.
    default: return BadgeTone::neutral;
    }
}

QString shopFundSettleTimeText(const ShopFundSettle& settle) {
    // A doneMs below 1 counts as not settled yet, so the due time is shown instead.
    if (settle.doneMs < 1)
        return zk::tr(QStringLiteral("shopm_fund_settle_due"), {{QStringLiteral("time"), localTimeText(settle.dueMs)}});
    return zk::tr(QStringLiteral("shopm_fund_settle_done"), {{QStringLiteral("time"), localTimeText(settle.doneMs)}});
}

std::pair<QString, QString> shopStatsSpan(const QDate& today, int days) {
    // Both ends are counted, hence the 1: 7 days up to 14 February start on 8 February, and 1 day
    // gives today twice.
    return {adminShopUtcDay(today.addDays(1 - days)), adminShopUtcDay(today)};
}

}  // namespace zk
