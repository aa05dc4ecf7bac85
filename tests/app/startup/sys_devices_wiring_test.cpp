// The staff devices page as a system administrator reaches it in the composed app against the
// devices peer: the seeded devices and the colleague's request, the request opened in the flow
// instance page and the lists read again on the way back, a device removed after the danger
// confirmation through the real step-up dialog, and the refusal page of a non-staff account.
// A refresh over the lists keeps its band while the read is out, and a second F5 then sends
// nothing. An account's page counts the devices this page lists for it.
#include "app/startup/ui/app_composition.h"

#include "app/startup/step_up_answer.h"
#include "app/startup/ui/register_sys_user_detail_ui.h"
#include "core/router/router.h"
#include "core/text/count_text.h"
#include "core/translator.h"
#include "page_parts/staff/kit/ui/sys_info_row.h"
#include "peer/account_peer.h"
#include "peer/admin_peer.h"
#include "peer/auth_peer.h"
#include "peer/flow_peer.h"
#include "peer/flow_peer_forms.h"
#include "peer/im_keys_peer.h"
#include "peer/sys_devices_peer.h"
#include "peer/sysadmin_peer.h"
#include "routing/app_pages.h"
#include "routing/navigation.h"
#include "support/composed_app_test.h"
#include "support/test_util.h"
#include "widgets/ui/app_tab_strip.h"
#include "widgets/ui/clamped_label.h"
#include "widgets/ui/pull_refresh.h"
#include "widgets/ui/tap_target.h"

#include <QAbstractButton>
#include <QDateTime>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace zk {
namespace sys_devices_wiring_test_detail {

// Runs the composed app against a set of linked peers and drives it as a user would. Each test
// signs in one of the seeded accounts through start(), opens routes with the Router, finds widgets
// by object name and then checks the screen against what the peers recorded. Answers arrive
// through the event loop, so tests poll with a time limit instead of reading at once. lists()
// tells a fresh read from rows that were simply still on screen.
class SysDevicesWiringTest : public test::ComposedAppTest {
protected:
    // Order matters here: the flow catalogue is seeded before the flow peer is installed, and the
    // staff accounts are added before the devices are seeded for them.
    void installPeer() override {
        auth.attachSealed(peer);
        // Codes handed to the sink are dropped; the removal test answers the step-up with the auth
        // peer's demo code instead.
        accounts.setCodeSink([](const QString&) {});
        accounts.setCaptcha(false);
        accounts.install(peer);
        admin.install(peer, &accounts);
        sysadmin.install(peer);
        peer::FlowFormsPeer::seedCatalogue(flow);
        flow.install(peer);
        sysadmin.attach(flow);
        devices.install(peer);
        sysadmin.attach(devices);
        // Both staff accounts carry the same two roles, so a difference between them in a test
        // comes from their devices, not their rights. The plain account below is given no role
        // here.
        adminSn = sysadmin.addStaff(QStringLiteral("sysop"), QStringLiteral("Sys Op"), QStringLiteral("c2FsdA==:aGFzaA=="),
                                    {peer::AdminPeer::kSysadminRole, peer::AdminPeer::kStaffRole}).sn;
        colleagueSn = sysadmin.addStaff(QStringLiteral("colleague"), QStringLiteral("Colleague"), QStringLiteral("c2FsdA==:aGFzaA=="),
                                        {peer::AdminPeer::kSysadminRole, peer::AdminPeer::kStaffRole}).sn;
        plainSn = accounts.addAccount(QStringLiteral("plain"), QStringLiteral("c2FsdA==:aGFzaA=="), false);
        // Takes the sn strings filled in just above; run earlier, it would seed devices for empty
        // ones.
        devices.seedDemo(adminSn, colleagueSn);
        keys.install(peer);
    }

    // Call once the peers are installed. The roles are read from the admin peer, so the signed-in
    // app and the peer start from the same set.
    void start(const QString& sn) {
        kex.setSessionSn(sn);
        composeSignedInWithRoles(sn, admin.rolesOf(sn));
    }

    // Does nothing unless ZK_TEST_SHOTS is set to a non-empty value. A fatal assertion in here
    // returns only from this helper, which is why callers wrap it in ASSERT_NO_FATAL_FAILURE.
    void shot(const QString& name) {
        if (qEnvironmentVariable("ZK_TEST_SHOTS").isEmpty()) return;
        // A snackbar still on screen would land in the picture, so wait for it to go.
        ASSERT_TRUE(test::spinUntil([&] { return shown<QLabel>(QStringLiteral("snackbar_message"), 0) == nullptr; }, 10000));
        // Lets pending layout and paint events run before the window is grabbed.
        for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
        window->grab().save(test::shotPath(name));
    }

    // Number of list reads the peer has recorded; a path with no entry gives an empty value and so
    // 0. Tests take it before an action and expect exactly one more after.
    int lists() const { return devices.bodies.value(QStringLiteral("/admin/sys/device/list")).size(); }

    // The value of the devices row on sn's account page, pushed over whatever shows; the page's
    // answer lands in closed.
    QString accountDevicesText(const QString& sn, std::shared_ptr<std::optional<bool>> closed) {
        // Only the sn is filled in, so any other detail the page shows must come from its own
        // read.
        SysUser record;
        record.sn = sn.toLongLong();
        auto pushed = find<SysUserDetailOpener>().open(sn.toLongLong(), record, {});
        // The task and the pointer are passed as parameters, not captured: a coroutine keeps its
        // parameters in its frame, while captures would die with this temporary lambda at the end
        // of the statement. The shared pointer keeps the result slot alive until the page answers.
        m_detail = [](QCoro::Task<bool> task, std::shared_ptr<std::optional<bool>> out) -> QCoro::Task<> {
            *out = co_await task;
        }(std::move(pushed), std::move(closed));
        const QString label = zk::tr(QStringLiteral("sys_info_devices"));
        QString value;
        // The bare record shows first; the row is read once the account's own read has come.
        const QString uname = QLatin1Char('@') + sysadmin.user(sn)->uname;
        // The predicate also collects the result: once the name and the card are both visible, it
        // stores the text of the row with the devices label. It holds only when that text is
        // non-empty, so a row still blank is polled again. On timeout the caller gets an empty
        // string, which fails its comparison.
        if (!test::spinUntil([&] {
                bool named = false;
                // findChildren also returns hidden widgets, hence the visibility test.
                for (QLabel* l : window->findChildren<QLabel*>()) named = named || (l->isVisible() && l->text() == uname);
                QWidget* card = shown<QWidget>(QStringLiteral("sys_user_info_card"), 0);
                if (!named || !card) return false;
                for (SysInfoRow* row : card->findChildren<SysInfoRow*>())
                    if (row->isVisible() && row->labelText()->text() == label) value = row->valueText()->text();
                return !value.isEmpty();
            }, 10000))
            return {};
        return value;
    }

    // Closes the page opened by accountDevicesText and waits for its task to finish. Either
    // answer, true or false, counts as closed, since only has_value() is tested.
    void leaveAccount(const std::shared_ptr<std::optional<bool>>& closed) {
        QWidget* page = shown<QWidget>(QStringLiteral("sys_user_detail_page"), 5000);
        ASSERT_NE(page, nullptr);
        // Searched inside the account page, so that a back button of another page in the window is
        // not clicked.
        auto* back = page->findChild<QAbstractButton*>(QStringLiteral("appbar_back"));
        ASSERT_NE(back, nullptr);
        back->click();
        ASSERT_TRUE(test::spinUntil([&] { return closed->has_value(); }, 10000));
    }

    // Members are constructed in declaration order, so auth and admin must stay above the peers
    // built from them, and accounts above sysadmin.
    peer::AuthPeer auth{[] { return QDateTime::currentMSecsSinceEpoch(); }};
    peer::AccountPeer accounts{auth};
    peer::AdminPeer admin;
    peer::SysadminPeer sysadmin{accounts, admin, auth, [] { return QDateTime::currentMSecsSinceEpoch(); }};
    peer::FlowPeer flow{&admin, &auth, [] { return QDateTime::currentMSecsSinceEpoch(); }};
    peer::SysDevicesPeer devices{admin, auth, &flow, [] { return QDateTime::currentMSecsSinceEpoch(); }};
    peer::ImKeysPeer keys;
    QString adminSn;
    QString colleagueSn;
    QString plainSn;

private:
    // Holds the wrapper task of the account page last opened; opening another replaces it, so
    // leave the first page before that.
    std::optional<QCoro::Task<>> m_detail;
};

TEST_F(SysDevicesWiringTest, RequestsOpenInTheFlowPageAndADeviceIsRemovedThroughTheStepUp) {
    // The pending card counts the one waiting request, for system administrators only.
    const auto pendingDevices = [&](const QString& sn) {
        const Json counts = admin.countsValue(sn);
        // The first item for the route decides. An account without such an item gets 0, the same
        // as one whose item counts nothing.
        for (const Json& item : counts["items"])
            if (item.value("route", std::string()) == "sys_devices") return item.value("count", 0);
        return 0;
    };
    // Asked of the peer directly, so this works before the app is composed.
    EXPECT_EQ(pendingDevices(adminSn), 1);
    EXPECT_EQ(pendingDevices(plainSn), 0);
    ASSERT_NO_FATAL_FAILURE(start(adminSn));
    find<Router>().open(routePath(RouteId::adminSysDevices));
    ASSERT_NE(shown<TapTarget>(QStringLiteral("sys_dev_row_") + adminSn + QStringLiteral("_dev-desk"), 10000), nullptr);
    ASSERT_NE(shown<QWidget>(QStringLiteral("sys_dev_limits")), nullptr);
    // A device never used says so alone, not "Last used Never used".
    {
        auto* unused = shown<TapTarget>(QStringLiteral("sys_dev_row_") + adminSn + QStringLiteral("_dev-cli"), 10000);
        ASSERT_NE(unused, nullptr);
        QStringList texts;
        // All label texts of the row are joined, so the checks cover the whole row and a failure
        // prints it.
        for (QLabel* l : unused->findChildren<QLabel*>()) texts << l->text();
        const QString line = texts.join(QLatin1Char('|'));
        EXPECT_TRUE(line.contains(zk::tr(QStringLiteral("sys_dev_never_used")))) << line.toStdString();
        EXPECT_FALSE(line.contains(zk::tr(QStringLiteral("sys_dev_last_used")))) << line.toStdString();
    }
    ASSERT_NO_FATAL_FAILURE(shot(QStringLiteral("sysdevices-01-devices")));

    auto* tabs = shown<AppTabStrip>(QStringLiteral("sys_dev_tabs"));
    ASSERT_NE(tabs, nullptr);
    // Only the count suffix is compared, which leaves the translated title out of it.
    EXPECT_TRUE(tabs->tab(1)->shownText().endsWith(QStringLiteral(" (1)"))) << tabs->tab(1)->shownText().toStdString();
    QTest::mouseClick(tabs->tab(1), Qt::LeftButton);
    // The row's object name is built from this id, so an empty one has to stop the test here.
    const QString instId = devices.requests.at(0).instId;
    ASSERT_FALSE(instId.isEmpty());
    auto* req = shown<TapTarget>(QStringLiteral("sys_dev_req_") + instId, 10000);
    ASSERT_NE(req, nullptr);
    ASSERT_NO_FATAL_FAILURE(shot(QStringLiteral("sysdevices-02-requests")));
    // Taken before leaving the page, so the one extra read can only come from the way back.
    const int before = lists();
    QTest::mouseClick(req, Qt::LeftButton);
    // Compared as a prefix, since the route name may go on after the path.
    ASSERT_TRUE(test::spinUntil([] { return currentRouteName().startsWith(QStringLiteral("/admin/flow/detail")); }, 10000))
        << currentRouteName().toStdString();
    safeBack(routePath(RouteId::home));
    ASSERT_TRUE(test::spinUntil([&] { return lists() == before + 1; }, 10000));
    // The selected tab survives the reload.
    tabs = shown<AppTabStrip>(QStringLiteral("sys_dev_tabs"), 10000);
    ASSERT_NE(tabs, nullptr);
    EXPECT_EQ(tabs->index(), 1);

    // The request tab is still selected, so the device rows need the first tab again.
    QTest::mouseClick(tabs->tab(0), Qt::LeftButton);
    auto* row = shown<TapTarget>(QStringLiteral("sys_dev_row_") + adminSn + QStringLiteral("_dev-cli"), 10000);
    ASSERT_NE(row, nullptr);
    QTest::mouseClick(row, Qt::LeftButton);
    ASSERT_NE(shown<QWidget>(QStringLiteral("sys_dev_info_card"), 10000), nullptr);
    ASSERT_NO_FATAL_FAILURE(shot(QStringLiteral("sysdevices-03-detail")));
    auto* remove = shown<QPushButton>(QStringLiteral("sys_dev_remove"));
    ASSERT_NE(remove, nullptr);
    // The removal passes three gates in turn: this button, the confirmation dialog and the step-up
    // code. The peer's removal count shows that the request got through them all.
    remove->click();
    auto* ok = shown<QPushButton>(QStringLiteral("confirm_dialog_ok"), 10000);
    ASSERT_NE(ok, nullptr);
    ok->click();
    test::answerStepUpCode(QString::fromLatin1(peer::AuthPeer::kDemoCode));
    ASSERT_TRUE(test::spinUntil([&] { return devices.removals == 1; }, 15000));
    // The detail closes and the list is read again without the device.
    ASSERT_TRUE(test::spinUntil([&] {
        return shown<QWidget>(QStringLiteral("sys_dev_info_card"), 0) == nullptr &&
               shown<TapTarget>(QStringLiteral("sys_dev_row_") + adminSn + QStringLiteral("_dev-cli"), 0) == nullptr;
    }, 10000));
    // The missing row alone would also fit an empty list; this one shows that the list did load.
    EXPECT_NE(shown<TapTarget>(QStringLiteral("sys_dev_row_") + adminSn + QStringLiteral("_dev-desk")), nullptr);
    // Four devices were seeded, so one removal leaves three.
    EXPECT_EQ(devices.devices.size(), 3);
}

// The account page's device count is the number of rows this page lists for the account, also
// for one whose sign-in record knows a device the list does not, and it follows a removal.
TEST_F(SysDevicesWiringTest, AnAccountsPageCountsTheDevicesThisPageListsForIt) {
    // If the account page counted this sign-in record, the colleague would show 1 where the check
    // below expects 0.
    sysadmin.user(colleagueSn)->devices << peer::SysadminPeer::Device{1, QStringLiteral("Phone"), QStringLiteral("app")};
    ASSERT_NO_FATAL_FAILURE(start(adminSn));
    ASSERT_EQ(presentLanguageCode(), QStringLiteral("en_US"));
    find<Router>().open(routePath(RouteId::adminSysDevices));
    ASSERT_NE(shown<TapTarget>(QStringLiteral("sys_dev_row_") + adminSn + QStringLiteral("_dev-desk"), 10000), nullptr);
    // The underscore after the sn keeps one account's rows apart from those of an account whose sn
    // merely starts with the same digits. Hidden rows are not counted.
    const auto rowsOf = [&](const QString& sn) {
        int n = 0;
        for (TapTarget* t : window->findChildren<TapTarget*>())
            n += t->isVisible() && t->objectName().startsWith(QStringLiteral("sys_dev_row_") + sn + QLatin1Char('_')) ? 1 : 0;
        return n;
    };
    struct Case {
        QString sn;
        int rows;
    };
    // Expects the list to be on screen at the start and leaves it there after each case, so cases
    // can follow one another.
    const auto check = [&](const QList<Case>& cases) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.sn.toStdString());
            ASSERT_EQ(rowsOf(c.sn), c.rows);
            // A new slot for each case; a reused one would already hold a value and leaveAccount
            // would not wait.
            auto closed = std::make_shared<std::optional<bool>>();
            EXPECT_EQ(accountDevicesText(c.sn, closed), zk::trCount(QStringLiteral("sys_devices_n"), c.rows));
            ASSERT_NO_FATAL_FAILURE(leaveAccount(closed));
            // Back on the list.
            ASSERT_TRUE(test::spinUntil([&] { return rowsOf(adminSn) > 0; }, 10000));
        }
    };
    // The colleague has no rows, so the return to the list is always recognised by the
    // administrator's rows.
    ASSERT_NO_FATAL_FAILURE(check({{adminSn, 4}, {colleagueSn, 0}}));

    // Removed elsewhere: the list read again and the account page agree on one fewer.
    ASSERT_EQ(devices.devices.removeIf([](const peer::SysDevicesPeer::Device& d) { return d.deviceId == QLatin1String("dev-old"); }), 1);
    // The device was taken straight out of the peer's data, so the page learns of it only through
    // the next read.
    const int before = lists();
    QTest::keyClick(window, Qt::Key_F5);
    // Both conditions are needed: the peer can have recorded the read before the page has redrawn
    // its rows, going from 4 to 3.
    ASSERT_TRUE(test::spinUntil([&] { return lists() == before + 1 && rowsOf(adminSn) == 3; }, 10000));
    ASSERT_NO_FATAL_FAILURE(check({{adminSn, 3}}));
}

// The list handler is wrapped so that the checks run inside the peer's handling of the first read,
// the one moment when the request is surely unanswered.
TEST_F(SysDevicesWiringTest, ARefreshKeepsItsBandWhileTheReadIsOutAndASecondF5SendsNothing) {
    ASSERT_NO_FATAL_FAILURE(start(adminSn));
    find<Router>().open(routePath(RouteId::adminSysDevices));
    ASSERT_NE(shown<TapTarget>(QStringLiteral("sys_dev_row_") + adminSn + QStringLiteral("_dev-desk"), 10000), nullptr);
    // Kept to compare at the end: the same pointer means the body was not rebuilt.
    auto* body = shown<QScrollArea>(QStringLiteral("sys_dev_body"));
    ASSERT_NE(body, nullptr);
    const int before = lists();

    // While the read is out (the peer has it and has not answered): what the page shows, and F5 again.
    const QString path = QStringLiteral("/api/v1/admin/sys/device/list");
    // Fetched before the wrapper is registered on the same path, because the wrapper passes each
    // call on to it.
    const peer::SealedCallHandler list = peer.sealedHandlerOf(path);
    ASSERT_TRUE(list);
    int reads = 0;
    bool bandWhileOut = false;
    peer.onSealedCall(path, [&, list](const peer::SealedCall& call) {
        // The counter goes up before the second F5 is sent, so a further read would not enter this
        // branch and press the key again.
        if (reads++ == 0) {
            auto* shownBody = shown<QScrollArea>(QStringLiteral("sys_dev_body"), 0);
            auto* band = shownBody ? shownBody->findChild<QLabel*>(QStringLiteral("pull_refresh_band")) : nullptr;
            bandWhileOut = band && band->isVisible();
            QTest::keyClick(window, Qt::Key_F5);
        }
        return list(call);
    });
    QTest::keyClick(window, Qt::Key_F5);
    // The pull is also idle before the refresh begins, so reads > 0 is needed to tell finished
    // from not started.
    ASSERT_TRUE(test::spinUntil([&] {
        auto* shownBody = shown<QScrollArea>(QStringLiteral("sys_dev_body"), 0);
        auto* pull = shownBody ? shownBody->findChild<PullRefresh*>() : nullptr;
        return reads > 0 && pull && !pull->busy();
    }, 10000));
    // Gives a read queued by the second F5 the chance to reach the peer before the count is
    // checked.
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
    EXPECT_TRUE(bandWhileOut);
    EXPECT_EQ(lists(), before + 1);
    EXPECT_EQ(shown<QScrollArea>(QStringLiteral("sys_dev_body")), body) << "the list read again in place";
    EXPECT_NE(shown<TapTarget>(QStringLiteral("sys_dev_row_") + adminSn + QStringLiteral("_dev-desk")), nullptr);
}

TEST_F(SysDevicesWiringTest, ASignedInNonStaffAccountSeesTheRefusalAndPostsNothing) {
    ASSERT_NO_FATAL_FAILURE(start(plainSn));
    for (RouteId route : {RouteId::adminSysDevices, RouteId::staffDeviceKey}) {
        find<Router>().open(routePath(route));
        ASSERT_TRUE(test::spinUntil([] { return currentRouteName().startsWith(QStringLiteral("/feature_off")); }, 10000))
            << currentRouteName().toStdString();
        // Without going home in between, the refusal page left by the first route would satisfy
        // the wait for the second.
        find<Router>().open(routePath(RouteId::home));
        ASSERT_TRUE(test::spinUntil([] { return currentRouteName().startsWith(QStringLiteral("/home")); }, 10000));
    }
    // No request body was recorded by the devices peer for either route.
    EXPECT_TRUE(devices.bodies.isEmpty());
    // Without a pending set-up the set-up page does not open.
    find<Router>().open(routePath(RouteId::accountSetup));
    // There is no arrival to wait for, so the event loop gets a few passes before the page's
    // absence is checked.
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
    EXPECT_NE(currentRouteName(), routePath(RouteId::accountSetup));
    EXPECT_EQ(shown<QWidget>(QStringLiteral("account_setup_view"), 0), nullptr);
}

}  // namespace sys_devices_wiring_test_detail
}  // namespace zk
