// The pricing client's bodies, key for key and in order, against a recording
// post: a rule save keeps an unknown condition's keys, a list save binds
// locations only store-wide and names its location only when limited, item
// rows go with nulls, and the simulation always sends its fixed keys. Reads
// are silent and throw; writes are loud and hand the result back.
#include "repositories/shop/common/shop_price_repository.h"

#include "models/shop/common/shop_query.h"
#include "support/test_util.h"

#include <gtest/gtest.h>

namespace zk::shop_price_api_test {

// Stands in for the server behind ShopPriceApi: a recorder keeps the path, body and silent flag of
// each call and answers with the reply set beforehand. A test sets the reply, awaits an api method
// and compares the dumped body as text, so the order of the keys counts as much as their values. A
// reply is state 1 with a value, or state -1 with a key and a message, and it stays in force until
// the next one replaces it, so several calls can share it.
struct Call {
    QString path;
    Json body;
    bool silent = false;
};

struct Recorder {
    QList<Call> calls;
    Json reply = Json{{"state", 1}, {"value", Json::object()}};

    // Needs at least one recorded call, since last() on an empty QList is not allowed.
    const Call& last() const { return calls.last(); }
};

// Path and body are taken by value, so they live in the coroutine's own frame. Nothing is awaited,
// and the call is recorded before the reply is read.
QCoro::Task<Result> answer(Recorder* r, QString path, Json body, bool silent) {
    r->calls << Call{std::move(path), std::move(body), silent};
    co_return Result::fromMap(r->reply);
}

class ShopPriceCallsTest : public ::testing::Test {
protected:
    // Declared before api, whose callback points to it, so it is destroyed after api.
    Recorder server;
    ShopPriceApi api{[this](QString path, Json body, bool silent) {
        return answer(&server, std::move(path), std::move(body), silent);
    }};
    const QString store = QStringLiteral("1001");

    void replyValue(Json value) { server.reply = Json{{"state", 1}, {"value", std::move(value)}}; }
    // With no message given, the reply carries an empty one, which is how the tests reach the
    // client's own error text.
    void replyFailure(const char* key, const char* message = "") {
        server.reply = Json{{"state", -1}, {"key", key}, {"message", message}};
    }
};

TEST_F(ShopPriceCallsTest, SaveRuleSendsTheFourteenKeysAndKeepsUnknownConditions) {
    // The input mixes types on purpose to show what is normalised: ruleid 31 goes out as a string,
    // bp "9000" as a number, and the English name without its blanks. The name_text and extra keys
    // are not sent, and the missing end_ms becomes 0.
    const ShopPriceRule loaded = ShopPriceRule::fromJson(Json{
        {"seq", 3},
        {"ruleid", 31},
        {"version", "4"},
        {"name_text", "Members"},
        {"name", Json{{"en", " Members "}, {"zh", "会员价"}}},
        {"scope", Json{{"products", Json::array({"7"})}}},
        {"conds", Json::array({Json{{"t", "qty"}, {"min", "2"}, {"max", ""}},
                               Json{{"t", "geo"}, {"radius_m", 500}, {"at", Json{{"lat", "3.1"}}}}})},
        {"action", Json{{"a", "pct"}, {"bp", "9000"}}},
        {"priority", 10},
        {"excl", "vip"},
        {"stop", true},
        {"floor", "100"},
        {"start_ms", 1700000000000},
        {"state", 1},
        {"extra", "dropped"},
    });
    const Result r = test::await(api.saveRule(store, loaded));
    EXPECT_TRUE(r.isSuccess());
    EXPECT_EQ(server.last().path, QStringLiteral("/shop/pricerule/save"));
    EXPECT_FALSE(server.last().silent);
    // The order belongs to the client and not to the input: name was read with en first and goes
    // out as zh, en, ms, with an empty ms added. The geo condition keeps its number and its nested
    // map exactly as they were loaded.
    EXPECT_EQ(server.last().body.dump(),
              R"({"merchantid":"1001","ruleid":"31","version":"4","name":{"zh":"会员价","en":"Members","ms":""},)"
              R"("scope":{"products":["7"]},"conds":[{"t":"qty","min":"2","max":""},)"
              R"({"t":"geo","radius_m":500,"at":{"lat":"3.1"}}],"action":{"a":"pct","bp":9000},"priority":10,)"
              R"("excl":"vip","stop":true,"floor":"100","start_ms":1700000000000,"end_ms":0,"state":1,"seq":3})");

    // A new rule: the defaults, the whole store.
    test::await(api.saveRule(store, ShopPriceRule{}));
    // A rule with nothing set still sends each key. The id and version go as "0" instead of being
    // left out, and the empty scope is written as all: true.
    EXPECT_EQ(server.last().body.dump(),
              R"({"merchantid":"1001","ruleid":"0","version":"0","name":{"zh":"","en":"","ms":""},"scope":{"all":true},)"
              R"("conds":[],"action":{"a":"pct","bp":0},"priority":100,"excl":"","stop":false,"floor":"0",)"
              R"("start_ms":0,"end_ms":0,"state":1,"seq":0})");
}

TEST_F(ShopPriceCallsTest, SaveListBindsLocationsOrNamesTheLimitedOne) {
    ShopPriceList list;
    list.plid = "5";
    list.version = "2";
    // The blanks and the line break around the name are trimmed before sending, as the shared head
    // below expects.
    list.name = "  Members \n";
    list.adjustBp = 9000;
    list.roundTo = "10";
    list.locations = {"9"};  // what the list held: only the given binding goes
    const char* head = R"({"merchantid":"1001","plid":"5","version":"2","name":"Members","adjust_bp":9000,"round_to":"10","state":1)";
    // An empty list and no list are different: the first sends locations as [], the second leaves
    // the key out. A location id goes under its own key and without any binding.
    const struct {
        QString locationid;
        std::optional<QStringList> locations;
        std::string tail;
    } cases[] = {
        {{}, QStringList{"3", "4"}, R"(,"locations":["3","4"]})"},
        {{}, QStringList{}, R"(,"locations":[]})"},
        {"3", std::nullopt, R"(,"locationid":"3"})"},
        {{}, std::nullopt, "}"},
    };
    for (const auto& c : cases) {
        test::await(api.saveList(store, list, c.locationid, c.locations));
        EXPECT_EQ(server.last().path, QStringLiteral("/shop/pricelist/save"));
        EXPECT_FALSE(server.last().silent);
        // The tail is a std::string, which is what makes adding it to the plain char pointer a
        // concatenation.
        EXPECT_EQ(server.last().body.dump(), head + c.tail);
    }
}

TEST_F(ShopPriceCallsTest, SaveItemsWritesMissingValuesAsNull) {
    // A missing value and zero must stay apart: nullopt is written as null, while "0" goes out as
    // "0".
    const QList<ShopPriceItemRow> rows{{"70", QStringLiteral("1125"), std::nullopt},
                                       {"71", std::nullopt, std::nullopt},
                                       {"72", QStringLiteral("0"), QStringLiteral("40")}};
    const std::string items =
        R"("items":[{"skuid":"70","price":"1125","points":null},{"skuid":"71","price":null,"points":null},)"
        R"({"skuid":"72","price":"0","points":"40"}])";
    test::await(api.saveItems(store, "5", rows, {}));
    EXPECT_EQ(server.last().path, QStringLiteral("/shop/pricelist/items_save"));
    EXPECT_EQ(server.last().body.dump(), R"({"merchantid":"1001","plid":"5",)" + items + "}");
    // Without rows the items key is still sent, as an empty array. The location comes last, and
    // only when one is given.
    test::await(api.saveItems(store, "5", {}, "3"));
    EXPECT_EQ(server.last().body.dump(), R"({"merchantid":"1001","plid":"5","items":[],"locationid":"3"})");
}

TEST_F(ShopPriceCallsTest, SimulateSendsItsFixedKeysAndReadsThePrice) {
    ShopSimQuery q;
    // Only rank and pro are changed. The body below shows the defaults beside them, guest false
    // and type 1.
    q.as = ShopSimAs{}.copy({.rank = 2, .pro = true});
    q.atMs = 1700000000000;
    q.locationid = "3";
    q.productid = "7";
    q.qty = "2";
    q.skuid = "70";
    replyValue(Json{{"price", Json{{"currency", "MYR"}, {"line", "2250"}}}});
    const std::optional<ShopPriceBreakdown> b = test::await(api.simulate(store, q));
    EXPECT_EQ(server.last().path, QStringLiteral("/shop/price/simulate"));
    // Although it only asks for a price, the simulation is posted loud, unlike the list and item
    // reads.
    EXPECT_FALSE(server.last().silent);
    // The options, combo, inputs, channel and use_date were never set on the query, yet they go
    // out with their defaults.
    EXPECT_EQ(server.last().body.dump(),
              R"({"merchantid":"1001","productid":"7","skuid":"70","locationid":"3","qty":"2","options":[],"combo":[],)"
              R"("inputs":[],"channel":1,"as":{"guest":false,"type":1,"rank":2,"pro":true},"at_ms":1700000000000,"use_date":""})");
    ASSERT_TRUE(b);
    EXPECT_EQ(b->line, QStringLiteral("2250"));
    EXPECT_EQ(b->currency, QStringLiteral("MYR"));

    replyValue(Json{{"price", "none"}});
    const std::optional<ShopPriceBreakdown> bare = test::await(api.simulate(store, q));
    ASSERT_TRUE(bare);  // a success without a price is still a breakdown, of defaults
    EXPECT_EQ(bare->line, QString());

    // A failed simulation gives an empty optional instead of throwing. That holds for feature.off
    // too, which the reads turn into an exception of its own.
    replyFailure("shop.not_found", "Gone");
    EXPECT_FALSE(test::await(api.simulate(store, q)));
    replyFailure("feature.off");
    EXPECT_FALSE(test::await(api.simulate(store, q)));  // no special road for writes
}

TEST_F(ShopPriceCallsTest, ItemsPageByCursor) {
    // The entry that is not a map becomes a default item and is not dropped, so the page keeps two
    // items. The numeric cursor 2 is read as the string "2".
    replyValue(Json{{"items", Json::array({Json{{"skuid", "70"}, {"price", "1125"}}, "junk"})}, {"next", 2}});
    const ShopPriceItemPage page = test::await(api.items(store, "5", "c1"));
    EXPECT_EQ(server.last().path, QStringLiteral("/shop/pricelist/items"));
    EXPECT_TRUE(server.last().silent);
    EXPECT_EQ(server.last().body.dump(), R"({"merchantid":"1001","plid":"5","productid":"","after":"c1","limit":100})");
    ASSERT_EQ(page.items.size(), 2);
    EXPECT_EQ(page.items[0].price, QStringLiteral("1125"));
    EXPECT_EQ(page.items[1], ShopPriceItem{});
    EXPECT_EQ(page.next, QStringLiteral("2"));

    // Items of the wrong type give an empty page and no exception, and a missing cursor reads as
    // an empty string.
    replyValue(Json{{"items", "none"}});
    const ShopPriceItemPage last = test::await(api.items(store, "5", {}));
    EXPECT_TRUE(last.items.isEmpty());
    EXPECT_EQ(last.next, QString());
}

TEST_F(ShopPriceCallsTest, ReadsThrowAndWritesHandTheResultBack) {
    replyFailure("shop.denied", "Not yours");
    // Caught by hand and not with EXPECT_THROW, because the text and the result inside the
    // exception are checked as well.
    try {
        test::await(api.lists(store));
        ADD_FAILURE() << "a failed read must throw";
    } catch (const ShopPriceError& e) {
        EXPECT_EQ(e.text(), QStringLiteral("Not yours"));
        EXPECT_EQ(e.result().key(), QStringLiteral("shop.denied"));
    }
    // The same failure without a message: the error text then falls back to the general
    // load-failed key.
    replyFailure("shop.denied");
    try {
        test::await(api.rules(store));
        ADD_FAILURE() << "a failed read must throw";
    } catch (const ShopPriceError& e) {
        EXPECT_EQ(e.text(), QStringLiteral("sys_load_failed"));
    }
    // This key has its own exception type on reads, even though a message came with it.
    replyFailure("feature.off", "Off");
    EXPECT_THROW(test::await(api.items(store, "5", {})), ShopFeatureOffError);
    EXPECT_THROW(test::await(api.productTitle(store, "7", "en", "zh")), ShopFeatureOffError);

    replyFailure("shop.conflict", "Changed meanwhile");
    // A refused write does not throw; the caller gets the key and decides. The version travels
    // with the id in both kinds of delete.
    const Result conflict = test::await(api.deleteRule(store, "31", "4"));
    EXPECT_EQ(conflict.key(), QStringLiteral("shop.conflict"));
    EXPECT_EQ(server.last().path, QStringLiteral("/shop/pricerule/delete"));
    EXPECT_FALSE(server.last().silent);
    EXPECT_EQ(server.last().body.dump(), R"({"merchantid":"1001","ruleid":"31","version":"4"})");
    // Still answered by the conflict reply set above.
    EXPECT_EQ(test::await(api.deleteList(store, "5", "2")).key(), QStringLiteral("shop.conflict"));
    EXPECT_EQ(server.last().body.dump(), R"({"merchantid":"1001","plid":"5","version":"2"})");
}

TEST_F(ShopPriceCallsTest, ListReadsAndProductLookups) {
    // The 4 is not a map and becomes a default list in its place, so the positions stay as the
    // server sent them. The first list is bound to a location, which makes it exclusive.
    replyValue(Json{{"lists", Json::array({Json{{"plid", "5"}, {"locations", Json::array({"3"})}}, 4})}});
    const QList<ShopPriceList> lists = test::await(api.lists(store));
    EXPECT_EQ(server.last().body.dump(), R"({"merchantid":"1001"})");
    EXPECT_TRUE(server.last().silent);
    ASSERT_EQ(lists.size(), 2);
    EXPECT_TRUE(lists[0].exclusive());
    EXPECT_EQ(lists[1], ShopPriceList{});

    // A single map where an array belongs is not taken for one rule; the result is simply empty.
    replyValue(Json{{"rules", Json{{"ruleid", "1"}}}});
    EXPECT_TRUE(test::await(api.rules(store)).isEmpty());  // not a list
    EXPECT_EQ(server.last().path, QStringLiteral("/shop/pricerule/list"));

    replyValue(Json{{"title", Json{{"zh", "咖啡"}, {"en", "Coffee"}}}});
    // The title has no ms entry, so the second language is used. The zh entry is not picked,
    // although it comes first.
    EXPECT_EQ(test::await(api.productTitle(store, "7", "ms", "en")), QStringLiteral("Coffee"));
    EXPECT_EQ(server.last().path, QStringLiteral("/shop/product/get"));
    EXPECT_EQ(server.last().body.dump(), R"({"merchantid":"1001","productid":"7"})");

    replyValue(Json{{"items", Json::array({Json{{"productid", 7}, {"title", "Kopi"}}})}, {"next", "o50"}});
    EXPECT_EQ(test::await(api.products(store)), (QList<QPair<QString, QString>>{{"7", "Kopi"}}));
    // The reply names a next cursor, but it is not followed: a second request would have left
    // after as "o50" in this last body. The numeric productid comes back as a string.
    EXPECT_EQ(server.last().body.dump(), R"({"merchantid":"1001","tab":"all","keyword":"","after":"","limit":50})");
}

}  // namespace zk::shop_price_api_test
