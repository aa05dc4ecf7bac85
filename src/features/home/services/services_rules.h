// The services page's arithmetic and lists, kept apart from the widgets so
// they test without a window: grid columns and row heights at a text scale,
// count labels, the favourites menu's pages, which entries and categories the
// page shows, and the staff's pending-work rows.
#pragma once

#include "models/home/apps/service_entry.h"
#include "routing/app_pages.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QVariantMap>

namespace zk::services_rules {

// The page never offers itself.
inline constexpr RouteId kSelfRoute = RouteId::homeServices;

// A count badge's text: the digits below 100, "99+" from 100 on (callers hide
// the badge at 0 and below).
QString countLabel(int count);

// Height of a service tile row: the scaled 12-point size x 1.5 + 64.
int tileHeight(double textScale);
// Columns of the favourites menu for the width inside its card: 2 to 4.
int favColsFor(double textScale, double width);

// The favourites menu's paging of n entries in c columns, two rows a page.
struct FavPaging {
    int perPage = 0;
    int pages = 0;
    int rows = 0;  // visible rows: 0, 1 or 2
};
FavPaging favPaging(int n, int cols);

// The entries without the services page itself.
QList<ServiceEntry> withoutSelf(const QList<ServiceEntry>& entries);
// The system tab's categories: each keeps its services but the services page,
// and a category left empty is dropped.
QList<ServiceSort> systemSorts(const QList<ServiceSort>& visible);

// One row of the staff's pending-work card: a kind with work waiting, the
// page that handles it and that page's arguments.
struct PendingRow {
    QString kind;
    QString route;
    QVariantMap args;
    int count = 0;
    bool operator==(const PendingRow&) const = default;
};
// The rows for the counts, in the card's fixed order, kinds at 0 left out.
QList<PendingRow> pendingRows(const QMap<QString, int>& counts);

}  // namespace zk::services_rules
