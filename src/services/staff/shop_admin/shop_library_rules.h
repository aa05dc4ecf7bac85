// The library panes' small rules: how a typed keyword searches, when a
// catalogue list may be put in order, and a clone job's title line.
#pragma once

#include "models/shop/clone/shop_clone.h"
#include "models/staff/shop_admin/shop_library_records.h"

#include <QString>

namespace zk {

// What one search sends: 8 to 32 ASCII digits search by barcode, anything
// else by keyword.
struct ShopLibSearch {
    QString keyword;
    QString barcode;
};
ShopLibSearch shopLibSearchOf(const QString& typed);

// The catalogue list (not the submissions) narrowed to one category.
bool shopLibSortDomain(bool submissions, const AdminCatalogFilter& filter);
// In the sort domain with nothing else narrowing it and every entry of the
// category on screen.
bool shopLibSortable(bool submissions, const AdminCatalogFilter& filter, const QString& keyword, bool loaded,
                     const QString& cursor);

// "<source> → <target>", "—" for a missing name; the target's name, else its merchant id.
QString shopLibCloneTitle(const ShopCloneJob& job);

}  // namespace zk
