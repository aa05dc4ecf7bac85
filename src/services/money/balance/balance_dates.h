// Day and month bounds of the entries filter and the monthly bill.
#pragma once

#include <QString>
#include <QTimeZone>

#include <utility>

namespace zk {

// The local midnight that begins the day of `time` (Unix seconds) in `zone`.
qint64 balanceDayStart(qint64 time, const QTimeZone& zone = QTimeZone::systemTimeZone());
// The next day's local midnight minus one second.
qint64 balanceDayEnd(qint64 time, const QTimeZone& zone = QTimeZone::systemTimeZone());
// "2024-03": year padded to four digits, month to two.
QString balanceMonthText(int year, int month);
// (from, to) in Unix seconds of the month as it runs at UTC offset `offsetMinutes`.
std::pair<qint64, qint64> balanceMonthRange(int year, int month, int offsetMinutes);
// The device's UTC offset in minutes at `instant`, within -720..840.
int balanceTzOffset(const QDateTime& instant);

}  // namespace zk
