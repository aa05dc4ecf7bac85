/*
 * Checks how single card requests are gathered into calls of at most fifty, shared between callers
 * and kept for a minute. The batcher hands its deferred work to a callback that stores it in
 * `turns`, so nothing is sent until a test runs flushTurn(). The calls then go to the fixture's
 * shop, where `sent` and `cardCallSizes` show how they were split. Tests therefore ask first,
 * flush, and read each task through outcome() at the end.
 */
#include "services/shop/kit/shop_peer_fixture.h"

#include "services/shop/kit/shop_card_batcher.h"

#include <QSet>

namespace zk::test {

// The batcher's next turn is the test's: requests wait until flushTurn().
class ShopCardBatcherTest : public ShopPeerFixture {
protected:
    void flushTurn() {
        // The list is emptied before its entries run, so a turn asked for by one of them waits for
        // the next flush and does not change the list being walked.
        const auto due = std::exchange(turns, {});
        for (const auto& fn : due) fn();
    }
    ShopCardRef productRef(int i) const {
        const auto& p = shop.products()[i];
        return ShopCardRef::product(p.merchantid, p.productid);
    }
    // What reached the caller: the card's title, or the failure's name. A
    // turn still pending is run first, so a request the test did not expect
    // shows in its counts instead of waiting for ever.
    QString outcome(QCoro::Task<ShopCardValue>& task) {
        flushTurn();
        try {
            // The task is moved from, so each one can be read through outcome() only once.
            const ShopCardValue v = await(std::move(task));
            // A value with neither product nor store is the answer for a card that no longer
            // exists.
            return v.product ? v.product->title : v.store ? v.store->name : QStringLiteral("gone");
        } catch (const ShopFeatureOffError&) {
            return QStringLiteral("off");
        } catch (const ShopBrowseFailure& f) {
            return QStringLiteral("failure:") + f.key();
        }
    }

    QList<std::function<void()>> turns;
    ShopCardBatcher batcher{&api, &cache, [this](std::function<void()> fn) { turns.append(std::move(fn)); }};
};

TEST_F(ShopCardBatcherTest, OneTurnGoesOutInChunksOfFiftyInRequestOrder) {
    std::vector<QCoro::Task<ShopCardValue>> tasks;
    for (int i = 0; i < 120; ++i) tasks.push_back(batcher.get(productRef(i)));
    // Repeats within the turn join the first request.
    for (int i = 0; i < 10; ++i) tasks.push_back(batcher.get(productRef(i % 3)));
    EXPECT_TRUE(sent.isEmpty());
    // 130 requests ask for a single turn between them.
    EXPECT_EQ(turns.size(), 1);
    flushTurn();
    // The ten repeats add nothing: 120 different cards make 50, 50 and 20.
    EXPECT_EQ(shop.cardCallSizes, (QList<int>{50, 50, 20}));
    ASSERT_EQ(sent.size(), 3);
    EXPECT_EQ(sent[1].body["items"][0]["productid"], toStd(shop.products()[50].productid));
    // The last chunk starts at product 100, so its item 19 is product 119.
    EXPECT_EQ(sent[2].body["items"][19]["productid"], toStd(shop.products()[119].productid));
    EXPECT_TRUE(sent[0].body["near"].is_null());
    for (int i = 0; i < static_cast<int>(tasks.size()); ++i)
        EXPECT_EQ(outcome(tasks[i]), shop.products()[i < 120 ? i : (i - 120) % 3].title.en) << i;
}

TEST_F(ShopCardBatcherTest, AnAnswerIsKeptForSixtySeconds) {
    auto first = batcher.get(ShopCardRef::store(QStringLiteral("1007")));
    flushTurn();
    EXPECT_EQ(outcome(first), QStringLiteral("Tiong Bahru Bakery"));
    EXPECT_TRUE(batcher.isFresh(ShopCardRef::store(QStringLiteral("1007"))));

    // 59,999 ms is just inside the minute, and the 2 ms added below make 60,001, just past it.
    time.clock.advance(59'999);
    auto repeat = batcher.get(ShopCardRef::store(QStringLiteral("1007")));
    // A fresh answer comes from the cache without asking for a turn.
    EXPECT_TRUE(turns.isEmpty());
    EXPECT_EQ(outcome(repeat), QStringLiteral("Tiong Bahru Bakery"));
    EXPECT_EQ(sent.size(), 1);

    time.clock.advance(2);
    EXPECT_FALSE(batcher.isFresh(ShopCardRef::store(QStringLiteral("1007"))));
    EXPECT_TRUE(batcher.peek(ShopCardRef::store(QStringLiteral("1007"))).has_value());  // stale, still there
    auto again = batcher.get(ShopCardRef::store(QStringLiteral("1007")));
    flushTurn();
    EXPECT_EQ(outcome(again), QStringLiteral("Tiong Bahru Bakery"));
    EXPECT_EQ(sent.size(), 2);
}

TEST_F(ShopCardBatcherTest, AShortReplyFailsOnlyTheUnanswered) {
    const auto& gone = shop.products()[1];
    shop.makeGone(gone.merchantid, gone.productid);
    // Three cards go out in one call and only the first two are answered. The third fails with an
    // empty key, and its neighbours are not affected.
    shop.cardsAnswerAtMost = 2;
    auto answered = batcher.get(productRef(0));
    auto vanished = batcher.get(productRef(1));
    auto unanswered = batcher.get(productRef(2));
    flushTurn();
    EXPECT_EQ(outcome(answered), shop.products()[0].title.en);
    EXPECT_EQ(outcome(vanished), QStringLiteral("gone"));  // an answer too, cached like any other
    EXPECT_EQ(outcome(unanswered), QStringLiteral("failure:"));

    // The answered ones are cached; the unanswered one asks again, alone.
    shop.cardsAnswerAtMost = -1;
    auto cached = batcher.get(productRef(1));
    auto retried = batcher.get(productRef(2));
    flushTurn();
    EXPECT_EQ(outcome(cached), QStringLiteral("gone"));
    EXPECT_EQ(outcome(retried), shop.products()[2].title.en);
    // The retry is a call of one: the gone card came from the cache.
    EXPECT_EQ(shop.cardCallSizes, (QList<int>{3, 1}));
}

TEST_F(ShopCardBatcherTest, ASwitchedOffShopFailsEveryWaiterAndCachesNothing) {
    shop.featureOff = true;
    std::vector<QCoro::Task<ShopCardValue>> tasks;
    // Sixty cards need two calls, so the waiters of both chunks are covered.
    for (int i = 0; i < 60; ++i) tasks.push_back(batcher.get(productRef(i)));
    flushTurn();
    for (auto& t : tasks) EXPECT_EQ(outcome(t), QStringLiteral("off"));
    // The failure leaves nothing in the cache, so a later request asks again once the shop is back
    // on.
    EXPECT_FALSE(batcher.peek(productRef(0)).has_value());
    shop.featureOff = false;
    auto later = batcher.get(productRef(0));
    flushTurn();
    EXPECT_EQ(outcome(later), shop.products()[0].title.en);
}

TEST_F(ShopCardBatcherTest, ARequestWhileItsCardIsOnItsWayJoinsIt) {
    // Replies are held back until releaseAll(), which keeps the first card on its way while more
    // requests come in.
    holding = true;
    auto first = batcher.get(productRef(5));
    flushTurn();
    ASSERT_EQ(held.size(), 1);
    // On its way: nothing is queued again, no further turn is asked for.
    auto joined = batcher.get(productRef(5));
    auto other = batcher.get(productRef(6));
    // The first turn has already run, so the one waiting here belongs to product 6 alone; joining
    // product 5 asked for none.
    EXPECT_EQ(turns.size(), 1);
    flushTurn();
    releaseAll();
    EXPECT_EQ(outcome(first), shop.products()[5].title.en);
    EXPECT_EQ(outcome(joined), shop.products()[5].title.en);
    EXPECT_EQ(outcome(other), shop.products()[6].title.en);
    EXPECT_EQ(shop.cardCallSizes, (QList<int>{1, 1}));
    EXPECT_EQ(sent[1].body["items"][0]["productid"], toStd(shop.products()[6].productid));
}

}  // namespace zk::test
