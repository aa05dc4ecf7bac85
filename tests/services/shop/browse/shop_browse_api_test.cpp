/*
 * Runs the shop browsing client against a simulated marketplace and checks what it sends and what
 * it makes of the replies. The fixture's shop supplies the data and has switches for gone
 * products, short card replies and a disabled feature; requests land in sent, where tests read the
 * body back. Tests of long pages, scripted failures and late answers build their own client over a
 * canned sender. Refusals arrive as exceptions from the client, whereas the store loader turns
 * them into flags and an empty value.
 */
#include "services/shop/kit/shop_peer_fixture.h"

#include "core/keep_captures.h"
#include "services/shop/browse/shop_browse_api.h"
#include "services/shop/kit/shop_card_batcher.h"
#include "services/shop/kit/shop_category_repo.h"
#include "core/cache/resident_cache.h"
#include "core/waker.h"
#include "support/test_util.h"
#include "support/held_workers.h"

#include <QCoreApplication>
#include <QSet>
#include <QThreadPool>

namespace zk::test {

namespace shop_browse_api_test_detail {
// The call's outcome without its value.
template <typename T>
QCoro::Task<> settled(QCoro::Task<T> task) {
    // Dropping the value gives calls with different result types one signature, so they fit in one
    // table; an exception still passes through the co_await to the caller.
    co_await task;
}
}  // namespace shop_browse_api_test_detail

class ShopBrowseApiTest : public ShopPeerFixture {
protected:
    // Every page of a search until its cursor runs out; the page sizes seen.
    template <typename Item, typename Search>
    QList<Item> allPages(Search&& search, QList<int>* sizes) {
        QList<Item> all;
        QString after;
        // The cap turns a cursor that never empties into a test failure instead of an endless
        // loop.
        for (int guard = 0; guard < 100; ++guard) {
            const ShopPage<Item> page = await(search(after));
            sizes->append(static_cast<int>(page.items.size()));
            all += page.items;
            // Checked after the items are added, because the last page has items but no cursor.
            if (page.next.isEmpty()) return all;
            after = page.next;
        }
        ADD_FAILURE() << "the cursor never ran out";
        return all;
    }
    // A product counts once for each store its merchant has in the country, the number of rows a
    // country search is expected to return.
    qsizetype productsIn(const QString& country) const {
        qsizetype n = 0;
        for (const auto& p : shop.products())
            for (const auto& s : shop.stores())
                if (s.merchantid == p.merchantid && s.country == country) ++n;
        return n;
    }
};

TEST_F(ShopBrowseApiTest, SearchesPageToTheEndWithoutARepeat) {
    ShopProductQuery products;
    products.country = QStringLiteral("MY");
    QList<int> sizes;
    const QList<ShopProductItem> found = allPages<ShopProductItem>(
        [&](const QString& after) { return api.searchProducts(products, after); }, &sizes);
    QSet<QString> keys;
    for (const ShopProductItem& p : found) keys.insert(p.key());
    EXPECT_EQ(found.size(), productsIn(QStringLiteral("MY")));
    EXPECT_EQ(keys.size(), found.size());
    // Rounds up to whole pages of 20, the size used when no limit is set: 45 rows give 64 / 20 = 3
    // pages and 40 rows give 59 / 20 = 2, with no empty page after a full one.
    EXPECT_EQ(sizes.size(), (found.size() + 19) / 20);
    EXPECT_EQ(sizes.first(), 20);
    // Every body carries the query in its order, the cursor and the platform.
    const Json& last = sent.last().body;
    // The cursor is the offset of the page asked for, so with three pages the last request carries
    // "o40".
    EXPECT_EQ(last["after"], toStd(QStringLiteral("o") + QString::number((sizes.size() - 1) * 20)));
    EXPECT_EQ(last["platform"], "linux");
    EXPECT_EQ(last.begin().key(), "q");

    ShopStoreQuery stores;
    stores.limit = 3;
    stores.near = ShopNear::of(QStringLiteral("3.1390"), QStringLiteral("101.6869"), 1);
    sizes.clear();
    const QList<ShopStoreItem> all = allPages<ShopStoreItem>(
        [&](const QString& after) { return api.searchStores(stores, after); }, &sizes);
    EXPECT_EQ(sizes, (QList<int>{3, 3, 2}));
    QSet<QString> ids;
    for (const ShopStoreItem& s : all) {
        ids.insert(s.merchantid);
        EXPECT_TRUE(s.distance.has_value()) << s.merchantid.toStdString();
    }
    EXPECT_EQ(ids.size(), 8);
    // The position goes out with three decimals, rounded: 101.6869 becomes 101.687, not 101.686.
    EXPECT_EQ(sent.last().body["near"], (Json{{"lat", "3.139"}, {"lon", "101.687"}, {"src", 1}}));
}

TEST_F(ShopBrowseApiTest, SearchFiltersReachThePeer) {
    // A category takes its subtree; a store limits to its own products.
    ShopProductQuery q;
    q.category = QStringLiteral("2");
    q.merchantid = QStringLiteral("1006");
    q.limit = 100;
    const ShopPage<ShopProductItem> page = await(api.searchProducts(q));
    ASSERT_FALSE(page.items.isEmpty());
    EXPECT_TRUE(page.next.isEmpty());
    for (const ShopProductItem& p : page.items) {
        EXPECT_EQ(p.merchantid, QStringLiteral("1006"));
        EXPECT_EQ(p.price.currency, QStringLiteral("SGD"));
    }
    // The store listing pages by its own cursor.
    ShopStoreItemsQuery listing;
    listing.merchantid = QStringLiteral("1008");
    listing.limit = 30;
    const ShopPage<ShopProductItem> first = await(api.storeProducts(listing));
    const ShopPage<ShopProductItem> second = await(api.storeProducts(listing, first.next));
    EXPECT_EQ(first.items.size(), 30);
    // The store lists 37 products, so the second page has the remaining 37 - 30 = 7 and ends the
    // listing.
    EXPECT_EQ(second.items.size(), 7);
    EXPECT_TRUE(second.next.isEmpty());
    EXPECT_EQ(second.items.first().price.currency, QStringLiteral("JPY"));
}

TEST(ShopBrowseApiPagesTest, ALongPageReadsWholeAndInOrderAsAShortOne) {
    // A server's page of n items; the search answers it as it came.
    struct Case {
        const char* name;
        int n;
    };
    const Case cases[] = {{"short", 3}, {"long", 1000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Json items = Json::array();
        for (int i = 0; i < c.n; ++i) {
            // Each item carries store and product fields together, so one canned reply serves both
            // searches.
            items.push_back(Json{{"merchantid", "7"}, {"productid", std::to_string(i)}, {"locationid", "2"},
                                 {"name", "Store " + std::to_string(i)}, {"title", "Beans " + std::to_string(i)},
                                 {"price", {{"from", std::to_string(100 + i)}, {"currency", "MYR"}}}});
        }
        const Json reply{{"items", items}, {"next", "n" + std::to_string(c.n)}, {"radius_km", "5"}};
        const Json answer{{"state", 1}, {"key", "system.success"}, {"value", reply}};
        // A coroutine lambda reads its captures through the lambda object, not from the coroutine
        // frame, so that object has to outlive every suspended call.
        ShopBrowseApi api(keepCaptures([answer](QString, Json) -> QCoro::Task<Result> { co_return Result::fromMap(answer); }));
        const ShopPage<ShopProductItem> products = await(api.searchProducts(ShopProductQuery()));
        const ShopPage<ShopStoreItem> stores = await(api.searchStores(ShopStoreQuery()));
        ASSERT_EQ(products.items.size(), c.n);
        ASSERT_EQ(stores.items.size(), c.n);
        // First, middle and last, which are 0, 500 and 999 on the long page, would expose a gap or
        // a swap if the page were read in parts.
        for (int i : {0, c.n / 2, c.n - 1}) {
            EXPECT_EQ(products.items[i].productid, QString::number(i));
            EXPECT_EQ(products.items[i].title, QStringLiteral("Beans ") + QString::number(i));
            EXPECT_EQ(products.items[i].price.from, QString::number(100 + i));
            EXPECT_EQ(stores.items[i].name, QStringLiteral("Store ") + QString::number(i));
        }
        EXPECT_EQ(products.next, QStringLiteral("n") + QString::number(c.n));
        EXPECT_EQ(stores.radiusKm, QStringLiteral("5"));
        EXPECT_TRUE(products.radiusKm.isEmpty()) << "a product search has no radius";
    }
}

// A long page is read on the readers the client is given (the transport's);
// a short one where it came in, even while they are busy.
TEST(ShopBrowseReadersTest, ALongPageIsReadOnTheGivenReaders) {
    // One thread, occupied by held until release(), so work handed to this pool cannot start
    // before then.
    auto readers = std::make_shared<QThreadPool>();
    readers->setMaxThreadCount(1);
    test::HeldWorkers held(1, readers.get());
    const auto answerOf = [](int n) {
        Json items = Json::array();
        for (int i = 0; i < n; ++i) items.push_back(Json{{"merchantid", "7"}, {"productid", std::to_string(i)}});
        return Json{{"state", 1}, {"key", "system.success"}, {"value", {{"items", items}}}};
    };
    int n = 0;
    ShopBrowseApi api(keepCaptures([&n, answerOf](QString, Json) -> QCoro::Task<Result> { co_return Result::fromMap(answerOf(n)); }),
                      readers);

    n = 3;
    // With the only worker held, this await could not finish if three items went through the pool.
    EXPECT_EQ(await(api.searchProducts(ShopProductQuery())).items.size(), 3);
    n = 250;
    // A QCoro task runs as soon as it is called, so the request is already under way while the
    // task sits in this variable.
    QCoro::Task<ShopPage<ShopProductItem>> reading = api.searchProducts(ShopProductQuery());
    // Gives queued continuations their turn; otherwise the task could be unready merely because
    // the event loop had not run.
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
    EXPECT_FALSE(reading.isReady()) << "waits for the given readers";
    held.release();
    EXPECT_EQ(await(std::move(reading)).items.size(), 250);
    readers->waitForDone();
}

TEST_F(ShopBrowseApiTest, CardsAnswerPositionByPosition) {
    const auto& p = shop.products()[3];
    const auto& gone = shop.products()[4];
    shop.makeGone(gone.merchantid, gone.productid);
    // Four references get three answers, which leaves three outcomes to tell apart: a filled card,
    // an empty card for the gone product, and no value for the position the reply never reached.
    shop.cardsAnswerAtMost = 3;
    const QList<std::optional<ShopCardValue>> cards = await(api.cards(
        {ShopCardRef::product(p.merchantid, p.productid), ShopCardRef::product(gone.merchantid, gone.productid),
         ShopCardRef::store(QStringLiteral("1002")), ShopCardRef::store(QStringLiteral("1003"))},
        std::nullopt));
    ASSERT_EQ(cards.size(), 4);
    ASSERT_TRUE(cards[0] && cards[0]->product);
    EXPECT_EQ(cards[0]->product->title, p.title.en);
    ASSERT_TRUE(cards[1]);
    EXPECT_TRUE(cards[1]->isEmpty());
    ASSERT_TRUE(cards[2] && cards[2]->store);
    EXPECT_EQ(cards[2]->store->name, QStringLiteral("Mamak 24 Jam"));
    EXPECT_FALSE(cards[3]);  // the reply stopped short
    EXPECT_TRUE(sent.last().body["near"].is_null());
}

TEST_F(ShopBrowseApiTest, ReadsOfAStoreAndAProduct) {
    // The language decides which names the peer returns, so the Malay title is the one expected
    // from the detail below.
    lang = QStringLiteral("ms_MY");
    const ShopStoreMenu menu = await(api.storeMenu(QStringLiteral("1007"), QStringLiteral("1")));
    ASSERT_EQ(menu.sections.size(), 3);
    EXPECT_EQ(menu.sections.first().name, QStringLiteral("Roti buku"));
    EXPECT_EQ(await(api.meta(QStringLiteral("SG"))).currency, QStringLiteral("SGD"));
    const Json info = await(api.storeInfo(QStringLiteral("1002"), QStringLiteral("1"), std::nullopt));
    EXPECT_EQ(info["hours"]["week"][0]["e"], 1800);  // open past midnight

    const auto& p = shop.products()[40];
    const ShopProductDetail d = await(api.productDetail(p.merchantid, p.productid, QStringLiteral("1"), std::nullopt));
    EXPECT_EQ(d.title, p.title.ms);
    EXPECT_EQ(d.skus.size(), p.skus.size());
    EXPECT_EQ(d.allMedia().size(), p.pictureKeys.size());
    EXPECT_EQ(d.priceMin, p.price);
    const std::optional<Json> price = await(api.productQuote(
        Json{{"merchantid", toStd(p.merchantid)}, {"productid", toStd(p.productid)}, {"skuid", toStd(p.skus.first().skuid)}, {"qty", "3"}}));
    ASSERT_TRUE(price);
    // The line total is unit price times quantity, and quantity and total travel as text: a unit
    // price of "250" would give "750".
    EXPECT_EQ((*price)["line"], std::to_string(p.skus.first().price.toLongLong() * 3));
}

TEST_F(ShopBrowseApiTest, FailuresCarryTheirKeyAndMapArgs) {
    const auto& p = shop.products()[7];
    shop.makeGone(p.merchantid, p.productid);
    // Caught by hand because the key and args are examined; without the ADD_FAILURE a call that
    // returns normally would pass.
    try {
        await(api.productDetail(p.merchantid, p.productid, {}, std::nullopt));
        ADD_FAILURE() << "a gone product was read";
    } catch (const ShopBrowseFailure& f) {
        EXPECT_EQ(f.key(), QStringLiteral("shop.not_found"));
        EXPECT_EQ(f.args(), Json::object());
    }
    // The failure's args are kept only as a map.
    struct Case {
        Json value;
        Json args;
    };
    // Only the first value yields args: in the second they are a list, and in the third the value
    // itself is a list with no place for them.
    for (const Case& c : {Case{Json{{"args", {{"max", 3}}}}, Json{{"max", 3}}}, Case{Json{{"args", {1, 2}}}, Json::object()},
                          Case{Json::array(), Json::object()}}) {
        SCOPED_TRACE(c.value.dump());
        const Json reply = {{"state", -1}, {"key", "shop.limit"}, {"value", c.value}};
        ShopBrowseApi scripted([reply](QString, Json) -> QCoro::Task<Result> { co_return Result::fromMap(reply); });
        try {
            await(scripted.meta(QStringLiteral("MY")));
            ADD_FAILURE() << "a failure was read";
        } catch (const ShopBrowseFailure& f) {
            EXPECT_EQ(f.key(), QStringLiteral("shop.limit"));
            EXPECT_EQ(f.args(), c.args);
        }
    }
}

// A switched-off marketplace reaches every caller as ShopFeatureOffError, never as a failure.
TEST_F(ShopBrowseApiTest, FeatureOffReachesEveryCaller) {
    using shop_browse_api_test_detail::settled;
    shop.featureOff = true;
    int flushes = 0;
    std::function<void()> flush;
    // The batcher hands its flush to this callback, and the test keeps it to run at a moment of
    // its own choosing.
    ShopCardBatcher batcher(&api, &cache, [&](std::function<void()> fn) { ++flushes, flush = std::move(fn); });
    // The stored tree reads as absent and writes are dropped, so both category calls have to ask
    // the peer.
    ShopCategoryRepo categories({sender(), [] { return std::optional<Json>(); }, [](const Json&) {}, [] { return QStringLiteral("en_US"); }});
    const QString m = QStringLiteral("1001"), l = QStringLiteral("1");
    // Functions rather than tasks, because a task would start its request while the table is being
    // built.
    const std::vector<std::pair<const char*, std::function<QCoro::Task<>()>>> calls = {
        {"cards", [&] { return settled(api.cards({ShopCardRef::store(m)}, std::nullopt)); }},
        {"store menu", [&] { return settled(api.storeMenu(m, l)); }},
        {"meta", [&] { return settled(api.meta(QStringLiteral("MY"))); }},
        {"store info", [&] { return settled(api.storeInfo(m, l, std::nullopt)); }},
        {"store search", [&] { return settled(api.searchStores(ShopStoreQuery())); }},
        {"product search", [&] { return settled(api.searchProducts(ShopProductQuery())); }},
        {"quote", [&] { return settled(api.productQuote(Json::object())); }},
        {"detail", [&] { return settled(api.productDetail(m, QStringLiteral("1001001"), l, std::nullopt)); }},
        {"store listing", [&] { return settled(api.storeProducts(ShopStoreItemsQuery())); }},
        {"category tree", [&] { return settled(categories.tree()); }},
        {"template", [&] { return settled(categories.templateOf(QStringLiteral("111"))); }},
        {"card batcher", [&] {
             // The reference only waits in the batcher here; without flush() no request is sent
             // and the await would not end.
             auto getting = batcher.get(ShopCardRef::store(m));
             flush();
             return settled(std::move(getting));
         }},
    };
    for (const auto& [name, call] : calls) {
        SCOPED_TRACE(name);
        EXPECT_THROW(await(call()), ShopFeatureOffError);
    }
    EXPECT_EQ(flushes, 1);
    // One request per entry: none is answered locally and none is retried.
    EXPECT_EQ(sent.size(), calls.size());
}

}  // namespace zk::test

namespace zk::test {

TEST_F(ShopBrowseApiTest, TheStoreProfileLoaderSetsItsFlags) {
    ShopStoreLoadFlags flags;
    // Starts true to show that a successful load clears it.
    flags.notFound = true;
    const auto loaded = await(cache.fetch<Json>(ShopStoreResident::kZone, QStringLiteral("1003:1"),
                                                ShopStoreResident::loader(&api, QStringLiteral("1003"), QStringLiteral("1"), std::nullopt, &flags)));
    ASSERT_TRUE(loaded);
    EXPECT_EQ((*loaded)["open"]["state"], "rest");
    EXPECT_FALSE(flags.notFound || flags.featureOff);

    // The loader is called directly, outside the cache; an unknown store gives an empty value and
    // a flag, with no exception.
    EXPECT_FALSE(await(ShopStoreResident::loader(&api, QStringLiteral("999"), {}, std::nullopt, &flags)()));
    EXPECT_TRUE(flags.notFound);
    EXPECT_FALSE(flags.featureOff);

    shop.featureOff = true;
    flags = {};
    EXPECT_FALSE(await(ShopStoreResident::loader(&api, QStringLiteral("1003"), {}, std::nullopt, &flags)()));
    EXPECT_TRUE(flags.featureOff);
    EXPECT_FALSE(flags.notFound);
}

}  // namespace zk::test

namespace zk::test {

// A meta answer that lands after the app's services (and their cache) went reads as none, touching nothing.
TEST(ShopMetaRepoTest, AnAnswerAfterTheCacheWentReadsAsNone) {
    Waker answer;
    const auto sender = keepCaptures([&answer](QString, Json) -> QCoro::Task<Result> {
        co_await answer.next();
        co_return Result::fromMap(Json{{"state", 0}, {"key", "net.dropped"}});
    });
    ShopBrowseApi api(sender);
    auto cache = std::make_unique<ResidentCache>();
    ShopMetaRepo repo(&api, cache.get());
    // The outer optional says the get has finished, the inner one what it answered; a single level
    // could not tell a pending call from an answer of none.
    std::optional<std::optional<ShopBrowseMeta>> got;
    auto run = keepCaptures([&]() -> QCoro::Task<> { got = co_await repo.get(QStringLiteral("MY")); });
    auto task = run();
    // The order matters: the cache goes while the request is still suspended in the sender, and
    // only then does the answer arrive.
    cache.reset();
    answer.notify();
    ASSERT_TRUE(spinUntil([&] { return got.has_value(); }));
    EXPECT_FALSE(got->has_value());
}

}  // namespace zk::test
