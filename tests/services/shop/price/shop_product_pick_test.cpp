// The product pick page's reads and list: the SKUs' state rule, excluded
// products never offered while more pages remain, and a search overtaking a
// next page still loading.
#include "services/shop/price/shop_product_pick.h"

#include "core/waker.h"
#include "support/test_util.h"

#include <gtest/gtest.h>

#include <memory>

namespace zk {
namespace shop_product_pick_test {

// Runs the pick page's two halves without a network: the reader that turns a SKU reply into id and
// spec pairs, and the controller that pages and searches products. The controller's API is given a
// lambda that hands requests to a coroutine, which logs the body and picks a page from its cursor
// and keyword. A gate can hold a next-page reply, so the test decides when the older answer lands
// relative to the search.
TEST(ShopPriceApiTest, SkusLeaveOutThoseWhoseStateIsNotOne) {
    // The first entry has no state and is kept; the second has a numeric id and the text "1" as
    // state, and comes out with id "2". State 2, state "x" and the bare string are dropped.
    const Json value{{"skus", Json::array({Json{{"skuid", "1"}, {"spec", "S"}}, Json{{"skuid", 2}, {"spec", "M"}, {"state", "1"}},
                                           Json{{"skuid", "3"}, {"state", 2}}, Json{{"skuid", "4"}, {"state", "x"}}, "junk"})}};
    EXPECT_EQ(ShopPriceApi::skusOf(value),
              (QList<QPair<QString, QString>>{{QStringLiteral("1"), QStringLiteral("S")}, {QStringLiteral("2"), QStringLiteral("M")}}));
    EXPECT_TRUE(ShopPriceApi::skusOf(Json::array()).isEmpty());
}

struct Server {
    QList<Json> bodies;
    std::shared_ptr<Waker> gate;  // holds a next-page reply when set
};

Json pageOf(QList<int> ids, const char* next) {
    Json items = Json::array();
    for (int id : ids) items.push_back(Json{{"productid", std::to_string(id)}, {"title", "T" + std::to_string(id)}});
    return Json{{"items", items}, {"next", next}};
}

// The body is logged before any wait, so the size of bodies counts requests received, not
// answered. A keyword outranks the cursor: a search gets product 9 whatever after holds.
QCoro::Task<Result> answer(Server* s, Json body) {
    s->bodies << body;
    const std::string after = body.value("after", "");
    const std::string keyword = body.value("keyword", "");
    if (!after.empty() && s->gate) co_await s->gate->next();
    Json value = !keyword.empty() ? pageOf({9}, "") : after.empty() ? pageOf({1, 2}, "c1") : pageOf({3}, "");
    co_return Result::fromMap(Json{{"state", 1}, {"value", value}});
}

TEST(ShopProductPickTest, ExcludedProductsAreNeverOfferedAndANewSearchWinsOverAnOlderPage) {
    Server server;
    ShopPriceApi api([&](QString, Json body, bool) { return answer(&server, std::move(body)); });
    // The excluded ids are exactly those of the first page, so filtering leaves no rows while the
    // cursor c1 still stands.
    ShopProductPickController c(QStringLiteral("1001"), &api, {QStringLiteral("1"), QStringLiteral("2")});
    test::await(c.load(true));
    EXPECT_TRUE(c.state().get().rows.isEmpty());  // only excluded ones, more to come
    EXPECT_EQ(c.state().get().next, QStringLiteral("c1"));
    EXPECT_EQ(server.bodies.first().value("tab", ""), "all");
    EXPECT_EQ(server.bodies.first().value("limit", 0), 50);
    server.gate = std::make_shared<Waker>();
    // This request carries c1 and parks at the gate, so the search below starts while it is still
    // open.
    c.more();
    c.search(QStringLiteral(" kopi "));
    ASSERT_TRUE(test::spinUntil([&] { return c.state().get().loaded; }));
    server.gate->notify();
    ASSERT_TRUE(test::spinUntil([&] { return server.bodies.size() == 3; }));
    // Gives the released older page a chance to finish; if it were still applied, product 3 would
    // turn up in the rows.
    QCoreApplication::processEvents();
    EXPECT_EQ(c.state().get().rows, (QList<QPair<QString, QString>>{{QStringLiteral("9"), QStringLiteral("T9")}}));
}

}  // namespace shop_product_pick_test
}  // namespace zk
