// The buyer's promotions as the app puts them together, against the test
// peer's demo store: a guest's store page asks nothing of promotions; a
// signed-in buyer sees the store's block, claims its coupon with one tap and
// finds it on "/shop/coupons". Pictures go to ZK_TEST_SHOTS when it is set.
#include "core/registry.h"
#include "features/shop/promo/shop_coupons_controller.h"
#include "features/shop/store/shop_store_controller.h"
#include "routing/navigation.h"
#include "support/composed_app_test.h"
#include "support/test_util.h"
#include "themes/themes.h"

#include <QPushButton>

#include <QTest>

#include <gtest/gtest.h>

namespace zk::test {

namespace {

constexpr const char* kBuyer = "2468";

// The peer is seeded before the app is composed; the tests then follow widgets named after the ids
// of that seed and read the peer's counters and held coupons to see what the app really sent.
class ShopPromoBuyerWiringTest : public ComposedAppTest {
protected:
    void installPeer() override {
        kex.setSessionSn(QString::fromLatin1(kBuyer));
        shop.promos.seedDemo();
    }
    // Hides the base fixture's helper of the same name. This one looks once and does not wait, so
    // a caller that expects a widget to turn up wraps it in spinUntil. Hidden widgets of the same
    // name are passed over.
    template <typename W = QWidget>
    W* shown(const QString& name) {
        for (W* w : window->findChildren<W*>(name))
            if (w->isVisible()) return w;
        return nullptr;
    }
    void shot(const QString& name) {
        if (qEnvironmentVariable("ZK_TEST_SHOTS").isEmpty()) return;
        Themes& themes = find<Themes>();
        for (const bool dark : {false, true}) {
            themes.updateTheme(dark ? Skins::dark : Skins::light);
            window->resize(480, 900);
            // Lets the queued layout and paint events of the new skin and size run before the
            // grab.
            for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
            window->grab().save(shotPath(QStringLiteral("%1-%2").arg(name, dark ? "dark" : "light")));
        }
        themes.updateTheme(Skins::light);
    }
    // The store's intro tab, where the block stands.
    bool openStore() {
        // Returns false when the route does not open or the store's info does not arrive in time,
        // which leaves the failure to the caller's ASSERT_TRUE.
        if (!openRoute(RouteId::shopStore, {{QStringLiteral("merchantid"), QStringLiteral("1001")}})) return false;
        ShopStoreController* store = nullptr;
        // The predicate sets store on each look, so the pointer used below is the one whose info
        // was just seen. The tab is selected only after that.
        if (!spinUntil([&] { return (store = tryFind<ShopStoreController>()) && store->info().get(); }, 15000)) return false;
        store->selectTab(ShopStoreController::introTab);
        return true;
    }
};

}  // namespace

TEST_F(ShopPromoBuyerWiringTest, AGuestsStorePageAsksNothingOfPromotions) {
    window = await(composeApp({}));
    ASSERT_TRUE(window);
    // shown() counts visible widgets only, and children of a window that was not shown are not
    // visible: without this the check for a missing block would pass whatever the page held.
    window->show();
    ASSERT_TRUE(openStore());
    // Gives a request or block that the page might still bring a few turns to appear before both
    // are checked as absent.
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
    EXPECT_EQ(shop.promos.posts(QStringLiteral("/shop/promo/store")), 0);
    EXPECT_EQ(shown(QStringLiteral("shop_promo_block")), nullptr);
}

TEST_F(ShopPromoBuyerWiringTest, ABuyerClaimsTheStoresCouponAndFindsItOnTheCouponsPage) {
    ASSERT_NO_FATAL_FAILURE(composeSignedIn(QString::fromLatin1(kBuyer)));
    ASSERT_FALSE(HasFatalFailure());
    window->resize(480, 900);
    ASSERT_TRUE(openStore());
    // The claim button is named after the promotion's id, which the peer's seed supplies.
    const QString claimKey = QStringLiteral("shop_coupon_claim_") + shop.promos.demoCoupon;
    QPushButton* claim = nullptr;
    ASSERT_TRUE(spinUntil([&] { return (claim = shown<QPushButton>(claimKey)) != nullptr; }, 15000))
        << "the demo coupon is claimable";
    EXPECT_NE(shown(QStringLiteral("shop_promo_block")), nullptr);
    EXPECT_NE(shown(QStringLiteral("shop_promo_") + shop.promos.demoTiers), nullptr);
    shot(QStringLiteral("buyer_store_block"));
    // The pointer found before the pictures may belong to a button that has since been replaced,
    // so it is looked up again before the click.
    ASSERT_TRUE(spinUntil([&] { return (claim = shown<QPushButton>(claimKey)) != nullptr; })) << "drawn again in each skin";
    claim->click();
    // The click returns before the claim is done; the peer's held list shows when it has landed
    // for this buyer.
    ASSERT_TRUE(spinUntil([&] {
        return std::any_of(shop.promos.held.begin(), shop.promos.held.end(),
                           [](const auto& h) { return h.sn == QLatin1String(kBuyer); });
    }));
    EXPECT_EQ(shop.promos.posts(QStringLiteral("/shop/coupon/claim")), 1);
    // One load came with the page and one follows the claim. At least two is asked, so a further
    // reload does no harm.
    ASSERT_TRUE(spinUntil([&] { return shop.promos.posts(QStringLiteral("/shop/promo/store")) >= 2; })) << "reloaded after the claim";

    // Reached as a user reaches it: the services page's catalogue, under the shop.
    ASSERT_TRUE(openRoute(RouteId::homeServices));
    QWidget* allTab = nullptr;
    ASSERT_TRUE(spinUntil([&] { return (allTab = shown(QStringLiteral("app_tab_1"))) != nullptr; }, 15000));
    QTest::mouseClick(allTab, Qt::LeftButton);
    QWidget* tile = nullptr;
    ASSERT_TRUE(spinUntil([&] { return (tile = shown(QStringLiteral("catalog_tile_92"))) != nullptr; }, 15000))
        << "the catalogue offers the coupons page";
    QTest::mouseClick(tile, Qt::LeftButton, {}, tile->rect().center());
    ASSERT_TRUE(spinUntil([] { return currentRouteName() == routePath(RouteId::shopCoupons); }, 15000))
        << currentRouteName().toStdString();
    QString couponid;
    // The coupons page names its rows by the held coupon's couponid, not by the promotion's id
    // used for the claim button. Should the buyer hold several, the last one is taken.
    for (const auto& h : shop.promos.held)
        if (h.sn == QLatin1String(kBuyer)) couponid = h.couponid;
    ASSERT_TRUE(spinUntil([&] { return shown(QStringLiteral("shop_coupon_") + couponid) != nullptr; }, 15000));
    ShopCouponsController* page = tryFind<ShopCouponsController>();
    ASSERT_NE(page, nullptr);
    // The platform section loads on its own call: a loaded machine gets a minute for it.
    EXPECT_TRUE(spinUntil([&] { return shown(QStringLiteral("shop_coupons_platform")) != nullptr; }, 60000))
        << "the demo's running platform coupons";
    shot(QStringLiteral("buyer_coupons"));
}

}  // namespace zk::test
