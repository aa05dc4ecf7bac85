/*
 * Checks the shop's search queries, the positions and result pages they use, and the failures that
 * browsing reports. A query has two forms: toJson is what gets sent, and digest is a text that
 * identifies the search regardless of page. Several tests pin where the two differ.
 */
#include "models/shop/common/shop_query.h"

#include <gtest/gtest.h>

namespace zk::test {

TEST(ShopQueryTest, NearAndPages) {
    // Coordinates are rounded to three decimals, so 3.14159 and 3.1415 both become 3.142 and
    // nearby readings compare equal.
    const auto near = ShopNear::of("3.14159", "101.68689", 2);
    ASSERT_TRUE(near);
    EXPECT_EQ(near->key(), "3.142,101.687");
    EXPECT_EQ(near->toJson(), (Json{{"lat", "3.142"}, {"lon", "101.687"}, {"src", 2}}));
    EXPECT_EQ(*ShopNear::of("3.1415", "101.6871", 2), *near);
    EXPECT_EQ(qHash(*ShopNear::of("3.1415", "101.6871", 2)), qHash(*near));
    // The source counts for equality although key() leaves it out.
    EXPECT_FALSE(*ShopNear::of("3.1415", "101.6871", 1) == *near);
    EXPECT_FALSE(ShopNear::of("", "101", 1));

    const auto page =
        shopPageOf<ShopProductItem>(Json{{"items", {{{"productid", 1}}, "x"}}}, ShopProductItem::fromJson);
    // The stray "x" still counts as an item, read with default values.
    EXPECT_EQ(page.items.size(), 2);
    EXPECT_EQ(page.next, "");
    EXPECT_TRUE(
        shopPageOf<ShopProductItem>(Json{{"items", "x"}, {"next", 5}}, ShopProductItem::fromJson).items.isEmpty());
    const auto stores =
        shopPageOf<ShopStoreItem>(Json{{"next", "c2"}, {"radius_km", 5}}, ShopStoreItem::fromJson, true);
    EXPECT_EQ(stores.next, "c2");
    EXPECT_EQ(stores.radiusKm, "5");
}

TEST(ShopQueryTest, Digests) {
    ShopProductQuery a;
    a.q = "tea";
    a.country = "MY";
    a.attrs = {{"size", {}}, {"colour", {"red"}}};
    // Holds the fields of the JSON form except after and limit. The attribute size has no values
    // and is skipped here, yet it is sent as an empty list below.
    EXPECT_EQ(a.digest(), "tea|MY||colour=red|||0|false|0||false||default");
    ShopProductQuery b = a;
    b.attrs = {{"colour", {"red", "blue"}}};
    ShopProductQuery c = a;
    c.attrs = {{"colour", {"blue", "red"}}};
    // Attribute values are not sorted, so the same two colours in another order give another
    // digest.
    EXPECT_NE(b.digest(), c.digest());
    ShopProductQuery paged = a;
    paged.limit = 50;
    paged.near = ShopNear::of("1", "2", 1);
    ShopProductQuery otherSource = paged;
    otherSource.near->src = 2;
    // A position enters the digest through its rounded coordinates, not its source.
    EXPECT_EQ(paged.digest(), otherSource.digest());
    EXPECT_NE(paged.digest(), a.digest());

    const Json j = a.toJson("c1");
    EXPECT_EQ(j["near"], nullptr);
    EXPECT_EQ(j["attrs"]["size"], Json::array());
    EXPECT_EQ(j["after"], "c1");
    QStringList keys;
    for (const auto& [k, v] : j.items()) keys.append(QString::fromStdString(k));
    EXPECT_EQ(keys.join(','),
              "q,country,category,attrs,price_min,price_max,deliveries,open_now,distance_km,near,"
              "wholesale,merchantid,sort,after,limit");

    ShopStoreQuery s;
    s.q = "kopi";
    EXPECT_EQ(s.digest(), "kopi|||false|0|0||default");
    EXPECT_EQ(s.toJson("")["limit"], 20);
}

TEST(ShopQueryTest, Failures) {
    const ShopBrowseFailure f = ShopBrowseFailure::of("shop.not_found", Json{{"args", {{"id", 3}}}});
    EXPECT_EQ(f.toString(), "ShopBrowseFailure(shop.not_found)");
    EXPECT_EQ(f.args()["id"], 3);
    // Arguments that are no object, or a body that is none, give an empty object.
    EXPECT_TRUE(ShopBrowseFailure::of("x", Json{{"args", "y"}}).args().empty());
    EXPECT_TRUE(ShopBrowseFailure::of("x", "y").args().is_object());
}

}  // namespace zk::test
