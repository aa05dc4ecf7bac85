/*
 * Turns the search index's status reply into display figures. fromJson takes each field through
 * one of two readers: count keeps figures as text, millis makes the times integers. A field that
 * is missing falls back to "0" or 0.
 */
#include "models/staff/shop_admin/shop_index_status.h"

#include "models/staff/shop_admin/shop_admin_read.h"

#include <limits>

namespace zk {

namespace shop_index_read {

QString count(const Json& value) { return value.is_null() ? QStringLiteral("0") : shop_admin_read::text(value); }

qint64 millis(const Json& value) {
    // Tested before is_number_integer, which is also true for unsigned values. One above
    // 9223372036854775807 reads 0 instead of wrapping to a negative time.
    if (value.is_number_unsigned()) {
        const auto u = value.get<std::uint64_t>();
        return u > std::uint64_t(std::numeric_limits<qint64>::max()) ? 0 : qint64(u);
    }
    if (value.is_number_integer()) return value.get<std::int64_t>();
    if (value.is_number_float()) return 0;  // a real number's text never reads as a decimal integer
    bool ok = false;
    const qint64 n = shop_admin_read::text(value).toLongLong(&ok, 10);
    return ok ? n : 0;
}

}  // namespace shop_index_read

ShopIndexStatus ShopIndexStatus::fromJson(const Json& raw) {
    namespace rd = shop_admin_read;
    namespace ix = shop_index_read;
    const Json& v = rd::map(raw);
    ShopIndexStatus s;
    s.stores = ix::count(rd::at(v, "stores"));
    s.products = ix::count(rd::at(v, "products"));
    s.tombstones = ix::count(rd::at(v, "tombstones"));
    s.backlog = ix::count(rd::at(v, "backlog"));
    s.oldestMs = ix::millis(rd::at(v, "oldest_ms"));
    s.aggDirty = ix::count(rd::at(v, "agg_dirty"));
    s.reconcileMs = ix::millis(rd::at(v, "reconcile_ms"));
    s.fixed = ix::count(rd::at(v, "fixed"));
    const Json& rebuild = rd::at(v, "rebuild");
    // Without an object here rebuild stays empty, which means no rebuild is running; an empty
    // object still counts as running, with "0" of "0".
    if (rebuild.is_object())
        s.rebuild = ShopIndexProgress{ix::count(rd::at(rebuild, "done")), ix::count(rd::at(rebuild, "total")),
                                      ix::millis(rd::at(rebuild, "start_ms"))};
    s.canRebuild = rd::trueOnly(rd::at(v, "can_rebuild"));
    return s;
}

}  // namespace zk
