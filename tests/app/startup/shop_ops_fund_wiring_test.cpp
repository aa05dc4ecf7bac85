// The console's funds section in the composed app against the operations and
// flow peers: opened from the console home, its tabs over the seeded money, a
// hold released and a debt decided through their approval forms, approved by
// a colleague on the flow engine, and the page showing the new state.
#include "app/startup/ui/app_composition.h"

#include "app/startup/step_up_answer.h"
#include "core/router/router.h"
#include "core/translator.h"
#include "peer/admin_peer.h"
#include "peer/auth_peer.h"
#include "peer/flow_peer.h"
#include "peer/shop_ops_peer.h"
#include "routing/app_pages.h"
#include "routing/navigation.h"
#include "support/banner_log.h"
#include "support/composed_app_test.h"
#include "support/test_util.h"
#include "widgets/ui/app_select_field.h"
#include "widgets/ui/app_tab_strip.h"
#include "widgets/ui/app_text_field.h"

#include <QAbstractButton>
#include <QDateTime>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

namespace zk::shop_ops_fund_wiring_test {

// Drives the signed-in app through its own widgets while peer objects held by the fixture play the
// server, so a step can be checked both on screen and in what the peers recorded. installPeer
// seeds and joins the peers, start composes the app, and a test then opens the console route,
// moves with tab, fills in forms with click and type, and reads the request bodies kept per path.
// Approvals go straight to the flow peer, past the app, so a test leaves a tab and opens it again
// to see their effect. Helpers that assert end only themselves, which is why tests look at
// HasFatalFailure after them.
constexpr const char* kStaffSn = "10001";
// The second staff member, who approves what kStaffSn files; the app itself is never signed in as
// this one.
constexpr const char* kReviewerSn = "10003";

// The peers are members, so every test starts from freshly seeded money and empty request logs.
class ShopOpsFundWiringTest : public test::ComposedAppTest {
protected:
    void installPeer() override {
        kex.setSessionSn(QString::fromLatin1(kStaffSn));
        auth.attachSealed(peer);
        admin.install(peer);
        admin.setStaff(QString::fromLatin1(kStaffSn), {});
        admin.setStaff(QString::fromLatin1(kReviewerSn), {});
        ops.grantAll(QString::fromLatin1(kStaffSn));
        // The money is seeded before the flow peer is given this same operations peer. Both then
        // work on one state: an approval on the flow peer is what later changes the debt read from
        // ops.
        ops.seedFund();
        ops.install(peer);
        // No order peer takes part in this fixture, hence the null; these tests touch holds,
        // debts, settlements and adjustments only.
        flow.seedShopOps(&ops, nullptr);
        flow.install(peer);
    }

    void start() { composeSignedInWithRoles(QString::fromLatin1(kStaffSn), {peer::AdminPeer::kStaffRole}); }

    // Waits up to waitMs for a widget of that name to be enabled, and returns false when none
    // turns up, so a caller has to assert on the result.
    bool click(const QString& name, int waitMs = 10000) {
        QWidget* w = enabled<QWidget>(name, waitMs);
        if (!w) return false;
        if (auto* b = qobject_cast<QAbstractButton*>(w)) {
            b->click();
        } else {
            // A row or link that is no button has no click() to call, so it gets a real mouse
            // press near its left edge at half height: a widget 40 high is pressed at (12, 20).
            QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(12, w->height() / 2));
        }
        return true;
    }
    // The index picks the tab and also names the list waited for, so tab(3) returns once
    // shopops_fund_list_3 is shown. The tabs are 0 reconciliation, 1 holds, 2 settlements, 3 debts
    // and 4 adjustments.
    void tab(int i) {
        auto* strip = shown<AppTabStrip>(QStringLiteral("shopops_fund_tabs"), 10000);
        ASSERT_NE(strip, nullptr);
        QTest::mouseClick(strip->tab(i), Qt::LeftButton);
        ASSERT_NE(shown<QWidget>(QStringLiteral("shopops_fund_list_%1").arg(i), 10000), nullptr);
    }
    // Replaces the field's whole text through its controller, without key events. The search box
    // is typed into with QTest instead, because there the Return key is part of what is tested.
    void type(const char* key, const QString& text) {
        auto* f = shown<AppTextField>(QString::fromLatin1(key), 10000);
        ASSERT_NE(f, nullptr) << key;
        f->controller().setText(text);
    }
    // The newest request of a type, approved by the colleague at its last node.
    void approveNewest(const char* biztype) {
        // The loop keeps the first match, so this is the newest request only as long as the peer
        // lists its instances newest first.
        const peer::FlowPeer::Instance* inst = nullptr;
        for (const auto& i : flow.instances)
            if (i.biztype == QLatin1String(biztype) && !inst) inst = &i;
        ASSERT_NE(inst, nullptr) << biztype;
        peer::PeerSession s;
        s.sn = QString::fromLatin1(kReviewerSn);
        // The request's current version goes along with the action. inst points into the peer's
        // own list, so it is read for the call and not used after it.
        const peer::SealedReply r = flow.answer(
            QStringLiteral("/admin/flow/act"), Json{{"instid", toStd(inst->instid)}, {"ver", inst->ver}, {"action", "approve"}}, s);
        ASSERT_EQ(r.map.value("state", 0), 1) << r.map.dump();
    }
    // A member, so that it can reach the fixture's peers and helpers. Its assertions end only this
    // function, so the tests that call it do nothing afterwards.
    void releaseWithoutAnAnswer(bool readBackLost);
    void shot(const QString& name) {
        // Without the variable nothing below runs, so a test must not rely on these waits to let
        // the page settle.
        if (qEnvironmentVariable("ZK_TEST_SHOTS").isEmpty()) return;
        // A message still on screen would cover part of the picture.
        ASSERT_TRUE(test::spinUntil([&] { return shown<QLabel>(QStringLiteral("snackbar_message"), 0) == nullptr; }, 10000));
        // The privacy mask has to be gone before the window is grabbed, or the picture would show
        // the mask; the window is made active first and the mask then waited out.
        window->activateWindow();
        ASSERT_TRUE(test::spinUntil([&] { return shown<QWidget>(QStringLiteral("desktop_privacy_mask"), 0) == nullptr; }, 3000));
        // A few passes of the event loop let pending layout and paint events run before the grab.
        for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
        window->grab().save(test::shotPath(name));
    }

    peer::AuthPeer auth{[] { return QDateTime::currentMSecsSinceEpoch(); }};
    peer::AdminPeer admin;
    // ops and flow keep to this place after auth and admin: members are built in the order
    // declared and destroyed in reverse, so the addresses passed here belong to objects already
    // built.
    peer::ShopOpsPeer ops{&admin, &auth, [] { return QDateTime::currentMSecsSinceEpoch(); }};
    peer::FlowPeer flow{&admin, &auth, [] { return QDateTime::currentMSecsSinceEpoch(); }};
};

TEST_F(ShopOpsFundWiringTest, AHoldReleasedAndADebtDecidedThroughTheirForms) {
    start();
    if (HasFatalFailure()) return;
    find<Router>().open(routePath(RouteId::adminShopOps));
    // The console lists the section in its group with the open debts on its badge.
    auto* badge = shown<QWidget>(QStringLiteral("admin_shop_ops_backlog_fund"), 15000);
    ASSERT_NE(badge, nullptr);
    ASSERT_TRUE(click(QStringLiteral("admin_shop_ops_sec_fund")));
    ASSERT_NE(shown<QWidget>(QStringLiteral("shopops_recon_0"), 15000), nullptr);
    ASSERT_NO_FATAL_FAILURE(shot(QStringLiteral("shopops-fund-01-recon")));

    tab(1);
    if (HasFatalFailure()) return;
    ASSERT_NE(shown<QWidget>(QStringLiteral("shopops_hold_ref_6102"), 10000), nullptr);
    ASSERT_NO_FATAL_FAILURE(shot(QStringLiteral("shopops-fund-02-holds")));
    ASSERT_TRUE(click(QStringLiteral("shopops_hold_release_6101")));
    ASSERT_NE(shown<QWidget>(QStringLiteral("flow_form_page"), 10000), nullptr);
    ASSERT_NO_FATAL_FAILURE(type("shopops_hold_note", QStringLiteral("Identity checked")));
    ASSERT_TRUE(click(QStringLiteral("flow_form_submit")));
    // The form closing marks the end of the submit; only then is the start request sure to be
    // among the recorded bodies.
    ASSERT_TRUE(test::spinUntil([&] { return shown<QWidget>(QStringLiteral("flow_form_page"), 0) == nullptr; }, 10000));
    // Compared as text, so the order of the keys and the absence of further ones count too. Only
    // the note was typed: the store and the hold's number came from the row pressed.
    EXPECT_EQ(flow.bodies.value(QStringLiteral("/admin/flow/start")).last().dump(),
              R"({"biztype":"shop_settle_hold","data":{"merchantid":"3001","action":"release","holdid":"6101","note":"Identity checked"}})");
    approveNewest("shop_settle_hold");
    if (HasFatalFailure()) return;
    // Back on the tab after the approval: the hold is no longer active.
    tab(0);
    if (HasFatalFailure()) return;
    tab(1);
    if (HasFatalFailure()) return;
    // The other hold is waited for first. Its row shows that the list is filled, so the missing
    // 6101 below is not just a list still loading.
    ASSERT_NE(shown<QWidget>(QStringLiteral("shopops_hold_6102"), 10000), nullptr);
    EXPECT_EQ(shown<QWidget>(QStringLiteral("shopops_hold_6101"), 0), nullptr);

    tab(3);
    if (HasFatalFailure()) return;
    ASSERT_NE(shown<QWidget>(QStringLiteral("shopops_debt_decide_7728"), 10000), nullptr);
    ASSERT_NO_FATAL_FAILURE(shot(QStringLiteral("shopops-fund-04-debts")));
    ASSERT_TRUE(click(QStringLiteral("shopops_debt_decide_7728")));
    auto* decision = shown<AppSelectField<bool>>(QStringLiteral("shopops_debt_compensate"), 10000);
    ASSERT_NE(decision, nullptr);
    // Calls the field's change handler directly, without opening its menu; the false given here is
    // the compensate value in the body checked below.
    decision->args().onChanged(false);
    ASSERT_TRUE(click(QStringLiteral("flow_form_submit")));
    // The adjustment's start is behind the authenticator.
    test::answerStepUpCode(QString::fromLatin1(peer::AuthPeer::kDemoCode));
    ASSERT_TRUE(test::spinUntil([&] { return shown<QWidget>(QStringLiteral("flow_form_page"), 0) == nullptr; }, 10000));
    // With the step-up the request goes to another path and carries its form under data, so only
    // that part is compared. The note left blank is sent as an empty text.
    EXPECT_EQ(flow.bodies.value(QStringLiteral("/admin/flow/start/stepup")).last().value("data", Json()).dump(),
              R"({"op":"debt","merchantid":"3003","billid":"7728","compensate":false,"note":""})");
    approveNewest("shop_adjust");
    if (HasFatalFailure()) return;
    tab(0);
    if (HasFatalFailure()) return;
    tab(3);
    if (HasFatalFailure()) return;
    ASSERT_NE(shown<QWidget>(QStringLiteral("shopops_debt_7728"), 10000), nullptr);
    // The decided debt keeps its row, but the button to decide it is gone.
    EXPECT_EQ(shown<QWidget>(QStringLiteral("shopops_debt_decide_7728"), 0), nullptr);
    auto* state = shown<QWidget>(QStringLiteral("shopops_debt_state_7728"), 0);
    ASSERT_NE(state, nullptr);
    // The peer's own record is checked as well as the page; the default of -1 makes a missing
    // state fail.
    EXPECT_EQ(ops.debt(QStringLiteral("3003"), QStringLiteral("7728"))->value("state", -1), 1);

    // A store typed: its settlements and adjustments.
    tab(2);
    if (HasFatalFailure()) return;
    ASSERT_NE(shown<QWidget>(QStringLiteral("shopops_settle_need_merchant"), 10000), nullptr);
    auto* q = shown<QLineEdit>(QStringLiteral("shopops_fund_q"), 10000);
    ASSERT_NE(q, nullptr);
    q->setFocus();
    // Kept as typed and refused with the box's error: neither the store 30012 nor every store.
    const int asked = ops.bodies.value(QStringLiteral("/admin/shop/fund/settle")).size();
    QTest::keyClicks(q, QStringLiteral("3001,2"));
    QTest::keyClick(q, Qt::Key_Return);
    ASSERT_TRUE(toastShown(zk::tr(QStringLiteral("search_id_bad"), {{QStringLiteral("n"), QStringLiteral("19")}})));
    q = shown<QLineEdit>(QStringLiteral("shopops_fund_q"), 10000);  // looked up again after the wait
    ASSERT_NE(q, nullptr);
    EXPECT_EQ(q->text(), QStringLiteral("3001,2"));
    EXPECT_EQ(ops.bodies.value(QStringLiteral("/admin/shop/fund/settle")).size(), asked);
    q->setFocus();
    // The refused text stays in the box, so without this the next keys would be added to it,
    // giving 3001,23001.
    q->clear();
    QTest::keyClicks(q, QStringLiteral("3001"));
    QTest::keyClick(q, Qt::Key_Return);
    ASSERT_NE(shown<QWidget>(QStringLiteral("shopops_settle_more"), 10000), nullptr);
    // The store's number is the whole body: a first page is asked for with nothing else in it.
    EXPECT_EQ(ops.bodies.value(QStringLiteral("/admin/shop/fund/settle")).last().dump(), R"({"merchantid":"3001"})");
    ASSERT_NO_FATAL_FAILURE(shot(QStringLiteral("shopops-fund-03-settlements")));
    tab(4);
    if (HasFatalFailure()) return;
    ASSERT_NE(shown<QWidget>(QStringLiteral("shopops_adjust_fail_8803"), 10000), nullptr);
    shot(QStringLiteral("shopops-fund-05-adjustments"));
}

// A number no store can have is refused with the box's error: the reconciliation
// is not loaded again for every store.
TEST_F(ShopOpsFundWiringTest, TheSearchRefusesANumberNoStoreCanHave) {
    start();
    if (HasFatalFailure()) return;
    find<Router>().open(routePath(RouteId::adminShopOps));
    ASSERT_TRUE(click(QStringLiteral("admin_shop_ops_sec_fund"), 15000));
    ASSERT_NE(shown<QWidget>(QStringLiteral("shopops_recon_0"), 15000), nullptr);
    const QString refused = zk::tr(QStringLiteral("search_id_bad"), {{QStringLiteral("n"), QStringLiteral("19")}});
    // Records from here on, so it has to exist before the first refusal is provoked.
    test::BannerLog banners;
    // Zero, a leading zero, and one more than the largest signed 64-bit number. The last has 19
    // digits, just as that largest number does, so a check of the length alone would let it
    // through.
    for (const char* typed : {"0", "0123", "9223372036854775808"}) {
        SCOPED_TRACE(typed);
        const qsizetype asked = ops.bodies.value(QStringLiteral("/admin/shop/fund/recon")).size();
        // The three refusals share one text, so each round waits for the count to grow; looking
        // only for the text would pass on the message of the round before.
        const qsizetype told = banners.messages().count(refused);
        auto* q = shown<QLineEdit>(QStringLiteral("shopops_fund_q"), 10000);
        ASSERT_NE(q, nullptr);
        q->setFocus();
        q->clear();
        QTest::keyClicks(q, QString::fromLatin1(typed));
        QTest::keyClick(q, Qt::Key_Return);
        ASSERT_TRUE(test::spinUntil([&] { return banners.messages().count(refused) > told; }, 10000));
        EXPECT_EQ(ops.bodies.value(QStringLiteral("/admin/shop/fund/recon")).size(), asked);
    }
}

// A hold's approval link opens its instance on top, not under the section's page.
TEST_F(ShopOpsFundWiringTest, AHoldsLinkOpensItsInstanceOnTop) {
    // Recorded before the app starts, so the hold's row already has a request to link to when the
    // tab first loads.
    const QString placed = flow.recordPlacedHold(&ops, QStringLiteral("6102"), QString::fromLatin1(kReviewerSn),
                                                 QString::fromLatin1(kStaffSn));
    ASSERT_FALSE(placed.isEmpty());
    start();
    if (HasFatalFailure()) return;
    find<Router>().open(routePath(RouteId::adminShopOps));
    ASSERT_TRUE(click(QStringLiteral("admin_shop_ops_sec_fund"), 15000));
    tab(1);
    if (HasFatalFailure()) return;
    ASSERT_TRUE(click(QStringLiteral("shopops_hold_ref_6102")));
    // Both conditions must hold at the same moment: an instance opened beneath the section would
    // leave the fund page showing.
    ASSERT_TRUE(test::spinUntil([&] {
        return shown<QWidget>(QStringLiteral("flow_detail_view"), 0) && !shown<QWidget>(QStringLiteral("shopops_fund_page"), 0);
    }, 15000));
    ASSERT_TRUE(test::spinUntil([&] { return !flow.bodies.value(QStringLiteral("/admin/flow/detail")).isEmpty(); }, 15000));
    // The row's link has to ask for the very request recorded above.
    EXPECT_EQ(flow.bodies.value(QStringLiteral("/admin/flow/detail")).last().value("instid", ""), placed.toStdString());
    // The request itself, not a missing one.
    auto* title = shown<QLabel>(QStringLiteral("flow_detail_title_text"), 15000);
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->text(), QStringLiteral("Settlement hold"));
    EXPECT_FALSE(shown<QWidget>(QStringLiteral("flow_detail_error"), 0));
    shot(QStringLiteral("shopops-fund-06-hold-request"));
}

// A release whose connection closes before any answer: filed once, said once,
// and no second release of a hold is offered until the tab has been read back;
// the request made stays pending on the engine, so a second one is refused.
// When the read back itself gets no answer, the page says so and offers none
// until it is reloaded.
void ShopOpsFundWiringTest::releaseWithoutAnAnswer(bool readBackLost) {
    // The transport peer counts and holds replies by the full path, while the bodies kept by the
    // flow and operations peers are listed without the /api/v1 prefix.
    const QString startPath = QStringLiteral("/api/v1/admin/flow/start");
    const QString holds = QStringLiteral("/api/v1/admin/shop/fund/hold");
    {
        start();
        if (HasFatalFailure()) return;
        const QString unsure = zk::tr(QStringLiteral("shopops_start_unsure"));
        test::BannerLog banners;
        find<Router>().open(routePath(RouteId::adminShopOps));
        ASSERT_TRUE(click(QStringLiteral("admin_shop_ops_sec_fund"), 15000));
        tab(1);
        if (HasFatalFailure()) return;
        ASSERT_TRUE(click(QStringLiteral("shopops_hold_release_6101")));
        ASSERT_NE(shown<QWidget>(QStringLiteral("flow_form_page"), 10000), nullptr);
        ASSERT_NO_FATAL_FAILURE(type("shopops_hold_note", QStringLiteral("Identity checked")));
        // The starting point for the counts below: one more after the first submit, two more after
        // the second.
        const int sent = peer.countFor(startPath);
        // Both replies are set up before the submit. The holds tab has already loaded by now, so
        // the next holds reply is the one for the read back.
        peer.closeNextReply(startPath);
        if (readBackLost) {
            peer.dropNextReply(holds);
        } else {
            // Holding the reply keeps the page in the state between the lost answer and the read
            // back, so the checks for missing buttons do not race with the reload.
            peer.holdNextReply(holds);
        }
        ASSERT_TRUE(click(QStringLiteral("flow_form_submit")));
        ASSERT_TRUE(test::spinUntil([&] { return banners.messages().contains(unsure); }, 10000))
            << banners.messages().join(QStringLiteral(" | ")).toStdString();
        ASSERT_TRUE(test::spinUntil([&] { return shown<QWidget>(QStringLiteral("flow_form_page"), 0) == nullptr; }, 10000));
        // One submit makes one request: the lost answer does not lead to sending it again.
        EXPECT_EQ(peer.countFor(startPath), sent + 1);
        int pending = 0;
        // Each match adds 1, since the comparison is worked out before the sum. The engine has the
        // request although the app never got its answer.
        for (const auto& i : flow.instances) pending += i.biztype == QLatin1String("shop_settle_hold") && i.state == 1;
        EXPECT_EQ(pending, 1);
        // The read back has reached the peer and is waiting there, which shows that the app asked
        // for it without being told to.
        if (!readBackLost) ASSERT_TRUE(test::spinUntil([&] { return peer.heldCount() == 1; }, 10000));
        // Until read back no release is offered; when the read back fails the page says it is not known.
        EXPECT_EQ(shown<QWidget>(QStringLiteral("shopops_hold_release_6101"), 0), nullptr);
        EXPECT_EQ(shown<QWidget>(QStringLiteral("shopops_hold_release_6102"), 0), nullptr);
        if (readBackLost) {
            ASSERT_NE(shown<QWidget>(QStringLiteral("shopops_fund_error"), 10000), nullptr);
            ASSERT_NE(shown<QWidget>(QStringLiteral("shopops_start_unknown"), 10000), nullptr);
            EXPECT_EQ(shown<QWidget>(QStringLiteral("shopops_hold_release_6101"), 0), nullptr);
            ASSERT_TRUE(click(QStringLiteral("shopops_start_unknown_reload")));
        } else {
            peer.releaseHeld();
        }
        // A pending request leaves the hold itself active, so once the list is read the button is
        // offered again.
        ASSERT_NE(shown<QWidget>(QStringLiteral("shopops_hold_release_6101"), 10000), nullptr);
        EXPECT_EQ(shown<QWidget>(QStringLiteral("shopops_start_unknown"), 0), nullptr);
        EXPECT_EQ(banners.messages().count(unsure), 1);
        // Neither the read back nor the reload filed the release again.
        EXPECT_EQ(peer.countFor(startPath), sent + 1);
        // The request that was made is pending: a second release of the hold is refused.
        ASSERT_TRUE(click(QStringLiteral("shopops_hold_release_6101")));
        ASSERT_NE(shown<QWidget>(QStringLiteral("flow_form_page"), 10000), nullptr);
        ASSERT_NO_FATAL_FAILURE(type("shopops_hold_note", QStringLiteral("Identity checked")));
        ASSERT_TRUE(click(QStringLiteral("flow_form_submit")));
        ASSERT_TRUE(test::spinUntil(
            [&] { return banners.messages().contains(zk::tr(QStringLiteral("shopops_dup_open"))); }, 10000));
        // The second submit does reach the engine, and the refusal is the engine's answer; the
        // page does not block it beforehand.
        EXPECT_EQ(peer.countFor(startPath), sent + 2);
        // Reset before counting again, or the first count would be added in and give 2.
        pending = 0;
        for (const auto& i : flow.instances) pending += i.biztype == QLatin1String("shop_settle_hold") && i.state == 1;
        EXPECT_EQ(pending, 1);
        // A refusal is a definite answer, so the message about an unsure start is not shown a
        // second time.
        EXPECT_EQ(banners.messages().count(unsure), 1);
    }
}

TEST_F(ShopOpsFundWiringTest, AReleaseWithoutAnAnswerIsReadBackBeforeItIsOfferedAgain) { releaseWithoutAnAnswer(false); }

TEST_F(ShopOpsFundWiringTest, AReleaseWithoutAnAnswerWhoseReadBackFailsWaitsForAReload) { releaseWithoutAnAnswer(true); }

}  // namespace zk::shop_ops_fund_wiring_test
