// The favourites page as the composed app builds it, against the test peer's
// marketplace: a guest's favourites live on the device and go from the page
// without a server call; after signing in the page lists what the guest chose
// from the server, and switching one off there reaches the server.
#include "core/registry.h"
#include "core/translator.h"
#include "layout/ui/appbar_widget.h"
#include "layout/ui/root_window.h"
#include "routing/app_pages.h"
#include "core/router/router.h"
#include "routing/navigation.h"
#include "services/account/auth/auth_service.h"
#include "services/shop/kit/shop_services.h"
#include "support/composed_app_test.h"
#include "support/test_util.h"
#include "widgets/ui/app_swipe_delete.h"
#include "widgets/ui/app_tab_strip.h"

#include <QAbstractButton>
#include <QToolButton>

#include <gtest/gtest.h>

namespace zk::shop_fav_wiring_test {

constexpr const char* kSn = "1001";

class ShopFavWiringTest : public test::ComposedAppTest {
protected:
    void installPeer() override { kex.setSessionSn(QString::fromLatin1(kSn)); }

    // Swipes a row's delete, looked up again each turn.
    bool deleteRow(const QString& id) {
        AppSwipeDelete* row = shown<AppSwipeDelete>(QStringLiteral("shopfav_row_") + id);
        if (!row || !row->action()) return false;
        row->action()->click();
        return true;
    }
    bool showTab(int index) {
        AppTabStrip* tabs = shown<AppTabStrip>(QStringLiteral("shopfav_tabs"));
        if (!tabs || !tabs->tab(index)) return false;
        tabs->tab(index)->click();
        return true;
    }
};

TEST_F(ShopFavWiringTest, AGuestsFavouritesGoFromTheDeviceAndReachTheAccountAtSignIn) {
    window = test::await(composeApp({}));
    ASSERT_NE(window, nullptr);
    ASSERT_NO_FATAL_FAILURE(passTheLockSetUp());
    ASSERT_FALSE(HasFatalFailure());
    ShopServices& services = find<ShopServices>();
    const peer::ShopPeer::Product& product = shop.products()[0];
    const peer::ShopPeer::Store& kept = shop.stores()[1];
    const peer::ShopPeer::Store& dropped = shop.stores()[2];
    ASSERT_TRUE(services.guestFav().set(1, product.merchantid, product.productid, true));
    ASSERT_TRUE(services.guestFav().set(2, kept.merchantid, {}, true));
    ASSERT_TRUE(services.guestFav().set(2, dropped.merchantid, {}, true));

    // As a guest: the device's favourites, switched off on the device.
    ASSERT_TRUE(openRoute(RouteId::shopFav, {{QStringLiteral("tab"), QStringLiteral("stores")}}));
    ASSERT_TRUE(shown<QWidget>(QStringLiteral("shopfav_row_") + kept.merchantid));
    ASSERT_TRUE(deleteRow(dropped.merchantid));
    ASSERT_TRUE(test::spinUntil([&] { return !services.guestFav().isOn(2, dropped.merchantid); }));
    EXPECT_TRUE(services.guestFav().isOn(2, kept.merchantid));
    EXPECT_EQ(shop.favs.lists + shop.favs.sets, 0) << "a guest's favourites never reach the server";

    // Registering brings them into the account, and the page lists them from there.
    ASSERT_NO_FATAL_FAILURE(signIn(QString::fromLatin1(kSn)));
    ASSERT_TRUE(test::spinUntil([&] {
        return find<AuthService>().loggedIn().get() && !services.guestData().pendingFor(QString::fromLatin1(kSn));
    }, 15000));
    EXPECT_EQ(shop.merges.favs.value(kSn).size(), 2);
    // The product's and the store's own pages read them from the account too.
    EXPECT_TRUE(test::await(services.browse().productDetail(product.merchantid, product.productid, {}, std::nullopt)).faved);
    EXPECT_EQ(test::await(services.browse().storeInfo(kept.merchantid, {}, std::nullopt)).value("followed", false), true);
    ASSERT_TRUE(openRoute(RouteId::shopFav));
    const QString productId = product.merchantid + QLatin1Char(':') + product.productid;
    ASSERT_TRUE(shown<QWidget>(QStringLiteral("shopfav_row_") + productId, 10000));
    ASSERT_TRUE(showTab(1));
    ASSERT_TRUE(shown<QWidget>(QStringLiteral("shopfav_row_") + kept.merchantid, 10000));
    EXPECT_EQ(shown<QWidget>(QStringLiteral("shopfav_row_") + dropped.merchantid, 0), nullptr);

    // Signed in, switching off reaches the server.
    ASSERT_TRUE(deleteRow(kept.merchantid));
    ASSERT_TRUE(test::spinUntil([&] { return shop.favs.sets == 1; }));
    ASSERT_TRUE(test::spinUntil([&] {
        const auto held = shop.merges.favs.value(kSn);
        return std::none_of(held.begin(), held.end(), [&](const auto& f) { return f.kind == 2; });
    }));
}

TEST_F(ShopFavWiringTest, ASwitchedOffShopIsAFailedLoadWithARetry) {
    window = test::await(composeApp({}));
    ASSERT_NE(window, nullptr);
    ASSERT_NO_FATAL_FAILURE(unlockAndSignIn(QString::fromLatin1(kSn)));
    ASSERT_FALSE(HasFatalFailure());
    shop.merges.favs[kSn] = {{1, shop.products()[3].merchantid, shop.products()[3].productid, 5}};
    shop.favs.featureOff = true;
    ASSERT_TRUE(openRoute(RouteId::shopFav));
    QAbstractButton* retry = nullptr;
    ASSERT_TRUE(test::spinUntil([&] {
        QWidget* error = shown<QWidget>(QStringLiteral("shopfav_error"), 0);
        retry = error ? error->findChild<QAbstractButton*>() : nullptr;
        return retry != nullptr;
    }, 10000));
    shop.favs.featureOff = false;
    retry->click();
    EXPECT_TRUE(shown<QWidget>(QStringLiteral("shopfav_row_") + shop.products()[3].merchantid + QLatin1Char(':') +
                               shop.products()[3].productid, 10000));
}

// The page stands in the app's bar like the other shop pages; in selection
// the bar's close and the window's back leave selection first and keep the
// page, a second back leaves it.
TEST_F(ShopFavWiringTest, BackLeavesSelectionBeforeThePage) {
    window = test::await(composeApp({}));
    ASSERT_NE(window, nullptr);
    ASSERT_NO_FATAL_FAILURE(passTheLockSetUp());
    ASSERT_FALSE(HasFatalFailure());
    ShopServices& services = find<ShopServices>();
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(services.guestFav().set(1, shop.products()[i].merchantid, shop.products()[i].productid, true));
    Router& router = find<Router>();
    ASSERT_TRUE(openRoute(RouteId::shopHome));
    ASSERT_TRUE(test::spinUntil([&] { return router.top() && router.top()->path == routePath(RouteId::shopHome); }));
    ASSERT_TRUE(openRoute(RouteId::shopFav));
    auto onFav = [&] { return router.top() && router.top()->path == routePath(RouteId::shopFav); };
    ASSERT_TRUE(test::spinUntil(onFav));
    ASSERT_TRUE(shown<QToolButton>(QStringLiteral("shopfav_back")));
    EXPECT_EQ(window->findChildren<QWidget*>(QStringLiteral("shopfav_bar_title")).size(), 0) << "no title row of its own";

    auto enterAll = [&] {
        QAbstractButton* select = enabled<QAbstractButton>(QStringLiteral("shopfav_select"));
        ASSERT_NE(select, nullptr);
        select->click();
        QAbstractButton* all = enabled<QAbstractButton>(QStringLiteral("shopfav_select_all"));
        ASSERT_NE(all, nullptr);
        all->click();
        ASSERT_TRUE(test::spinUntil([&] {
            AppbarWidget* bar = shown<AppbarWidget>(QStringLiteral("appbar"), 0);
            return bar && bar->titleText() == zk::tr(QStringLiteral("shopsel_selected_n"), {{QStringLiteral("n"), QStringLiteral("3")}});
        }));
    };
    // The bar's close in selection.
    ASSERT_NO_FATAL_FAILURE(enterAll());
    ASSERT_FALSE(HasFatalFailure());
    QToolButton* cancel = shown<QToolButton>(QStringLiteral("shopfav_select_cancel"));
    ASSERT_NE(cancel, nullptr);
    cancel->click();
    ASSERT_TRUE(shown<QToolButton>(QStringLiteral("shopfav_back")));
    EXPECT_TRUE(onFav());
    EXPECT_EQ(shown<QWidget>(QStringLiteral("shopfav_check_") + shop.products()[0].merchantid + QLatin1Char(':') +
                                 shop.products()[0].productid, 0),
              nullptr);

    // The window's back (Esc, the mouse's back button).
    ASSERT_NO_FATAL_FAILURE(enterAll());
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_TRUE(window->systemBack());
    ASSERT_TRUE(shown<QToolButton>(QStringLiteral("shopfav_back")));
    EXPECT_TRUE(onFav()) << "the first back only left selection";
    EXPECT_TRUE(window->systemBack());
    EXPECT_TRUE(test::spinUntil([&] { return !onFav(); }));
    EXPECT_EQ(router.top()->path, routePath(RouteId::shopHome));
    EXPECT_EQ(services.guestFav().items(1).size(), 3) << "leaving selection removes nothing";
}

}  // namespace zk::shop_fav_wiring_test
