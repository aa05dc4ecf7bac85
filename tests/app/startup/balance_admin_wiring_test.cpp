// The staff balance console as staff reach it in the composed app: the
// reconciliation list over the test peer, the open tab, a run through the real
// step-up dialog, a run's detail and the account query with masked
// counterparts, a bank of the catalogue renamed and switched off through the
// step-up; a plain account is turned away by the route guard, and the
// peer refuses its calls too.
#include "app/startup/ui/app_composition.h"
#include "app/startup/ui/register_balance_admin_ui.h"
#include "core/translator.h"
#include "core/uncaught_error.h"

#include "core/keep_captures.h"
#include "core/registry.h"
#include "core/router/router.h"
#include "core/text/account_sn.h"
#include "features/staff/balance_admin/account_query_controller.h"
#include "features/staff/balance_admin/bank_catalogue_controller.h"
#include "features/staff/balance_admin/recon_list_controller.h"
#include "features/account/screen_unlock/unlock_controller.h"
#include "features/account/step_up/ui/step_up_dialog.h"
#include "features/account/step_up/ui/validate_view.h"
#include "peer/admin_peer.h"
#include "peer/auth_peer.h"
#include "peer/balance_admin_peer.h"
#include "peer/balance_peer.h"
#include "peer/flow_peer.h"
#include "peer/im_http_peer.h"
#include "peer/im_keys_peer.h"
#include "peer/im_peer.h"
#include "repositories/money/balance/admin_balance_repository.h"
#include "routing/app_pages.h"
#include "routing/boot_state.h"
#include "routing/navigation.h"
#include "services/account/app_lock/app_lock_service.h"
#include "services/account/auth/auth_service.h"
#include "app/startup/step_up_answer.h"
#include "support/composed_app_test.h"
#include "support/test_util.h"
#include "widgets/ui/app_switch.h"
#include "widgets/ui/app_text_field.h"
#include "widgets/ui/overlay/overlay_host.h"
#include "widgets/ui/verify_code_widget.h"

#include <QDateTime>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace zk {
namespace {

// Drives the staff balance pages through real widgets and checks both ends: what the page shows
// and what the peers recorded. The fixture seeds the peers before the app is composed. A test then
// installs the admin peer, calls start() and opens a page by route or, for the QR kind, by its
// opener. Pages load and save asynchronously, so the tests wait on controller state or on a
// recorded request before they compare values. Changes that need a step-up reach the peer's
// records only after the code is answered.
constexpr const char* kStaffSn = "10001";
// The account the seeded runs are made for, and the one the account query looks up.
constexpr const char* kPayerSn = "20002";

class BalanceAdminWiringTest : public test::ComposedAppTest {
protected:
    // Seeds and installs the peers that the tests share. The admin peer is left out on purpose:
    // each test installs it itself before start(), which is where the staff account is set.
    void installPeer() override {
        kex.setSessionSn(QString::fromLatin1(kStaffSn));
        ledger.openDemoAccount(QString::fromLatin1(kPayerSn), QStringLiteral("Ali Hassan"), QStringLiteral("135790"));
        ledger.openDemoAccount(QString::fromLatin1(kStaffSn), QStringLiteral("Mei Tan"), QStringLiteral("135790"));
        ledger.install(peer);
        auth.attachSealed(peer);
        // The run ids are kept because the list's tile names are built from them, see tileOf().
        firstRun = console.addRun(QStringLiteral("2026-12-01"), QString::fromLatin1(kPayerSn));
        secondRun = console.addRun(QStringLiteral("2026-12-02"), QString::fromLatin1(kPayerSn));
        console.seedBanks();
        // Item 2 is the kind the QR test opens, and its single prefix is the text that the page's
        // box must show at first.
        console.qrKinds = {Json{{"itemid", 2}, {"currencies", {"CNY"}}, {"prefixes", {"https://qr.example.com/"}}, {"pattern", ""}}};
        console.install(peer);
        flow.seedBalance(&ledger);
        flow.install(peer);
        // The chat engine starts with the session: its endpoints, so no failure toast covers the pages.
        im.install(peer);
        imHttp.install(peer);
        keys.install(peer);
    }

    // Staff standing lives in two places, the admin peer and the roles of the signed-in session.
    // Both are set together or left out together, so a plain account meets the route guard and the
    // peer's own refusal.
    void start(bool staff) {
        if (staff) admin.setStaff(QString::fromLatin1(kStaffSn), {});
        composeSignedInWithRoles(QString::fromLatin1(kStaffSn), staff ? QList<int>{peer::AdminPeer::kStaffRole} : QList<int>{});
    }

    // Does nothing unless ZK_TEST_SHOTS is set. The rounds of event processing let pending layout
    // and paint work finish, so the picture is not of a half-built page.
    void shot(const QString& name) {
        if (qEnvironmentVariable("ZK_TEST_SHOTS").isEmpty()) return;
        for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
        window->grab().save(test::shotPath(name));
    }

    // Builds the object name of a list row from the fields that identify it. Check R3, part -1,
    // asset MYR and owner 20002 give bal_recon_<runid>_R3_-1_MYR_20002. An empty asset or owner
    // keeps its separator, so the summary row ends in SUM_-1__ with two underscores.
    static QString tileOf(const QString& runid, const char* check, int part, const char* asset, const QString& owner) {
        return QStringLiteral("bal_recon_%1_%2_%3_%4_%5").arg(runid, QString::fromLatin1(check), QString::number(part),
                                                             QString::fromLatin1(asset), owner);
    }

    // The order of these members matters: ledger, console and flow are handed pointers to auth,
    // admin or ledger, so those are declared first and destroyed last.
    peer::AuthPeer auth{[] { return QDateTime::currentMSecsSinceEpoch(); }};
    peer::BalancePeer ledger{&auth, [] { return QDateTime::currentSecsSinceEpoch(); }};
    peer::AdminPeer admin;
    peer::ImPeer im;
    peer::ImHttpPeer imHttp;
    peer::ImKeysPeer keys;
    peer::BalanceAdminPeer console{&auth, &admin, &ledger, [] { return QDateTime::currentSecsSinceEpoch(); }};
    // The staff asset list the account query formats amounts with.
    peer::FlowPeer flow{&admin, &auth, [] { return QDateTime::currentMSecsSinceEpoch(); }};
    QString firstRun, secondRun;
};

TEST_F(BalanceAdminWiringTest, StaffListTheRunsRunOneAndOpenItsDetail) {
    admin.install(peer);
    ASSERT_NO_FATAL_FAILURE(start(true));
    find<Router>().open(routePath(RouteId::adminBalanceRecon));
    // The controller is registered only once its page is built, so finding it also shows that the
    // guard let a staff account through.
    ASSERT_TRUE(test::spinUntil([] { return tryFind<ReconListController>() != nullptr; }, 10000));
    ReconListController& c = find<ReconListController>();
    const QString open = tileOf(secondRun, "R3", -1, "MYR", QString::fromLatin1(kPayerSn));
    ASSERT_NE(shown<QWidget>(open, 10000), nullptr);
    EXPECT_NE(shown<QWidget>(tileOf(secondRun, "SUM", -1, "", {}), 2000), nullptr);
    shot(QStringLiteral("01-recon-list"));

    // The open tab: mismatches only, the summary row left out.
    auto* tab = shown<QWidget>(QStringLiteral("app_tab_1"), 5000);
    ASSERT_NE(tab, nullptr);
    QTest::mouseClick(tab, Qt::LeftButton);
    // The tab value alone is not enough: until loading ends, the rows may still be those of the
    // tab before.
    ASSERT_TRUE(test::spinUntil([&] { return c.tab().get() == 1 && !c.loading().get(); }, 10000));
    for (const AdminReconItem& row : c.rows().get()) {
        EXPECT_EQ(row.state, 1) << row.check.toStdString();
        EXPECT_FALSE(row.sum());
    }
    // The filter must also travel in the request, not just be applied to the rows on the page. The
    // default of 0 makes a missing field fail the check.
    EXPECT_EQ(console.listBodies.last().value("state", 0), 1);

    // A run through the real step-up dialog; the new day's rows come first.
    auto* run = shown<QPushButton>(QStringLiteral("bal_recon_run"), 5000);
    ASSERT_NE(run, nullptr);
    run->click();
    test::answerStepUpCode(QString::fromLatin1(peer::AuthPeer::kDemoCode));
    // Three things must have happened: the peer recorded the run, the controller finished it, and
    // the list was loaded again. Stopping at the first would compare the old rows.
    ASSERT_TRUE(test::spinUntil([&] { return console.runDays.size() == 1 && !c.running().get() && !c.loading().get(); }, 15000));
    EXPECT_EQ(console.runDays.first(), QString());
    ASSERT_FALSE(c.rows().get().isEmpty());
    // The peer's new run falls on the day after the second seeded one, so this first row proves
    // both that the list was reloaded and that the newest day leads.
    EXPECT_EQ(c.rows().get().first().day, QStringLiteral("2026-12-03"));

    // A row opens its run's detail with the summary.
    auto* tile = shown<QWidget>(tileOf(c.rows().get().first().runid, "R3", -1, "MYR", {}), 10000);
    ASSERT_NE(tile, nullptr);
    QTest::mouseClick(tile, Qt::LeftButton, {}, QPoint(8, 8));
    auto* mismatches = shown<QLabel>(QStringLiteral("bal_recon_mismatches"), 10000);
    ASSERT_NE(mismatches, nullptr);
    EXPECT_EQ(mismatches->text(), QStringLiteral("3"));
    EXPECT_NE(shown<QWidget>(QStringLiteral("bal_recon_runid"), 2000), nullptr);
    shot(QStringLiteral("02-recon-detail"));
}

TEST_F(BalanceAdminWiringTest, StaffQueryAnAccountWithMaskedCounterparts) {
    admin.install(peer);
    ASSERT_NO_FATAL_FAILURE(start(true));
    find<Router>().open(routePath(RouteId::adminBalanceAccount));
    ASSERT_TRUE(test::spinUntil([] { return tryFind<AccountQueryController>() != nullptr; }, 10000));
    AccountQueryController& c = find<AccountQueryController>();
    ASSERT_NE(shown<QWidget>(QStringLiteral("bal_acct_empty"), 5000), nullptr);
    auto* input = shown<QLineEdit>(QStringLiteral("bal_acct_sn"), 5000);
    ASSERT_NE(input, nullptr);
    // Kept as typed and refused with the box's error, never read as the account 20002.
    QTest::keyClicks(input, QStringLiteral("2000x2"));
    EXPECT_EQ(input->text(), QStringLiteral("2000x2"));
    QTest::keyClick(input, Qt::Key_Return);
    ASSERT_TRUE(toastShown(zk::tr(QStringLiteral("search_id_bad"), {{QStringLiteral("n"), QString::number(kAccountSnMaxDigits)}})));
    // The query is still empty, so the refusal came before a lookup was started.
    EXPECT_TRUE(c.query().get().isEmpty());
    input = shown<QLineEdit>(QStringLiteral("bal_acct_sn"), 5000);  // looked up again after the wait
    ASSERT_NE(input, nullptr);
    input->clear();
    QTest::keyClicks(input, QString::fromLatin1(kPayerSn));
    QTest::keyClick(input, Qt::Key_Return);
    ASSERT_TRUE(test::spinUntil([&] { return c.view().get().has_value(); }, 10000));
    EXPECT_NE(shown<QWidget>(QStringLiteral("bal_acct_accounts"), 5000), nullptr);
    // Every asset of the account is in the staff list: amounts in their units, no missing-asset notice.
    // (The list is in before the view: the query waits for both.)
    EXPECT_EQ(shown<QWidget>(QStringLiteral("bal_acct_meta_missing"), 0), nullptr);
    // Entries without a counterpart have nothing to mask and are skipped; the others must carry an
    // asterisk in the number.
    for (const BalanceEntry& e : c.shownEntries()) {
        if (!e.peer) continue;
        EXPECT_TRUE(e.peer->sn.contains(QLatin1Char('*'))) << e.peer->sn.toStdString();
    }
    shot(QStringLiteral("03-account-query"));
}

TEST_F(BalanceAdminWiringTest, StaffSaveAQrKindsAttributesThroughTheStepUp) {
    admin.install(peer);
    ASSERT_NO_FATAL_FAILURE(start(true));
    // Two levels of optional: the outer one is filled when the page has closed, the inner one
    // holds the page's own answer, which may be none.
    std::optional<std::optional<bool>> closed;
    // A coroutine lambda reads its captures through the lambda object, so that object must outlive
    // the wait for the page.
    auto open = keepCaptures([&]() -> QCoro::Task<> {
        auto shown = find<BalanceAdminOpeners>().qrKind(2, QStringLiteral("Alipay"));
        closed = co_await shown;
    });
    // Started without waiting: the page stays open while the test goes on to type into it and
    // click.
    runDetached(open(), QStringLiteral("qr kind page"));
    auto* prefixes = shown<QPlainTextEdit>(QStringLiteral("bal_qr_prefixes"), 10000);
    ASSERT_NE(prefixes, nullptr);
    EXPECT_EQ(prefixes->toPlainText(), QStringLiteral("https://qr.example.com/"));
    // This text and the accepted one below differ only in the slash after "pay", so the missing
    // slash is what the page refuses. The second line is the same in both.
    prefixes->setPlainText(QStringLiteral("https://qr.example.com/pay\n000201"));
    shown<QPushButton>(QStringLiteral("bal_qr_save"), 5000)->click();
    ASSERT_NE(shown<QLabel>(QStringLiteral("bal_qr_prefix_error"), 5000), nullptr);
    shot(QStringLiteral("04-qr-kind-attr"));
    // The refusal is the page's own: nothing was posted.
    EXPECT_TRUE(console.qrSaves.isEmpty());

    prefixes->setPlainText(QStringLiteral("https://qr.example.com/pay/\n000201"));
    shown<QPushButton>(QStringLiteral("bal_qr_save"), 5000)->click();
    test::answerStepUpCode(QString::fromLatin1(peer::AuthPeer::kDemoCode));
    // Filled only when the awaited page returns, so the save has been answered by then.
    ASSERT_TRUE(test::spinUntil([&] { return closed.has_value(); }, 15000));
    EXPECT_EQ(*closed, std::optional<bool>(true));
    ASSERT_EQ(console.qrSaves.size(), 1);
    // Each line of the box becomes one entry of the array, in the order typed.
    EXPECT_EQ(console.qrSaves[0]["prefixes"], Json({"https://qr.example.com/pay/", "000201"}));
}

TEST_F(BalanceAdminWiringTest, StaffRenameABankAndSwitchItOffThroughTheStepUp) {
    admin.install(peer);
    ASSERT_NO_FATAL_FAILURE(start(true));
    find<Router>().open(routePath(RouteId::adminBalanceBanks));
    ASSERT_TRUE(test::spinUntil([] { return tryFind<BankListController>() != nullptr; }, 10000));
    QWidget* tile = shown<QWidget>(QStringLiteral("bal_bank_502"), 10000);
    ASSERT_NE(tile, nullptr);
    ASSERT_NE(shown<QWidget>(QStringLiteral("bal_bank_badge_503"), 5000), nullptr);
    // "harbour bank " is the name again: no line of its own.
    EXPECT_EQ(window->findChild<QWidget*>(QStringLiteral("bal_bank_en_501")), nullptr);
    // The counterpart of the check above: 502 does get this line, so its absence on 501 is a
    // choice made for that bank.
    ASSERT_NE(window->findChild<QWidget*>(QStringLiteral("bal_bank_en_502")), nullptr);
    shot(QStringLiteral("05-bank-list"));
    QTest::mouseClick(tile, Qt::LeftButton, {}, QPoint(40, tile->height() / 2));

    auto* name = shown<AppTextField>(QStringLiteral("bal_bank_name"), 10000);
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->text(), QStringLiteral("Nordbank"));
    // Selecting the old name first makes the typed text replace it instead of being added to it.
    name->lineEdit()->selectAll();
    QTest::keyClicks(name->lineEdit(), QStringLiteral("Nordbank AG"));
    shot(QStringLiteral("06-bank-edit"));

    // Switched off at once, through the step-up.
    auto* state = shown<AppSwitch>(QStringLiteral("bal_bank_state"), 5000);
    ASSERT_NE(state, nullptr);
    // The new name is typed but not yet saved here. The switch sends its own request, and the
    // typed name has to survive it, since the later save is expected to carry it.
    state->click();
    test::answerStepUpCode(QString::fromLatin1(peer::AuthPeer::kDemoCode));
    ASSERT_TRUE(test::spinUntil([&] { return console.bankStates.size() == 1; }, 15000));
    EXPECT_EQ(console.bankStates[0].value("bankid", std::string()), "502");
    // With -1 as the default, a request that lacks the field cannot pass for "switched off".
    EXPECT_EQ(console.bankStates[0].value("state", -1), 0);

    ASSERT_TRUE(test::spinUntil([&] {
        // Looked up again on each poll, because the page may redraw its form after the switch and
        // a kept pointer could be dangling.
        auto* save = window->findChild<QPushButton*>(QStringLiteral("bal_bank_save"));
        return save && save->isVisible() && save->isEnabled();
    }, 10000));
    window->findChild<QPushButton*>(QStringLiteral("bal_bank_save"))->click();
    // The save asks for a code of its own; the one given for the switch does not cover it.
    test::answerStepUpCode(QString::fromLatin1(peer::AuthPeer::kDemoCode));
    ASSERT_TRUE(test::spinUntil([&] { return console.bankSaves.size() == 1; }, 15000));
    const Json& sent = console.bankSaves[0];
    EXPECT_EQ(sent.value("name", std::string()), "Nordbank AG");
    EXPECT_EQ(sent.value("bankid", std::string()), "502");
    // The logo was not touched, so the request must leave it out.
    EXPECT_FALSE(sent.contains("logo"));
    // Back on the list, reloaded: the new name, switched off.
    ASSERT_TRUE(test::spinUntil([&] {
        // The list's controller may be gone or replaced while the edit page closes, so it is
        // fetched anew on each poll.
        BankListController* c = tryFind<BankListController>();
        // The size is checked before row 1 is read, which keeps the index below in range while the
        // list is empty or still loading.
        if (!c || c->loading().get() || c->rows().get().size() != 3) return false;
        return c->rows().get()[1].name == QStringLiteral("Nordbank AG") && !c->rows().get()[1].enabled();
    }, 15000));
}

TEST_F(BalanceAdminWiringTest, APlainAccountIsTurnedAwayByTheGuardAndThePeer) {
    admin.install(peer);
    ASSERT_NO_FATAL_FAILURE(start(false));
    find<Router>().open(routePath(RouteId::adminBalanceRecon));
    // The staff-only page, never silently home: the account learns why.
    ASSERT_TRUE(test::spinUntil([] { return currentRouteName() == QStringLiteral("/feature_off"); }, 10000))
        << currentRouteName().toStdString();
    // The route name leaves out the query, so the reason is checked on the full location.
    EXPECT_EQ(find<Router>().currentLocation(), QStringLiteral("/feature_off?why=staff"));
    // The guard acted before the page was built: its controller was never registered.
    EXPECT_EQ(tryFind<ReconListController>(), nullptr);
    // Calls the repository directly, past the route guard, to show that the peer refuses the
    // account on its own.
    const Result refused =
        test::await(find<AdminBalanceRepository>().read(QStringLiteral("/admin/balance/recon/list"), Json::object()));
    EXPECT_FALSE(refused.isSuccess());
    EXPECT_EQ(refused.key(), QStringLiteral("auth.forbidden"));
    // Counted by the peer itself, so the request did arrive there. At least one is enough, as
    // other calls may have been refused too.
    EXPECT_GE(console.refused, 1);
}

}  // namespace
}  // namespace zk
