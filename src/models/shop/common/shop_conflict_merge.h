// What an editor keeps after "shop.conflict" (another manager saved the record
// since it was read): the fields the user changed since the read keep the
// user's values, every other field and the version come from the fresh
// record, so saving again neither loses the user's input nor writes a stale
// value over the other manager's change.
#pragma once

#include "core/json.h"
#include "models/shop/common/shop_hours.h"

#include <QStringList>

namespace zk {

// fresh with each of fields taken from mine where mine differs from loaded
// (a field mine no longer has is dropped when loaded had it). Maps of the three.
Json shopMergeFields(const Json& loaded, const Json& mine, const Json& fresh, const QStringList& fields);

// The fresh hours with the weekdays and the dates the user touched taken from
// mine: a weekday whose segments changed, a dated exception added, changed or
// removed, and the follow switch when it moved. Version, zone, today and the
// rest period are the fresh record's.
ShopHours shopMergeHours(const ShopHours& loaded, const ShopHours& mine, const ShopHours& fresh);

}  // namespace zk
