/*
 * Looks up, drops or replaces one notice in the shop notice pages of a ResidentCache. The lookup
 * copies out its first match, while both edits rebuild a page inside updateAll and answer nullopt
 * for a page that lacks the notice. With a null cache nothing happens.
 */
#include "services/shop/notice/shop_notice_cache.h"

namespace zk {

std::optional<ShopNoticeItem> shopNoticeCached(ResidentCache* cache, const QString& noticeid) {
    if (!cache) return std::nullopt;
    for (ShopMsgCat cat : kShopMsgCats) {
        const std::optional<ShopNoticePage> page = cache->peek<ShopNoticePage>(kShopNoticeZone, shopMsgCatName(cat));
        if (!page) continue;
        for (const ShopNoticeItem& i : page->items) {
            if (i.noticeid == noticeid) return i;
        }
    }
    return std::nullopt;
}

void shopNoticeDropCached(ResidentCache* cache, const QString& noticeid) {
    if (!cache) return;
    cache->updateAll<ShopNoticePage>(
        kShopNoticeZone, [&noticeid](const QString&, const ShopNoticePage& page) -> std::optional<ShopNoticePage> {
            // The page's next carries over unchanged, only the items are filtered.
            ShopNoticePage out{{}, page.next};
            for (const ShopNoticeItem& i : page.items) {
                if (i.noticeid != noticeid) out.items.append(i);
            }
            if (out.items.size() == page.items.size()) return std::nullopt;
            return out;
        });
}

void shopNoticeReplaceCached(ResidentCache* cache, const ShopNoticeItem& item) {
    if (!cache) return;
    cache->updateAll<ShopNoticePage>(
        kShopNoticeZone, [&item](const QString&, const ShopNoticePage& page) -> std::optional<ShopNoticePage> {
            bool found = false;
            ShopNoticePage out{{}, page.next};
            for (const ShopNoticeItem& i : page.items) {
                if (i.noticeid == item.noticeid) {
                    found = true;
                    // If the cached copy was read and the fresh item still says unread, its asRead
                    // form goes in.
                    out.items.append(i.unread ? item : item.asRead());
                } else {
                    out.items.append(i);
                }
            }
            // A replacement keeps the item count, so a flag has to tell whether the page changed.
            if (!found) return std::nullopt;
            return out;
        });
}

}  // namespace zk
