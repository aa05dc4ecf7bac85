/*
 * Drives the real shells and the root window through a router and checks what a user would meet:
 * the page shown, the app bar's text, where back leads, and the answer a closed page gives its
 * opener. Opening a location runs the route's bindings, then builds the shell view and the page in
 * its outlet, so fixture hooks and ShellParts must be set before the open that reads them. Plain
 * pages and overlays lie above the routes, and back works down through them before the route stack
 * moves. Part of this happens on a later turn of the event loop, so tests spin before they check
 * it.
 */
#include "core/translator.h"
#include "widgets/kit_ports.h"
#include "routing/guards.h"
#include "routing/navigation.h"
#include "core/feature_gate/feature_gate.h"
#include "layout/ui/home_header.h"
#include "layout/ui/shell_outlet.h"
#include "layout_test_env.h"
#include "layout/ui/appbar_widget.h"
#include "widgets/ui/drawer_widget.h"
#include "widgets/ui/elided_label.h"
#include "widgets/ui/hide_during_video_fullscreen.h"
#include "layout/ui/pay_scan_fab.h"
#include "widgets/ui/overlay/overlay_host.h"
#include "layout/ui/pay_appbar_widget.h"
#include "layout/ui/pay_bottom_bar_widget.h"
#include "widgets/ui/list_builders.h"
#include "widgets/ui/title_widget.h"

#include <QKeyEvent>
#include <QLabel>
#include <QVBoxLayout>
#include <QPushButton>
#include <QStackedWidget>
#include <QPaintEvent>
#include <QTest>
#include <QToolButton>

#include <map>

#include <gtest/gtest.h>

#include "core/keep_captures.h"
#include "core/uncaught_error.h"
#include "support/frame_end.h"
#include "support/test_util.h"

namespace zk {
namespace {

using test::MainPageCtrl;
using test::ShellFixture;

// Each test gets a fresh route tree, router and window.
class ShellsTest : public ::testing::Test {
protected:
    // Lets events queued so far run before the test body starts, so they cannot arrive in the
    // middle of its first steps.
    void SetUp() override { QTest::qWait(0); }
    // One pass over the pending events. Without a running event loop this does not carry out
    // deleteLater, so tests that need a view gone send the DeferredDelete events themselves.
    void spin() { QCoreApplication::processEvents(); }
    ShellFixture f;
};

// Each outlet shows just the next entry below its own. On the branch "/", "/main", "/wallet" the
// root outlet gets main and the main outlet gets wallet. The result is empty where the branch ends
// at the outlet, or where the outlet, such as "/pay", is not on the branch.
TEST(ShellPickTest, PicksTheOutletsPartOfTheBranch) {
    auto wallet = test::routeEntry(QStringLiteral("/wallet"));
    auto main = test::routeEntry(QStringLiteral("/main"), {wallet});
    auto root = test::routeEntry(QStringLiteral("/"), {main});
    const std::vector<const RouteEntry*> full{root.get(), main.get(), wallet.get()};
    const std::vector<const RouteEntry*> shellOnly{root.get(), main.get()};
    struct Case {
        std::vector<const RouteEntry*> branch;
        QString outlet;
        std::vector<const RouteEntry*> want;
    } cases[] = {
        {full, QStringLiteral("/"), {main.get()}},
        {full, QStringLiteral("/main"), {wallet.get()}},
        {shellOnly, QStringLiteral("/"), {main.get()}},
        {shellOnly, QStringLiteral("/main"), {}},
        {full, QStringLiteral("/pay"), {}},
    };
    for (const auto& c : cases) EXPECT_EQ(ShellOutlet::shellPick(c.branch, c.outlet), c.want) << c.outlet.toStdString();
}

// The page's controller writes its title and action while it is built, and both must turn up in
// the shell's app bar.
TEST_F(ShellsTest, MainShellShowsPageAndForwardsItsTitleAndActions) {
    int tapped = 0;
    // Set before the open, since the binding copies the hook when it builds the controller.
    f.walletSetup = [&](MainPageCtrl& c) { c.setActions({ActionItem(QIcon(), [&] { ++tapped; }, QStringLiteral("t"))}); };
    f.router->open(QStringLiteral("/main/wallet"));
    auto* shell = f.shellView<MainLayoutView>();
    ASSERT_NE(shell, nullptr);
    EXPECT_NE(f.pageShown(QStringLiteral("/main/wallet")), nullptr);
    EXPECT_EQ(shell->appbar()->titleText(), QStringLiteral("Wallet page"));
    // The button is found by its place in the action list, counted from 0.
    auto* act = shell->findChild<QToolButton*>(QStringLiteral("appbar_action_0"));
    ASSERT_NE(act, nullptr);
    act->click();
    EXPECT_EQ(tapped, 1);
}

TEST_F(ShellsTest, ShellAloneShowsDefaultChildAndShellTitle) {
    // The location names no page inside the shell, so the outlet falls back to a child. The
    // settings route binds no controller, so the title checked below is the shell's own.
    f.router->open(QStringLiteral("/main"));
    auto* shell = f.shellView<MainLayoutView>();
    ASSERT_NE(shell, nullptr);
    EXPECT_NE(f.pageShown(QStringLiteral("/main/settings")), nullptr);
    EXPECT_EQ(shell->appbar()->titleText(), QStringLiteral("settings"));
}

TEST_F(ShellsTest, ShellViewAndPagesBelowAreKeptWhilePagesShareTheShell) {
    f.router->open(QStringLiteral("/main/settings"));
    auto* shell = f.shellView<MainLayoutView>();
    QWidget* settings = f.pageShown(QStringLiteral("/main/settings"));
    ASSERT_NE(settings, nullptr);
    f.router->open(QStringLiteral("/main/wallet"));
    EXPECT_EQ(f.shellView<MainLayoutView>(), shell);
    // The covered page is hidden, not destroyed: after the step back the same pointer is shown
    // again, so what the user had done in it is kept.
    EXPECT_EQ(f.pageShown(QStringLiteral("/main/settings")), nullptr);
    EXPECT_TRUE(f.router->back());
    spin();
    EXPECT_EQ(f.pageShown(QStringLiteral("/main/settings")), settings);
    EXPECT_EQ(shell->outlet()->currentView(), settings);
}

TEST_F(ShellsTest, ReplacedShellControllerGetsAFreshShellView) {
    f.router->open(QStringLiteral("/main/settings"));
    // A QPointer, because the old view may be deleted during the replace. It then reads as null
    // instead of dangling.
    QPointer<MainLayoutView> old = f.shellView<MainLayoutView>();
    // Replacing the whole stack also drops the old shell controller. Both locations lie under
    // "/main", yet keeping the view would leave it bound to a controller that is gone.
    f.router->replaceAll(QStringLiteral("/main/wallet"));
    auto* shell = f.shellView<MainLayoutView>();
    ASSERT_NE(shell, nullptr);
    EXPECT_NE(shell, old.data());

    EXPECT_EQ(shell->appbar()->titleText(), QStringLiteral("Wallet page"));
    EXPECT_NE(f.pageShown(QStringLiteral("/main/wallet")), nullptr);
}

// The guard decides for both ways back, the app bar's button and the Escape key. A refusal leaves
// the location and the depth of 2 as they were; once allow is true the same button pops to "/top".
TEST_F(ShellsTest, MainBackHonoursTheBackGuard) {
    bool allow = false;
    int asked = 0;
    f.walletSetup = [&](MainPageCtrl& c) {
        // The closure refers to asked and allow, so the test can change the answer without
        // installing a new guard.
        c.setBackGuard(makeBackGuard([&]() -> QCoro::Task<bool> {
            ++asked;
            co_return allow;
        }));
    };
    f.router->open(QStringLiteral("/top"));
    f.router->open(QStringLiteral("/main/wallet"));
    auto* back = f.shellView<MainLayoutView>()->appbar()->backButton();
    back->click();
    spin();
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(f.router->currentLocation(), QStringLiteral("/main/wallet"));
    // Escape goes through the same guard.
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(f.window->centralWidget(), &esc);
    spin();
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(f.router->depth(), 2);
    allow = true;
    back->click();
    // The guard is a coroutine, so the pop may follow the click on a later turn.
    ASSERT_TRUE(test::spinUntil([&] { return f.router->depth() == 1; }));
    EXPECT_EQ(f.router->currentLocation(), QStringLiteral("/top"));
}

TEST_F(ShellsTest, MainBackWithoutGuardOnSinglePageLandsOnHomeTarget) {
    f.router->open(QStringLiteral("/main/settings"));
    // Worked out with the same helper the code under test relies on, as the landing place for
    // "/home" need not be "/home" itself.
    const QString target = offAllTarget(QStringLiteral("/home"));
    f.shellView<MainLayoutView>()->appbar()->backButton()->click();
    ASSERT_TRUE(test::spinUntil([&] { return f.router->currentLocation() == target; }));
    // The lone page is replaced, not covered: a push would give a depth of 2.
    EXPECT_EQ(f.router->depth(), 1);
}

// With backHome on, back pops one page: from a depth of 3 to 2, onto "/other". After pay is opened
// again and backHome is off, back opens the tracked previous route on top instead, so the depth
// goes from 3 to 4.
TEST_F(ShellsTest, PayBackGoesHomeOrToThePreviousRoute) {
    f.router->open(QStringLiteral("/top"));
    f.router->open(QStringLiteral("/other"));
    f.router->open(QStringLiteral("/pay/pay_home"));
    auto* pay = f.shellView<PayLayoutView>();
    ASSERT_NE(pay, nullptr);
    EXPECT_EQ(pay->appbar()->titleText(), QStringLiteral("scan"));
    // backHome on: one step back on the root stack.
    pay->appbar()->backButton()->click();
    EXPECT_EQ(f.router->currentLocation(), QStringLiteral("/other"));
    f.router->open(QStringLiteral("/pay/pay_home"));
    find<PayLayoutController>().backHome().set(false);
    // Copied before the click, since that navigation may itself change what the tracker holds.
    const QString previous = f.tracker->previous().get();
    // Differs from "/other", the page directly below, so the check after the click can tell
    // opening the previous route from popping.
    EXPECT_EQ(previous, QStringLiteral("/top"));
    f.shellView<PayLayoutView>()->appbar()->backButton()->click();
    EXPECT_EQ(f.router->currentLocation(), previous);
    EXPECT_EQ(f.router->depth(), 4);
}

TEST_F(ShellsTest, PayTabsFollowTheRouteAndSwitchInPlace) {
    f.router->open(QStringLiteral("/pay/pay_home"));
    auto* tabs = f.shellView<PayLayoutView>()->tabs();
    QStringList want;
    // The expected tabs come from the widget's own list. The test pins its two ends and leaves
    // what lies between them open.
    for (const PayTab& tab : PayBottomBarWidget::visibleTabs()) want << tab.route;
    EXPECT_EQ(want.front(), QStringLiteral("/pay/pay_home"));
    EXPECT_EQ(want.back(), QStringLiteral("/pay/pay_me"));
    // A tab's object name is "pay_tab_" followed by its full route.
    auto* home = tabs->findChild<NavItem*>(QStringLiteral("pay_tab_/pay/pay_home"));
    ASSERT_NE(home, nullptr);
    EXPECT_TRUE(home->isSelected());
    auto* me = tabs->findChild<QAbstractButton*>(QStringLiteral("pay_tab_/pay/pay_me"));
    ASSERT_NE(me, nullptr);
    me->click();
    EXPECT_EQ(f.router->currentLocation(), QStringLiteral("/pay/pay_me"));
    EXPECT_EQ(f.router->depth(), 1);  // tabs switch in place
}

TEST_F(ShellsTest, PickerScannerKeepsPayChrome) {
    // Must come before the scanner is opened, as its controller takes the flag when it is built.
    f.scanAsPicker = true;
    f.router->open(QStringLiteral("/pay/pay_home"));
    // Written straight to the shell, so that the scanner's own title "scan" would be noticed if it
    // got through.
    find<PayLayoutController>().title().set(QStringLiteral("Pay"));
    f.router->open(QStringLiteral("/pay/scan"));
    EXPECT_NE(f.pageShown(QStringLiteral("/pay/scan")), nullptr);
    EXPECT_EQ(f.shellView<PayLayoutView>()->appbar()->titleText(), QStringLiteral("Pay"));
}

TEST_F(ShellsTest, HomeShowsTheFirstTabOfThePlan) {
    f.router->open(QStringLiteral("/home"));
    EXPECT_NE(f.pageShown(QStringLiteral("/home/dashboard")), nullptr);
    // Replaces the default choice, which gave the dashboard above. The stack is then replaced, so
    // that the shell is built anew and asks for its first tab again.
    findOrPut<ShellParts>().home.firstTab = [] { return QStringLiteral("/home/my"); };
    f.router->replaceAll(QStringLiteral("/home"));
    EXPECT_NE(f.pageShown(QStringLiteral("/home/my")), nullptr);
}

// The heading shows the shell's title. The login page has no controller, so the shell's own
// "login" stands; the register page's controller sets "register" from its onInit, and the same
// shell view picks that up without being rebuilt.
TEST_F(ShellsTest, GuideHeadingFollowsThePageTitle) {
    f.router->open(QStringLiteral("/guide"));
    auto* guide = f.shellView<GuideLayoutView>();
    ASSERT_NE(guide, nullptr);
    EXPECT_NE(f.pageShown(QStringLiteral("/guide/login")), nullptr);
    EXPECT_EQ(guide->heading()->text(), QStringLiteral("login"));
    guide->findChild<QAbstractButton*>(QStringLiteral("guide_link_register"))->click();
    EXPECT_EQ(f.router->currentLocation(), QStringLiteral("/guide/registrar"));
    EXPECT_EQ(f.shellView<GuideLayoutView>(), guide);
    EXPECT_EQ(guide->heading()->text(), QStringLiteral("register"));
}

// Each call to systemBack undoes one thing, from the top down: the dialog, the drawer under it,
// the step the page added itself, and last the route. The route depth stays at 2 until the last of
// these, and with "/top" alone on the stack the answer is false.
TEST_F(ShellsTest, SystemBackClosesDrawerThenDialogThenGoesBack) {
    f.router->open(QStringLiteral("/top"));
    f.router->open(QStringLiteral("/guide/login"));
    f.window->show();
    auto* guide = f.shellView<GuideLayoutView>();
    guide->findChild<QToolButton*>(QStringLiteral("appbar_drawer"))->click();
    EXPECT_TRUE(guide->drawer()->isOpen());
    // Pushed after the drawer was opened, so the first back has to choose between the two.
    f.window->overlay()->push(new QLabel(QStringLiteral("dialog")));
    EXPECT_TRUE(f.window->systemBack());
    EXPECT_FALSE(f.window->overlay()->hasOverlay());
    EXPECT_TRUE(guide->drawer()->isOpen());
    EXPECT_TRUE(f.window->systemBack());
    EXPECT_FALSE(guide->drawer()->isOpen());
    EXPECT_EQ(f.router->depth(), 2);
    // A page's own back step is taken before the stack moves.
    bool searchClosed = false;
    ShellOutlet::addLocalHistory(f.pageShown(QStringLiteral("/guide/login")), [&] { searchClosed = true; });
    EXPECT_TRUE(f.window->systemBack());
    EXPECT_TRUE(searchClosed);
    EXPECT_EQ(f.router->depth(), 2);
    EXPECT_TRUE(f.window->systemBack());
    EXPECT_EQ(f.router->currentLocation(), QStringLiteral("/top"));
    // Nothing is left to undo, and the caller is told so instead of the last page being popped.
    EXPECT_FALSE(f.window->systemBack());
}

// A page asks its outlet to close it, and the root outlet turns that into a step of the router.
// Two requests from the same page must take the depth from 2 to 1 and no further.
TEST_F(ShellsTest, PopInsideRootOutletBecomesOneRootBackStep) {
    f.router->open(QStringLiteral("/top"));
    f.router->open(QStringLiteral("/other"));
    QWidget* page = f.pageShown(QStringLiteral("/other"));
    ASSERT_NE(page, nullptr);
    ShellOutlet::requestPop(page);
    ShellOutlet::requestPop(page);  // same build: not forwarded twice
    // The step is taken on a later turn, not inside requestPop.
    ASSERT_TRUE(test::spinUntil([&] { return f.router->depth() == 1; }));
    spin();
    EXPECT_EQ(f.router->currentLocation(), QStringLiteral("/top"));
    // The only page left lands on the home target instead.
    ShellOutlet::requestPop(f.pageShown(QStringLiteral("/top")));
    const QString target = offAllTarget(QStringLiteral("/home"));
    ASSERT_TRUE(test::spinUntil([&] { return f.router->currentLocation() == target; }));
}

// The same request from a page inside "/main" must not move the root stack, although there is a
// page below to go back to.
TEST_F(ShellsTest, PopInsideAShellIsRefused) {
    f.router->open(QStringLiteral("/top"));
    f.router->open(QStringLiteral("/main/settings"));
    ShellOutlet::requestPop(f.pageShown(QStringLiteral("/main/settings")));
    // A forwarded request would take effect on a later turn, so two turns pass before the depth is
    // checked.
    spin();
    spin();
    EXPECT_EQ(f.router->depth(), 2);
}

// Covers the order in which safeBack looks for something to close: a page of the route stack, then
// a plain page or dialog above the last route, and last the landing route in place of the stack.
TEST_F(ShellsTest, SafeBackTakesItsThreeSteps) {
    // 1. Two pages: back on the root stack with the result.
    f.router->open(QStringLiteral("/top"));
    // Two layers on purpose: an empty optional means the waiter has not been answered, while an
    // empty any inside it means it was answered without a value.
    std::optional<std::any> got;
    // A coroutine lambda reads its captures from the closure object, not from its own frame, so
    // the closure has to live for as long as the wait is suspended.
    auto waiter = keepCaptures([&]() -> QCoro::Task<> { got = co_await f.router->push(QStringLiteral("/other")); });
    auto task = waiter();
    safeBack(QStringLiteral("/home"), std::any(7));
    ASSERT_TRUE(test::spinUntil([&] { return got.has_value(); }));
    EXPECT_EQ(std::any_cast<int>(*got), 7);
    // 2. One page with a plain page above it: the plain page closes with the result.
    std::optional<std::any> plainGot;
    auto plainWaiter = keepCaptures([&]() -> QCoro::Task<> {
        plainGot = co_await f.window->pushPlain(QStringLiteral("pick"), {}, new QLabel, {});
    });
    auto plainTask = plainWaiter();
    // The route stack holds just "/top", so what can be popped here is the plain page.
    EXPECT_TRUE(f.window->canPop());
    safeBack(QStringLiteral("/home"), std::any(QStringLiteral("picked")));
    ASSERT_TRUE(test::spinUntil([&] { return plainGot.has_value(); }));
    EXPECT_EQ(std::any_cast<QString>(*plainGot), QStringLiteral("picked"));
    // The value went to the plain page's opener and the route below did not move.
    EXPECT_EQ(f.router->currentLocation(), QStringLiteral("/top"));
    // A dialog above the root page closes too.
    auto dialog = f.window->overlay()->open(new QLabel(QStringLiteral("d")));
    safeBack(QStringLiteral("/home"), std::any(3));
    EXPECT_FALSE(f.window->overlay()->hasOverlay());
    EXPECT_EQ(f.router->currentLocation(), QStringLiteral("/top"));
    // 3. Nothing above: the stack is replaced with the landing route.
    safeBack(QStringLiteral("/home"));
    EXPECT_EQ(f.router->currentLocation(), offAllTarget(QStringLiteral("/home")));
}

}  // namespace
}  // namespace zk

namespace zk {
namespace {

TEST_F(ShellsTest, FloatingLayersStepAsideForFullscreenVideoAndStayBelowPlainPages) {
    f.router->open(QStringLiteral("/top"));
    f.window->show();
    auto* bubble = new QLabel(QStringLiteral("bubble"));
    f.window->addFloatingLayer(bubble, true);
    EXPECT_TRUE(bubble->isVisible());
    // This state is static and shared by the whole process, so it is set back below; otherwise
    // layers in later tests would start out hidden.
    HideDuringVideoFullscreen::setFullscreen(true);
    EXPECT_FALSE(bubble->isVisible());
    HideDuringVideoFullscreen::setFullscreen(false);
    auto* plain = new QLabel(QStringLiteral("picker"));
    auto task = f.window->pushPlain(QStringLiteral("pick"), {}, plain, {});
    const auto kids = f.window->centralWidget()->children();
    // Qt paints siblings in the order of the child list, later ones on top. The parents are
    // compared because bubble and page each sit in a holder, and it is the holders that are
    // stacked in the central widget.
    EXPECT_GT(kids.indexOf(plain->parentWidget()), kids.indexOf(bubble->parentWidget()));
    // Closes the page, so its waiter is answered while the window still exists.
    f.window->pop();
}

// A layer that hid itself and hides again whenever it is resized while it has
// nothing to show, holding an opaque box at its top-left corner.
class SelfHidingLayer : public QWidget {
public:
    // Hidden by its own call, before it has a parent. The box covers 108 by 148 pixels from the
    // corner, so the test's point (10, 10) lies inside it.
    SelfHidingLayer() {
        hide();
        auto* box = new QLabel(this);
        box->setAutoFillBackground(true);
        box->setGeometry(0, 0, 108, 148);
    }

protected:
    // Hides again in the middle of whatever resized it, so whoever shows or lays out the layer
    // meets a state that changes under its hands.
    void resizeEvent(QResizeEvent*) override { hide(); }
};

// What paints a widget gets.
class PaintLog : public QObject {
public:
    // Adds up the repainted regions, in the coordinates of the watched widget.
    QRegion painted;
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint) painted += static_cast<QPaintEvent*>(e)->region();
        // False lets the event go on, so the widget still paints as usual.
        return false;
    }
};

// Qt skips painting what an opaque widget above covers. A layer that is hidden but still counted
// as visible would therefore leave a dead corner on the page below, and this test watches that
// corner.
TEST_F(ShellsTest, ALayerThatHidItselfStaysOutOfSightAndThePageBelowRepaints) {
    f.router->open(QStringLiteral("/top"));
    auto* layer = new SelfHidingLayer;
    f.window->addFloatingLayer(layer, false);
    f.window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(f.window.get()));
    spin();
    EXPECT_TRUE(layer->isHidden());
    EXPECT_FALSE(layer->isVisible()) << "hidden but counted as visible";
    QWidget* central = f.window->centralWidget();
    const QPoint corner(10, 10);
    // childAt passes over hidden widgets, so it must find something of the page and not the
    // layer's box.
    QWidget* below = central->childAt(corner);
    ASSERT_NE(below, nullptr);
    EXPECT_FALSE(layer->isAncestorOf(below));
    PaintLog log;
    below->installEventFilter(&log);
    below->update();
    // The log holds regions local to the widget, so the point is translated from the central
    // widget first.
    const QPoint local = below->mapFrom(central, corner);
    EXPECT_TRUE(test::spinUntil([&] { return log.painted.contains(local); })) << "the corner never repaints";
    below->removeEventFilter(&log);
}

TEST_F(ShellsTest, ShellsBuildThePartsOtherAreasPutIn) {
    // Taken by reference: the views look up this same object when they are built, so it has to be
    // filled before "/home" is opened.
    ShellParts& parts = findOrPut<ShellParts>();
    // Makes a part factory that leaves its name on the widget it builds, for findChild to look up.
    // The pointer may be captured as it stands because string literals live as long as the
    // program.
    const auto named = [](const char* name) {
        return [name](QWidget* parent) -> QWidget* {
            auto* w = new QLabel(QString::fromLatin1(name), parent);
            w->setObjectName(QString::fromLatin1(name));
            return w;
        };
    };
    parts.home.bar = named("home_bar");
    parts.home.centreFab = named("home_centre");

    f.router->replaceAll(QStringLiteral("/home"));
    auto* home = f.shellView<HomeLayoutView>();
    auto* bar = home->findChild<QLabel*>(QStringLiteral("home_bar"));
    ASSERT_NE(bar, nullptr);
    // The bar's frame docks the centre button beside the bar, not inside it.
    auto* centre = home->findChild<QLabel*>(QStringLiteral("home_centre"));
    ASSERT_NE(centre, nullptr);
    EXPECT_EQ(centre->parentWidget()->objectName(), QStringLiteral("bottom_bar_frame"));
}

TEST_F(ShellsTest, HomeHeaderOpensTheDrawerOfItsShell) {
    f.router->replaceAll(QStringLiteral("/home"));
    auto* home = f.shellView<HomeLayoutView>();
    ASSERT_NE(home, nullptr);
    // Given the outlet as its parent, so the header sits inside the shell whose drawer it must
    // open. The outlet also owns it.
    auto* header = new HomeHeader(home->outlet());
    ASSERT_FALSE(home->drawer()->isOpen());
    auto* avatar = header->findChild<QToolButton*>(QStringLiteral("home_header_avatar"));
    ASSERT_NE(avatar, nullptr);
    avatar->click();
    EXPECT_TRUE(home->drawer()->isOpen());
    EXPECT_NE(header->findChild<QToolButton*>(QStringLiteral("home-notice")), nullptr);
    // Without a parent there is no shell to be found, and openDrawer reports false.
    HomeHeader alone;
    EXPECT_FALSE(alone.openDrawer()) << "outside a home shell";
}

// The first press takes the depth from 1 to 2. openScan gets the current location as its argument,
// and when that is already the scanner it must leave the stack at 2.
TEST_F(ShellsTest, PayScanEntryOpensTheScannerOnce) {
    f.router->open(QStringLiteral("/pay/pay_home"));
    auto* scan = f.shellView<PayLayoutView>()->findChild<QAbstractButton*>(QStringLiteral("pay_tab_scan"));
    ASSERT_NE(scan, nullptr);
    scan->click();
    EXPECT_EQ(f.router->currentLocation(), QStringLiteral("/pay/scan"));
    EXPECT_EQ(f.router->depth(), 2);
    // On the scanner the entry opens no second one.
    PayBottomBarWidget::openScan(f.router->currentLocation());
    EXPECT_EQ(f.router->depth(), 2);
}

TEST_F(ShellsTest, PayTabsKeepTheScanButtonWhenHidden) {
    // Set before the shell is opened, which asks for it while it is being built.
    findOrPut<ShellParts>().pay.scanShown = [] { return false; };
    f.router->open(QStringLiteral("/pay/pay_home"));
    auto* pay = f.shellView<PayLayoutView>();
    // The button object still exists, so code holding it keeps a valid pointer; it is just hidden,
    // and no scan entry is left among the tabs.
    EXPECT_TRUE(pay->scanFab()->isHidden());
    EXPECT_EQ(pay->tabs()->findChild<QWidget*>(QStringLiteral("pay_tab_scan")), nullptr);
}

}  // namespace
}  // namespace zk

namespace zk {
namespace {

// Destroying the window must not leave an opener waiting for ever: it hears an empty value, the
// same as for a page closed without a choice.
TEST(RootWindowTest, ClosingTheWindowAnswersOpenPlainPagesWithNothing) {
    ShellFixture f;
    f.router->open(QStringLiteral("/top"));
    std::optional<std::any> got;
    auto waiter = keepCaptures([&]() -> QCoro::Task<> { got = co_await f.window->pushPlain(QStringLiteral("pick"), {}, new QLabel, {}); });
    auto task = waiter();
    f.window.reset();
    ASSERT_TRUE(test::spinUntil([&] { return got.has_value(); }, 1000));
    // The outer optional is set, so the waiter ran; the any inside it is empty, so no value was
    // made up.
    EXPECT_FALSE(got->has_value());
}

// Awaits a plain page or a dialog as its opener does, nobody awaiting it in turn.
QCoro::Task<> awaitAnswer(QCoro::Task<std::any> shown, test::FrameEnd, std::map<QString, std::any>* got, QString name) {
    (*got)[name] = co_await std::move(shown);
}

// The app's end deletes the window with pages and dialogs still open, or closed
// with their answer still due on the next turn, and no turn after it: each
// waiter hears at once what it was to hear, and its frame ends.
TEST(RootWindowTest, ClosingTheWindowAnswersEveryWaiterAtOnce) {
    ShellFixture f;
    f.router->open(QStringLiteral("/top"));
    int ended = 0;
    std::map<QString, std::any> got;
    // Starts a wait that nobody holds. The name is turned into a QString passed by value, so the
    // coroutine's frame keeps a copy of it.
    const auto wait = [&](QCoro::Task<std::any> shown, const char* name) {
        runDetached(awaitAnswer(std::move(shown), test::FrameEnd(&ended), &got, QString::fromLatin1(name)));
    };
    wait(f.window->pushPlain(QStringLiteral("kept"), {}, new QLabel, {}), "plain open");
    wait(f.window->pushPlain(QStringLiteral("picked"), {}, new QLabel, {}), "plain closed");
    // Takes the topmost plain page, "picked", and leaves "kept" open. The overlay gets the same
    // mixture below, so the window goes with one open and one closed of each kind.
    ASSERT_TRUE(f.window->pop(std::any(QStringLiteral("picked"))));
    wait(f.window->overlay()->open(new QLabel), "dialog open");
    wait(f.window->overlay()->open(new QLabel), "dialog closed");
    ASSERT_TRUE(f.window->overlay()->closeTop(std::any(7)));
    ASSERT_TRUE(got.empty()) << "the closed ones answer on the next turn";

    // No event loop turn follows, so answers still due have to be delivered by the destruction
    // itself.
    f.window.reset();

    EXPECT_EQ(ended, 4);
    // Checked before the lookups: operator[] on a map adds an empty any for a missing name, and an
    // unanswered "plain open" would then pass as answered with nothing.
    ASSERT_EQ(got.size(), 4u);
    EXPECT_FALSE(got[QStringLiteral("plain open")].has_value());
    EXPECT_EQ(std::any_cast<QString>(got[QStringLiteral("plain closed")]), QStringLiteral("picked"));
    EXPECT_FALSE(got[QStringLiteral("dialog open")].has_value());
    EXPECT_EQ(std::any_cast<int>(got[QStringLiteral("dialog closed")]), 7);
}

// A picker over an editor over a record: none of them stays, and each waiter
// hears the page closed without a value; the route page and a dialog stay.
TEST(RootWindowTest, ClosingThePlainPagesClosesEveryOneButLeavesTheRoutesAndDialogs) {
    ShellFixture f;
    f.router->open(QStringLiteral("/top"));
    const int depth = f.router->depth();
    // QPointers turn null on deletion, which is how the test later sees that the pages are gone
    // and not just hidden.
    std::vector<QPointer<QWidget>> pages;
    int answered = 0;
    int empty = 0;
    const auto waitOn = keepCaptures([&](const char* name) -> QCoro::Task<> {
        auto* w = new QLabel(QString::fromLatin1(name));
        pages.emplace_back(w);
        const std::any got = co_await f.window->pushPlain(QString::fromLatin1(name), {}, w, {});
        ++answered;
        // Counts the answers without a value. Three answers and a count of 3 mean that no opener
        // took the closing for a choice.
        empty += got.has_value() ? 0 : 1;
    });
    // The tasks are kept in variables while their waits are suspended. Each call adds one page,
    // hence a plainCount of 3.
    auto record = waitOn("record");
    auto editor = waitOn("editor");
    auto picker = waitOn("picker");
    ASSERT_EQ(f.window->plainCount(), 3);
    f.window->overlay()->push(new QLabel);

    f.window->closePlainPages();
    EXPECT_EQ(f.window->plainCount(), 0);
    // The stack lies over the route page, so once it is empty it has to hide or it would go on
    // covering that page.
    EXPECT_TRUE(f.window->findChild<QStackedWidget*>(QStringLiteral("plain_pages"))->isHidden());
    ASSERT_TRUE(test::spinUntil([&] { return answered == 3; }, 1000));
    EXPECT_EQ(empty, 3);
    // The pages are released through deleteLater, so the deletions are carried out here before the
    // pointers are checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    for (const QPointer<QWidget>& p : pages) EXPECT_TRUE(p.isNull());
    EXPECT_EQ(f.router->depth(), depth);
    EXPECT_TRUE(f.window->overlay()->hasOverlay());
    f.window->closePlainPages();  // none left: nothing happens
    EXPECT_EQ(f.window->plainCount(), 0);
}

TEST(RootWindowTest, TheTitleAndTheLateStepsComeAfterTheFirstFrameAndTheTitleFollowsTheLanguage) {
    // Joins key and language, so "title@en_US" tells both which text was asked for and which
    // language was in force.
    struct Table : Translator {
        QString lang = QStringLiteral("en_US");
        QString languageCode() const override { return lang; }
        QString translate(const QString& key, const QMap<QString, QString>&) const override {
            return key + QLatin1Char('@') + lang;
        }
    } table;
    ShellFixture f;
    // Both the registry and the kit's port point at this local table; both are cleared at the end
    // of the test, before it goes.
    Registry::instance().bind<Translator>(&table);
    kitPorts().translator = &table;
    // The title comes after the first frame: nothing in that frame reads a text.
    // The steps asked for before it run in the same turn as the title, in order.
    QStringList late;
    f.window->afterFirstFrame([&] { late << f.window->windowTitle(); });
    f.window->afterFirstFrame([&] { late << QStringLiteral("second"); });
    // Neither a title nor a step may come while the window is not shown, even when the event loop
    // turns.
    EXPECT_TRUE(f.window->windowTitle().isEmpty());
    QCoreApplication::processEvents();
    EXPECT_TRUE(late.isEmpty()) << "nothing runs before the window shows";
    f.window->show();
    EXPECT_TRUE(test::spinUntil([&] { return f.window->windowTitle() == QStringLiteral("title@en_US"); }, 30000));
    // The first entry is the title as its step saw it, which shows that the title was set before
    // the steps ran and that they kept the order they were given in.
    EXPECT_EQ(late, (QStringList{QStringLiteral("title@en_US"), QStringLiteral("second")}));
    // Once the frame has come, a step runs at once; a second show runs nothing again.
    f.window->afterFirstFrame([&] { late << QStringLiteral("after"); });
    f.window->hide();
    f.window->show();
    QCoreApplication::processEvents();
    // Three entries, one for each step given. Had the second show repeated the early steps, there
    // would be five.
    EXPECT_EQ(late.size(), 3);
    EXPECT_EQ(late.last(), QStringLiteral("after"));
    table.lang = QStringLiteral("zh_CN");
    QEvent first(QEvent::LanguageChange);
    // Sent straight to the window, so the new title must be there as soon as the call returns. The
    // later change goes to the application and needs spinning.
    QCoreApplication::sendEvent(f.window.get(), &first);
    EXPECT_EQ(f.window->windowTitle(), QStringLiteral("title@zh_CN"));
    table.lang = QStringLiteral("ms_MY");
    QEvent change(QEvent::LanguageChange);
    QCoreApplication::sendEvent(qApp, &change);  // as a language switch does; windows hear it posted
    EXPECT_TRUE(test::spinUntil([&] { return f.window->windowTitle() == QStringLiteral("title@ms_MY"); }, 1000));
    kitPorts().translator = nullptr;
    Registry::instance().remove<Translator>();
}

}  // namespace
}  // namespace zk

namespace zk {
namespace {

// Leaving a page or closing a plain page moves the focus on as any other focus
// change; hiding a view that holds it would hand it on as a Tab press, which
// makes the next control draw its keyboard focus ring.
TEST_F(ShellsTest, LeavingAPageMovesTheFocusWithoutATabPress) {
    // Makes a page with two buttons named after it, such as "/formA1" and "/formA2", so the test
    // can tell which page and which button has the focus.
    auto form = [](const QString& name) {
        auto entry = test::routeEntry(name);
        entry->page = [name](const RoutePage&, QWidget* parent) {
            auto* page = new QWidget(parent);
            page->setObjectName(name);
            auto* col = new QVBoxLayout(page);
            for (int i = 1; i <= 2; ++i) {
                auto* b = new QPushButton(name, page);
                b->setObjectName(name + QString::number(i));
                col->addWidget(b);
            }
            return page;
        };
        return entry;
    };
    // Added after the router was built. The router works on the same tree, so the new routes can
    // be opened at once.
    f.root->children.push_back(form(QStringLiteral("/formA")));
    f.root->children.push_back(form(QStringLiteral("/formB")));
    struct TabFocusLog : QObject {
        QStringList got;
        // Installed on the application, so it sees the focus events of every widget. It notes just
        // those that arrive as Tab or Backtab and lets them all pass.
        bool eventFilter(QObject* o, QEvent* e) override {
            if (e->type() == QEvent::FocusIn) {
                const auto reason = static_cast<QFocusEvent*>(e)->reason();
                if (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason) got << o->objectName();
            }
            return false;
        }
    } log;
    f.window->show();
    f.window->activateWindow();
    // Qt gives a widget the focus only in an active window, so the checks below need this first.
    ASSERT_TRUE(QTest::qWaitForWindowActive(f.window.get()));
    f.router->open(QStringLiteral("/formA"));
    spin();
    auto* a2 = f.window->findChild<QPushButton*>(QStringLiteral("/formA2"));
    ASSERT_NE(a2, nullptr);
    // The mouse is given as the reason, so the log, installed afterwards, starts from a focus that
    // no Tab press brought.
    a2->setFocus(Qt::MouseFocusReason);
    ASSERT_TRUE(a2->hasFocus());
    qApp->installEventFilter(&log);

    f.router->replace(QStringLiteral("/formB"));
    spin();
    // Deleting the old page could move the focus as well, so it is done before the log is read.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(log.got.isEmpty()) << log.got.join(u',').toStdString();
    // The focus must not be lost either: it lands on the first button of the new page.
    EXPECT_EQ(QApplication::focusWidget(), f.window->findChild<QPushButton*>(QStringLiteral("/formB1")))
        << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString() + " " +
                                              QApplication::focusWidget()->metaObject()->className()
                                        : std::string("none"));

    auto* plain = new QPushButton(QStringLiteral("plain"));
    plain->setObjectName(QStringLiteral("plain"));
    auto task = f.window->pushPlain(QStringLiteral("pick"), {}, plain, {});
    spin();
    plain->setFocus(Qt::MouseFocusReason);
    ASSERT_TRUE(plain->hasFocus());
    // Closing the plain page hands the focus back to the route page below, again without a Tab
    // reason in the log.
    EXPECT_TRUE(f.window->pop());
    spin();
    EXPECT_TRUE(log.got.isEmpty()) << log.got.join(u',').toStdString();
    EXPECT_EQ(QApplication::focusWidget(), f.window->findChild<QPushButton*>(QStringLiteral("/formB1")));
    qApp->removeEventFilter(&log);
}

// The page's builder navigates away before it has returned a widget. The inner replace finishes
// first, and the widget that the outer build then delivers must not be shown over "/top".
TEST_F(ShellsTest, PageThatNavigatesWhileBuiltLeavesTheNewTopShown) {
    auto bounce = test::routeEntry(QStringLiteral("/bounce"));
    bounce->page = [](const RoutePage&, QWidget* parent) {
        // Runs inside open, so the outlet is asked for a new page while it is still building this
        // one.
        tryFind<Router>()->replace(QStringLiteral("/top"));
        auto* l = new QLabel(parent);
        l->setObjectName(QStringLiteral("/bounce"));
        return l;
    };
    f.root->children.push_back(bounce);
    f.router->open(QStringLiteral("/bounce"));
    EXPECT_EQ(f.router->currentLocation(), QStringLiteral("/top"));
    EXPECT_NE(f.pageShown(QStringLiteral("/top")), nullptr);
    EXPECT_EQ(f.pageShown(QStringLiteral("/bounce")), nullptr);
}

}  // namespace
}  // namespace zk
