// The error list's filter: the facets kept, the sort, regressed only, and a
// custom time range of at most 90 days (none: today and the six days before).
// Immutable: every change makes a new filter.
#pragma once

#include "models/staff/admin/sys_error_records.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <optional>

namespace zk {

class SysErrorFilter {
public:
    // 90 days less one second.
    static constexpr qint64 kMaxSpan = 7'775'999;

    QStringList platforms{}, versions{}, areas{};
    QList<int> states{};
    std::optional<qint64> from{}, to{};
    bool regressed = false;
    QString sort = QStringLiteral("recent");

    bool operator==(const SysErrorFilter&) const = default;

    // A custom range; none and none clears it. An end more than kMaxSpan after the start is cut.
    SysErrorFilter withRange(std::optional<qint64> from, std::optional<qint64> to) const;
    QPair<qint64, qint64> range(const QDateTime& now) const;
    static QPair<qint64, qint64> defaultRange(const QDateTime& now);
    // Local midnight 89 days before today: the first day the picker offers.
    static QDate earliest(const QDateTime& now);
    SysErrorFilter pickFrom(const QDate& day, const QDateTime& now) const;
    SysErrorFilter pickTo(const QDate& day, const QDateTime& now) const;
    // The filter button's count; the sort never counts.
    int activeCount() const;
    // As the list request sends it.
    SysErrorQuery query() const;
};

// The first and last second of a local day.
qint64 sysErrorDayStart(const QDate& day);
qint64 sysErrorDayEnd(const QDate& day);

}  // namespace zk
