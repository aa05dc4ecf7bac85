/*
 * Drives the paged card list against a fake server whose replies wait on promises, so each test
 * decides when a request ends and how. The list calls fetch() with a cursor, which records a Call
 * and suspends; answer() then gives it a page or a failure, and the list merges the result into
 * its model and state. The cache belongs to the fixture and outlives each list that make() builds,
 * so a second list can find what the first one stored. A clock moved by hand makes entries stale,
 * and the last test checks the scroll threshold by itself.
 */
#include "services/shop/kit/shop_paged_list.h"

#include "core/keep_captures.h"
#include "support/manual_time.h"
#include "support/test_util.h"

#include <QFuture>
#include <QPromise>
#include <QSignalSpy>

#include <qcoro/qcorofuture.h>

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

namespace zk::test {

namespace shop_paged_list_test_detail {

// The title spells out the identity, such as "7/1@0" for merchant 7, product 1, location 0, so a
// test can see which of several repeats was kept.
ShopCardValue product(const QString& m, const QString& p, const QString& loc = "0") {
    ShopProductItem item;
    item.merchantid = m;
    item.productid = p;
    item.locationid = loc;
    item.title = m + "/" + p + "@" + loc;
    return {item, std::nullopt};
}

ShopCardValue store(const QString& m, const QString& loc) {
    ShopStoreItem item;
    item.merchantid = m;
    item.locationid = loc;
    item.name = m + "@" + loc;
    return {std::nullopt, item};
}

// Relies on each card holding either a product or a store.
QStringList titles(const ShopCardListModel& model) {
    QStringList out;
    for (const ShopCardValue& c : model.rows()) out.append(c.product ? c.product->title : c.store->name);
    return out;
}

}  // namespace shop_paged_list_test_detail

// A server that holds every reply until the test answers it.
class ShopPagedListTest : public ::testing::Test {
protected:
    // Shared between the list of calls and the waiting coroutine, so either side can go first.
    struct Call {
        QString after;
        std::shared_ptr<QPromise<bool>> gate;
        std::optional<ShopCardPage> page;  // none: the call fails
        bool consumed = false;             // the caller has the reply
    };

    // A lambda coroutine keeps its captures in the lambda object, not in its own frame. A call may
    // still be waiting when the list that owns the function is destroyed, so the captures have to
    // be kept alive separately.
    ShopCardFetch fetch() {
        return keepCaptures([this](QString after) -> QCoro::Task<ShopCardPage> {
            auto call = std::make_shared<Call>();
            call->after = after;
            call->gate = std::make_shared<QPromise<bool>>();
            call->gate->start();
            calls.append(call);
            const QFuture<bool> future = call->gate->future();
            co_await future;
            // Set before the throw, so that answer() stops waiting for failed calls as well.
            call->consumed = true;
            if (!call->page) throw std::runtime_error("down");
            co_return std::as_const(*call->page);
        });
    }
    // Answers the oldest open call with a page (or a failure) and lets the loop run the reply.
    void answer(std::optional<ShopCardPage> page) {
        for (auto& call : calls) {
            if (call->gate->future().isFinished()) continue;
            // The page must be in place before the gate finishes, because the resumed coroutine
            // reads it straight away.
            call->page = std::move(page);
            call->gate->addResult(true);
            call->gate->finish();
            // The caller's merge runs on in the same resume as the reply.
            EXPECT_TRUE(spinUntil([&] { return call->consumed; }));
            return;
        }
        // FAIL() only returns from this helper, so tests wrap the call in ASSERT_NO_FATAL_FAILURE
        // to stop as well.
        FAIL() << "no open call";
    }
    int open() const {
        return int(std::count_if(calls.begin(), calls.end(), [](const auto& c) { return !c->gate->future().isFinished(); }));
    }
    // Replaces any earlier list but keeps the cache and the recorded calls, and does not start the
    // new one.
    void make(QString key = "q1") {
        ShopPagedListArgs args;
        args.fetch = fetch();
        args.cache = &cache;
        args.zone = zone;
        args.cacheKey = key;
        args.onPage = [this](const QList<ShopCardValue>& items) { pages.append(int(items.size())); };
        list = std::make_unique<ShopPagedList>(std::move(args));
    }
    // The list goes first, then the calls still open are released and the event loop runs, so
    // their coroutines end while the fixture members they use still exist.
    void TearDown() override {
        list.reset();
        for (auto& call : calls) {
            if (call->gate->future().isFinished()) continue;
            call->gate->addResult(true);
            call->gate->finish();
        }
        QCoreApplication::processEvents();
    }

    // Declared before the cache, which takes a pointer to its clock.
    ManualTime time;
    ResidentCache cache{&time.clock};
    const ResidentZone zone{"shop_browse", 300'000, 20};
    QList<std::shared_ptr<Call>> calls;
    QList<int> pages;
    std::unique_ptr<ShopPagedList> list;
};

TEST_F(ShopPagedListTest, PagesToTheEndWithoutARepeat) {
    make();
    list->start();
    ASSERT_EQ(calls.size(), 1);
    EXPECT_TRUE(list->state().get().loading);
    // A product again on the same page, at another location, and on the next page: listed once, first place kept.
    ASSERT_NO_FATAL_FAILURE(answer(
        ShopCardPage{{shop_paged_list_test_detail::product("7", "1"), shop_paged_list_test_detail::product("7", "2"),
                      shop_paged_list_test_detail::product("7", "1", "9")},
                     "c2",
                     {}}));
    EXPECT_EQ(shop_paged_list_test_detail::titles(list->model()), (QStringList{"7/1@0", "7/2@0"}));
    EXPECT_FALSE(list->state().get().loading);

    list->scrolled(79, 100);
    EXPECT_EQ(calls.size(), 1) << "below 80 % of the range";
    list->scrolled(80, 100);
    ASSERT_EQ(calls.size(), 2);
    EXPECT_EQ(calls[1]->after, "c2");
    EXPECT_TRUE(list->state().get().loadingMore);
    // The second page is still unanswered here, so reaching the very end must not ask again.
    list->scrolled(100, 100);
    EXPECT_EQ(calls.size(), 2) << "one further page at a time";

    QSignalSpy inserted(&list->model(), &QAbstractItemModel::rowsInserted);
    ASSERT_NO_FATAL_FAILURE(answer(
        ShopCardPage{{shop_paged_list_test_detail::product("7", "2", "4"),
                      shop_paged_list_test_detail::product("8", "1"), shop_paged_list_test_detail::product("8", "1")},
                     "c3",
                     {}}));
    EXPECT_EQ(shop_paged_list_test_detail::titles(list->model()), (QStringList{"7/1@0", "7/2@0", "8/1@0"}));
    ASSERT_EQ(inserted.size(), 1) << "an appended page inserts its own rows at once";
    // Of the three cards received, 7/2 is already listed and 8/1 comes twice, so a single row is
    // inserted, at index 2.
    EXPECT_EQ(inserted[0][1].toInt(), 2);
    EXPECT_EQ(inserted[0][2].toInt(), 2);

    list->scrolled(90, 100);
    ASSERT_NO_FATAL_FAILURE(answer(ShopCardPage{{shop_paged_list_test_detail::product("9", "1")}, "", {}}));
    EXPECT_EQ(list->model().rowCount(), 4);
    list->scrolled(100, 100);
    EXPECT_EQ(calls.size(), 3) << "an empty next ends paging";
    // The callback counts seven cards although the model holds four rows, so it gets the pages
    // before repeats are removed.
    EXPECT_EQ(pages, (QList<int>{3, 3, 1})) << "every page as received, repeats included";
    EXPECT_EQ(calls[2]->after, "c3");
}

TEST_F(ShopPagedListTest, FirstPagesComeFromTheCache) {
    make();
    list->start();
    ASSERT_NO_FATAL_FAILURE(answer(ShopCardPage{
        {shop_paged_list_test_detail::product("1", "1"), shop_paged_list_test_detail::product("1", "2")}, "n", {}}));

    // Fresh: shown at once, nothing asked.
    make();
    list->start();
    // The one call is the first list's; the second list was served from the cache alone, cursor
    // included.
    EXPECT_EQ(calls.size(), 1);
    EXPECT_FALSE(list->state().get().loading);
    EXPECT_EQ(list->model().rowCount(), 2);
    EXPECT_EQ(list->next(), "n");

    // Stale: shown at once and asked again; a failed refresh keeps the cards without an error.
    time.clock.advance(300'001);
    // The clock now stands one past the zone's 300'000, just enough to make the entry stale.
    make();
    list->start();
    EXPECT_EQ(list->model().rowCount(), 2);
    ASSERT_EQ(calls.size(), 2);
    EXPECT_FALSE(list->state().get().loading) << "no busy logo over cached cards";
    ASSERT_NO_FATAL_FAILURE(answer(std::nullopt));
    EXPECT_EQ(list->model().rowCount(), 2);
    EXPECT_FALSE(list->state().get().failed);

    // A successful refresh replaces them; only that first page is cached.
    make();
    // The failed refresh stored nothing, so the entry is still stale and this start asks the
    // server again.
    list->start();
    ASSERT_NO_FATAL_FAILURE(answer(ShopCardPage{{shop_paged_list_test_detail::product("1", "3")}, "m", {}}));
    EXPECT_EQ(shop_paged_list_test_detail::titles(list->model()), QStringList{"1/3@0"});
    list->scrolled(100, 100);
    ASSERT_NO_FATAL_FAILURE(answer(ShopCardPage{{shop_paged_list_test_detail::product("1", "4")}, "", {}}));
    const auto cached = cache.peek<ShopCardPage>(zone, "q1");
    ASSERT_TRUE(cached.has_value());
    // The model has two rows by now, but the cache keeps the first page with its own cursor "m",
    // so a later list pages on from the right place.
    EXPECT_EQ(cached->items.size(), 1);
    EXPECT_EQ(cached->next, "m");
}

TEST_F(ShopPagedListTest, FailuresEmptyPagesAndStores) {
    make("q2");
    list->start();
    ASSERT_NO_FATAL_FAILURE(answer(std::nullopt));
    EXPECT_TRUE(list->state().get().failed) << "nothing shown: the error state";
    // Clears the error at once, before the reply is in, so the busy state takes its place.
    list->reload();
    EXPECT_TRUE(list->state().get().loading);
    EXPECT_FALSE(list->state().get().failed);
    // An empty first page with a cursor: empty, and no further page is asked for.
    ASSERT_NO_FATAL_FAILURE(answer(ShopCardPage{{}, "more", {}}));
    EXPECT_EQ(list->model().rowCount(), 0);
    EXPECT_FALSE(list->state().get().failed);

    // A failed further page shows the footer's retry; the retry asks the same cursor.
    make("q3");
    list->start();
    ASSERT_NO_FATAL_FAILURE(
        answer(ShopCardPage{{shop_paged_list_test_detail::store("5", "1"), shop_paged_list_test_detail::store("5", "2"),
                             shop_paged_list_test_detail::store("5", "1")},
                            "s2",
                            {}}));
    EXPECT_EQ(shop_paged_list_test_detail::titles(list->model()), (QStringList{"5@1", "5@2"})) << "stores repeat by merchant and location";
    list->loadMore();
    ASSERT_NO_FATAL_FAILURE(answer(std::nullopt));
    EXPECT_TRUE(list->state().get().moreFailed);
    EXPECT_EQ(list->model().rowCount(), 2);
    // The cursor only moves on when a page arrives, so calling loadMore() again is all a retry
    // needs.
    list->loadMore();
    EXPECT_FALSE(list->state().get().moreFailed);
    EXPECT_EQ(calls.last()->after, "s2");

    // A reply after the list went is dropped.
    list.reset();
    // Answers the retry for "s2" that was still open. The fetch runs to its end, which answer()
    // waits for, but the result must not reach the destroyed list.
    answer(ShopCardPage{{shop_paged_list_test_detail::store("6", "1")}, "", {}});
}

// A range of 0 means there is nothing to scroll, so it never asks, whatever the position.
// Otherwise the limit is inclusive: 800 of 1000 asks, 799 does not.
TEST(ShopScrollTrigger, AtEightyPercentOfARange) {
    EXPECT_FALSE(shopScrollWantsMore(0, 0));
    EXPECT_FALSE(shopScrollWantsMore(5, 0));
    EXPECT_FALSE(shopScrollWantsMore(799, 1000));
    EXPECT_TRUE(shopScrollWantsMore(800, 1000));
    EXPECT_TRUE(shopScrollWantsMore(1, 1));
}

}  // namespace zk::test
