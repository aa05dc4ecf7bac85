// The buyer's coupons page over a scripted promotion server: a tab left while
// it loads shows only the new tab's coupons, "next" of "0" ends the paging,
// the platform section holds only running coupons of an enabled list on the
// first tab, a failure without a message reads "msg_load_failed", a claim on
// the second tab says so without reloading, and held coupons' titles, state
// badges and taps.
#include "features/shop/promo/shop_coupons_controller.h"

#include "core/translator.h"
#include "page_parts/shop/promo/promo_script.h"
#include "repositories/shop/promo/shop_promo_api.h"
#include "services/shop/promo/shop_promo_texts.h"
#include "support/test_util.h"

#include <gtest/gtest.h>

#include <memory>

namespace zk::test {

namespace shop_coupons_controller_test_detail {

// The state is fixed at 1, and an empty name or merchantid stands for a coupon without one, which
// the title and tap rules treat differently.
Json coupon(const char* id, int kind, const char* name = "", const char* merchantid = "") {
    return Json{{"couponid", id}, {"kind", kind}, {"name", name}, {"merchantid", merchantid}, {"state", 1}};
}

Json pageOf(Json items, const char* next) { return ok(Json{{"items", std::move(items)}, {"next", next}}); }

}  // namespace shop_coupons_controller_test_detail

using namespace shop_coupons_controller_test_detail;

// The controller runs against the real ShopPromoApi, whose transport is the scripted server;
// toasts and store openings are only recorded, in said and opened.
class ShopCouponsControllerTest : public ::testing::Test {
protected:
    // The returned reference lasts until the page is reset or open() runs again. Replies have to
    // be scripted before the call, as onInit() already starts loading.
    ShopCouponsController& open() {
        ShopCouponsDeps deps;
        deps.api = &api;
        deps.said = [this](QString text) { said << text; };
        deps.openStore = [this](QString merchantid) { opened << merchantid; };
        page = std::make_unique<ShopCouponsController>(deps);
        page->onInit();
        return *page;
    }
    // Replies still held are let go while the page exists, and the page is closed before it is
    // destroyed. The null check covers tests that have already reset it themselves.
    void TearDown() override {
        server.releaseAll();
        if (page) page->onClose();
        page.reset();
    }
    // Bodies come back in the order they were sent, so an index tells the first load from a later
    // page or tab.
    QList<Json> bodies(const char* path) const {
        QList<Json> out;
        for (const auto& c : server.calls)
            if (c.first == QLatin1String(path)) out << c.second;
        return out;
    }

    // Declaration order matters: members are destroyed in reverse, so the page goes before the api
    // it points to, and the api before the server its callback uses.
    PromoScript server;
    ShopPromoApi api{[this](QString path, Json body, bool) { return server.post(std::move(path), std::move(body)); }};
    QStringList said, opened;
    std::unique_ptr<ShopCouponsController> page;
};

TEST_F(ShopCouponsControllerTest, ATabLeftWhileLoadingShowsOnlyTheNewTabAndNextZeroEndsPaging) {
    server.replies[QStringLiteral("/shop/pcoupon/list")] = ok(Json{{"enabled", true}, {"items", Json::array()}});
    server.replies[QStringLiteral("/shop/coupon/mine")] = pageOf(Json::array({coupon("1", 1, "Tab one")}), "c2");
    // Holding keeps the answers back, so the test decides in which order they arrive. Opening the
    // page sends two requests, and the tab change adds a third.
    server.holding = true;
    ShopCouponsController& c = open();
    ASSERT_EQ(server.held.size(), 2);
    server.replies[QStringLiteral("/shop/coupon/mine")] = pageOf(Json::array({coupon("2", 1, "Tab two")}), "0");
    c.setTab(1);
    ASSERT_EQ(server.held.size(), 3);
    // The newest request is answered first. The two older answers follow when the second tab is
    // already shown, and must not replace its single coupon.
    server.release(2);
    ASSERT_TRUE(spinUntil([&] { return !c.state().loading; }));
    server.release(0);  // tab one's answer, late
    server.release(1);
    // Runs whatever the late answers queued; without it the checks below could pass before those
    // answers had any effect.
    QCoreApplication::processEvents();
    ASSERT_EQ(c.state().items.size(), 1);
    EXPECT_EQ(c.state().items.first().couponid, "2");
    const QList<Json> sent = bodies("/shop/coupon/mine");
    ASSERT_EQ(sent.size(), 2);
    EXPECT_EQ(sent[0].dump(), R"({"tab":1})") << "no cursor on a fresh load";
    // The tab index counts from 0 but the request counts from 1, so setTab(1) is sent as tab 2.
    EXPECT_EQ(sent[1]["tab"], 2);
    EXPECT_TRUE(c.state().cursor.isEmpty()) << R"("0" is no further page)";
    // With holding off, a page request would go straight through and raise the count from 2 to 3,
    // so the unchanged count shows that more() sent nothing.
    server.holding = false;
    c.more();
    QCoreApplication::processEvents();
    EXPECT_EQ(bodies("/shop/coupon/mine").size(), 2) << "no page after the last";
}

TEST_F(ShopCouponsControllerTest, PagesFollowTheCursorAndAFailedPageShowsNothing) {
    server.replies[QStringLiteral("/shop/coupon/mine")] = pageOf(Json::array({coupon("1", 1)}), "c2");
    ShopCouponsController& c = open();
    ASSERT_TRUE(spinUntil([&] { return !c.state().loading; }));
    server.replies[QStringLiteral("/shop/coupon/mine")] = failed("shop.busy", "Try later");
    c.more();
    // The count alone is not enough, since it rises when the request goes out; loadingMore turning
    // false shows that the failure has been handled.
    ASSERT_TRUE(spinUntil([&] { return bodies("/shop/coupon/mine").size() == 2 && !c.state().loadingMore; }));
    EXPECT_EQ(bodies("/shop/coupon/mine")[1]["cursor"], "c2");
    EXPECT_FALSE(c.state().error.has_value()) << "a failed next page is silent";
    // The failed page left the cursor in place, so a further more() can fetch the same page again
    // and append its coupon after the first.
    server.replies[QStringLiteral("/shop/coupon/mine")] = pageOf(Json::array({coupon("2", 1)}), "");
    c.more();
    ASSERT_TRUE(spinUntil([&] { return c.state().items.size() == 2; }));
    EXPECT_EQ(c.state().items[1].couponid, "2");

    // A reload that fails does set an error, unlike a failed next page: without a message the
    // generic text is shown, with one the server's own words.
    server.replies[QStringLiteral("/shop/coupon/mine")] = failed("shop.busy");
    c.retry();
    ASSERT_TRUE(spinUntil([&] { return c.state().error.has_value(); }));
    EXPECT_EQ(*c.state().error, zk::tr(QStringLiteral("msg_load_failed")));
    server.replies[QStringLiteral("/shop/coupon/mine")] = failed("shop.busy", "Try later");
    c.retry();
    ASSERT_TRUE(spinUntil([&] { return c.state().error == QStringLiteral("Try later"); }));
    EXPECT_EQ(c.state().items.size(), 2) << "a failed reload keeps what was shown";
    // The key "feature.off" leads to its own state flag, so the page can tell a switched-off
    // feature from a load that merely failed.
    server.replies[QStringLiteral("/shop/coupon/mine")] = failed("feature.off");
    c.retry();
    ASSERT_TRUE(spinUntil([&] { return c.state().featureOff; }));
}

TEST_F(ShopCouponsControllerTest, ThePlatformSectionHoldsRunningCouponsOfAnEnabledListOnly) {
    struct Case {
        Json reply;
        QStringList shown;
    };
    // Only state 2 counts as running here: p1 and p3 pass whatever their kind, while p2 with state
    // 1 drops out.
    const Json mixed = Json::array({Json{{"pcouponid", "p1"}, {"kind", 1}, {"state", 2}},
                                    Json{{"pcouponid", "p2"}, {"kind", 2}, {"state", 1}},
                                    Json{{"pcouponid", "p3"}, {"kind", 2}, {"state", 2}}});
    // The enabled flag has to be a real boolean: the number 1 hides the section just as false
    // does. The last case has an enabled list whose one coupon, in state 3, is not running.
    const QList<Case> cases = {
        {ok(Json{{"enabled", true}, {"items", mixed}}), {QStringLiteral("p1"), QStringLiteral("p3")}},
        {ok(Json{{"enabled", 1}, {"items", mixed}}), {}},
        {ok(Json{{"enabled", false}, {"items", mixed}}), {}},
        {ok(Json{{"enabled", true}, {"items", Json::array({Json{{"pcouponid", "p4"}, {"state", 3}}})}}), {}},
    };
    server.replies[QStringLiteral("/shop/coupon/mine")] = pageOf(Json::array(), "");
    for (const Case& k : cases) {
        server.replies[QStringLiteral("/shop/pcoupon/list")] = k.reply;
        // Clearing the recorded calls makes the wait below count this case's platform request, not
        // one left from the case before.
        server.calls.clear();
        ShopCouponsController& c = open();
        ASSERT_TRUE(spinUntil([&] { return server.count("/shop/pcoupon/list") == 1 && !c.state().loading; }));
        // The platform list has its own request, so the end of loading does not prove that its
        // answer was taken in; pending events run before the section is read.
        QCoreApplication::processEvents();
        QStringList shown;
        for (const ShopPCoupon& p : c.state().platform) shown << p.pcouponid;
        EXPECT_EQ(shown, k.shown) << k.reply.dump();
        page->onClose();
        page.reset();
    }
}

TEST_F(ShopCouponsControllerTest, AClaimOnTheSecondTabSaysSoWithoutReloadingAndTwoTapsClaimOnce) {
    server.replies[QStringLiteral("/shop/pcoupon/list")] =
        ok(Json{{"enabled", true}, {"items", Json::array({Json{{"pcouponid", "p1"}, {"kind", 1}, {"state", 2}}})}});
    server.replies[QStringLiteral("/shop/coupon/mine")] = pageOf(Json::array(), "");
    server.replies[QStringLiteral("/shop/pcoupon/claim")] = ok(Json{{"couponid", "c9"}});
    ShopCouponsController& c = open();
    // Waits for the platform coupon as well as the tab, because the taps further down name p1.
    ASSERT_TRUE(spinUntil([&] { return !c.state().loading && !c.state().platform.isEmpty(); }));
    c.setTab(1);
    ASSERT_TRUE(spinUntil([&] { return !c.state().loading; }));
    // Taken after the second tab has loaded, so that any rise in the count later on comes from the
    // claim or from a new tab change.
    const int mine = server.count("/shop/coupon/mine");
    // The claim stays unanswered while the second tap arrives. During that time p1 sits in busy,
    // which is what turns the repeated tap away.
    server.holding = true;
    c.claimTapped(QStringLiteral("p1"));
    c.claimTapped(QStringLiteral("p1"));
    EXPECT_TRUE(c.state().busy.contains(QStringLiteral("p1")));
    EXPECT_EQ(server.count("/shop/pcoupon/claim"), 1);
    server.releaseAll();
    ASSERT_TRUE(spinUntil([&] { return !said.isEmpty(); }));
    EXPECT_EQ(said, QStringList{zk::tr(QStringLiteral("spromo_claimed"))});
    EXPECT_FALSE(c.state().busy.contains(QStringLiteral("p1")));
    // Gives a reload the chance to start, so that the unchanged count means none was sent.
    QCoreApplication::processEvents();
    EXPECT_EQ(server.count("/shop/coupon/mine"), mine) << "the second tab is not reloaded";
    c.setTab(0);
    ASSERT_TRUE(spinUntil([&] { return !c.state().loading; }));
    c.claimTapped(QStringLiteral("p1"));
    // The two extra requests are the load from setTab(0) and the reload after the claim; with a
    // count of 5, say, the wait would be for 7.
    ASSERT_TRUE(spinUntil([&] { return server.count("/shop/coupon/mine") == mine + 2; })) << "the first tab lists the new coupon";
}

TEST_F(ShopCouponsControllerTest, OnlyAStoreCouponWithItsStoreLeadsThere) {
    server.replies[QStringLiteral("/shop/coupon/mine")] = pageOf(Json::array(), "");
    ShopCouponsController& c = open();
    // Each coupon but the last fails one condition: the first has no merchantid, the next two have
    // one but are of kind 2 and 3. Only kind 1 with merchant 1024 opens a store.
    c.open(ShopMyCoupon::fromJson(coupon("1", 1, "", "")));
    c.open(ShopMyCoupon::fromJson(coupon("2", 2, "", "1024")));
    c.open(ShopMyCoupon::fromJson(coupon("3", 3, "", "1024")));
    c.open(ShopMyCoupon::fromJson(coupon("4", 1, "", "1024")));
    EXPECT_EQ(opened, QStringList{QStringLiteral("1024")});
}

TEST(ShopCouponTextsTest, TitlesAndStates) {
    const auto held = [](Json j) { return ShopMyCoupon::fromJson(j); };
    // A held coupon's kinds 2 and 3 are platform kinds shifted by one, so 3 reads as platform kind
    // 2. Kind 1 uses the store's own wording, and a name of its own replaces the kind text.
    EXPECT_EQ(shopMyCouponTitle(held(Json{{"kind", 3}})), zk::tr(QStringLiteral("spromo_pkind_2")));
    EXPECT_EQ(shopMyCouponTitle(held(Json{{"kind", 2}})), zk::tr(QStringLiteral("spromo_pkind_1")));
    EXPECT_EQ(shopMyCouponTitle(held(Json{{"kind", 1}})), zk::tr(QStringLiteral("spromo_kind_1")));
    EXPECT_EQ(shopMyCouponTitle(held(Json{{"kind", 3}, {"name", "Mine"}})), "Mine");
    const ShopMyCoupon tiered = held(Json{{"kind", 3}, {"rule", {{"tiers", Json::array({Json{{"min", {{"fiat", "MYR"}, {"amount", "1000"}}},
                                                                                          {"off", {{"fiat", "MYR"}, {"amount", "100"}}}}})}}}});
    // The same shift applies to the rule text: a held coupon of kind 3 is described by the rule of
    // kind 2.
    EXPECT_EQ(ShopCouponsController::ruleText(tiered), shopPromoRuleText(2, tiered.rule));
    // States outside the known range share one label key, below it as well as above, so a new
    // server state still gets a readable badge.
    EXPECT_EQ(ShopCouponState::labelKey(7), "spromo_cstate_unknown");
    EXPECT_EQ(ShopCouponState::labelKey(0), "spromo_cstate_unknown");
    EXPECT_EQ(ShopCouponState::labelKey(3), "spromo_cstate_3");
}

}  // namespace zk::test
