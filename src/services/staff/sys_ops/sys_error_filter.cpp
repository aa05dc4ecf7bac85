/*
 * Works out the error list's time range in whole seconds since the epoch and turns the filter into
 * a list query. pickFrom() and pickTo() convert a picked day to its first or last second, take the
 * other end from the current range and pass both to withRange(), which limits the span.
 */
#include "services/staff/sys_ops/sys_error_filter.h"

namespace zk {

qint64 sysErrorDayStart(const QDate& day) { return day.startOfDay().toSecsSinceEpoch(); }

// Taken from the next day's start rather than by adding 86399, since a day with a clock change
// lasts 23 or 25 hours.
qint64 sysErrorDayEnd(const QDate& day) { return day.addDays(1).startOfDay().toSecsSinceEpoch() - 1; }

SysErrorFilter SysErrorFilter::withRange(std::optional<qint64> f, std::optional<qint64> t) const {
    SysErrorFilter out = *this;
    // Half a range counts as none, so both ends are cleared.
    if (!f || !t) {
        out.from.reset();
        out.to.reset();
        return out;
    }
    out.from = f;
    // The start is kept and the end gives way: 0 to 8000000 becomes 0 to 7775999.
    out.to = *t - *f > kMaxSpan ? *f + kMaxSpan : *t;
    return out;
}

QPair<qint64, qint64> SysErrorFilter::defaultRange(const QDateTime& now) {
    // On 10 March the range starts on 4 March: seven local days, the last one only up to now.
    return {sysErrorDayStart(now.date().addDays(-6)), now.toSecsSinceEpoch()};
}

QPair<qint64, qint64> SysErrorFilter::range(const QDateTime& now) const {
    // The fields are public and can be set without withRange(), so the limit is applied here too.
    if (from && to) return {*from, std::min(*to, *from + kMaxSpan)};
    return defaultRange(now);
}

QDate SysErrorFilter::earliest(const QDateTime& now) { return now.date().addDays(-89); }

SysErrorFilter SysErrorFilter::pickFrom(const QDate& day, const QDateTime& now) const {
    const qint64 start = sysErrorDayStart(day);
    qint64 end = to ? *to : range(now).second;
    // A start after the current end narrows the range to that day.
    if (end < start) end = sysErrorDayEnd(day);
    return withRange(start, end);
}

SysErrorFilter SysErrorFilter::pickTo(const QDate& day, const QDateTime& now) const {
    const qint64 end = sysErrorDayEnd(day);
    qint64 start = from ? *from : range(now).first;
    if (end < start) start = sysErrorDayStart(day);
    return withRange(start, end);
}

int SysErrorFilter::activeCount() const {
    // A facet counts once however many values it holds: two platforms and a custom range give 2.
    return int(regressed) + int(!platforms.isEmpty()) + int(!versions.isEmpty()) + int(!areas.isEmpty()) +
           int(!states.isEmpty()) + int(from.has_value() && to.has_value());
}

// The time range is not part of the query; SysErrorsModel passes it to the request separately.
SysErrorQuery SysErrorFilter::query() const {
    SysErrorQuery q;
    q.platforms = platforms;
    q.versions = versions;
    q.areas = areas;
    q.states = states;
    q.regressed = regressed;
    q.sort = sort;
    return q;
}

}  // namespace zk
