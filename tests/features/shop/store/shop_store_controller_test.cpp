/*
 * Drives the store page's controller without widgets, against the fixture's fake server, cache and
 * clock. Most tests open a page, spin until the state they need has arrived, act on the
 * controller, and then read its state along with the requests, warnings and checkouts the fixture
 * recorded. Those records pile up within a test, so they are cleared before a step whose requests
 * are counted. A few tests need no page and check the plain functions behind the default location,
 * the section rail and the buy control. The follow tests change the deps and build the controller
 * themselves.
 */
#include "features/shop/store/shop_store_controller.h"

#include "core/keep_captures.h"
#include "features/shop/store/shop_store_fixture.h"

#include <QFuture>
#include <QPromise>

#include <qcoro/qcorofuture.h>

#include <gtest/gtest.h>

namespace zk::test {

namespace {

// Adds nothing to the fixture; it gives these tests a suite name of their own.
class ShopStoreControllerTest : public ShopStoreFixture {};

}  // namespace

TEST_F(ShopStoreControllerTest, ArgumentsWinOverTheQueryKeyByKey) {
    const QMap<QString, QString> query{{QStringLiteral("merchantid"), QStringLiteral("1002")},
                                       {QStringLiteral("locationid"), QStringLiteral("5")}};
    // A null argument counts as not given: the location falls back to the query's "5", while the
    // number 1001 wins over "1002" and is read as text.
    const ShopStoreArgs a = ShopStoreArgs::of(Json{{"merchantid", 1001}, {"locationid", nullptr}}, query);
    EXPECT_EQ(a.merchantid, "1001");
    EXPECT_EQ(a.locationid, "5");
    // Arguments that are not an object are passed over as a whole, so the query's id is taken.
    EXPECT_EQ(ShopStoreArgs::of(Json::array({1}), query).merchantid, "1002");
}

// Ids from a scanned link or a route are checked before anything is asked.
TEST_F(ShopStoreControllerTest, BadIdsReachNoRequestAndNoRoute) {
    // Ids must be plain positive decimals: no leading zero, sign, space or trailing text.
    // 9223372036854775808 is one more than a signed 64-bit number can hold.
    for (const char* bad : {"", "0", "007", "12a", " 1001", "1001 ", "-5", "9223372036854775808", "1/../2",
                            "1001&x=1"}) {
        SCOPED_TRACE(bad);
        // Cleared on each turn, so that the empty check below speaks of this id alone.
        sent.clear();
        auto c = open(Json{{"merchantid", bad}});
        EXPECT_TRUE(c->gone().get());
        EXPECT_TRUE(sent.isEmpty());
        EXPECT_EQ(c->cart(), nullptr);
        EXPECT_TRUE(c->merchantId().isEmpty());
        c->onClose();
    }
    // A bad location id is left out: the whole store is asked for and logged back to.
    sent.clear();
    // If this text were pasted into a route or request, it would bring in a second merchantid; the
    // checks below show that none of it gets through.
    page = open(Json{{"merchantid", "1001"}, {"locationid", "0&merchantid=1002"}});
    // Must be fatal, as first() on an empty list is undefined.
    ASSERT_FALSE(sent.isEmpty());
    EXPECT_EQ(sent.first().path, "/shop/store/info");
    EXPECT_EQ(sent.first().body["merchantid"], "1001");
    EXPECT_EQ(sent.first().body["locationid"], "");
    EXPECT_EQ(page->afterLoginRoute(), "/shop/store?merchantid=1001");
    EXPECT_FALSE(page->gone().get());
}

// The location given on opening goes both into the first request and into the route used after
// login, so a visitor comes back to the same place.
TEST_F(ShopStoreControllerTest, AfterLoginRouteKeepsTheRouteLocation) {
    page = open(Json{{"merchantid", "1001"}, {"locationid", "77"}});
    EXPECT_EQ(page->afterLoginRoute(), "/shop/store?merchantid=1001&locationid=77");
    EXPECT_EQ(sent.first().body["locationid"], "77");
}

// An unknown store sets gone as well as failed, but not featureOff; the next test has the reverse
// for gone and featureOff. A page must be able to tell the two cases apart.
TEST_F(ShopStoreControllerTest, AStoreTheServerDoesNotKnowIsGone) {
    page = open(Json{{"merchantid", "4242"}});
    ASSERT_TRUE(spinUntil([&] { return !page->busy().get(); }));
    EXPECT_TRUE(page->gone().get());
    EXPECT_TRUE(page->failed().get());
    EXPECT_FALSE(page->featureOff().get());
    EXPECT_FALSE(page->info().get());
    EXPECT_EQ(page->cart(), nullptr);
}

TEST_F(ShopStoreControllerTest, ASwitchedOffShopShowsItsPanel) {
    // Set before opening, because opening the page already sends the first request.
    shop.featureOff = true;
    page = open(Json{{"merchantid", "1001"}});
    ASSERT_TRUE(spinUntil([&] { return !page->busy().get(); }));
    EXPECT_TRUE(page->featureOff().get());
    EXPECT_FALSE(page->gone().get());
}

TEST_F(ShopStoreControllerTest, AProfileBringsTheMenuAndTheCart) {
    page = open(Json{{"merchantid", "1001"}});
    // The menu comes last, since it is asked for a location that the profile supplies; once it is
    // there, profile and cart can be checked without more waiting.
    ASSERT_TRUE(spinUntil([&] { return page->menu().get().has_value(); }));
    ASSERT_TRUE(page->info().get());
    EXPECT_EQ(page->info().get()->name, "Kopi Kampung");
    ASSERT_NE(page->cart(), nullptr);
    // The store's first place of business, its cart and its menu.
    EXPECT_EQ(page->location().get(), "1");
    EXPECT_EQ(page->cart()->locationId(), "1");
    EXPECT_EQ(sentTo(QStringLiteral("/shop/store/menu")), 1);

    // A second visit takes the fresh cached profile and menu without asking.
    sent.clear();
    // No spinning here: with a fresh cache both values must be present as soon as open() returns.
    auto again = open(Json{{"merchantid", "1001"}});
    EXPECT_TRUE(again->info().get());
    EXPECT_TRUE(again->menu().get());
    EXPECT_TRUE(sent.isEmpty());
    again->onClose();

    // A refresh asks for both again.
    page->refresh();
    // The requests were cleared above, so one menu and one profile request are the refresh's own.
    ASSERT_TRUE(spinUntil([&] { return sentTo(QStringLiteral("/shop/store/menu")) == 1; }));
    EXPECT_EQ(sentTo(QStringLiteral("/shop/store/info")), 1);
}

// The order of choice is the wanted location if the store lists it, then the nearest if listed,
// then the first listed, and an empty id for a store without locations.
TEST_F(ShopStoreControllerTest, TheDefaultLocation) {
    const ShopStoreInfo info = ShopStoreInfo::fromJson(
        Json{{"nearest", "B"}, {"locations", Json::array({Json{{"locationid", "A"}}, Json{{"locationid", "B"}}})}});
    EXPECT_EQ(shopStoreDefaultLoc(info, ""), "B");
    EXPECT_EQ(shopStoreDefaultLoc(info, "A"), "A");
    // "C" is not listed, so the nearest, "B", is taken; the copy made by withFollow still has its
    // locations.
    EXPECT_EQ(shopStoreDefaultLoc(info.withFollow(false, std::nullopt), "C"), "B");
    const ShopStoreInfo noNear =
        ShopStoreInfo::fromJson(Json{{"nearest", "Z"}, {"locations", Json::array({Json{{"locationid", "A"}}})}});
    // Neither the wanted "C" nor the nearest "Z" is listed, which leaves the first, "A".
    EXPECT_EQ(shopStoreDefaultLoc(noNear, "C"), "A");
    EXPECT_EQ(shopStoreDefaultLoc(ShopStoreInfo{}, "C"), "");
}

TEST_F(ShopStoreControllerTest, CheckoutTakesTheTickedLines) {
    page = open(Json{{"merchantid", "1001"}});
    ASSERT_TRUE(spinUntil([&] { return page->cart() != nullptr; }));
    ShopStoreCart* cart = page->cart();
    // A new line starts out ticked: the checkout below takes it with no call to setChecked.
    cart->add(QStringLiteral("1001001"), {}, Json::object(), QStringLiteral("2"));
    page->checkout();
    ASSERT_TRUE(spinUntil([&] { return !page->checkingOut().get(); }));
    ASSERT_EQ(checkouts.size(), 1);
    const QString id = cart->lines().first().id;
    // A guest's checkout names the ticked lines by their cart line ids, not by product.
    EXPECT_EQ(checkouts.first(), (Json{{"guest", true}, {"guest_ids", Json::array({id.toStdString()})}}));
    EXPECT_TRUE(warnings.isEmpty());

    // Nothing ticked: no checkout and no word.
    await(cart->setChecked(cart->lines().first(), false));
    // checkout() must also end its busy state when there is nothing to send, or the wait below
    // would run out.
    page->checkout();
    ASSERT_TRUE(spinUntil([&] { return !page->checkingOut().get(); }));
    EXPECT_EQ(checkouts.size(), 1);
    EXPECT_TRUE(warnings.isEmpty());
}

}  // namespace zk::test

namespace zk::test {

namespace {

// A product on location "1" with one fixed SKU, its id being the product's with a 1 added: "7"
// gives "71". Mode 2 has no SKU, as the buyer still has to pick one.
ShopProductItem fixedSku(const QString& productid, int mode = 1) {
    ShopProductItem item;
    item.merchantid = QStringLiteral("1001");
    item.productid = productid;
    item.locationid = QStringLiteral("1");
    item.buy.mode = mode;
    item.buy.skuid = mode == 2 ? QString() : productid + QStringLiteral("1");
    return item;
}

}  // namespace

TEST_F(ShopStoreControllerTest, TheRailListsSectionsWithAllAndOthers) {
    const ShopStoreMenu menu = ShopStoreMenu::fromJson(Json{
        {"sections", Json::array({Json{{"sectionid", "10"},
                                       {"name", "Drinks"},
                                       {"children", Json::array({Json{{"sectionid", "11"}, {"name", "Hot"}},
                                                                 Json{{"sectionid", "12"}, {"name", "Cold"}}})}},
                                  Json{{"sectionid", "20"}, {"name", "Cakes"}}})},
        {"other", true}});
    const QList<ShopBrowseEntry> rail = shopStoreEntries(menu);
    // Two sections from the menu, and a third entry with id "0" because the menu says there are
    // other products.
    ASSERT_EQ(rail.size(), 3);
    EXPECT_EQ(rail[0].id, "10");
    // A section with subsections lists itself first, so two children become three entries; "Cakes"
    // has none and stays without a list.
    ASSERT_EQ(rail[0].children.size(), 3);
    EXPECT_EQ(rail[0].children[0].id, "10") << "the section's own entry comes first";
    EXPECT_EQ(rail[0].children[1].id, "11");
    EXPECT_EQ(rail[0].children[2].id, "12");
    EXPECT_TRUE(rail[1].children.isEmpty());
    EXPECT_EQ(rail[2].id, "0");
    // A subsection counts toward its top section; the others stand alone.
    const struct {
        const char* section;
        const char* top;
    } tops[] = {{"10", "10"}, {"12", "10"}, {"20", "20"}, {"0", "0"}, {"", ""}, {"99", ""}};
    // An id the menu does not know, such as "99", gives an empty top section, just as an empty id
    // does.
    for (const auto& t : tops) EXPECT_EQ(topSectionOf(menu, QString::fromLatin1(t.section)), t.top) << t.section;
    // Zero gives no text, so no badge; 99 is the last number shown in full, and from 100 on it
    // reads "99+".
    for (const auto& [n, text] : std::initializer_list<std::pair<qint64, const char*>>{{0, ""}, {1, "1"}, {99, "99"}, {100, "99+"}})
        EXPECT_EQ(shopStoreBadgeText(n), text) << n;
}

// The mode picks the control, but only for a product that is on sale and belongs to the location
// being viewed. The last two cases keep mode 1 and change one of these conditions each.
TEST_F(ShopStoreControllerTest, ACardGetsABuyControlOnlyWhenItCanBeBoughtHere) {
    const struct {
        int mode;
        const char* sale;
        const char* location;
        ShopStoreBuyKind kind;
    } cases[] = {
        {1, "on", "1", ShopStoreBuyKind::stepper}, {3, "on", "1", ShopStoreBuyKind::typed},
        {2, "on", "1", ShopStoreBuyKind::pick},    {0, "on", "1", ShopStoreBuyKind::none},
        {1, "off", "1", ShopStoreBuyKind::none},   {1, "on", "2", ShopStoreBuyKind::none},
    };
    for (const auto& c : cases) {
        ShopProductItem item = fixedSku(QStringLiteral("7"), c.mode);
        item.sale = QString::fromLatin1(c.sale);
        item.locationid = QString::fromLatin1(c.location);
        EXPECT_EQ(shopStoreBuyKind(item, QStringLiteral("1")), c.kind) << c.mode << c.sale << c.location;
    }
    ShopProductItem whole = fixedSku(QStringLiteral("7"));
    whole.locationid.clear();
    EXPECT_EQ(shopStoreBuyKind(whole, QStringLiteral("0")), ShopStoreBuyKind::stepper) << "no location is the whole store's";
}

// Typing settles 300 ms after the last change and asks once; a submit asks at
// once; the same text in another spelling asks nothing.
TEST_F(ShopStoreControllerTest, SearchInTheStoreAsksOnceTheTypingSettled) {
    page = open(Json{{"merchantid", "1001"}});
    // The page's own first list must have settled, or its request would be counted as a search.
    ASSERT_TRUE(spinUntil([&] { return page->items() && page->items()->settled(); }));
    sent.clear();
    // Five changes while the clock stands still; each starts the wait again, and only the last
    // text counts, trimmed and in lower case.
    for (const char* typed : {"k", "ko", "kop", "kopi", "Kopi "}) page->onSearchChanged(QString::fromLatin1(typed));
    // 299 ms is the last moment at which nothing may be sent; the one millisecond added below
    // reaches 300.
    time.advance(299);
    QCoreApplication::processEvents();
    EXPECT_EQ(sentTo(QStringLiteral("/shop/store/products")), 0);
    time.advance(1);
    ASSERT_TRUE(spinUntil([&] { return sentTo(QStringLiteral("/shop/store/products")) == 1; }));
    EXPECT_EQ(sent.last().body["q"], "kopi");
    EXPECT_EQ(sent.last().body["section"], "") << "a search lists the whole store";
    EXPECT_EQ(page->query().get(), "kopi");

    // Trimmed and lowered this is "kopi" again, the query already shown, so the count stays at
    // one.
    page->onSearchSubmitted(QStringLiteral("  KOPI "));
    QCoreApplication::processEvents();
    EXPECT_EQ(sentTo(QStringLiteral("/shop/store/products")), 1);
    page->onSearchSubmitted(QStringLiteral("teh"));
    ASSERT_TRUE(spinUntil([&] { return sentTo(QStringLiteral("/shop/store/products")) == 2; }));
    EXPECT_EQ(sent.last().body["q"], "teh");
    // Well past the 300 ms, so a timer still running would show up as a third request.
    time.advance(1000);
    QCoreApplication::processEvents();
    EXPECT_EQ(sentTo(QStringLiteral("/shop/store/products")), 2) << "a submit cancels the settling";
}

// Prices go out in the currency's smallest unit: with two decimals, 12.5 becomes 1250 and 20
// becomes 2000. A price with too many decimals, such as 12.505, is left out rather than rounded,
// and so is text that is no number. A sort that the store does not offer is sent as "default".
TEST_F(ShopStoreControllerTest, TheFilterSendsPricesInTheStoresCurrencyAndOfferedSorts) {
    page = open(Json{{"merchantid", "1001"}});  // prices in MYR, two decimals
    ASSERT_TRUE(spinUntil([&] { return page->items() != nullptr; }));
    EXPECT_TRUE(page->filterSpec().price);
    const struct {
        const char* low;
        const char* high;
        const char* sort;
        const char* min;
        const char* max;
        const char* sent;
    } cases[] = {
        {"12.5", "", "price_asc", "1250", "", "price_asc"},
        {"12.505", "20", "default", "", "2000", "default"},
        {"", "abc", "sales", "", "", "default"},
    };
    for (const auto& c : cases) {
        ShopBrowseFilter f;
        f.priceLow = QString::fromLatin1(c.low);
        f.priceHigh = QString::fromLatin1(c.high);
        f.sort = QString::fromLatin1(c.sort);
        page->applyFilter(f);
        // Reads the query that the filter leads to directly, with no need to wait for a request in
        // each turn.
        const ShopStoreItemsQuery q = page->itemsQuery(QString());
        EXPECT_EQ(q.priceMin, c.min) << c.low;
        EXPECT_EQ(q.priceMax, c.max) << c.high;
        EXPECT_EQ(q.sort, c.sent) << c.sort;
    }
    // Requests go out later than applyFilter() returns; the last one must carry the last filter's
    // sort.
    ASSERT_TRUE(spinUntil([&] { return !sent.isEmpty() && sent.last().path == "/shop/store/products"; }));
    EXPECT_EQ(sent.last().body["sort"], "default");
}

// The rail's badge counts the cart's pieces of the products first listed under a top section.
TEST_F(ShopStoreControllerTest, SectionBadgesCountTheCartsPiecesOfTheirProducts) {
    page = open(Json{{"merchantid", "1001"}});
    ASSERT_TRUE(spinUntil([&] { return page->items() && page->cart(); }));
    // Listing a section is what ties its products to it: the badge can count a product only after
    // it was listed here.
    page->selectSection(QStringLiteral("111"));
    ASSERT_TRUE(spinUntil([&] { return page->items()->settled() && page->items()->model().rowCount() > 0; }));
    const ShopCardValue& card = page->items()->model().at(0);
    ASSERT_TRUE(card.product);
    EXPECT_EQ(page->sectionOf().value(card.product->productid), "111");
    EXPECT_EQ(page->sectionBadge(QStringLiteral("111")), "");
    page->buyQty(*card.product, QStringLiteral("3"));
    // The badge counts pieces, not lines: one line of three gives "3". It follows the cart at
    // once, without a wait.
    EXPECT_EQ(page->sectionBadge(QStringLiteral("111")), "3");
    EXPECT_EQ(page->sectionBadge(QStringLiteral("112")), "");
}

// A card's stepper adds its fixed SKU, then changes and removes that line.
TEST_F(ShopStoreControllerTest, TheCardStepperAddsChangesAndRemovesItsLine) {
    page = open(Json{{"merchantid", "1001"}});
    ASSERT_TRUE(spinUntil([&] { return page->cart() != nullptr; }));
    ShopStoreCart* cart = page->cart();
    const ShopProductItem item = fixedSku(QStringLiteral("1001001"));
    // Zero for a product with no line must not create an empty one.
    page->buyQty(item, QStringLiteral("0"));
    EXPECT_TRUE(cart->lines().isEmpty()) << "zero adds nothing";
    page->buyQty(item, QStringLiteral("1"));
    ASSERT_EQ(cart->lines().size(), 1);
    EXPECT_EQ(cart->lines().first().skuid, item.buy.skuid);
    // The quantity given is the new total, not an addition: 4 after 1 leaves one line of 4, not 5.
    page->buyQty(item, QStringLiteral("4"));
    ASSERT_EQ(cart->lines().size(), 1);
    EXPECT_EQ(cart->qtyOf(item.productid), "4");
    page->buyQty(item, QStringLiteral("0"));
    EXPECT_TRUE(cart->lines().isEmpty());

    // A full guest cart warns and adds nothing.
    for (int i = 0; i < 200; ++i) cart->add(QString::number(5000 + i), QStringLiteral("1"), Json::object(), QStringLiteral("1"));
    // Each of the 200 products has its own id, so none are merged and the cart is at its limit.
    const qsizetype before = cart->lines().size();
    page->buyQty(item, QStringLiteral("1"));
    EXPECT_EQ(cart->lines().size(), before);
    // The warning's key carries the limit after a colon, for the text to show.
    EXPECT_EQ(warnings, QStringList{QStringLiteral("shopc_local_full:200")});
    ShopCartAddReq req;
    req.productid = item.productid;
    req.qty = QStringLiteral("1");
    int warned = 0;
    // The same refusal reached through the shared helper: it reports the state and calls the
    // warning callback once.
    EXPECT_EQ(shopStoreCartAddFor(*cart, req, [&] { ++warned; }).state, ShopCartAddState::full);
    EXPECT_EQ(warned, 1);
}

// The follower count moves at once and comes back when the switch fails; it never goes below zero.
TEST_F(ShopStoreControllerTest, FollowingMovesTheCountAndAFailurePutsItBack) {
    ShopStoreDeps d = deps();
    d.loggedIn = [] { return true; };
    // Read by the fake call only after its gate opens, so it decides how a call already under way
    // ends.
    bool fail = false;
    QList<bool> asked;
    // Each answer waits for the test, so the count before it is seen.
    std::shared_ptr<QPromise<bool>> gate;
    // The body reads its captures after a co_await. A lambda coroutine does not hold them in its
    // own frame, so they have to be kept alive until it resumes.
    d.follow = keepCaptures([&](QString, bool on) -> QCoro::Task<ShopFavSetResult> {
        asked.append(on);
        // A promise can be finished only once, so each call gets a new gate.
        gate = std::make_shared<QPromise<bool>>();
        gate->start();
        const QFuture<bool> answer = gate->future();
        co_await answer;
        if (fail) throw std::runtime_error("offline");
        co_return ShopFavSetResult{on, QStringLiteral("41")};
    });
    // Opens the gate of the latest call. The value only wakes the coroutine; success or failure
    // comes from the fail flag.
    const auto answer = [&] {
        gate->addResult(true);
        gate->finish();
    };
    // Built by hand instead of with open(), so that the controller gets the changed deps.
    page = std::make_unique<ShopStoreController>(d, ShopStoreArgs{QStringLiteral("1001"), {}});
    page->onInit();
    ASSERT_TRUE(spinUntil([&] { return page->info().get().has_value() && !page->busy().get(); }));
    page->toggleFollow();
    ASSERT_TRUE(spinUntil([&] { return asked.size() == 1; }));
    EXPECT_TRUE(page->followBusy().get());
    page->toggleFollow();  // one switch at a time
    answer();
    ASSERT_TRUE(spinUntil([&] { return !page->followBusy().get(); }));
    // The second tap came while the first switch was under way and was dropped, not queued.
    EXPECT_EQ(asked, QList<bool>{true});
    EXPECT_TRUE(page->followed());
    EXPECT_EQ(page->info().get()->followers, "41") << "the server's count wins";
    // The cached profile takes the server's count too, so a later visit does not show the old one.
    EXPECT_EQ(cache.peek<Json>(ShopStoreResident::kZone, QStringLiteral("1001:")).value()["followers"], "41");

    // Unfollowing from zero shows zero, and a failure restores the state before the tap.
    page->onClose();
    Json profile = cache.peek<Json>(ShopStoreResident::kZone, QStringLiteral("1001:")).value();
    profile["followers"] = "0";
    // The cached profile still says followed, now with a count of 0. Taking one away would give
    // -1, which is the case the lower limit is for.
    cache.put(ShopStoreResident::kZone, QStringLiteral("1001:"), profile);
    fail = true;
    page = std::make_unique<ShopStoreController>(d, ShopStoreArgs{QStringLiteral("1001"), {}});
    page->onInit();
    // The profile comes from the cache, so it is there without a wait, and it must say followed
    // for the next tap to be an unfollow.
    ASSERT_TRUE(page->info().get() && page->info().get()->followed);
    page->toggleFollow();
    // The call has been made but its gate is closed, so the checks below see the state set in
    // advance of any answer.
    ASSERT_TRUE(spinUntil([&] { return asked.size() == 2; }));
    EXPECT_EQ(page->info().get()->followers, "0") << "never below zero";
    EXPECT_FALSE(page->info().get()->followed);
    // The fake call now throws, and both the followed flag and the count return to what they were
    // before the tap.
    answer();
    ASSERT_TRUE(spinUntil([&] { return !page->followBusy().get(); }));
    EXPECT_TRUE(page->info().get()->followed);
    EXPECT_EQ(page->info().get()->followers, "0");
}

// A guest's follow goes to the device list, and a full list refuses it with the warning.
TEST_F(ShopStoreControllerTest, AGuestFollowsOnTheDevice) {
    ShopStoreDeps d = deps();
    QSet<QString> device;
    bool full = false;
    d.guestFollowed = [&](QString merchantid) { return device.contains(merchantid); };
    // A full list refuses only a new entry; removing one works even then. False tells the
    // controller that nothing was saved.
    d.guestFollow = [&](QString merchantid, bool on) {
        if (on && full) return false;
        if (on) device.insert(merchantid);
        else device.remove(merchantid);
        return true;
    };
    // Throws if it is ever called, as a guest's follow must not reach the server.
    d.follow = [](QString, bool) -> QCoro::Task<ShopFavSetResult> { throw std::runtime_error("no server for a guest"); };
    page = std::make_unique<ShopStoreController>(d, ShopStoreArgs{QStringLiteral("1001"), {}});
    page->onInit();
    ASSERT_TRUE(spinUntil([&] { return page->info().get().has_value(); }));
    int redraws = 0;
    // The followed state is kept outside the profile, so the profile has to announce a change for
    // the header to be drawn again.
    page->info().changes(page.get(), [&](const auto&) { ++redraws; });
    page->toggleFollow();
    ASSERT_TRUE(spinUntil([&] { return page->followed(); }));
    EXPECT_GE(redraws, 1) << "the header reads the device list again";
    EXPECT_EQ(warnings, QStringList{QStringLiteral("shopv_saved_local")});
    page->toggleFollow();
    ASSERT_TRUE(spinUntil([&] { return !page->followed(); }));
    full = true;
    page->toggleFollow();
    // A refused follow changes no state to wait for, so pending events are handled once before
    // checking that nothing happened.
    QCoreApplication::processEvents();
    EXPECT_FALSE(page->followed());
    EXPECT_EQ(warnings.last(), "shopv_local_full:200");
    EXPECT_TRUE(sentTo(QStringLiteral("/shop/fav/set")) == 0);
}

}  // namespace zk::test
