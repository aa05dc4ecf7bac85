// The bars of pages that are not in this build and of the pay shell: a page
// inside a shell whose bar names its pages (the IM shell among them) shows its
// title there with a way back; the pay bar names the page shown; toasts and
// banners rest under the top bar and beside an open drawer.
#include "app/startup/ui/app_composition.h"

#include "core/net/session_gateway.h"
#include "core/registry.h"
#include "core/router/router.h"
#include "core/snackbar_util.h"
#include "core/translator.h"
#include "layout/ui/appbar_widget.h"
#include "layout/ui/home_header.h"
#include "layout/ui/pay_appbar_widget.h"
#include "peer/home_peer.h"
#include "routing/app_pages.h"
#include "routing/boot_state.h"
#include "services/account/auth/auth_service.h"
#include "support/composed_app_test.h"
#include "support/signed_in_gateway.h"
#include "support/test_util.h"
#include "widgets/ui/drawer_widget.h"
#include "widgets/ui/overlay/snackbar_card.h"

#include <QToolButton>

#include <gtest/gtest.h>

namespace zk::shell_bars_test {

using SignedIn = test::SignedInGateway;

// The fixture composes the whole app against a home peer, waits for the boot to finish, and only
// then puts a signed-in session in place of the app's own. The tests steer by the router and read
// the result from the widgets found under the window.
class ShellBarsTest : public test::ComposedAppTest {
protected:
    void installPeer() override { home.install(peer); }
    void SetUp() override {
        // A fatal assertion in the base SetUp returns from that function alone. Without this
        // wrapper the lines below would go on with a half-built fixture.
        ASSERT_NO_FATAL_FAILURE(test::ComposedAppTest::SetUp());
        window = test::await(composeApp({}));
        ASSERT_TRUE(window);
        window->show();
        // The session is swapped after the boot gate, so the boot itself still runs with the
        // gateway the app composed.
        ASSERT_TRUE(test::spinUntil([] { return bootState().bootGateReleased; }, 10000));
        session = std::make_unique<SignedIn>(find<AuthService>());
        // The registry and AppPages each hold the gateway, so both are pointed at the new one.
        // They get a bare pointer; the fixture stays the owner.
        Registry::instance().bind<SessionGateway>(session.get());
        AppPages::setSession(session.get());
    }
    void TearDown() override {
        // TearDown also runs when SetUp failed early, so the service may not be registered. Where
        // it is, both places go back to it before the fixture's session is destroyed; otherwise
        // they would keep a pointer to a dead object.
        if (Registry::instance().tryFind<AuthService>()) {
            Registry::instance().bind<SessionGateway>(&find<AuthService>());
            AppPages::setSession(&find<AuthService>());
        }
        test::ComposedAppTest::TearDown();
    }

    std::unique_ptr<SignedIn> session;
    peer::HomePeer home;
};

// The search starts at the widget itself and climbs its parents; null gives false.
bool inImShell(const QWidget* w) {
    for (const QWidget* p = w; p; p = p->parentWidget())
        if (p->objectName() == QLatin1String("im_layout")) return true;
    return false;
}

TEST_F(ShellBarsTest, APageNotInThisBuildInsideTheImShellHasTheShellsBarWithItsTitleAndBack) {
    Router& router = find<Router>();
    // This page comes first so that the back button has a known place to return to.
    router.open(QStringLiteral("/main/system"));
    ASSERT_TRUE(test::spinUntil([&] { return router.currentLocation() == QLatin1String("/main/system"); }));
    router.open(QStringLiteral("/im/backup"));
    AppbarWidget* bar = nullptr;
    ASSERT_TRUE(test::spinUntil([&] {
        // The pointer lives outside the lambda for the failure text and the click below. It is
        // cleared on each poll so that a bar from an earlier poll is never kept.
        bar = nullptr;
        for (auto* b : window->findChildren<AppbarWidget*>())
            if (b->isVisible() && inImShell(b)) bar = b;
        return bar != nullptr && bar->titleText() == zk::tr(QStringLiteral("backup_title"));
    })) << "no IM bar titled on " << router.currentLocation().toStdString() << ": "
        << (bar ? bar->titleText().toStdString() : std::string("(none)"));
    // The page brings no bar of its own under the shell's.
    for (auto* b : window->findChildren<AppbarWidget*>())
        EXPECT_FALSE(b->isVisible() && b->parentWidget() &&
                     b->parentWidget()->objectName() == QLatin1String("page_unavailable_view"));
    // The null check comes first in the condition, so a bar without a back button fails here
    // rather than crashing at the click.
    ASSERT_TRUE(bar->backButton() && bar->backButton()->isVisible());
    bar->backButton()->click();
    EXPECT_TRUE(test::spinUntil([&] { return router.currentLocation() == QLatin1String("/main/system"); }))
        << router.currentLocation().toStdString();
}

TEST_F(ShellBarsTest, ThePayBarNamesThePageShown) {
    Router& router = find<Router>();
    // When no pay bar is visible the placeholder text is returned, and so appears in the failure
    // message.
    const auto payTitle = [&]() -> QString {
        for (auto* b : window->findChildren<PayAppbarWidget*>())
            if (b->isVisible()) return b->titleText();
        return QStringLiteral("(no pay bar)");
    };
    router.open(QStringLiteral("/pay/pay_home"));
    EXPECT_TRUE(test::spinUntil([&] { return payTitle() == zk::tr(QStringLiteral("pay_home")); })) << payTitle().toStdString();
    router.open(QStringLiteral("/pay/payment"));
    EXPECT_TRUE(test::spinUntil([&] { return payTitle() == zk::tr(QStringLiteral("payment")); })) << payTitle().toStdString();
    // Going back must change the title as well, not just opening a page.
    router.back();
    EXPECT_TRUE(test::spinUntil([&] { return payTitle() == zk::tr(QStringLiteral("pay_home")); })) << payTitle().toStdString();
}

// A message card (a chat message's banner, a toast) rests under the page's top
// bar, whichever bar that is, so its back button and title stay in reach; and
// beside an open drawer rather than over it, also when the drawer opens while
// the card shows.
TEST_F(ShellBarsTest, CardsRestUnderTheTopBarAndBesideAnOpenDrawer) {
    Router& router = find<Router>();
    QWidget* central = window->centralWidget();
    const auto banner = [] {
        BannerOptions o;
        o.durationMs = 600000;  // it stays while the test looks
        SnackbarUtil::banner(QStringLiteral("See you at eight"), QStringLiteral("Echo"), o);
    };
    // A card on its way out can still be visible, so dismissing cards are passed over. The result
    // is null when none is left, which the callers check.
    const auto card = [&]() -> SnackbarCard* {
        for (auto* c : central->findChildren<SnackbarCard*>())
            if (c->isVisible() && !c->isDismissing()) return c;
        return nullptr;
    };
    // Bars, cards and the drawer's panel have different parents; mapping to the central widget
    // makes their rectangles comparable.
    const auto inCentral = [&](const QWidget* w) { return QRect(w->mapTo(central, QPoint(0, 0)), w->size()); };
    // The lower edge of the bars shown at the top of the window.
    const auto barBottom = [&] {
        int bottom = 0;
        for (QWidget* b : window->findChildren<QWidget*>()) {
            if (!b->isVisible() || !(qobject_cast<AppbarWidget*>(b) || qobject_cast<PayAppbarWidget*>(b) || qobject_cast<HomeHeader*>(b)))
                continue;
            // Only bars that start at the very top count. QRect::bottom() is the last row inside,
            // so a bar at 0 that is 56 high has bottom 55 and gives 56, the first free row. With
            // no such bar the result stays 0.
            if (const QRect r = inCentral(b); r.top() == 0) bottom = std::max(bottom, r.bottom() + 1);
        }
        return bottom;
    };
    const auto atRest = [&] {
        SnackbarCard* c = card();
        // The test for a bar above 0 matters: without it a card at y 0 would pass while no bar is
        // shown yet.
        return c && barBottom() > 0 && c->y() >= barBottom() && c->geometry().right() < central->width();
    };
    // The order counts: /home is last because the drawer part below looks for the visible home
    // header.
    for (const char* route : {"/main/system", "/pay/pay_home", "/home"}) {
        SCOPED_TRACE(route);
        router.open(QString::fromLatin1(route));
        ASSERT_TRUE(test::spinUntil([&] { return router.currentLocation() == QLatin1String(route) && barBottom() > 0; }));
        banner();
        EXPECT_TRUE(test::spinUntil(atRest)) << "the card at " << (card() ? card()->y() : -1) << ", the bar down to " << barBottom();
    }
    if (!qEnvironmentVariable("ZK_TEST_SHOTS").isEmpty()) window->grab().save(test::shotPath(QStringLiteral("card-under-bar")));

    HomeHeader* header = nullptr;
    for (HomeHeader* h : window->findChildren<HomeHeader*>())
        if (h->isVisible()) header = h;
    ASSERT_TRUE(header);
    // The drawer is fetched only if opening it succeeded, so the assertion below covers both
    // steps.
    DrawerWidget* drawer = DrawerWidget::openNearest(header) ? DrawerWidget::openDrawerIn(window) : nullptr;
    ASSERT_TRUE(drawer) << "the home shell's drawer";
    const auto besideDrawer = [&] {
        SnackbarCard* c = card();
        // A panel from 0 that is 300 wide has right() 299, so the card may start at 300 at the
        // earliest.
        return c && c->x() >= inCentral(drawer->panel()).right() + 1 && c->geometry().right() < central->width();
    };
    // The text reads the drawer's panel, so it may only be built after the drawer was asserted; a
    // missing card shows as -1.
    const auto where = [&] {
        return QStringLiteral("card at %1 (%2 wide), drawer to %3 of %4")
            .arg(card() ? card()->x() : -1)
            .arg(card() ? card()->width() : -1)
            .arg(inCentral(drawer->panel()).right())
            .arg(central->width())
            .toStdString();
    };
    // The banner from the last pass of the loop is still up because of its long duration, so this
    // checks a card that was there before the drawer.
    EXPECT_TRUE(test::spinUntil(besideDrawer)) << "the card shown moves aside as the drawer opens; " << where();
    banner();
    EXPECT_TRUE(test::spinUntil(besideDrawer)) << "a new card comes beside the drawer; " << where();
    if (!qEnvironmentVariable("ZK_TEST_SHOTS").isEmpty()) window->grab().save(test::shotPath(QStringLiteral("card-beside-drawer")));
    drawer->close();
    EXPECT_TRUE(test::spinUntil([&] { return card() && card()->x() < inCentral(drawer->panel()).right(); }))
        << "the whole width again once it closes";
}

}  // namespace zk::shell_bars_test
