// The entries page's filter as one value (also the filter sheet's answer) and
// the sheet's type choices.
#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QTimeZone>

#include <optional>
#include <utility>

namespace zk {

struct BalanceEntriesFilter {
    QString asset = QStringLiteral("*");
    QList<qint64> types;  // empty: all
    int dir = 0;
    std::optional<qint64> from;
    std::optional<qint64> to;

    // Types count as a set: order and repeats do not matter.
    bool operator==(const BalanceEntriesFilter& o) const;
    int activeCount() const;
    using Range = std::pair<std::optional<qint64>, std::optional<qint64>>;
    BalanceEntriesFilter with(std::optional<QString> asset, std::optional<int> dir = {},
                              std::optional<Range> range = {}, std::optional<QList<qint64>> types = {}) const;
    // A start day after the chosen end clears the end, and the other way round.
    BalanceEntriesFilter pickFrom(qint64 day, const QTimeZone& zone = QTimeZone::systemTimeZone()) const;
    BalanceEntriesFilter pickTo(qint64 day, const QTimeZone& zone = QTimeZone::systemTimeZone()) const;
};
size_t qHash(const BalanceEntriesFilter& f, size_t seed = 0);

// The entry types the filter sheet offers, in order.
QList<qint64> balanceFilterTypeList();

}  // namespace zk
