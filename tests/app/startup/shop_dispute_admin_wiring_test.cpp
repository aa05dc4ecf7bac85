// The dispute queue as staff reach it in the composed app against the dispute
// peer: over one page of open disputes, a dispute claimed and judged through
// the real step-up dialog, its verdict then on the buyer's own dispute page,
// and a heavy penalty filed for review; an account without a staff role is
// refused at the route before any call leaves.
#include "app/startup/app_extensions.h"
#include "app/startup/step_up_answer.h"
#include "app/startup/ui/app_composition.h"
#include "core/router/router.h"
#include "core/uncaught_error.h"
#include "features/staff/shop_dispute_admin/shop_dispute_judge_controller.h"
#include "features/staff/shop_dispute_admin/shop_dispute_page_controller.h"
#include "features/staff/shop_dispute_admin/shop_dispute_queue_controller.h"
#include "peer/admin_peer.h"
#include "peer/auth_peer.h"
#include "peer/flow_peer.h"
#include "peer/shop_dispute_admin_peer.h"
#include "peer/shop_dispute_peer.h"
#include "routing/app_pages.h"
#include "routing/navigation.h"
#include "services/shop/refund/ui/shop_refund_entries.h"
#include "core/translator.h"
#include "support/composed_app_test.h"
#include "support/snackbar_recorder.h"
#include "support/test_util.h"
#include "widgets/ui/app_select_field.h"

#include <QAbstractButton>
#include <QDateTime>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

namespace zk {
namespace {

constexpr const char* kStaffSn = "10001";

class ShopDisputeAdminWiringTest : public test::ComposedAppTest {
protected:
    void installPeer() override {
        kex.setSessionSn(QString::fromLatin1(kStaffSn));
        auth.attachSealed(peer);
        admin.install(peer);
        flow.install(peer);
        // The staff member is the first dispute's buyer too, so the buyer's page is reachable here.
        ids = disputes.seed(60, QString::fromLatin1(kStaffSn));
        disputes.install(peer);
    }

    void start(QList<int> roles) {
        if (!roles.isEmpty()) admin.setStaff(QString::fromLatin1(kStaffSn), {}, roles);
        composeSignedInWithRoles(QString::fromLatin1(kStaffSn), roles);
    }

    template <typename Bag>
    const Bag* bag() {
        for (const std::unique_ptr<ExtensionBag>& b : find<AppExtensions>().windowBags)
            if (auto* found = dynamic_cast<const Bag*>(b.get())) return found;
        return nullptr;
    }

    void shot(const QString& name) {
        if (qEnvironmentVariable("ZK_TEST_SHOTS").isEmpty()) return;
        for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
        window->grab().save(test::shotPath(name));
    }

    // Opens a row's dispute once the list has laid its cards out.
    void openRow(const QString& id) {
        auto* list = shown<QScrollArea>(QStringLiteral("admin_shopd_list"), 15000);
        ASSERT_NE(list, nullptr);
        ASSERT_TRUE(test::spinUntil([&] { return list->verticalScrollBar()->maximum() > 0; }));
        auto* row = shown<QWidget>(QStringLiteral("admin_shopd_row_") + id, 5000);
        ASSERT_NE(row, nullptr);
        list->ensureWidgetVisible(row);
        QTest::mouseClick(row, Qt::LeftButton, {}, row->rect().center());
        ASSERT_NE(shown<QWidget>(QStringLiteral("admin_shopd_status"), 10000), nullptr);
    }

    // Claims the shown dispute through its confirmation.
    void claimShown() {
        auto* claim = enabled<QPushButton>(QStringLiteral("admin_shopd_act_claim"), 10000);
        ASSERT_NE(claim, nullptr);
        claim->click();
        auto* ok = enabled<QPushButton>(QStringLiteral("confirm_dialog_ok"), 5000);
        ASSERT_NE(ok, nullptr);
        ok->click();
    }

    // The open sheet's controller, none when no sheet is open.
    ShopDisputeJudgeController* sheetController() { return window->findChild<ShopDisputeJudgeController*>(); }

    // The first dispute claimed and its sheet filled with a partial refund, ready to send.
    void claimFirstAndFillASheet() {
        ASSERT_NO_FATAL_FAILURE(start({peer::AdminPeer::kStaffRole}));
        window->resize(480, 1000);
        find<Router>().open(routePath(RouteId::adminShopDispute));
        ASSERT_NO_FATAL_FAILURE(openRow(ids.value(0)));
        ASSERT_NO_FATAL_FAILURE(claimShown());
        ASSERT_TRUE(test::spinUntil([&] { return disputes.assignee.value(ids.value(0)) == QLatin1String(kStaffSn); }, 10000));
        ShopDisputeJudgeController* sheet = openSheet();
        ASSERT_NE(sheet, nullptr);
        sheet->setResult(QStringLiteral("partial"));
        sheet->setLiable(QStringLiteral("store"));
        sheet->setAmount(QStringLiteral("20.00"));
        auto* ok = enabled<QPushButton>(QStringLiteral("admin_shopd_judge_ok"), 5000);
        ASSERT_NE(ok, nullptr);
        ok->click();
    }

    // The judgement sheet's controller once the sheet is up.
    ShopDisputeJudgeController* openSheet() {
        auto* judge = enabled<QPushButton>(QStringLiteral("admin_shopd_act_judge"), 10000);
        if (!judge) return nullptr;
        judge->click();
        ShopDisputeJudgeController* c = nullptr;
        EXPECT_TRUE(test::spinUntil([&] {
            c = window->findChild<ShopDisputeJudgeController*>();
            return c != nullptr;
        }));
        return c;
    }

    peer::AuthPeer auth{[] { return QDateTime::currentMSecsSinceEpoch(); }};
    peer::AdminPeer admin;
    peer::FlowPeer flow{&admin, &auth, [] { return QDateTime::currentMSecsSinceEpoch(); }};
    peer::ShopDisputeAdminPeer disputes{&shop.disputes, &admin, &auth, &flow};
    QStringList ids;
};

TEST_F(ShopDisputeAdminWiringTest, ADisputeIsClaimedJudgedAndItsVerdictShownToTheBuyer) {
    ASSERT_NO_FATAL_FAILURE(start({peer::AdminPeer::kStaffRole}));
    window->resize(480, 1000);
    find<Router>().open(routePath(RouteId::adminShopDispute));
    ASSERT_NE(shown<QWidget>(QStringLiteral("admin_shopd_row_") + ids.value(0), 15000), nullptr);
    ShopDisputeQueueController& queue = find<ShopDisputeQueueController>();
    EXPECT_EQ(queue.rows().size(), 50);
    shot(QStringLiteral("shopd-queue"));
    // Scrolled to its end, the list asks for the rest.
    auto* list = shown<QScrollArea>(QStringLiteral("admin_shopd_list"), 0);
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(test::spinUntil([&] { return list->verticalScrollBar()->maximum() > 0; }));
    list->verticalScrollBar()->setValue(list->verticalScrollBar()->maximum());
    ASSERT_TRUE(test::spinUntil([&] { return queue.rows().size() == 60 && !queue.loadingMore(); }, 10000));
    list->verticalScrollBar()->setValue(0);

    openRow(ids.value(0));
    if (HasFatalFailure()) return;
    ASSERT_NE(shown<QWidget>(QStringLiteral("admin_shopd_credit"), 10000), nullptr);
    ASSERT_NE(shown<QWidget>(QStringLiteral("shopd_ev_9900011"), 0), nullptr);
    shot(QStringLiteral("shopd-dispute"));
    claimShown();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(test::spinUntil([&] { return disputes.assignee.value(ids.value(0)) == QLatin1String(kStaffSn); }, 10000));

    ShopDisputeJudgeController* sheet = openSheet();
    ASSERT_NE(sheet, nullptr);
    sheet->setResult(QStringLiteral("partial"));
    sheet->setLiable(QStringLiteral("store"));
    sheet->setAmount(QStringLiteral("20.00"));
    shot(QStringLiteral("shopd-judge-sheet"));
    auto* ok = enabled<QPushButton>(QStringLiteral("admin_shopd_judge_ok"), 5000);
    ASSERT_NE(ok, nullptr);
    ok->click();
    test::answerStepUpCode(QString::fromLatin1(peer::AuthPeer::kDemoCode));
    ASSERT_TRUE(test::spinUntil([&] { return shop.disputes.dispute(ids.value(0))->state == peer::ShopDisputePeer::kClosed; },
                                15000));
    EXPECT_EQ(shop.disputes.dispute(ids.value(0))->verdict.value("refund_amount", std::string()), "2000");
    // The page read the dispute again: the verdict is there and judging is over.
    ASSERT_NE(shown<QWidget>(QStringLiteral("shopd_verdict"), 10000), nullptr);
    EXPECT_EQ(shown<QWidget>(QStringLiteral("admin_shopd_act_judge"), 0), nullptr);

    // The buyer's own page shows the same verdict.
    const ShopRefundPages* pages = bag<ShopRefundPages>();
    ASSERT_NE(pages, nullptr);
    ASSERT_TRUE(pages->dispute);
    runDetached(pages->dispute(window, QStringLiteral("3001"), ids.value(0), false), QStringLiteral("buyer dispute"));
    QWidget* buyerPage = shown<QWidget>(QStringLiteral("shopd_view"), 10000);
    ASSERT_NE(buyerPage, nullptr);
    EXPECT_NE(test::enabledIn<QWidget>(buyerPage, QStringLiteral("shopd_verdict"), 10000), nullptr);
    EXPECT_FALSE(shop.disputes.bodies(QStringLiteral("/shop/dispute/detail")).isEmpty());
    shot(QStringLiteral("shopd-buyer-verdict"));
}

// The judgement lands but its answer is lost on the way, and the server is slow
// to answer the read that follows: the sheet does not stay open offering a
// second judgement, the page says no answer came and keeps Judge locked until
// the dispute is read back, then shows the verdict that was made.
TEST_F(ShopDisputeAdminWiringTest, AJudgementWhoseAnswerIsLostShowsTheDisputeAsItNowStands) {
    ASSERT_NO_FATAL_FAILURE(claimFirstAndFillASheet());
    ASSERT_NO_FATAL_FAILURE(test::awaitStepUpCode());
    peer.dropNextReply(QStringLiteral("/api/v1/admin/shop/dispute/judge"));
    peer.holdNextReply(QStringLiteral("/api/v1/admin/shop/dispute/detail"));
    test::answerStepUpCode(QString::fromLatin1(peer::AuthPeer::kDemoCode));
    ASSERT_TRUE(test::spinUntil([&] { return shop.disputes.dispute(ids.value(0))->state == peer::ShopDisputePeer::kClosed; },
                                15000));
    ASSERT_TRUE(test::spinUntil([&] { return sheetController() == nullptr; }, 10000)) << "the sheet offers a second judgement";
    EXPECT_TRUE(toastShown(zk::tr(QStringLiteral("stepup_outcome_unknown"))));
    ASSERT_TRUE(test::spinUntil([&] { return peer.heldCount() == 1; }, 10000));
    auto* judge = shown<QPushButton>(QStringLiteral("admin_shopd_act_judge"), 5000);
    ASSERT_NE(judge, nullptr) << "the dispute as it was read last stays in sight";
    EXPECT_FALSE(judge->isEnabled()) << "Judge is offered before the dispute is read back";
    peer.releaseHeld();
    ASSERT_NE(shown<QWidget>(QStringLiteral("shopd_verdict"), 10000), nullptr);
    EXPECT_EQ(shown<QWidget>(QStringLiteral("admin_shopd_act_judge"), 0), nullptr);
    EXPECT_EQ(disputes.bodies.value(QStringLiteral("/admin/shop/dispute/judge")).size(), 2) << "the first post and the verified one";
}

// The server makes the judgement and closes the connection before any byte of
// its answer: the judgement reaches it once (no copy to refuse as "closed"),
// the not-known is said once, and the page reads the verdict back.
TEST_F(ShopDisputeAdminWiringTest, AJudgementWhoseConnectionClosesIsMadeOnceAndReadBack) {
    ASSERT_NO_FATAL_FAILURE(claimFirstAndFillASheet());
    ASSERT_NO_FATAL_FAILURE(test::awaitStepUpCode());
    QStringList toasts;
    test::onToast([&toasts](const QString& text, int) { toasts << text; });
    const QString judge = QStringLiteral("/api/v1/admin/shop/dispute/judge");
    peer.closeNextReply(judge);
    test::answerStepUpCode(QString::fromLatin1(peer::AuthPeer::kDemoCode));
    ASSERT_TRUE(test::spinUntil([&] { return sheetController() == nullptr; }, 15000)) << "the sheet offers a second judgement";
    ASSERT_NE(shown<QWidget>(QStringLiteral("shopd_verdict"), 10000), nullptr);
    EXPECT_EQ(shown<QWidget>(QStringLiteral("admin_shopd_act_judge"), 0), nullptr);
    EXPECT_EQ(shop.disputes.dispute(ids.value(0))->state, peer::ShopDisputePeer::kClosed);
    EXPECT_EQ(peer.countFor(judge), 2) << "the first post and the verified one, each once";
    EXPECT_EQ(toasts.count(zk::tr(QStringLiteral("stepup_outcome_unknown"))), 1) << toasts.join(QLatin1Char('|')).toStdString();
    EXPECT_FALSE(toasts.contains(zk::tr(QStringLiteral("unable_connect")))) << "the same loss said twice";
}

// The dispute moves on while its sheet is open. A read of the page that finds
// it decided closes the sheet; a verified judgement the server then refuses is
// said in the app's words, and only a refusal of a changed dispute closes the
// sheet.
TEST_F(ShopDisputeAdminWiringTest, ASheetOverADisputeThatMovedOnSaysSoInTheAppsWords) {
    ASSERT_NO_FATAL_FAILURE(start({peer::AdminPeer::kStaffRole}));
    window->resize(480, 1000);
    QStringList toasts;
    test::onToast([&toasts](const QString& text, int) { toasts << text; });
    disputes.assignee.insert(ids.value(1), QString::fromLatin1(kStaffSn));
    find<Router>().open(routePath(RouteId::adminShopDispute));
    openRow(ids.value(1));
    if (HasFatalFailure()) return;
    ASSERT_NE(enabled<QPushButton>(QStringLiteral("admin_shopd_act_judge"), 10000), nullptr);
    // Decided by someone else; the page's own read of it is slow to come back.
    shop.disputes.dispute(ids.value(1))->state = peer::ShopDisputePeer::kClosed;
    peer.holdNextReply(QStringLiteral("/api/v1/admin/shop/dispute/detail"));
    auto* page = window->findChild<ShopDisputePageController*>();
    ASSERT_NE(page, nullptr);
    page->reload();
    ASSERT_TRUE(test::spinUntil([&] { return peer.heldCount() == 1; }, 10000));
    ASSERT_NE(openSheet(), nullptr);
    peer.releaseHeld();
    ASSERT_TRUE(test::spinUntil([&] { return sheetController() == nullptr; }, 10000)) << "the sheet stays over a decided dispute";
    EXPECT_TRUE(toasts.contains(zk::tr(QStringLiteral("admin_shopd_judge_moved"))));
    EXPECT_EQ(shown<QWidget>(QStringLiteral("admin_shopd_act_judge"), 0), nullptr);

    const struct Case {
        const char* name;
        int row;
        bool decided;  // else the claim is gone ("shop.forbidden")
        const char* said;
        bool closes;
    } cases[] = {
        {"decided meanwhile", 2, true, "admin_shopd_judge_moved", true},
        {"claim gone meanwhile", 3, false, "admin_shopd_judge_refused", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        toasts.clear();
        const QString id = ids.value(c.row);
        disputes.assignee.insert(id, QString::fromLatin1(kStaffSn));
        auto* back = enabled<QAbstractButton>(QStringLiteral("admin_shopd_page_back"), 5000);
        ASSERT_NE(back, nullptr);
        back->click();
        openRow(id);
        if (HasFatalFailure()) return;
        ShopDisputeJudgeController* sheet = openSheet();
        ASSERT_NE(sheet, nullptr);
        sheet->setResult(QStringLiteral("keep"));
        sheet->setLiable(QStringLiteral("buyer"));
        auto* ok = enabled<QPushButton>(QStringLiteral("admin_shopd_judge_ok"), 5000);
        ASSERT_NE(ok, nullptr);
        ok->click();
        ASSERT_NO_FATAL_FAILURE(test::awaitStepUpCode());
        if (c.decided) {
            shop.disputes.dispute(id)->state = peer::ShopDisputePeer::kClosed;
        } else {
            disputes.assignee.remove(id);
        }
        test::answerStepUpCode(QString::fromLatin1(peer::AuthPeer::kDemoCode));
        ASSERT_TRUE(test::spinUntil([&] { return toasts.contains(zk::tr(QString::fromLatin1(c.said))); }, 10000))
            << toasts.join(QLatin1Char('|')).toStdString();
        if (c.closes) {
            EXPECT_TRUE(test::spinUntil([&] { return sheetController() == nullptr; }, 10000));
        } else {
            // Left open to be corrected and sent again (the table's last case).
            ASSERT_NE(sheetController(), nullptr);
            EXPECT_FALSE(sheetController()->busy());
        }
    }
}

TEST_F(ShopDisputeAdminWiringTest, AHeavyPenaltyIsFiledForReview) {
    ASSERT_NO_FATAL_FAILURE(start({peer::AdminPeer::kStaffRole}));
    window->resize(480, 1000);
    disputes.assignee.insert(ids.value(5), QString::fromLatin1(kStaffSn));
    find<Router>().open(routePath(RouteId::adminShopDispute));
    openRow(ids.value(5));
    if (HasFatalFailure()) return;
    ShopDisputeJudgeController* sheet = openSheet();
    ASSERT_NE(sheet, nullptr);
    sheet->setResult(QStringLiteral("full"));
    sheet->setLiable(QStringLiteral("store"));
    sheet->setPenalty(5);
    ASSERT_NE(shown<QWidget>(QStringLiteral("admin_shopd_judge_review_hint"), 5000), nullptr);
    auto* ok = enabled<QPushButton>(QStringLiteral("admin_shopd_judge_ok"), 5000);
    ASSERT_NE(ok, nullptr);
    ok->click();
    test::answerStepUpCode(QString::fromLatin1(peer::AuthPeer::kDemoCode));
    ASSERT_NE(shown<QWidget>(QStringLiteral("admin_shopd_review"), 15000), nullptr);
    const QString inst = disputes.reviewInst.value(ids.value(5));
    ASSERT_FALSE(inst.isEmpty());
    ASSERT_NE(flow.instance(inst), nullptr);
    EXPECT_EQ(flow.instance(inst)->biztype, QStringLiteral("shop_dispute_judge"));
    EXPECT_EQ(flow.instance(inst)->data["judge"].value("penalty_code", 0), 5);
    EXPECT_NE(shop.disputes.dispute(ids.value(5))->state, peer::ShopDisputePeer::kClosed);
    shot(QStringLiteral("shopd-review"));
}

// A dispute of a kind this app does not know: the sheet offers no result and says why,
// and a result of another kind's set does not reach the server.
TEST_F(ShopDisputeAdminWiringTest, ADisputeOfAnUnknownKindOffersNoResult) {
    ASSERT_NO_FATAL_FAILURE(start({peer::AdminPeer::kStaffRole}));
    window->resize(480, 1000);
    ASSERT_NE(shop.disputes.dispute(ids.value(5)), nullptr);
    shop.disputes.dispute(ids.value(5))->kind = 9;
    disputes.assignee.insert(ids.value(5), QString::fromLatin1(kStaffSn));
    find<Router>().open(routePath(RouteId::adminShopDispute));
    openRow(ids.value(5));
    if (HasFatalFailure()) return;
    ShopDisputeJudgeController* sheet = openSheet();
    ASSERT_NE(sheet, nullptr);
    ASSERT_NE(shown<QWidget>(QStringLiteral("admin_shopd_kind_unknown"), 5000), nullptr);
    auto* results = dynamic_cast<AppSelectField<QString>*>(shown<QWidget>(QStringLiteral("admin_shopd_judge_result"), 0));
    ASSERT_NE(results, nullptr);
    EXPECT_TRUE(results->args().options.empty()) << results->args().options.size() << " results offered";
    shot(QStringLiteral("shopd-unknown-kind"));
    sheet->setResult(QStringLiteral("paid"));
    sheet->setLiable(QStringLiteral("store"));
    auto* ok = enabled<QPushButton>(QStringLiteral("admin_shopd_judge_ok"), 5000);
    ASSERT_NE(ok, nullptr);
    ok->click();
    ASSERT_NE(shown<QWidget>(QStringLiteral("admin_shopd_judge_err"), 5000), nullptr);
    EXPECT_TRUE(disputes.bodies.value(QStringLiteral("/admin/shop/dispute/judge")).isEmpty());
}

TEST_F(ShopDisputeAdminWiringTest, AnAccountWithoutAStaffRoleIsRefusedAndAsksNothing) {
    ASSERT_NO_FATAL_FAILURE(start({}));
    find<Router>().open(routePath(RouteId::adminShopDispute));
    ASSERT_NE(shown<QWidget>(QStringLiteral("feature_off_panel"), 15000), nullptr);
    EXPECT_EQ(find<Router>().currentLocation(), QStringLiteral("/feature_off?why=staff"));
    EXPECT_EQ(shown<QWidget>(QStringLiteral("admin_shopd_view"), 0), nullptr);
    EXPECT_TRUE(disputes.bodies.isEmpty()) << disputes.bodies.keys().join(QLatin1Char(' ')).toStdString();
}

}  // namespace
}  // namespace zk
