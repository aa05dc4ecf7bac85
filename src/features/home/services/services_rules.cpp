/*
 * Pure functions for the sizes, paging and filtered lists of the services views. They keep no
 * state and return new values, so the lists passed in stay unchanged. The column count feeds the
 * paging, and the page's own route is filtered out by route id, not by comparing path text.
 */
#include "features/home/services/services_rules.h"

#include <algorithm>
#include <cmath>

namespace zk::services_rules {

QString countLabel(int count) { return count < 100 ? QString::number(count) : QStringLiteral("99+"); }

// Rounded up so that text is not cut: scale 1 gives 82, scale 1.3 gives 87.4 and so 88.
int tileHeight(double textScale) { return int(std::ceil(12 * textScale * 1.5 + 64)); }

// A row of c tiles has c - 1 gaps of 10, so one gap is added to the width before dividing. At
// scale 1 a tile needs 64 points: a width of 200 gives 210 / 74 = 2.8, so 2 columns.
int favColsFor(double textScale, double width) {
    const double minTile = std::max(2.5 * 14 * textScale, 64.0);
    const int c = int(std::floor((width + 10) / (minTile + 10)));
    return std::clamp(c, 2, 4);
}

// Both divisions round up. With 9 entries in 4 columns a page holds 8, so there are 2 pages of 2
// rows; 3 entries give 1 page of 1 row. No entries or no columns leave zeros.
FavPaging favPaging(int n, int cols) {
    FavPaging out;
    if (n <= 0 || cols <= 0) return out;
    out.perPage = 2 * cols;
    out.pages = (n + out.perPage - 1) / out.perPage;
    out.rows = std::min((n + cols - 1) / cols, 2);
    return out;
}

QList<ServiceEntry> withoutSelf(const QList<ServiceEntry>& entries) {
    QList<ServiceEntry> out;
    for (const ServiceEntry& e : entries)
        if (routeIdOfPath(e.route()) != kSelfRoute) out << e;
    return out;
}

QList<ServiceSort> systemSorts(const QList<ServiceSort>& visible) {
    QList<ServiceSort> out;
    for (ServiceSort sort : visible) {
        sort.services.removeIf([](const ServiceItem& item) { return routeIdOfPath(item.route) == kSelfRoute; });
        if (!sort.services.isEmpty()) out << sort;
    }
    return out;
}

QList<PendingRow> pendingRows(const QMap<QString, int>& counts) {
    struct Kind {
        const char* kind;
        RouteId route;
        const char* section;
    };
    static constexpr Kind kKinds[] = {
        {"flow_todo", RouteId::adminFlowTodo, nullptr},
        {"ugc_emergency", RouteId::adminUgcEmergency, nullptr},
        {"shop_qr_pending", RouteId::adminShopOps, "qr"},
        {"balance_recon", RouteId::adminBalanceRecon, nullptr},
        {"sys_breaker", RouteId::adminSysBalanceBreaker, nullptr},
        {"sys_devices", RouteId::adminSysDevices, nullptr},
    };
    QList<PendingRow> out;
    for (const Kind& k : kKinds) {
        // A kind missing from the map reads as 0 and is skipped like an empty one.
        const int count = counts.value(QString::fromLatin1(k.kind));
        if (count <= 0) continue;
        PendingRow row{QString::fromLatin1(k.kind), routePath(k.route), {}, count};
        if (k.section) row.args.insert(QStringLiteral("section"), QString::fromLatin1(k.section));
        out << row;
    }
    return out;
}

}  // namespace zk::services_rules
