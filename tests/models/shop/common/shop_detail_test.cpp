/*
 * Checks how product details and product lists are read from JSON, and how list pages are put
 * together. A detail falls back to defaults field by field, so a malformed reply still gives a
 * usable product. Pages are joined either by append(), which returns a new page, or by extend(),
 * which changes the list in place after an optional prepareForMore(). Both skip ids that are
 * already listed.
 */
#include "models/shop/common/shop_detail.h"

#include <gtest/gtest.h>

namespace zk::test {

TEST(ShopDetailTest, ReadsLenientlyWithItsDefaults) {
    // A reply that is no map gives a product with its defaults, not an error.
    const ShopProductDetail empty = ShopProductDetail::fromJson("x");
    EXPECT_TRUE(empty.available);
    EXPECT_EQ(empty.unit, "piece");
    EXPECT_FALSE(empty.store);
    EXPECT_TRUE(empty.aftersale.is_object());

    const ShopProductDetail d = ShopProductDetail::fromJson(
        Json{{"available", 0}, {"locationid", "0"}, {"cat_status", 7}, {"locations", {"x", {{"locationid", "3"}}}},
             {"inputs", {1, {{"inid", "a"}}}}, {"combo", "no"}, {"sale", {{"state", "ended"}, {"next_ms", "17"}}},
             {"price_range", {{"min", 100}, {"currency", "MYR"}}}, {"store", {{"name", "K"}}}, {"stock", "many"}});
    EXPECT_FALSE(d.available);
    // Location "0" means no location here and reads as empty.
    EXPECT_TRUE(d.locationid.isEmpty());
    EXPECT_EQ(d.catStatus, 0);
    // The stray text among the locations is dropped, but the stray 1 among the inputs below
    // becomes an empty map and keeps its place, so the inputs after it do not shift.
    ASSERT_EQ(d.locations.size(), 1);
    EXPECT_TRUE(d.locations.first().available);
    ASSERT_EQ(d.inputs.size(), 2);
    EXPECT_EQ(d.inputs.first(), Json::object());
    EXPECT_FALSE(d.combo);
    EXPECT_EQ(d.saleState, "ended");
    EXPECT_EQ(d.saleNextMs, 17);
    EXPECT_EQ(d.priceMin, "100");
    ASSERT_TRUE(d.store);
    EXPECT_EQ(d.store->state, 1);
    // A stock that is no number reads as unknown, not as 0, which would look sold out.
    EXPECT_FALSE(d.stock);
    EXPECT_FALSE(ShopProductDetail::skuStock(Json{{"stock", "x"}}));
}

TEST(ShopDetailTest, CategoryPauseSurvivesAFavouriteCopy) {
    struct Case {
        Json value;
        bool paused;
    };
    // Either sign is enough for a pause: cat_status 2, or the reason "cat_suspended" with
    // cat_status 1. The second case fails if withFaved() loses the reason on the way into the
    // copy.
    for (const Case& c : {Case{Json{{"cat_status", 2}}, true}, Case{Json{{"reason", "cat_suspended"}, {"cat_status", 1}}, true},
                          Case{Json{{"cat_status", 1}}, false}}) {
        SCOPED_TRACE(c.value.dump());
        const ShopProductDetail faved = ShopProductDetail::fromJson(c.value).withFaved(true);
        EXPECT_TRUE(faved.faved);
        EXPECT_EQ(faved.catPaused(), c.paused);
    }
}

TEST(ShopDetailTest, TheGalleryTakesProductBlockSpecAndSkuPictures) {
    // The pictures come in a fixed order: product media, image blocks of the description, spec
    // values, then SKUs. The empty key, the text "odd" and the image "none" add nothing.
    const ShopProductDetail d = ShopProductDetail::fromJson(Json{
        {"media", {{{"k", "p1"}}, {{"k", "p2"}}}},
        {"desc", {{{"t", "p"}, {"text", "hi"}}, {{"t", "img"}, {"k", "b1"}}}},
        {"specs", {{{"values", {{{"image", {{"k", ""}}}}, "odd", {{"image", {{"k", "v1"}}}}}}}}},
        {"skus", {{{"image", {{"k", "s1"}}}}, {{"image", "none"}}}}});
    QStringList keys;
    for (const ShopMedia& m : d.allMedia()) keys << m.k;
    EXPECT_EQ(keys, (QStringList{"p1", "p2", "b1", "v1", "s1"}));
}

TEST(ShopDetailTest, ProductPagesCountAndAppendWithoutRepeats) {
    const ShopProductPage first = ShopProductPage::fromJson(
        Json{{"items", {{{"productid", "1"}}, {{"productid", "2"}}, {{"productid", "2"}}}}, {"counts", {{"on", "3"}, {"odd", 9}}}});
    EXPECT_EQ(first.count("on"), 3);
    // The page holds six counts whatever the reply sends: "odd" is not among them and reads as 0.
    EXPECT_EQ(first.counts.size(), 6);
    EXPECT_EQ(first.count("odd"), 0);
    EXPECT_TRUE(first.next.isEmpty());
    const ShopProductPage next = ShopProductPage::fromJson(
        Json{{"items", {{{"productid", "2"}}, {{"productid", "3"}}, {{"productid", "3"}}}}, {"next", "c2"}, {"counts", {{"off", 1}}},
             {"quota", {{"products", 50}, {"used", "4"}}}});
    const ShopProductPage both = first.append(next);
    QStringList ids;
    for (const ShopProductBrief& b : both.items) ids << b.productid;
    // From the second page "2" is already listed and the repeated "3" goes in once. The double "2"
    // inside the first page stays, since joining checks just the incoming rows.
    EXPECT_EQ(ids, (QStringList{"1", "2", "2", "3"}));
    EXPECT_EQ(both.next, "c2");
    // The counts are the newer page's, not a sum or a merge: "on" drops from 3 to 0.
    EXPECT_EQ(both.count("on"), 0);
    EXPECT_EQ(both.count("off"), 1);
    EXPECT_EQ(both.quotaUsed, 4);

    EXPECT_EQ(ShopProductBrief::fromJson(Json::object()).kind, 1);
    // A hold on the whole product is not partial even when it names locations; a partial one has
    // hold 0 and at least one location.
    EXPECT_FALSE(ShopProductBrief::fromJson(Json{{"hold", 1}, {"hold_locs", {"3"}}}).partialHold());
    EXPECT_TRUE(ShopProductBrief::fromJson(Json{{"hold", 0}, {"hold_locs", {"3"}}}).partialHold());
}

// Pages appended in place check their ids against the rows listed at the time: also after the list
// was prepared for more, and after a copy of the page was given other rows.
TEST(ShopDetailTest, PagesExtendedInPlaceSkipOnlyTheIdsListedNow) {
    // Builds pages through fromJson, so these tests start from the same reading as a real reply.
    const auto page = [](std::initializer_list<const char*> ids, const char* next) {
        Json items = Json::array();
        for (const char* id : ids) items.push_back(Json{{"productid", id}});
        return ShopProductPage::fromJson(Json{{"items", items}, {"next", next}});
    };
    const auto idsOf = [](const ShopProductPage& p) {
        QStringList out;
        for (const ShopProductBrief& b : p.items) out << b.productid;
        return out;
    };
    ShopProductPage list = page({"1", "2", "3"}, "c1");
    list.prepareForMore();
    list.extend(page({"3", "4"}, "c2"));
    // "4" came in with the previous extend and "1" was there from the start; both must be skipped,
    // so the ids to check have to grow with the list.
    list.extend(page({"4", "5", "1"}, "c3"));
    EXPECT_EQ(idsOf(list), (QStringList{"1", "2", "3", "4", "5"}));
    EXPECT_EQ(list.next, "c3");

    // Rows taken out of a copy: what was taken out may come again with the next page.
    ShopProductPage fewer = list;
    // This edits the rows directly, without telling the page, so ids remembered from before would
    // wrongly refuse "5" and "2".
    fewer.items.removeIf([](const ShopProductBrief& b) { return b.productid == "2" || b.productid == "5"; });
    fewer.extend(page({"5", "2", "6"}, ""));
    EXPECT_EQ(idsOf(fewer), (QStringList{"1", "3", "4", "5", "2", "6"}));
    // The page it was copied from keeps its own.
    list.extend(page({"5", "6"}, ""));
    // The original still lists "5", so just "6" is added: extending the copy must not touch ids
    // shared with it.
    EXPECT_EQ(idsOf(list), (QStringList{"1", "2", "3", "4", "5", "6"}));
}

}  // namespace zk::test
