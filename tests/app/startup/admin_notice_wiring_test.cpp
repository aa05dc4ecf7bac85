// The staff's notices as they reach users in the composed app: an announcement
// written on "/admin/notice" for now reads in the users' notice list in its
// language; switched off it leaves it, deleted it leaves the staff's list. An
// account without a staff role is refused at the route and sends nothing.
#include "app/startup/ui/app_composition.h"
#include "core/router/router.h"
#include "peer/admin_notice_peer.h"
#include "peer/admin_peer.h"
#include "peer/notice_peer.h"
#include "routing/app_pages.h"
#include "routing/navigation.h"
#include "support/composed_app_test.h"
#include "support/test_util.h"
#include "widgets/ui/app_swipe_delete.h"
#include "widgets/ui/app_switch.h"

#include <QAbstractButton>
#include <QDateTime>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

namespace zk {
namespace admin_notice_wiring_test {

// Takes one announcement through its whole life on the staff page, from the editor to the switch
// to deletion, and after each step asks the notice peer what it holds or what a user would be
// given. userTitles gives the user's view and idOf the stored one, both read from the peer without
// going through the page. The staff peer works on the same notice peer, which is how a save made
// by the page becomes visible to those two helpers. The expiry test needs no window and talks to
// the peers alone.
constexpr const char* kStaffSn = "10001";

class AdminNoticeWiringTest : public test::ComposedAppTest {
protected:
    void installPeer() override {
        kex.setSessionSn(QString::fromLatin1(kStaffSn));
        adminNotices.install(peer);
        admin.install(peer);
    }
    // Only active when ZK_TEST_SHOTS is set; the event rounds let layout and painting catch up
    // before the grab.
    void shot(const QString& name) {
        if (qEnvironmentVariable("ZK_TEST_SHOTS").isEmpty()) return;
        for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
        window->grab().save(test::shotPath(name));
    }
    // The titles a user reading in lang gets for the kind's list.
    QStringList userTitles(int kind, const QString& lang) {
        peer::SealedReply failure;
        bool failed = false;
        // The account and the language are passed straight to the peer, so the result does not
        // depend on who is signed in to the app or on the app's own language.
        const Json list = freshAccount.noticePeer().answer(QStringLiteral("/notice/list"), QStringLiteral("2002"), lang,
                                                           Json{{"kind", kind}}, failure, failed);
        QStringList out;
        for (const Json& n : list.value("items", Json::array())) out << QString::fromStdString(n.value("title", std::string()));
        return out;
    }
    // Looks through both kinds and every language's text for an exact title and gives the first
    // match. 0 means that no notice has the title, which the tests use to wait for a save (id
    // above 0) and for a deletion (id back to 0).
    qint64 idOf(const QString& title) {
        for (int kind : {1, 2}) {
            for (const peer::NoticePeer::Notice& n : freshAccount.noticePeer().notices(kind)) {
                for (const peer::NoticePeer::Text& t : n.texts) {
                    if (t.title == title) return n.id;
                }
            }
        }
        return 0;
    }

    peer::AdminPeer admin;
    // Points at admin, so admin stays declared above it: it is then built earlier and destroyed
    // later.
    peer::AdminNoticePeer adminNotices{&freshAccount.noticePeer(), &admin};
};

TEST_F(AdminNoticeWiringTest, AnAnnouncementWrittenForNowReachesUsersInItsLanguageUntilSwitchedOffOrDeleted) {
    admin.setStaff(QString::fromLatin1(kStaffSn), {}, {peer::AdminPeer::kStaffRole});
    composeSignedInWithRoles(QString::fromLatin1(kStaffSn), {peer::AdminPeer::kStaffRole});
    if (HasFatalFailure()) return;
    window->resize(480, 1000);
    find<Router>().open(routePath(RouteId::adminNotice));
    ASSERT_NE(shown<QWidget>(QStringLiteral("admin_notice_list_2"), 15000), nullptr);
    // The peer must already hold a notice of kind 2, since last() needs a non-empty list. Seeing
    // its row means the list has loaded before a new notice is added.
    ASSERT_NE(shown<QWidget>(QStringLiteral("notice-") + QString::number(freshAccount.noticePeer().notices(2).last().id), 15000), nullptr);
    auto* add = enabled<QAbstractButton>(QStringLiteral("notice-add"), 15000);
    ASSERT_NE(add, nullptr);
    shot(QStringLiteral("admin-notice-list"));
    add->click();

    auto* title = shown<QLineEdit>(QStringLiteral("notice-title"), 15000);
    ASSERT_NE(title, nullptr);
    auto* save = shown<QPushButton>(QStringLiteral("notice-save"));
    ASSERT_NE(save, nullptr);
    EXPECT_FALSE(save->isEnabled());
    title->setText(QStringLiteral("   "));
    EXPECT_FALSE(save->isEnabled()) << "a title of blanks saves nothing";
    // The surrounding blanks must be gone after saving; the title is looked up below in its
    // trimmed form.
    title->setText(QStringLiteral("  Counter hours over the new year  "));
    ASSERT_TRUE(test::spinUntil([&] { return save->isEnabled(); }));
    EXPECT_NE(shown<QLabel>(QStringLiteral("notice-publish-text")), nullptr);
    shot(QStringLiteral("admin-notice-editor"));
    save->click();

    const QString saved = QStringLiteral("Counter hours over the new year");
    // The peer is awaited first because the row's object name is made from the id it assigns.
    ASSERT_TRUE(test::spinUntil([&] { return idOf(saved) > 0; }, 15000));
    const qint64 id = idOf(saved);
    const QString key = QStringLiteral("notice-") + QString::number(id);
    ASSERT_NE(shown<QWidget>(key, 15000), nullptr) << "the list starts over with the new notice";
    const Json body = adminNotices.bodies.value(QStringLiteral("/admin/notice/save")).last();
    EXPECT_EQ(body.value("title", std::string()), toStd(saved));
    EXPECT_EQ(body.value("kind", 0), 2);
    // The fallback of -1 makes a missing field fail as well, so the editor has to send both times
    // explicitly. A publishat of 0 publishes at once, as the user's list below confirms, and an
    // expireat of 0 does not keep the notice from showing.
    EXPECT_EQ(body.value("publishat", -1), 0);
    EXPECT_EQ(body.value("expireat", -1), 0);
    EXPECT_TRUE(userTitles(2, QStringLiteral("en")).contains(saved));

    // Switched off, users no longer get it.
    auto* sw = shown<AppSwitch>(key + QStringLiteral("-switch"));
    ASSERT_NE(sw, nullptr);
    // A new notice starts switched on, so the click below can only switch it off.
    ASSERT_TRUE(sw->isChecked());
    sw->click();
    // Polls what a user is given rather than the switch, which says nothing about whether the peer
    // took the change.
    ASSERT_TRUE(test::spinUntil([&] { return !userTitles(2, QStringLiteral("en")).contains(saved); }, 15000));
    EXPECT_FALSE(sw->isChecked());

    // Deleted after the question, it leaves the list.
    auto* swipe = shown<AppSwipeDelete>(key);
    ASSERT_NE(swipe, nullptr);
    // Opens the row in code instead of playing the drag; the delete action then still has to pass
    // the confirm dialog before anything is removed.
    swipe->open();
    swipe->action()->click();
    auto* ok = shown<QAbstractButton>(QStringLiteral("confirm_dialog_ok"), 10000);
    ASSERT_NE(ok, nullptr);
    ok->click();
    // First the notice has to be gone from the peer, then its row from the page.
    ASSERT_TRUE(test::spinUntil([&] { return idOf(saved) == 0; }, 15000));
    ASSERT_TRUE(test::spinUntil([&] { return shown<QWidget>(key, 0) == nullptr; }, 15000));
}

TEST_F(AdminNoticeWiringTest, TheUsersListHoldsNeitherAnExpiredNorALaterNotice) {
    // The saves below are made in this account's name, and the peer refuses staff requests from
    // accounts without the role.
    admin.setStaff(QString::fromLatin1(kStaffSn), {}, {peer::AdminPeer::kStaffRole});
    const qint64 now = 1'800'000'000'000;  // the composed test's peer runs on this fixed clock
    // Sends the staff request straight to the peer. A noticeid of 0 creates a new notice, so each
    // call adds one instead of changing the last.
    const auto save = [&](const char* title, qint64 publishat, qint64 expireat) {
        return adminNotices.answer(QStringLiteral("/admin/notice/save"),
                                   Json{{"noticeid", 0}, {"kind", 1}, {"level", 0}, {"lang", "ms_MY"}, {"title", title},
                                        {"content", ""}, {"publishat", publishat}, {"expireat", expireat}},
                                   QString::fromLatin1(kStaffSn));
    };
    // The three cases sit around the clock: one expired a minute before now, one is due an hour
    // after it, and one is already out with an hour left to run.
    save("Sudah tamat", 0, now - 60'000);
    save("Belum lagi", now + 3'600'000, 0);
    save("Hari ini", 0, now + 3'600'000);
    // Saved as "ms_MY" but read as "ms", so the list has to match on the language without the
    // region. The local name hides the fixture's shown() for the rest of this test.
    const QStringList shown = userTitles(1, QStringLiteral("ms"));
    // Without this title present, an empty list would satisfy the two absences below.
    EXPECT_TRUE(shown.contains(QStringLiteral("Hari ini")));
    EXPECT_FALSE(shown.contains(QStringLiteral("Sudah tamat")));
    EXPECT_FALSE(shown.contains(QStringLiteral("Belum lagi")));
}

TEST_F(AdminNoticeWiringTest, AnAccountWithoutAStaffRoleIsRefusedAndSendsNothing) {
    composeSignedInWithRoles(QString::fromLatin1(kStaffSn), {});
    if (HasFatalFailure()) return;
    find<Router>().open(routePath(RouteId::adminNotice));
    // The panel is the sign that the route was refused; only after it do the missing view and the
    // empty record of requests prove anything.
    ASSERT_NE(shown<QWidget>(QStringLiteral("feature_off_panel"), 15000), nullptr);
    EXPECT_EQ(shown<QWidget>(QStringLiteral("admin_notice_view"), 0), nullptr);
    // Checked before the direct call below, so it speaks only of what the app itself sent.
    EXPECT_TRUE(adminNotices.bodies.isEmpty());
    // And the peer refuses what a non-staff account would send.
    const peer::SealedReply refused = adminNotices.answer(
        QStringLiteral("/admin/notice/list"), Json{{"kind", 2}, {"page", 1}, {"size", 20}}, QStringLiteral("2002"));
    // The refusal comes back as a key in the reply's map; account 2002 was given no staff role in
    // this test.
    EXPECT_EQ(refused.map.value("key", std::string()), "system.permission_denied");
}

}  // namespace admin_notice_wiring_test
}  // namespace zk
