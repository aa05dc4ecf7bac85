/*
 * Opens the store page's controller with different ids and server answers, then reads its flags,
 * the requests it sent and the checkouts it started. Ids are checked before a request goes out;
 * the profile reply then decides between a gone store, a switched-off shop and a usable one, which
 * gets a cart and a menu. Replies come through the event loop, so checks that depend on them wait
 * with spinUntil, while the first request can be read right after open(). Request counts rest on
 * the fixture's shared `sent` log, emptied where a count must start afresh.
 */
#include "features/shop_store/shop_store_controller.h"

#include "features/shop_store/shop_store_fixture.h"

#include <gtest/gtest.h>

namespace zk::test {

namespace {

class ShopStoreControllerTest : public ShopStoreFixture {};

}  // namespace

TEST_F(ShopStoreControllerTest, ArgumentsWinOverTheQueryKeyByKey) {
    const QMap<QString, QString> query{{QStringLiteral("merchantid"), QStringLiteral("1002")},
                                       {QStringLiteral("locationid"), QStringLiteral("5")}};
    // A number is turned into text, and a null argument counts as not given, so the location falls
    // through to the query's 5. An array has no keys, and there the query supplies the merchant.
    const ShopStoreArgs a = ShopStoreArgs::of(Json{{"merchantid", 1001}, {"locationid", nullptr}}, query);
    EXPECT_EQ(a.merchantid, "1001");
    EXPECT_EQ(a.locationid, "5");
    EXPECT_EQ(ShopStoreArgs::of(Json::array({1}), query).merchantid, "1002");
}

// Ids from a scanned link or a route are checked before anything is asked.
TEST_F(ShopStoreControllerTest, BadIdsReachNoRequestAndNoRoute) {
    // Leading zeros, signs, spaces and letters are refused, as is 9223372036854775808, one more
    // than a signed 64-bit number can hold. The last two would change the path or query they were
    // pasted into.
    for (const char* bad : {"", "0", "007", "12a", " 1001", "1001 ", "-5", "9223372036854775808", "1/../2",
                            "1001&x=1"}) {
        SCOPED_TRACE(bad);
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
    // Pasted into the route as it stands, this location id would add a second merchantid.
    page = open(Json{{"merchantid", "1001"}, {"locationid", "0&merchantid=1002"}});
    ASSERT_FALSE(sent.isEmpty());
    EXPECT_EQ(sent.first().path, "/shop/store/info");
    EXPECT_EQ(sent.first().body["merchantid"], "1001");
    EXPECT_EQ(sent.first().body["locationid"], "");
    EXPECT_EQ(page->afterLoginRoute(), "/shop/store?merchantid=1001");
    EXPECT_FALSE(page->gone().get());
}

TEST_F(ShopStoreControllerTest, AfterLoginRouteKeepsTheRouteLocation) {
    page = open(Json{{"merchantid", "1001"}, {"locationid", "77"}});
    EXPECT_EQ(page->afterLoginRoute(), "/shop/store?merchantid=1001&locationid=77");
    EXPECT_EQ(sent.first().body["locationid"], "77");
}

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
    shop.featureOff = true;
    page = open(Json{{"merchantid", "1001"}});
    ASSERT_TRUE(spinUntil([&] { return !page->busy().get(); }));
    EXPECT_TRUE(page->featureOff().get());
    EXPECT_FALSE(page->gone().get());
}

TEST_F(ShopStoreControllerTest, AProfileBringsTheMenuAndTheCart) {
    page = open(Json{{"merchantid", "1001"}});
    ASSERT_TRUE(spinUntil([&] { return page->menu().get().has_value(); }));
    ASSERT_TRUE(page->info().get());
    EXPECT_EQ(page->info().get()->name, "Kopi Kampung");
    ASSERT_NE(page->cart(), nullptr);
    EXPECT_EQ(page->cart()->locationId(), "0");
    EXPECT_EQ(sentTo(QStringLiteral("/shop/store/menu")), 1);

    // A second visit takes the fresh cached profile and menu without asking.
    sent.clear();
    auto again = open(Json{{"merchantid", "1001"}});
    // No spinUntil here: both must be there as soon as the page opens.
    EXPECT_TRUE(again->info().get());
    EXPECT_TRUE(again->menu().get());
    EXPECT_TRUE(sent.isEmpty());
    again->onClose();

    // A refresh asks for both again.
    page->refresh();
    // `sent` was emptied before the second visit, which asked nothing, so the one request counted
    // is the refresh's own.
    ASSERT_TRUE(spinUntil([&] { return sentTo(QStringLiteral("/shop/store/menu")) == 1; }));
    EXPECT_EQ(sentTo(QStringLiteral("/shop/store/info")), 1);
}

TEST_F(ShopStoreControllerTest, TheDefaultLocation) {
    const ShopStoreInfo info = ShopStoreInfo::fromJson(
        Json{{"nearest", "B"}, {"locations", Json::array({Json{{"locationid", "A"}}, Json{{"locationid", "B"}}})}});
    // The wanted location wins if the store has it, then the nearest if listed, then the first,
    // and without locations the answer is empty. So "C" gives B here, and A below where the
    // nearest, "Z", is not in the list.
    EXPECT_EQ(shopStoreDefaultLoc(info, ""), "B");
    EXPECT_EQ(shopStoreDefaultLoc(info, "A"), "A");
    EXPECT_EQ(shopStoreDefaultLoc(info.withFollow(false, std::nullopt), "C"), "B");
    const ShopStoreInfo noNear =
        ShopStoreInfo::fromJson(Json{{"nearest", "Z"}, {"locations", Json::array({Json{{"locationid", "A"}}})}});
    EXPECT_EQ(shopStoreDefaultLoc(noNear, "C"), "A");
    EXPECT_EQ(shopStoreDefaultLoc(ShopStoreInfo{}, "C"), "");
}

TEST_F(ShopStoreControllerTest, CheckoutTakesTheTickedLines) {
    page = open(Json{{"merchantid", "1001"}});
    ASSERT_TRUE(spinUntil([&] { return page->cart() != nullptr; }));
    ShopStoreCart* cart = page->cart();
    cart->add(QStringLiteral("1001001"), {}, Json::object(), QStringLiteral("2"));
    // The line just added is ticked without a call to setChecked, so checkout takes it.
    page->checkout();
    ASSERT_TRUE(spinUntil([&] { return !page->checkingOut().get(); }));
    ASSERT_EQ(checkouts.size(), 1);
    const QString id = cart->lines().first().id;
    EXPECT_EQ(checkouts.first(), (Json{{"guest", true}, {"guest_ids", Json::array({id.toStdString()})}}));
    EXPECT_TRUE(warnings.isEmpty());

    // Nothing ticked: no checkout and no word.
    await(cart->setChecked(cart->lines().first(), false));
    page->checkout();
    ASSERT_TRUE(spinUntil([&] { return !page->checkingOut().get(); }));
    EXPECT_EQ(checkouts.size(), 1);
    EXPECT_TRUE(warnings.isEmpty());
}

}  // namespace zk::test
