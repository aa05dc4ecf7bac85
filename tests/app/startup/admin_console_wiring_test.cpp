// The admin console as its decisions reach users in the composed app: an
// announcement written on "/admin/notice" for now reads in the users' notice
// list in its language; switched off it leaves it, deleted it leaves the
// staff's list. A mini-app approved on "/admin/apps" is public at once, one
// rejected carries the preset reason; an address that is not a web address is
// never offered to the desktop. An account without a staff role is refused at
// the routes and sends nothing.
#include "app/startup/ui/app_composition.h"
#include "core/router/router.h"
#include "peer/admin_apps_peer.h"
#include "peer/admin_notice_peer.h"
#include "peer/apps_peer.h"
#include "peer/admin_peer.h"
#include "peer/notice_peer.h"
#include "routing/app_pages.h"
#include "routing/navigation.h"
#include "support/composed_app_test.h"
#include "support/test_util.h"
#include "widgets/ui/app_swipe_delete.h"
#include "widgets/ui/app_switch.h"
#include "widgets/ui/tap_target.h"
#include "core/translator.h"

#include <QAbstractButton>
#include <QDateTime>
#include <QDesktopServices>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace zk {
namespace admin_console_wiring_test {

// Runs the admin pages for notices and mini-apps in the composed app and checks each step in up to
// three places: the widgets, the state held by the peers, and the request bodies the admin peers
// record. Each admin peer is built over the freshAccount peer that users read from, so a staff
// decision and the user's view meet in the same data. Tests set the staff role on the peer before
// composing the app with that role, then open the route and wait for widgets by object name.
// Refusal tests compose without roles and also call the peer directly as another account.
constexpr const char* kStaffSn = "10001";

// Fixture for the notice pages. Tests act through the window and then read the outcome from the
// peers through userTitles and idOf, so a page that only looks right does not pass.
class AdminNoticeWiringTest : public test::ComposedAppTest {
protected:
    void installPeer() override {
        kex.setSessionSn(QString::fromLatin1(kStaffSn));
        adminNotices.install(peer);
        admin.install(peer);
    }
    // Saves a picture only when ZK_TEST_SHOTS is set. The rounds of processEvents let pending
    // layout and paint work finish before the grab. The result of save is not checked, so a
    // picture that cannot be written fails no test.
    void shot(const QString& name) {
        if (qEnvironmentVariable("ZK_TEST_SHOTS").isEmpty()) return;
        for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
        window->grab().save(test::shotPath(name));
    }
    // The titles a user reading in lang gets for the kind's list.
    QStringList userTitles(int kind, const QString& lang) {
        // Asks the notice peer directly as account 2002, past the app, so the staff session and
        // its pages have no part in the answer. A reply without items gives an empty list.
        peer::SealedReply failure;
        bool failed = false;
        const Json list = freshAccount.noticePeer().answer(QStringLiteral("/notice/list"), QStringLiteral("2002"), lang,
                                                           Json{{"kind", kind}}, failure, failed);
        QStringList out;
        for (const Json& n : list.value("items", Json::array())) out << QString::fromStdString(n.value("title", std::string()));
        return out;
    }
    // Looks through both kinds and every language text of a notice, whatever its state, and
    // returns the first match. 0 means no such notice, so the tests wait for a value above 0 after
    // a save and for 0 after a deletion.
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

    // Declared before adminNotices, which keeps its address: members are built in this order and
    // destroyed in reverse, so the roles outlive the peer that was given them.
    peer::AdminPeer admin;
    peer::AdminNoticePeer adminNotices{&freshAccount.noticePeer(), &admin};
};

TEST_F(AdminNoticeWiringTest, AnAnnouncementWrittenForNowReachesUsersInItsLanguageUntilSwitchedOffOrDeleted) {
    admin.setStaff(QString::fromLatin1(kStaffSn), {}, {peer::AdminPeer::kStaffRole});
    // The role is given twice, to the peer on the line before and to the signed-in app here. The
    // app decides whether the route opens, the peer whether a request is accepted.
    composeSignedInWithRoles(QString::fromLatin1(kStaffSn), {peer::AdminPeer::kStaffRole});
    if (HasFatalFailure()) return;
    window->resize(480, 1000);
    find<Router>().open(routePath(RouteId::adminNotice));
    ASSERT_NE(shown<QWidget>(QStringLiteral("admin_notice_list_2"), 15000), nullptr);
    // Waiting for the row of the peer's last notice of kind 2 shows that the rows have arrived,
    // not just the empty list around them.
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
    // The blanks at both ends are there on purpose: the notice is looked up below by the trimmed
    // title, so a save that kept them would never be found.
    title->setText(QStringLiteral("  Counter hours over the new year  "));
    ASSERT_TRUE(test::spinUntil([&] { return save->isEnabled(); }));
    EXPECT_NE(shown<QLabel>(QStringLiteral("notice-publish-text")), nullptr);
    shot(QStringLiteral("admin-notice-editor"));
    save->click();

    const QString saved = QStringLiteral("Counter hours over the new year");
    ASSERT_TRUE(test::spinUntil([&] { return idOf(saved) > 0; }, 15000));
    const qint64 id = idOf(saved);
    const QString key = QStringLiteral("notice-") + QString::number(id);
    ASSERT_NE(shown<QWidget>(key, 15000), nullptr) << "the list starts over with the new notice";
    // Reading the last recorded body is possible here because the wait above has already seen the
    // notice on the peer, so a save request must have arrived.
    const Json body = adminNotices.bodies.value(QStringLiteral("/admin/notice/save")).last();
    EXPECT_EQ(body.value("title", std::string()), toStd(saved));
    EXPECT_EQ(body.value("kind", 0), 2);
    // The fallback of -1 tells a missing field from a sent one: 0 passes only when the page really
    // sent publishat as 0, which publishes at once. The next line does the same for expireat.
    EXPECT_EQ(body.value("publishat", -1), 0);
    EXPECT_EQ(body.value("expireat", -1), 0);
    EXPECT_TRUE(userTitles(2, QStringLiteral("en")).contains(saved));

    // Switched off, users no longer get it.
    auto* sw = shown<AppSwitch>(key + QStringLiteral("-switch"));
    ASSERT_NE(sw, nullptr);
    ASSERT_TRUE(sw->isChecked());
    sw->click();
    // Asks the peer rather than the switch, because the switch could flip before the server has
    // taken the change. The switch itself is read only after that.
    ASSERT_TRUE(test::spinUntil([&] { return !userTitles(2, QStringLiteral("en")).contains(saved); }, 15000));
    EXPECT_FALSE(sw->isChecked());

    // Deleted after the question, it leaves the list.
    auto* swipe = shown<AppSwipeDelete>(key);
    ASSERT_NE(swipe, nullptr);
    // The row is opened first to bring out its action. Clicking the action deletes nothing yet, it
    // only raises the question answered below.
    swipe->open();
    swipe->action()->click();
    auto* ok = shown<QAbstractButton>(QStringLiteral("confirm_dialog_ok"), 10000);
    ASSERT_NE(ok, nullptr);
    ok->click();
    ASSERT_TRUE(test::spinUntil([&] { return idOf(saved) == 0; }, 15000));
    // The peer has dropped the notice already, and this waits for the page to follow. A wait of 0
    // makes shown look just once, which leaves the waiting to spinUntil.
    ASSERT_TRUE(test::spinUntil([&] { return shown<QWidget>(key, 0) == nullptr; }, 15000));
}

// A save that lands while another page covers the editor (its language pick)
// closes nothing: not the page above, and not the editor under it.
TEST_F(AdminNoticeWiringTest, ASaveLandingUnderAnotherPageClosesOnlyTheEditor) {
    admin.setStaff(QString::fromLatin1(kStaffSn), {}, {peer::AdminPeer::kStaffRole});
    composeSignedInWithRoles(QString::fromLatin1(kStaffSn), {peer::AdminPeer::kStaffRole});
    if (HasFatalFailure()) return;
    find<Router>().open(routePath(RouteId::adminNotice));
    auto* add = enabled<QAbstractButton>(QStringLiteral("notice-add"), 15000);
    ASSERT_NE(add, nullptr);
    add->click();
    auto* title = shown<QLineEdit>(QStringLiteral("notice-title"), 15000);
    ASSERT_NE(title, nullptr);
    title->setText(QStringLiteral("Quiet hours"));
    // A QPointer turns null when its button is destroyed, so it doubles as the sign that the
    // editor was closed. A plain pointer would dangle in that case and could not be tested.
    QPointer<QPushButton> save = enabled<QPushButton>(QStringLiteral("notice-save"));
    ASSERT_FALSE(save.isNull());
    // The editor is the one plain page now. The count of 2 further down is this one plus the
    // cover, so both must survive the save.
    ASSERT_EQ(window->plainCount(), 1);
    // The save goes out; before its answer can come, a page opens over the editor.
    save->click();
    auto* cover = new QLabel(QStringLiteral("cover"));
    cover->setObjectName(QStringLiteral("cover_page"));
    auto covered = window->pushPlain(QStringLiteral("cover"), {}, cover, {});
    ASSERT_TRUE(test::spinUntil([&] { return idOf(QStringLiteral("Quiet hours")) > 0; }, 15000));
    // The answer is in once the editor takes saves again.
    ASSERT_TRUE(test::spinUntil([&] { return save && save->isEnabled(); }, 15000));
    EXPECT_EQ(window->plainCount(), 2);
    EXPECT_NE(shown<QWidget>(QStringLiteral("cover_page"), 0), nullptr) << "the page above the editor was closed";
    EXPECT_FALSE(save.isNull()) << "the editor under the page was closed";
    // The cover is closed by hand, which lets the pending result of pushPlain complete. Awaiting
    // it ends that task inside the test, and the editor must then be back in view.
    ASSERT_TRUE(window->pop());
    test::await(std::move(covered));
    EXPECT_NE(shown<QWidget>(QStringLiteral("admin_notice_edit_view"), 5000), nullptr);
}

TEST_F(AdminNoticeWiringTest, TheUsersListHoldsNeitherAnExpiredNorALaterNotice) {
    admin.setStaff(QString::fromLatin1(kStaffSn), {}, {peer::AdminPeer::kStaffRole});
    const qint64 now = 1'800'000'000'000;  // the composed test's peer runs on this fixed clock
    // Sends a save straight to the peer, since no app is composed in this test. The sender is
    // kStaffSn, so the role set above is what lets it through.
    const auto save = [&](const char* title, qint64 publishat, qint64 expireat) {
        return adminNotices.answer(QStringLiteral("/admin/notice/save"),
                                   Json{{"noticeid", 0}, {"kind", 1}, {"level", 0}, {"lang", "ms_MY"}, {"title", title},
                                        {"content", ""}, {"publishat", publishat}, {"expireat", expireat}},
                                   QString::fromLatin1(kStaffSn));
    };
    // Against the fixed clock, this one expired at 1'799'999'940'000, a minute ago. The next is
    // published at 1'800'003'600'000, an hour ahead, and the third is out now and expires at that
    // same time. Only the third may be listed.
    save("Sudah tamat", 0, now - 60'000);
    save("Belum lagi", now + 3'600'000, 0);
    save("Hari ini", 0, now + 3'600'000);
    // The notices are saved under ms_MY and read with the short code ms, so the peer also has to
    // match the two forms.
    const QStringList shown = userTitles(1, QStringLiteral("ms"));
    EXPECT_TRUE(shown.contains(QStringLiteral("Hari ini")));
    EXPECT_FALSE(shown.contains(QStringLiteral("Sudah tamat")));
    EXPECT_FALSE(shown.contains(QStringLiteral("Belum lagi")));
}

TEST_F(AdminNoticeWiringTest, AnAccountWithoutAStaffRoleIsRefusedAndSendsNothing) {
    composeSignedInWithRoles(QString::fromLatin1(kStaffSn), {});
    if (HasFatalFailure()) return;
    find<Router>().open(routePath(RouteId::adminNotice));
    ASSERT_NE(shown<QWidget>(QStringLiteral("feature_off_panel"), 15000), nullptr);
    EXPECT_EQ(shown<QWidget>(QStringLiteral("admin_notice_view"), 0), nullptr);
    // Checked before the direct call below, because that call goes to the same peer and must not
    // be mixed up with what the app sent.
    EXPECT_TRUE(adminNotices.bodies.isEmpty());
    // And the peer refuses what a non-staff account would send.
    const peer::SealedReply refused = adminNotices.answer(
        QStringLiteral("/admin/notice/list"), Json{{"kind", 2}, {"page", 1}, {"size", 20}}, QStringLiteral("2002"));
    EXPECT_EQ(refused.map.value("key", std::string()), "system.permission_denied");
}

// The desktop's handler of links while a test runs: what the app asked it to open.
class LinkCatcher : public QObject {
    Q_OBJECT
public:
    // Qt calls the handler by its name, given here as a string, so open has to be a slot known to
    // the meta-object system and take a QUrl. Addresses with these three schemes land in urls and
    // start no browser.
    LinkCatcher() {
        for (const char* scheme : {"https", "http", "zemko"}) QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), this, "open");
    }
    ~LinkCatcher() override {
        // The handlers belong to the whole process, not to this object, so they are removed here.
        // Otherwise they would still be registered for the tests that follow.
        for (const char* scheme : {"https", "http", "zemko"}) QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
    }
    QList<QUrl> urls;
public Q_SLOTS:
    void open(const QUrl& url) { urls << url; }
};

// Fixture for the mini-app pages. It is built like the notice one, over the apps peer, with a
// LinkCatcher member in place from before the test body until after it.
class AdminAppsWiringTest : public test::ComposedAppTest {
protected:
    void installPeer() override {
        kex.setSessionSn(QString::fromLatin1(kStaffSn));
        freshAccount.appsPeer().seedPending();
        adminApps.install(peer);
        admin.install(peer);
    }
    void shot(const QString& name) {
        if (qEnvironmentVariable("ZK_TEST_SHOTS").isEmpty()) return;
        for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
        window->grab().save(test::shotPath(name));
    }
    // Returns null when no app has the name. The tests call it anew for each check, so they read
    // the present state and not one remembered from before a decision.
    const peer::AppsPeer::App* appNamed(const QString& name) {
        for (const peer::AppsPeer::App& a : freshAccount.appsPeer().apps()) {
            if (a.name == name) return &a;
        }
        return nullptr;
    }
    // Builds the object name of an app's row, which is also the prefix of its buttons and labels,
    // such as "-link" and "-approve". The name must be one the peer holds, as the id is read
    // straight from the result.
    QString key(const QString& name) { return QStringLiteral("app-") + QString::number(appNamed(name)->id); }

    peer::AdminPeer admin;
    peer::AdminAppsPeer adminApps{&freshAccount.appsPeer(), &admin};
    LinkCatcher links;
};

TEST_F(AdminAppsWiringTest, AnApprovedAppIsPublicARejectedOneKeepsItsReasonAndOnlyAWebAddressOpens) {
    admin.setStaff(QString::fromLatin1(kStaffSn), {}, {peer::AdminPeer::kStaffRole});
    composeSignedInWithRoles(QString::fromLatin1(kStaffSn), {peer::AdminPeer::kStaffRole});
    if (HasFatalFailure()) return;
    window->resize(480, 1000);
    find<Router>().open(routePath(RouteId::adminApps));
    const QString tide = key(QStringLiteral("Tide Tables")), odd = key(QStringLiteral("Quick Pay Helper"));
    ASSERT_NE(shown<QWidget>(tide, 15000), nullptr);
    ASSERT_NE(shown<QWidget>(odd, 15000), nullptr);
    shot(QStringLiteral("admin-apps-queue"));

    // The app's own scheme stays text: nothing to tap, nothing for the desktop.
    EXPECT_EQ(shown<QWidget>(odd + QStringLiteral("-link"), 0), nullptr);
    EXPECT_NE(shown<QLabel>(odd + QStringLiteral("-url"), 0), nullptr);
    // A web address opens after the question that shows it whole.
    auto* link = shown<TapTarget>(tide + QStringLiteral("-link"), 0);
    ASSERT_NE(link, nullptr);
    // The tap only raises the question. The address reaches the catcher after the confirmation,
    // through the event loop, hence the wait before it is compared.
    link->tap();
    auto* ok = shown<QAbstractButton>(QStringLiteral("confirm_dialog_ok"), 10000);
    ASSERT_NE(ok, nullptr);
    ok->click();
    ASSERT_TRUE(test::spinUntil([&] { return !links.urls.isEmpty(); }, 10000));
    EXPECT_EQ(links.urls, QList<QUrl>{QUrl(QStringLiteral("https://tides.example.com/app"))});

    auto* approve = enabled<QPushButton>(tide + QStringLiteral("-approve"));
    ASSERT_NE(approve, nullptr);
    approve->click();
    ASSERT_TRUE(test::spinUntil([&] { return appNamed(QStringLiteral("Tide Tables"))->state == 2; }, 15000));
    EXPECT_TRUE(appNamed(QStringLiteral("Tide Tables"))->isPublic);
    // State 2 on the peer is the approval itself. The row leaving the queue is a separate step of
    // the page, so it gets its own wait.
    ASSERT_TRUE(test::spinUntil([&] { return shown<QWidget>(tide, 0) == nullptr; }, 15000));

    enabled<QPushButton>(odd + QStringLiteral("-reject"))->click();
    auto* preset = shown<QWidget>(QStringLiteral("pick_reason_preset_1"), 10000);
    ASSERT_NE(preset, nullptr);
    // A real mouse click at the centre of the row, as the preset is found as a plain QWidget,
    // which has no click method to call.
    QTest::mouseClick(preset, Qt::LeftButton, {}, preset->rect().center());
    auto* done = enabled<QAbstractButton>(QStringLiteral("pick_reason_ok"), 10000);
    ASSERT_NE(done, nullptr);
    done->click();
    ASSERT_TRUE(test::spinUntil([&] { return appNamed(QStringLiteral("Quick Pay Helper"))->state == 3; }, 15000));
    // The stored reason is the preset's translated text, not its key, so it is compared with the
    // same lookup in the running language.
    EXPECT_EQ(appNamed(QStringLiteral("Quick Pay Helper"))->reason, zk::tr(QStringLiteral("admin_reason_rule")));
    EXPECT_FALSE(appNamed(QStringLiteral("Quick Pay Helper"))->isPublic);
    // The one entry is the web address opened above. The catcher also handles the app's own
    // scheme, so a hand-out of that address would have made it two.
    EXPECT_EQ(links.urls.size(), 1) << "the app's own scheme was never handed out";
}

TEST_F(AdminAppsWiringTest, AnAccountWithoutAStaffRoleIsRefusedAndSendsNothing) {
    composeSignedInWithRoles(QString::fromLatin1(kStaffSn), {});
    if (HasFatalFailure()) return;
    find<Router>().open(routePath(RouteId::adminApps));
    ASSERT_NE(shown<QWidget>(QStringLiteral("feature_off_panel"), 15000), nullptr);
    EXPECT_EQ(shown<QWidget>(QStringLiteral("admin_apps_view"), 0), nullptr);
    EXPECT_TRUE(adminApps.bodies.isEmpty());
    // Tries the review itself, past the page, to show that the peer checks the role on its own and
    // does not rely on the route being closed.
    const peer::SealedReply refused = adminApps.answer(
        QStringLiteral("/admin/apps/review"), Json{{"appid", "1"}, {"approve", true}, {"reason", ""}}, QStringLiteral("2002"));
    EXPECT_EQ(refused.map.value("key", std::string()), "system.permission_denied");
}

}  // namespace admin_console_wiring_test
}  // namespace zk

#include "admin_console_wiring_test.moc"
