// The short texts of stock records on stock pages, in the product editor and
// on the log, and the small calendar and quantity helpers the stock editors
// share. The buyer's hint text is the storefront's shopStockHintText
// (services/shop/cart/shop_pick_text.h).
#pragma once

#include "models/shop/common/shop_product.h"
#include "models/shop/common/shop_stock_pool.h"

#include <QDateTime>
#include <QString>

namespace zk {

// "shopstk_mode_" and the mode.
QString shopStockModeText(qint64 mode);
// Not counted and slot pools say so; counted ones show qty as stored.
QString shopStockQtyText(const ShopStockItem& pool);
// Reasons 1 to 6, anything else as "shopstk_reason_0".
QString shopStockReasonText(qint64 reason);
// How a SKU takes stock, its pending change first.
QString shopSkuStockText(const ShopSku& sku);
// Who made a stock change: "", the name, name and serial number, or the serial number.
QString shopStockActorText(const QString& name, const QString& sn);

struct ShopQtyUnit {
    // The smallest step of a quantity with scale decimals (clamped to 0..3): "1" .. "0.001".
    static QString of(int scale);
};

// Built from calendar fields, so a daylight-saving change between the two
// never moves the wall-clock time; seconds become 0.
QDateTime shopAddMinutes(const QDateTime& time, qint64 minutes);
QDateTime shopAddDays(const QDateTime& time, qint64 days);

}  // namespace zk
