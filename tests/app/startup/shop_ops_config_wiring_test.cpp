// The console's configuration section in the composed app against the
// operations and flow peers: the segments as the server lists them (the
// nameless one left out), the value on demand, a change proposed from a card
// through the flow form (refused while it means the same, then sent with its
// exact data and the list reloaded), and the seeded change read on its
// instance page with its keyed diff and approved through its own
// confirmation, which writes the segment; and a read the server refuses,
// which leaves the page the access-denied state alone.
#include "app/startup/app_extensions.h"
#include "app/startup/flow_detail_open.h"

#include "core/registry.h"
#include "core/router/router.h"
#include "core/translator.h"
#include "features/flow/pages/flow_detail_controller.h"
#include "features/staff/shop_ops_forms/ui/shop_config_change_form.h"
#include "peer/admin_peer.h"
#include "peer/auth_peer.h"
#include "peer/flow_peer.h"
#include "peer/shop_ops_peer.h"
#include "routing/app_pages.h"
#include "routing/root_navigator.h"
#include "support/composed_app_test.h"
#include "support/snackbar_recorder.h"
#include "support/test_util.h"
#include "widgets/ui/app_text_field.h"

#include <QAbstractButton>
#include <QDateTime>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace zk {
namespace {

// The signed-in approver and the filer of the seeded change must differ: once the test has filed a
// change of its own, the starter is what tells the two instances apart.
constexpr const char* kCfgStaffSn = "10001";
constexpr const char* kCfgFilerSn = "10003";
const QString kConfigPath = QStringLiteral("/admin/shop/config/get");

// The peers keep the server's side in memory, so a test can compare what the page shows with the
// request bodies received and the segments stored. The operations and flow peers share one admin
// peer and one auth peer.
class ShopOpsConfigWiringTest : public test::ComposedAppTest {
protected:
    // Reads grants and homeFails, so a derived fixture has to set both before it calls this.
    void installPeer() override {
        kex.setSessionSn(QString::fromLatin1(kCfgStaffSn));
        auth.attachSealed(peer);
        admin.install(peer);
        admin.setStaff(QString::fromLatin1(kCfgStaffSn), {});
        admin.setStaff(QString::fromLatin1(kCfgFilerSn), {});
        // An absent list grants every section. A present one grants just what it names, so even an
        // empty list would count as a restriction.
        if (grants)
            ops.grant(QString::fromLatin1(kCfgStaffSn), *grants, {});
        else
            ops.grantAll(QString::fromLatin1(kCfgStaffSn));
        ops.install(peer);
        // The scripted failure affects the home call alone; the section's own read still reaches
        // the operations peer and gets its answer there.
        if (homeFails) {
            peer.onSealedCall(QStringLiteral("/api/v1/admin/shop/ops/home"), [](const peer::SealedCall&) {
                return peer::SealedReply::failure(ResponseCode::customError, QStringLiteral("system.busy"), QStringLiteral("scripted"));
            });
        }
        // The flow peer is given the operations peer because approving the seeded change has to
        // end in a segment written there.
        flow.seedShopConfigDemo(&ops, QString::fromLatin1(kCfgFilerSn));
        flow.install(peer);
    }
    // A fatal failure inside the composing call returns from that call only, so it is checked here
    // before the window is touched.
    void start() {
        composeSignedInWithRoles(QString::fromLatin1(kCfgStaffSn), {peer::AdminPeer::kStaffRole});
        if (HasFatalFailure()) return;
        window->resize(480, 1400);
    }
    // Waits up to ten seconds for an enabled widget. A button is clicked through its own method,
    // anything else by a mouse click near its top left corner. A failed assertion leaves only this
    // helper, so callers wrap the call or check HasFatalFailure after it.
    void click(const QString& key) {
        auto* b = enabled<QWidget>(key, 10000);
        ASSERT_NE(b, nullptr) << key.toStdString();
        if (auto* button = qobject_cast<QAbstractButton*>(b)) {
            button->click();
            return;
        }
        QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(12, 8));
    }
    // Does nothing unless ZK_TEST_SHOTS is set. The event rounds let the new size take effect
    // before the grab, and the usual height is put back so that later steps run at the same size
    // with or without pictures.
    void shot(const QString& name, int height = 1400) {
        if (qEnvironmentVariable("ZK_TEST_SHOTS").isEmpty()) return;
        window->resize(480, height);
        for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
        window->grab().save(test::shotPath(name));
        window->resize(480, 1400);
    }
    QString segOf(const char* name) {
        const Json* seg = ops.configOf(QString::fromLatin1(name));
        return seg ? toQString(seg->value("seg", std::string())) : QStringLiteral("<none>");
    }

    std::optional<QStringList> grants;  // none: every section
    bool homeFails = false;
    peer::AuthPeer auth{[] { return QDateTime::currentMSecsSinceEpoch(); }};
    peer::AdminPeer admin;
    // Declared after admin and auth, whose addresses it takes: members are built in this order and
    // destroyed in reverse, so the pointers stay valid throughout.
    peer::ShopOpsPeer ops{&admin, &auth, [] { return QDateTime::currentMSecsSinceEpoch(); }};
    peer::FlowPeer flow{&admin, &auth, [] { return QDateTime::currentMSecsSinceEpoch(); }};
};

// The two halves use different segments: the proposal must leave ShopOrderConfig as it was, while
// the approval must change BalanceServerConfig.
TEST_F(ShopOpsConfigWiringTest, AChangeProposedFromACardAndTheSeededOneApproved) {
    start();
    if (HasFatalFailure()) return;
    QStringList toasts;
    // Collected from the start, so a message still counts if it has left the screen by the time it
    // is checked.
    test::onToast([&toasts](const QString& text, int) { toasts << text; });

    find<Router>().open(routePath(RouteId::adminShopOps), std::any(Json{{"section", "config"}}));
    ASSERT_NE(shown<QWidget>(QStringLiteral("admin_shopcfg_card_ShopOrderConfig"), 15000), nullptr);
    // This single read is the base for the count of two that later proves the reload.
    ASSERT_EQ(ops.bodies.value(kConfigPath).size(), 1);
    EXPECT_EQ(ops.bodies.value(kConfigPath).first().dump(), "{}");
    for (const char* name : {"ShopPointsConfig", "BalanceServerConfig", "ShopOpsConfig"})
        EXPECT_NE(shown<QWidget>(QStringLiteral("admin_shopcfg_card_") + QString::fromLatin1(name), 0), nullptr) << name;
    // A card's key ends in the segment's name, so a nameless segment would appear under the bare
    // prefix.
    EXPECT_EQ(shown<QWidget>(QStringLiteral("admin_shopcfg_card_"), 0), nullptr);
    // Without remarks, the editor link; the value on demand, raw when it is not JSON.
    EXPECT_NE(shown<QWidget>(QStringLiteral("admin_shopcfg_sys_ShopOrderConfig"), 0), nullptr);
    EXPECT_EQ(shown<QWidget>(QStringLiteral("admin_shopcfg_sys_BalanceServerConfig"), 0), nullptr);
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("admin_shopcfg_toggle_ShopPointsConfig")));
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("admin_shopcfg_toggle_ShopOpsConfig")));
    ASSERT_NE(shown<QWidget>(QStringLiteral("admin_shopcfg_tree_ShopPointsConfig"), 5000), nullptr);
    auto* raw = shown<QLabel>(QStringLiteral("admin_shopcfg_raw_ShopOpsConfig"), 5000);
    ASSERT_NE(raw, nullptr);
    EXPECT_EQ(raw->text(), QStringLiteral("max_batch=50; legacy"));
    shot(QStringLiteral("shopops_config"), 2000);

    // The form opens with the current value rendered; unchanged it is refused after one submit.
    const QString before = segOf("ShopOrderConfig");
    click(QStringLiteral("admin_shopcfg_change_ShopOrderConfig"));
    if (HasFatalFailure()) return;
    auto* editor = shown<ShopConfigChangeEditor>(QStringLiteral("flow_form_editor"), 10000);
    ASSERT_NE(editor, nullptr);
    // The editor keeps the stored text to the character for comparison, while the field shows it
    // laid out at two spaces a level.
    EXPECT_EQ(editor->before(), before);
    EXPECT_EQ(editor->text(), QStringLiteral("{\n  \"auto_confirm_days\": 10,\n  \"cancel\": {\n    \"unpaid_minutes\": 30,\n"
                                             "    \"reasons\": [\n      \"late\",\n      \"stock\"\n    ]\n  }\n}"));
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("flow_form_submit")));
    auto* state = shown<QLabel>(QStringLiteral("shopcfg_json_state"), 5000);
    ASSERT_NE(state, nullptr);
    EXPECT_EQ(state->text(), zk::tr(QStringLiteral("admin_shopcfg_err_same")));
    // Nothing has been sent so far, so the first body recorded later belongs to the changed text.
    EXPECT_TRUE(flow.bodies.value(QStringLiteral("/admin/flow/start")).isEmpty());
    shot(QStringLiteral("shopops_config_form"));
    // The leading space and the final newline are there to be trimmed. The keys stand in another
    // order than in the form, unpaid_minutes goes from 30 to 45 and "stock" is dropped.
    editor->field()->controller().setText(QStringLiteral(" {\"cancel\":{\"unpaid_minutes\":45,\"reasons\":[\"late\"]},\"auto_confirm_days\":10}\n"));
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("flow_form_submit")));
    ASSERT_TRUE(test::spinUntil([&] { return !flow.bodies.value(QStringLiteral("/admin/flow/start")).isEmpty(); }, 10000));
    // The new value travels as text inside a string, hence the escaped quotes. Its keys keep the
    // typed order, cancel before auto_confirm_days, so it is not rendered anew on the way.
    EXPECT_EQ(flow.bodies.value(QStringLiteral("/admin/flow/start")).first().dump(),
              R"({"biztype":"shop_config_change","data":{"name":"ShopOrderConfig","after":"{\"cancel\":{\"unpaid_minutes\":45,\"reasons\":[\"late\"]},\"auto_confirm_days\":10}"}})");
    ASSERT_TRUE(test::spinUntil([&] { return ops.bodies.value(kConfigPath).size() == 2; }, 10000));
    EXPECT_TRUE(toasts.contains(zk::tr(QStringLiteral("admin_shopcfg_started"))));
    EXPECT_EQ(segOf("ShopOrderConfig"), before);  // filed, not written

    // The seeded change of the pay server: its rows and diff, its confirmation, then the segment written.
    QString seeded;
    // Two changes of this type exist by now, one filed by 10001 just above and one seeded for
    // 10003; the starter picks the seeded one.
    for (const auto& i : flow.instances)
        if (i.biztype == QLatin1String("shop_config_change") && i.starter == QLatin1String(kCfgFilerSn)) seeded = i.instid;
    ASSERT_FALSE(seeded.isEmpty());
    // Back from the section (a page over the routes) to read the request as an approver does.
    if (RootNavigator* nav = rootNavigator()) nav->pop({});
    ASSERT_TRUE(test::spinUntil([&] { return !shown<QWidget>(QStringLiteral("admin_shopcfg_list"), 0); }, 5000));
    FlowDetailController& c = test::openFlowDetailPage(window, seeded);
    // A row's key is the path to the value as a JSON array, so a nested key such as backoff_ms
    // carries its parent retry in front.
    ASSERT_NE(shown<QWidget>(QStringLiteral(R"(shopcfg_diff_row_["port"])"), 10000), nullptr);
    EXPECT_NE(shown<QWidget>(QStringLiteral(R"(shopcfg_diff_row_["retry","backoff_ms"])"), 0), nullptr);
    EXPECT_EQ(shown<QWidget>(QStringLiteral(R"(shopcfg_diff_row_["timeout_ms"])"), 0), nullptr);  // 1000.0 is 1000: no row
    shot(QStringLiteral("shopops_config_diff"), 1600);
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("flow_act_approve")));
    auto* title = shown<QLabel>(QStringLiteral("dialog_title"), 5000);
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->text(), zk::tr(QStringLiteral("admin_shopcfg_final_title")));
    auto* ok = shown<QPushButton>(QStringLiteral("confirm_dialog_ok"), 0);
    ASSERT_NE(ok, nullptr);
    EXPECT_EQ(ok->text(), zk::tr(QStringLiteral("admin_shopcfg_final_verb")));
    ok->click();
    // The approval is complete on the peer before the segment is read; an earlier look could still
    // find the old text.
    ASSERT_TRUE(test::spinUntil([&] { return flow.instance(seeded)->state == 3; }, 10000));
    EXPECT_EQ(segOf("BalanceServerConfig"), QStringLiteral(R"({"host":"pay.internal","port":9443,"retry":{"max":5,"backoff_ms":200},"timeout_ms":1000})"));
    // The page follows the peer a little later, so its controller must show the same state and be
    // idle before the test ends.
    ASSERT_TRUE(test::spinUntil([&] { return c.detail().get()->state == 3 && !c.busy().get(); }, 10000));
}

class ShopOpsConfigDeniedTest : public ShopOpsConfigWiringTest {
protected:
    void installPeer() override {
        // Only another section is granted, which makes the peer refuse the configuration read.
        grants = QStringList{QStringLiteral("qr")};
        homeFails = true;  // the home lists every section; the section's own read is refused
        ShopOpsConfigWiringTest::installPeer();
    }
};

TEST_F(ShopOpsConfigDeniedTest, ARefusedReadShowsOnlyTheAccessDeniedState) {
    start();
    if (HasFatalFailure()) return;
    // Opened without a section, so the page starts at its home and the configuration is reached
    // through its entry there.
    find<Router>().open(routePath(RouteId::adminShopOps));
    click(QStringLiteral("admin_shop_ops_sec_config"));
    if (HasFatalFailure()) return;
    ASSERT_NE(shown<QWidget>(QStringLiteral("admin_shop_ops_denied_config"), 15000), nullptr);
    // One read and no more: the refusal has not been followed by a second try. The denied state
    // was waited for first, so the lookups below can do without a wait.
    EXPECT_EQ(ops.bodies.value(kConfigPath).size(), 1);
    EXPECT_EQ(shown<QWidget>(QStringLiteral("admin_shopcfg_card_ShopOrderConfig"), 0), nullptr);
    EXPECT_EQ(shown<QWidget>(QStringLiteral("admin_shopcfg_foot"), 0), nullptr);
    EXPECT_EQ(shown<QWidget>(QStringLiteral("admin_shopcfg_error"), 0), nullptr);
}

}  // namespace
}  // namespace zk
