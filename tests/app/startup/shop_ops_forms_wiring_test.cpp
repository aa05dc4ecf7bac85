// The console's money forms in the composed app against the flow and
// operations peers, launched through the console's launch point: a penalty
// for a store with one open is refused with the duplicate text, an
// adjustment of a fund with one open is refused after the step-up, a second
// launch while a form is open does nothing, a new hold starts with its exact
// data; and the seeded refund's instance page shows its rows, asks its own
// final confirmation and, approved, refunds the order.
#include "app/startup/app_extensions.h"
#include "app/startup/flow_detail_open.h"
#include "app/startup/step_up_answer.h"

#include "core/registry.h"
#include "core/translator.h"
#include "features/flow/pages/flow_detail_controller.h"
#include "peer/admin_peer.h"
#include "peer/auth_peer.h"
#include "peer/flow_peer.h"
#include "peer/shop_ops_peer.h"
#include "peer/shop_order_peer.h"
#include "peer/shop_peer.h"
#include "support/composed_app_test.h"
#include "support/snackbar_recorder.h"
#include "support/test_util.h"
#include "widgets/ui/app_select_field.h"
#include "widgets/ui/app_text_field.h"

#include <QAbstractButton>
#include <QDateTime>
#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

namespace zk {
namespace {

constexpr const char* kOpsFormsStaffSn = "10001";
constexpr const char* kOpsFormsFilerSn = "10003";
constexpr const char* kOpsFormsBuyerSn = "10004";

class ShopOpsFormsWiringTest : public test::ComposedAppTest {
protected:
    void installPeer() override {
        kex.setSessionSn(QString::fromLatin1(kOpsFormsStaffSn));
        auth.attachSealed(peer);
        admin.install(peer);
        admin.setStaff(QString::fromLatin1(kOpsFormsStaffSn), {});
        admin.setStaff(QString::fromLatin1(kOpsFormsFilerSn), {});
        ops.grantAll(QString::fromLatin1(kOpsFormsStaffSn));
        ops.seedOrder(QString::fromLatin1(kOpsFormsBuyerSn));
        ops.seedHolds();
        ops.install(peer);
        flow.seedShopOps(&ops, &orders);
        flow.seedShopOpsDesk(QString::fromLatin1(kOpsFormsFilerSn));
        flow.install(peer);
    }

    void start() { composeSignedInWithRoles(QString::fromLatin1(kOpsFormsStaffSn), {peer::AdminPeer::kStaffRole}); }

    // Runs the console's launch of biztype; its outcome lands in result.
    void launch(const char* biztype, Json data) {
        launched = false;
        auto run = [](ShopOpsFormsWiringTest* self, QString type, Json data) -> QCoro::Task<> {
            AppExtensions& ext = find<AppExtensions>();
            self->result = co_await ext.shopOpsLaunch.launch(nullptr, std::move(type), std::move(data));
            self->launched = true;
        };
        runDetached(run(this, QString::fromLatin1(biztype), std::move(data)), QStringLiteral("ops launch"));
        ASSERT_NE(shown<QWidget>(QStringLiteral("flow_form_page"), 10000), nullptr);
    }

    void type(const char* key, const QString& text) {
        auto* f = shown<AppTextField>(QString::fromLatin1(key), 10000);
        ASSERT_NE(f, nullptr) << key;
        f->controller().setText(text);
    }
    void click(const char* key) {
        auto* b = enabled<QAbstractButton>(QString::fromLatin1(key), 10000);
        ASSERT_NE(b, nullptr) << key;
        b->click();
    }
    void shot(const QString& name) {
        if (qEnvironmentVariable("ZK_TEST_SHOTS").isEmpty()) return;
        for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
        window->grab().save(test::shotPath(name));
    }
    QString newest(const char* biztype) const {
        for (const auto& i : flow.instances)
            if (i.biztype == QLatin1String(biztype)) return i.instid;
        return {};
    }

    peer::AuthPeer auth{[] { return QDateTime::currentMSecsSinceEpoch(); }};
    peer::AdminPeer admin;
    peer::ShopPeer shop;
    peer::ShopOrderPeer& orders = shop.orders;
    peer::ShopOpsPeer ops{&admin, &auth, [] { return QDateTime::currentMSecsSinceEpoch(); }, &shop.orders};
    peer::FlowPeer flow{&admin, &auth, [] { return QDateTime::currentMSecsSinceEpoch(); }};
    std::optional<ShopOpsStartResult> result;
    bool launched = false;
};

TEST_F(ShopOpsFormsWiringTest, RefusalsAStartedHoldAndTheSeededRefundApproved) {
    start();
    if (HasFatalFailure()) return;
    QStringList toasts;
    test::onToast([&toasts](const QString& text, int) { toasts << text; });

    // A penalty: every error of the first submit, then refused as the seeded one for the store is open.
    launch("shop_penalty", Json{{"merchantid", "3001"}});
    if (HasFatalFailure()) return;
    ASSERT_NO_FATAL_FAILURE(click("flow_form_submit"));
    auto* op = shown<AppSelectField<QString>>(QStringLiteral("shopops_pen_op"), 5000);
    ASSERT_NE(op, nullptr);
    ASSERT_TRUE(test::spinUntil([&] { return op->errorText().has_value(); }, 5000));
    shot(QStringLiteral("shopops-form-penalty-errors"));
    // A second launch while the form is open: none at once, the form untouched.
    const std::optional<ShopOpsStartResult> second =
        test::await(find<AppExtensions>().shopOpsLaunch.launch(nullptr, QStringLiteral("shop_adjust"), Json::object()));
    EXPECT_EQ(second, std::nullopt);
    EXPECT_NE(shown<QWidget>(QStringLiteral("shopops_pen_op"), 0), nullptr);
    op->args().onChanged(QStringLiteral("ban"));
    auto* reason = shown<AppSelectField<QString>>(QStringLiteral("shopops_pen_reason"), 5000);
    ASSERT_NE(reason, nullptr);
    reason->args().onChanged(QStringLiteral("fraud"));
    ASSERT_NO_FATAL_FAILURE(type("shopops_pen_note", QStringLiteral(" Fake goods ")));
    ASSERT_NO_FATAL_FAILURE(click("flow_form_submit"));
    ASSERT_TRUE(test::spinUntil([&] { return launched; }, 10000));
    EXPECT_EQ(result, ShopOpsStartResult::refused);
    EXPECT_EQ(flow.bodies.value(QStringLiteral("/admin/flow/start")).value(0).dump(),
              R"({"biztype":"shop_penalty","data":{"merchantid":"3001","op":"ban","reason":"fraud","note":"Fake goods"}})");
    EXPECT_TRUE(toasts.contains(zk::tr(QStringLiteral("shopops_dup_open"))));

    // An adjustment of the fund whose seeded one is open: refused after the step-up.
    launch("shop_adjust", Json{{"op", "owner"},
                               {"_ctx", {{"merchantid", "3001"}, {"fundid", "8101"}, {"asset", "MYR"}, {"symbol", ""},
                                         {"r", "3908"}, {"escrow", true}}}});
    if (HasFatalFailure()) return;
    ASSERT_NO_FATAL_FAILURE(type("shopops_adj_amount", QStringLiteral("5")));
    auto* why = shown<AppSelectField<QString>>(QStringLiteral("shopops_adj_reason"), 5000);
    ASSERT_NE(why, nullptr);
    why->args().onChanged(QStringLiteral("recon_fix"));
    shot(QStringLiteral("shopops-form-adjust"));
    ASSERT_NO_FATAL_FAILURE(click("flow_form_submit"));
    test::answerStepUpCode(QString::fromLatin1(peer::AuthPeer::kDemoCode));
    ASSERT_TRUE(test::spinUntil([&] { return launched; }, 10000));
    EXPECT_EQ(result, ShopOpsStartResult::refused);
    EXPECT_TRUE(toasts.contains(zk::tr(QStringLiteral("shopops_adjust_conflict"))));

    // A new hold of one asset starts, with its exact data.
    launch("shop_settle_hold", Json{{"action", "hold"}, {"merchantid", "3001"}});
    if (HasFatalFailure()) return;
    auto* scope = shown<AppSelectField<bool>>(QStringLiteral("shopops_hold_scope"), 5000);
    ASSERT_NE(scope, nullptr);
    scope->args().onChanged(true);
    ASSERT_NO_FATAL_FAILURE(type("shopops_hold_asset", QStringLiteral("myr")));
    ASSERT_NO_FATAL_FAILURE(type("shopops_hold_note", QStringLiteral("Chargebacks under review")));
    ASSERT_NO_FATAL_FAILURE(click("flow_form_submit"));
    ASSERT_TRUE(test::spinUntil([&] { return launched; }, 10000));
    EXPECT_EQ(result, ShopOpsStartResult::ok);
    EXPECT_EQ(flow.bodies.value(QStringLiteral("/admin/flow/start")).last().dump(),
              R"({"biztype":"shop_settle_hold","data":{"merchantid":"3001","action":"hold","asset":"MYR","note":"Chargebacks under review"}})");
    EXPECT_TRUE(toasts.contains(zk::tr(QStringLiteral("shopops_started"))));

    // The seeded refund on its instance page: its rows, its own confirmation, then the order refunded.
    QString refund;
    for (const auto& i : flow.instances)
        if (i.biztype == QLatin1String("shop_force_refund") && i.starter == QLatin1String(kOpsFormsFilerSn)) refund = i.instid;
    ASSERT_FALSE(refund.isEmpty());
    FlowDetailController& c = test::openFlowDetailPage(window, refund);
    auto* amount = shown<QLabel>(QStringLiteral("shopops_refund_view_amount"), 10000);
    ASSERT_NE(amount, nullptr);
    EXPECT_TRUE(amount->text().contains(QStringLiteral("10.00"))) << amount->text().toStdString();
    EXPECT_NE(shown<QWidget>(QStringLiteral("shopops_refund_effect"), 0), nullptr);
    shot(QStringLiteral("shopops-refund-instance"));
    ASSERT_NO_FATAL_FAILURE(click("flow_act_approve"));
    auto* title = shown<QLabel>(QStringLiteral("dialog_title"), 5000);
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->text(), zk::tr(QStringLiteral("shopops_final_refund_title")));
    auto* ok = shown<QPushButton>(QStringLiteral("confirm_dialog_ok"), 0);
    ASSERT_NE(ok, nullptr);
    EXPECT_EQ(ok->text(), zk::tr(QStringLiteral("shopops_final_refund_verb")));
    ok->click();
    ASSERT_TRUE(test::spinUntil([&] { return flow.instance(refund)->state == 3; }, 10000));
    for (const peer::ShopOrderPeer::Order& o : orders.orders())
        if (o.orderid == QLatin1String("7101")) EXPECT_EQ(o.lines.at(0).value("refunded", std::string()), "1000");
    // The order's after-sale lists it, done, beside the earlier one.
    const Json refunds = ops.orderOps.value(QStringLiteral("7101")).refunds;
    ASSERT_EQ(refunds.size(), 2u);
    EXPECT_EQ(refunds.back().dump(), Json({{"refundid", toStd(QStringLiteral("83") + refund)}, {"kind", 1}, {"state", 50}, {"amount", "1000"}}).dump());
    ASSERT_TRUE(test::spinUntil([&] { return c.detail().get()->state == 3 && !c.busy().get(); }, 10000));
}

// The demo's pending fund adjustment waits on the desk's request: approving that
// request carries it out in place, so the fund is free for a new adjustment.
TEST_F(ShopOpsFormsWiringTest, ApprovingTheDesksAdjustmentCarriesOutThePendingOneInPlace) {
    ops.seedFund();
    const qsizetype listed = ops.fundAdjusts.value(QStringLiteral("3001")).size();
    const QString instid = flow.linkPendingAdjust(&ops, QStringLiteral("3001"));
    ASSERT_FALSE(instid.isEmpty());
    const peer::FlowPeer::Instance* inst = flow.instance(instid);
    ASSERT_NE(inst, nullptr);
    peer::PeerSession s;
    s.sn = QString::fromLatin1(kOpsFormsStaffSn);
    const peer::SealedReply r = flow.answer(
        QStringLiteral("/admin/flow/act"), Json{{"instid", toStd(instid)}, {"ver", inst->ver}, {"action", "approve"}}, s);
    ASSERT_EQ(r.map.value("state", 0), 1) << r.map.dump();
    const QList<Json> after = ops.fundAdjusts.value(QStringLiteral("3001"));
    EXPECT_EQ(after.size(), listed);
    int pending = 0, done = 0;
    for (const Json& a : after) {
        if (a.value("fundid", std::string()) != "8101") continue;
        pending += a.value("state", 0) == 1;
        done += a.value("instid", std::string()) == toStd(instid) && a.value("state", 0) == 2;
    }
    EXPECT_EQ(pending, 0);
    EXPECT_EQ(done, 1);
}

TEST_F(ShopOpsFormsWiringTest, TheSeededAdjustmentAndPenaltyShowTheirDataAndOwnConfirmationsOnTheirInstancePages) {
    start();
    if (HasFatalFailure()) return;
    const struct {
        const char* biztype;
        const char* notice;    // the effect notice of the rows
        const char* shownKey;  // a value row, by its key, or "" to find shown among the labels
        const char* shown;
        const char* title;
        const char* verb;
    } cases[] = {
        // The server wrote the fund's decimals as a text, which is not taken: the currency's own scale shows.
        {"shop_adjust", "shopops_adj_effect", "shopops_adj_view_amount", "MYR 2.50", "shopops_final_adjust_title",
         "shopops_final_exec"},
        {"shop_penalty", "shopops_pen_view_effect", "", "+7", "shopops_final_penalty_title", "shopops_final_exec"},
    };
    for (const auto& k : cases) {
        QString id;
        for (const auto& i : flow.instances)
            if (i.biztype == QLatin1String(k.biztype) && i.starter == QLatin1String(kOpsFormsFilerSn)) id = i.instid;
        ASSERT_FALSE(id.isEmpty()) << k.biztype;
        FlowDetailController& c = test::openFlowDetailPage(window, id);
        ASSERT_NE(shown<QWidget>(QString::fromLatin1(k.notice), 10000), nullptr) << k.biztype;
        if (*k.shownKey) {
            auto* value = shown<QLabel>(QString::fromLatin1(k.shownKey), 0);
            ASSERT_NE(value, nullptr) << k.biztype;
            EXPECT_TRUE(value->text().contains(QString::fromLatin1(k.shown))) << value->text().toStdString();
        } else {
            bool found = false;
            for (QLabel* l : window->findChildren<QLabel*>())
                found = found || (l->isVisible() && l->text() == QString::fromLatin1(k.shown));
            EXPECT_TRUE(found) << k.biztype << " shows no " << k.shown;
        }
        ASSERT_NO_FATAL_FAILURE(click("flow_act_approve"));
        auto* title = shown<QLabel>(QStringLiteral("dialog_title"), 5000);
        ASSERT_NE(title, nullptr) << k.biztype;
        EXPECT_EQ(title->text(), zk::tr(QString::fromLatin1(k.title)));
        auto* ok = shown<QPushButton>(QStringLiteral("confirm_dialog_ok"), 0);
        ASSERT_NE(ok, nullptr);
        EXPECT_EQ(ok->text(), zk::tr(QString::fromLatin1(k.verb)));
        ok->click();
        ASSERT_TRUE(test::spinUntil([&] { return flow.instance(id)->state == 3; }, 10000)) << k.biztype;
        ASSERT_TRUE(test::spinUntil([&] { return c.detail().get()->state == 3 && !c.busy().get(); }, 10000));
    }
    // Approved, each changed what it asked for.
    EXPECT_EQ(ops.creditOf(QStringLiteral("3001")).value("score", 0), 97);
}

}  // namespace
}  // namespace zk
