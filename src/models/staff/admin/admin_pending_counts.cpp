/*
 * Sums the staff's pending work per known kind. parseAdminPendingCounts finds the list in the
 * reply, reads every entry's route and count, checks the route against the fixed table of kinds
 * and adds up repeated kinds. Counts that are too large stop at the limit of their type and do not
 * wrap around. Entries that cannot be used are skipped, so a malformed reply gives fewer counts or
 * an empty map, not an error.
 */
#include "models/staff/admin/admin_pending_counts.h"
#include "core/json.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace zk {

namespace admin_pending_counts_detail {

// "count": a number truncated, else a decimal text, else 0.
qint64 countValue(const Json& v) {
    // Unsigned must be tested first, because is_number_integer is also true for unsigned values
    // and a large one would then come out negative.
    if (v.is_number_unsigned()) {
        const auto u = v.get<std::uint64_t>();
        return u > std::uint64_t(std::numeric_limits<qint64>::max()) ? std::numeric_limits<qint64>::max() : qint64(u);
    }
    if (v.is_number_integer()) return v.get<std::int64_t>();
    if (v.is_number_float()) {
        const double d = std::trunc(v.get<double>());
        // NaN and infinities count as 0; finite values beyond the range are cut to the limits
        // below, before a cast that would be undefined for them.
        if (!std::isfinite(d)) return 0;
        if (d >= 9.2e18) return std::numeric_limits<qint64>::max();
        if (d <= -9.2e18) return std::numeric_limits<qint64>::min();
        return qint64(d);
    }
    if (v.is_string()) {
        bool ok = false;
        const qint64 n = toQString(v.get<std::string>()).toLongLong(&ok, 10);
        return ok ? n : 0;
    }
    return 0;
}

QString routeText(const Json& v) {
    return jsonText(v);
}

}  // namespace admin_pending_counts_detail

const QList<AdminPendingKind>& adminPendingKinds() {
    // Built once and never changed, so the pointers adminPendingKind hands out stay valid while
    // the program runs.
    static const QList<AdminPendingKind> kKinds = {
        {"flow_todo", "admin_pending_flow_todo", "pending_actions_outlined"},
        {"ugc_emergency", "admin_pending_ugc_emergency", "policy_outlined"},
        {"shop_qr_pending", "admin_pending_shop_qr", "qr_code"},
        {"balance_recon", "admin_pending_balance_recon", "fact_check_outlined"},
        {"sys_breaker", "admin_pending_sys_breaker", "power_settings_new_outlined"},
        {"sys_devices", "admin_pending_sys_devices", "devices_other_outlined"},
    };
    return kKinds;
}

const AdminPendingKind* adminPendingKind(const QString& kind) {
    for (const auto& k : adminPendingKinds())
        if (kind == QLatin1String(k.kind)) return &k;
    return nullptr;
}

int adminPendingAdd(int a, qint64 b) {
    // Clamping first keeps the 64-bit sum from overflowing and makes a negative count add nothing.
    // With a = 2147483000 and b = 1000 the sum 2147484000 is above the int limit, so 2147483647 is
    // returned.
    b = std::clamp<qint64>(b, 0, std::numeric_limits<int>::max());
    const qint64 sum = qint64(a) + b;
    return sum > std::numeric_limits<int>::max() ? std::numeric_limits<int>::max() : int(sum);
}

QMap<QString, int> parseAdminPendingCounts(const Json& value) {
    using namespace admin_pending_counts_detail;
    const Json* list = nullptr;
    if (value.is_array()) {
        list = &value;
    } else if (value.is_object()) {
        const auto it = value.find("items");
        if (it != value.end() && it->is_array()) list = &*it;
    }
    QMap<QString, int> out;
    if (!list) return out;
    for (const auto& item : *list) {
        if (!item.is_object()) continue;
        const auto r = item.find("route");
        const QString kind = r == item.end() ? QString() : routeText(*r);
        const auto c = item.find("count");
        const qint64 count = c == item.end() ? 0 : countValue(*c);
        // A kind in the result therefore has a count of at least 1; one with nothing pending is
        // absent, not 0.
        if (!adminPendingKind(kind) || count <= 0) continue;
        // Two entries of the same kind with counts 2 and "3" give 5.
        out[kind] = adminPendingAdd(out.value(kind, 0), count);
    }
    return out;
}

}  // namespace zk
