/*
 * Turns times, durations and counts into short display texts and reads a JSON value as
 * milliseconds. The time texts take their present moment and zone from a TimeBasis, so one basis
 * passed to many calls keeps them all on the same now. Ages and weekdays are worded through tr(),
 * while dates and clock times are joined here from padded numbers. msOf gives 0 for what it cannot
 * read, and the local time texts treat anything below 1 as no time, so the two fit together.
 */
#include "core/text/time_format.h"

#include "core/json.h"
#include "core/translator.h"

#include <QRegularExpression>

#include <cmath>

namespace zk {

namespace time_format_detail {

constexpr qint64 kMinuteMs = 60 * 1000;
constexpr qint64 kHourMs = 60 * kMinuteMs;
// A fixed 24 hours, so day counts below measure elapsed time, not calendar days.
constexpr qint64 kDayMs = 24 * kHourMs;

// Pads with zeros but never cuts: 7 gives "07", 123 stays "123".
QString two(int v) { return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0')); }
QString four(int v) { return QStringLiteral("%1").arg(v, 4, 10, QLatin1Char('0')); }

// The divided count: one decimal below 10, none from 10 up, halves upward, and a
// trailing ".0" dropped. Exact integer arithmetic, so 1,150 gives 1.2.
QString scaled(qint64 count, qint64 unit) {
    if (count < 10 * unit) {
        const qint64 tenths = (count * 10 + unit / 2) / unit;
        // Rounding can reach the next whole: 9,960 by 1,000 is 100 tenths and gives "10", not
        // "10.0".
        if (tenths % 10 == 0) return QString::number(tenths / 10);
        return QString::number(tenths / 10) + QLatin1Char('.') + QString::number(tenths % 10);
    }
    // Rounds on the remainder instead of adding half to count, which could overflow near the top
    // of qint64. 12,500 by 1,000 is 12 with remainder 500, so 13.
    return QString::number(count / unit + (count % unit >= (unit + 1) / 2 ? 1 : 0));
}

std::optional<qint64> parseDecimalInt(QString text) {
    text = text.trimmed();
    bool ok = false;
    // toLongLong would also take "0x1F" with base 0; base 10 keeps to decimal.
    const qint64 v = text.toLongLong(&ok, 10);
    // Empty text, a fraction such as "1.5" and a value beyond 64 bits all end here.
    if (!ok) return std::nullopt;
    return v;
}

}  // namespace time_format_detail

TimeBasis TimeBasis::system() {
    // Reading the system zone looks at its zone file and parses its rules, and
    // every row a list draws asks for the time: the zone is read again once a
    // second, so a change of the system's zone still shows within one. Per
    // thread, so no reader waits for another.
    struct KeptZone {
        bool read = false;
        qint64 readAtMs = 0;
        QTimeZone zone;
    };
    static thread_local KeptZone kept;
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    // The middle test covers a clock set back: without it the difference stays negative and the
    // old zone is kept until the clock catches up.
    if (!kept.read || now < kept.readAtMs || now - kept.readAtMs >= 1000) {
        kept.zone = QTimeZone::systemTimeZone();
        kept.readAtMs = now;
        kept.read = true;
    }
    return {QDateTime::fromMSecsSinceEpoch(now, kept.zone), kept.zone};
}

QString relativeTime(const std::optional<QDateTime>& time, const TimeBasis& basis) {
    if (!time || !time->isValid()) return {};
    const qint64 diff = time->msecsTo(basis.now);
    // Division drops the rest, so ages round down: 119 minutes is 1 hour, 47 hours is 1 day.
    const qint64 minutes = diff / time_format_detail::kMinuteMs;
    const qint64 hours = diff / time_format_detail::kHourMs;
    const qint64 days = diff / time_format_detail::kDayMs;
    // A time still ahead gives a negative difference and also reads as now.
    if (minutes < 1) return tr(QStringLiteral("news_time_now"));
    if (hours < 1) return tr(QStringLiteral("news_time_min"), {{QStringLiteral("n"), QString::number(minutes)}});
    if (days < 1) return tr(QStringLiteral("news_time_hour"), {{QStringLiteral("n"), QString::number(hours)}});
    if (days < 7) return tr(QStringLiteral("news_time_day"), {{QStringLiteral("n"), QString::number(days)}});
    // The date as the time carries it, not converted to local time.
    const QDate d = time->date();
    const int presentYear = basis.now.toTimeZone(basis.zone).date().year();
    if (d.year() == presentYear)
        return time_format_detail::two(d.month()) + QLatin1Char('-') + time_format_detail::two(d.day());
    return QString::number(d.year()) + QLatin1Char('-') + time_format_detail::two(d.month()) + QLatin1Char('-') +
           time_format_detail::two(d.day());
}

QString compactCount(qint64 count) {
    QString lang = presentLanguageCode();
    if (lang.isEmpty()) lang = QStringLiteral("en");
    return compactCount(count, lang);
}

QString compactCount(qint64 count, const QString& languageCode) {
    if (count < 0) count = 0;
    if (languageCode.startsWith(QLatin1String("zh"))) {
        // The larger unit must be tested first, since such counts pass the smaller test too.
        // 12,345 goes on to the next line and gives 1.2 there.
        if (count >= 100'000'000) return time_format_detail::scaled(count, 100'000'000) + QStringLiteral("亿");
        if (count >= 10'000) return time_format_detail::scaled(count, 10'000) + QStringLiteral("万");
    } else {
        if (count >= 1'000'000) return time_format_detail::scaled(count, 1'000'000) + QLatin1Char('M');
        if (count >= 1'000) return time_format_detail::scaled(count, 1'000) + QLatin1Char('K');
    }
    return QString::number(count);
}

QString chatListTime(const QDateTime& time, const TimeBasis& basis) {
    if (!time.isValid()) return {};
    const QDateTime t = time.toTimeZone(basis.zone);
    const QDateTime now = basis.now.toTimeZone(basis.zone);
    const QDate td = t.date();
    // Compared as dates in the basis zone, so yesterday 23:59 seen at 00:01 is not today.
    if (td == now.date())
        return time_format_detail::two(t.time().hour()) + QLatin1Char(':') + time_format_detail::two(t.time().minute());
    const qint64 days = t.msecsTo(now) / time_format_detail::kDayMs;
    // Without the second test a future date would pass too, its day count being negative or 0, and
    // show as a weekday.
    if (days < 7 && t <= now) return tr(QStringLiteral("wk_") + QString::number(td.dayOfWeek()));
    if (td.year() == now.date().year())
        return QString::number(td.month()) + QLatin1Char('/') + QString::number(td.day());
    return QString::number(td.year()) + QLatin1Char('/') + QString::number(td.month()) + QLatin1Char('/') +
           QString::number(td.day());
}

QString localTimeText(qint64 ms, const TimeBasis& basis) {
    if (ms < 1) return {};
    const QDateTime t = QDateTime::fromMSecsSinceEpoch(ms, basis.zone);
    if (!t.isValid()) return {};
    const QDate d = t.date();
    return time_format_detail::four(d.year()) + QLatin1Char('-') + time_format_detail::two(d.month()) +
           QLatin1Char('-') + time_format_detail::two(d.day()) + QLatin1Char(' ') +
           time_format_detail::two(t.time().hour()) + QLatin1Char(':') + time_format_detail::two(t.time().minute());
}

QString localShortTimeText(qint64 ms, const TimeBasis& basis) {
    if (ms < 1) return {};
    const QDateTime t = QDateTime::fromMSecsSinceEpoch(ms, basis.zone);
    if (!t.isValid()) return {};
    const QString hm =
        time_format_detail::two(t.time().hour()) + QLatin1Char(':') + time_format_detail::two(t.time().minute());
    // Now is converted to the basis zone first, because basis.now may carry another one and its
    // date could differ.
    if (t.date() == basis.now.toTimeZone(basis.zone).date()) return hm;
    return time_format_detail::two(t.date().month()) + QLatin1Char('-') + time_format_detail::two(t.date().day()) +
           QLatin1Char(' ') + hm;
}

QString localTimeOr(qint64 ms, const QString& fallback, const TimeBasis& basis) {
    if (ms > 0) return localTimeText(ms, basis);
    static const QRegularExpression rx(
        QRegularExpression::anchoredPattern(QStringLiteral("[0-9]{4}-[0-9]{2}-[0-9]{2} [0-9]{2}:[0-9]{2}:[0-9]{2}")));
    // The pattern is anchored, so the last three characters are sure to be ":ss": "2024-05-06
    // 07:08:09" becomes "2024-05-06 07:08". Only the digits' layout is checked, not their ranges.
    if (rx.match(fallback).hasMatch()) return fallback.left(fallback.size() - 3);
    return fallback;
}

qint64 msOf(const Json& value) {
    // Must come before the signed test, which also accepts unsigned values; a value above the
    // qint64 maximum would then turn negative instead of 0.
    if (value.is_number_unsigned()) {
        const auto v = value.get<std::uint64_t>();
        return v > std::uint64_t(std::numeric_limits<qint64>::max()) ? 0 : qint64(v);
    }
    if (value.is_number_integer()) return value.get<std::int64_t>();
    if (value.is_number_float()) {
        const double d = std::trunc(value.get<double>());
        // 2^63 itself is out of range; below it every double converts exactly.
        if (!std::isfinite(d) || d >= 9223372036854775808.0 || d < -9223372036854775808.0) return 0;
        return qint64(d);
    }
    if (value.is_string())
        return time_format_detail::parseDecimalInt(toQString(value.get<std::string>())).value_or(0);
    return 0;
}

QString formatDuration(qint64 seconds) {
    if (seconds < 0) seconds = 0;
    const qint64 h = seconds / 3600;
    const int m = int(seconds % 3600 / 60);
    const int s = int(seconds % 60);
    // 3,725 seconds is 1 hour, 2 minutes and 5 seconds: "1:02:05".
    if (h == 0) return time_format_detail::two(m) + QLatin1Char(':') + time_format_detail::two(s);
    return QString::number(h) + QLatin1Char(':') + time_format_detail::two(m) + QLatin1Char(':') +
           time_format_detail::two(s);
}

}  // namespace zk
