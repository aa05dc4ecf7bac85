// The staff platform coupons in the composed app against the test peer: a
// coupon of spend tiers saved, stopped and deleted, each write answered
// through the peer's step-up plan with the authenticator code; a budget asked
// for through the approval flow's form and, once another reviewer approves
// it, shown on the coupon; and a signed-in user who is no staff member gets
// the staff-only page instead of the list, without a call.
#include "app/startup/flow_detail_open.h"
#include "app/startup/step_up_answer.h"

#include "core/router/router.h"
#include "core/translator.h"
#include "models/shop/common/shop_amount.h"
#include "peer/admin_peer.h"
#include "peer/auth_peer.h"
#include "peer/flow_peer.h"
#include "peer/flow_peer_forms.h"
#include "routing/app_pages.h"
#include "routing/navigation.h"
#include "support/composed_app_test.h"
#include "support/test_util.h"
#include "widgets/ui/app_error_state.h"
#include "widgets/ui/app_select_field.h"
#include "widgets/ui/app_tab_strip.h"
#include "widgets/ui/app_text_field.h"

#include <QAbstractButton>
#include <QDateTime>
#include <QLabel>
#include <QScrollArea>
#include <QTest>

#include <gtest/gtest.h>

namespace zk {
namespace shop_pcoupon_wiring_test {

constexpr const char* kStaffSn = "61000009";
// Reviews what kStaffSn files: a filer never approves their own request.
constexpr const char* kReviewerSn = "61000010";
constexpr const char* kBuyerSn = "61000002";

class ShopPCouponWiringTest : public test::ComposedAppTest {
protected:
    void installPeer() override {
        kex.setSessionSn(QString::fromLatin1(signedIn));
        auth.attachSealed(peer);
        admin.install(peer);
        admin.setStaff(QString::fromLatin1(kStaffSn), {});
        admin.setStaff(QString::fromLatin1(kReviewerSn), {});
        peer::FlowFormsPeer::seedCatalogue(flow);
        flow.install(peer);
        shop.promos.attach(&admin, &auth, &flow);
        shop.promos.seedDemo();
    }

    void openPage(const char* sn, QList<int> roles) {
        composeSignedInWithRoles(QString::fromLatin1(sn), roles);
        if (HasFatalFailure()) return;
        find<Router>().open(routePath(RouteId::adminShopPcoupon));
    }

    void tap(const QString& name) {
        QWidget* w = enabled<QWidget>(name, 10000);
        ASSERT_NE(w, nullptr) << name.toStdString();
        if (auto* b = qobject_cast<QAbstractButton*>(w)) {
            b->click();
            return;
        }
        QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(8, 8));
    }
    // A coupon's card, once the list drawn after the last load holds it; the editor opens.
    void openCard(const QString& pcouponid) {
        const QString name = QStringLiteral("admin_pcoupon_item_") + pcouponid + QStringLiteral("_tap");
        // A reload may draw the list again between finding a card and tapping it.
        ASSERT_TRUE(test::spinUntil(
            [&] {
                if (shown<QWidget>(QStringLiteral("admin_pcoupon_edit_page"), 0)) return true;
                if (QWidget* w = enabled<QWidget>(name, 0)) QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(8, 8));
                return false;
            },
            10000))
            << name.toStdString();
    }
    void type(const QString& name, const QString& text) {
        auto* f = shown<AppTextField>(name, 10000);
        ASSERT_NE(f, nullptr) << name.toStdString();
        f->controller().setText(text);
    }
    // The editor's danger confirmation, then the step-up code.
    void confirmAndVerify() {
        ASSERT_NO_FATAL_FAILURE(tap(QStringLiteral("confirm_dialog_ok")));
        test::answerStepUpCode(QString::fromLatin1(peer::AuthPeer::kDemoCode));
    }
    const peer::ShopPromoPeer::PCoupon* byName(const QString& name) const {
        for (const auto& c : shop.promos.pcoupons)
            if (c.name == name) return &c;
        return nullptr;
    }
    QString badgeText(const QString& name) {
        auto* l = shown<QWidget>(name, 5000);
        if (!l) return {};
        for (QLabel* t : l->findChildren<QLabel*>()) return t->text();
        auto* self = qobject_cast<QLabel*>(l);
        return self ? self->text() : QString();
    }
    // A picture of the window once no toast covers it, kept where ZK_TEST_SHOTS names.
    void shot(const QString& name) {
        if (qEnvironmentVariable("ZK_TEST_SHOTS").isEmpty()) return;
        ASSERT_TRUE(test::spinUntil(
            [&] {
                for (QWidget* card : window->findChildren<QWidget*>(QStringLiteral("snackbar_card")))
                    if (card->isVisible()) return false;
                return true;
            },
            10000));
        for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
        window->grab().save(test::shotPath(name));
    }

    const char* signedIn = kStaffSn;
    peer::AuthPeer auth{[] { return QDateTime::currentMSecsSinceEpoch(); }};
    peer::AdminPeer admin;
    peer::FlowPeer flow{&admin, &auth, [] { return QDateTime::currentMSecsSinceEpoch(); }};
};

TEST_F(ShopPCouponWiringTest, ATierCouponIsSavedStoppedAndDeletedThroughThePlan) {
    ASSERT_NO_FATAL_FAILURE(openPage(kStaffSn, {peer::AdminPeer::kStaffRole}));
    ASSERT_NE(shown<QWidget>(QStringLiteral("admin_pcoupon_item_") + shop.promos.demoPlatformClaim, 15000), nullptr);
    ASSERT_NO_FATAL_FAILURE(shot(QStringLiteral("admin_list")));

    ASSERT_NO_FATAL_FAILURE(tap(QStringLiteral("admin_pcoupon_add")));
    ASSERT_NE(shown<QWidget>(QStringLiteral("admin_pcoupon_off"), 10000), nullptr);
    ASSERT_NO_FATAL_FAILURE(shot(QStringLiteral("admin_editor_new")));
    auto* kind = shown<AppSelectField<qint64>>(QStringLiteral("admin_pcoupon_kind"), 10000);
    ASSERT_NE(kind, nullptr);
    kind->args().onChanged(2);
    ASSERT_NE(shown<QWidget>(QStringLiteral("admin_pcoupon_tier_min_0"), 5000), nullptr);
    ASSERT_NO_FATAL_FAILURE(type(QStringLiteral("admin_pcoupon_name"), QStringLiteral("Weekend tiers")));
    ASSERT_NO_FATAL_FAILURE(type(QStringLiteral("admin_pcoupon_tier_min_0"), QStringLiteral("300")));
    ASSERT_NO_FATAL_FAILURE(type(QStringLiteral("admin_pcoupon_tier_off_0"), QStringLiteral("30")));
    ASSERT_NO_FATAL_FAILURE(tap(QStringLiteral("admin_pcoupon_tier_add")));
    ASSERT_NO_FATAL_FAILURE(type(QStringLiteral("admin_pcoupon_tier_min_1"), QStringLiteral("600")));
    ASSERT_NO_FATAL_FAILURE(type(QStringLiteral("admin_pcoupon_tier_off_1"), QStringLiteral("20")));
    // The second tier takes off less: refused here, nothing sent.
    ASSERT_NO_FATAL_FAILURE(tap(QStringLiteral("admin_pcoupon_save")));
    ASSERT_TRUE(test::spinUntil(
        [&] {
            auto* f = shown<AppTextField>(QStringLiteral("admin_pcoupon_tier_min_1"), 0);
            return f && f->shownError() == zk::tr(QStringLiteral("spromo_err_tier_order"));
        },
        5000));
    ASSERT_NO_FATAL_FAILURE(shot(QStringLiteral("admin_editor_tiers_error")));
    EXPECT_EQ(shop.promos.posts(QStringLiteral("/admin/shop/pcoupon/save")), 0);
    ASSERT_NO_FATAL_FAILURE(type(QStringLiteral("admin_pcoupon_tier_off_1"), QStringLiteral("70")));
    ASSERT_NO_FATAL_FAILURE(tap(QStringLiteral("admin_pcoupon_save")));
    test::answerStepUpCode(QString::fromLatin1(peer::AuthPeer::kDemoCode));
    ASSERT_TRUE(test::spinUntil([&] { return byName(QStringLiteral("Weekend tiers")) != nullptr; }, 15000));
    const QString id = byName(QStringLiteral("Weekend tiers"))->pcouponid;
    EXPECT_EQ(byName(QStringLiteral("Weekend tiers"))->action.dump(),
              R"({"tiers":[{"min":"300","off":"30"},{"min":"600","off":"70"}]})");
    // The page stays on the saved coupon, now running (its start has passed).
    ASSERT_NE(shown<QWidget>(QStringLiteral("admin_pcoupon_status"), 15000), nullptr);
    ASSERT_NE(shown<QWidget>(QStringLiteral("admin_pcoupon_stop"), 10000), nullptr);
    EXPECT_EQ(shown<QWidget>(QStringLiteral("admin_pcoupon_save"), 0), nullptr);
    ASSERT_NO_FATAL_FAILURE(shot(QStringLiteral("admin_editor_running")));

    ASSERT_NO_FATAL_FAILURE(tap(QStringLiteral("admin_pcoupon_stop")));
    ASSERT_NO_FATAL_FAILURE(confirmAndVerify());
    ASSERT_TRUE(test::spinUntil([&] { return shop.promos.pcoupon(id)->state == 3; }, 15000));
    // Kind 2, over: it may go at once.
    ASSERT_NO_FATAL_FAILURE(tap(QStringLiteral("admin_pcoupon_delete")));
    ASSERT_NO_FATAL_FAILURE(confirmAndVerify());
    ASSERT_TRUE(test::spinUntil([&] { return shop.promos.pcoupon(id) == nullptr; }, 15000));
    // The editor closed and the list loaded again without it (the rows drawn before may show until the reply).
    EXPECT_TRUE(test::spinUntil([&] {
        return shown<QWidget>(QStringLiteral("admin_pcoupon_item_") + id, 0) == nullptr &&
               shown<QWidget>(QStringLiteral("admin_pcoupon_edit_page"), 0) == nullptr;
    }, 15000));
    ASSERT_NE(shown<QWidget>(QStringLiteral("admin_pcoupon_item_") + shop.promos.demoPlatformClaim, 15000), nullptr);
}

TEST_F(ShopPCouponWiringTest, ABudgetAskedThroughTheFlowShowsOnceApproved) {
    QString waiting;
    for (const auto& c : shop.promos.pcoupons)
        if (c.budget.isEmpty()) waiting = c.pcouponid;
    ASSERT_FALSE(waiting.isEmpty());
    ASSERT_NO_FATAL_FAILURE(openPage(kStaffSn, {peer::AdminPeer::kStaffRole}));
    ASSERT_NO_FATAL_FAILURE(openCard(waiting));
    ASSERT_NE(shown<QWidget>(QStringLiteral("admin_pcoupon_status"), 10000), nullptr);
    EXPECT_EQ(shown<QWidget>(QStringLiteral("admin_pcoupon_budget"), 0), nullptr);
    ASSERT_NO_FATAL_FAILURE(tap(QStringLiteral("admin_pcoupon_budget_btn")));
    ASSERT_NE(shown<QWidget>(QStringLiteral("pcoupon_budget_snap"), 10000), nullptr);
    // Nothing typed: refused on the form.
    ASSERT_NO_FATAL_FAILURE(tap(QStringLiteral("flow_form_submit")));
    ASSERT_NE(shown<QLabel>(QStringLiteral("pcoupon_budget_pts_error"), 5000), nullptr);
    ASSERT_NO_FATAL_FAILURE(shot(QStringLiteral("admin_budget_form_error")));
    ASSERT_NO_FATAL_FAILURE(type(QStringLiteral("pcoupon_budget_pts"), QStringLiteral("008000")));
    // The next edit takes the error away.
    ASSERT_TRUE(test::spinUntil([&] { return !shown<QLabel>(QStringLiteral("pcoupon_budget_pts_error"), 0); }, 5000));
    ASSERT_NO_FATAL_FAILURE(shot(QStringLiteral("admin_budget_form")));
    ASSERT_NO_FATAL_FAILURE(tap(QStringLiteral("flow_form_submit")));
    ASSERT_TRUE(
        test::spinUntil([&] { return !flow.bodies.value(QStringLiteral("/admin/flow/start")).isEmpty(); }, 15000));
    const Json started = flow.bodies.value(QStringLiteral("/admin/flow/start")).first();
    EXPECT_EQ(started.at("biztype"), "shop_pcoupon_budget");
    EXPECT_EQ(started.at("data").at("budget_pts"), "8000");
    EXPECT_EQ(started.at("data").at("pcouponid"), toStd(waiting));
    ASSERT_TRUE(test::spinUntil([&] { return !shown<QWidget>(QStringLiteral("flow_form_page"), 0); }, 10000));

    // Another reviewer approves it; the coupon, opened again, shows its budget.
    QString instid;
    for (const auto& i : flow.instances)
        if (i.biztype == QLatin1String("shop_pcoupon_budget")) instid = i.instid;
    ASSERT_FALSE(instid.isEmpty());
    // The reviewer's page shows the snapshot and the points asked for.
    find<RootNavigator>().pop();
    ASSERT_TRUE(test::spinUntil([&] { return !shown<QWidget>(QStringLiteral("admin_pcoupon_edit_page"), 0); }, 10000));
    test::openFlowDetailPage(window, instid);
    ShopAmount asked;
    asked.asset = QStringLiteral("PTS");
    asked.amount = QStringLiteral("8000");
    ASSERT_TRUE(test::spinUntil([&] { return badgeText(QStringLiteral("pcoupon_budget_pts_value")) == shopAmountString(asked); },
                                10000))
        << badgeText(QStringLiteral("pcoupon_budget_pts_value")).toStdString();
    ASSERT_NO_FATAL_FAILURE(shot(QStringLiteral("admin_budget_review")));
    peer::PeerSession reviewer;
    reviewer.sn = QString::fromLatin1(kReviewerSn);
    const Json approve{{"instid", toStd(instid)}, {"ver", flow.instance(instid)->ver}, {"action", "approve"}};
    ASSERT_EQ(flow.answer(QStringLiteral("/admin/flow/act"), approve, reviewer).map.value("state", 0), 1);
    ASSERT_EQ(shop.promos.pcoupon(waiting)->budget, QStringLiteral("8000"));
    // Back on the list, the running tab loads the coupons afresh.
    find<Router>().open(routePath(RouteId::adminShopPcoupon));
    auto* tabs = shown<AppTabStrip>(QStringLiteral("admin_pcoupon_tabs"), 10000);
    ASSERT_NE(tabs, nullptr);
    const int lists = shop.promos.posts(QStringLiteral("/admin/shop/pcoupon/list"));
    tabs->tab(2)->click();
    // Asked for once the old rows went, so a card shown then is of the new load.
    ASSERT_TRUE(test::spinUntil([&] { return shop.promos.posts(QStringLiteral("/admin/shop/pcoupon/list")) > lists; }, 10000));
    ASSERT_NO_FATAL_FAILURE(openCard(waiting));
    ShopAmount budget;
    budget.asset = QStringLiteral("PTS");
    budget.amount = QStringLiteral("8000");
    ASSERT_TRUE(test::spinUntil(
        [&] { return badgeText(QStringLiteral("admin_pcoupon_budget")) == shopAmountString(budget); }, 10000))
        << badgeText(QStringLiteral("admin_pcoupon_budget")).toStdString();
    budget.amount = QStringLiteral("0");
    EXPECT_EQ(badgeText(QStringLiteral("admin_pcoupon_used")), shopAmountString(budget));
    shot(QStringLiteral("admin_budget_approved"));
}

TEST_F(ShopPCouponWiringTest, AConflictReloadsTheServersVersionAndDropsTheEdits) {
    // A coupon not started yet, so its terms may change.
    peer::ShopPromoPeer::PCoupon later;
    later.pcouponid = QStringLiteral("8100090");
    later.name = QStringLiteral("Next month");
    later.action = Json{{"off", "40"}};
    later.cond = Json{{"scope", Json::object()}};
    later.startMs = QDateTime::currentMSecsSinceEpoch() + 86400000LL * 30;
    later.endMs = later.startMs + 86400000LL * 7;
    shop.promos.pcoupons.append(later);
    ASSERT_NO_FATAL_FAILURE(openPage(kStaffSn, {peer::AdminPeer::kStaffRole}));
    ASSERT_NO_FATAL_FAILURE(openCard(later.pcouponid));
    ASSERT_NE(enabled<QWidget>(QStringLiteral("admin_pcoupon_save"), 10000), nullptr);
    ASSERT_NO_FATAL_FAILURE(type(QStringLiteral("admin_pcoupon_name"), QStringLiteral("Mine")));
    // Meanwhile another staff member renames it.
    ASSERT_TRUE(shop.promos.editPCouponMeanwhile(
        later.pcouponid, [](peer::ShopPromoPeer::PCoupon& c) { c.name = QStringLiteral("Theirs"); }));
    ASSERT_NO_FATAL_FAILURE(tap(QStringLiteral("admin_pcoupon_save")));
    test::answerStepUpCode(QString::fromLatin1(peer::AuthPeer::kDemoCode));
    ASSERT_TRUE(test::spinUntil(
        [&] {
            auto* f = shown<AppTextField>(QStringLiteral("admin_pcoupon_name"), 0);
            return f && f->text() == QStringLiteral("Theirs");
        },
        15000));
    EXPECT_EQ(shop.promos.pcoupon(later.pcouponid)->name, QStringLiteral("Theirs"));
    // Reloaded: nothing is held back on leaving.
    ASSERT_NO_FATAL_FAILURE(tap(QStringLiteral("appbar_back")));
    ASSERT_TRUE(test::spinUntil([&] { return !shown<QWidget>(QStringLiteral("admin_pcoupon_edit_page"), 0); }, 10000));
}

TEST_F(ShopPCouponWiringTest, AUserWhoIsNoStaffSeesTheStaffOnlyPage) {
    signedIn = kBuyerSn;
    kex.setSessionSn(QString::fromLatin1(kBuyerSn));
    ASSERT_NO_FATAL_FAILURE(openPage(kBuyerSn, {}));
    // The route's staff guard turns the account away before the page is built: nothing is asked.
    ASSERT_NE(shown<QWidget>(QStringLiteral("feature_off_panel"), 15000), nullptr);
    EXPECT_EQ(find<Router>().currentLocation(), QStringLiteral("/feature_off?why=staff"));
    EXPECT_EQ(shown<QWidget>(QStringLiteral("admin_pcoupon_error"), 0), nullptr);
    EXPECT_EQ(shop.promos.posts(QStringLiteral("/admin/shop/pcoupon/list")), 0);
    shot(QStringLiteral("admin_denied"));
}

}  // namespace shop_pcoupon_wiring_test
}  // namespace zk
