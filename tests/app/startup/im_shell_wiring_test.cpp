// The IM shell and alerts as the composed app wires them: the home bar's Chats
// cell opens "/im" with its three tabs, and the unread count the IM engine
// writes shows on the conversations tab, as the Chats cell's dot and on the
// app icon's badge.
#include "app/startup/app_extensions.h"
#include "app/startup/ui/app_composition.h"
#include "core/net/session_gateway.h"
#include "core/registry.h"
#include "core/router/router.h"
#include "layout/ui/im_layout_view.h"
#include "peer/home_peer.h"
#include "routing/app_pages.h"
#include "routing/boot_state.h"
#include "services/account/auth/auth_service.h"
#include "services/display/screen_service.h"
#include "services/chat/im/im_notifier.h"
#include "support/composed_app_test.h"
#include "support/signed_in_gateway.h"
#include "support/test_util.h"
#include "widgets/ui/list_builders.h"

#include <QAbstractButton>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPointer>

#include <gtest/gtest.h>

namespace zk::im_shell_wiring_test {

using SignedIn = test::SignedInGateway;

class ImShellWiringTest : public test::ComposedAppTest {
protected:
    void installPeer() override { home.install(peer); }
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(test::ComposedAppTest::SetUp());
        window = test::await(composeApp({}));
        ASSERT_TRUE(window);
        window->show();
        ASSERT_TRUE(test::spinUntil([] { return bootState().bootGateReleased; }, 10000));
        session = std::make_unique<SignedIn>(find<AuthService>());
        Registry::instance().bind<SessionGateway>(session.get());
        AppPages::setSession(session.get());
    }
    void TearDown() override {
        if (Registry::instance().tryFind<AuthService>()) {
            Registry::instance().bind<SessionGateway>(&find<AuthService>());
            AppPages::setSession(&find<AuthService>());
        }
        test::ComposedAppTest::TearDown();
    }

    // A picture of the pages (ZK_TEST_SHOTS) with the banners over them, as
    // the window shows them without the unlock screen a fresh profile opens.
    void shot(const QString& name) {
        // Widgets added to a shown parent show on the next turn of the loop.
        QCoreApplication::processEvents();
        QWidget* pages = shown<QWidget>(QStringLiteral("root_layout"), 0);
        if (!pages) return;
        QPixmap pm = pages->grab();
        QPainter p(&pm);
        for (QWidget* card : window->findChildren<QWidget*>(QStringLiteral("snackbar_frame"))) {
            if (card->isVisible()) card->render(&p, card->mapToGlobal(QPoint()) - pages->mapToGlobal(QPoint()));
        }
        p.end();
        pm.save(test::shotPath(name));
    }

    std::unique_ptr<SignedIn> session;
    peer::HomePeer home;
};

TEST_F(ImShellWiringTest, TheChatsCellOpensTheImShellAndTheUnreadCountReachesTabDotAndBadge) {
    Router& router = find<Router>();
    router.replaceAll(routePath(RouteId::home));
    NavItem* chats = shown<NavItem>(QStringLiteral("home_bar_cell_45"));
    ASSERT_TRUE(chats) << "no Chats cell on " << router.currentLocation().toStdString();
    EXPECT_FALSE(chats->hasDot());
    chats->click();
    ASSERT_TRUE(test::spinUntil([&] { return router.currentLocation() == routePath(RouteId::im); }))
        << router.currentLocation().toStdString();
    ImLayoutView* shell = shown<ImLayoutView>(QStringLiteral("im_layout"));
    ASSERT_TRUE(shell);
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(shown<NavItem>(QStringLiteral("im_tab_") + QString::number(i))) << i;
    EXPECT_TRUE(shown<NavItem>(QStringLiteral("im_tab_0"))->isSelected());
    shot(QStringLiteral("01-im-shell-list"));

    // The IM engine writes the count the composition root owns.
    find<AppExtensions>().imCounts.setUnread(120);
    EXPECT_EQ(NavItem::countText(shown<NavItem>(QStringLiteral("im_tab_0"))->count()), QStringLiteral("99+"));
    ScreenService& screen = find<ScreenService>();
    EXPECT_TRUE(test::spinUntil([&] { return screen.badgeParts().value(QStringLiteral("im")) == 120; }))
        << "the notifier pushes the badge once the count is quiet";
    find<AppExtensions>().imCounts.setRequests(3);
    shot(QStringLiteral("02-im-tab-counts"));
    shown<NavItem>(QStringLiteral("im_tab_1"))->click();
    ASSERT_TRUE(test::spinUntil([&] { return router.currentLocation() == routePath(RouteId::imContacts); }))
        << router.currentLocation().toStdString();
    EXPECT_TRUE(test::spinUntil([&] {
        NavItem* contacts = shown<NavItem>(QStringLiteral("im_tab_1"), 0);
        return contacts && contacts->isSelected();
    }));
    shot(QStringLiteral("03-im-contacts-tab"));
    shown<NavItem>(QStringLiteral("im_tab_0"))->click();
    ASSERT_TRUE(test::spinUntil([&] { return router.currentLocation() == routePath(RouteId::imList); }))
        << router.currentLocation().toStdString();

    router.back();
    NavItem* again = nullptr;
    ASSERT_TRUE(test::spinUntil([&] {
        again = shown<NavItem>(QStringLiteral("home_bar_cell_45"), 0);
        return again && again->hasDot();
    }));
    shot(QStringLiteral("04-home-chats-dot"));
    find<AppExtensions>().imCounts.setUnread(0);
    EXPECT_TRUE(test::spinUntil([&] {
        again = shown<NavItem>(QStringLiteral("home_bar_cell_45"), 0);
        return again && !again->hasDot();
    }));
    // The notifier is one permanent entry the IM service hands its messages.
    EXPECT_TRUE(Registry::instance().tryFind<ImNotifier>());
}

TEST_F(ImShellWiringTest, AnAnnouncedMessageShowsItsBannerInTheWindow) {
    Router& router = find<Router>();
    router.replaceAll(routePath(RouteId::im));
    ASSERT_TRUE(shown<ImLayoutView>(QStringLiteral("im_layout")));
    Conversation bob;
    bob.id = QStringLiteral("6001");
    bob.name = QStringLiteral("Bob");
    ChatMessage m;
    m.id = QStringLiteral("900");
    m.convkey = QStringLiteral("1:6001");
    m.fromsn = QStringLiteral("6001");
    m.content = QStringLiteral("Lunch at noon?");
    find<ImNotifier>().messageAnnounced(m, bob, QStringLiteral("1001"));
    QLabel* title = shown<QLabel>(QStringLiteral("snackbar_title"));
    ASSERT_TRUE(title);
    EXPECT_EQ(title->text(), QStringLiteral("Bob"));
    QLabel* text = shown<QLabel>(QStringLiteral("snackbar_message"));
    ASSERT_TRUE(text);
    EXPECT_EQ(text->text(), QStringLiteral("Lunch at noon?"));
    // The banner slides in from above; the picture waits until it is in.
    QPointer<QWidget> frame = shown<QWidget>(QStringLiteral("snackbar_frame"));
    ASSERT_TRUE(frame);
    // Another toast may replace the banner meanwhile.
    ASSERT_TRUE(test::spinUntil([&] { return !frame || frame->mapToGlobal(QPoint()).y() >= window->mapToGlobal(QPoint()).y(); }, 3000));
    shot(QStringLiteral("05-im-banner"));
}

// Tabs are switched in place, and a tab's own pages go with it: however many
// tabs were visited, and whatever was opened inside them, the back arrow
// leaves the shell in one tap.
TEST_F(ImShellWiringTest, TheBackArrowLeavesTheShellWhateverTabsWereVisited) {
    Router& router = find<Router>();
    router.replaceAll(routePath(RouteId::home));
    NavItem* chats = shown<NavItem>(QStringLiteral("home_bar_cell_45"));
    ASSERT_TRUE(chats);
    chats->click();
    ASSERT_TRUE(test::spinUntil([&] { return router.currentLocation().startsWith(routePath(RouteId::im)); }));
    const auto tap = [&](int tab, RouteId root) {
        NavItem* item = shown<NavItem>(QStringLiteral("im_tab_") + QString::number(tab));
        ASSERT_TRUE(item) << tab;
        item->click();
        ASSERT_TRUE(test::spinUntil([&] { return router.currentLocation() == routePath(root); }))
            << router.currentLocation().toStdString();
    };
    // The list's compose action opens the contacts inside the Chats tab.
    router.open(routePath(RouteId::imContacts));
    ASSERT_TRUE(test::spinUntil([&] { return router.currentLocation() == routePath(RouteId::imContacts); }));
    ASSERT_NO_FATAL_FAILURE(tap(2, RouteId::imSettings));
    router.open(routePath(RouteId::imBackup));
    ASSERT_TRUE(test::spinUntil([&] { return router.currentLocation() == routePath(RouteId::imBackup); }));
    ASSERT_NO_FATAL_FAILURE(tap(0, RouteId::imList));
    ASSERT_NO_FATAL_FAILURE(tap(1, RouteId::imContacts));
    ASSERT_NO_FATAL_FAILURE(tap(0, RouteId::imList));
    QWidget* back = nullptr;
    ASSERT_TRUE(test::spinUntil([&] {
        ImLayoutView* shell = shown<ImLayoutView>(QStringLiteral("im_layout"), 0);
        for (QWidget* w : shell ? shell->findChildren<QWidget*>(QStringLiteral("appbar_back")) : QList<QWidget*>())
            if (w->isVisible()) back = w;
        return back != nullptr;
    }));
    QStringList stack;
    for (const auto& page : router.stack()) stack << page->path;
    qobject_cast<QAbstractButton*>(back)->click();
    EXPECT_TRUE(test::spinUntil([&] { return router.currentLocation() == routePath(RouteId::home); }))
        << router.currentLocation().toStdString() << " from " << stack.join(QStringLiteral(" > ")).toStdString();
}

}  // namespace zk::im_shell_wiring_test
