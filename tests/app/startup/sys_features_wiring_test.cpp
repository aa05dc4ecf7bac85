// The feature switches as the staff reach them in the composed app: a rule
// that opens a feature on linux from a build above the installed one switches
// it off in the running app at the gate's next refresh; a write against a
// revision another administrator moved on (through the peer's "/dev/features")
// reloads the grid; an account without a staff role meets the guard and asks
// nothing, a plain staff member meets the server's refusal.
#include "app/startup/ui/app_composition.h"

#include "app/startup/step_up_answer.h"
#include "core/feature_gate/feature_gate.h"
#include "core/registry.h"
#include "core/router/router.h"
#include "core/translator.h"
#include "features/staff/sys_ops/ui/sys_features_view.h"
#include "peer/admin_peer.h"
#include "peer/app_peer.h"
#include "peer/auth_peer.h"
#include "peer/im_http_peer.h"
#include "peer/im_keys_peer.h"
#include "peer/im_peer.h"
#include "peer/sys_feature_peer.h"
#include "routing/app_pages.h"
#include "support/composed_app_test.h"
#include "support/test_util.h"
#include "widgets/ui/app_error_state.h"
#include "widgets/ui/app_text_field.h"
#include "widgets/ui/elided_label.h"

#include <QDateTime>
#include <QLabel>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPushButton>
#include <QTest>
#include <QUrlQuery>

#include <memory>

#include <gtest/gtest.h>

namespace zk {
namespace sys_features_wiring_test {

// Shared by the key exchange, the staff entry and the sign-in, which have to agree on one account.
constexpr const char* kFeaturesAdminSn = "10001";

// Gives the tests two ways to the same feature table: the app's own page, and a plain web request
// that stands for a second administrator. Results are read from the cells on screen, from
// FeatureGate and from the peer's rules.
class SysFeaturesWiringTest : public test::ComposedAppTest {
protected:
    void installPeer() override {
        kex.setSessionSn(QString::fromLatin1(kFeaturesAdminSn));
        auth.attachSealed(peer);
        admin.install(peer);
        app.install(peer);
        // The seeded table serves both the app's requests and the page installed below. As both
        // work on this one object, a write made through the page also moves the revision that the
        // app's next write is held against.
        features.seed();
        features.install(peer, &app);
        peer::installFeatureDevPage(peer, features);
        im.install(peer);
        imHttp.install(peer);
        keys.install(peer);
    }

    // Without roles the admin peer gets no staff entry at all, and the app is signed in with the
    // same empty list. That is the case in which the guard has to stop the page.
    void start(QList<int> roles) {
        if (!roles.isEmpty()) admin.setStaff(QString::fromLatin1(kFeaturesAdminSn), {}, roles);
        composeSignedInWithRoles(QString::fromLatin1(kFeaturesAdminSn), roles);
    }

    // Does nothing unless ZK_TEST_SHOTS holds a value. Pending events are run three times so the
    // grabbed window shows the state the test has just reached.
    void shot(const QString& name) {
        if (qEnvironmentVariable("ZK_TEST_SHOTS").isEmpty()) return;
        for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
        window->grab().save(test::shotPath(name));
    }

    // A missing widget ends this helper and not the test, so calls are wrapped in
    // ASSERT_NO_FATAL_FAILURE. The press lands 8 pixels in from the widget's top left corner.
    void tap(const QString& name) {
        QWidget* w = shown<QWidget>(name, 15000);
        ASSERT_NE(w, nullptr) << name.toStdString();
        QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(8, 8));
    }

    // The second administrator's write on the peer's page, as a person submits its form.
    QString devPage(const QList<std::pair<QString, QString>>& items) {
        // The leading slash makes the path replace whatever path the peer's base address has,
        // keeping its host and port.
        QUrl url = peer.baseUrl().resolved(QUrl(QStringLiteral("/dev/features")));
        QUrlQuery q;
        for (const auto& [k, v] : items) q.addQueryItem(k, v);
        url.setQuery(q);
        // The unique_ptr frees the reply when the function returns. The request advances only
        // while the event loop turns, which spinUntil sees to. After a timeout the failure is
        // recorded and whatever has arrived is still returned, so the caller checks the text as
        // well.
        std::unique_ptr<QNetworkReply> reply(nam.get(QNetworkRequest(url)));
        EXPECT_TRUE(test::spinUntil([&] { return reply->isFinished(); }, 15000));
        return QString::fromUtf8(reply->readAll());
    }

    // The state's tag a platform's row draws.
    bool badgeReads(const QString& cell, const QString& text) {
        // Looks without waiting and gives false for a cell that is not there, which lets it serve
        // as the condition of a spinUntil while the grid is being rebuilt.
        auto* row = shown<SysFeatureCell>(cell, 0);
        return row && row->badgeText() == text;
    }

    peer::AuthPeer auth{[] { return QDateTime::currentMSecsSinceEpoch(); }};
    peer::AdminPeer admin;
    peer::AppPeer app;
    // Keeps pointers to admin and auth, so it must stay declared below them to be built after them
    // and destroyed before them.
    peer::FeaturesPeer features{&admin, &auth};
    peer::ImPeer im;
    peer::ImHttpPeer imHttp;
    peer::ImKeysPeer keys;
    QNetworkAccessManager nam;
};

TEST_F(SysFeaturesWiringTest, ALinuxRuleAboveTheInstalledBuildSwitchesTheFeatureOffInTheApp) {
    ASSERT_NO_FATAL_FAILURE(start({peer::AdminPeer::kStaffRole, peer::AdminPeer::kSysadminRole}));
    // The peer's released linux builds end at 217, the installed one; the rule opens tips from the next.
    FeatureGate& gate = find<FeatureGate>();
    // The gate is loaded first, so that the build and the switches checked below are the peer's.
    // Both checks are needed: the feature must be on beforehand, or finding it off at the end
    // would prove nothing.
    test::await(gate.reload());
    ASSERT_LE(gate.build(), 217);
    ASSERT_TRUE(FeatureGate::isOn(QStringLiteral("tip")));
    find<Router>().open(routePath(RouteId::adminSysFeatures));
    ASSERT_NE(shown<QWidget>(QStringLiteral("sys_feature_cell_tip_linux"), 15000), nullptr);
    shot(QStringLiteral("features-grid"));
    ASSERT_NO_FATAL_FAILURE(tap(QStringLiteral("sys_feature_cell_tip_linux")));
    auto* field = shown<AppTextField>(QStringLiteral("sys_feature_min_build"), 15000);
    ASSERT_NE(field, nullptr);
    // One above the highest build the ASSERT_LE lets through: with 217 installed, a minimum of 218
    // leaves this app out.
    field->controller().setText(QStringLiteral("218"));
    shot(QStringLiteral("features-rule-sheet"));
    shown<QPushButton>(QStringLiteral("sys_feature_on_btn"), 5000)->click();
    test::answerStepUpCode(QString::fromLatin1(peer::AuthPeer::kDemoCode));
    // Waits for the rule at the peer first, then for the screen. The sheet has to be gone and the
    // cell has to show the text with 218 in it.
    ASSERT_TRUE(test::spinUntil([&] { return features.feature(QStringLiteral("tip"))->rules.contains(QStringLiteral("linux")); }, 15000));
    const QString gated = zk::tr(QStringLiteral("sys_feature_gated"), {{QStringLiteral("n"), QStringLiteral("218")}});
    EXPECT_TRUE(test::spinUntil([&] {
        return !shown<QWidget>(QStringLiteral("sys_feature_rule_sheet"), 0) && badgeReads(QStringLiteral("sys_feature_cell_tip_linux"), gated);
    }, 15000));
    // The saved rule reaches the running app through this reload, so the switch is read after it.
    // Build 217 is below 218, and tip is off.
    test::await(gate.reload());
    EXPECT_FALSE(FeatureGate::isOn(QStringLiteral("tip")));

    // Another administrator moves the table on: the write is refused and the grid reloads.
    EXPECT_TRUE(devPage({{"fkey", "apps"}, {"platform", "windows"}, {"act", "off"}}).contains(QStringLiteral("saved")));
    // The page has not loaded since the write above, so the revision it sends with this change is
    // the older one.
    ASSERT_NO_FATAL_FAILURE(tap(QStringLiteral("sys_feature_cell_tip_ios")));
    shown<QPushButton>(QStringLiteral("sys_feature_off_btn"), 15000)->click();
    test::answerStepUpCode(QString::fromLatin1(peer::AuthPeer::kDemoCode));
    // The windows cell of apps was not touched in this window. It can read off only because the
    // page has fetched the table again after the refusal.
    EXPECT_TRUE(test::spinUntil([&] {
        return badgeReads(QStringLiteral("sys_feature_cell_apps_windows"), zk::tr(QStringLiteral("sys_feature_off")));
    }, 15000));
    // The refused write left no ios rule behind, and the sheet is still open, so the
    // administrator's place is kept while the grid behind it changes.
    EXPECT_FALSE(features.feature(QStringLiteral("tip"))->rules.contains(QStringLiteral("ios")));
    EXPECT_NE(shown<QWidget>(QStringLiteral("sys_feature_rule_sheet"), 0), nullptr);
}

TEST_F(SysFeaturesWiringTest, AnAccountWithoutAStaffRoleMeetsTheGuardAndAsksNothing) {
    ASSERT_NO_FATAL_FAILURE(start({}));
    find<Router>().open(routePath(RouteId::adminSysFeatures));
    ASSERT_NE(shown<QWidget>(QStringLiteral("feature_off_panel"), 15000), nullptr);
    // No request of this peer was made, not even for the list: the guard decides from the roles
    // the app already has.
    EXPECT_TRUE(features.bodies.isEmpty());
}

// The rule sheet asks before an edited build is dropped; cancelling keeps the sheet and the text, and a
// clean sheet closes at once. Nothing is written either way.
TEST_F(SysFeaturesWiringTest, AnEditedRuleSheetAsksBeforeItIsLeft) {
    ASSERT_NO_FATAL_FAILURE(start({peer::AdminPeer::kStaffRole, peer::AdminPeer::kSysadminRole}));
    find<Router>().open(routePath(RouteId::adminSysFeatures));
    // Both conditions look without waiting, so they can be polled by spinUntil and also read at
    // once.
    const auto sheetShown = [&] { return shown<QWidget>(QStringLiteral("sys_feature_rule_sheet"), 0) != nullptr; };
    const auto asked = [&] { return shown<QPushButton>(QStringLiteral("confirm_dialog_cancel"), 0) != nullptr; };
    ASSERT_NO_FATAL_FAILURE(tap(QStringLiteral("sys_feature_cell_tip_android")));
    ASSERT_TRUE(test::spinUntil(sheetShown, 15000));
    ASSERT_NO_FATAL_FAILURE(tap(QStringLiteral("app_form_sheet_close")));
    ASSERT_TRUE(test::spinUntil([&] { return !sheetShown(); }, 15000));
    // Checked after the sheet has gone: an untouched sheet closes without putting up the question.
    EXPECT_FALSE(asked());

    ASSERT_NO_FATAL_FAILURE(tap(QStringLiteral("sys_feature_cell_tip_android")));
    auto* field = shown<AppTextField>(QStringLiteral("sys_feature_min_build"), 15000);
    ASSERT_NE(field, nullptr);
    // Setting any text that differs from the loaded one makes the sheet count as edited; 300 is
    // merely easy to recognise again below.
    field->controller().setText(QStringLiteral("300"));
    ASSERT_NO_FATAL_FAILURE(tap(QStringLiteral("app_form_sheet_close")));
    ASSERT_TRUE(test::spinUntil(asked, 15000));
    auto* title = shown<QLabel>(QStringLiteral("dialog_title"), 0);
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->text(), zk::tr(QStringLiteral("sys_discard_title")));
    shot(QStringLiteral("features-discard"));
    ASSERT_NO_FATAL_FAILURE(tap(QStringLiteral("confirm_dialog_cancel")));
    // The question must be gone before the sheet is looked at, so that its being shown is the
    // result of the cancel. The text is then read from a field found afresh.
    ASSERT_TRUE(test::spinUntil([&] { return !asked(); }, 15000));
    EXPECT_TRUE(sheetShown());
    EXPECT_EQ(shown<AppTextField>(QStringLiteral("sys_feature_min_build"), 0)->controller().value(), QStringLiteral("300"));

    ASSERT_NO_FATAL_FAILURE(tap(QStringLiteral("app_form_sheet_close")));
    ASSERT_TRUE(test::spinUntil(asked, 15000));
    ASSERT_NO_FATAL_FAILURE(tap(QStringLiteral("confirm_dialog_ok")));
    // Agreeing to the question closes the sheet as well. Waiting for both avoids stopping at a
    // moment when just one of them has gone.
    EXPECT_TRUE(test::spinUntil([&] { return !sheetShown() && !asked(); }, 15000));
    // The peer was not asked to set a rule in the whole test, and its table has none for android,
    // so the 300 never left the window.
    EXPECT_FALSE(features.bodies.contains(QStringLiteral("/admin/feature/rule/set")));
    EXPECT_FALSE(features.feature(QStringLiteral("tip"))->rules.contains(QStringLiteral("android")));
}

// Opened from the services page, each operations page shows its title, and its back button leads out of it.
TEST_F(SysFeaturesWiringTest, EachOperationsPageHasItsTitleAndABackButtonThatLeavesIt) {
    ASSERT_NO_FATAL_FAILURE(start({peer::AdminPeer::kStaffRole, peer::AdminPeer::kSysadminRole}));
    const std::pair<RouteId, const char*> pages[] = {{RouteId::adminSysBalanceBreaker, "bal_brk_title"},
                                                     {RouteId::adminSysErrors, "sys_err_title"},
                                                     {RouteId::adminSysFeatures, "sys_feature_title"}};
    for (const auto& [route, titleKey] : pages) {
        // Each round starts from the services page and waits until it is the current route. This
        // gives the back button a page to return to, and keeps the previous round's page from
        // being mistaken for the next one.
        find<Router>().open(routePath(RouteId::homeServices));
        ASSERT_TRUE(test::spinUntil([] { return currentRouteName() == routePath(RouteId::homeServices); }, 15000));
        find<Router>().open(routePath(route));
        ASSERT_TRUE(test::spinUntil([&] {
            auto* title = shown<ElidedLabel>(QStringLiteral("appbar_title"), 0);
            // The label may draw a shortened title in a narrow bar, so the full text is compared.
            // Route and title are checked together, as the bar may still show the former page's
            // title for a moment.
            return currentRouteName() == routePath(route) && title && title->fullText() == zk::tr(QString::fromLatin1(titleKey));
        }, 15000)) << titleKey;
        ASSERT_NO_FATAL_FAILURE(tap(QStringLiteral("appbar_back")));
        // Asks just that the page was left, whichever page comes next. The title key in the
        // message tells which of the three pages failed.
        EXPECT_TRUE(test::spinUntil([&] { return currentRouteName() != routePath(route); }, 15000)) << titleKey;
    }
}

TEST_F(SysFeaturesWiringTest, APlainStaffMemberSeesTheServersRefusal) {
    ASSERT_NO_FATAL_FAILURE(start({peer::AdminPeer::kStaffRole}));
    find<Router>().open(routePath(RouteId::adminSysFeatures));
    auto* failed = shown<AppLoadFailState>(QStringLiteral("sys_feature_error"), 15000);
    ASSERT_NE(failed, nullptr);
    // The failure has to be a refusal, not a lost connection or a bad answer.
    EXPECT_TRUE(failed->denied());
    // The page's note must not stand beside the refusal, and the list is the one path that was
    // asked.
    EXPECT_EQ(shown<QWidget>(QStringLiteral("sys_feature_note"), 0), nullptr);
    EXPECT_EQ(features.bodies.keys(), QStringList{QStringLiteral("/admin/feature/list")});
}

}  // namespace sys_features_wiring_test
}  // namespace zk
