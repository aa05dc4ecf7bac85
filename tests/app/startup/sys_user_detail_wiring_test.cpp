// An account's detail as a system administrator reaches it in the composed app
// against the account administration peer: a password reset handed over, the
// roles saved after their confirmation and another administrator's change
// shown instead of overwritten, a freeze whose notice files the restore, and
// every change still there when the page is opened again.
#include "app/startup/ui/app_composition.h"

#include "app/startup/step_up_answer.h"
#include "app/startup/ui/register_sys_user_detail_ui.h"
#include "core/registry.h"
#include "core/router/router.h"
#include "routing/app_pages.h"
#include "core/translator.h"
#include "page_parts/staff/kit/ui/sys_info_row.h"
#include "peer/account_peer.h"
#include "peer/admin_peer.h"
#include "peer/auth_peer.h"
#include "peer/flow_peer.h"
#include "peer/flow_peer_forms.h"
#include "peer/im_http_peer.h"
#include "peer/im_keys_peer.h"
#include "peer/im_peer.h"
#include "peer/sysadmin_peer.h"
#include "support/composed_app_test.h"
#include "support/test_util.h"
#include "widgets/ui/app_filter_group.h"
#include "widgets/ui/app_text_field.h"
#include "widgets/ui/clamped_label.h"
#include "widgets/ui/overlay/overlay_dialogs.h"

#include <QApplication>
#include <QClipboard>
#include <QDateTime>
#include <QLabel>
#include <QMap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace zk {
namespace {

// Opens one account's detail page in the composed app, works its buttons by object name and checks
// the result on the screen and in the peers, which live in the same process. start() signs the
// administrator in, open() pushes the page and keeps its pending answer, and back() closes it,
// after which the answer lands in the optional the test handed over. Tests wait for that answer
// before opening another page. Changes made directly on the peers stand for another
// administrator's work, and recorded bodies show what the app posted.
constexpr const char* kDetailAdminSn = "10001";
// Shared by the accounts created here. No test signs in with it, since the app is composed already
// signed in.
const QString kDetailVerifier = QStringLiteral("c2FsdHNhbHQ=:aGFzaGhhc2g=");

// The peers keep their state for the whole test, so a page closed and opened again reads back what
// the earlier one saved. Each test gets a new fixture and therefore new peers.
class SysUserDetailWiringTest : public test::ComposedAppTest {
protected:
    void installPeer() override {
        kex.setSessionSn(QString::fromLatin1(kDetailAdminSn));
        auth.attachSealed(peer);
        admin.install(peer);
        // The administrator gets a role entry here but no addStaff() account. This entry, the kex
        // session and start() must name the same sn and the same two roles.
        admin.setStaff(QString::fromLatin1(kDetailAdminSn), {}, {peer::AdminPeer::kSysadminRole, peer::AdminPeer::kStaffRole});
        sys.install(peer);
        peer::FlowFormsPeer::seedCatalogue(flow);
        flow.install(peer);
        sys.attach(flow);
        im.install(peer);
        imHttp.install(peer);
        keys.install(peer);
        // Starts with roles 10 and 13; the expected role lists in the tests are worked out from
        // this pair.
        annSn = sys.addStaff(QStringLiteral("ann_ops"), QStringLiteral("Ann Lee"), kDetailVerifier,
                             {peer::AdminPeer::kStaffRole, 13})
                    .sn;
        superSn = sys.addStaff(QStringLiteral("root"), QStringLiteral("Root"), kDetailVerifier, {1},
                               peer::SysadminPeer::Kind::superAdmin)
                      .sn;
    }

    void start() {
        composeSignedInWithRoles(QString::fromLatin1(kDetailAdminSn),
                                 {peer::AdminPeer::kSysadminRole, peer::AdminPeer::kStaffRole});
    }

    // Pushes the detail of sn; the page's answer lands in *closed.
    void open(const QString& sn, std::shared_ptr<std::optional<bool>> closed) {
        // A bare record: the page shows the account once its own read has come.
        SysUser record;
        record.sn = sn.toLongLong();
        auto pushed = find<SysUserDetailOpener>().open(sn.toLongLong(), record, {});
        // The task and the pointer are passed as parameters, not captured: the lambda is a
        // temporary that dies with this statement, while parameters live in the coroutine's frame.
        // The shared pointer also keeps the optional alive if a failed test returns early. It
        // stays empty while the page is open and then holds true or false.
        m_open = [](QCoro::Task<bool> task, std::shared_ptr<std::optional<bool>> out) -> QCoro::Task<> {
            *out = co_await task;
        }(std::move(pushed), std::move(closed));
        ASSERT_NE(shown<QWidget>(QStringLiteral("sys_user_header"), 10000), nullptr);
        const QString uname = sys.user(sn)->uname;
        // The record passed in has no name, so a visible "@name" label proves that the page's own
        // read has arrived. An account without a name has no such label to wait for.
        if (!uname.isEmpty()) {
            ASSERT_TRUE(test::spinUntil([&] {
                for (QLabel* l : window->findChildren<QLabel*>())
                    if (l->isVisible() && l->text() == QLatin1Char('@') + uname) return true;
                return false;
            }, 10000));
        }
    }

    void click(const QString& key) {
        // Waits for the button to be enabled as well as present, because Qt ignores click() on a
        // disabled button and the test would fail later with a less clear message.
        auto* b = test::enabledIn<QAbstractButton>(window, key, 10000);
        ASSERT_NE(b, nullptr) << key.toStdString();
        b->click();
    }

    void confirm() { click(QStringLiteral("confirm_dialog_ok")); }

    // The app bar's back of the detail page (the pages under it have their own).
    void back() {
        QWidget* page = shown<QWidget>(QStringLiteral("sys_user_detail_page"), 5000);
        ASSERT_NE(page, nullptr);
        auto* b = page->findChild<QAbstractButton*>(QStringLiteral("appbar_back"));
        ASSERT_NE(b, nullptr);
        b->click();
    }

    // Compares the translated text, so another message on the snackbar does not count. Returns a
    // bool so that the caller's ASSERT ends the test itself.
    [[nodiscard]] bool toastShows(const QString& key) {
        return test::spinUntil([&] {
            for (QLabel* l : window->findChildren<QLabel*>(QStringLiteral("snackbar_message")))
                if (l->isVisible() && l->text() == zk::tr(key)) return true;
            return false;
        }, 15000);
    }

    void shot(const QString& name) {
        // Pictures are taken when ZK_TEST_SHOTS holds a value; unset and empty both skip them.
        if (qEnvironmentVariable("ZK_TEST_SHOTS").isEmpty()) return;
        for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
        window->grab().save(test::shotPath(name));
    }

    // Construction follows declaration order, so auth, accounts and admin stay above the peers
    // built from them.
    peer::AuthPeer auth{[] { return QDateTime::currentMSecsSinceEpoch(); }};
    peer::AccountPeer accounts{auth};
    peer::AdminPeer admin;
    peer::SysadminPeer sys{accounts, admin, auth, [] { return QDateTime::currentMSecsSinceEpoch(); }};
    peer::FlowPeer flow{&admin, &auth, [] { return QDateTime::currentMSecsSinceEpoch(); }};
    peer::ImPeer im;
    peer::ImHttpPeer imHttp;
    peer::ImKeysPeer keys;
    QString annSn;
    QString superSn;

private:
    // Holds the coroutine waiting for the page's answer; the next open() replaces it. Declared
    // last, it is destroyed before the peers. Empty until the first open().
    std::optional<QCoro::Task<>> m_open;
};

TEST_F(SysUserDetailWiringTest, AResetSendsOnlyAHashAndHandsTheOneTimePasswordOverThroughTheGuardedClipboard) {
    ASSERT_NO_FATAL_FAILURE(start());
    auto closed = std::make_shared<std::optional<bool>>();
    ASSERT_NO_FATAL_FAILURE(open(annSn, closed));
    ASSERT_NE(shown<QWidget>(QStringLiteral("sys_attempt_none"), 10000), nullptr);
    shot(QStringLiteral("sysadmin-detail-staff"));
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("sys_reset_btn")));
    auto* generated = shown<QLabel>(QStringLiteral("generated-pwd"), 10000);
    ASSERT_NE(generated, nullptr);
    // Copied while the sheet is open, since the label goes away with it; the later checks compare
    // against this text.
    const QString plain = generated->text();
    ASSERT_EQ(plain.size(), 16);
    shot(QStringLiteral("sysadmin-reset-sheet"));
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("sys_reset_confirm")));
    test::answerStepUpCode(QString::fromLatin1(peer::AuthPeer::kDemoCode));
    ASSERT_NE(shown<QWidget>(QStringLiteral("sys_handover_sheet"), 15000), nullptr);
    const QList<Json> resets = sys.bodies.value(QStringLiteral("/admin/sys/user/reset"));
    ASSERT_FALSE(resets.isEmpty());
    // The last recorded body is the one examined, as a step-up can make the app post the same
    // request more than once.
    const std::string sent = resets.last().value("password", std::string());
    EXPECT_FALSE(sent.empty());
    // Searches the whole body and not just the password field, so the plain text would be found
    // under any key.
    EXPECT_EQ(QString::fromStdString(resets.last().dump()).indexOf(plain), -1) << "the plain password left the device";
    EXPECT_GT(sys.user(annSn)->deadlineMs, 0);
    auto* row = shown<SysInfoRow>(QStringLiteral("sys_handover_pwd_row"), 5000);
    ASSERT_NE(row, nullptr);
    // The handover shows the password generated on this side; the posted body did not contain it,
    // so it cannot have come back from the peer.
    EXPECT_EQ(row->valueText()->text(), plain);
    shot(QStringLiteral("sysadmin-reset-handover"));
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("sys_handover_copy")));
    // Looks for the password inside the clipboard text, which may hold more than the password.
    EXPECT_NE(QApplication::clipboard()->text().indexOf(plain), -1);
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("sys_handover_done")));
    // The copy goes with the sheet, and the page shows the new set-up window.
    EXPECT_EQ(QApplication::clipboard()->text().indexOf(plain), -1);
    EXPECT_NE(shown<QWidget>(QStringLiteral("sys_setup_pending_notice"), 10000), nullptr);
    ASSERT_NO_FATAL_FAILURE(back());
    ASSERT_TRUE(test::spinUntil([&] { return closed->has_value(); }, 10000));
    // The first star reaches the optional, the second its value. True follows a change; the
    // untouched super administrator's page in the last test answers false.
    EXPECT_TRUE(**closed);
}

TEST_F(SysUserDetailWiringTest, RolesSaveAfterTheirConfirmationAndAnotherAdministratorsChangeIsShownNotOverwritten) {
    ASSERT_NO_FATAL_FAILURE(start());
    auto closed = std::make_shared<std::optional<bool>>();
    ASSERT_NO_FATAL_FAILURE(open(annSn, closed));
    // Where each role chip lies among the others (the rows above may still come
    // in): a chip picked keeps its width and moves none beside it.
    const auto chipPlaces = [&] {
        QMap<QString, QRect> out;
        // geometry() is relative to the chip's parent, which is why rows arriving above the group
        // do not alter the recorded places.
        for (AppFilterChip* chip : window->findChildren<AppFilterChip*>())
            if (chip->isVisible() && chip->objectName().startsWith(QLatin1String("sys_role_")))
                out.insert(chip->objectName(), chip->geometry());
        return out;
    };
    ASSERT_NE(shown<AppFilterChip>(QStringLiteral("sys_role_11"), 10000), nullptr);
    const QMap<QString, QRect> places = chipPlaces();
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("sys_role_11")));
    ASSERT_TRUE(test::spinUntil([&] {
        auto* chip = shown<AppFilterChip>(QStringLiteral("sys_role_11"), 0);
        return chip && chip->isSelected();
    }, 10000));
    // Gives a relayout caused by the selection its turn before the places are compared.
    QApplication::processEvents();
    EXPECT_EQ(chipPlaces(), places) << "picking a role moved the chips";
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("sys_roles_save")));
    ASSERT_NE(shown<QWidget>(QStringLiteral("confirm_dialog_ok"), 10000), nullptr);
    shot(QStringLiteral("sysadmin-roles-confirm"));
    ASSERT_NO_FATAL_FAILURE(confirm());
    test::answerStepUpCode(QString::fromLatin1(peer::AuthPeer::kDemoCode));
    ASSERT_TRUE(toastShows(QStringLiteral("sys_saved")));
    const Json saved = sys.bodies.value(QStringLiteral("/admin/sys/user/roles")).last();
    // The full set is posted, not just the role added: 10 and 13 from the account plus 11, in
    // ascending order.
    EXPECT_EQ(saved.value("roles", Json()).dump(), "[10,11,13]");
    // A JSON number dumps as bare digits and equals the sn text; an sn sent as a string would
    // carry quotes and fail here.
    EXPECT_EQ(saved.value("sn", Json()).dump(), annSn.toStdString());
    EXPECT_EQ(admin.rolesOf(annSn), (QList<int>{10, 11, 13}));

    // Opened again (the page has read the account once its chips show), another
    // administrator saves meanwhile: the next save shows their roles and posts nothing.
    ASSERT_NO_FATAL_FAILURE(back());
    ASSERT_TRUE(test::spinUntil([&] { return closed->has_value(); }, 10000));
    EXPECT_TRUE(**closed);
    auto again = std::make_shared<std::optional<bool>>();
    ASSERT_NO_FATAL_FAILURE(open(annSn, again));
    ASSERT_NE(shown<AppFilterChip>(QStringLiteral("sys_role_11"), 10000), nullptr);
    // Drops 11 and 13 and adds 15 behind the open page, which still holds 10, 11 and 13 from its
    // own read.
    admin.setStaff(annSn, {}, {10, 15});
    // The earlier save is still in the recorded bodies, so the check below compares counts instead
    // of expecting none.
    const int posted = sys.bodies.value(QStringLiteral("/admin/sys/user/roles")).size();
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("sys_role_12")));
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("sys_roles_save")));
    // No confirmation or code is given on this path; the message has to appear straight after the
    // save click.
    ASSERT_TRUE(toastShows(QStringLiteral("sys_roles_changed")));
    EXPECT_EQ(sys.bodies.value(QStringLiteral("/admin/sys/user/roles")).size(), posted);
    EXPECT_EQ(admin.rolesOf(annSn), (QList<int>{10, 15}));
    // Chip 15 going on and 13 going off can both come from the other administrator's set alone, so
    // together they show that the page took it over.
    ASSERT_TRUE(test::spinUntil([&] {
        // A look that finds nothing turns the event loop: read each chip before the next look.
        auto* chip = shown<AppFilterChip>(QStringLiteral("sys_role_15"), 0);
        const bool picked = chip && chip->isSelected();
        auto* gone = shown<AppFilterChip>(QStringLiteral("sys_role_13"), 0);
        return picked && gone && !gone->isSelected();
    }, 10000));
}

// An account that also holds a role no chip offers (the flow definitions' 9, as
// the demo's "staff" account does) keeps it through a change of its other roles.
TEST_F(SysUserDetailWiringTest, ARoleWithoutAChipIsKeptThroughAChangeOfTheOthers) {
    const QString staffSn = sys.addStaff(QStringLiteral("staff"), QStringLiteral("Staff"), kDetailVerifier,
                                         {peer::AdminPeer::kSysadminRole, peer::FlowPeer::kDefsRole,
                                          peer::AdminPeer::kStaffRole, 13})
                                .sn;
    ASSERT_NO_FATAL_FAILURE(start());
    auto closed = std::make_shared<std::optional<bool>>();
    ASSERT_NO_FATAL_FAILURE(open(staffSn, closed));
    // Once this chip is up the group has been built, so the look for role 9 below, which does not
    // wait, finds a real absence and not a page still loading.
    ASSERT_NE(shown<AppFilterChip>(QStringLiteral("sys_role_13"), 10000), nullptr);
    EXPECT_EQ(shown<AppFilterChip>(QStringLiteral("sys_role_9"), 0), nullptr);
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("sys_role_11")));
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("sys_roles_save")));
    ASSERT_NO_FATAL_FAILURE(confirm());
    test::answerStepUpCode(QString::fromLatin1(peer::AuthPeer::kDemoCode));
    ASSERT_TRUE(toastShows(QStringLiteral("sys_saved")));
    // Role 9 is posted although the page has no chip for it, so it must have been carried over
    // from the account as read: 2, 9, 10 and 13 plus 11.
    EXPECT_EQ(sys.bodies.value(QStringLiteral("/admin/sys/user/roles")).last().value("roles", Json()).dump(), "[2,9,10,11,13]");
    EXPECT_EQ(admin.rolesOf(staffSn), (QList<int>{2, 9, 10, 11, 13}));
}

// With roles 9, 10 and 13, turning 13 and then 10 off leaves 10 on: the role without a chip is
// kept but is not the one role an account must keep, so the save posts [9,10], never [9].
TEST_F(SysUserDetailWiringTest, TheLastRoleWithAChipStaysBesideARoleWithout) {
    const QString sn = sys.addStaff(QStringLiteral("defs_ops"), QStringLiteral("Defs Ops"), kDetailVerifier,
                                    {peer::FlowPeer::kDefsRole, peer::AdminPeer::kStaffRole, 13})
                           .sn;
    ASSERT_NO_FATAL_FAILURE(start());
    auto closed = std::make_shared<std::optional<bool>>();
    ASSERT_NO_FATAL_FAILURE(open(sn, closed));
    ASSERT_NE(shown<AppFilterChip>(QStringLiteral("sys_role_13"), 10000), nullptr);
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("sys_role_13")));
    // Role 13 must be off before 10 is clicked. Until then 10 is not the last chip selected, and
    // the click could turn it off.
    ASSERT_TRUE(test::spinUntil([&] {
        auto* chip = shown<AppFilterChip>(QStringLiteral("sys_role_13"), 0);
        return chip && !chip->isSelected();
    }, 10000));
    // This click is expected to change nothing, since 10 is by now the last selected role with a
    // chip.
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("sys_role_10")));
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("sys_roles_save")));
    ASSERT_NO_FATAL_FAILURE(confirm());
    test::answerStepUpCode(QString::fromLatin1(peer::AuthPeer::kDemoCode));
    ASSERT_TRUE(toastShows(QStringLiteral("sys_saved")));
    EXPECT_EQ(sys.bodies.value(QStringLiteral("/admin/sys/user/roles")).last().value("roles", Json()).dump(), "[9,10]");
    EXPECT_EQ(admin.rolesOf(sn), (QList<int>{9, 10}));
    // Looked up after the save, so it is the chip as the page shows it then.
    auto* kept = shown<AppFilterChip>(QStringLiteral("sys_role_10"), 10000);
    ASSERT_NE(kept, nullptr);
    EXPECT_TRUE(kept->isSelected());
}

TEST_F(SysUserDetailWiringTest, AFreezeOf200CodePointsFilesItsRestoreAndStaysAcrossReopening) {
    ASSERT_NO_FATAL_FAILURE(start());
    auto closed = std::make_shared<std::optional<bool>>();
    ASSERT_NO_FATAL_FAILURE(open(annSn, closed));
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("sys_freeze_btn")));
    auto* reason = shown<QPlainTextEdit>(QStringLiteral("sys_freeze_reason"), 10000);
    ASSERT_NE(reason, nullptr);
    // This character lies outside the basic plane and takes two UTF-16 units, so 200 of them make
    // a QString of size 400. A count by size() would see twice the length the test name gives.
    const QString typed = QString(QStringLiteral("\U0001F9CA")).repeated(200);
    reason->setPlainText(typed);
    shot(QStringLiteral("sysadmin-block-sheet"));
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("sys_freeze_submit")));
    ASSERT_NO_FATAL_FAILURE(confirm());
    test::answerStepUpCode(QString::fromLatin1(peer::AuthPeer::kDemoCode));
    // Waits on the peer's own record, where state 3 is the frozen account; the notice's object
    // name below ends in the same 3.
    ASSERT_TRUE(test::spinUntil([&] { return sys.user(annSn)->state == 3; }, 15000));
    // Equality with the typed text shows that all 200 characters arrived, with no surrogate pair
    // cut in half.
    EXPECT_EQ(sys.user(annSn)->reason, typed);
    const QString notice = QStringLiteral("blocked-%1-3").arg(annSn);
    ASSERT_NE(shown<QWidget>(notice, 10000), nullptr);
    // The notice takes the place of the state card; the two are not shown together.
    EXPECT_EQ(shown<QWidget>(QStringLiteral("sys_user_state_card"), 0), nullptr);

    // The notice's request opens the restore form with the account filled in.
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("sys_unfreeze_request")));
    ASSERT_NE(shown<QWidget>(QStringLiteral("flow_form_page"), 10000), nullptr);
    auto* why = shown<AppTextField>(QStringLiteral("unf_reason"), 10000);
    ASSERT_NE(why, nullptr);
    why->controller().setText(QStringLiteral("audit closed"));
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("flow_form_submit")));
    QString filed;
    ASSERT_TRUE(test::spinUntil([&] {
        // Filed stays empty until the peer holds a restore request, which ends the wait. Its id is
        // used again to find the item on the desk.
        for (const auto& i : flow.instances)
            if (i.biztype == QLatin1String("account_unfreeze")) filed = i.instid;
        return !filed.isEmpty();
    }, 15000));
    // The defaults turn a missing field into a failed comparison, "null" against the digits, with
    // the whole form printed beside it.
    EXPECT_EQ(flow.instance(filed)->data.value("unfreeze", Json::object()).value("sn", Json()).dump(), annSn.toStdString())
        << flow.instance(filed)->data.dump();
    // The request belongs to the administrator who filed it and not to the frozen account it is
    // about.
    EXPECT_EQ(flow.instance(filed)->starter, QString::fromLatin1(kDetailAdminSn));
    ASSERT_TRUE(toastShows(QStringLiteral("sys_unfreeze_requested")));

    // Closed and opened again, the page reads the peer's frozen account.
    ASSERT_NO_FATAL_FAILURE(back());
    ASSERT_TRUE(test::spinUntil([&] { return closed->has_value(); }, 10000));
    EXPECT_TRUE(**closed);
    auto again = std::make_shared<std::optional<bool>>();
    ASSERT_NO_FATAL_FAILURE(open(annSn, again));
    EXPECT_NE(shown<QWidget>(notice, 10000), nullptr);
    EXPECT_NE(shown<QWidget>(QStringLiteral("sys_attempt_none"), 10000), nullptr);
    shot(QStringLiteral("sysadmin-detail-frozen"));
    // Checked after the reopening, so it also shows that closing and opening the page posted no
    // further freeze.
    EXPECT_EQ(sys.bodies.value(QStringLiteral("/admin/sys/user/freeze")).size(), 2) << "the plan, then the verified post";

    // The request is on the desk, among the administrator's own applications.
    ASSERT_NO_FATAL_FAILURE(back());
    ASSERT_TRUE(test::spinUntil([&] { return again->has_value(); }, 10000));
    find<Router>().open(routePath(RouteId::adminFlowTodo));
    QWidget* tabs = shown<QWidget>(QStringLiteral("flow_tabs"), 10000);
    ASSERT_NE(tabs, nullptr);
    // Searched under flow_tabs, so a tab of the same name elsewhere in the window cannot be
    // picked.
    auto* mine = tabs->findChild<QWidget*>(QStringLiteral("app_tab_1"));
    ASSERT_NE(mine, nullptr);
    QTest::mouseClick(mine, Qt::LeftButton);
    EXPECT_NE(shown<QWidget>(QStringLiteral("flow_item_") + filed, 15000), nullptr);
}

// The account's devices are counted in the singular for one and the plural for more.
TEST_F(SysUserDetailWiringTest, TheDeviceCountTakesItsForm) {
    start();
    // A fatal failure inside a helper returns from the helper alone, so the test has to stop
    // itself here.
    if (HasFatalFailure()) return;
    // The expected texts are English; under another language the comparison would fail for a
    // reason unrelated to the count.
    ASSERT_EQ(presentLanguageCode(), QStringLiteral("en_US"));
    for (const auto& [devices, text] : {std::pair{1, "1 device"}, std::pair{2, "2 devices"}}) {
        SCOPED_TRACE(text);
        // Emptied first because the second round would otherwise start with the first round's
        // device and end with three. The list is set before open(), so the page's read brings it.
        sys.user(annSn)->devices.clear();
        for (int i = 0; i < devices; ++i) sys.user(annSn)->devices.append({i + 1, QStringLiteral("Phone"), QStringLiteral("app")});
        auto closed = std::make_shared<std::optional<bool>>();
        open(annSn, closed);
        if (HasFatalFailure()) return;
        QWidget* card = shown<QWidget>(QStringLiteral("sys_user_info_card"), 10000);
        ASSERT_NE(card, nullptr);
        QStringList texts;
        for (SysInfoRow* row : card->findChildren<SysInfoRow*>()) texts << row->valueText()->text();
        // QStringList::contains() compares whole entries, so "1 devices" does not pass for "1
        // device".
        EXPECT_TRUE(texts.contains(QString::fromLatin1(text))) << texts.join(QLatin1Char('|')).toStdString();
        back();
        if (HasFatalFailure()) return;
        // The page must have given its answer before the next round pushes another one.
        ASSERT_TRUE(test::spinUntil([&] { return closed->has_value(); }, 10000));
    }
}

TEST_F(SysUserDetailWiringTest, TheSuperAdministratorIsReadOnlyAndAnOrdinaryUserHasNoReset) {
    ASSERT_NO_FATAL_FAILURE(start());
    // Created through the account peer and not addStaff(), which makes it an ordinary user with no
    // staff role.
    const QString alice = accounts.addAccount(QStringLiteral("alice"), kDetailVerifier);
    auto user = std::make_shared<std::optional<bool>>();
    ASSERT_NO_FATAL_FAILURE(open(alice, user));
    // This look waits for the account's content to come; the absence checks after it look once,
    // and would pass too easily on a page still loading.
    EXPECT_NE(shown<QWidget>(QStringLiteral("sys_user_state_card"), 10000), nullptr);
    EXPECT_EQ(shown<QWidget>(QStringLiteral("sys_reset_btn"), 0), nullptr);
    EXPECT_EQ(shown<QWidget>(QStringLiteral("sys_role_10"), 0), nullptr);
    EXPECT_NE(shown<QWidget>(QStringLiteral("sys_attempt_none"), 10000), nullptr);
    shot(QStringLiteral("sysadmin-detail-user"));
    ASSERT_NO_FATAL_FAILURE(back());
    ASSERT_TRUE(test::spinUntil([&] { return user->has_value(); }, 10000));

    auto closed = std::make_shared<std::optional<bool>>();
    ASSERT_NO_FATAL_FAILURE(open(superSn, closed));
    EXPECT_NE(shown<QWidget>(QStringLiteral("sys_super_readonly_notice"), 10000), nullptr);
    shot(QStringLiteral("sysadmin-detail-super"));
    EXPECT_EQ(shown<QWidget>(QStringLiteral("sys_user_state_card"), 0), nullptr);
    EXPECT_EQ(shown<QWidget>(QStringLiteral("sys_reset_btn"), 0), nullptr);
    EXPECT_EQ(shown<QWidget>(QStringLiteral("sys_role_10"), 0), nullptr);
    ASSERT_NO_FATAL_FAILURE(back());
    ASSERT_TRUE(test::spinUntil([&] { return closed->has_value(); }, 10000));
    // Nothing could be changed on the read-only page, so it closes with false.
    EXPECT_FALSE(**closed);
    // Covers both accounts: opening and closing either page wrote nothing to the peer.
    EXPECT_EQ(sys.writes, 0);
}

}  // namespace
}  // namespace zk
