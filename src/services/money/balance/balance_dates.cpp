/*
 * Turns instants and calendar months into inclusive bounds in Unix seconds. Days follow a time
 * zone with its clock changes, while months use one fixed UTC offset throughout.
 */
#include "services/money/balance/balance_dates.h"

#include "core/net/local_tz.h"

#include <QDateTime>

#include <algorithm>

namespace zk {

namespace balance_dates_detail {

// The first instant of `date` in `zone`; a midnight skipped by a clock change
// starts the day at the first time that exists.
qint64 midnight(const QDate& date, const QTimeZone& zone) {
    return QDateTime(date, QTime(0, 0), zone).toSecsSinceEpoch();
}

}  // namespace balance_dates_detail

qint64 balanceDayStart(qint64 time, const QTimeZone& zone) {
    const QDate day = QDateTime::fromSecsSinceEpoch(time, zone).date();
    return balance_dates_detail::midnight(day, zone);
}

qint64 balanceDayEnd(qint64 time, const QTimeZone& zone) {
    const QDate day = QDateTime::fromSecsSinceEpoch(time, zone).date();
    // Steps by calendar day and not by 86400 seconds, so days of 23 or 25 hours still end right.
    return balance_dates_detail::midnight(day.addDays(1), zone) - 1;
}

QString balanceMonthText(int year, int month) {
    return QStringLiteral("%1-%2").arg(year, 4, 10, QLatin1Char('0')).arg(month, 2, 10, QLatin1Char('0'));
}

std::pair<qint64, qint64> balanceMonthRange(int year, int month, int offsetMinutes) {
    const QDate first(year, month, 1);
    // An offset ahead of UTC starts the month earlier. For 2024-03 at 480 minutes the shift is
    // 28800, giving 1709222400 to 1711900799.
    const qint64 shift = qint64(offsetMinutes) * 60;
    const qint64 from = QDateTime(first, QTime(0, 0), QTimeZone::utc()).toSecsSinceEpoch() - shift;
    const qint64 to = QDateTime(first.addMonths(1), QTime(0, 0), QTimeZone::utc()).toSecsSinceEpoch() - shift - 1;
    return {from, to};
}

int balanceTzOffset(const QDateTime& instant) { return std::clamp(localTzOffsetAt(instant), -720, 840); }

}  // namespace zk
