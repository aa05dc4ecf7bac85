// Product lists and details go stale after product and stock changes, the
// store's own and no other's.
#include "services/shop/product/shop_product_resident.h"

#include "support/manual_time.h"

#include <gtest/gtest.h>

namespace zk::test {

namespace {

using R = ShopProductResident;

// Seeds three list keys and five detail keys that all start fresh, so whatever no longer reads
// fresh after a call was marked by that call.
struct Cached {
    ManualClock clock;  // stands still, so only invalidation makes an entry stale
    // The clock must be declared above the cache, which is built with its address.
    ResidentCache cache{&clock};

    Cached() {
        for (const char* key : {"7:all", "7:on", "8:all"}) cache.put<int>(R::listZone(), key, 1);
        // The keys are near misses of product 12 in store 7: product 120 shares its first digits,
        // one copy has an empty third part and the ":d" ending, and store 8 has its own product
        // 12.
        for (const QString& key : {R::detailKey("7", "12", "1", "en"), R::detailKey("7", "12", "", "zh", true),
                                   R::detailKey("7", "13", "1", "en"), R::detailKey("7", "120", "1", "en"),
                                   R::detailKey("8", "12", "1", "en")})
            cache.put<int>(R::detailZone(), key, 1);
    }

    // The keys of a zone that still read fresh.
    QStringList fresh(const ResidentZone& zone, const QStringList& keys) {
        QStringList out;
        for (const QString& key : keys)
            if (cache.read<int>(zone, key).fresh) out.append(key);
        return out;
    }
    // Keys are spelled out instead of built with detailKey, and results keep this order, which the
    // expected lists must follow.
    QStringList freshDetails() {
        return fresh(R::detailZone(), {"7:12:1:en", "7:12::zh:d", "7:13:1:en", "7:120:1:en", "8:12:1:en"});
    }
    QStringList freshLists() { return fresh(R::listZone(), {"7:all", "7:on", "8:all"}); }
};

}  // namespace

TEST(ShopProductResidentTest, DetailKeys) {
    EXPECT_EQ(R::detailKey("7", "12", "1", "en"), "7:12:1:en");
    EXPECT_NE(R::detailKey("7", "12", "1", "en"), R::detailKey("7", "12", "1", "zh"));
    EXPECT_EQ(R::detailKey("7", "12", "", "en", true), "7:12::en:d");
}

TEST(ShopProductResidentTest, StockChangesMarkTheStoresEntries) {
    struct Case {
        const char* name;
        QStringList ids;
        QStringList freshDetails;
    };
    // Ids are trimmed and may repeat, so " 12 " and "12" mark product 12 once. An id of "0" or a
    // blank one widens the change to the whole store: {"12", "0"} also marks 13 and 120, leaving
    // only "8:12:1:en".
    const Case cases[] = {
        {"named", {" 12 ", "12"}, {"7:13:1:en", "7:120:1:en", "8:12:1:en"}},
        {"two named", {"12", "13"}, {"7:120:1:en", "8:12:1:en"}},
        {"none named", {}, {"8:12:1:en"}},
        {"an unsaved one among them", {"12", "0"}, {"8:12:1:en"}},
        {"an empty one among them", {"13", " "}, {"8:12:1:en"}},
    };
    for (const Case& c : cases) {
        Cached cached;
        R::stockChanged(cached.cache, "7", c.ids);
        EXPECT_EQ(cached.freshDetails(), c.freshDetails) << c.name;
        EXPECT_EQ(cached.freshLists(), QStringList{"8:all"}) << c.name;
    }
}

TEST(ShopProductResidentTest, ProductChanges) {
    Cached storeOnly;
    R::changed(storeOnly.cache, "7");
    EXPECT_EQ(storeOnly.freshLists(), QStringList{"8:all"});
    // Without a product id only the lists go stale; all five details stay fresh.
    EXPECT_EQ(storeOnly.freshDetails().size(), 5);

    Cached one;
    R::changed(one.cache, "7", QStringLiteral("12"));
    EXPECT_EQ(one.freshDetails(), (QStringList{"7:13:1:en", "7:120:1:en", "8:12:1:en"}));
}

}  // namespace zk::test
