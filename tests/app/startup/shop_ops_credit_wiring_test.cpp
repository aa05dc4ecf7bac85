// The console's credit section in the composed app against the operations,
// flow and dispute peers: a merchant looked up, a penalty asked for through
// its form and approved by a colleague, then lifted the same way, after which
// the block shows the credit as it now stands; without the risk grant the
// section shows the access-denied state only.
#include "app/startup/app_extensions.h"

#include "core/router/router.h"
#include "core/translator.h"
#include "features/staff/shop_ops/ui/shop_ops_claim_pages.h"
#include "page_parts/staff/shop_ops_credit/ui/shop_ops_credit_block.h"
#include "peer/admin_peer.h"
#include "peer/auth_peer.h"
#include "peer/flow_peer.h"
#include "peer/shop_dispute_admin_peer.h"
#include "peer/shop_ops_peer.h"
#include "routing/app_pages.h"
#include "routing/navigation.h"
#include "support/composed_app_test.h"
#include "support/test_util.h"
#include "widgets/ui/app_select_field.h"

#include <QAbstractButton>
#include <QDateTime>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

namespace zk::shop_ops_credit_wiring_test {

// The window is signed in under the first number, which has to match in the key exchange session,
// the staff list, the grants and start(). The second number has no window: its approval is sent
// straight to the flow peer, so a request and its approval come from two different accounts.
constexpr const char* kStaffSn = "10001";
constexpr const char* kColleagueSn = "10003";

// Holds the peers that share one set of credit records. A request filed in the window lands in
// flow, an approval there changes the records in ops, and disputes answers the block's credit read
// from those same records. A test sets its grants on ops, then calls start(), then works through
// the window.
class ShopOpsCreditWiringTest : public test::ComposedAppTest {
protected:
    void installPeer() override {
        kex.setSessionSn(QString::fromLatin1(kStaffSn));
        auth.attachSealed(peer);
        admin.install(peer);
        // Both accounts are made known as staff here, but no section or act is granted. Each test
        // grants those on ops before start(), which is what separates the allowed case from the
        // denied one.
        admin.setStaff(QString::fromLatin1(kStaffSn), {});
        admin.setStaff(QString::fromLatin1(kColleagueSn), {});
        ops.seedCredit();
        ops.install(peer);
        // The flow peer gets a pointer to ops so that an approved penalty request reaches the
        // seeded credit. Without it the penalty list could not go from two entries to three after
        // an approval.
        flow.seedShopOps(&ops, &shop.orders);
        flow.install(peer);
        // The credit read is answered, and its bodies recorded, by the dispute peer, yet the
        // records live in ops. This pointer makes the block see what an approval changed.
        disputes.creditRecords = &ops;
        disputes.install(peer);
    }

    // Kept apart from installPeer() so that a test can choose the grants between the two.
    void start() { composeSignedInWithRoles(QString::fromLatin1(kStaffSn), {peer::AdminPeer::kStaffRole}); }

    // Types key by key instead of setting the text, so the box's own input handling sees every
    // character. The box keeps a refused text, so it is cleared first; otherwise "0123" followed
    // by "3005,1" would be read as "01233005,1". Return sends the search.
    void search(const char* typed) {
        auto* q = shown<QLineEdit>(QStringLiteral("shopops_credit_q"), 15000);
        ASSERT_NE(q, nullptr);
        q->clear();
        QTest::keyClicks(q, QString::fromLatin1(typed));
        QTest::keyClick(q, Qt::Key_Return);
    }

    // Waits until the widget can be used, then presses it. Widgets that are not buttons get a real
    // mouse click near the left edge at half height. An assertion that fails in here ends this
    // helper but not the test, so callers wrap the call in ASSERT_NO_FATAL_FAILURE.
    void click(const QString& key) {
        QWidget* w = enabled<QWidget>(key, 10000);
        ASSERT_NE(w, nullptr) << key.toStdString();
        if (auto* b = qobject_cast<QAbstractButton*>(w))
            b->click();
        else
            QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(12, w->height() / 2));
    }

    // The newest penalty request, approved by the colleague as the flow desk would.
    void approveNewest() {
        // Takes the first match from the front of the list, so it relies on new instances standing
        // before older ones. The state check passes over finished requests: after the first
        // approval the added penalty's request is in state 3, so the second call finds the lift.
        const peer::FlowPeer::Instance* inst = nullptr;
        for (const auto& i : flow.instances)
            if (i.biztype == QLatin1String("shop_penalty") && i.state == 1) {
                inst = &i;
                break;
            }
        ASSERT_NE(inst, nullptr);
        peer::PeerSession colleague;
        colleague.sn = QString::fromLatin1(kColleagueSn);
        // The id is copied out because the instance is looked up afresh after the answer, not
        // through the pointer taken before it.
        const QString id = inst->instid;
        // Called on the peer object with the colleague's own session, so the window stays signed
        // in as the first account. The version sent is the one just read from the instance.
        const peer::SealedReply r = flow.answer(
            QStringLiteral("/admin/flow/act"), Json{{"instid", toStd(id)}, {"ver", inst->ver}, {"action", "approve"}},
            colleague);
        ASSERT_EQ(flow.instance(id)->state, 3) << r.map.dump();
    }

    // Reads the controller's state, not the drawn rows, and keeps the order of the reply. A
    // missing block, a credit not yet loaded and a credit without penalties all give an empty
    // list, so callers compare with exact ids or an exact count.
    QStringList penaltyIds() {
        QStringList out;
        auto* block = window->findChild<ShopOpsCreditBlock*>();
        if (block && block->controller().state().credit)
            for (const ShopPenalty& p : block->controller().state().credit->penalties) out << p.penaltyid;
        return out;
    }

    // The block reads its credit again, as a pull-down does.
    void reloadBlock() {
        auto* block = window->findChild<ShopOpsCreditBlock*>();
        ASSERT_NE(block, nullptr);
        block->controller().reload();
        // Waits for the read to end, so that penaltyIds() afterwards works on the new reply.
        // Whether the penalties are the expected ones is left to the caller.
        ASSERT_TRUE(test::spinUntil([&] { return !block->controller().state().loading; }, 10000));
    }

    // Does nothing unless ZK_TEST_SHOTS is set, so a normal run writes no pictures. The rounds of
    // event handling let pending layout and painting finish before the grab.
    void shot(const QString& name) {
        if (qEnvironmentVariable("ZK_TEST_SHOTS").isEmpty()) return;
        for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
        window->grab().save(test::shotPath(name));
    }

    // Members are built in the order they are declared, so auth and admin stand before the peers
    // that take their addresses. The shop they also point into belongs to the base class and is
    // built earlier still.
    peer::AuthPeer auth{[] { return QDateTime::currentMSecsSinceEpoch(); }};
    peer::AdminPeer admin;
    peer::ShopOpsPeer ops{&admin, &auth, [] { return QDateTime::currentMSecsSinceEpoch(); }, &shop.orders};
    peer::FlowPeer flow{&admin, &auth, [] { return QDateTime::currentMSecsSinceEpoch(); }};
    peer::ShopDisputeAdminPeer disputes{&shop.disputes, &admin};
};

// Follows one penalty through its whole life. The seeded ids 5601 and 5602 are the baseline: the
// approved request makes three, the approved lift brings back the same two.
TEST_F(ShopOpsCreditWiringTest, APenaltyIsAskedForAndLiftedThroughItsFormAndApproval) {
    ops.grantAll(QString::fromLatin1(kStaffSn));
    ASSERT_NO_FATAL_FAILURE(start());
    find<Router>().open(routePath(RouteId::adminShopOps), std::any(Json{{"section", "credit"}}));
    // A search with a leading zero names nobody: it is refused with the box's error and asks nothing.
    ASSERT_NO_FATAL_FAILURE(search("0123"));
    ASSERT_TRUE(toastShown(zk::tr(QStringLiteral("search_id_bad"), {{QStringLiteral("n"), QStringLiteral("19")}})));
    ASSERT_NE(shown<QWidget>(QStringLiteral("shopops_credit_need_merchant"), 10000), nullptr);
    // The peer records request bodies by path, and a path it has not seen gives an empty list.
    // Size 0 therefore means the refusal happened in the window, before any request.
    EXPECT_EQ(disputes.bodies.value(QStringLiteral("/admin/shop/credit/get")).size(), 0);
    shot(QStringLiteral("shopops-credit-01-search"));
    // A comma stays as typed and is refused with the box's error: never the store 30051.
    ASSERT_NO_FATAL_FAILURE(search("3005,1"));
    ASSERT_TRUE(toastShown(zk::tr(QStringLiteral("search_id_bad"), {{QStringLiteral("n"), QStringLiteral("19")}})));
    EXPECT_EQ(shown<QLineEdit>(QStringLiteral("shopops_credit_q"))->text(), QStringLiteral("3005,1"));
    EXPECT_EQ(disputes.bodies.value(QStringLiteral("/admin/shop/credit/get")).size(), 0);
    ASSERT_NO_FATAL_FAILURE(search(peer::ShopOpsPeer::kCreditMerchant));
    ASSERT_NE(shown<QWidget>(QStringLiteral("shopops_credit_block_3005"), 10000), nullptr);
    // Waiting for a lift button to be usable shows that the credit has arrived; penaltyIds() does
    // not wait by itself and could otherwise read too early.
    ASSERT_NE(enabled<QWidget>(QStringLiteral("shopc_lift_5601"), 10000), nullptr);
    EXPECT_EQ(penaltyIds(), (QStringList{"5601", "5602"}));
    EXPECT_NE(shown<QWidget>(QStringLiteral("shopops_store_fund"), 0), nullptr);
    EXPECT_NE(shown<QWidget>(QStringLiteral("shopops_store_qr_history"), 0), nullptr);
    shot(QStringLiteral("shopops-credit-02-block"));

    // A new penalty: its form with the merchant fixed, then started.
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("shopops_credit_penalty")));
    auto* op = shown<AppSelectField<QString>>(QStringLiteral("shopops_pen_op"), 10000);
    ASSERT_NE(op, nullptr);
    // The choice is handed to the select's callback directly, without opening its list. The kind
    // select is looked up after the operation has been set.
    op->args().onChanged(QStringLiteral("add"));
    auto* kind = shown<AppSelectField<int>>(QStringLiteral("shopops_pen_kind"), 5000);
    ASSERT_NE(kind, nullptr);
    kind->args().onChanged(3);
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("flow_form_submit")));
    // The form page going away is the sign that the submit was accepted; only then is the filed
    // body read.
    ASSERT_TRUE(test::spinUntil([&] { return shown<QWidget>(QStringLiteral("flow_form_page"), 0) == nullptr; }, 10000));
    // Compares dumped text, so the order of the keys and the type of each value count: the
    // merchant is a string, the kind a number. On an empty list value(0) gives a default value, so
    // a request that was not made shows up as a mismatch.
    EXPECT_EQ(flow.bodies.value(QStringLiteral("/admin/flow/start")).value(0).dump(),
              R"({"biztype":"shop_penalty","data":{"merchantid":"3005","op":"add","kind":3,"end_ms":0,"note":""}})");
    approveNewest();
    // A failed assertion inside a helper returns from the helper alone, so the test has to stop
    // itself here.
    if (HasFatalFailure()) return;
    reloadBlock();
    if (HasFatalFailure()) return;
    const QStringList afterAdd = penaltyIds();
    ASSERT_EQ(afterAdd.size(), 3) << afterAdd.join(',').toStdString();
    // The new penalty is expected behind the two seeded ones, so its id, which the peer chose, is
    // the last.
    const QString added = afterAdd.last();

    // Lifting it: the form opens on the lift of that penalty.
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("shopc_lift_") + added));
    ASSERT_NE(shown<QWidget>(QStringLiteral("shopops_pen_penaltyid"), 10000), nullptr);
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("flow_form_submit")));
    ASSERT_TRUE(test::spinUntil([&] { return shown<QWidget>(QStringLiteral("flow_form_page"), 0) == nullptr; }, 10000));
    // Two requests have been filed by now, so the lift is the last. It names the penalty by id and
    // carries no kind or end time, unlike the request that added it.
    EXPECT_EQ(flow.bodies.value(QStringLiteral("/admin/flow/start")).last().dump(),
              R"({"biztype":"shop_penalty","data":{"merchantid":"3005","op":"lift","penaltyid":")" + toStd(added) +
                  R"(","note":""}})");
    approveNewest();
    if (HasFatalFailure()) return;
    reloadBlock();
    if (HasFatalFailure()) return;
    EXPECT_EQ(penaltyIds(), (QStringList{"5601", "5602"}));
    EXPECT_EQ(shown<QWidget>(QStringLiteral("shopc_lift_") + added, 0), nullptr);
}

// Takes away one section grant and leaves the rest, so that the refusal can be put down to that
// grant.
TEST_F(ShopOpsCreditWiringTest, WithoutTheRiskGrantTheSectionShowsOnlyTheDeniedState) {
    QStringList sections = peer::ShopOpsPeer::allSections();
    sections.removeAll(QStringLiteral("risk"));
    // All acts stay granted; what is missing is the risk section and not the right to act in it.
    ops.grant(QString::fromLatin1(kStaffSn), sections, peer::ShopOpsPeer::allActs());
    ASSERT_NO_FATAL_FAILURE(start());
    // The section's registered page, as the console builds it for a summary it could not read.
    const AdminShopOpsSection* credit = find<AppExtensions>().shopOpsSections.find(QStringLiteral("credit"));
    ASSERT_NE(credit, nullptr);
    // The section must name as its gate the very grant removed above, or the denied state below
    // would be tested for the wrong reason.
    EXPECT_EQ(credit->gate(), QStringLiteral("risk"));
    runDetached(pushShopOpsPage(QStringLiteral("shop_ops_credit"), credit->build(nullptr)), QStringLiteral("credit page"));
    ASSERT_NO_FATAL_FAILURE(search(peer::ShopOpsPeer::kCreditMerchant));
    ASSERT_NE(shown<QWidget>(QStringLiteral("admin_shop_ops_denied_credit"), 10000), nullptr);
    // These lookups do not wait: the denied state is already on screen, so anything that should be
    // absent must be absent now.
    EXPECT_EQ(shown<QWidget>(QStringLiteral("shopops_credit_title"), 0), nullptr);
    EXPECT_EQ(shown<QWidget>(QStringLiteral("shopops_store_fund"), 0), nullptr);
    EXPECT_EQ(shown<QWidget>(QStringLiteral("shopops_store_qr_history"), 0), nullptr);
    shot(QStringLiteral("shopops-credit-03-denied"));
}

}  // namespace zk::shop_ops_credit_wiring_test
