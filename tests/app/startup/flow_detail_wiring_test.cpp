// The flow instance page in the composed app, signed in as staff against the
// test peer's seeded desk: an instance under step-up opened through
// openFlowDetail and approved through the real step-up dialog (the to-do
// count drops), reject codes and the reject sheet, a done instance; a
// registered act-fail key ends the dialog and reaches the page's failure
// signal, a "verify." key outside the set keeps the dialog open; opening an
// instance whose page lies under another returns to it.
#include "app/startup/app_extensions.h"
#include "app/startup/ui/app_composition.h"

#include "core/registry.h"
#include "core/router/router.h"
#include "features/flow/pages/flow_detail_controller.h"
#include "features/flow/pages/ui/flow_detail_view.h"
#include "features/account/screen_unlock/unlock_controller.h"
#include "features/account/step_up/ui/step_up_dialog.h"
#include "features/account/step_up/ui/validate_view.h"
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
#include "services/flow/engine/flow_detail_pages.h"
#include "app/startup/flow_detail_open.h"
#include "app/startup/step_up_answer.h"
#include "support/composed_app_test.h"
#include "support/test_util.h"
#include "widgets/ui/overlay/overlay_host.h"
#include "widgets/ui/app_badge.h"
#include "widgets/ui/app_text_field.h"
#include "widgets/ui/verify_code_widget.h"

#include <QDateTime>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

namespace zk {
namespace {

constexpr const char* kStaffSn = "10001";
constexpr const char* kUserSn = "20002";
// A colleague files what the staff reviews.
constexpr const char* kFilerSn = "10003";

class FlowDetailWiringTest : public test::ComposedAppTest {
protected:
    void installPeer() override {
        kex.setSessionSn(QString::fromLatin1(kStaffSn));
        auth.attachSealed(peer);
        admin.install(peer);
        admin.setStaff(QString::fromLatin1(kStaffSn), {});
        flow.seedDesk(QString::fromLatin1(kFilerSn), QString::fromLatin1(kUserSn));
        flow.install(peer);
        im.install(peer);
        imHttp.install(peer);
        keys.install(peer);
    }

    void start() { composeSignedInWithRoles(QString::fromLatin1(kStaffSn), {peer::AdminPeer::kStaffRole}); }

    FlowDetailController& open(const QString& id) { return test::openFlowDetailPage(window, id); }

    // Shown on the page on top (pages beneath keep their hidden controls).
    QWidget* shown(const char* key) {
        for (QWidget* w : window->findChildren<QWidget*>(QString::fromLatin1(key)))
            if (w->isVisible()) return w;
        return nullptr;
    }

    void shot(const QString& name) {
        if (qEnvironmentVariable("ZK_TEST_SHOTS").isEmpty()) return;
        for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
        window->grab().save(test::shotPath(name));
    }

    void click(const char* key) {
        QPushButton* b = enabled<QPushButton>(QString::fromLatin1(key), 10000);
        ASSERT_NE(b, nullptr) << key;
        b->click();
    }

    ValidateView* dialogView() {
        auto* d = dynamic_cast<StepUpDialog*>(tryFind<StepUpVerifier>());
        ValidateView* v = d ? d->view() : nullptr;
        if (v) v->flush();
        return v && v->isVisible() ? v : nullptr;
    }

    int todoCount() {
        const Json counts = admin.countsValue(QString::fromLatin1(kStaffSn));
        for (const Json& c : counts.at("items"))
            if (c.value("route", std::string()) == "flow_todo") return c.value("count", 0);
        return 0;
    }
    QString seeded(const char* biztype, int nodeidx) {
        for (const peer::FlowPeer::Instance& i : flow.instances)
            if (i.biztype == QLatin1String(biztype) && i.nodeidx == nodeidx && i.state == 1) return i.instid;
        return {};
    }
    QString doneOne() {
        for (const peer::FlowPeer::Instance& i : flow.instances)
            if (i.state == 3) return i.instid;
        return {};
    }

    peer::AuthPeer auth{[] { return QDateTime::currentMSecsSinceEpoch(); }};
    peer::AdminPeer admin;
    peer::FlowPeer flow{&admin, &auth, [] { return QDateTime::currentMSecsSinceEpoch(); }};
    peer::ImPeer im;
    peer::ImHttpPeer imHttp;
    peer::ImKeysPeer keys;
};

TEST_F(FlowDetailWiringTest, StaffApproveASeededInstanceThroughTheStepUpAndSeeItsPages) {
    ASSERT_NO_FATAL_FAILURE(start());
    const QString grant = seeded("balance_grant", 2);
    ASSERT_FALSE(grant.isEmpty());
    const int before = todoCount();
    FlowDetailController& c = open(grant);
    EXPECT_TRUE(c.detail().get()->stepup);
    EXPECT_NE(window->findChild<QWidget*>(QStringLiteral("flow_nodes_card")), nullptr);  // a compliance node takes part
    EXPECT_NE(window->findChild<QWidget*>(QStringLiteral("flow_node_compliance_compliance")), nullptr);
    // The zone's name once the zones load (its id until then).
    EXPECT_TRUE(test::spinUntil([&] {
        auto* zone = qobject_cast<AppBadge*>(shown("flow_detail_zone"));
        return zone && zone->text() == QStringLiteral("Money");
    }));
    shot(QStringLiteral("01-pending"));

    ASSERT_NO_FATAL_FAILURE(click("flow_act_approve"));
    ASSERT_NO_FATAL_FAILURE(click("confirm_dialog_ok"));
    test::answerStepUpCode(QString::fromLatin1(peer::AuthPeer::kDemoCode));
    ASSERT_TRUE(test::spinUntil([&] { return flow.instance(grant)->nodeidx == 3; }, 10000));
    ASSERT_TRUE(test::spinUntil([&] { return c.detail().get()->nodeidx == 3 && !c.busy().get(); }, 10000));
    EXPECT_EQ(flow.bodies.value(QStringLiteral("/admin/flow/act/stepup")).size(), 2);  // the plan, then the answer
    EXPECT_EQ(todoCount(), before - 1);
    EXPECT_EQ(shown("flow_act_approve"), nullptr);  // compliance is role 1's

    // Reject codes: the sheet asks for a reason before it sends anything.
    const QString kyc = seeded("kyc_review", 0);
    open(kyc);
    shot(QStringLiteral("02-reject-codes"));
    ASSERT_NO_FATAL_FAILURE(click("flow_act_reject"));
    ASSERT_TRUE(test::spinUntil([&] { return shown("flow_reject_sheet"); }));
    ASSERT_NO_FATAL_FAILURE(click("flow_reject_submit"));
    ASSERT_TRUE(test::spinUntil([&] { return shown("flow_reject_code_pick"); }));
    EXPECT_TRUE(flow.bodies.value(QStringLiteral("/admin/flow/act")).isEmpty());
    shot(QStringLiteral("04-reject-sheet"));
    for (OverlayEntry* e : find<OverlayHost>().entries()) e->finish();

    // A done instance offers no action; returning to the first page reloads it.
    const QString done = doneOne();
    open(done);
    EXPECT_EQ(shown("flow_act_approve"), nullptr);
    EXPECT_EQ(shown("flow_act_retry"), nullptr);
    shot(QStringLiteral("03-done"));
    const int depth = find<Router>().depth();
    const int loads = flow.bodies.value(QStringLiteral("/admin/flow/detail")).size();
    open(grant);
    EXPECT_EQ(find<Router>().depth(), depth - 2);
    EXPECT_TRUE(test::spinUntil([&] { return flow.bodies.value(QStringLiteral("/admin/flow/detail")).size() > loads; }));
}

// The server offers no review of one's own request: the page of a grant the
// staff member filed has neither approve nor reject, a colleague's has both.
TEST_F(FlowDetailWiringTest, AStaffMembersOwnRequestOffersThemNoReview) {
    ASSERT_NO_FATAL_FAILURE(start());
    const QString own = flow.addInstance(QStringLiteral("balance_grant"), QStringLiteral("My grant"), 2, QString::fromLatin1(kStaffSn));
    const QString theirs = flow.addInstance(QStringLiteral("balance_grant"), QStringLiteral("Their grant"), 2, QString::fromLatin1(kFilerSn));
    FlowDetailController& mine = open(own);
    ASSERT_TRUE(test::spinUntil([&] { return mine.detail().get() && !mine.busy().get(); }, 10000));
    EXPECT_EQ(shown("flow_act_approve"), nullptr);
    EXPECT_EQ(shown("flow_act_reject"), nullptr);
    open(theirs);
    ASSERT_TRUE(test::spinUntil([&] { return shown("flow_act_approve") && shown("flow_act_reject"); }, 10000));
}

TEST_F(FlowDetailWiringTest, ARegisteredFailKeyEndsTheDialogAnOtherVerifyKeyKeepsIt) {
    ASSERT_NO_FATAL_FAILURE(start());
    find<AppExtensions>().flows.registerActFailKeys(QStringLiteral("balance_grant"), {QStringLiteral("verify.grant_changed")});
    const QString a = flow.addInstance(QStringLiteral("balance_grant"), QStringLiteral("Grant A"), 2, QString::fromLatin1(kFilerSn));
    const QString b = flow.addInstance(QStringLiteral("balance_grant"), QStringLiteral("Grant B"), 2, QString::fromLatin1(kFilerSn));
    flow.verifiedRefusals.insert(a, {QStringLiteral("verify.grant_changed")});
    flow.verifiedRefusals.insert(b, {QStringLiteral("verify.grant_other")});
    const QString path = QStringLiteral("/admin/flow/act/stepup");

    FlowDetailController& ca = open(a);
    QStringList failures;
    QObject ctx;
    ca.watchActFailures(&ctx, [&](const QString& key) { failures << key; });
    ASSERT_NO_FATAL_FAILURE(click("flow_act_approve"));
    ASSERT_NO_FATAL_FAILURE(click("confirm_dialog_ok"));
    test::answerStepUpCode(QString::fromLatin1(peer::AuthPeer::kDemoCode));
    ASSERT_TRUE(test::spinUntil([&] { return !failures.isEmpty(); }, 10000));
    EXPECT_EQ(failures, QStringList{QStringLiteral("verify.grant_changed")});
    ASSERT_TRUE(test::spinUntil([&] { return !dialogView() && !ca.busy().get(); }, 10000));
    EXPECT_EQ(flow.instance(a)->nodeidx, 2);

    FlowDetailController& cb = open(b);
    QStringList others;
    cb.watchActFailures(&ctx, [&](const QString& key) { others << key; });
    const int posts = flow.bodies.value(path).size();
    ASSERT_NO_FATAL_FAILURE(click("flow_act_approve"));
    ASSERT_NO_FATAL_FAILURE(click("confirm_dialog_ok"));
    test::answerStepUpCode(QString::fromLatin1(peer::AuthPeer::kDemoCode));
    // Answered and handled: the refusal came back and the dialog takes answers again.
    ASSERT_TRUE(test::spinUntil([&] {
        ValidateView* v = dialogView();
        auto* submit = v ? v->findChild<QPushButton*>(QStringLiteral("step_up_submit")) : nullptr;
        return flow.bodies.value(path).size() == posts + 2 && flow.verifiedRefusals.value(b).isEmpty() && submit &&
               submit->isEnabled();
    }, 10000));
    EXPECT_NE(dialogView(), nullptr);
    EXPECT_TRUE(others.isEmpty());
    EXPECT_TRUE(cb.busy().get());
    for (OverlayEntry* e : find<OverlayHost>().entries()) e->finish();
    ASSERT_TRUE(test::spinUntil([&] { return !cb.busy().get(); }, 10000));
    EXPECT_TRUE(others.isEmpty());
}

}  // namespace
}  // namespace zk
