// The shop shell over stand-in tab pages: the first tab comes from the route
// (a guest gets home), only shown tabs are built, the cart reloads only when
// it is visited again, and a sign-out drops the pages that need an account.
#include "features/shop/shell/ui/shop_shell_view.h"

#include "support/test_util.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>

#include <gtest/gtest.h>

namespace zk::test {

class ShopShellViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Returns a callable that takes whatever arguments a factory passes. The lambdas below
        // copy it, since page itself is gone when SetUp returns; the names are string literals, so
        // the captured pointers stay valid.
        auto page = [this](const char* name) {
            return [this, name](auto&&...) -> QWidget* {
                built << QString::fromLatin1(name);
                return new QLabel(QString::fromLatin1(name));
            };
        };
        parts.homePage = [this, page](std::function<bool()>, QWidget*) { return page("home")(); };
        parts.homeBody = [this, page](std::function<bool()>, QWidget*) { return page("body")(); };
        parts.cartTab = [this, page](const Rx<int>*, QWidget*) { return page("cart")(); };
        parts.meHeader = [this, page](QWidget*) { return page("header")(); };
        parts.loggedIn = [this] { return signedIn.get(); };
        // The same value is given twice: loggedIn answers a question asked now, while the flag
        // lets the shell notice a change, which the sign-out test depends on.
        parts.loggedInFlag = &signedIn;
    }
    // The shell gets the address of the fixture's parts, so it must be destroyed before the
    // fixture; the tests keep it in a local variable.
    std::unique_ptr<ShopShellView> open(QString routeTab) {
        ShopShellArgs args;
        args.parts = &parts;
        args.routeTab = std::move(routeTab);
        return std::make_unique<ShopShellView>(std::move(args));
    }
    ShopShellParts parts;
    Rx<bool> signedIn{true};
    QStringList built;
};

TEST_F(ShopShellViewTest, TheRoutesTabIsBuiltAloneAndAGuestGetsHome) {
    auto shell = open(QStringLiteral("cart"));
    EXPECT_EQ(shell->tab(), 2);
    EXPECT_EQ(built, QStringList{"cart"}) << "no other tab page until it is shown";
    EXPECT_NE(shell->findChild<QWidget*>(QStringLiteral("shop_tab_2")), nullptr);
    // The old shell goes before the sign-in changes; left alive, it would react to the sign-out
    // itself and build pages of its own.
    shell.reset();

    signedIn.set(false);
    built.clear();
    shell = open(QStringLiteral("cart"));
    EXPECT_EQ(shell->tab(), 0);
    EXPECT_EQ(built, QStringList{"home"});
    shell->onTab(1);
    EXPECT_EQ(shell->tab(), 0) << "a guest's tap goes to the login, the shell stays";
    EXPECT_FALSE(shell->built(1));
    shell.reset();
    signedIn.set(true);
    EXPECT_EQ(open(QStringLiteral("wallet"))->tab(), 0) << "a name of no tab";
}

// The counter in numbers: home to cart is the first visit and leaves 0, cart to cart leaves 0, and
// cart to home to cart makes 1. A freshly built cart page needs no reload, so the first visit does
// not count.
TEST_F(ShopShellViewTest, TheCartReloadsOnlyWhenVisitedAgain) {
    auto shell = open({});
    ASSERT_EQ(shell->tab(), 0);
    shell->onTab(2);
    EXPECT_EQ(shell->cartRefresh().get(), 0) << "the first visit";
    shell->onTab(2);
    EXPECT_EQ(shell->cartRefresh().get(), 0) << "the tab already shown";
    shell->onTab(0);
    shell->onTab(2);
    EXPECT_EQ(shell->cartRefresh().get(), 1);
    EXPECT_EQ(built.count(QStringLiteral("cart")), 1) << "kept while hidden";
}

TEST_F(ShopShellViewTest, ASignOutDropsTheAccountsTabsAndShowsHome) {
    auto shell = open(QStringLiteral("me"));
    ASSERT_EQ(shell->tab(), 3);
    // Now both account tabs, 2 and 3, have a page while home has none yet, so the sign-out has two
    // pages to drop and one to build.
    shell->onTab(2);
    ASSERT_NE(shell->page(3), nullptr);
    // A QPointer turns null when its widget is destroyed, which tells a deleted page from one the
    // shell merely let go of.
    QPointer<QWidget> me = shell->page(3);
    QPointer<QWidget> cart = shell->page(2);
    signedIn.set(false);
    // Widgets released with deleteLater wait for an event loop, and none runs here, so their
    // delete events are delivered by hand before the checks.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(shell->tab(), 0);
    EXPECT_EQ(shell->page(2), nullptr);
    EXPECT_EQ(shell->page(3), nullptr);
    EXPECT_TRUE(me.isNull() && cart.isNull()) << "their pages are gone";
    EXPECT_NE(shell->page(0), nullptr) << "home is built when a sign-out shows it";
    built.clear();
    signedIn.set(true);
    shell->onTab(3);
    EXPECT_TRUE(built.contains(QStringLiteral("header"))) << "built afresh after a new sign-in";
    EXPECT_NE(shell->page(3), nullptr);
    EXPECT_NE(shell->page(3), me.data());
}

}  // namespace zk::test
