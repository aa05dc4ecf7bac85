// The buyer order list's loading against the peer: the route's tab, pages by
// cursor and the scroll's rule, the newest load winning whichever reply comes
// last, pull-to-refresh keeping what shows, the prepare steps (a waiting tab
// that drops orders loads on by itself, no pass without a step), failures and
// replies after the page went; and the detail's address fetched once at a time.
#include "services/shop/order/shop_order_detail_state.h"
#include "services/shop/order/shop_order_list_state.h"
#include "services/shop/order/shop_order_peer_fixture.h"

#include "core/uncaught_error.h"
#include "services/shop/order/shop_order_actions.h"

#include <QSet>

namespace zk::test {

// Checks how the order list and the order detail load, against an in-process peer whose replies
// can be held and released in a chosen order. orders() creates orders in the peer, make() builds a
// list state that counts its rebuilds, and load(), loadMore() or pickTab() then post through the
// fixture's api. Page size, refusals and holding affect only later posts, so they are set first.
// Once a reply is held, the test must release it before waiting for the state to settle.
class ShopOrderListStateTest : public ShopOrderPeerFixture {
protected:
    // n orders of one checkout each, the newest last.
    QStringList orders(int n, int method = 1) {
        QStringList ids;
        for (int i = 0; i < n; ++i) {
            const QString checkoutid = checkoutOf({productOfStore(1)}, method);
            ids << shop.orders.ordersOf(checkoutid).first()->orderid;
            // Puts 1000 between one order and the next, so the peer can sort them newest first
            // without ties.
            shop.orders.advance(1000);
        }
        return ids;
    }
    // The state gets pointers to the fixture's api and actions and a callback into the fixture, so
    // it must not outlive the test body.
    std::unique_ptr<ShopOrderListState> make(int tab = 0) {
        return std::make_unique<ShopOrderListState>(
            ShopOrderListState::Deps{&api, &actions, [this] { ++rebuilds; }}, tab);
    }
    static QStringList ids(const QList<ShopOrderCard>& cards) {
        QStringList out;
        for (const ShopOrderCard& c : cards) out << c.orderid;
        return out;
    }
    // Gives false when the wait runs out, so the result has to be asserted. It looks at the two
    // loading flags only, not at prepare steps running behind a page already shown.
    [[nodiscard]] bool settled(const ShopOrderListState& s) { return spinUntil([&] { return !s.loading() && !s.loadingMore(); }); }
    int posts() const { return shop.orders.posts(QStringLiteral("/shop/order/list")); }

    ShopOrderActions actions;
    int rebuilds = 0;
};

TEST_F(ShopOrderListStateTest, TheRoutesTabPicksTheIndex) {
    // Matching is exact and case-sensitive: "Receive" and the unknown "refund" both fall back to
    // index 0, the "all" tab.
    struct Case {
        const char* param;
        int want;
    } cases[] = {{"receive", 3}, {"all", 0}, {"aftersale", 5}, {"", 0}, {"Receive", 0}, {"refund", 0}};
    for (const Case& c : cases) EXPECT_EQ(ShopOrderListState::tabIndexOf(c.param), c.want) << c.param;
    EXPECT_EQ(make(9)->tab(), 5) << "clamped";
}

TEST_F(ShopOrderListStateTest, PagesFollowTheCursorAndTheScrollLoadsOnlyWhenItMay) {
    // Nine orders at 4 a page come as 4, 4 and 1, so the first load and two loadMore() calls reach
    // the end.
    shop.orders.pageSize = 4;
    const QStringList made = orders(9);
    auto s = make();
    EXPECT_TRUE(s->loading()) << "loading until the first page";
    await(s->load());
    EXPECT_EQ(s->orders().size(), 4);
    // The count covers the whole tab, not the 4 orders loaded so far.
    EXPECT_EQ(s->counts().value("pay"), 9);
    // The argument is the distance left to scroll; the next page is wanted below 300, with 300
    // itself excluded.
    EXPECT_TRUE(s->wantsMore(299));
    EXPECT_FALSE(s->wantsMore(300));
    await(s->loadMore());
    await(s->loadMore());
    QStringList newestFirst = made;
    std::reverse(newestFirst.begin(), newestFirst.end());
    EXPECT_EQ(ids(s->orders()), newestFirst);
    EXPECT_TRUE(s->cursor().isEmpty());
    EXPECT_FALSE(s->wantsMore(0)) << "no cursor: no further page";
    EXPECT_EQ(s->storeNames().value(shop.stores().at(1).merchantid), shop.stores().at(1).name);

    const int lists = posts();
    s->fill();
    EXPECT_EQ(posts(), lists) << "an empty cursor never loads on";
}

TEST_F(ShopOrderListStateTest, TheNewestLoadWinsWhicheverReplyComesLast) {
    orders(3);
    // The tabs must differ in size, as the final count of 2 is what shows that the "pay" reply
    // won.
    shop.orders.markPaid(shop.orders.orders().first().orderid);  // "all" shows 3, "pay" 2
    for (bool olderFirst : {true, false}) {
        auto s = make(0);
        holding = true;
        held.clear();
        auto all = s->load();
        // Starts a second load while the first still waits, so held[0] is the reply for "all" and
        // held[1] the one for "pay".
        s->pickTab(1);
        ASSERT_EQ(held.size(), 2);
        EXPECT_TRUE(s->orders().isEmpty()) << "a tab change empties the list at once";
        // release() leaves its gate in the list, so the other index stays valid in either order.
        if (olderFirst) {
            release(0);
            release(1);
        } else {
            release(1);
            release(0);
        }
        holding = false;
        // Waits for the overtaken load as well; otherwise its late reply might not have been
        // handled when the orders are checked.
        ASSERT_TRUE(spinUntil([&] { return all.isReady() && !s->loading(); }));
        EXPECT_EQ(s->tabName(), "pay");
        EXPECT_EQ(sent.last().body["tab"], "pay");
        EXPECT_EQ(s->orders().size(), 2) << olderFirst;
        held.clear();
    }
}

TEST_F(ShopOrderListStateTest, PullToRefreshKeepsTheOrdersUntilTheNewPage) {
    orders(3);
    auto s = make();
    await(s->load());
    ASSERT_EQ(s->orders().size(), 3);
    holding = true;
    auto refresh = s->load(true);
    EXPECT_TRUE(s->loading());
    EXPECT_EQ(s->orders().size(), 3) << "kept while the new page loads";
    releaseAll();
    ASSERT_TRUE(settled(*s));
    EXPECT_EQ(s->orders().size(), 3);
    // releaseAll() has switched holding off, so it is set again to look at the list while the
    // plain load is still waiting.
    holding = true;
    auto fresh = s->load();
    EXPECT_TRUE(s->orders().isEmpty());
    releaseAll();
    ASSERT_TRUE(settled(*s));
}

TEST_F(ShopOrderListStateTest, AWaitingTabThatDropsOrdersLoadsOnUntilEnoughShow) {
    shop.orders.pageSize = 10;
    const QStringList made = orders(14);
    for (const QString& id : made) {
        // Paid first and then set to completed, so that all 14 orders are listed under the review
        // tab.
        shop.orders.markPaid(id);
        shop.orders.order(id)->state = peer::ShopOrderPeer::kCompleted;
    }
    // Reviewed already: every order but the two newest of the first page and all of the second.
    QSet<QString> reviewed(made.begin() + 4, made.end() - 2);
    int steps = 0;
    actions.addPrepare("review", [&](std::optional<QString>, QList<ShopOrderCard> cards) -> QCoro::Task<QList<ShopOrderCard>> {
        ++steps;
        QList<ShopOrderCard> out;
        for (const ShopOrderCard& c : cards)
            if (!reviewed.contains(c.orderid)) out << c;
        co_return out;
    });
    // Marks "review" as a tab that waits for its steps before showing a page. Set before make()
    // and load(), so the first page is already treated that way.
    actions.setFilters([](const QString& tab) { return tab == QLatin1String("review"); });
    auto s = make(4);
    await(s->load());
    ASSERT_TRUE(settled(*s));
    EXPECT_EQ(steps, 2) << "the first page dropped orders: the second loads by itself";
    QStringList want{made[13], made[12], made[3], made[2], made[1], made[0]};
    EXPECT_EQ(ids(s->orders()), want);
    EXPECT_TRUE(s->cursor().isEmpty());

    // Another tab does not wait: its page shows as it is and the step runs behind it.
    rebuilds = 0;
    s->pickTab(0);
    // The step's third run is waited for first, since the page may settle before the pass behind
    // it has started.
    ASSERT_TRUE(spinUntil([&] { return steps == 3; }));
    ASSERT_TRUE(settled(*s));
    EXPECT_EQ(s->orders().size(), 10);
    EXPECT_TRUE(spinUntil([&] { return rebuilds == 4; })) << "tab, start, page and the pass behind it: " << rebuilds;
}

TEST_F(ShopOrderListStateTest, WithoutAStepNoPassAndNoExtraRebuild) {
    orders(2);
    auto s = make();
    await(s->load());
    EXPECT_EQ(rebuilds, 2) << "the start and the page";
}

TEST_F(ShopOrderListStateTest, FailuresShowAndLateRepliesChangeNothing) {
    orders(2);
    auto s = make();
    await(s->load());
    shop.orders.refuse.insert("/shop/order/list", "shop.busy");
    // A refresh that fails leaves the old orders up, whereas the plain load further down empties
    // the list before posting and so ends with none.
    await(s->load(true));
    EXPECT_TRUE(s->failed());
    EXPECT_FALSE(s->loading());
    EXPECT_EQ(s->orders().size(), 2) << "kept under the refresh's error";
    await(s->load());
    EXPECT_TRUE(s->orders().isEmpty());
    shop.orders.refuse.clear();
    await(s->load());
    EXPECT_FALSE(s->failed());
    // With two orders, one per page leaves a cursor after the first load, which loadMore() needs
    // in order to post at all.
    shop.orders.pageSize = 1;
    await(s->load());
    shop.orders.refuse.insert("/shop/order/list", "shop.busy");
    const QString cursor = s->cursor();
    await(s->loadMore());
    EXPECT_EQ(s->cursor(), cursor) << "a failed page leaves the cursor for the next scroll";
    EXPECT_FALSE(s->loadingMore());
    shop.featureOff = true;
    await(s->load());
    EXPECT_TRUE(s->featureOff());

    shop.featureOff = false;
    shop.orders.refuse.clear();
    holding = true;
    auto late = s->load();
    // Destroys the state while its load is suspended on the held reply. The resumed coroutine must
    // then notice that its owner is gone and touch nothing of it.
    s.reset();
    // Read after load() has begun, so the rebuild for the start is already counted and any further
    // one would come from the late reply.
    const int before = rebuilds;
    releaseAll();
    ASSERT_TRUE(spinUntil([&] { return late.isReady(); }));
    EXPECT_EQ(rebuilds, before) << "the page went: the reply is dropped";
}

TEST_F(ShopOrderListStateTest, TheDetailFetchesItsAddressOnceAtATime) {
    const QString checkoutid = checkoutOf({productOfStore(1)});
    const peer::ShopOrderPeer::Order* o = shop.orders.ordersOf(checkoutid).first();
    QStringList warned;
    ShopOrderDetailState::Deps deps{&api, [this] { ++rebuilds; }, [&](QString t) { warned << t; }};
    // Both ids are required, and "012" is refused for its leading zero.
    EXPECT_FALSE(ShopOrderDetailState(deps, {{"merchantid", o->merchantid}}).valid()) << "no order id";
    EXPECT_FALSE(ShopOrderDetailState(deps, {{"merchantid", o->merchantid}, {"orderid", "012"}}).valid());
    ShopOrderDetailState d(deps, {{"merchantid", o->merchantid}, {"orderid", o->orderid}});
    EXPECT_TRUE(d.valid());
    EXPECT_EQ(ShopOrderDetailState::kBackFallback, RouteId::shopOrders);

    holding = true;
    auto first = d.loadAddress();
    // Returns without posting because the first fetch has not ended, so the peer sees a single
    // request.
    auto second = d.loadAddress();
    EXPECT_EQ(shop.orders.posts("/shop/order/address"), 1) << "a second tap while the fetch runs";
    releaseAll();
    ASSERT_TRUE(spinUntil([&] { return !d.addressLoading(); }));
    ASSERT_TRUE(d.address().has_value());
    EXPECT_EQ(shopOrderAddrView(*d.address()),
              (ShopOrderAddrView{false, "", "Tan Mei Ling 0123456789", "Kuala Lumpur 12 Jalan Ampang, Unit 8-3 50450"}));

    // A refused fetch warns once, keeps the address and clears the loading flag; with the flag
    // left set, later taps would be ignored.
    shop.orders.refuse.insert("/shop/order/address", "shop.busy");
    await(d.loadAddress());
    EXPECT_EQ(warned, QStringList({"shopo_addr_failed"}));
    EXPECT_TRUE(d.address().has_value()) << "kept as it was";
    EXPECT_FALSE(d.addressLoading());
    shop.orders.refuse.clear();
    await(d.loadAddress());
    // The peer counts refused posts too: the first fetch, the refused one and this one make 3.
    EXPECT_EQ(shop.orders.posts("/shop/order/address"), 3) << "a new tap fetches again";

    // Once the order is cancelled a new fetch brings the masked form: the flag is set, only the
    // shortened area is filled, and the name and street lines are empty.
    shop.orders.close(o->orderid, peer::ShopOrderPeer::kCancelled, 1);
    await(d.loadAddress());
    EXPECT_EQ(shopOrderAddrView(*d.address()), (ShopOrderAddrView{true, "Kuala Lumpur ***", "", ""}));
}

}  // namespace zk::test
