// The console's payment-code claims and risk cases as staff work them in the
// composed app against the operations peer: the queue from the route's
// section, a claim claimed, its screenshot painted, judged through the real
// step-up dialog and closed after the reload (its order moved); a claim
// someone else holds and a case someone else closed first show the server's
// answer; a store's payment-code history from its case; the
// penalty row of a case's sheet closes it and opens its form in reach.
#include "app/startup/ui/app_composition.h"

#include "app/startup/step_up_answer.h"
#include "core/router/router.h"
#include "features/staff/shop_ops/shop_ops_claim_controller.h"
#include "peer/admin_peer.h"
#include "peer/auth_peer.h"
#include "peer/flow_peer.h"
#include "peer/shop_ops_peer.h"
#include "routing/app_pages.h"
#include "routing/navigation.h"
#include "routing/root_navigator.h"
#include "services/shop/media/ui/shop_private_image.h"
#include "support/composed_app_test.h"
#include "support/test_util.h"
#include "widgets/ui/app_badge.h"
#include "widgets/ui/app_pick_field.h"
#include "widgets/ui/app_text_field.h"
#include "widgets/ui/app_tab_strip.h"

#include <QApplication>
#include <QDateTime>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>

#include <gtest/gtest.h>

namespace zk::shop_ops_claims_wiring_test {

// What a step waits for at most: a reply, a page built over turns, a sheet; the
// room the other composed tests give, which a machine at a load of 100 needs.
constexpr int kWaitMs = 30000;

constexpr const char* kStaffSn = "10001";
constexpr const char* kBuyerSn = "100000000000000042";

class ShopOpsClaimsWiringTest : public test::ComposedAppTest {
protected:
    void installPeer() override {
        kex.setSessionSn(QString::fromLatin1(kStaffSn));
        auth.attachSealed(peer);
        admin.install(peer);
        ops.seed();
        ops.seedClaimOrders(QString::fromLatin1(kBuyerSn));
        ops.grantAll(QString::fromLatin1(kStaffSn));
        ops.install(peer);
    }

    void start() {
        admin.setStaff(QString::fromLatin1(kStaffSn), {}, {peer::AdminPeer::kStaffRole});
        composeSignedInWithRoles(QString::fromLatin1(kStaffSn), {peer::AdminPeer::kStaffRole});
    }

    // The console asked for one section, as a push or the pending card opens it.
    void openSection(const char* key) {
        find<Router>().open(routePath(RouteId::adminShopOps), std::any(Json{{"section", key}}));
    }

    // A row shows as it is made and gets its place in a later turn (a page's
    // rows come over turns): a click before then meets a row of no height and is
    // lost, so a row is clicked once it has its place.
    bool click(const QString& name, int waitMs = kWaitMs) {
        QWidget* w = nullptr;
        EXPECT_TRUE(test::spinUntil([&] {
            w = enabled<QWidget>(name, 0);
            return w && (qobject_cast<QAbstractButton*>(w) || !w->rect().isEmpty());
        }, waitMs));
        if (!w) return false;
        if (auto* b = qobject_cast<QAbstractButton*>(w)) {
            b->click();
        } else {
            if (w->rect().isEmpty()) return false;
            QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(12, w->height() / 2));
        }
        return true;
    }

    // Picks value in the select field named field (its sheet's rows are keyPrefix + "opt-" + value).
    bool pick(const QString& field, const QString& prefix, const QString& value) {
        return click(field) && click(prefix + QStringLiteral("opt-") + value);
    }

    QStringList toasts() {
        QStringList out;
        for (QLabel* l : window->findChildren<QLabel*>(QStringLiteral("snackbar_message"))) out << l->text();
        return out;
    }

    int calls(const char* path) const { return int(ops.bodies.value(QString::fromLatin1(path)).size()); }

    void shot(const QString& name) {
        if (qEnvironmentVariable("ZK_TEST_SHOTS").isEmpty()) return;
        ASSERT_TRUE(test::spinUntil([&] { return shown<QLabel>(QStringLiteral("snackbar_message"), 0) == nullptr; }, 10000));
        // The privacy mask covers a window that is not the active one, as a window
        // without a window manager is: the picture is of the window in use.
        window->activateWindow();
        ASSERT_TRUE(test::spinUntil([&] { return shown<QWidget>(QStringLiteral("desktop_privacy_mask"), 0) == nullptr; }, 3000));
        for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
        window->grab().save(test::shotPath(name));
    }

    peer::AuthPeer auth{[] { return QDateTime::currentMSecsSinceEpoch(); }};
    peer::AdminPeer admin;
    peer::ShopOpsPeer ops{&admin, &auth, [] { return QDateTime::currentMSecsSinceEpoch(); }, &shop.orders};
};

TEST_F(ShopOpsClaimsWiringTest, AClaimIsClaimedSeenAndJudgedThroughTheStepUp) {
    ASSERT_NO_FATAL_FAILURE(start());
    openSection("qr");
    // The route's section lands in the queue, open claims first.
    ASSERT_NE(shown<QWidget>(QStringLiteral("shopops_qr_5001"), kWaitMs), nullptr);
    EXPECT_NE(shown<QWidget>(QStringLiteral("shopops_qr_list_0"), 0), nullptr);
    EXPECT_EQ(ops.bodies.value(QStringLiteral("/admin/shop/qr_pending/list")).first().dump(), R"({"state":0})");
    EXPECT_EQ(shown<QWidget>(QStringLiteral("shopops_qr_5004"), 0), nullptr);
    // Overdue in the danger colour, due later in the faint one; a claim held by a colleague says so.
    EXPECT_EQ(shown<QLabel>(QStringLiteral("shopops_qr_due_at_5001"))->property("textRole").toString(), QStringLiteral("danger"));
    EXPECT_EQ(shown<QLabel>(QStringLiteral("shopops_qr_due_at_5002"))->property("textRole").toString(), QStringLiteral("faint"));
    EXPECT_NE(shown<QWidget>(QStringLiteral("shopops_qr_claimed_5003"), 0), nullptr);
    ASSERT_NO_FATAL_FAILURE(shot(QStringLiteral("shopops-claims-01-queue")));

    ASSERT_TRUE(click(QStringLiteral("shopops_qr_5001")));
    // Not held yet: the proof is there but not shown, and only withdrawing could be judged.
    ASSERT_NE(shown<QWidget>(QStringLiteral("shopops_qrd_ref_hidden"), kWaitMs), nullptr);
    EXPECT_NE(shown<QWidget>(QStringLiteral("shopops_qrd_shot_hidden"), 0), nullptr);
    ASSERT_TRUE(click(QStringLiteral("shopops_qr_claim")));
    ASSERT_TRUE(click(QStringLiteral("confirm_dialog_ok")));
    ASSERT_NE(shown<QLabel>(QStringLiteral("shopops_qrd_ref"), kWaitMs), nullptr);
    EXPECT_EQ(shown<QLabel>(QStringLiteral("shopops_qrd_ref"))->text(), QStringLiteral("TX-88213"));
    EXPECT_EQ(ops.claim(QStringLiteral("3001"), QStringLiteral("5001"))->assignee, QString::fromLatin1(kStaffSn));
    // The screenshot is fetched and painted.
    ASSERT_TRUE(test::spinUntil([&] {
        auto* image = shown<ShopPrivateImage>(QStringLiteral("shopops_qrd_shot"), 0);
        return image && image->hasBytes();
    }, kWaitMs));
    EXPECT_EQ(calls("/admin/shop/qr_pending/file"), 1);
    ASSERT_NO_FATAL_FAILURE(shot(QStringLiteral("shopops-claims-02-claim")));

    // Painted, so the results that decide the payment are offered. The bytes come a
    // frame or more before the page has drawn them and taken that in, and a sheet
    // opened between asks for the proof: the page is waited for.
    ASSERT_TRUE(test::spinUntil([&] {
        for (auto* claim : window->findChildren<ShopOpsClaimController*>())
            if (claim->proofShown()) return true;
        return false;
    }, kWaitMs));
    // One click: a second one while a slow machine opens the sheet would open another over it.
    ASSERT_TRUE(click(QStringLiteral("shopops_qr_verdict")));
    ASSERT_NE(shown<QWidget>(QStringLiteral("shopops_verdict_sheet"), kWaitMs), nullptr);
    EXPECT_EQ(shown<QWidget>(QStringLiteral("shopops_qr_need_proof"), 0), nullptr);
    // Sent without a pick: the field's error, nothing sent.
    ASSERT_TRUE(click(QStringLiteral("shopops_qr_verdict_submit")));
    ASSERT_TRUE(test::spinUntil([&] {
        auto* field = shown<AppPickField>(QStringLiteral("shopops_qr_result"), 0);
        return field && field->errorText() == std::optional<QString>(zk::tr(QStringLiteral("shopops_err_pick")));
    }, kWaitMs));
    ASSERT_TRUE(pick(QStringLiteral("shopops_qr_result"), QStringLiteral("shopops_qr_result_"), QStringLiteral("1")));
    ASSERT_NE(shown<QWidget>(QStringLiteral("shopops_qr_effect_1"), kWaitMs), nullptr);
    ASSERT_NO_FATAL_FAILURE(shot(QStringLiteral("shopops-claims-03-verdict")));
    ASSERT_TRUE(click(QStringLiteral("shopops_qr_verdict_submit")));
    ASSERT_TRUE(click(QStringLiteral("confirm_dialog_ok")));
    test::answerStepUpCode(QString::fromLatin1(peer::AuthPeer::kDemoCode));

    // Closed after the reload: the closed badge with its result, no actions; the order is paid.
    ASSERT_TRUE(test::spinUntil([&] { return shown<QWidget>(QStringLiteral("shopops_verdict_sheet"), 0) == nullptr; }, kWaitMs));
    ASSERT_TRUE(test::spinUntil([&] {
        auto* badge = shown<AppBadge>(QStringLiteral("shopops_qrd_state"), 0);
        return badge && badge->tone() == BadgeTone::neutral;
    }, kWaitMs));
    EXPECT_TRUE(shown<AppBadge>(QStringLiteral("shopops_qrd_state"))->text().contains(zk::tr(QStringLiteral("shopops_qr_result_1"))));
    EXPECT_EQ(shown<QWidget>(QStringLiteral("shopops_qr_verdict"), 0), nullptr);
    EXPECT_EQ(shown<QWidget>(QStringLiteral("shopops_qr_claim"), 0), nullptr);
    Json sent = ops.bodies.value(QStringLiteral("/admin/shop/qr_pending/verdict")).last();
    EXPECT_EQ(sent.value("stepvalue", std::string()), peer::AuthPeer::kDemoCode);
    for (const char* step : {"password", "stepname", "stepvalue", "stepexp"}) sent.erase(step);
    EXPECT_EQ(sent.dump(), R"({"merchantid":"3001","payid":"5001","result":1})");
    EXPECT_EQ(shop.orders.order(QStringLiteral("7001"))->state, peer::ShopOrderPeer::kAwaitAccept);

    // Back in the queue, reloaded: the judged claim has left the open tab.
    rootNavigator()->pop({});
    ASSERT_TRUE(test::spinUntil([&] {
        return shown<QWidget>(QStringLiteral("shopops_qr_5002"), 0) && !shown<QWidget>(QStringLiteral("shopops_qr_5001"), 0);
    }, kWaitMs));
}

TEST_F(ShopOpsClaimsWiringTest, AClaimSomeoneElseHoldsShowsTheServersAnswer) {
    ASSERT_NO_FATAL_FAILURE(start());
    openSection("qr");
    ASSERT_TRUE(click(QStringLiteral("shopops_qr_5003"), kWaitMs));
    ASSERT_NE(shown<QWidget>(QStringLiteral("shopops_qrd_shot_hidden"), kWaitMs), nullptr);
    const int details = calls("/admin/shop/qr_pending/detail");
    ASSERT_TRUE(click(QStringLiteral("shopops_qr_claim")));
    ASSERT_TRUE(click(QStringLiteral("confirm_dialog_ok")));
    ASSERT_TRUE(test::spinUntil([&] {
        return toasts().contains(QStringLiteral("another operator has taken this claim"));
    }, kWaitMs)) << toasts().join(QLatin1Char('|')).toStdString();
    // Reloaded as the server has it: still the colleague's, still hidden.
    ASSERT_TRUE(test::spinUntil([&] { return calls("/admin/shop/qr_pending/detail") == details + 1; }, kWaitMs));
    EXPECT_NE(shown<QWidget>(QStringLiteral("shopops_qrd_shot_hidden"), kWaitMs), nullptr);
    EXPECT_EQ(ops.claim(QStringLiteral("3002"), QStringLiteral("5003"))->assignee,
              QString::fromLatin1(peer::ShopOpsPeer::kOtherStaff));
    EXPECT_EQ(calls("/admin/shop/qr_pending/file"), 0);
}

TEST_F(ShopOpsClaimsWiringTest, ACaseClosedFirstByAColleagueClosesTheSheetWithTheServersMessage) {
    ASSERT_NO_FATAL_FAILURE(start());
    ops.closeFirstByOther(QStringLiteral("9001"));
    openSection("risk");
    ASSERT_NE(shown<QWidget>(QStringLiteral("shopops_risk_9001"), kWaitMs), nullptr);
    // The labelled figures and the orders of the case; a closed case shows its handler and no close.
    EXPECT_TRUE(shown<QLabel>(QStringLiteral("shopops_risk_orderids_9001"))->text().contains(QStringLiteral("7001 7002")));
    EXPECT_NE(shown<QWidget>(QStringLiteral("shopops_risk_handler_9003"), 0), nullptr);
    EXPECT_EQ(shown<QWidget>(QStringLiteral("shopops_risk_close_9003"), 0), nullptr);
    ASSERT_NO_FATAL_FAILURE(shot(QStringLiteral("shopops-risk-01-cases")));
    ASSERT_TRUE(click(QStringLiteral("shopops_risk_close_9001")));
    ASSERT_NE(shown<QWidget>(QStringLiteral("shopops_risk_close_sheet"), kWaitMs), nullptr);
    // Neither an outcome nor a note: both errors, nothing sent.
    ASSERT_TRUE(click(QStringLiteral("shopops_risk_close_submit")));
    ASSERT_TRUE(test::spinUntil([&] {
        // A look that finds nothing turns the event loop: read each field before the next look.
        auto* state = shown<AppPickField>(QStringLiteral("shopops_risk_close_state"), 0);
        const bool stateRefused = state && state->errorText() == std::optional<QString>(zk::tr(QStringLiteral("shopops_err_pick")));
        auto* note = shown<AppTextField>(QStringLiteral("shopops_risk_close_note"), 0);
        return stateRefused && note &&
               note->shownError() == std::optional<QString>(zk::tr(QStringLiteral("shopops_err_note_required")));
    }, kWaitMs));
    EXPECT_EQ(calls("/admin/shop/risk/close"), 0);
    ASSERT_TRUE(pick(QStringLiteral("shopops_risk_close_state"), QStringLiteral("shopops_risk_close_state_"),
                     QStringLiteral("2")));
    ASSERT_TRUE(test::spinUntil([&] {
        auto* state = shown<AppPickField>(QStringLiteral("shopops_risk_close_state"), 0);
        return state && state->text() == zk::tr(QStringLiteral("shopops_risk_state_2")) && !state->errorText();
    }, kWaitMs));
    QWidget* note = shown<QWidget>(QStringLiteral("shopops_risk_close_note_input"), kWaitMs);
    ASSERT_NE(note, nullptr);
    note->setFocus();
    QTest::keyClicks(note, QStringLiteral("  refunds checked with the store  "));
    // The note's error goes as soon as the note passes.
    ASSERT_TRUE(test::spinUntil([&] {
        auto* field = shown<AppTextField>(QStringLiteral("shopops_risk_close_note"), 0);
        return field && !field->shownError();
    }, kWaitMs));
    ASSERT_NO_FATAL_FAILURE(shot(QStringLiteral("shopops-risk-02-close")));
    ASSERT_TRUE(click(QStringLiteral("shopops_risk_close_submit")));
    test::answerStepUpCode(QString::fromLatin1(peer::AuthPeer::kDemoCode));

    // The colleague was first: the transport's message shows, the sheet closes, the list reloads.
    ASSERT_TRUE(test::spinUntil([&] {
        return toasts().contains(QStringLiteral("another operator closed this case"));
    }, kWaitMs)) << toasts().join(QLatin1Char('|')).toStdString();
    ASSERT_TRUE(test::spinUntil([&] { return shown<QWidget>(QStringLiteral("shopops_risk_close_sheet"), 0) == nullptr; }, kWaitMs));
    ASSERT_TRUE(test::spinUntil([&] {
        auto* badge = shown<AppBadge>(QStringLiteral("shopops_risk_state_9001"), 0);
        return badge && badge->text() == zk::tr(QStringLiteral("shopops_risk_state_3"));
    }, kWaitMs));
    EXPECT_EQ(shown<QWidget>(QStringLiteral("shopops_risk_close_9001"), 0), nullptr);
    EXPECT_EQ(ops.bodies.value(QStringLiteral("/admin/shop/risk/close")).last().value("note", std::string()),
              "refunds checked with the store");

    // The flagged orders, and a store's payment-code history from its case.
    ASSERT_TRUE(click(QStringLiteral("app_tab_1")));
    ASSERT_NE(shown<QWidget>(QStringLiteral("shopops_ord_7001"), kWaitMs), nullptr);
    EXPECT_NE(shown<QWidget>(QStringLiteral("shopops_ord_risk_7001"), 0), nullptr);
    ASSERT_NO_FATAL_FAILURE(shot(QStringLiteral("shopops-risk-03-orders")));
    ASSERT_TRUE(click(QStringLiteral("app_tab_0")));
    ASSERT_TRUE(click(QStringLiteral("shopops_store_qr_history_9001")));
    ASSERT_NE(shown<QWidget>(QStringLiteral("shopops_qrh_1"), kWaitMs), nullptr);
    EXPECT_EQ(ops.bodies.value(QStringLiteral("/admin/shop/store/qr_history")).last().dump(), R"({"merchantid":"3001"})");
    ASSERT_NO_FATAL_FAILURE(shot(QStringLiteral("shopops-risk-04-history")));

    // A flagged order opens the console's order page.
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : QApplication::activeWindow(), Qt::Key_Escape);
    ASSERT_TRUE(click(QStringLiteral("app_tab_1")));
    ASSERT_TRUE(click(QStringLiteral("shopops_ord_7001")));
    ASSERT_NE(shown<QWidget>(QStringLiteral("shopops_ordd_view"), kWaitMs), nullptr);
    ASSERT_TRUE(test::spinUntil([&] { return !ops.bodies.value(QStringLiteral("/admin/shop/order/detail")).isEmpty(); }, kWaitMs));
    EXPECT_EQ(ops.bodies.value(QStringLiteral("/admin/shop/order/detail")).last().value("orderid", std::string()), "7001");
}

// With the penalty flow startable: the sheet's penalty row closes the sheet
// and its form opens in reach, for the case's store.
class ShopOpsRiskPenaltyWiringTest : public ShopOpsClaimsWiringTest {
protected:
    void installPeer() override {
        ShopOpsClaimsWiringTest::installPeer();
        flow.seedShopOps(&ops, nullptr);
        flow.install(peer);
    }
    peer::FlowPeer flow{&admin, &auth, [] { return QDateTime::currentMSecsSinceEpoch(); }};
};

TEST_F(ShopOpsRiskPenaltyWiringTest, ThePenaltyRowClosesTheSheetAndOpensItsFormOnTop) {
    ASSERT_NO_FATAL_FAILURE(start());
    openSection("risk");
    ASSERT_TRUE(click(QStringLiteral("shopops_risk_close_9001"), kWaitMs));
    ASSERT_NE(shown<QWidget>(QStringLiteral("shopops_risk_close_sheet"), kWaitMs), nullptr);
    ASSERT_TRUE(click(QStringLiteral("shopops_risk_penalty")));
    ASSERT_TRUE(test::spinUntil([&] {
        return shown<QWidget>(QStringLiteral("flow_form_page"), 0) &&
               !shown<QWidget>(QStringLiteral("shopops_risk_close_sheet"), 0);
    }, kWaitMs));
    EXPECT_EQ(calls("/admin/shop/risk/close"), 0);
}

}  // namespace zk::shop_ops_claims_wiring_test
