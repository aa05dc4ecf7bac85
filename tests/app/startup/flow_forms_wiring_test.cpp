// The built-in request forms in the composed app, signed in as staff against
// the test peer's seeded desk: a grant order and a login unlock filed from the
// desk's start button and, once returned, sent again from their saved data
// (exact bodies); a returned asset update sends only what differs from the
// asset with its version; the seeded grant approved through its danger
// confirmation and the step-up pays the points and shows the result; the
// device registration keeps approve off until its box is ticked and again
// after a new version, the KYC and entity reviews without their submissions
// keep it off.
#include "app/startup/app_extensions.h"
#include "app/startup/flow_detail_open.h"
#include "app/startup/step_up_answer.h"

#include "core/registry.h"
#include "core/translator.h"
#include "core/router/router.h"
#include "features/flow/pages/flow_detail_controller.h"
#include "peer/admin_peer.h"
#include "peer/auth_peer.h"
#include "peer/doc_review_peer.h"
#include "peer/balance_peer.h"
#include "peer/flow_peer.h"
#include "peer/flow_peer_forms.h"
#include "peer/im_http_peer.h"
#include "peer/kyc_review_peer.h"
#include "peer/im_keys_peer.h"
#include "peer/im_peer.h"
#include "routing/app_pages.h"
#include "routing/navigation.h"
#include "services/flow/engine/flow_detail_pages.h"
#include "support/composed_app_test.h"
#include "support/test_util.h"
#include "widgets/ui/app_select_field.h"
#include "widgets/ui/app_text_field.h"
#include "widgets/ui/elided_label.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QDateTime>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QTest>

#include <gtest/gtest.h>

namespace zk {
namespace {

constexpr const char* kFormsStaffSn = "10001";
// The colleague whose requests the staff reviews, and the customer the seeded grant pays.
constexpr const char* kFormsFilerSn = "10003";
constexpr const char* kFormsPayeeSn = "10004";
// A second reviewer, who sends requests back.
constexpr const char* kFormsReviewerSn = "10005";

class FlowFormsWiringTest : public test::ComposedAppTest {
protected:
    void installPeer() override {
        kex.setSessionSn(QString::fromLatin1(kFormsStaffSn));
        ledger.openDemoAccount(QString::fromLatin1(kFormsStaffSn), QStringLiteral("Mei Tan"), QStringLiteral("135790"));
        ledger.openAccount(QString::fromLatin1(kFormsPayeeSn), QStringLiteral("Aina"), {{QStringLiteral("PTS"), QStringLiteral("0")}}, {});
        ledger.install(peer);
        auth.attachSealed(peer);
        admin.install(peer);
        admin.setStaff(QString::fromLatin1(kFormsStaffSn), {});
        admin.setStaff(QString::fromLatin1(kFormsReviewerSn), {});
        flow.seedBalance(&ledger);
        flow.seedBalanceDesk(QString::fromLatin1(kFormsFilerSn), QString::fromLatin1(kFormsPayeeSn));
        peer::FlowFormsPeer::seedDesk(flow, QString::fromLatin1(kFormsFilerSn));
        flow.install(peer);
        forms.install(peer);
        kycReviews.install(peer);
        entityReviews.install(peer);
        im.install(peer);
        imHttp.install(peer);
        keys.install(peer);
    }

    void start() { composeSignedInWithRoles(QString::fromLatin1(kFormsStaffSn), {peer::AdminPeer::kStaffRole}); }

    // The newest instance of a business type.
    QString newest(const char* biztype) const {
        for (const auto& i : flow.instances)
            if (i.biztype == QLatin1String(biztype)) return i.instid;
        return {};
    }

    // Another reviewer returns the instance to the node before, verified.
    void returnIt(const QString& id) {
        peer::PeerSession s;
        s.sn = QString::fromLatin1(kFormsReviewerSn);
        const QString path = QStringLiteral("/admin/flow/act/stepup");
        Json body{{"instid", toStd(id)}, {"ver", flow.instance(id)->ver}, {"action", "reject"}, {"comment", "fix it"}};
        flow.answer(path, body, s);  // the plan
        body["stepname"] = "totpcode";
        body["stepvalue"] = peer::AuthPeer::kDemoCode;
        ASSERT_EQ(flow.answer(path, body, s).map.value("state", 0), 1);
    }

    // Whether a label on the page shows text (an elided one by its full text).
    bool showsText(const QString& text) {
        for (QLabel* l : window->findChildren<QLabel*>()) {
            if (!l->isVisible()) continue;
            auto* elided = qobject_cast<ElidedLabel*>(l);
            if ((elided ? elided->fullText() : l->text()) == text) return true;
        }
        return false;
    }

    FlowDetailController& open(const QString& id) { return test::openFlowDetailPage(window, id); }

    void click(const char* key) {
        auto* b = enabled<QAbstractButton>(QString::fromLatin1(key), 10000);
        ASSERT_NE(b, nullptr) << key;
        b->click();
    }

    // The desk's start button, then the business type's row of its sheet.
    void startFromDesk(const char* biztype) {
        find<Router>().open(routePath(RouteId::adminFlowTodo));
        ASSERT_NO_FATAL_FAILURE(click("flow_start"));
        auto* row = shown<QWidget>(QStringLiteral("flow_start_") + QString::fromLatin1(biztype), 10000);
        ASSERT_NE(row, nullptr) << biztype;
        // Scrolled to first: a tap lands where the row shows.
        if (auto* list = shown<QScrollArea>(QStringLiteral("flow_start_list"), 0)) list->ensureWidgetVisible(row);
        QCoreApplication::processEvents();
        QTest::mouseClick(row, Qt::LeftButton, {}, QPoint(8, 8));
        ASSERT_NE(shown<QWidget>(QStringLiteral("flow_form_page"), 10000), nullptr);
        // The editors check their asset against the loaded list.
        if (QByteArray(biztype).startsWith("balance_")) ASSERT_NE(shown<QWidget>(QStringLiteral("bal_asset_field"), 10000), nullptr);
    }

    AppTextField* field(const char* key) { return shown<AppTextField>(QString::fromLatin1(key), 10000); }
    void type(const char* key, const QString& text) {
        AppTextField* f = field(key);
        ASSERT_NE(f, nullptr) << key;
        f->controller().setText(text);
    }
    QString errorOf(const char* key) {
        AppTextField* f = field(key);
        return f && f->shownError() ? *f->shownError() : QString();
    }

    // Submits the form page and waits for the n-th body on path.
    Json submitted(const QString& path, int n) {
        click("flow_form_submit");
        if (HasFatalFailure()) return {};
        EXPECT_TRUE(test::spinUntil([&] { return flow.bodies.value(path).size() >= n; }, 10000)) << path.toStdString();
        EXPECT_TRUE(test::spinUntil([&] { return !shown<QWidget>(QStringLiteral("flow_form_page"), 0); }, 10000));
        return flow.bodies.value(path).value(n - 1);
    }

    // A picture of the window, kept where ZK_TEST_SHOTS names.
    void shot(const QString& name) {
        if (qEnvironmentVariable("ZK_TEST_SHOTS").isEmpty()) return;
        for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
        window->grab().save(test::shotPath(name));
    }

    QPushButton* approveButton() { return shown<QPushButton>(QStringLiteral("flow_act_approve"), 10000); }

    peer::AuthPeer auth{[] { return QDateTime::currentMSecsSinceEpoch(); }};
    peer::BalancePeer ledger{&auth, [] { return QDateTime::currentSecsSinceEpoch(); }};
    peer::AdminPeer admin;
    peer::FlowPeer flow{&admin, &auth, [] { return QDateTime::currentMSecsSinceEpoch(); }};
    peer::FlowFormsPeer forms{&admin};
    peer::KycReviewPeer kycReviews{&admin, nullptr, &flow};  // serves no submission of this desk
    peer::EntityReviewPeer entityReviews{&admin, nullptr, &flow};  // nor this one
    peer::ImPeer im;
    peer::ImHttpPeer imHttp;
    peer::ImKeysPeer keys;
};

TEST_F(FlowFormsWiringTest, AGrantOrderIsFiledFromTheDeskAndSentAgainWhenReturned) {
    ASSERT_NO_FATAL_FAILURE(start());
    ASSERT_NO_FATAL_FAILURE(startFromDesk("balance_grant"));
    ASSERT_NO_FATAL_FAILURE(type("bal_lines", QStringLiteral("10001,120\n10002, 30")));
    ASSERT_NO_FATAL_FAILURE(type("bal_reason", QStringLiteral(" Campaign reward ")));
    const Json started = submitted(QStringLiteral("/admin/flow/start"), 1);
    if (HasFatalFailure()) return;
    EXPECT_EQ(started.dump(),
              R"({"biztype":"balance_grant","data":{"asset":"PTS","items":[{"sn":10001,"amount":"120"},{"sn":10002,"amount":"30"}],"reason":"Campaign reward"}})");

    const QString id = newest("balance_grant");
    ASSERT_NO_FATAL_FAILURE(returnIt(id));
    open(id);
    ASSERT_NO_FATAL_FAILURE(click("flow_act_submit"));
    ASSERT_NE(shown<QWidget>(QStringLiteral("flow_form_page"), 10000), nullptr);
    ASSERT_NE(shown<QWidget>(QStringLiteral("bal_asset_field"), 10000), nullptr);
    EXPECT_TRUE(test::spinUntil([&] { return field("bal_lines")->text() == QStringLiteral("10001,120\n10002,30"); }, 5000))
        << field("bal_lines")->text().toStdString();
    ASSERT_NO_FATAL_FAILURE(type("bal_reason", QStringLiteral("Campaign reward, checked")));
    const Json sent = submitted(QStringLiteral("/admin/flow/act"), 1);
    if (HasFatalFailure()) return;
    EXPECT_EQ(sent.dump(),
              R"({"instid":")" + toStd(id) +
                  R"(","ver":2,"action":"submit","data":{"asset":"PTS","items":[{"sn":10001,"amount":"120"},{"sn":10002,"amount":"30"}],"reason":"Campaign reward, checked"},"comment":""})");
    EXPECT_EQ(flow.instance(id)->nodeidx, 1);
}

TEST_F(FlowFormsWiringTest, ALoginUnlockShowsEveryErrorAtOnceAndAReturnedAssetUpdateSendsOnlyItsChanges) {
    ASSERT_NO_FATAL_FAILURE(start());
    ASSERT_NO_FATAL_FAILURE(startFromDesk("login_unlock"));
    ASSERT_NO_FATAL_FAILURE(click("flow_form_submit"));
    ASSERT_TRUE(test::spinUntil([&] { return !errorOf("unl_sn").isEmpty(); }, 5000));
    EXPECT_FALSE(errorOf("unl_reason").isEmpty());
    EXPECT_NE(shown<QWidget>(QStringLiteral("unl_kind_error"), 0), nullptr);
    EXPECT_TRUE(flow.bodies.value(QStringLiteral("/admin/flow/start")).isEmpty());
    ASSERT_NO_FATAL_FAILURE(type("unl_sn", QStringLiteral("100000000000000042")));
    auto* kind = shown<AppSelectField<int>>(QStringLiteral("unl_kind_field"), 5000);
    ASSERT_NE(kind, nullptr);
    kind->args().onChanged(4);
    ASSERT_NO_FATAL_FAILURE(type("unl_devidx", QStringLiteral("2")));
    ASSERT_NO_FATAL_FAILURE(type("unl_reason", QStringLiteral("The phone is back with its owner.")));
    EXPECT_EQ(submitted(QStringLiteral("/admin/flow/start"), 1).dump(),
              R"({"biztype":"login_unlock","data":{"sn":100000000000000042,"kind":4,"devidx":2,"reason":"The phone is back with its owner."}})");
    if (HasFatalFailure()) return;

    // The seeded update filed state 1 (already so), withdrawals off and a new
    // fee: sent again, only the switch and the fee group go, with the version.
    const QString update = newest("balance_asset_update");
    ASSERT_NO_FATAL_FAILURE(returnIt(update));
    open(update);
    ASSERT_NO_FATAL_FAILURE(click("flow_act_submit"));
    ASSERT_NE(shown<QWidget>(QStringLiteral("bal_symbol"), 10000), nullptr);
    const Json sent = submitted(QStringLiteral("/admin/flow/act"), 1);
    if (HasFatalFailure()) return;
    EXPECT_EQ(sent.at("data").dump(),
              R"({"asset":"MYR","ver":3,"changes":{"can_withdraw":false,"fee":{"bps":45,"min":"100","max":"20000"}},"reason":"Card scheme cost"})");
}

TEST_F(FlowFormsWiringTest, TheSeededGrantIsApprovedThroughItsDangerConfirmAndTheStepUp) {
    ASSERT_NO_FATAL_FAILURE(start());
    const QString staff = QString::fromLatin1(kFormsStaffSn);
    const QString payee = QString::fromLatin1(kFormsPayeeSn);
    const QString staffBefore = ledger.balanceOf(staff, QStringLiteral("PTS"));
    const qint64 before = ledger.balanceOf(payee, QStringLiteral("PTS")).toLongLong();
    QString grant;
    for (const auto& i : flow.instances)
        if (i.title == QLatin1String("Grant 150 points")) grant = i.instid;
    ASSERT_FALSE(grant.isEmpty());
    FlowDetailController& c = open(grant);
    ASSERT_TRUE(c.detail().get()->stepup);
    shot(QStringLiteral("wiring-01-grant-pending"));

    // The final confirmation is the grant's own, a danger one; cancelling it sends nothing.
    for (bool confirm : {false, true}) {
        ASSERT_NO_FATAL_FAILURE(click("flow_act_approve"));
        auto* title = shown<QLabel>(QStringLiteral("dialog_title"), 5000);
        ASSERT_NE(title, nullptr);
        EXPECT_EQ(title->text(), zk::tr(QStringLiteral("flow_bal_grant_confirm_title")));
        auto* ok = shown<QPushButton>(QStringLiteral("confirm_dialog_ok"), 0);
        ASSERT_NE(ok, nullptr);
        EXPECT_EQ(ok->text(), zk::tr(QStringLiteral("flow_bal_grant_verb")));
        EXPECT_FALSE(ok->styleSheet().isEmpty());  // the danger colour
        ASSERT_NO_FATAL_FAILURE(click(confirm ? "confirm_dialog_ok" : "confirm_dialog_cancel"));
        if (!confirm) {
            ASSERT_TRUE(test::spinUntil([&] { return !shown<QWidget>(QStringLiteral("dialog_title"), 0); }, 5000));
            EXPECT_TRUE(flow.bodies.value(QStringLiteral("/admin/flow/act/stepup")).isEmpty());
        }
    }
    test::answerStepUpCode(QString::fromLatin1(peer::AuthPeer::kDemoCode));
    ASSERT_TRUE(test::spinUntil([&] { return flow.instance(grant)->state == 3; }, 10000));
    EXPECT_EQ(ledger.balanceOf(payee, QStringLiteral("PTS")).toLongLong(), before + 100);
    EXPECT_EQ(ledger.balanceOf(staff, QStringLiteral("PTS")), staffBefore);  // approving pays the approver nothing
    EXPECT_EQ(flow.instance(grant)->data.at("order").at("result").dump(),
              R"({"ok":1,"fail":1,"failed":[{"sn":99999999,"reason":"sn_not_found"}]})");
    // The page reloads and shows the result.
    ASSERT_TRUE(test::spinUntil([&] { return c.detail().get()->state == 3 && !c.busy().get(); }, 10000));
    const QString result = zk::tr(QStringLiteral("flow_bal_result_n"), {{QStringLiteral("ok"), QStringLiteral("1")},
                                                                         {QStringLiteral("fail"), QStringLiteral("1")}});
    EXPECT_TRUE(test::spinUntil([&] { return showsText(result); }, 5000)) << result.toStdString();
    shot(QStringLiteral("wiring-02-grant-done"));
    EXPECT_EQ(shown<QWidget>(QStringLiteral("flow_act_approve"), 0), nullptr);
}

TEST_F(FlowFormsWiringTest, ReviewGatesHoldApproveUntilTheirCheckIsDone) {
    const QString kyc = flow.addInstance(QStringLiteral("kyc_review"), QStringLiteral("KYC of Aina"), 0, QStringLiteral("20002"));
    flow.instance(kyc)->view = QStringLiteral("kyc_detail");
    flow.instance(kyc)->data = Json{{"kyc", {{"sn", "20002"}, {"name", "Aina"}}}};
    ASSERT_NO_FATAL_FAILURE(start());

    // The device registration: approve waits for the box, and again after a new version.
    const QString reg = newest("admin_device_reg");
    open(reg);
    ASSERT_NE(approveButton(), nullptr);
    EXPECT_FALSE(approveButton()->isEnabled());
    ASSERT_NE(shown<QCheckBox>(QStringLiteral("sys_dev_checked"), 5000), nullptr);
    // The box the page shows now: a load landing late builds the form again, unticked.
    ASSERT_TRUE(test::spinUntil([&] {
        if (QCheckBox* now = shown<QCheckBox>(QStringLiteral("sys_dev_checked"), 0); now && !now->isChecked())
            now->setChecked(true);
        const QPushButton* b = shown<QPushButton>(QStringLiteral("flow_act_approve"), 0);
        return b && b->isEnabled();
    }, 10000));
    ++flow.instance(reg)->ver;
    open(reg);  // back to it, reloaded at the new version
    ASSERT_TRUE(test::spinUntil([&] {
        const QPushButton* b = shown<QPushButton>(QStringLiteral("flow_act_approve"), 0);
        const QCheckBox* ticked = shown<QCheckBox>(QStringLiteral("sys_dev_checked"), 0);
        return b && !b->isEnabled() && ticked && !ticked->isChecked();
    }, 10000));

    // The KYC review whose submission the peer does not know: its privacy notice and load failure, approve off.
    open(kyc);
    ASSERT_NE(approveButton(), nullptr);
    EXPECT_NE(shown<QWidget>(QStringLiteral("admin_kyc_watch_notice"), 5000), nullptr);
    EXPECT_NE(shown<QWidget>(QStringLiteral("admin_kyc_retry"), 5000), nullptr);
    EXPECT_FALSE(approveButton()->isEnabled());

    // The entity review whose submission the peer does not serve: its privacy notice and load failure, approve off.
    open(newest("entity_review"));
    ASSERT_NE(approveButton(), nullptr);
    EXPECT_NE(shown<QWidget>(QStringLiteral("entity_watch_notice"), 5000), nullptr);
    EXPECT_NE(shown<QWidget>(QStringLiteral("entity_review_retry"), 5000), nullptr);
    EXPECT_FALSE(approveButton()->isEnabled());
}

}  // namespace
}  // namespace zk
