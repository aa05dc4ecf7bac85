// The buyer order list page's logic over a scripted order client: the tab
// from the route, a tab switched under a slow reply, the search 400 ms after
// the last change, the filter sheet's value, the way back from an order, and
// when the view must draw its cards anew. The loading rules themselves are
// ShopOrderListState's (shoporder_tests.ShopOrderListStateTest).
#include "features/shop/order/shop_order_list_controller.h"

#include "core/async_util.h"
#include "core/result.h"
#include "services/shop/order/shop_order_actions.h"
#include "support/manual_time.h"
#include "support/test_util.h"

#include <qcoro/qcorosignal.h>

#include <gtest/gtest.h>

#include <memory>

namespace zk {
namespace {

// Runs a ShopOrderListController against a scripted client and a clock moved by hand. serve logs
// each request body, fixes its answer on arrival and, while hold is set, parks until release emits
// the gate's signal. The search delay passes only through time.advance, and settle then lets the
// coroutines run, so a search check needs both steps in that order. Orders are numbered in
// sequence, which lets the shown ids tell which reply landed.
Json card(int id, int merchant = 9, const char* store = "Kopi") {
    return Json{{"orderid", std::to_string(id)},
                {"merchantid", std::to_string(merchant)},
                {"no", "N" + std::to_string(id)},
                {"store", Json{{"name", store}}},
                {"state", 10}};
}

// Both ends count, so page(7, 8) holds two orders. An empty cursor means there is no further page.
Json page(int from, int to, const std::string& cursor = {}) {
    Json items = Json::array();
    for (int i = from; i <= to; ++i) items.push_back(card(i));
    return Json{{"items", items}, {"cursor", cursor}};
}

QStringList ids(const QList<ShopOrderCard>& cards) {
    QStringList out;
    for (const ShopOrderCard& c : cards) out << c.orderid;
    return out;
}

class ShopOrderListControllerTest : public ::testing::Test {
protected:
    QCoro::Task<Result> serve(QString path, Json body, bool) {
        calls.append(body);
        // Taken before the gate, so each request keeps its own answer even when the gates are
        // released out of order.
        Json answer = answers.isEmpty() ? page(1, 3) : answers.takeFirst();
        if (hold) {
            auto gate = std::make_shared<FlightSignal>();
            holds.append(gate);
            co_await qCoro(gate.get(), &FlightSignal::done);
        }
        co_return Result::fromMap(Json{{"state", 1}, {"key", "system.success"}, {"value", answer}});
    }

    void release(int i) {
        std::shared_ptr<FlightSignal> gate = holds.takeAt(i);
        Q_EMIT gate->done();
        settle();
    }

    std::unique_ptr<ShopOrderListController> make() {
        ShopOrderListDeps d;
        d.api = &api;
        d.actions = &actions;
        // Returns at once, as if the buyer came straight back from the order, so what the list
        // does on return follows directly.
        d.open = [this](QString merchantid, QString orderid) -> QCoro::Task<> {
            opened << merchantid + QLatin1Char('/') + orderid;
            co_return;
        };
        d.flushSent = [this] { ++flushes; };
        d.time = time.source();
        return std::make_unique<ShopOrderListController>(std::move(d));
    }

    void settle() {
        for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
    }

    // Gives the field as JSON text: a string keeps its quotes, a number has none. A missing key
    // gives an empty result, which differs from a key holding an empty string, since that dumps as
    // two quotes.
    std::string sent(int i, const char* key) const {
        return calls.at(i).contains(key) ? calls.at(i)[key].dump() : std::string();
    }

    test::ManualTime time{1'800'000'000'000};
    ShopOrderApi api{[this](QString path, Json body, bool quiet) { return serve(std::move(path), std::move(body), quiet); }};
    ShopOrderActions actions;
    QList<Json> calls;
    QList<Json> answers;
    bool hold = false;
    QList<std::shared_ptr<FlightSignal>> holds;
    QStringList opened;
    int flushes = 0;
};

TEST_F(ShopOrderListControllerTest, TheRouteTabPicksTheTabAndEachOpeningFlushesTheSentPayments) {
    const struct {
        const char* param;
        int index;
        const char* sent;
    } cases[] = {{"receive", 3, "\"receive\""}, {"bogus", 0, "\"all\""}, {"", 0, "\"all\""}};
    for (const auto& k : cases) {
        // The cases share one fixture, so the log is emptied for index 0 and the size to refer to
        // this case's controller.
        calls.clear();
        auto c = make();
        c->start(QString::fromLatin1(k.param));
        settle();
        EXPECT_EQ(c->tab().get(), k.index) << k.param;
        ASSERT_EQ(calls.size(), 1) << k.param;
        EXPECT_EQ(sent(0, "tab"), k.sent);
        c->pickTab(k.index);
        settle();
        EXPECT_EQ(calls.size(), 1) << "the tab already shown does not load again";
    }
    // One flush for each of the three openings; picking the tab already shown adds none.
    EXPECT_EQ(flushes, 3);
}

TEST_F(ShopOrderListControllerTest, ATabSwitchedUnderASlowReplyShowsOnlyTheNewTab) {
    hold = true;
    // The first answer belongs to the opening tab, the second to tab 1.
    answers = {page(1, 3), page(7, 8)};
    auto c = make();
    c->start();
    settle();
    c->pickTab(1);
    settle();
    EXPECT_EQ(c->tab().get(), 1);
    EXPECT_TRUE(c->state().get().cards.isEmpty()) << "a tab change empties the list at once";
    ASSERT_EQ(holds.size(), 2);
    // The newer load is let go first. The gate left over, now the only one, is the old tab's and
    // must not bring back orders 1 to 3.
    release(1);
    EXPECT_EQ(ids(c->state().get().cards), QStringList({"7", "8"}));
    release(0);
    EXPECT_EQ(ids(c->state().get().cards), QStringList({"7", "8"})) << "an older load's late answer changes nothing";
}

// Each change restarts the wait. The five changes come at 0, 100, 200, 300 and 400 ms; at 500 only
// 100 ms have passed since the last, so nothing has gone out, and the 300 ms after that complete
// the 400. A delay counted from the first change would already have fired.
TEST_F(ShopOrderListControllerTest, TheSearchGoesOut400MsAfterTheLastChangeEvenForTheSameText) {
    auto c = make();
    c->start();
    settle();
    for (const char* typed : {"k", "ko", "kop", "kopi", " kopi "}) {
        c->query(QString::fromLatin1(typed));
        time.advance(100);
    }
    settle();
    EXPECT_EQ(calls.size(), 1) << "nothing while typing";
    time.advance(300);
    settle();
    ASSERT_EQ(calls.size(), 2);
    // The last text typed was " kopi ", so the spaces around it are removed before sending.
    EXPECT_EQ(sent(1, "q"), "\"kopi\"");
    c->query(QStringLiteral("kopi"));
    time.advance(400);
    settle();
    EXPECT_EQ(calls.size(), 3) << "the same text searches again";
    c->query(QString());
    time.advance(400);
    settle();
    ASSERT_EQ(calls.size(), 4);
    // The empty result means q is left out of the body altogether, not sent as an empty string.
    EXPECT_EQ(sent(3, "q"), "") << "the clear button searches with no text";
}

TEST_F(ShopOrderListControllerTest, TheFilterSheetsValueReloadsOnlyWhenTheFilterChanges) {
    auto c = make();
    c->start();
    settle();
    c->applyFilter(ShopOrderFilterPick{});
    settle();
    EXPECT_EQ(calls.size(), 1) << "an unchanged filter loads nothing";
    // The clock stands still unless advanced, so the bound sent below can be compared exactly.
    const qint64 now = time.clock.nowMs();
    c->applyFilter(ShopOrderFilterPick{ShopOrderRange::d30, QStringLiteral("9"), 3});
    settle();
    ASSERT_EQ(calls.size(), 2);
    // 2,592,000,000 ms are 30 days of 86,400,000 ms.
    EXPECT_EQ(sent(1, "from_ms"), std::to_string(now - 2'592'000'000));
    EXPECT_EQ(sent(1, "merchantid"), "\"9\"");
    EXPECT_EQ(sent(1, "method"), "3");
    // Range, store and method count one each.
    EXPECT_EQ(c->filter().get().count(), 3);
    EXPECT_EQ(c->filterPick(), (ShopOrderFilterPick{ShopOrderRange::d30, QStringLiteral("9"), 3}));
    // One second later the same pick gives a from_ms 1000 higher, and filters are compared by that
    // bound.
    time.advance(1000);
    c->applyFilter(ShopOrderFilterPick{ShopOrderRange::d30, QStringLiteral("9"), 3});
    settle();
    EXPECT_EQ(calls.size(), 3) << "the same range counted from a later now is a new filter";
}

TEST_F(ShopOrderListControllerTest, AFurtherPageOnlyAppendsAndAnythingElseDrawsTheCardsAnew) {
    // The first page has a cursor, the second has none, and the third answer stays queued until
    // refresh asks for it.
    answers = {page(1, 6, "c1"), page(7, 8), page(1, 2)};
    auto c = make();
    c->start();
    settle();
    // layout grows when the cards must be drawn anew and stays the same when cards are only
    // appended, so the test compares it with this first value.
    const int first = c->state().get().layout;
    c->nearEnd(100);
    settle();
    ASSERT_EQ(calls.size(), 2);
    EXPECT_EQ(sent(1, "cursor"), "\"c1\"");
    EXPECT_EQ(c->state().get().cards.size(), 8);
    EXPECT_EQ(c->state().get().layout, first) << "the shown cards stay in place";
    c->nearEnd(100);
    settle();
    EXPECT_EQ(calls.size(), 2) << "no cursor: nothing more";
    c->refresh();
    settle();
    EXPECT_GT(c->state().get().layout, first) << "a new first page is drawn anew";
    EXPECT_EQ(ids(c->state().get().cards), QStringList({"1", "2"}));
}

TEST_F(ShopOrderListControllerTest, ComingBackFromAnOrderReloadsKeepingTheCards) {
    answers = {page(1, 2), page(1, 3)};
    auto c = make();
    c->start();
    settle();
    // Set after the first load, so the only gate is the reload's and release(0) lets exactly that
    // one land.
    hold = true;
    c->open(c->state().get().cards[1]);
    settle();
    EXPECT_EQ(opened, QStringList({"9/2"}));
    EXPECT_EQ(ids(c->state().get().cards), QStringList({"1", "2"})) << "kept until the new page lands";
    release(0);
    EXPECT_EQ(c->state().get().cards.size(), 3);
}

}  // namespace
}  // namespace zk
