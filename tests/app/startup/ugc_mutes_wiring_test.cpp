// The system page's muted users through the composed app against the test
// peer: a new account finds its two muted authors, one is unmuted by its
// row's action, and the page shows the other alone; the peer keeps one mute.
#include "app/startup/app_extensions.h"
#include "core/router/router.h"
#include "peer/ugc_peer.h"
#include "services/auth/auth_service.h"
#include "support/composed_app_test.h"
#include "support/test_util.h"
#include "widgets/ui/app_swipe_delete.h"

#include <QTest>

#include <gtest/gtest.h>

namespace zk::ugc_mutes_wiring_test {

const QString kSn = QStringLiteral("710001");

class UgcMutesWiringTest : public test::ComposedAppTest {
protected:
    void installPeer() override {
        kex.setSessionSn(kSn);  // the peer's sessions belong to the signed-in account
        ugc.install(peer);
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

    const QString first = QStringLiteral("ugc_rel-") + ugc.mutes[0].userid;
    const QString second = QStringLiteral("ugc_rel-") + ugc.mutes[1].userid;
    ASSERT_TRUE(shown<QWidget>(QStringLiteral("ugc_mutes_page"), 15000));
    ASSERT_TRUE(shown<QWidget>(first, 15000));
    ASSERT_TRUE(shown<QWidget>(second));
    if (!qEnvironmentVariable("ZK_TEST_SHOTS").isEmpty()) window->grab().save(test::shotPath(QStringLiteral("ugc_mutes_app")));

    QPointer<AppSwipeDelete> row = shown<AppSwipeDelete>(first);
    ASSERT_TRUE(row);
    row->open();
    row->action()->click();
    ASSERT_TRUE(test::spinUntil([&] { return ugc.posted(QStringLiteral("/ugc/unmute")) == 1 && ugc.mutes.size() == 1; },
                                15000));
    ASSERT_TRUE(test::spinUntil([&] { return window->findChildren<QWidget*>(first).isEmpty(); }));
    EXPECT_TRUE(shown<QWidget>(second));
    EXPECT_EQ(QStringLiteral("ugc_rel-") + ugc.mutes[0].userid, second);
}

}  // namespace zk::ugc_mutes_wiring_test
