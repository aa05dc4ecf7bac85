/*
 * Value operations behind the entries filter: comparison, hashing, counting and edited copies. The
 * editing methods leave the original untouched, so a caller can compare old and new to decide
 * whether to reload.
 */
#include "features/money/balance/balance_entries_filter.h"

#include "services/money/balance/balance_dates.h"

#include <QHash>
#include <QSet>

namespace zk {

namespace balance_entries_filter_detail {

QSet<qint64> typeSet(const QList<qint64>& types) { return QSet<qint64>(types.begin(), types.end()); }

}  // namespace balance_entries_filter_detail

bool BalanceEntriesFilter::operator==(const BalanceEntriesFilter& o) const {
    return asset == o.asset && dir == o.dir && from == o.from && to == o.to &&
           balance_entries_filter_detail::typeSet(types) == balance_entries_filter_detail::typeSet(o.types);
}

size_t qHash(const BalanceEntriesFilter& f, size_t seed) {
    size_t types = 0;
    // Goes over the set, as equal filters must hash alike: in a raw list {3, 3} the XOR would
    // cancel to 0, though it equals {3}.
    for (qint64 t : balance_entries_filter_detail::typeSet(f.types)) types ^= ::qHash(t, 0x9e37);
    // The has_value flags keep an unset bound apart from a real -1.
    return qHashMulti(seed, f.asset, f.dir, f.from.value_or(-1), f.from.has_value(), f.to.value_or(-1),
                      f.to.has_value(), types);
}

// Both day bounds count as one: types {1, 2}, dir 1 and a full range under asset "*" give 3.
int BalanceEntriesFilter::activeCount() const {
    return int(asset != QLatin1String("*")) + int(!types.isEmpty()) + int(dir != 0) + int(from || to);
}

// An absent argument keeps the field. A given range replaces both bounds, so a pair of empty
// bounds clears them.
BalanceEntriesFilter BalanceEntriesFilter::with(std::optional<QString> asset_, std::optional<int> dir_,
                                                std::optional<Range> range, std::optional<QList<qint64>> types_) const {
    BalanceEntriesFilter f = *this;
    if (asset_) f.asset = *asset_;
    if (dir_) f.dir = *dir_;
    if (range) {
        f.from = range->first;
        f.to = range->second;
    }
    if (types_) f.types = *types_;
    return f;
}

BalanceEntriesFilter BalanceEntriesFilter::pickFrom(qint64 day, const QTimeZone& zone) const {
    BalanceEntriesFilter f = *this;
    f.from = balanceDayStart(day, zone);
    // The comparison is strict, so equal bounds survive.
    if (f.to && *f.to < *f.from) f.to.reset();
    return f;
}

BalanceEntriesFilter BalanceEntriesFilter::pickTo(qint64 day, const QTimeZone& zone) const {
    BalanceEntriesFilter f = *this;
    f.to = balanceDayEnd(day, zone);
    if (f.from && *f.from > *f.to) f.from.reset();
    return f;
}

QList<qint64> balanceFilterTypeList() { return {1, 2, 3, 4, 5, 6, 7, 11, 12, 13}; }

}  // namespace zk
