// The system page's muted users through the composed app against the test
// peer: a new account finds its two muted authors, one is unmuted by its
// row's action, and the page shows the other alone; the peer keeps one mute.
#include "app/startup/app_extensions.h"
#include "app/startup/ui/register_ugc_pages_ui.h"
#include "core/uncaught_error.h"
#include "page_parts/content/ugc/ui/ugc_day_chart.h"
#include "widgets/ui/app_tab_strip.h"
#include "core/router/router.h"
#include "peer/ugc_peer.h"
#include "services/account/auth/auth_service.h"
#include "support/composed_app_test.h"
#include "support/test_util.h"
#include "widgets/ui/app_swipe_delete.h"

#include <QTest>

#include <gtest/gtest.h>

namespace zk::ugc_mutes_wiring_test {

// Walks the muted users, statistics and blocked list pages by their widgets' object names, and
// compares them with the peer's mutes and its count of requests per path. Row names are built from
// the peer's user ids, so the tests need no fixed ids. Each page is awaited before it is used,
// because its data arrives through the event loop.
const QString kSn = QStringLiteral("710001");

class UgcMutesWiringTest : public test::ComposedAppTest {
protected:
    void installPeer() override {
        kex.setSessionSn(kSn);  // the peer's sessions belong to the signed-in account
        ugc.install(peer);
        // The seeding leaves the account two mutes; the first test asserts that number before it
        // indexes them.
        ugc.seedDemo(QStringLiteral("1001"), {}, {QStringLiteral("901")});
        ugc.seedAccount(kSn);
    }
    peer::UgcPeer ugc;
};

TEST_F(UgcMutesWiringTest, TheSystemPageListsTheTwoMutedUsersAndOneIsUnmuted) {
    composeSignedIn(kSn);
    if (HasFatalFailure()) return;
    ASSERT_EQ(ugc.mutes.size(), 2);
    find<Router>().open(QStringLiteral("/main/system"));
    QPointer<QWidget> entry = shown<QWidget>(QStringLiteral("sys_ugc_mutes"), 15000);
    ASSERT_TRUE(entry) << "signed in with the unit on: the row shows";
    QTest::mouseClick(entry, Qt::LeftButton, {}, QPoint(20, entry->height() / 2));

    // Both names are taken before the unmute, which removes an entry and so shifts the peer's
    // list.
    const QString first = QStringLiteral("ugc_rel-") + ugc.mutes[0].userid;
    const QString second = QStringLiteral("ugc_rel-") + ugc.mutes[1].userid;
    ASSERT_TRUE(shown<QWidget>(QStringLiteral("ugc_mutes_page"), 15000));
    ASSERT_TRUE(shown<QWidget>(first, 15000));
    ASSERT_TRUE(shown<QWidget>(second));
    if (!qEnvironmentVariable("ZK_TEST_SHOTS").isEmpty()) window->grab().save(test::shotPath(QStringLiteral("ugc_mutes_app")));

    QPointer<AppSwipeDelete> row = shown<AppSwipeDelete>(first);
    ASSERT_TRUE(row);
    // The action belongs to the swiped-open state of the row, so the row is opened before its
    // button is clicked.
    row->open();
    row->action()->click();
    ASSERT_TRUE(test::spinUntil([&] { return ugc.posted(QStringLiteral("/ugc/unmute")) == 1 && ugc.mutes.size() == 1; },
                                15000));
    // findChildren also returns hidden widgets, so an empty result means the row is gone and not
    // merely out of sight.
    ASSERT_TRUE(test::spinUntil([&] { return window->findChildren<QWidget*>(first).isEmpty(); }));
    EXPECT_TRUE(shown<QWidget>(second));
    // With the first entry removed, the former second one now stands at index 0.
    EXPECT_EQ(QStringLiteral("ugc_rel-") + ugc.mutes[0].userid, second);
}

TEST_F(UgcMutesWiringTest, AnArticlesStatisticsAndTheOwnersBlockedListOpenFromTheComposedApp) {
    composeSignedIn(kSn);
    if (HasFatalFailure()) return;
    UgcServices& services = find<AppExtensions>().ugc;
    runDetached(openUgcStats(services, QStringLiteral("901")), QStringLiteral("test"));
    ASSERT_TRUE(shown<QWidget>(QStringLiteral("ugc_stats_page"), 15000));
    ASSERT_TRUE(shown<UgcDayChart>(QStringLiteral("ugc_stats_daily"), 15000));
    EXPECT_TRUE(shown<QWidget>(QStringLiteral("ugc_stats_cell-comments")));
    // Another window asks the peer for its own days.
    QPointer<AppTabStrip> tabs = shown<AppTabStrip>(QStringLiteral("ugc_stats_tabs"));
    ASSERT_TRUE(tabs);
    tabs->tab(2)->click();
    // Opening the page made the first request and the tab makes the second. The count shows only
    // that the peer was asked, so the chart is awaited separately.
    ASSERT_TRUE(test::spinUntil([&] { return ugc.posted(QStringLiteral("/ugc/stats")) == 2; }, 15000));
    ASSERT_TRUE(test::spinUntil([&] {
        const auto* daily = window->findChild<UgcDayChart*>(QStringLiteral("ugc_stats_daily"));
        // Days are counted from 0, so the last of 90 is 89. The chart is looked up on each poll in
        // case the page rebuilt it.
        return daily && daily->shown() == 89;
    }, 15000)) << "90 days, the last one shown";
    // A few rounds of the event loop let pending layout and paint work run before the window is
    // grabbed.
    for (int i = 0; i < 8; ++i) QCoreApplication::processEvents();
    if (!qEnvironmentVariable("ZK_TEST_SHOTS").isEmpty()) window->grab().save(test::shotPath(QStringLiteral("ugc_stats_app")));

    runDetached(openUgcBlocks(services), QStringLiteral("test"));
    ASSERT_TRUE(shown<QWidget>(QStringLiteral("ugc_blocks_page"), 15000));
    ASSERT_TRUE(shown<QWidget>(QStringLiteral("ugc_rel_empty"), 15000)) << "a new account has blocked nobody";
    // One request only: showing the empty list must not make the page ask again.
    EXPECT_EQ(ugc.posted(QStringLiteral("/ugc/blocks")), 1);
}

}  // namespace zk::ugc_mutes_wiring_test
