// Merging a pool another staff member saved meanwhile. Three copies: the one
// the editor loaded (base), the server's now (theirs) and the edited one
// (mine). Field by field, what only they changed takes their value, what only
// this user changed keeps it, and what both changed differently stays mine and
// is listed, so the user sees it before the next save. The server's own
// numbers, version and bindings always come from theirs.
#pragma once

#include "models/shop/common/shop_stock_pool.h"

#include <QString>
#include <QStringList>

namespace zk {

struct ShopStockMerged {
    ShopStockItem pool;
    // Fields both changed, in shopStockMergeFields() order.
    QStringList clashes;
};

// "name", "mode", "reset", "slot", "rgid", "oversell", "ship_days", "show_left", "low_at", "state".
const QStringList& shopStockMergeFields();
ShopStockMerged shopStockMerge(const ShopStockItem& base, const ShopStockItem& theirs, const ShopStockItem& mine);
// The value of one merge field as text, for showing theirs beside a clash.
QString shopStockFieldText(const ShopStockItem& pool, const QString& field);
// Puts their value of field into pool.
void shopStockTakeTheirs(ShopStockItem& pool, const ShopStockItem& theirs, const QString& field);

}  // namespace zk
