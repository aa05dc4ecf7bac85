// The console's fee rules in the composed app against the operations and flow
// peers: a colleague's pending version shows its rows and the plain approval
// question on its instance page and, approved there, heads its rule live on
// the section; the section lists every rule with its history (an id past 64
// bits offers no edit); a new version's form shows every error of one submit
// and then files its exact data.
#include "app/startup/app_extensions.h"
#include "app/startup/flow_detail_open.h"

#include "core/router/router.h"
#include "core/translator.h"
#include "features/flow/pages/flow_detail_controller.h"
#include "peer/admin_peer.h"
#include "peer/auth_peer.h"
#include "peer/flow_peer.h"
#include "peer/shop_ops_peer.h"
#include "routing/app_pages.h"
#include "routing/navigation.h"
#include "support/composed_app_test.h"
#include "support/snackbar_recorder.h"
#include "support/test_util.h"
#include "widgets/ui/app_record_row.h"
#include "widgets/ui/app_text_field.h"

#include <QAbstractButton>
#include <QDateTime>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace zk {
namespace {

// The roles are turned round here: the second account has filed the pending version, and the
// signed-in account approves it in the window.
constexpr const char* kFeeStaffSn = "10001";
constexpr const char* kFeeFilerSn = "10003";
const QString kFeeListPath = QStringLiteral("/admin/shop/fee_rule/list");

// The flow peer starts with one fee rule request from the colleague and works on the rules held in
// ops, so an approval in the window changes what the section lists.
class ShopOpsFeeWiringTest : public test::ComposedAppTest {
protected:
    void installPeer() override {
        kex.setSessionSn(QString::fromLatin1(kFeeStaffSn));
        auth.attachSealed(peer);
        admin.install(peer);
        admin.setStaff(QString::fromLatin1(kFeeStaffSn), {});
        admin.setStaff(QString::fromLatin1(kFeeFilerSn), {});
        ops.grantAll(QString::fromLatin1(kFeeStaffSn));
        ops.install(peer);
        // Files the pending version under the colleague's number, so that the signed-in account
        // meets it as an approver.
        flow.seedShopFeeRule(&ops, QString::fromLatin1(kFeeFilerSn));
        flow.install(peer);
    }
    void start() {
        composeSignedInWithRoles(QString::fromLatin1(kFeeStaffSn), {peer::AdminPeer::kStaffRole});
        if (HasFatalFailure()) return;
        window->resize(480, 1400);
    }
    void openRules() { find<Router>().open(routePath(RouteId::adminShopOps), std::any(Json{{"section", "rules"}})); }
    void click(const QString& key) {
        auto* b = enabled<QAbstractButton>(key, 10000);
        ASSERT_NE(b, nullptr) << key.toStdString();
        b->click();
    }
    // Replaces the whole content of the field, so nothing has to be cleared before a second value
    // is entered.
    void type(const QString& key, const QString& text) {
        auto* f = shown<AppTextField>(key, 10000);
        ASSERT_NE(f, nullptr) << key.toStdString();
        f->controller().setText(text);
    }
    // Tells three cases apart: the error text, an empty text for a field without an error, and
    // "<no field>" when the field is not on screen.
    QString shownError(const QString& key) {
        auto* f = shown<AppTextField>(key, 0);
        return f ? f->shownError().value_or(QString()) : QStringLiteral("<no field>");
    }
    // What a version's object of that key holds as drawn.
    QString drawn(const QString& key) {
        QObject* o = window->findChild<QObject*>(key);
        return o ? o->property("text").toString() : QStringLiteral("<none>");
    }
    void shot(const QString& name, int height = 1400) {
        if (qEnvironmentVariable("ZK_TEST_SHOTS").isEmpty()) return;
        window->resize(480, height);
        for (QWidget* card : window->findChildren<QWidget*>(QStringLiteral("snackbar_card"))) card->hide();
        for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
        window->grab().save(test::shotPath(name));
        window->resize(480, 1400);
    }
    // Gives who filed the first fee rule request in the peer's list, where a new one is expected
    // to stand, or an empty text if there is none.
    QString newestFeeStarter() const {
        for (const auto& i : flow.instances)
            if (i.biztype == QLatin1String("shop_fee_rule")) return i.starter;
        return {};
    }
    // Picks the request by its type and the colleague's number and not by its state, so it is
    // asked before the approval and the id is kept. Without such a request it gives an empty text.
    QString pending() const {
        for (const auto& i : flow.instances)
            if (i.biztype == QLatin1String("shop_fee_rule") && i.starter == QLatin1String(kFeeFilerSn)) return i.instid;
        return {};
    }

    peer::AuthPeer auth{[] { return QDateTime::currentMSecsSinceEpoch(); }};
    peer::AdminPeer admin;
    peer::ShopOpsPeer ops{&admin, &auth, [] { return QDateTime::currentMSecsSinceEpoch(); }};
    peer::FlowPeer flow{&admin, &auth, [] { return QDateTime::currentMSecsSinceEpoch(); }};
};

// Approves version 4 of rule 4101 on its instance page, checks what the section makes of it, then
// files a new version of another rule, first with three wrong fields and then with good ones.
TEST_F(ShopOpsFeeWiringTest, TheDesksVersionApprovedShowsLiveAndANewVersionIsFiledWithItsExactData) {
    start();
    if (HasFatalFailure()) return;
    QStringList toasts;
    test::onToast([&toasts](const QString& text, int) { toasts << text; });
    // The first id is 9223372036854775807, the largest signed 64-bit number, so it can still be
    // sent as a number. The second is larger than that and can be shown but not edited.
    const QString r19 = QString::fromLatin1(peer::ShopOpsPeer::kFeeRule19);
    const QString huge = QString::fromLatin1(peer::ShopOpsPeer::kFeeRuleHuge);

    // The colleague's pending version of 4101: its rows, the plain approval question, then executed.
    const QString inst = pending();
    ASSERT_FALSE(inst.isEmpty());
    // The controller belongs to the open instance page, so the reference is used before the router
    // goes back.
    FlowDetailController& c = test::openFlowDetailPage(window, inst);
    // The rows are waited for by their text: a visible label with the rule's id shows that the
    // request's data has been drawn.
    ASSERT_TRUE(test::spinUntil([&] {
        for (QLabel* l : window->findChildren<QLabel*>())
            if (l->isVisible() && l->text() == QStringLiteral("4101")) return true;
        return false;
    }, 10000));
    shot(QStringLiteral("shopops-fee-03-instance"), 1800);
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("flow_act_approve")));
    auto* title = shown<QLabel>(QStringLiteral("dialog_title"), 5000);
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->text(), zk::tr(QStringLiteral("flow_approve_confirm_title")));
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("confirm_dialog_ok")));
    ASSERT_TRUE(test::spinUntil([&] { return flow.instance(inst)->state == 3; }, 10000));
    // The peer's state changes first. This second wait is for the page itself, which must have
    // read the new state and finished its work before it is left.
    ASSERT_TRUE(test::spinUntil([&] { return c.detail().get()->state == 3 && !c.busy().get(); }, 10000));
    // Three versions were there before; the approval added the fourth.
    ASSERT_EQ(ops.feeRuleVersions(QStringLiteral("4101")).size(), 4);
    find<Router>().back();

    // The rules: the approved version heads 4101 and is live; the one it replaced is past now.
    openRules();
    ASSERT_NE(shown<QWidget>(QStringLiteral("shopops_fr_group_4101"), 15000), nullptr);
    EXPECT_NE(shown<QWidget>(QStringLiteral("shopops_fr_group_") + r19, 0), nullptr);
    EXPECT_NE(shown<QWidget>(QStringLiteral("shopops_fr_group_") + huge, 0), nullptr);
    // The keys end in the rule's id and the version number, so 4101_4 is the version just
    // approved.
    EXPECT_EQ(drawn(QStringLiteral("shopops_fr_state_4101_4")), zk::tr(QStringLiteral("shopops_fr_live")));
    EXPECT_EQ(drawn(QStringLiteral("shopops_fr_rate_4101_4")),
              zk::tr(QStringLiteral("shopops_fr_rate"), {{QStringLiteral("rate"), QStringLiteral("1.80")}}));
    EXPECT_NE(shown<QWidget>(QStringLiteral("shopops_fr_inst_4101_4"), 0), nullptr);
    // Older versions are not merely hidden: their objects do not exist until the history is
    // opened.
    EXPECT_EQ(window->findChild<QObject*>(QStringLiteral("shopops_fr_state_4101_3")), nullptr);
    ASSERT_NE(enabled<QPushButton>(QStringLiteral("shopops_fr_edit_") + r19, 10000), nullptr);
    // An id past 64 bits offers no edit.
    EXPECT_EQ(window->findChild<QWidget*>(QStringLiteral("shopops_fr_edit_") + huge), nullptr);
    auto* hist = shown<AppActionRow>(QStringLiteral("shopops_fr_hist_4101"), 0);
    ASSERT_NE(hist, nullptr);
    // The history row is an action row and is opened from the keyboard. Waiting for version 1, the
    // oldest, shows that the history has been built.
    QTest::keyClick(hist, Qt::Key_Space);
    ASSERT_TRUE(test::spinUntil([&] { return window->findChild<QObject*>(QStringLiteral("shopops_fr_state_4101_1")); }, 5000));
    // The highest number is not live merely by its place: version 4 is live, version 3 is still to
    // come, and versions 2 and 1 are past.
    EXPECT_EQ(drawn(QStringLiteral("shopops_fr_state_4101_3")), zk::tr(QStringLiteral("shopops_fr_future")));
    EXPECT_EQ(drawn(QStringLiteral("shopops_fr_state_4101_2")), zk::tr(QStringLiteral("shopops_fr_past")));
    EXPECT_EQ(drawn(QStringLiteral("shopops_fr_state_4101_1")), zk::tr(QStringLiteral("shopops_fr_past")));
    shot(QStringLiteral("shopops-fee-01-rules"), 2000);

    // A new version of the 19-digit rule: its id as a number, every error of one submit, then its exact data.
    click(QStringLiteral("shopops_fr_edit_") + r19);
    if (HasFatalFailure()) return;
    ASSERT_NE(shown<QWidget>(QStringLiteral("flow_form_page"), 10000), nullptr);
    auto* id = shown<QLabel>(QStringLiteral("shopops_fee_ruleid"), 5000);
    ASSERT_NE(id, nullptr);
    // All 19 digits must survive. A double would turn 9223372036854775807 into
    // 9223372036854775808, so an id that passed through one would fail here.
    EXPECT_EQ(id->text(), r19);
    // From here three fields are made wrong on purpose: the rate, a maximum below its minimum, and
    // a second asset row left blank.
    ASSERT_NO_FATAL_FAILURE(type(QStringLiteral("shopops_fee_rate"), QStringLiteral("31")));
    ASSERT_NO_FATAL_FAILURE(
        type(QStringLiteral("shopops_fee_max_0"), QStringLiteral("10")));  // below the minimum of 20
    auto* add = shown<AppActionRow>(QStringLiteral("shopops_fee_add_asset"), 5000);
    ASSERT_NE(add, nullptr);
    QTest::keyClick(add, Qt::Key_Space);
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("flow_form_submit")));
    // One submit raises all the errors, so once the first is seen the others are read without
    // waiting.
    ASSERT_TRUE(test::spinUntil([&] { return !shownError(QStringLiteral("shopops_fee_rate")).isEmpty(); }, 5000));
    EXPECT_EQ(shownError(QStringLiteral("shopops_fee_rate")), zk::tr(QStringLiteral("shopops_err_rate")));
    EXPECT_EQ(shownError(QStringLiteral("shopops_fee_max_0")), zk::tr(QStringLiteral("shopops_err_fee_order")));
    EXPECT_EQ(shownError(QStringLiteral("shopops_fee_asset_1")), zk::tr(QStringLiteral("shopops_err_fee_asset")));
    // As long as a field is wrong, nothing is filed.
    EXPECT_TRUE(flow.bodies.value(QStringLiteral("/admin/flow/start")).isEmpty());
    shot(QStringLiteral("shopops-fee-02-form-errors"), 1800);
    ASSERT_NO_FATAL_FAILURE(type(QStringLiteral("shopops_fee_rate"), QStringLiteral("1.1")));
    ASSERT_NO_FATAL_FAILURE(type(QStringLiteral("shopops_fee_max_0"), QStringLiteral("900")));
    ASSERT_NO_FATAL_FAILURE(type(QStringLiteral("shopops_fee_asset_1"), QStringLiteral("USDT")));
    // The leading zero is dropped on filing: "0100" is sent as "100". The maximum of this second
    // row stays empty, and so USDT is absent from max_fee.
    ASSERT_NO_FATAL_FAILURE(type(QStringLiteral("shopops_fee_min_1"), QStringLiteral("0100")));
    const qsizetype loadsBefore = ops.bodies.value(kFeeListPath).size();
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("flow_form_submit")));
    ASSERT_TRUE(test::spinUntil([&] { return !flow.bodies.value(QStringLiteral("/admin/flow/start")).isEmpty(); }, 10000));
    // The dump is compared as text. The rate 1.1 becomes 110 in rate_bps, the rule's id goes out
    // as a bare number, and the fees go out as strings. The minimum of 20 was not touched and
    // comes from the version being edited.
    EXPECT_EQ(flow.bodies.value(QStringLiteral("/admin/flow/start")).first().dump(),
              R"({"biztype":"shop_fee_rule","data":{"ruleid":9223372036854775807,"delete":false,"catid":0,"store_kind":2,)"
              R"("credit_tier":2,"method":5,"rate_bps":110,"min_fee":{"MYR":"20","USDT":"100"},"max_fee":{"MYR":"900"},)"
              R"("effective_from_ms":0,"effective_to_ms":0}})");
    ASSERT_TRUE(test::spinUntil([&] { return toasts.contains(zk::tr(QStringLiteral("shopops_started"))); }, 10000));
    // An outcome reloads the page.
    ASSERT_TRUE(test::spinUntil([&] { return ops.bodies.value(kFeeListPath).size() > loadsBefore; }, 10000));
    // The colleague filed the seeded request, so finding the signed-in account here shows that the
    // new request is the one in front.
    EXPECT_EQ(newestFeeStarter(), QString::fromLatin1(kFeeStaffSn));
}

// A version's approval link opens its instance on top, not under the section's page.
TEST_F(ShopOpsFeeWiringTest, AVersionsLinkOpensItsInstanceOnTop) {
    start();
    if (HasFatalFailure()) return;
    openRules();
    // The group must be drawn before its history row can be opened.
    ASSERT_NE(shown<QWidget>(QStringLiteral("shopops_fr_group_4101"), 15000), nullptr);
    auto* hist = shown<AppActionRow>(QStringLiteral("shopops_fr_hist_4101"), 10000);
    ASSERT_NE(hist, nullptr);
    QTest::keyClick(hist, Qt::Key_Space);
    // Version 2 belongs to the history, so its link can be reached once the history row has been
    // opened.
    auto* link = shown<AppActionRow>(QStringLiteral("shopops_fr_inst_4101_2"), 10000);
    ASSERT_NE(link, nullptr);
    QTest::keyClick(link, Qt::Key_Space);
    // Both halves are needed: the instance page is visible and the rules page is not, which rules
    // out an instance opened underneath.
    ASSERT_TRUE(test::spinUntil([&] {
        return shown<QWidget>(QStringLiteral("flow_detail_view"), 0) && !shown<QWidget>(QStringLiteral("shopops_fee_page"), 0);
    }, 15000));
    ASSERT_TRUE(test::spinUntil([&] { return !flow.bodies.value(QStringLiteral("/admin/flow/detail")).isEmpty(); }, 15000));
    // The detail request must name the instance that brought in version 2, so the link carries
    // that version's own id.
    EXPECT_EQ(flow.bodies.value(QStringLiteral("/admin/flow/detail")).last().value("instid", ""), "7001");
}

}  // namespace
}  // namespace zk
