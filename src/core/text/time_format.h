// Short texts of times, durations and counts for lists and cards. Local time is
// that of TimeBasis::zone; "now" and the zone are passed in so that callers (and
// tests) can fix them.
#pragma once

#include "core/json.h"

#include <QDateTime>
#include <QString>
#include <QTimeZone>

#include <optional>

namespace zk {

struct TimeBasis {
    QDateTime now;
    QTimeZone zone;
    // The present moment in the system time zone.
    static TimeBasis system();
};

// How long ago: "news_time_now", "news_time_min"/"_hour"/"_day" with "n", or the
// date (MM-DD in the present year, else YYYY-MM-DD) from 7 days on.
QString relativeTime(const std::optional<QDateTime>& time, const TimeBasis& basis = TimeBasis::system());

// 1.3K, 2.5M, 1.2万; negative counts show as 0. The language decides the units
// (Chinese units for codes beginning "zh").
QString compactCount(qint64 count);
QString compactCount(qint64 count, const QString& languageCode);

// HH:mm today, the weekday ("wk_1" to "wk_7") within the past week, else M/D or Y/M/D.
QString chatListTime(const QDateTime& time, const TimeBasis& basis = TimeBasis::system());

// YYYY-MM-DD HH:mm in local time; "" for ms below 1.
QString localTimeText(qint64 ms, const TimeBasis& basis = TimeBasis::system());
// HH:mm on the present local day, else MM-DD HH:mm; "" for ms below 1.
QString localShortTimeText(qint64 ms, const TimeBasis& basis = TimeBasis::system());
// localTimeText for ms above 0; else the fallback, without its seconds when it is
// a server date-time "YYYY-MM-DD HH:mm:ss".
QString localTimeOr(qint64 ms, const QString& fallback, const TimeBasis& basis = TimeBasis::system());

// Milliseconds of a server record's value: integers as they are, reals truncated
// toward zero, decimal integer texts read; anything else (or out of range) 0.
qint64 msOf(const Json& value);

// mm:ss below an hour, else H:mm:ss. Negative durations show as 00:00.
QString formatDuration(qint64 seconds);

}  // namespace zk
