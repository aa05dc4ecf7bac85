// Pictures of the buyer's promotion pieces in both skins with the English
// pack, over a scripted promotion server: the coupon pick sheet (a usable
// coupon with its expiry, an unusable one with its reason, a platform offer
// with what it takes off), the store block, and the coupons page with its
// platform section and held coupons in several states. Written to
// ZK_TEST_SHOTS when it is set (docs/screens/shop/promo/README.md).
#include "features/shop/promo/shop_coupons_controller.h"
#include "features/shop/promo/ui/shop_coupons_view.h"
#include "page_parts/shop/promo/promo_script.h"
#include "page_parts/shop/promo/ui/shop_coupon_pick_sheet.h"
#include "page_parts/shop/promo/ui/shop_promo_store_block.h"

#include "core/registry.h"
#include "core/translator.h"
#include "repositories/shop/promo/shop_promo_api.h"
#include "support/english_pack.h"
#include "support/test_util.h"
#include "themes/theme_data.h"
#include "themes/themes.h"
#include "widgets/ui/app_form_sheet.h"

#include <QApplication>
#include <QFile>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace zk::test {

namespace shop_promo_buyer_shots_test_detail {

using EnglishTexts = ::zk::test::EnglishPack;

// Draws three buyer screens, the pick sheet, the store block and the coupons page, once in each
// skin, checks a few widgets by object name and saves a picture of each. The fixture registers the
// English texts and a Themes object and routes ShopPromoApi to a scripted server that answers by
// path. skin() sets the registered theme, the application's palette and its style sheet together,
// so it needs the fixture's SetUp to have run, and it comes before the widgets of its pass are
// built. The store block and the coupons page load through the api, so the test waits for a widget
// made from the reply before it takes the picture.
void skin(Skins s) {
    find<Themes>().updateTheme(s);
    const ThemeData& theme = themeDataOf(s);
    QApplication::setPalette(theme.palette);
    qApp->setStyleSheet(theme.styleSheet);
}

// The amount is a string in minor units: with two decimals, myr(3000) is RM30.00.
Json myr(int minor) { return Json{{"fiat", "MYR"}, {"decimals", 2}, {"amount", std::to_string(minor)}}; }
// Points carry an asset instead of a fiat currency and name no decimals, so pts(120) is 120
// points.
Json pts(int n) { return Json{{"asset", "PTS"}, {"amount", std::to_string(n)}}; }

// Several rounds of the event loop let layouts and queued redraws settle, since handling one event
// can post another. The skin is added to the file name so that the second pass does not overwrite
// the first.
void grab(QWidget& w, const char* name, Skins s) {
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
    w.grab().save(shotPath(QString::fromLatin1(name) + (s == Skins::dark ? QStringLiteral("_dark") : QStringLiteral("_light"))));
}

}  // namespace shop_promo_buyer_shots_test_detail

using namespace shop_promo_buyer_shots_test_detail;

class ShopPromoBuyerShotsTest : public ::testing::Test {
protected:
    // The registry gets a plain pointer to the texts, which the fixture owns, while the Themes
    // object is handed over with its ownership.
    void SetUp() override {
        Registry::instance().bind<Translator>(&texts);
        Registry::instance().put(std::make_unique<Themes>(), {}, true);
    }
    // The server is released while the theme and the texts are still registered, so code that this
    // resumes can still find them. The translator has to be unbound before the fixture destroys
    // it, and the style sheet is cleared because the application object outlives the test.
    void TearDown() override {
        server.releaseAll();
        Registry::instance().remove<Themes>({}, true);
        Registry::instance().bind<Translator>(nullptr);
        qApp->setStyleSheet(QString());
    }
    EnglishTexts texts;
    PromoScript server;
    // The lambda reaches the server through the fixture, so server is declared before api and
    // outlives it. The bool argument makes no difference to the scripted reply.
    ShopPromoApi api{[this](QString path, Json body, bool) { return server.post(std::move(path), std::move(body)); }};
};

TEST_F(ShopPromoBuyerShotsTest, Pictures) {
    ShopCouponPickRow five;
    five.value = QStringLiteral("9001");
    five.title = QStringLiteral("RM5 off your coffee");
    five.subtitle = QStringLiteral("Spend RM20.00 · RM5.00 off");
    five.expireMs = 1'767'225'600'000;
    five.usable = true;
    // The rows start as copies of the first one and change only what differs. This one keeps the
    // expiry but cannot be used, and its reason is a key rather than finished text.
    ShopCouponPickRow far = five;
    far.value = QStringLiteral("9002");
    far.title = QStringLiteral("RM30 off big orders");
    far.subtitle = QStringLiteral("Spend RM200.00 · RM30.00 off");
    far.usable = false;
    far.reason = QStringLiteral("min_spend");
    ShopCouponPickRow platform = five;
    platform.value = QStringLiteral("p1");
    platform.title = QStringLiteral("Points week");
    platform.subtitle = QStringLiteral("10% off, up to 300 points");
    platform.amount = ShopAmount::maybe(pts(120));
    // Clears the expiry copied from the first coupon; the platform offer is told apart by its
    // amount of 120 points instead.
    platform.expireMs = 0;

    // The tiers take RM3.00 off from RM30.00 and RM8.00 off from RM60.00. Of the coupons, 63 can
    // be claimed, while 64 is already claimed; its 1250 basis points are the 12.5% of its name,
    // capped at RM10.00.
    server.replies[QStringLiteral("/shop/promo/store")] = ok(Json{
        {"promos", Json::array({Json{{"promoid", "61"}, {"kind", 2}, {"name", "Spend more, save more"},
                                     {"rule", {{"tiers", Json::array({Json{{"min", myr(3000)}, {"off", myr(300)}},
                                                                      Json{{"min", myr(6000)}, {"off", myr(800)}}})}}}},
                                Json{{"promoid", "62"}, {"kind", 5}, {"name", "Free tote bag"},
                                     {"rule", {{"min", myr(5000)}, {"gifts", Json::array({Json{{"productid", "9"}}})}}}}})},
        {"coupons", Json::array({Json{{"promoid", "63"}, {"kind", 1}, {"name", "RM2 off"},
                                      {"rule", {{"min", myr(500)}, {"off", myr(200)}}}, {"valid_days", 14}, {"can_claim", true}},
                                 Json{{"promoid", "64"}, {"kind", 1}, {"name", "12.5% off"},
                                      {"rule", {{"bps", 1250}, {"cap", myr(1000)}}}, {"end_ms", 1'767'225'600'000LL},
                                      {"can_claim", false}, {"claimed", 1}}})}});
    // The two offers differ in kind: 81 has to be claimed by the buyer, 82 applies by itself and
    // gets no claim button.
    server.replies[QStringLiteral("/shop/pcoupon/list")] = ok(Json{
        {"enabled", true},
        {"items", Json::array({Json{{"pcouponid", "81"}, {"kind", 1}, {"name", "Welcome points coupon"}, {"state", 2},
                                    {"rule", {{"min", pts(500)}, {"off", pts(50)}}}},
                               Json{{"pcouponid", "82"}, {"kind", 2}, {"name", "Points festival"}, {"state", 2},
                                    {"rule", {{"tiers", Json::array({Json{{"min", pts(1000)}, {"off", pts(100)}}})}}}}})}});
    // The three held coupons have the states 1, 2 and 7, so that one without a badge stands beside
    // others. 5102 comes without a name, and only 5101 belongs to a store.
    server.replies[QStringLiteral("/shop/coupon/mine")] = ok(Json{
        {"items", Json::array({Json{{"couponid", "5101"}, {"kind", 1}, {"merchantid", "1001"}, {"name", "RM2 off"},
                                    {"store", {{"name", "Kopi Kampung"}}}, {"rule", {{"min", myr(500)}, {"off", myr(200)}}},
                                    {"state", 1}, {"expire_ms", 1'767'225'600'000LL}},
                               Json{{"couponid", "5102"}, {"kind", 3}, {"state", 2},
                                    {"rule", {{"tiers", Json::array({Json{{"min", pts(1000)}, {"off", pts(100)}}})}}}},
                               Json{{"couponid", "5103"}, {"kind", 2}, {"name", "Welcome points coupon"}, {"state", 7},
                                    {"rule", {{"min", pts(500)}, {"off", pts(50)}}}}})},
        {"next", "0"}});

    // Every widget is built anew inside the loop, so nothing drawn in the light skin is carried
    // into the dark one.
    for (Skins s : {Skins::light, Skins::dark}) {
        skin(s);
        {
            auto* list = new ShopCouponPickList(QStringLiteral("9001"), QStringLiteral("shop_coupon_pick_1001:0_"),
                                                zk::tr(QStringLiteral("spromo_ck_no_coupon")), {five, far, platform});
            AppFormSheetArgs args;
            args.title = zk::tr(QStringLiteral("spromo_ck_coupon"));
            args.children = {list};
            AppFormSheet sheet(std::move(args));
            sheet.resize(420, 640);
            sheet.show();
            // The object name is the list's prefix, the row's value 9002 and "_reason". Finding it
            // from the sheet also shows that the list was placed inside the sheet.
            EXPECT_TRUE(sheet.findChild<QWidget*>(QStringLiteral("shop_coupon_pick_1001:0_9002_reason")));
            grab(sheet, "buyer_pick_sheet", s);
        }
        {
            QWidget host;
            host.setAutoFillBackground(true);
            host.resize(420, 520);
            auto* v = new QVBoxLayout(&host);
            ShopPromoStoreBlockDeps deps;
            deps.api = &api;
            deps.active = [] { return true; };
            auto* block = new ShopPromoStoreBlock(deps, QStringLiteral("1001"), {}, nullptr, &host);
            v->addWidget(block);
            // The stretch takes the spare height, so the block keeps its natural size at the top
            // of the picture.
            v->addStretch(1);
            host.show();
            // The claim button of coupon 63 can exist only once the store reply has been drawn. A
            // timeout ends the test here, before an empty block is pictured.
            ASSERT_TRUE(spinUntil([&] { return host.findChild<QWidget*>(QStringLiteral("shop_coupon_claim_63")) != nullptr; }));
            grab(host, "buyer_block", s);
        }
        {
            ShopCouponsDeps deps;
            deps.api = &api;
            // The view is built on this controller, so the controller is declared first and is
            // destroyed last. The test calls onInit and onClose itself.
            ShopCouponsController c(deps);
            c.onInit();
            ShopCouponsView view(c);
            view.resize(420, 900);
            view.show();
            // The held coupons and the platform section come from different replies, so both have
            // to be there before the picture is taken.
            ASSERT_TRUE(spinUntil([&] {
                return view.findChild<QWidget*>(QStringLiteral("shop_coupon_5103")) &&
                       view.findChild<QWidget*>(QStringLiteral("shop_coupons_platform"));
            }));
            EXPECT_TRUE(view.findChild<QWidget*>(QStringLiteral("shop_coupon_state_5102")));
            EXPECT_FALSE(view.findChild<QWidget*>(QStringLiteral("shop_coupon_state_5101"))) << "state 1 carries no badge";
            EXPECT_TRUE(view.findChild<QWidget*>(QStringLiteral("shop_pcoupon_claim_81")));
            EXPECT_FALSE(view.findChild<QWidget*>(QStringLiteral("shop_pcoupon_claim_82"))) << "joined automatically";
            grab(view, "buyer_coupons_page", s);
            c.onClose();
        }
    }
}

}  // namespace zk::test
