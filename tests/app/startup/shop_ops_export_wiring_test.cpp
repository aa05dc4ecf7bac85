// The console's data exports in the composed app against the flow and
// operations peers, on the peer's manual clock: the section opens from the
// console, a new export's form shows its error after one submit and files
// its exact data, a colleague's approval adds the export, which is ready once
// the clock has moved and downloads through the fake browser; and an export
// the server lost reloads the list.
#include "app/startup/app_extensions.h"
#include "app/startup/step_up_answer.h"
#include "app/startup/ui/register_shop_ops_export_ui.h"

#include "core/router/router.h"
#include "core/translator.h"
#include "features/staff/shop_ops/shop_ops_export_controller.h"
#include "peer/admin_peer.h"
#include "peer/auth_peer.h"
#include "peer/flow_peer.h"
#include "peer/shop_ops_peer.h"
#include "routing/app_pages.h"
#include "routing/navigation.h"
#include "support/composed_app_test.h"
#include "support/fake_browser.h"
#include "support/snackbar_recorder.h"
#include "support/test_util.h"
#include "widgets/ui/app_badge.h"
#include "widgets/ui/app_select_field.h"
#include "widgets/ui/app_text_field.h"

#include <QAbstractButton>
#include <QDateTime>
#include <QTest>
#include <QTimeZone>

#include <gtest/gtest.h>

namespace zk {
namespace {

// The first account files the export in the window, the second approves it directly at the flow
// peer.
constexpr const char* kExportStaffSn = "10001";
constexpr const char* kExportReviewerSn = "10003";

// The flow and operations peers share a clock that the test moves by hand, so an export can become
// ready without real waiting. Downloads go to a fake browser that records the links it is given.
class ShopOpsExportWiringTest : public test::ComposedAppTest {
protected:
    void installPeer() override {
        kex.setSessionSn(QString::fromLatin1(kExportStaffSn));
        auth.attachSealed(peer);
        admin.install(peer);
        admin.setStaff(QString::fromLatin1(kExportStaffSn), {});
        admin.setStaff(QString::fromLatin1(kExportReviewerSn), {});
        ops.grantAll(QString::fromLatin1(kExportStaffSn));
        ops.seedExports();
        ops.install(peer);
        // Ties the export requests in flow to ops, so that an approval there can add an export to
        // the list the section reads.
        peer::seedShopExportFlow(flow, ops);
        flow.install(peer);
    }
    void openSection() {
        composeSignedInWithRoles(QString::fromLatin1(kExportStaffSn), {peer::AdminPeer::kStaffRole});
        if (HasFatalFailure()) return;
        window->resize(480, 1600);
        // The bags exist once the window is composed, and the launcher is swapped before the
        // section opens, so the page works with the fake browser from the start. Bags of another
        // type give null in the cast and are passed over.
        for (const std::unique_ptr<ExtensionBag>& bag : find<AppExtensions>().windowBags)
            if (auto* parts = dynamic_cast<ShopOpsExportParts*>(bag.get())) parts->browser = browser.launcher();
        find<Router>().open(routePath(RouteId::adminShopOps), std::any(Json{{"section", "export"}}));
        // Waiting for a seeded row means the first load is done before a test starts to count
        // loads.
        ASSERT_NE(shown<QWidget>(QStringLiteral("admin_shopexp_item_9301"), 15000), nullptr);
    }
    void click(const QString& key) {
        auto* b = enabled<QAbstractButton>(key, 15000);
        ASSERT_NE(b, nullptr) << key.toStdString();
        b->click();
    }
    // An absent badge gives an empty text, so a wait can poll this while the list is being
    // rebuilt.
    QString badge(const QString& id) {
        auto* b = shown<AppBadge>(QStringLiteral("admin_shopexp_state_") + id, 0);
        return b ? b->text() : QString();
    }
    // Counts the list requests the peer has received. Tests note the number before a step and wait
    // for one more to see that the page reloaded.
    int lists() const { return ops.bodies.value(QStringLiteral("/admin/shop/export/list")).size(); }
    void shot(const QString& name) {
        if (qEnvironmentVariable("ZK_TEST_SHOTS").isEmpty()) return;
        for (QWidget* card : window->findChildren<QWidget*>(QStringLiteral("snackbar_card"))) card->hide();
        for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
        window->grab().save(test::shotPath(name));
    }

    // Starts at the real time and then stands still until a test adds to it. Both lambdas read it
    // through this at every call, so one change moves both peers. The login peer keeps the real
    // clock.
    qint64 peerNow = QDateTime::currentMSecsSinceEpoch();
    peer::AuthPeer auth{[] { return QDateTime::currentMSecsSinceEpoch(); }};
    peer::AdminPeer admin;
    peer::ShopOpsPeer ops{&admin, &auth, [this] { return peerNow; }};
    peer::FlowPeer flow{&admin, &auth, [this] { return peerNow; }};
    test::FakeBrowser browser;
};

// Walks one export from an empty form to the opened file, then tries a link that must not open, an
// export the server lost and the request page behind the export.
TEST_F(ShopOpsExportWiringTest, RequestedApprovedReadyAndDownloaded) {
    openSection();
    if (HasFatalFailure()) return;
    QStringList toasts;
    // Collects the texts of all messages from here on. The list is emptied between stages, so that
    // a later check does not find a message from an earlier one.
    test::onToast([&toasts](const QString& text, int) { toasts << text; });
    shot(QStringLiteral("shopops-export-list"));

    // The form: nothing chosen, one submit shows the kind's error and files nothing.
    click(QStringLiteral("admin_shopexp_new"));
    if (HasFatalFailure()) return;
    ASSERT_NE(shown<QWidget>(QStringLiteral("flow_form_page"), 15000), nullptr);
    click(QStringLiteral("flow_form_submit"));
    if (HasFatalFailure()) return;
    auto* kind = shown<AppSelectField<qint64>>(QStringLiteral("shopexp_kind"), 5000);
    ASSERT_NE(kind, nullptr);
    // The select is looked up again on every round, as the form may rebuild its fields when it
    // shows errors. The pointer left at the end is the one used for the choice below.
    ASSERT_TRUE(test::spinUntil([&] {
        kind = shown<AppSelectField<qint64>>(QStringLiteral("shopexp_kind"), 0);
        return kind && kind->errorText() == zk::tr(QStringLiteral("admin_shopexp_err_kind"));
    }, 5000));
    // The error was raised in the form, and no request went out.
    EXPECT_TRUE(flow.bodies.value(QStringLiteral("/admin/flow/start")).isEmpty());
    shot(QStringLiteral("shopops-export-form-errors"));
    kind->args().onChanged(2);
    auto* method = shown<AppSelectField<qint64>>(QStringLiteral("shopexp_method"), 5000);
    ASSERT_NE(method, nullptr);
    method->args().onChanged(3);
    auto* store = shown<AppTextField>(QStringLiteral("shopexp_merchant"), 5000);
    ASSERT_NE(store, nullptr);
    store->controller().setText(QStringLiteral("3001"));
    // Noted right before the submit, so the one extra load counted below belongs to the filing.
    const int before = lists();
    click(QStringLiteral("flow_form_submit"));
    if (HasFatalFailure()) return;
    ASSERT_TRUE(test::spinUntil([&] { return !flow.bodies.value(QStringLiteral("/admin/flow/start")).isEmpty(); }, 15000));
    // The form's days are UTC days, so the expected range is built from the UTC date; near
    // midnight the local date could differ. The test sets no dates, so the range is the form's
    // default: six days ago up to today, seven days in all.
    const QDate today = QDateTime::currentDateTimeUtc().date();
    EXPECT_EQ(flow.bodies.value(QStringLiteral("/admin/flow/start")).first().dump(),
              R"({"biztype":"shop_export","data":{"kind":2,"from":")" +
                  today.addDays(-6).toString(QStringLiteral("yyyy-MM-dd")).toStdString() + R"(","to":")" +
                  today.toString(QStringLiteral("yyyy-MM-dd")).toStdString() + R"(","method":3,"merchantid":"3001"}})");
    ASSERT_TRUE(test::spinUntil([&] { return lists() == before + 1; }, 15000));
    EXPECT_TRUE(toasts.contains(zk::tr(QStringLiteral("admin_shopexp_started"))));

    // A colleague approves it: the server adds the export, waiting, then ready as its clock moves.
    const QString instid = flow.instances.front().instid;
    // The approval bypasses the window: it is given to the peer under the reviewer's session,
    // while the window stays signed in as the one who filed.
    peer::PeerSession reviewer;
    reviewer.sn = QString::fromLatin1(kExportReviewerSn);
    const peer::SealedReply approved = flow.answer(
        QStringLiteral("/admin/flow/act"), Json{{"instid", toStd(instid)}, {"ver", flow.instance(instid)->ver}, {"action", "approve"}},
        reviewer);
    ASSERT_EQ(approved.map.value("state", 0), 1) << approved.map.dump();
    // A new export is expected at the front of the peer's list; the check on its instance id
    // confirms that it is the one just approved.
    const QString id = ops.exports.front().exportid;
    ASSERT_EQ(ops.exports.front().instid, instid);
    auto* page = window->findChild<ShopOpsExportController*>();
    ASSERT_NE(page, nullptr);
    // The approval happened outside the window, so the page has to read the list again to learn of
    // it.
    page->reload();
    ASSERT_NE(shown<QWidget>(QStringLiteral("admin_shopexp_item_") + id, 15000), nullptr);
    EXPECT_EQ(badge(id), zk::tr(QStringLiteral("admin_shopexp_state_1")));
    // While the export waits it offers no download, but the link to its request is there already.
    EXPECT_EQ(shown<QWidget>(QStringLiteral("admin_shopexp_dl_") + id, 0), nullptr);
    EXPECT_NE(shown<QWidget>(QStringLiteral("admin_shopexp_inst_") + id, 0), nullptr);
    // Adds 360000 milliseconds, six minutes, to the shared clock. Moving the clock tells the page
    // nothing, so another reload follows before the badge can change.
    peerNow += 6 * 60000;
    page->reload();
    ASSERT_TRUE(test::spinUntil([&] { return badge(id) == zk::tr(QStringLiteral("admin_shopexp_state_3")); }, 15000));

    // The download: through the step-up, the peer's link in the browser, which fetches the file.
    click(QStringLiteral("admin_shopexp_dl_") + id);
    if (HasFatalFailure()) return;
    test::answerStepUpCode(QString::fromLatin1(peer::AuthPeer::kDemoCode));
    if (HasFatalFailure()) return;
    ASSERT_TRUE(test::spinUntil([&] { return !browser.opened.isEmpty(); }, 15000));
    // The link must be the peer's address with this export's id, and the request for it must have
    // named the same id.
    EXPECT_EQ(browser.opened.first().toString(), peer.baseUrl().toString() + QStringLiteral("/files/shop_export?id=") + id);
    EXPECT_EQ(ops.bodies.value(QStringLiteral("/admin/shop/export/get")).first().value("exportid", ""), toStd(id));

    // A link of another scheme never reaches the browser.
    ops.exportOf(id)->url = QStringLiteral("file:///etc/passwd");
    // Both records are emptied, so that what they hold afterwards comes from the second attempt.
    browser.opened.clear();
    toasts.clear();
    click(QStringLiteral("admin_shopexp_dl_") + id);
    if (HasFatalFailure()) return;
    test::answerStepUpCode(QString::fromLatin1(peer::AuthPeer::kDemoCode));
    if (HasFatalFailure()) return;
    // Waits for the failure message first; only once the attempt has ended does an empty browser
    // record prove that nothing was opened.
    ASSERT_TRUE(test::spinUntil([&] { return toasts.contains(zk::tr(QStringLiteral("admin_shopexp_open_failed"))); }, 15000));
    EXPECT_TRUE(browser.opened.isEmpty());

    // The one the server lost: refused before any verification, and the list reloads without it.
    toasts.clear();
    const int shown9306 = lists();
    // No code is entered after this click: the list reload has to come without one.
    click(QStringLiteral("admin_shopexp_dl_9306"));
    if (HasFatalFailure()) return;
    ASSERT_TRUE(test::spinUntil([&] { return lists() == shown9306 + 1; }, 15000));
    ASSERT_TRUE(test::spinUntil([&] { return shown<QWidget>(QStringLiteral("admin_shopexp_item_9306"), 0) == nullptr; }, 15000));
    // A lost export is not reported as a link that failed to open, though both end without a
    // download.
    EXPECT_FALSE(toasts.contains(zk::tr(QStringLiteral("admin_shopexp_open_failed"))));
    shot(QStringLiteral("shopops-export-after"));

    // The request behind an export opens on its instance page, with the filed rows.
    QWidget* inst = shown<QWidget>(QStringLiteral("admin_shopexp_inst_") + id, 5000);
    ASSERT_NE(inst, nullptr);
    QTest::mouseClick(inst, Qt::LeftButton, {}, QPoint(20, 10));
    // On top, not under the section's page.
    ASSERT_TRUE(test::spinUntil([&] {
        return shown<QWidget>(QStringLiteral("flow_detail_view"), 0) && !shown<QWidget>(QStringLiteral("admin_shopexp_page"), 0);
    }, 15000));
    ASSERT_TRUE(test::spinUntil([&] {
        // Waits for the request and for the actions area as well, so the picture shows the page
        // filled in.
        return flow.bodies.value(QStringLiteral("/admin/flow/detail")).size() >= 1 &&
               window->findChild<QWidget*>(QStringLiteral("flow_detail_actions")) != nullptr;
    }, 15000));
    shot(QStringLiteral("shopops-export-instance"));
}

}  // namespace
}  // namespace zk
