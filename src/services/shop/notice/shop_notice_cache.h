// The notice pages kept in memory for five minutes, one per category name
// ("order", "ship", "promo", "bcast"): what the notice list showed, so a
// category reopens at once, and what the broadcast page reads, refreshes and
// prunes.
#pragma once

#include "core/cache/resident_cache.h"
#include "models/shop/common/shop_notice.h"

#include <optional>

namespace zk {

inline const ResidentZone kShopNoticeZone{QStringLiteral("shop_notice"), 300'000, 4};

// The notice with that id in the cached pages (fresh or stale), looking in the
// categories in their order.
std::optional<ShopNoticeItem> shopNoticeCached(ResidentCache* cache, const QString& noticeid);
// Removes the notice from every cached page.
void shopNoticeDropCached(ResidentCache* cache, const QString& noticeid);
// Puts a freshly loaded notice in place of its cached copies; a copy already
// read stays read.
void shopNoticeReplaceCached(ResidentCache* cache, const ShopNoticeItem& item);

}  // namespace zk
