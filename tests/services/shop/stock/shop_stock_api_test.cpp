// The stock client over a scripted poster: the bodies it sends (nulls kept,
// quantities trimmed), what it reads from loose replies, which failed writes
// it shows, and which writes mark cached products stale.
#include "repositories/shop/common/shop_stock_repository.h"

#include "support/test_util.h"

#include <gtest/gtest.h>

namespace zk::test {

namespace shop_stock_api_test_detail {

// One request as the client sent it; the body keeps its key order for the text comparisons below.
struct Posted {
    QString path;
    Json body;
};

// One call of the stale callback: the merchant and the products whose cached copies should no
// longer be used.
struct Stale {
    QString merchantid;
    QStringList productids;
};

// Plays the server, the cache and the message display at once, by recording what the client passes
// to each of its three callbacks. Those callbacks capture this, so the object must not be copied
// or moved once built.
struct Scripted {
    QList<Posted> posted;
    QList<Result> shown;
    QList<Stale> stale;
    Result next = Result::fromMapWithRawData(Json{{"state", 1}, {"key", "system.success"}, {"value", Json::object()}},
                                             std::nullopt);
    ShopStockApi api{[this](QString path, Json body) -> QCoro::Task<Result> {
                         posted.append({path, body});
                         // A copy is returned so that next stays whole and can answer the
                         // following call too.
                         Result answer = next;
                         co_return answer;
                     },
                     [this](const QString& m, const QStringList& ids) { stale.append({m, ids}); },
                     [this](const Result& r) { shown.append(r); }};

    // Scripts a failure unless a state is given, and the reply holds for every call until the next
    // answer or succeed.
    void answer(const char* key, Json value = Json::object(), int state = -1) {
        next = Result::fromMapWithRawData(
            Json{{"state", state}, {"key", key}, {"message", key}, {"value", std::move(value)}}, std::nullopt);
    }
    void succeed(Json value = Json::object()) { answer("system.success", std::move(value), 1); }
};

// A pool that already exists, with an id, a version and bindings to products 11, 12 and 11 again.
// The repeat is there to show that a product is marked stale once, not once per binding.
ShopStockItem savedPool() {
    ShopStockItem p;
    p.stockid = "9";
    p.version = "4";
    ShopStockBind a;
    a.productid = "11";
    ShopStockBind b;
    b.productid = "12";
    p.binds = {a, b, a};
    return p;
}

}  // namespace shop_stock_api_test_detail

using shop_stock_api_test_detail::Scripted;

TEST(ShopStockApiTest, BodiesKeepTheirKeysInOrderWithNullsAndTrimmedQuantities) {
    Scripted s;
    await(s.api.list("7", "tea", "3"));
    await(s.api.log("7", "9", std::nullopt));
    // Quantities lose outer spaces and trailing zeros: " 2.50 " goes out as "2.5" and "1.000" as
    // "1", without a bare decimal point. The last argument, product 11, does not appear in the
    // body.
    await(s.api.bind("7", "3", 1, "21", {{"5", " 2.50 "}, {"6", "3"}, {"8", "1.000"}}, "11"));
    // The sign survives the trimming, so "-1.50" becomes "-1.5". The product list at the end is
    // for the stale callback and is not sent.
    await(s.api.adjust("7", "9", "4", "add", "-1.50", "broken", {"11"}));
    // A cap that is not given goes out as null and its key stays in the body; the same holds for
    // mode, reason and kind in the other calls.
    await(s.api.slotSave("7", "9", 1700000000000, "2", std::nullopt, true));
    await(s.api.resGroups("7", "3"));
    ASSERT_EQ(s.posted.size(), 6);
    // The rows follow the order of the calls above, since the loop pairs them by index; a new call
    // needs its row at the same place, and the two counts of 6 must change with it.
    const struct {
        const char* path;
        Json body;
    } want[] = {
        {"/shop/stock/list",
         Json{{"merchantid", "7"}, {"locationid", "3"}, {"mode", nullptr}, {"keyword", "tea"}, {"low", false},
              {"after", ""}, {"limit", 50}}},
        {"/shop/stock/log",
         Json{{"merchantid", "7"}, {"stockid", "9"}, {"reason", nullptr}, {"before", ""}, {"limit", 50}}},
        {"/shop/stock/bind",
         Json{{"merchantid", "7"}, {"locationid", "3"}, {"src", 1}, {"srcid", "21"},
              {"items", Json::array({Json{{"stockid", "5"}, {"factor", "2.5"}}, Json{{"stockid", "6"}, {"factor", "3"}},
                                     Json{{"stockid", "8"}, {"factor", "1"}}})}}},
        {"/shop/stock/adjust",
         Json{{"merchantid", "7"}, {"stockid", "9"}, {"version", "4"}, {"op", "add"}, {"qty", "-1.5"},
              {"note", "broken"}}},
        {"/shop/stock/slot_save",
         Json{{"merchantid", "7"}, {"stockid", "9"}, {"start_ms", 1700000000000}, {"version", "2"}, {"cap", nullptr},
              {"closed", true}}},
        {"/shop/resgroup/list", Json{{"merchantid", "7"}, {"locationid", "3"}, {"kind", nullptr}}},
    };
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(s.posted[i].path, want[i].path);
        // Compared as text, so the key order counts too.
        EXPECT_EQ(s.posted[i].body.dump(), want[i].body.dump()) << want[i].path;
    }
    // The same call with its optional arguments set: mode is now a number instead of null, and
    // after carries the cursor.
    await(s.api.list("7", "", "", 2, true, "c50"));
    EXPECT_EQ(s.posted.last().body["mode"], 2);
    EXPECT_EQ(s.posted.last().body["after"], "c50");
}

TEST(ShopStockApiTest, ReadsThrowByTheFailureAndDecodeLooseReplies) {
    Scripted s;
    s.answer("feature.off");
    EXPECT_THROW(await(s.api.get("7", "9")), ShopFeatureOffError);
    s.answer("shop.not_found");
    try {
        await(s.api.slots("7", "9", "2026-03-02"));
        ADD_FAILURE() << "the read did not throw";
    } catch (const ShopManageError& e) {
        EXPECT_EQ(e.key(), "shop.not_found");
    }
    EXPECT_TRUE(s.shown.isEmpty()) << "reads leave their failures to the page";

    // Three loose entries: a numeric id that must become text with its empty factor read as "1",
    // an entry with an empty id, and one that is no map. The last two are dropped, leaving a
    // single item.
    s.succeed(Json{{"items", Json::array({Json{{"stockid", 12}, {"factor", ""}}, Json{{"stockid", ""}}, "x"})}});
    const QList<ShopStockBindItem> items = await(s.api.bindGroup("7", "3", 2, "40"));
    EXPECT_EQ(items, (QList<ShopStockBindItem>{{"12", "1"}}));
    EXPECT_EQ(s.posted.last().body.dump(),
              (Json{{"merchantid", "7"}, {"src", 2}, {"srcid", "40"}, {"locationid", "3"}}).dump());

    // The first group has a numeric id and its state as text, the second the reverse, and the
    // third entry is a bare number that must be skipped.
    s.succeed(Json{{"groups", Json::array({Json{{"name_text", "Rooms"}, {"rgid", 5}, {"state", "2"}},
                                           Json{{"rgid", "6"}, {"state", 2}}, 3})}});
    const QList<ShopResGroupBrief> groups = await(s.api.resGroups("7", "3"));
    ASSERT_EQ(groups.size(), 2);
    EXPECT_EQ(groups[0].name, "Rooms");
    EXPECT_EQ(groups[0].rgid, "5");
    EXPECT_EQ(groups[0].state, 1) << "a state given as text is not read";
    EXPECT_EQ(groups[1].state, 2);
    // The value is now an array where a map is expected; both reads give an empty list instead of
    // throwing.
    s.succeed(Json::array());
    EXPECT_TRUE(await(s.api.resGroups("7", "3")).isEmpty());
    EXPECT_TRUE(await(s.api.bindGroup("7", "3", 1, "1")).isEmpty());
}

// A failed write comes back as a Result and does not throw. That includes feature.off, which makes
// a read throw but is merely shown here.
TEST(ShopStockApiTest, WritesShowEveryFailureButTheThreeThePagesMap) {
    const struct {
        const char* key;
        bool shown;
    } cases[] = {{"shop.conflict", false},  {"shop.bad_stock", false}, {"shop.stock_in_use", false},
                 {"shop.no_perm", true},    {"feature.off", true}};
    for (const auto& c : cases) {
        Scripted s;
        s.answer(c.key);
        // The pool has bound products, so a successful save would mark them stale; with an unbound
        // pool the empty stale list below would prove nothing.
        const Result r = await(s.api.save("7", shop_stock_api_test_detail::savedPool()));
        EXPECT_EQ(r.key(), c.key);
        EXPECT_EQ(s.shown.size(), c.shown ? 1 : 0) << c.key;
        EXPECT_TRUE(s.stale.isEmpty()) << "a failed write keeps the caches";
    }
}

TEST(ShopStockApiTest, WritesThatChangeWhatBuyersSeeMarkThoseProductsStale) {
    Scripted s;
    // No id and no bindings, so there is no product whose cached copy could be out of date.
    ShopStockItem fresh;
    await(s.api.save("7", fresh));
    await(s.api.deletePool("7", "9", "4"));
    await(s.api.slotSave("7", "9", 1, "1", QString("5"), std::nullopt));
    // Checked before the next group of writes, so the four entries counted further down can only
    // come from those.
    EXPECT_TRUE(s.stale.isEmpty()) << "a new pool, a delete and a slot change drop nothing";

    await(s.api.save("7", shop_stock_api_test_detail::savedPool()));
    // The client cannot tell from the request which products use this pool, so the caller names
    // them and they are passed on unchanged.
    await(s.api.adjust("7", "9", "4", "set", "3", "", {"11", "13"}));
    // Source 2 is an option and no product is named, so the id "0" is passed to stand for all of
    // the store's products. An empty item list still triggers it.
    await(s.api.bind("7", "3", 2, "40", {}));
    await(s.api.setSoldout("7", "3", {{true, 1, "21"}}, {"11"}));
    // One entry per write, in call order, which the indexes below depend on.
    ASSERT_EQ(s.stale.size(), 4);
    EXPECT_EQ(s.stale[0].productids, (QStringList{"11", "12"})) << "the saved pool's bound products, once each";
    EXPECT_EQ(s.stale[1].productids, (QStringList{"11", "13"}));
    EXPECT_EQ(s.stale[2].productids, (QStringList{"0"})) << "an option's binding drops every product of the store";
    EXPECT_EQ(s.stale[3].productids, (QStringList{"11"}));
    for (const auto& st : s.stale) EXPECT_EQ(st.merchantid, "7");
    // The flag comes first in the item passed in but last in the body, after src and srcid.
    EXPECT_EQ(s.posted.last().body.dump(),
              (Json{{"merchantid", "7"}, {"locationid", "3"},
                    {"items", Json::array({Json{{"src", 1}, {"srcid", "21"}, {"on", true}}})}})
                  .dump());
}

TEST(ShopStockApiTest, ErrorDetailsReadOnlyFromAFailureMap) {
    // Builds a failed Result around any value, so each check below varies only the shape of the
    // details.
    const auto fail = [](Json value) {
        return Result::fromMapWithRawData(Json{{"state", -1}, {"key", "shop.bad_stock"}, {"value", std::move(value)}},
                                          std::nullopt);
    };
    const Result withPath = fail(Json{{"path", "slot.cap"}, {"args", Json{{"binds", 3}, {"held", "2.5"}}}});
    EXPECT_EQ(shopStockErrPath(withPath), "slot.cap");
    const QMap<QString, Json> args = shopStockErrArgs(withPath);
    // Arguments keep their JSON type: binds stays the number 3 and held stays the text "2.5",
    // whereas a path is always turned into text.
    EXPECT_EQ(args.value("binds"), 3);
    EXPECT_EQ(args.value("held"), "2.5");
    EXPECT_EQ(shopStockErrPath(fail(Json{{"path", 7}})), "7") << "any value reads as text";
    // A list in place of the map gives an empty path, even though it holds text that looks like
    // one.
    EXPECT_EQ(shopStockErrPath(fail(Json::array({"cap"}))), "");
    // Missing args and args that are not a map both read as an empty map, so callers need no check
    // of their own before looking up a name.
    EXPECT_TRUE(shopStockErrArgs(fail(Json{{"path", "cap"}})).isEmpty());
    EXPECT_TRUE(shopStockErrArgs(fail(Json{{"args", Json::array()}})).isEmpty());
}

}  // namespace zk::test
