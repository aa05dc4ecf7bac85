// The error reports as the staff reach them in the composed app: an error the
// app itself reported shows in the list, opens with its log, and is marked
// fixed for a linux build through the state sheet and the step-up; an account
// without a staff role meets the guard and asks nothing; a staff member
// without the system administration sees the server's refusal.
#include "app/startup/ui/app_composition.h"

#include "app/startup/step_up_answer.h"
#include "core/registry.h"
#include "core/router/router.h"
#include "core/translator.h"
#include "core/uncaught_error.h"
#include "peer/admin_peer.h"
#include "peer/app_peer.h"
#include "peer/auth_peer.h"
#include "peer/im_http_peer.h"
#include "peer/im_keys_peer.h"
#include "peer/im_peer.h"
#include "peer/sys_ops_peer.h"
#include "routing/app_pages.h"
#include "services/diagnostics/error_report_service.h"
#include "support/composed_app_test.h"
#include "support/test_util.h"
#include "features/staff/sys_ops/ui/sys_errors_view.h"
#include "widgets/ui/app_error_state.h"
#include "widgets/ui/app_filter_button.h"
#include "widgets/ui/app_select_field.h"
#include "widgets/ui/app_text_field.h"

#include <QDateTime>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <stdexcept>

namespace zk {
namespace sys_errors_wiring_test {

// The sn used for the key exchange session, the staff entry and the composed sign-in. All three
// must name the same account, or the roles given to the admin peer would belong to someone other
// than the person signed in.
constexpr const char* kErrorsAdminSn = "10001";

// Runs the composed app against in-process peers that the test can look into: after an action in
// the window, a test reads errors.issues and errors.bodies to see what the server side holds or
// was asked.
class SysErrorsWiringTest : public test::ComposedAppTest {
protected:
    // The session sn is set before the peers are installed, and the issues are seeded here too, so
    // both are in place by the time a test calls start(). The errors peer also receives the app
    // peer at install, besides the two it holds from construction.
    void installPeer() override {
        kex.setSessionSn(QString::fromLatin1(kErrorsAdminSn));
        auth.attachSealed(peer);
        admin.install(peer);
        app.install(peer);
        errors.seed();
        errors.install(peer, &app);
        im.install(peer);
        imHttp.install(peer);
        keys.install(peer);
    }

    // An empty list skips setStaff, so the admin peer has no staff entry for the account, while
    // the composed session is still signed in with the same empty list. With roles, peer and app
    // are given the same ones, so a refusal comes from the roles themselves and not from a
    // mismatch.
    void start(QList<int> roles) {
        if (!roles.isEmpty()) admin.setStaff(QString::fromLatin1(kErrorsAdminSn), {}, roles);
        composeSignedInWithRoles(QString::fromLatin1(kErrorsAdminSn), roles);
    }

    // Saves a picture on request: an unset variable and an empty one both return here. The event
    // loop is turned three times first, so that queued layout and paint work has a chance to reach
    // the window before it is grabbed.
    void shot(const QString& name) {
        if (qEnvironmentVariable("ZK_TEST_SHOTS").isEmpty()) return;
        for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
        window->grab().save(test::shotPath(name));
    }

    // The ASSERT leaves just this helper when the widget does not appear, so callers wrap it in
    // ASSERT_NO_FATAL_FAILURE or look at HasFatalFailure(). The click point is in the widget's own
    // coordinates, near its top left corner; without a point QTest would click the centre.
    void tap(const QString& name) {
        QWidget* w = shown<QWidget>(name, 15000);
        ASSERT_NE(w, nullptr) << name.toStdString();
        QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(8, 8));
    }

    peer::AuthPeer auth{[] { return QDateTime::currentMSecsSinceEpoch(); }};
    peer::AdminPeer admin;
    peer::AppPeer app;
    // Built with pointers to admin and auth, so it has to stay declared after them: members are
    // built in declaration order and destroyed in reverse, which keeps both alive for as long as
    // this peer exists.
    peer::ErrorsPeer errors{&admin, &auth, [] { return QDateTime::currentSecsSinceEpoch(); }};
    peer::ImPeer im;
    peer::ImHttpPeer imHttp;
    peer::ImKeysPeer keys;
};

TEST_F(SysErrorsWiringTest, TheAppsOwnErrorShowsAsAnIssueAndIsMarkedFixedForALinuxBuild) {
    ASSERT_NO_FATAL_FAILURE(start({peer::AdminPeer::kStaffRole, peer::AdminPeer::kSysadminRole}));
    auto& log = find<ErrorReportService>();
    // The service is enabled before the error is reported. The error then has to appear as the one
    // held log before upload() is called, since the upload would otherwise have nothing of this
    // test to send.
    test::await(log.setEnabled(true));
    UncaughtError::report(std::make_exception_ptr(std::runtime_error("forced failure in the wallet")), QStringLiteral("tap"));
    ASSERT_TRUE(test::spinUntil([&] { return log.logs().get().size() == 1; }));
    ASSERT_GE(test::await(log.upload()), 1);
    QString fp;
    // The peer chooses the fingerprint, so it is looked up by the message text among the seeded
    // issues. The names of the list rows are built from it.
    for (const peer::ErrorsPeer::Issue& i : errors.issues)
        if (i.message.contains(QStringLiteral("forced failure"))) fp = i.fingerprint;
    ASSERT_FALSE(fp.isEmpty());

    find<Router>().open(routePath(RouteId::adminSysErrors));
    ASSERT_NE(shown<QWidget>(QStringLiteral("sys_err_item_") + fp, 15000), nullptr);
    shot(QStringLiteral("errors-list"));
    ASSERT_NO_FATAL_FAILURE(tap(QStringLiteral("sys_err_item_") + fp));
    ASSERT_NE(shown<QWidget>(QStringLiteral("sys_err_log_0"), 15000), nullptr);
    shot(QStringLiteral("errors-detail"));
    ASSERT_NO_FATAL_FAILURE(tap(QStringLiteral("sys_err_log_0")));
    auto* logSheet = shown<QWidget>(QStringLiteral("sys_err_log_sheet"), 15000);
    ASSERT_NE(logSheet, nullptr);
    // A stack's long frames wrap inside the sheet rather than widen it past the window.
    auto* stack = shown<QWidget>(QStringLiteral("sys_err_log_stack"), 5000);
    ASSERT_NE(stack, nullptr);
    EXPECT_TRUE(test::spinUntil([&] { return stack->width() > 0 && stack->width() <= logSheet->width(); }, 5000))
        << stack->width() << " > " << logSheet->width();
    shot(QStringLiteral("errors-log-sheet"));
    auto* close = shown<QToolButton>(QStringLiteral("app_form_sheet_close"), 5000);
    ASSERT_NE(close, nullptr);
    close->click();
    ASSERT_TRUE(test::spinUntil([&] { return !shown<QWidget>(QStringLiteral("sys_err_log_sheet"), 0); }, 15000));

    auto* mark = shown<QPushButton>(QStringLiteral("sys_err_mark"), 15000);
    ASSERT_NE(mark, nullptr);
    mark->click();
    auto* state = shown<AppSelectField<int>>(QStringLiteral("sys_err_state_field"), 15000);
    ASSERT_NE(state, nullptr);
    // Calls the field's own change callback instead of working through its popup. State 2 is the
    // one whose badge reads sys_err_state_fixed at the end of the test, and the linux build field
    // is looked for after it is chosen.
    state->args().onChanged(2);
    auto* linuxBuild = shown<AppTextField>(QStringLiteral("sys_err_build_linux"), 5000);
    ASSERT_NE(linuxBuild, nullptr);
    linuxBuild->controller().setText(QStringLiteral("999"));
    shot(QStringLiteral("errors-state-sheet"));
    auto* save = shown<QPushButton>(QStringLiteral("sys_err_state_save"), 5000);
    ASSERT_NE(save, nullptr);
    save->click();
    test::answerStepUpCode(QString::fromLatin1(peer::AuthPeer::kDemoCode));
    // Checked once before the wait, because the lambda below follows the pointer in each pass.
    ASSERT_NE(errors.issue(fp), nullptr);
    ASSERT_TRUE(test::spinUntil([&] { return errors.issue(fp)->state == 2; }, 15000));
    // The build typed for linux is kept under its platform, 999, while the issue's single
    // fixedBuild stays 0. A save that wrote 999 into the common field would fail here.
    EXPECT_EQ(errors.issue(fp)->fixedBuilds.value(QStringLiteral("linux")), 999);
    EXPECT_EQ(errors.issue(fp)->fixedBuild, 0);
    // The page loads again and shows the fix; back on the list the issue reads fixed.
    ASSERT_NE(shown<QWidget>(QStringLiteral("sys_err_fixed_build_linux"), 15000), nullptr);
    ASSERT_NO_FATAL_FAILURE(tap(QStringLiteral("sys_err_detail_back")));
    // A look that finds nothing turns the event loop, which may rebuild the list: the badge is read at once.
    EXPECT_TRUE(test::spinUntil([&] {
        if (shown<QWidget>(QStringLiteral("sys_err_detail_page"), 0)) return false;
        auto* tile = shown<SysErrorTile>(QStringLiteral("sys_err_item_") + fp, 0);
        return tile && tile->badgeTexts().value(0) == zk::tr(QStringLiteral("sys_err_state_fixed"));
    }, 15000));
}

// The filter sheet's chips build the filter the next list request carries, the button counts what is set,
// and the sheet's reset brings every group back to its default.
TEST_F(SysErrorsWiringTest, TheFilterSheetsChipsReachTheListRequestAndItsResetClearsThem) {
    ASSERT_NO_FATAL_FAILURE(start({peer::AdminPeer::kStaffRole, peer::AdminPeer::kSysadminRole}));
    find<Router>().open(routePath(RouteId::adminSysErrors));
    const QString kList = QStringLiteral("/admin/errors/list");
    // Waits for exactly one list request, the one from opening the page, so the requests counted
    // later come from the sheet.
    ASSERT_TRUE(test::spinUntil([&] { return errors.bodies.value(kList).size() == 1 && shown<QWidget>(QStringLiteral("search_filter"), 0); },
                                15000));
    const auto filterThrough = [&](QStringList chips, const QString& last) -> Json {
        // Taken before the sheet opens. With one request made so far, asked is 1, and the wait
        // below ends when a second body has arrived; that last body is what gets returned.
        const qsizetype asked = errors.bodies.value(kList).size();
        tap(QStringLiteral("search_filter"));
        // This lambda returns a value, so an ASSERT cannot be used in it. A failure inside tap()
        // is picked up here by hand instead.
        if (HasFatalFailure()) return Json();
        if (!shown<QWidget>(QStringLiteral("sys_err_filter_sheet"), 15000)) return Json();
        // Each tap rebuilds the sheet's content, so every chip is found afresh.
        for (const QString& chip : chips) {
            tap(chip);
            if (HasFatalFailure()) return Json();
        }
        shot(QStringLiteral("errors-filter-sheet"));
        tap(last);
        if (HasFatalFailure()) return Json();
        if (!test::spinUntil([&] { return errors.bodies.value(kList).size() > asked; }, 15000)) return Json();
        return errors.bodies.value(kList).last();
    };
    // The ios chip is tapped twice, on and off again, so the request must name linux alone.
    const Json narrowed = filterThrough({QStringLiteral("sys_err_sort_count"), QStringLiteral("sys_err_platform_linux"),
                                         QStringLiteral("sys_err_platform_ios"), QStringLiteral("sys_err_platform_ios"),
                                         QStringLiteral("sys_err_f_state_2"), QStringLiteral("sys_err_regressed_true")},
                                        QStringLiteral("sys_err_filter_confirm"));
    if (HasFatalFailure()) return;
    // The fallbacks differ from the expected values, so a key left out of the request fails the
    // check instead of passing by default.
    EXPECT_EQ(narrowed.value("sort", ""), "count");
    EXPECT_EQ(narrowed.value("platforms", Json()), Json::array({"linux"}));
    EXPECT_EQ(narrowed.value("states", Json()), Json::array({2}));
    EXPECT_EQ(narrowed.value("regressed", false), true);
    EXPECT_EQ(narrowed.value("versions", Json()), Json::array());
    auto* button = shown<AppFilterButton>(QStringLiteral("search_filter"), 5000);
    ASSERT_NE(button, nullptr);
    // Platform, state and regressed make 3; the changed sort order is not counted.
    EXPECT_TRUE(test::spinUntil([&] { return button->count() == 3; }, 5000)) << button->count();

    const Json reset = filterThrough({QStringLiteral("sys_err_filter_reset")}, QStringLiteral("sys_err_filter_confirm"));
    if (HasFatalFailure()) return;
    EXPECT_EQ(reset.value("sort", ""), "recent");
    EXPECT_EQ(reset.value("platforms", Json()), Json::array());
    EXPECT_EQ(reset.value("states", Json()), Json::array());
    // The fallback is true this time, so the request has to carry an explicit false.
    EXPECT_EQ(reset.value("regressed", true), false);
    EXPECT_TRUE(test::spinUntil([&] {
        auto* b = shown<AppFilterButton>(QStringLiteral("search_filter"), 0);
        return b && b->count() == 0;
    }, 5000));
}

TEST_F(SysErrorsWiringTest, AnAccountWithoutAStaffRoleMeetsTheGuardAndAsksNothing) {
    ASSERT_NO_FATAL_FAILURE(start({}));
    find<Router>().open(routePath(RouteId::adminSysErrors));
    ASSERT_NE(shown<QWidget>(QStringLiteral("feature_off_panel"), 15000), nullptr);
    // The guard's panel alone would not prove that nothing was sent; the peer's record of bodies
    // does.
    EXPECT_TRUE(errors.bodies.isEmpty());
}

TEST_F(SysErrorsWiringTest, APlainStaffMemberSeesTheServersRefusal) {
    ASSERT_NO_FATAL_FAILURE(start({peer::AdminPeer::kStaffRole}));
    find<Router>().open(routePath(RouteId::adminSysErrors));
    auto* failed = shown<AppLoadFailState>(QStringLiteral("sys_err_error"), 15000);
    ASSERT_NE(failed, nullptr);
    // Tells a refusal apart from a load that failed for another reason.
    EXPECT_TRUE(failed->denied());
    // The staff role passes the app's guard, so the list is requested once the page opens, and no
    // other path of this peer is.
    EXPECT_EQ(errors.bodies.keys(), QStringList{QStringLiteral("/admin/errors/list")});
}

}  // namespace sys_errors_wiring_test
}  // namespace zk
