// The flow definitions page as staff reach it in the composed app against the
// test peer's seeded definitions: the page grouped by zone, the KYC review's
// editor with a node's sheet and its discard question, a new version saved
// through the real step-up dialog on the version the editor opened on, and the
// older version opened read-only.
#include "app/startup/ui/app_composition.h"

#include "core/registry.h"
#include "core/router/router.h"
#include "features/flow/pages/flow_defs_controller.h"
#include "features/account/screen_unlock/unlock_controller.h"
#include "features/account/step_up/ui/step_up_dialog.h"
#include "features/account/step_up/ui/validate_view.h"
#include "layout/ui/appbar_widget.h"
#include "peer/admin_peer.h"
#include "peer/auth_peer.h"
#include "peer/flow_peer.h"
#include "peer/im_http_peer.h"
#include "peer/im_keys_peer.h"
#include "peer/im_peer.h"
#include "routing/app_pages.h"
#include "routing/boot_state.h"
#include "routing/navigation.h"
#include "services/account/app_lock/app_lock_service.h"
#include "services/account/auth/auth_service.h"
#include "app/startup/step_up_answer.h"
#include "support/composed_app_test.h"
#include "support/test_util.h"
#include "widgets/ui/app_form_sheet.h"
#include "widgets/ui/app_text_field.h"
#include "widgets/ui/overlay/overlay_host.h"
#include "widgets/ui/verify_code_widget.h"

#include <QApplication>
#include <QDateTime>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace zk {
namespace {

// The same sn goes into the session, the peer's staff record and the signed-in app, so the peer's
// staff roles belong to whoever the app is signed in as.
constexpr const char* kDefsStaffSn = "10001";

class FlowDefsWiringTest : public test::ComposedAppTest {
protected:
    void installPeer() override {
        kex.setSessionSn(QString::fromLatin1(kDefsStaffSn));
        auth.attachSealed(peer);
        admin.install(peer);
        flow.seedCatalogue();
        flow.install(peer);
        im.install(peer);
        imHttp.install(peer);
        keys.install(peer);
    }

    // The peer's staff record holds kDefsRole beside kStaffRole, while the app is composed with
    // kStaffRole alone. The record is set before the app is composed.
    void start() {
        admin.setStaff(QString::fromLatin1(kDefsStaffSn), {}, {peer::AdminPeer::kStaffRole, peer::FlowPeer::kDefsRole});
        composeSignedInWithRoles(QString::fromLatin1(kDefsStaffSn), {peer::AdminPeer::kStaffRole});
    }

    // Does nothing unless ZK_TEST_SHOTS is set, so no step may count on the event turns it runs.
    // Those turns let pending layout and painting land before the grab.
    void shot(const QString& name) {
        if (qEnvironmentVariable("ZK_TEST_SHOTS").isEmpty()) return;
        for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
        window->grab().save(test::shotPath(name));
    }

    // Reads the peer's own data, not the page: the version of the first kyc_review definition
    // whose state is not 3. A missing state counts as 0 and so is accepted. With no match it gives
    // 0, which lets a caller keep polling for the number it expects.
    qint64 currentVersion() const {
        for (const Json& d : flow.defs)
            if (d.value("biztype", std::string()) == "kyc_review" && d.value("state", 0) != 3)
                return d.value("version", qint64(0));
        return 0;
    }

    peer::AuthPeer auth{[] { return QDateTime::currentMSecsSinceEpoch(); }};
    peer::AdminPeer admin;
    // Holds pointers to admin and auth, so it stays declared after both: members are destroyed in
    // reverse order, and flow goes first.
    peer::FlowPeer flow{&admin, &auth, [] { return QDateTime::currentMSecsSinceEpoch(); }};
    peer::ImPeer im;
    peer::ImHttpPeer imHttp;
    peer::ImKeysPeer keys;
};

TEST_F(FlowDefsWiringTest, StaffOpenTheDefinitionsAndSaveANewVersionThroughTheStepUp) {
    ASSERT_NO_FATAL_FAILURE(start());
    find<Router>().open(routePath(RouteId::adminSysFlow));
    auto* row = shown<QWidget>(QStringLiteral("flow_def_kyc_review"), 10000);
    ASSERT_NE(row, nullptr);
    EXPECT_NE(shown<QWidget>(QStringLiteral("flow_def_history_300"), 2000), nullptr);
    EXPECT_NE(shown<QWidget>(QStringLiteral("flow_def_switch_balance_grant"), 2000), nullptr);
    shot(QStringLiteral("defs-01-definitions"));

    // Without a point QTest clicks the centre of a widget; this one keeps the click in the row's
    // top left corner.
    QTest::mouseClick(row, Qt::LeftButton, {}, QPoint(8, 8));
    auto* node = shown<QWidget>(QStringLiteral("flow_def_node_compliance"), 10000);
    ASSERT_NE(node, nullptr);
    EXPECT_NE(shown<QWidget>(QStringLiteral("flow_def_drag_compliance"), 2000), nullptr);
    EXPECT_NE(shown<QWidget>(QStringLiteral("flow_extra_notice"), 2000), nullptr);
    shot(QStringLiteral("defs-02-editor"));

    // A node's sheet, closed without an answer: nothing changes.
    QTest::mouseClick(node, Qt::LeftButton, {}, QPoint(node->width() / 2, 8));
    ASSERT_NE(shown<QWidget>(QStringLiteral("flow_node_sheet"), 10000), nullptr);
    EXPECT_NE(shown<QWidget>(QStringLiteral("flow_reject_field"), 2000), nullptr);
    // The picture shows the sheet's fields under the names.
    if (auto* sheet = shown<AppFormSheet>(QStringLiteral("app_form_sheet"), 2000))
        sheet->body()->verticalScrollBar()->setValue(sheet->body()->verticalScrollBar()->maximum());
    shot(QStringLiteral("defs-03-node-sheet"));
    auto* close = shown<QAbstractButton>(QStringLiteral("app_form_sheet_close"), 2000);
    ASSERT_NE(close, nullptr);
    close->click();
    // A time of 0 makes shown look just once, which leaves the waiting to spinUntil.
    ASSERT_TRUE(test::spinUntil([&] { return !shown<QWidget>(QStringLiteral("flow_node_sheet"), 0); }, 5000));

    auto* en = shown<QLineEdit>(QStringLiteral("flow_def_name_en"), 5000);
    ASSERT_NE(en, nullptr);
    // Selected first so that the typing replaces the seeded name instead of adding to it.
    en->selectAll();
    QTest::keyClicks(en, QStringLiteral("Identity check"));
    // Leaving with a change asks first, by the bar's back and by Escape alike;
    // staying (the dialog's button, or Escape on the dialog) keeps the editor
    // and its change.
    const auto escape = [&] { QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : window.data(), Qt::Key_Escape); };
    // Each row pairs a way to leave with a way to stay. They are functions because the dialog's
    // button does not exist yet when the table is built.
    const struct {
        const char* how;
        std::function<void()> leave, stay;
    } leaves[] = {
        {"bar back",
         [&] { shown<QWidget>(QStringLiteral("flow_def_edit_view"), 0)->findChild<AppbarWidget*>()->backButton()->click(); },
         [&] { shown<QPushButton>(QStringLiteral("confirm_dialog_cancel"), 0)->click(); }},
        {"escape", escape, escape},
    };
    // Both rounds run on the same open editor, so the second also shows that staying left it able
    // to ask again.
    for (const auto& l : leaves) {
        SCOPED_TRACE(l.how);
        ASSERT_NE(shown<QWidget>(QStringLiteral("flow_def_edit_view"), 2000), nullptr);
        l.leave();
        ASSERT_NE(shown<QPushButton>(QStringLiteral("confirm_dialog_cancel"), 5000), nullptr);
        l.stay();
        ASSERT_TRUE(test::spinUntil([&] { return !shown<QWidget>(QStringLiteral("confirm_dialog_cancel"), 0); }, 5000));
        // Looked up without waiting: the editor has to be there already when the dialog is gone.
        ASSERT_NE(shown<QWidget>(QStringLiteral("flow_def_edit_view"), 0), nullptr);
        EXPECT_EQ(shown<QLineEdit>(QStringLiteral("flow_def_name_en"), 0)->text(), QStringLiteral("Identity check"));
    }

    auto* save = enabled<QPushButton>(QStringLiteral("flow_def_save"), 5000);
    ASSERT_NE(save, nullptr);
    save->click();
    test::answerStepUpCode(QString::fromLatin1(peer::AuthPeer::kDemoCode));
    // Waits on the peer's stored version, which moves from 1 to 2 only after the code is accepted.
    // This also means a body has been posted before last() is called on the list below.
    ASSERT_TRUE(test::spinUntil([&] { return currentVersion() == 2; }, 15000));
    const Json body = flow.bodies.value(QStringLiteral("/admin/flow/def/save")).last();
    // The editor opened on version 1, so the body names 1 as its base and the result is version 2.
    EXPECT_EQ(body.value("baseversion", 0), 1);
    EXPECT_EQ(body["names"].value("en", std::string()), "Identity check");
    // The editor closed and the page shows the new version over the old one.
    ASSERT_TRUE(test::spinUntil([&] { return !shown<QWidget>(QStringLiteral("flow_def_edit_view"), 0); }, 10000));
    EXPECT_NE(shown<QWidget>(QStringLiteral("flow_def_history_302"), 10000), nullptr);
    shot(QStringLiteral("defs-04-saved"));

    // A superseded version opens read-only and leaves without a question.
    QTest::mouseClick(shown<QWidget>(QStringLiteral("flow_def_history_302"), 2000), Qt::LeftButton, {}, QPoint(8, 8));
    // The node is awaited first because the checks below look for missing controls, and a page
    // still loading would pass them all.
    ASSERT_NE(shown<QWidget>(QStringLiteral("flow_def_node_compliance"), 10000), nullptr);
    // The drag handle of this same node was shown in the editable version, so its absence here
    // comes from the version opened.
    for (const char* absent : {"flow_node_add", "flow_def_save", "flow_def_drag_compliance", "flow_def_swipe_compliance"})
        EXPECT_EQ(shown<QWidget>(QString::fromLatin1(absent), 0), nullptr) << absent;
    // The same back button that raised the question earlier. Nothing answers a dialog here, so if
    // one appeared the editor would stay and the wait below would run out.
    shown<QWidget>(QStringLiteral("flow_def_edit_view"), 0)->findChild<AppbarWidget*>()->backButton()->click();
    ASSERT_TRUE(test::spinUntil([&] { return !shown<QWidget>(QStringLiteral("flow_def_edit_view"), 0); }, 10000));
}

}  // namespace
}  // namespace zk
