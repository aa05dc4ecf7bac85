// The product page's state over a scripted server: invalid ids ask nothing,
// a product seen within 300 s shows from the resident zone, the location is
// adopted or picked, a gone product leaves the cache, only the last of two
// fast location changes shows, a pick of quantity 2 is quoted once, guest and
// signed-in favourites, and what the cart takes at once.
#include "features/shop/product/shop_product_controller.h"

#include "core/async_util.h"
#include "core/translator.h"
#include "models/shop/common/shop_local_store.h"
#include "services/shop/browse/shop_browse_api.h"
#include "services/shop/kit/shop_local.h"
#include "services/shop/fav/shop_local_fav.h"
#include "services/shop/product/shop_product_resident.h"
#include "services/shop/kit/shop_mem_store.h"
#include "services/shop/cart/shop_cart_api.h"
#include "services/shop/cart/shop_cart_count.h"
#include "services/shop/cart/shop_guest_cart.h"
#include "support/manual_time.h"
#include "support/test_util.h"

#include <qcoro/qcorosignal.h>

#include <gtest/gtest.h>

namespace zk {
namespace {

// Runs the product page's controller against a scripted server, a clock moved by hand and storage
// in memory. make() ties the controller to the fixture and opens the page; its requests reach
// serve(), which notes them in `posts` and answers through `script`, while cart calls go to
// serveCart(). Tests then wait with settle() and read the state, the pick, the storage or the
// noted requests. Cache, storage and clock belong to the fixture, so a second controller in a test
// meets what the first one left. `hold` and `holdPath` keep one answer back, to let a later one
// overtake it.
Result productOk(const Json& value) {
    return Result::fromMap(Json{{"state", 1}, {"key", "system.success"}, {"value", value}});
}
Result productFail(const char* key) { return Result::fromMap(Json{{"state", -1}, {"key", key}}); }

// SKU i gets id 70 + i, value i + 1 of dimension "1" and price 1000 + 500 * i, all in stock: with
// three SKUs that is 70, 71 and 72 at 1000, 1500 and 2000. The product id in the body is "7"
// whichever product was asked for.
Json detailJson(const QString& location, int skus = 1, Json locations = Json::array()) {
    Json list = Json::array();
    Json values = Json::array();
    for (int i = 0; i < skus; ++i) {
        list.push_back(Json{{"skuid", std::to_string(70 + i)}, {"spec", Json{{"1", std::to_string(i + 1)}}},
                            {"price", Json{{"unit_price", std::to_string(1000 + 500 * i)}}}, {"stock", Json{{"in_stock", true}}}});
        values.push_back(Json{{"valid", std::to_string(i + 1)}});
    }
    return Json{{"merchantid", "31"}, {"productid", "7"}, {"title", "Kopi"}, {"locationid", toStd(location)},
                {"locations", locations}, {"price_range", Json{{"min", "1000"}, {"max", "1000"}, {"currency", "MYR"}}},
                {"specs", Json::array({Json{{"dimid", "1"}, {"values", values}}})}, {"skus", list},
                {"available", true}, {"qty", Json{{"min", "1"}}}};
}

class ShopProductControllerTest : public ::testing::Test {
protected:
    QCoro::Task<Result> serve(QString path, Json body) {
        posts.append({path, body});
        // Only the first request to `holdPath` is held: the exchange empties `hold`, so the next
        // one to the same path is answered at once. The local pointer keeps the signal alive
        // during the wait, and `script` runs only after it.
        std::shared_ptr<FlightSignal> held = path == holdPath ? std::exchange(hold, nullptr) : nullptr;
        if (held) co_await qCoro(held.get(), &FlightSignal::done);
        co_return script(path, body);
    }
    QCoro::Task<Result> serveCart(QString path, Json body, bool) {
        cartPosts.append({path, body});
        co_return productOk(Json{{"count", 1}, {"itemid", "901"}});
    }
    // `withPanel` is copied here, so a test sets it before calling make(), whereas `signedIn` is
    // asked again on each call and can change under a live controller. open() has already run on
    // return, so an invalid id or a cached detail shows without any waiting.
    std::unique_ptr<ShopProductController> make(ShopProductArgs args) {
        ShopProductDeps d;
        d.api = &api;
        d.cache = &cache;
        d.cartApi = &cart;
        d.cartCount = &count;
        // Each call makes a new cart object over the same device storage, so a test can read the
        // lines back through a cart object of its own.
        d.guestCart = [this] { return ShopGuestCart(store.device(ShopGuestCart::kKey), &time.clock); };
        d.guestFav = [this] { return ShopGuestFav(store.device("shop_guest_fav"), &time.clock); };
        d.trail = [this] { return ShopTrail(store.storeOf(), [] { return QStringLiteral("guest"); }, &time.clock); };
        d.signedIn = [this] { return signedIn; };
        d.lang = [] { return QStringLiteral("en_US"); };
        // An empty optional plays the failed call; otherwise the answer repeats the state asked
        // for.
        d.favSet = [this](QString, QString, bool on) -> QCoro::Task<std::optional<bool>> {
            favCalls << on;
            co_return favAnswer ? std::optional<bool>(on) : std::nullopt;
        };
        d.say = [this](const QString& text, MessageType type) { said.append({text, type}); };
        d.time = time.source();
        d.pickPanel = withPanel;
        auto c = std::make_unique<ShopProductController>(std::move(d));
        c->open(std::move(args));
        return c;
    }
    [[nodiscard]] bool settle(ShopProductController& c) {
        return test::spinUntil([&] { return !c.state().get().loading; });
    }
    // `posts` also takes other requests, such as quotes, so details are counted by path.
    int detailPosts() const {
        return int(std::count_if(posts.begin(), posts.end(), [](const auto& p) { return p.first == "/shop/product/detail"; }));
    }
    // Has to give the same key the controller uses for this product and language, since tests put
    // entries under it and expect the page to find them.
    static QString key(const char* loc) {
        return ShopProductResident::detailKey("31", "7", loc, "en_US", true);
    }

    // The clock comes first because the cache below takes its address when it is built, and
    // members are built in the order they are declared.
    test::ManualTime time;
    ResidentCache cache{&time.clock};
    test::ShopMemStore store;
    QList<QPair<QString, Json>> posts, cartPosts;
    // By default the server returns the detail for whatever location was asked, or an empty
    // location when none was.
    std::function<Result(const QString&, const Json&)> script = [](const QString&, const Json& body) {
        return productOk(detailJson(QString::fromStdString(body.value("locationid", ""))));
    };
    QString holdPath;
    std::shared_ptr<FlightSignal> hold;
    ShopBrowseApi api{[this](QString p, Json b) { return serve(std::move(p), std::move(b)); }};
    ShopCartApi cart{[this](QString p, Json b, bool s) { return serveCart(std::move(p), std::move(b), s); }};
    bool signedIn = false;
    bool withPanel = false;
    ShopCartCount count{[this] { return signedIn ? QStringLiteral("1001") : QString(); }};
    QList<bool> favCalls;
    bool favAnswer = true;
    QList<QPair<QString, MessageType>> said;
};

TEST_F(ShopProductControllerTest, InvalidIdsShowTheGoneStateWithoutARequest) {
    // Zero, a leading zero, an empty id and a trailing space. The state is read straight after
    // make(), so the refusal must happen within open().
    for (const char* bad : {"0", "0123", "", "7 "}) {
        auto c = make({QStringLiteral("31"), QString::fromLatin1(bad), {}});
        EXPECT_TRUE(c->state().get().gone) << bad;
    }
    EXPECT_TRUE(posts.isEmpty());
}

TEST_F(ShopProductControllerTest, AProductSeenWithin300SecondsShowsWithoutARequestAndRefreshAsksAgain) {
    auto first = make({"31", "7", "1"});
    ASSERT_TRUE(settle(*first));
    EXPECT_EQ(detailPosts(), 1);
    first.reset();
    // 200,000 ms is 200 s, still inside the 300 s.
    time.advance(200'000);
    auto second = make({"31", "7", "1"});
    // Checked before settle(), so the detail can only have come from the cache the first page
    // filled.
    ASSERT_TRUE(second->state().get().detail) << "shown at once";
    ASSERT_TRUE(settle(*second));
    EXPECT_EQ(detailPosts(), 1) << "a fresh entry asks nothing";
    // Passing true asks the server even though the cached entry is still fresh, which takes the
    // count from 1 to 2.
    test::await(second->load(true));
    EXPECT_EQ(detailPosts(), 2);
    EXPECT_EQ(posts.last().second["locationid"], "1");
}

TEST_F(ShopProductControllerTest, WithoutARouteLocationTheServersLocationIsAdoptedOrTheNearestPicked) {
    const Json two = Json::array({Json{{"locationid", "4"}, {"distance", Json{{"m", 900}}}},
                                  Json{{"locationid", "5"}, {"distance", Json{{"m", 300}}}}});
    // Asked without a location, this server decides on "4". That is kept although "5" is nearer,
    // 300 m against 900 m.
    script = [&](const QString&, const Json& body) {
        const QString asked = QString::fromStdString(body.value("locationid", ""));
        return productOk(detailJson(asked.isEmpty() ? QStringLiteral("4") : asked, 1, two));
    };
    auto adopted = make({"31", "7", {}});
    ASSERT_TRUE(settle(*adopted));
    EXPECT_EQ(adopted->state().get().loc, "4");
    EXPECT_TRUE(adopted->inStep());
    EXPECT_EQ(detailPosts(), 1) << "the detail in hand is the one for 4";

    // The details cached by the first part would otherwise answer the next page and spoil its
    // request count.
    cache.remove(ShopProductController::zone());
    posts.clear();
    // Now the server leaves the location empty, so the page has to pick: it takes "5" and asks a
    // second time for that one.
    script = [&](const QString&, const Json& body) {
        return productOk(detailJson(QString::fromStdString(body.value("locationid", "")), 1, two));
    };
    auto picked = make({"31", "7", {}});
    // Waiting for both conditions keeps the end of the first request from being taken for the end
    // of the second.
    ASSERT_TRUE(test::spinUntil([&] { return detailPosts() == 2 && !picked->state().get().loading; }));
    EXPECT_EQ(picked->state().get().loc, "5") << "the nearest";
    EXPECT_EQ(posts[1].second["locationid"], "5");

    posts.clear();
    auto routed = make({"31", "7", "4"});
    ASSERT_TRUE(settle(*routed));
    EXPECT_EQ(routed->state().get().loc, "4") << "a route location is never changed";
}

TEST_F(ShopProductControllerTest, AGoneProductLeavesTheCacheInEveryLocation) {
    // Two locations of the product are cached but only "1" is opened, so the empty key list at the
    // end shows that the refusal cleared the other one too.
    cache.put(ShopProductController::zone(), key("1"), ShopProductDetail::fromJson(detailJson("1")));
    cache.put(ShopProductController::zone(), key("2"), ShopProductDetail::fromJson(detailJson("2")));
    script = [](const QString&, const Json&) { return productFail("shop.not_found"); };
    auto c = make({"31", "7", "1"});
    ASSERT_TRUE(c->state().get().detail);
    // A plain load could be answered by the fresh cached entry; the forced one makes sure the
    // server's "not found" is heard.
    test::await(c->load(true));
    EXPECT_TRUE(c->state().get().gone);
    EXPECT_FALSE(c->state().get().detail);
    EXPECT_TRUE(cache.keys(ShopProductController::zone(), "31:7:").isEmpty());
}

TEST_F(ShopProductControllerTest, OnlyTheLastOfTwoFastLocationChangesShows) {
    auto c = make({"31", "7", "1"});
    ASSERT_TRUE(settle(*c));
    // The test keeps its own pointer because serve() empties `hold` when it takes the signal.
    auto slow = std::make_shared<FlightSignal>();
    hold = slow;
    holdPath = QStringLiteral("/shop/product/detail");
    // The request for "2" is the one held, so "3" is answered first; the answer for "2" arrives
    // after it and must not replace what is shown.
    c->pickLoc("2");
    c->pickLoc("3");
    ASSERT_TRUE(test::spinUntil([&] { return c->state().get().detailLoc == "3" && !c->state().get().loading; }));
    Q_EMIT slow->done();
    // Lets the released request run to its end, so that a wrong overwrite would show in the checks
    // below.
    QCoreApplication::processEvents();
    EXPECT_EQ(c->state().get().detailLoc, "3");
    EXPECT_EQ(c->state().get().detail->locationid, "3");
}

TEST_F(ShopProductControllerTest, QuantityTwoIsQuotedOnceAndTheBarShowsTheQuote) {
    script = [](const QString& path, const Json& body) {
        if (path == "/shop/product/quote") return productOk(Json{{"price", Json{{"line", "2000"}}}});
        return productOk(detailJson(QString::fromStdString(body.value("locationid", ""))));
    };
    auto c = make({"31", "7", "1"});
    ASSERT_TRUE(settle(*c));
    time.advance(1000);
    EXPECT_EQ(c->barPrice(), "1000") << "a plain pick of one is not quoted";
    c->setQty("2");
    // With a wait of 300 ms after a change, the first call would fall due at 300 and the repeat,
    // made at 299, at 599. The clock ends at 599, past both, so a count of one shows that the two
    // calls led to a single quote.
    time.advance(299);
    c->setQty("2");
    time.advance(300);
    ASSERT_TRUE(test::spinUntil([&] { return !c->pick().get().quoteKey.isEmpty(); }));
    const auto quotes = std::count_if(posts.begin(), posts.end(), [](const auto& p) { return p.first == "/shop/product/quote"; });
    EXPECT_EQ(quotes, 1);
    EXPECT_EQ(c->barPrice(), "2000");
    // The clock is not moved, so no quote for 3 exists yet; the bar goes back to the price of one,
    // 1000, instead of keeping the 2000 quoted for two.
    c->setQty("3");
    EXPECT_EQ(c->barPrice(), "1000") << "a quote of another pick is never shown";
}

TEST_F(ShopProductControllerTest, FavouritesAsGuestStopAt200AndASignedInFailureRestoresTheHeart) {
    auto c = make({"31", "7", "1"});
    ASSERT_TRUE(settle(*c));
    // Nobody is signed in yet, so the favourite goes to device storage and the message says it was
    // saved locally.
    test::await(c->switchFav());
    EXPECT_TRUE(c->faved());
    EXPECT_EQ(said.last(), qMakePair(tr("shopv_saved_local"), MessageType::success));
    test::await(c->switchFav());
    EXPECT_FALSE(c->faved());
    ShopGuestFav fav(store.device("shop_guest_fav"), &time.clock);
    // Fills the guest's list to its limit with products of another merchant, so the product on the
    // page is not among them and switching it on would be one too many.
    for (int i = 0; i < ShopGuestFav::kMax; ++i) fav.set(1, "9", QString::number(i + 1), true);
    test::await(c->switchFav());
    EXPECT_FALSE(c->faved());
    EXPECT_EQ(said.last(), qMakePair(tr("shopv_local_full", {{"n", "200"}}), MessageType::warn));

    // The same controller goes on as a signed-in buyer. The failed call was asked to switch on, as
    // `favCalls` shows, and the heart must end up off again.
    signedIn = true;
    favAnswer = false;
    test::await(c->switchFav());
    EXPECT_EQ(favCalls, QList<bool>({true}));
    EXPECT_FALSE(c->faved()) << "the heart is back as before the tap";
    favAnswer = true;
    test::await(c->switchFav());
    EXPECT_TRUE(c->faved());
    EXPECT_TRUE(cache.peek<ShopProductDetail>(ShopProductController::zone(), key("1"))->faved) << "the cached detail follows";
}

TEST_F(ShopProductControllerTest, OneSkuGoesToTheCartAtOnceAndOthersWaitForThePickPanel) {
    auto c = make({"31", "7", "1"});
    ASSERT_TRUE(settle(*c));
    ASSERT_TRUE(c->buyEnabled());
    test::await(c->putInCart());
    const std::optional<QList<ShopGuestCartLine>> lines = ShopGuestCart(store.device(ShopGuestCart::kKey)).items();
    ASSERT_TRUE(lines && lines->size() == 1);
    EXPECT_EQ(lines->first().skuid, "70");
    EXPECT_EQ(lines->first().locationid, "1");

    // From here the same action goes to the cart service and not to the device, so it is
    // `cartPosts` that grows.
    signedIn = true;
    test::await(c->putInCart());
    ASSERT_EQ(cartPosts.size(), 1);
    EXPECT_EQ(cartPosts[0].second["skuid"], "70");
    EXPECT_FALSE(c->state().get().adding);

    // Another product id is used because the detail of "7" is cached and would hide the new
    // script. With three SKUs and no panel the page cannot tell which one to add.
    script = [](const QString&, const Json&) { return productOk(detailJson("1", 3)); };
    auto many = make({"31", "8", "1"});
    ASSERT_TRUE(settle(*many));
    EXPECT_TRUE(many->needsPickPanel());
    EXPECT_FALSE(many->buyEnabled());
    test::await(many->putInCart());
    EXPECT_EQ(cartPosts.size(), 1) << "nothing is added without the pick panel";

    // Two sizes shown inline, the second sold out: picking it turns the buttons off.
    Json soldOut = detailJson("1", 2);
    // Index 1 is SKU 71, whose value in dimension "1" is "2", the one picked below.
    soldOut["skus"][1]["stock"] = Json{{"in_stock", false}, {"soldout_until_ms", 1}};
    script = [soldOut](const QString&, const Json&) { return productOk(soldOut); };
    withPanel = true;
    auto gone = make({"31", "9", "1"});
    ASSERT_TRUE(settle(*gone));
    ASSERT_TRUE(gone->buyEnabled()) << "the first size is in stock";
    (*gone->specStore())[QStringLiteral("1")] = QStringLiteral("2");
    // Writing into the spec store does not tell the controller; this call makes it take the new
    // pick over.
    gone->pickChanged();
    EXPECT_FALSE(gone->buyEnabled()) << "a SKU the page calls sold out";
    test::await(gone->putInCart());
    EXPECT_EQ(cartPosts.size(), 1);
}

TEST_F(ShopProductControllerTest, WithThePickPanelAnIncompletePickShowsItsErrorsAndAWholeOneGoesWithItsPicks) {
    withPanel = true;
    script = [](const QString&, const Json&) {
        Json d = detailJson("1", 2);
        // The group asks for exactly one of its two options and none is picked at first, so the
        // pick starts out incomplete although a SKU is already chosen.
        d["optgroups"] = Json::parse(R"([{"ogid": "4", "name": "Milk", "pick": 1, "min_n": 1, "max_n": 1,
                                          "options": [{"optid": "41"}, {"optid": "42"}]}])");
        return productOk(d);
    };
    auto c = make({"31", "7", "1"});
    ASSERT_TRUE(settle(*c));
    EXPECT_FALSE(c->needsPickPanel()) << "the panel picks among the SKUs";
    // The button stays on for an incomplete pick, since pressing it is what brings the errors up.
    ASSERT_TRUE(c->buyEnabled());
    test::await(c->putInCart());
    EXPECT_FALSE(ShopGuestCart(store.device(ShopGuestCart::kKey)).items().value_or(QList<ShopGuestCartLine>{}).size());
    EXPECT_TRUE(c->pick().get().checked);
    EXPECT_EQ(c->pick().get().errorTick, 1);
    ASSERT_FALSE(said.isEmpty());
    EXPECT_EQ(said.last().first, "shopc_pick_fix");
    test::await(c->putInCart());
    EXPECT_EQ(c->pick().get().errorTick, 2) << "each add that finds errors raises the tick";

    // The key joins group and option id, so "4:42" is option 42 of group 4. The write goes to the
    // panel's store, and only pickChanged() carries it into the page's pick.
    ShopPickState::setCount(c->stateStore()->options, "4:42", 1);
    c->pickChanged();
    EXPECT_TRUE(c->pickErrors().isEmpty());
    EXPECT_EQ(c->pick().get().state.options.value("4:42"), 1) << "the page's pick follows the panel";
    test::await(c->putInCart());
    const std::optional<QList<ShopGuestCartLine>> lines = ShopGuestCart(store.device(ShopGuestCart::kKey)).items();
    ASSERT_TRUE(lines && lines->size() == 1);
    // No size was chosen in this test, so SKU 70, the first one, is the page's own selection.
    EXPECT_EQ(lines->first().skuid, "70");
    // The cart line keeps option id and count; the group id from the "4:42" key is not part of it.
    EXPECT_EQ(lines->first().picks, Json::parse(R"({"options": [{"optid": "42", "n": 1}]})"));
}

}  // namespace
}  // namespace zk
