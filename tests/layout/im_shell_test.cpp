// The "/im" shell: which tab a route belongs to, the way back to a tab's root,
// the tabs' counts and the chrome the IM pages hold.
#include "layout/im_layout_controller.h"
#include "layout/ui/appbar_widget.h"
#include "layout/ui/im_layout_view.h"
#include "layout_test_env.h"
#include "widgets/ui/bottom_bar_widget.h"
#include "widgets/ui/list_builders.h"

#include <gtest/gtest.h>

namespace zk::im_shell_test {

using test::labelPage;
using test::lazyBinding;
using test::routeEntry;

TEST(ImTabsTest, ARouteBelongsToTheLongestKeyItEqualsOrContinuesWithASlash) {
    // Tab 0 is the fallback as well: "/im/friendx" continues a key without a slash, "/im/unknown"
    // and the empty route match none, and all give 0. "/im/friend/42" continues with a slash and
    // stays in tab 1. A query is ignored.
    const struct {
        const char* route;
        int tab;
    } cases[] = {
        {"/im/list", 0},         {"/im/chat", 0},          {"/im/contacts", 1},   {"/im/add-friend", 1},
        {"/im/friend", 1},       {"/im/groups", 1},        {"/im/group", 1},      {"/im/group-new", 1},
        {"/im/group-find", 1},   {"/im/settings", 2},      {"/im/device-pair", 2}, {"/im/backup", 2},
        // Its own key, not "/im/group" continued.
        {"/im/group-new", 1},
        {"/im/friend/42", 1},    {"/im/friendx", 0},       {"/im", 0},            {"/im/unknown", 0},
        {"/im/settings?from=list", 2}, {"", 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ImLayoutController::tabOf(QString::fromUtf8(c.route)), c.tab) << c.route;
    }
    EXPECT_EQ(ImLayoutController::rootOf(0), QStringLiteral("/im/list"));
    EXPECT_EQ(ImLayoutController::rootOf(1), QStringLiteral("/im/contacts"));
    EXPECT_EQ(ImLayoutController::rootOf(2), QStringLiteral("/im/settings"));
    // An index beyond the tabs, above or below, falls back to the root of the list.
    EXPECT_EQ(ImLayoutController::rootOf(7), QStringLiteral("/im/list"));
    EXPECT_EQ(ImLayoutController::rootOf(-1), QStringLiteral("/im/list"));
}

TEST(ImTabsTest, PopToTheTabRootStopsAtEightStepsOrWhenABackStepDoesNotShorten) {
    // Of the five paths only "/im/list" and "/im/chat" count here; shellDepth counts "/im" itself
    // too. "/imx/list" counts in neither, so a shared beginning is not enough.
    EXPECT_EQ(ImLayoutController::imDepth({QStringLiteral("/home"), QStringLiteral("/im"), QStringLiteral("/im/list"),
                                           QStringLiteral("/im/chat"), QStringLiteral("/imx/list")}),
              2);
    EXPECT_EQ(ImLayoutController::shellDepth({QStringLiteral("/home"), QStringLiteral("/im"), QStringLiteral("/im/list"),
                                              QStringLiteral("/im/chat"), QStringLiteral("/imx/list")}),
              3);
    // With depth 5 the loop goes back four times and stops at 1, as there is nothing left above
    // the root. With depth 10 the limit of eight ends it at 2. In the last case depth stays 6
    // after one step; that step still counts, and the loop ends instead of spinning.
    const struct {
        int depth;
        bool shrinks;
        int steps;
        int depthAfter;
    } cases[] = {
        {10, true, 8, 2},  // at most eight steps
        {5, true, 4, 1},   // stops below 2
        {1, true, 0, 1},   // nothing to pop
        {6, false, 1, 6},  // a step that does not shorten ends it at once
    };
    for (const auto& c : cases) {
        // popWhileDeeper reads the depth and steps back through the two callbacks, so a plain int
        // can take the router's part. backs proves that the returned number matches the steps
        // really made.
        int depth = c.depth;
        int backs = 0;
        const int steps = ImLayoutController::popWhileDeeper([&] { return depth; },
                                                             [&] {
                                                                 ++backs;
                                                                 if (c.shrinks) --depth;
                                                             });
        EXPECT_EQ(steps, c.steps) << c.depth;
        EXPECT_EQ(backs, c.steps) << c.depth;
        EXPECT_EQ(depth, c.depthAfter) << c.depth;
    }
}

TEST(ImTabsTest, ACountShowsFromOneAndAsNinetyNinePlusFromAHundred) {
    const struct {
        int count;
        const char* text;
    } cases[] = {{-3, ""}, {0, ""}, {1, "1"}, {99, "99"}, {100, "99+"}, {150, "99+"}};
    for (const auto& c : cases) EXPECT_EQ(NavItem::countText(c.count), QString::fromUtf8(c.text)) << c.count;
}

// A page inside "/im" that holds the shell's chrome instead of deriving from it.
class ImPageCtrl : public BaseController {
public:
    // The chrome writes through the slot it is given, so the slot has to outlive the page
    // controller.
    explicit ImPageCtrl(const ShellSlot* slot) : chrome(slot) {}
    void onInit() override {
        BaseController::onInit();
        // The page enters before it writes: title, avatar and menu must count as this page's, so
        // that the shell can give an earlier page its own bar back.
        chrome.enterPage();
        chrome.setTitle(QStringLiteral("Alice"));
        chrome.setTitleAvatar(TitleAvatar{QStringLiteral("1001"), {}, QStringLiteral("Alice")});
        chrome.setMenus({MenuItem{}});
    }
    ImPageChrome chrome;
};

class ImShellFixture {
public:
    ImShellFixture() {
        // Child routes are relative to "/im": mid(3) turns "/im/list" into "/list" for the entry,
        // while the label page keeps the full name, by which a test finds it.
        auto page = [](const char* name) {
            auto e = routeEntry(QString::fromUtf8(name).mid(3));
            e->page = labelPage(QString::fromUtf8(name));
            return e;
        };
        auto chat = routeEntry(QStringLiteral("/chat"));
        chat->page = [](const RoutePage&, QWidget* parent) {
            // The result is dropped because only the effect matters: the binding is lazy, so this
            // lookup is what creates the controller and lets onInit write the title, avatar and
            // menu.
            find<ImPageCtrl>();
            auto* l = new QLabel(QStringLiteral("chat"), parent);
            l->setObjectName(QStringLiteral("/im/chat"));
            return l;
        };
        // Page and shell controller meet in shells.im: the chrome gets this slot, and the shell's
        // binding makes its controller through the same one. With another slot the page's title
        // would not reach this shell.
        chat->bindings.push_back(lazyBinding<ImPageCtrl>([this] { return std::make_unique<ImPageCtrl>(&shells.im); }));
        auto im = routeEntry(QStringLiteral("/im"), {page("/im/list"), chat, page("/im/contacts"), page("/im/settings"),
                                                     page("/im/friend")});
        // parts is read when the shell page is built, so a test that wants an avatar builder must
        // set it before it first opens an "/im" route.
        im->page = [this](const RoutePage&, QWidget* parent) {
            return new ImLayoutView(find<ImLayoutController>(), parts, parent);
        };
        im->bindings.push_back(lazyBinding<ImLayoutController>([this] { return shells.im.make<ImLayoutController>(); }));
        auto top = routeEntry(QStringLiteral("/top"));
        top->page = labelPage(QStringLiteral("/top"));
        root = routeEntry(QStringLiteral("/"), {top, im});
        root->page = [](const RoutePage&, QWidget* parent) {
            return new RootLayoutView(find<RootLayoutController>(), parent);
        };
        root->bindings.push_back(lazyBinding<RootLayoutController>([] { return std::make_unique<RootLayoutController>(); }));
        router = std::make_unique<Router>(root, Registry::instance());
        // The registry gets plain pointers; the fixture goes on owning the router and the window.
        Registry::instance().bind<Router>(router.get());
        window = std::make_unique<RootWindow>(router.get());
        Registry::instance().bind<RootNavigator>(window.get(), {}, false, window.get());
        Registry::instance().bind<PageViewHost>(window->pages());
        parts.unread = &unread;
        parts.requests = &requests;
    }
    // The window goes before the router it was built on. The other members follow in reverse
    // order, so the counts that parts points at go last.
    ~ImShellFixture() {
        window.reset();
        router.reset();
    }
    // Null while no shell is shown. isVisibleTo asks whether the view would show with its window,
    // which the fixture never puts on screen.
    ImLayoutView* view() const {
        for (auto* v : window->findChildren<ImLayoutView*>())
            if (v->isVisibleTo(window.get())) return v;
        return nullptr;
    }
    NavItem* tab(int i) const {
        ImLayoutView* v = view();
        if (!v) return nullptr;
        // A rebuilt bar's old items stay, hidden, until their deletion runs.
        for (NavItem* item : v->tabs()->findChildren<NavItem*>(QStringLiteral("im_tab_") + QString::number(i)))
            if (item->isVisibleTo(v)) return item;
        return nullptr;
    }
    QStringList stack() const {
        QStringList out;
        for (const auto& p : router->stack()) out << p->path;
        return out;
    }

    Rx<int> unread{0};
    Rx<int> requests{0};
    ImLayoutView::Parts parts;
    ShellSlots shells;
    test::ControllerEnv env;
    RouteEntryPtr root;
    std::unique_ptr<Router> router;
    std::unique_ptr<RootWindow> window;
};

class ImShellTest : public ::testing::Test {
protected:
    ImShellFixture f;
};

TEST_F(ImShellTest, TheShellOpensOnTheListWithThreeTabsAndTheMessagesTitle) {
    f.router->open(QStringLiteral("/im"));
    ImLayoutView* v = f.view();
    ASSERT_NE(v, nullptr);
    EXPECT_NE(f.window->findChild<QWidget*>(QStringLiteral("/im/list")), nullptr);
    EXPECT_EQ(v->appbar()->titleText(), QStringLiteral("messages"));
    for (int i = 0; i < 3; ++i) ASSERT_NE(f.tab(i), nullptr) << i;
    EXPECT_TRUE(f.tab(0)->isSelected());
    // The items are counted whatever their name, so a fourth one would be noticed; hidden
    // leftovers do not count.
    int items = 0;
    for (NavItem* item : v->tabs()->findChildren<NavItem*>()) items += item->isVisibleTo(v) ? 1 : 0;
    EXPECT_EQ(items, 3);
}

TEST_F(ImShellTest, TheTabsShowTheCountsAndFollowThem) {
    f.router->open(QStringLiteral("/im/list"));
    ASSERT_NE(f.tab(0), nullptr);
    EXPECT_EQ(f.tab(0)->count(), 0);
    f.unread.set(150);
    f.requests.set(3);
    EXPECT_EQ(NavItem::countText(f.tab(0)->count()), QStringLiteral("99+"));
    EXPECT_EQ(f.tab(1)->count(), 3);
    EXPECT_EQ(f.tab(2)->count(), 0);
    f.unread.set(0);
    EXPECT_EQ(f.tab(0)->count(), 0);
}

// A message that arrives changes the unread count: the bar and its items stay
// (no new bar is built and drawn for it), only the badge follows. The bar is
// built again only when the selection moves to another tab, with the counts.
TEST_F(ImShellTest, ACountChangeKeepsTheBarAndARouteInTheSameTabToo) {
    f.router->open(QStringLiteral("/im/list"));
    ASSERT_NE(f.tab(0), nullptr);
    BottomBarWidget* bar = f.view()->tabs()->bar();
    NavItem* messages = f.tab(0);
    // Ties the pointer to the bar's own item, so the comparisons below notice a rebuilt item even
    // if it looks the same.
    ASSERT_EQ(bar->item(QStringLiteral("im_tab_0")), messages);
    const struct {
        int unread;
        int requests;
    } steps[] = {{1, 0}, {2, 0}, {150, 4}, {0, 4}, {0, 0}};
    for (const auto& s : steps) {
        f.unread.set(s.unread);
        f.requests.set(s.requests);
        EXPECT_EQ(f.view()->tabs()->bar(), bar) << s.unread;
        EXPECT_EQ(f.tab(0), messages) << s.unread;
        EXPECT_EQ(f.tab(0)->count(), s.unread);
        EXPECT_EQ(f.tab(1)->count(), s.requests);
        EXPECT_EQ(f.tab(2)->count(), 0);
    }
    // A chat opened from the list stays in the messages tab.
    f.router->open(QStringLiteral("/im/chat"));
    EXPECT_EQ(f.view()->tabs()->bar(), bar);
    // The counts change on the old bar, before the tab moves: the new bar has to start with 7 and
    // 2 and not wait for the next change. The 8 afterwards shows that it also keeps following.
    f.unread.set(7);
    f.requests.set(2);
    f.router->open(QStringLiteral("/im/contacts"));
    ASSERT_NE(f.tab(1), nullptr);
    EXPECT_NE(f.view()->tabs()->bar(), bar);
    EXPECT_TRUE(f.tab(1)->isSelected());
    EXPECT_FALSE(f.tab(0)->isSelected());
    EXPECT_EQ(f.tab(0)->count(), 7);
    EXPECT_EQ(f.tab(1)->count(), 2);
    f.unread.set(8);
    EXPECT_EQ(f.tab(0)->count(), 8);
}

TEST_F(ImShellTest, TappingTheShownTabGoesBackToItsRootAndAnotherReplacesTheRoute) {
    // An entry below the shell shows how far a tap pops: it must be left in place both times.
    f.router->open(QStringLiteral("/top"));
    f.router->open(QStringLiteral("/im/list"));
    f.router->open(QStringLiteral("/im/chat"));
    ASSERT_EQ(f.stack(), (QStringList{"/top", "/im/list", "/im/chat"}));
    ASSERT_NE(f.tab(0), nullptr);
    EXPECT_TRUE(f.tab(0)->isSelected());
    // From the chat one step back reaches the list, the root of tab 0, so the depth inside the
    // shell falls from 2 to 1 and "/top" stays.
    f.tab(0)->click();
    EXPECT_EQ(f.stack(), (QStringList{"/top", "/im/list"}));
    // Another tab replaces the shell's one entry: the history does not grow, and
    // one back leaves the shell.
    f.router->open(QStringLiteral("/im/chat"));
    // The stack is "/top", "/im/list", "/im/chat" before this tap; both shell routes give way to
    // the one contacts route.
    f.tab(1)->click();
    EXPECT_EQ(f.stack(), (QStringList{"/top", "/im/contacts"}));
    EXPECT_TRUE(f.tab(1)->isSelected());
    EXPECT_EQ(find<ImLayoutController>().tab(), 1);
}

TEST_F(ImShellTest, APageWritesTitleAvatarAndMenusToTheShellThroughItsChrome) {
    int avatars = 0;
    // Set before the first open, because the shell takes its parts when built. The lambda counts
    // by reference and names its label, so the test can find it in the bar.
    f.parts.avatar = [&](const TitleAvatar& a, QWidget* parent) {
        ++avatars;
        auto* l = new QLabel(a.name, parent);
        l->setObjectName(QStringLiteral("test_avatar"));
        return l;
    };
    f.router->open(QStringLiteral("/im/list"));
    f.router->open(QStringLiteral("/im/chat"));
    auto& shell = find<ImLayoutController>();
    EXPECT_EQ(shell.title().get(), QStringLiteral("Alice"));
    ASSERT_TRUE(shell.titleAvatar().get().has_value());
    EXPECT_EQ(shell.titleAvatar().get()->id, QStringLiteral("1001"));
    EXPECT_EQ(shell.menus().get().size(), 1);
    EXPECT_GE(avatars, 1);
    EXPECT_NE(f.view()->appbar()->findChild<QLabel*>(QStringLiteral("test_avatar")), nullptr);
}

TEST_F(ImShellTest, APageShownAgainGetsBackItsBarFromThePageThatCoveredIt) {
    f.parts.avatar = [](const TitleAvatar& a, QWidget* parent) { return new QLabel(a.name, parent); };
    f.router->open(QStringLiteral("/im/list"));
    auto& shell = find<ImLayoutController>();
    ASSERT_EQ(shell.title().get(), QStringLiteral("messages"));
    // The chat page now covers the list but does not remove it: its title, avatar and menu take
    // over the shell's bar until back() uncovers the list.
    f.router->open(QStringLiteral("/im/chat"));
    ASSERT_EQ(shell.title().get(), QStringLiteral("Alice"));
    ASSERT_TRUE(shell.titleAvatar().get().has_value());
    // Back on the list: its own title, no chat avatar or chat menu left over.
    ASSERT_TRUE(f.router->back());
    EXPECT_EQ(shell.title().get(), QStringLiteral("messages"));
    EXPECT_FALSE(shell.titleAvatar().get().has_value());
    EXPECT_TRUE(shell.menus().get().isEmpty());
    EXPECT_EQ(f.view()->appbar()->titleText(), QStringLiteral("messages"));
    // A chat opened again writes its bar as before.
    f.router->open(QStringLiteral("/im/chat"));
    EXPECT_EQ(shell.title().get(), QStringLiteral("Alice"));
    EXPECT_EQ(shell.menus().get().size(), 1);
}

}  // namespace zk::im_shell_test
