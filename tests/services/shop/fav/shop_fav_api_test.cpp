// The favourites client: what each call sends, how leniently the replies
// read, and which failures it raises.
#include "services/shop/fav/shop_fav_api.h"

#include "models/shop/common/shop_query.h"
#include "support/test_util.h"

#include <gtest/gtest.h>

namespace zk {
namespace {

// Each call made through `api` is recorded in `sent` and then answered with the current `reply`. A
// test therefore sets `reply` before the call and reads `sent` by index afterwards; the index runs
// on over the whole test, failed calls included.
class ShopFavApiTest : public ::testing::Test {
protected:
    static Result success(const Json& value) {
        return Result::fromMap(Json{{"state", 1}, {"key", "system.success"}, {"value", value}});
    }
    static Result failure(const char* key) { return Result::fromMap(Json{{"state", -1}, {"key", key}}); }

    QList<QPair<QString, Json>> sent;
    Result reply = success(Json::object());
    // The poster captures `this`, so it reads `reply` when a call is made, not when `api` was
    // built, and one client serves several scripted replies.
    ShopFavApi api{[this](QString path, Json body) -> QCoro::Task<Result> {
        sent.append({path, body});
        const Result answer = reply;  // a copy: the test answers it again
        co_return answer;
    }};
};

TEST_F(ShopFavApiTest, AListPageReadsItsItemsLeniently) {
    reply = success(Json{{"items", Json::array({
                              Json{{"kind", "2"}, {"merchantid", 700}, {"card", Json{{"merchantid", "700"}, {"name", "Mamak"}}}},
                              Json{{"kind", "many"}, {"merchantid", "701"}, {"productid", "9"}},
                              Json{{"kind", 1}, {"merchantid", "702"}, {"productid", "3"}, {"card", "gone"}},
                              Json{{"kind", 1}, {"merchantid", "703"}, {"productid", "4"}, {"card", Json{{"title", "Tea"}}}},
                              "not a map",
                          })},
                         {"next", 42}});
    const ShopFavPage page = test::await(api.list(1, "c1"));
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent[0].first, "/shop/fav/list");
    EXPECT_EQ(sent[0].second, (Json{{"kind", 1}, {"after", "c1"}, {"limit", 30}}));
    // Five entries go in and four come out. The bare string is dropped, while an entry whose card
    // is missing or unusable stays in the list as gone().
    ASSERT_EQ(page.items.size(), 4);
    EXPECT_EQ(page.items[0].kind, 2) << "a kind sent as text";
    EXPECT_EQ(page.items[0].merchantid, "700");
    ASSERT_TRUE(page.items[0].store);
    EXPECT_EQ(page.items[0].store->name, "Mamak");
    EXPECT_EQ(page.items[0].id(), "700");
    EXPECT_EQ(page.items[1].kind, 1) << "an unreadable kind is the one asked for";
    EXPECT_TRUE(page.items[1].gone());
    EXPECT_TRUE(page.items[2].gone()) << "a card that is no map";
    ASSERT_TRUE(page.items[3].product);
    EXPECT_EQ(page.items[3].product->title, "Tea");
    // A product's id joins merchant and product ("703:4"); a store's, above, is the merchantid
    // alone.
    EXPECT_EQ(page.items[3].id(), "703:4");
    EXPECT_EQ(page.next, "42");

    // An array where a map is expected reads as an empty page with an empty cursor; it does not
    // throw.
    reply = success(Json::array());
    const ShopFavPage empty = test::await(api.list(2));
    EXPECT_TRUE(empty.items.isEmpty());
    EXPECT_EQ(empty.next, "");
    EXPECT_EQ(sent[1].second["limit"], 30);
}

// Only products (1) and stores (2) are favourites this app knows; a kind past 32 bits is
// no store for being 2 in its low bits.
TEST_F(ShopFavApiTest, AFavouriteOfAnUnknownKindIsLeftOut) {
    // 4294967298 is 2^32 + 2 and 4294967297 is 2^32 + 1, so narrowing to 32 bits before the check
    // would let them in as 2 and 1. The same number sent as text must be refused too.
    const Json kinds[] = {Json(qint64(4294967298)), Json(qint64(4294967297)), Json("4294967298"), Json(-1), Json(0),
                          Json(3), Json(2), Json(1)};
    Json items = Json::array();
    // `n` numbers the merchants 800 to 807 in the order of `kinds`, so a surviving merchantid
    // tells which kind got through: 806 is Json(2) and 807 is Json(1). The items share a card that
    // has both a name and a title, which leaves the kind as the only thing that can rule one out.
    int n = 0;
    for (const Json& kind : kinds)
        items.push_back(Json{{"kind", kind}, {"merchantid", std::to_string(800 + n++)}, {"productid", "5"},
                             {"card", Json{{"merchantid", "800"}, {"name", "Kedai"}, {"title", "Tea"}}}});
    reply = success(Json{{"items", items}});
    // Stores are asked for, yet the product stays in the page: the kind asked for only stands in
    // for one that can't be read and does not filter the items.
    const ShopFavPage page = test::await(api.list(2));
    ASSERT_EQ(page.items.size(), 2) << "only the store and the product";
    EXPECT_EQ(page.items[0].merchantid, "806");
    EXPECT_EQ(page.items[0].kind, ShopFavEntry::kStore);
    EXPECT_TRUE(page.items[0].store.has_value());
    EXPECT_EQ(page.items[1].merchantid, "807");
    EXPECT_EQ(page.items[1].kind, ShopFavEntry::kProduct);
    EXPECT_TRUE(page.items[1].product.has_value());
}

TEST_F(ShopFavApiTest, ASwitchSendsTheProductOnlyForProductsAndReadsTheState) {
    reply = success(Json{{"followers", 12}});
    // The product "9" is passed for a store on purpose: the body must carry an empty productid for
    // kind 2.
    ShopFavSetResult r = test::await(api.set(2, "700", false, "9"));
    EXPECT_EQ(sent[0].first, "/shop/fav/set");
    EXPECT_EQ(sent[0].second, (Json{{"kind", 2}, {"merchantid", "700"}, {"productid", ""}, {"on", false}}));
    EXPECT_FALSE(r.on) << "no \"on\": the state asked for";
    EXPECT_EQ(r.followers, QString("12"));

    // The server's "on" wins over the state asked for: true is asked below and false is reported.
    // A missing "followers" stays nullopt, so it can be told from a count of zero.
    reply = success(Json{{"on", false}});
    r = test::await(api.set(1, "700", true, "9"));
    EXPECT_EQ(sent[1].second["productid"], "9");
    EXPECT_FALSE(r.on);
    EXPECT_EQ(r.followers, std::nullopt);

    // A successful reply whose value is no map still counts as done, with the state asked for.
    reply = success("odd");
    EXPECT_TRUE(test::await(api.set(1, "700", true, "9")).on);
}

TEST_F(ShopFavApiTest, FailuresAreTheShopSwitchedOffOrTheServersKey) {
    reply = failure("feature.off");
    EXPECT_THROW(test::await(api.list(1)), ShopFeatureOffError);
    EXPECT_THROW(test::await(api.set(1, "7", true, "1")), ShopFeatureOffError);
    EXPECT_THROW(test::await(api.merge({})), ShopFeatureOffError);
    reply = failure("shop.busy");
    try {
        test::await(api.set(2, "7", true));
        // Without this line a call that raises nothing would pass the test unnoticed.
        FAIL() << "no failure";
    } catch (const ShopFavFailure& e) {
        EXPECT_EQ(e.key(), "shop.busy");
        EXPECT_STREQ(e.what(), "ShopFavFailure(shop.busy)");
    }
    // A merge reply that is no map reads as nothing added, "0".
    reply = success(Json::array());
    const ShopFavMergeResult merged = test::await(api.merge({{1, "7", "1", 5}}));
    EXPECT_EQ(merged.added, "0");
    // last() is used because the failing calls above were recorded too. The time of the favourite
    // goes out as the number at_ms.
    EXPECT_EQ(sent.last().second, (Json{{"items", Json::array({Json{{"kind", 1}, {"merchantid", "7"}, {"productid", "1"}, {"at_ms", 5}}})}}));
}

}  // namespace
}  // namespace zk
