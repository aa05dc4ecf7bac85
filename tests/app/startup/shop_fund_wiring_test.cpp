// A store's money in the composed app against the test peer, on the peer's
// clock: the owner's console leads to the funds page with its assets, notices,
// statements and exports; settlements page on by ten; an export asked for
// through the step-up is listed, becomes ready as the clock moves and its link
// opens once in the browser however quickly it is pressed twice; twelve empty
// windows end with "more", which walks on; the statistics page asks its spans;
// platform staff add a points rule and meet a conflict that reloads the list.
#include "app/startup/app_extensions.h"
#include "app/startup/step_up_answer.h"

#include "core/router/router.h"
#include "core/text/shop_money.h"
#include "peer/admin_peer.h"
#include "peer/auth_peer.h"
#include "routing/app_pages.h"
#include "routing/navigation.h"
#include "services/shop/fund/ui/shop_fund_parts.h"
#include "support/composed_app_test.h"
#include "support/fake_browser.h"
#include "support/test_util.h"
#include "widgets/ui/app_amount_text.h"
#include "widgets/ui/app_swipe_delete.h"
#include "widgets/ui/app_tab_strip.h"

#include <QAbstractButton>
#include <QDateTime>
#include <QLabel>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

namespace zk::shop_fund_wiring_test {

// The store that seedDemo fills. The request bodies expected below spell the same id out as text,
// so a change here has to be made there too.
const QString kStore = QStringLiteral("1001");
// Made staff on the peer for every test here, but only ShopPointsWiringTest signs in with it.
constexpr const char* kStaffSn = "61000009";

// Joins the fund, admin and sign-in peers to the composed app. Tests change the peer's data first,
// then open a page, drive it through widget object names and compare what the peer recorded. The
// peers and the browser are members because the callbacks and pointers handed out in installPeer
// and openConsole have to stay valid for the whole test.
class ShopFundWiringTest : public test::ComposedAppTest {
protected:
    void installPeer() override {
        // Empty means the store's owner; a subclass that wants another account fills signedIn
        // before the base SetUp runs.
        kex.setSessionSn(signedIn.isEmpty() ? shop.merchant.ownerSn : signedIn);
        auth.attachSealed(peer);
        admin.install(peer);
        admin.setStaff(QString::fromLatin1(kStaffSn), {});
        // Reads peerNow at each call, not a copy of it, so a test that adds to peerNow moves the
        // fund peer's time at once.
        shop.funds.nowMs = [this] { return peerNow; };
        shop.funds.attach(&admin, &auth);
        shop.funds.seedDemo(kStore);
    }
    // A failed ASSERT in here, as in tap and back, ends only the helper and not the test. That is
    // why callers look at HasFatalFailure after each of them.
    void openConsole(const QString& merchantid) {
        composeSignedInWithRoles(shop.merchant.ownerSn, {});
        if (HasFatalFailure()) return;
        window->resize(480, 1400);
        // The bags exist only once the app is composed, and the launcher is swapped before the
        // console opens, so a download lands in the fake browser's list. Bags of other types give
        // a null cast and are passed over.
        for (const std::unique_ptr<ExtensionBag>& bag : find<AppExtensions>().windowBags)
            if (auto* parts = dynamic_cast<ShopFundParts*>(bag.get())) parts->browser = browser.launcher();
        openRoute(RouteId::shopManage, {{QStringLiteral("merchantid"), merchantid}});
    }
    void tap(const QString& name) {
        QWidget* w = enabled<QWidget>(name, 15000);
        ASSERT_NE(w, nullptr) << name.toStdString();
        // A button is clicked through its own slot, which does not depend on where it lies or
        // whether it is scrolled into view. Other widgets need a real mouse press, placed near the
        // top left corner.
        if (auto* b = qobject_cast<QAbstractButton*>(w)) {
            b->click();
            return;
        }
        QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(12, 8));
    }
    // Gives an empty string when the label does not appear in time, so the caller's comparison
    // fails instead of the test crashing.
    QString labelText(const QString& name) {
        auto* l = shown<QLabel>(name, 15000);
        return l ? l->text() : QString();
    }
    void back() {
        QWidget* bar = nullptr;
        // More than one page in the window can hold a bar of this name, so hidden ones are skipped
        // and the last visible one is pressed.
        for (QWidget* b : window->findChildren<QWidget*>(QStringLiteral("appbar_back")))
            if (b->isVisible()) bar = b;
        ASSERT_NE(bar, nullptr);
        QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(8, 8));
    }
    // A picture of the window once no toast covers it, kept where ZK_TEST_SHOTS names.
    void shot(const QString& name, int height = 1400) {
        if (qEnvironmentVariable("ZK_TEST_SHOTS").isEmpty()) return;
        window->resize(480, height);
        for (QWidget* card : window->findChildren<QWidget*>(QStringLiteral("snackbar_card"))) card->hide();
        // Lets the resize and the hidden toasts be laid out and painted before the window is
        // grabbed.
        for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
        window->grab().save(test::shotPath(name));
        // Goes back to openConsole's height, whatever height the window had before the picture.
        window->resize(480, 1400);
    }
    static QString day(const QDate& d) { return d.toString(QStringLiteral("yyyy-MM-dd")); }

    QString signedIn;
    // Starts at the real time and moves only when a test adds to it. The sign-in peer below keeps
    // the real clock, so moving this one does not age its codes or sessions.
    qint64 peerNow = QDateTime::currentMSecsSinceEpoch();
    peer::AuthPeer auth{[] { return QDateTime::currentMSecsSinceEpoch(); }};
    peer::AdminPeer admin;
    test::FakeBrowser browser;
};

TEST_F(ShopFundWiringTest, TheOwnerSeesTheStoresMoneyPagesSettlementsAndOpensAnExportOnce) {
    openConsole(kStore);
    if (HasFatalFailure()) return;
    tap(QStringLiteral("shop_manage_fund"));
    if (HasFatalFailure()) return;
    ASSERT_NE(shown<QWidget>(QStringLiteral("shopm_fund_asset_0"), 15000), nullptr);
    ASSERT_NE(shown<QWidget>(QStringLiteral("shopm_fund_stmt_0"), 15000), nullptr);
    // The bill is a debt of the ringgit block; the ETH hold is noticed over its block.
    EXPECT_NE(shown<QWidget>(QStringLiteral("shopm_fund_debt_notice_0"), 0), nullptr);
    int holdNotices = 0;
    // The pattern is anchored at both ends, so only the notices themselves count and not widgets
    // whose names merely start alike. Hidden ones are left out of the sum.
    for (QWidget* w : window->findChildren<QWidget*>(QRegularExpression(QStringLiteral("^shopm_fund_hold_notice_\\d+$"))))
        holdNotices += w->isVisible() ? 1 : 0;
    EXPECT_EQ(holdNotices, 1);
    EXPECT_NE(shown<QWidget>(QStringLiteral("shopm_fund_offplat_4_MYR"), 15000), nullptr);
    EXPECT_NE(shown<QWidget>(QStringLiteral("shopm_fund_exports"), 15000), nullptr);
    // The ringgit are shown in cents' scale in the asset block as in the statements.
    auto* escrow = shown<QWidget>(QStringLiteral("shopm_fund_escrow_0"), 0);
    ASSERT_NE(escrow, nullptr);
    auto* amount = escrow->findChild<AppAmountText*>();
    ASSERT_NE(amount, nullptr);
    EXPECT_TRUE(amount->text().contains(QLatin1Char('.'))) << amount->text().toStdString();
    // The expected days come from the fund peer's clock, the same one that dates its data.
    const QDate today = shop.funds.today();
    ASSERT_FALSE(shop.funds.bodies("/shop/m/fund/statements").isEmpty());
    // The whole body is compared as text, so an extra, missing or reordered key fails too. The
    // window holds 31 days, today and the 30 before it, and both ends carry the period's letter D
    // before the date.
    EXPECT_EQ(shop.funds.bodies("/shop/m/fund/statements").first().dump(),
              R"({"merchantid":"1001","period":"D","from":"D)" + day(today.addDays(-30)).toStdString() + R"(","to":"D)" +
                  day(today).toStdString() + R"(","platform":"linux"})");
    shot(QStringLiteral("fund_page"), 2600);

    // Settlements, ten a page.
    tap(QStringLiteral("shopm_fund_settles"));
    if (HasFatalFailure()) return;
    const QString newest = shop.funds.settles.first().settleid;
    ASSERT_NE(shown<QWidget>(QStringLiteral("shopm_settle_") + newest, 15000), nullptr);
    shot(QStringLiteral("fund_settles"));
    tap(QStringLiteral("shopm_settle_more"));
    if (HasFatalFailure()) return;
    // Index 10 is the eleventh settlement, the first that a page of ten leaves out, so its row
    // proves the second page came. The cursor "10" asks for exactly that place.
    ASSERT_NE(shown<QWidget>(QStringLiteral("shopm_settle_") + shop.funds.settles[10].settleid, 15000), nullptr);
    EXPECT_EQ(shop.funds.bodies("/shop/m/fund/settles").last().dump(), R"({"merchantid":"1001","cursor":"10","platform":"linux"})");
    back();
    if (HasFatalFailure()) return;

    // An export of this month through the step-up: listed at once as waiting.
    tap(QStringLiteral("shopm_fund_export"));
    if (HasFatalFailure()) return;
    ASSERT_NE(shown<QWidget>(QStringLiteral("shopm_fund_export_sheet"), 15000), nullptr);
    // The sheet starts with the first of the month up to today; on the first of a month both ends
    // are the same day.
    EXPECT_EQ(labelText(QStringLiteral("shopm_fund_export_days")),
              day(QDate(today.year(), today.month(), 1)) + " ~ " + day(today));
    shot(QStringLiteral("fund_export_sheet"));
    // Counted before the request, since the peer may already hold exports; the wait below is for
    // one more than this.
    const qsizetype jobs = shop.funds.exports.size();
    tap(QStringLiteral("shopm_fund_export_ok"));
    if (HasFatalFailure()) return;
    // The job is made only after the code is answered, so the wait for it has to come after this.
    test::answerStepUpCode(QString::fromLatin1(peer::AuthPeer::kDemoCode));
    if (HasFatalFailure()) return;
    ASSERT_TRUE(test::spinUntil([&] { return shop.funds.exports.size() == jobs + 1; }, 15000));
    // Unlike the statements request, the days go out here without a leading letter.
    EXPECT_EQ(shop.funds.bodies("/shop/m/fund/export").first().dump(),
              R"({"merchantid":"1001","kind":1,"from":")" + day(QDate(today.year(), today.month(), 1)).toStdString() +
                  R"(","to":")" + day(today).toStdString() + R"(","platform":"linux"})");
    // The peer keeps its newest export at the front.
    const QString id = shop.funds.exports.first().exportid;
    // The peer's clock has stood still since the request, so the state is still queued however
    // slowly the test runs.
    ASSERT_EQ(labelText(QStringLiteral("shopm_fund_export_state_") + id), zk::tr(QStringLiteral("shopm_fund_export_queued")));
    EXPECT_EQ(shown<QWidget>(QStringLiteral("shopm_fund_export_sheet"), 0), nullptr);

    // Ready once the peer's clock has moved; the page learns it when it loads again.
    peerNow += peer::ShopFundPeer::kQueuedMs + peer::ShopFundPeer::kPrepareMs;
    back();
    if (HasFatalFailure()) return;
    tap(QStringLiteral("shop_manage_fund"));
    if (HasFatalFailure()) return;
    auto* download = enabled<QAbstractButton>(QStringLiteral("shopm_fund_export_dl_") + id, 15000);
    ASSERT_NE(download, nullptr);
    // Two presses with no turn of the event loop between them, so the second comes before any
    // answer to the first.
    download->click();
    download->click();
    ASSERT_TRUE(test::spinUntil([&] { return !browser.opened.isEmpty(); }, 15000));
    // The button being enabled again marks the end of the request. Counting before that could miss
    // a second opening still on its way.
    ASSERT_TRUE(enabled<QAbstractButton>(QStringLiteral("shopm_fund_export_dl_") + id, 15000));
    EXPECT_EQ(browser.opened.size(), 1);
    EXPECT_EQ(browser.opened.first().scheme(), "https");
    EXPECT_EQ(shop.funds.posts("/shop/m/fund/export/get"), 1);
    if (auto* body = shown<QScrollArea>(QStringLiteral("shopm_fund_body"), 0))
        body->verticalScrollBar()->setValue(body->verticalScrollBar()->maximum());
    shot(QStringLiteral("fund_exports"));
}

TEST_F(ShopFundWiringTest, TwelveEmptyWindowsEndWithMoreWhichWalksOnToOlderLines) {
    const QString quiet = shop.stores()[1].merchantid;
    peer::ShopFundPeer::Line old;
    old.merchantid = quiet;
    // Adjoining windows of 31 days reach back 371 days after twelve and cover days 372 to 402 in
    // the thirteenth. 400 therefore lies just past the first stop and within the next window; a
    // much smaller or larger number would break the counts below.
    old.day = shop.funds.today().addDays(-400);
    old.asset = QStringLiteral("SGD");
    old.method = 4;  // cash at the counter: nothing the platform holds
    old.orders = 2;
    old.paid = QStringLiteral("4200");
    // Added before the console opens, because the page walks its windows as it loads.
    shop.funds.lines.append(old);
    openConsole(quiet);
    if (HasFatalFailure()) return;
    tap(QStringLiteral("shop_manage_fund"));
    if (HasFatalFailure()) return;
    ASSERT_NE(shown<QWidget>(QStringLiteral("shopm_fund_stmt_more"), 15000), nullptr);
    // Exact only because "more" was awaited first: it appears when the walk has stopped.
    EXPECT_EQ(shop.funds.posts("/shop/m/fund/statements"), 12);
    EXPECT_NE(shown<QWidget>(QStringLiteral("shopm_fund_stmt_empty"), 0), nullptr);
    EXPECT_NE(shown<QWidget>(QStringLiteral("shopm_fund_points_empty"), 0), nullptr);
    tap(QStringLiteral("shopm_fund_stmt_more"));
    if (HasFatalFailure()) return;
    ASSERT_NE(shown<QWidget>(QStringLiteral("shopm_fund_stmt_0"), 15000), nullptr);
    EXPECT_EQ(shop.funds.posts("/shop/m/fund/statements"), 13);
    EXPECT_EQ(shown<QWidget>(QStringLiteral("shopm_fund_stmt_more"), 0), nullptr);
}

TEST_F(ShopFundWiringTest, TheStatisticsPageAsksItsSpansAndShowsTheServersZone) {
    openConsole(kStore);
    if (HasFatalFailure()) return;
    tap(QStringLiteral("shop_manage_stats"));
    if (HasFatalFailure()) return;
    // The operations console's body, under the page's own key prefix.
    ASSERT_NE(shown<QWidget>(QStringLiteral("shopm_stats_list"), 15000), nullptr);
    ASSERT_NE(shown<QWidget>(QStringLiteral("shop_stats_group_on"), 0), nullptr);
    EXPECT_EQ(labelText(QStringLiteral("shopm_stats_tz")),
              zk::tr(QStringLiteral("shopm_stats_tz"), {{QStringLiteral("tz"), QStringLiteral("Asia/Kuala_Lumpur")}}));
    // The statistics span is checked against this machine's day, not the fund peer's. Seven days
    // counting today start six days back.
    const QDate today = QDate::currentDate();
    EXPECT_EQ(shop.funds.bodies("/shop/m/stats").first().dump(),
              R"({"merchantid":"1001","from":")" + day(today.addDays(-6)).toStdString() + R"(","to":")" +
                  day(today).toStdString() + R"(","platform":"linux"})");
    // The day table's rows are drawn by one widget; each keeps its key on an object.
    const auto dayShown = [this](const QDate& d, int waitMs) {
        // Looks the table up again each turn, as a new span may redraw it. The row keys are plain
        // objects, so a search for widgets would not find them.
        return test::spinUntil([&] {
            QWidget* table = shown<QWidget>(QStringLiteral("shop_stats_days"), 0);
            return table && table->findChild<QObject*>(QStringLiteral("shop_stats_day_") + day(d));
        }, waitMs);
    };
    ASSERT_TRUE(dayShown(today.addDays(-6), 0));
    shot(QStringLiteral("fund_stats"));
    auto* tabs = shown<AppTabStrip>(QStringLiteral("shopm_stats_tabs"), 0);
    ASSERT_NE(tabs, nullptr);
    tabs->tab(1)->click();
    // This day lies outside the first span of seven days, so its row can only come from the 30-day
    // answer.
    ASSERT_TRUE(dayShown(today.addDays(-29), 15000));
    EXPECT_EQ(shop.funds.bodies("/shop/m/stats").last().value("from", ""), day(today.addDays(-29)).toStdString());
}

class ShopPointsWiringTest : public ShopFundWiringTest {
protected:
    void SetUp() override {
        // Has to come before the base SetUp, since installPeer reads it to choose the session's
        // account.
        signedIn = QString::fromLatin1(kStaffSn);
        ShopFundWiringTest::SetUp();
    }
};

TEST_F(ShopPointsWiringTest, StaffAddARuleThroughTheStepUpAndAConflictReloadsTheOtherList) {
    composeSignedInWithRoles(QString::fromLatin1(kStaffSn), {peer::AdminPeer::kStaffRole});
    if (HasFatalFailure()) return;
    window->resize(480, 1200);
    find<Router>().open(routePath(RouteId::adminShopPoints));
    ASSERT_NE(shown<QWidget>(QStringLiteral("shoppts_rule_1"), 15000), nullptr);
    EXPECT_EQ(labelText(QStringLiteral("shoppts_rule_text_1")),
              zk::tr(QStringLiteral("shoppay_store_kind_2")) + " · " + zk::tr(QStringLiteral("shoppay_points_all_countries")));
    shot(QStringLiteral("points_admin"));

    tap(QStringLiteral("shoppts_add"));
    if (HasFatalFailure()) return;
    ASSERT_NE(shown<QWidget>(QStringLiteral("shoppts_sheet"), 15000), nullptr);
    EXPECT_FALSE(shown<QAbstractButton>(QStringLiteral("shoppts_sheet_ok"), 0)->isEnabled());
    // Kind 3 is chosen before kind 1, yet the saved rule below reads [1,3]: the kinds are stored
    // in order of number, not of tapping.
    tap(QStringLiteral("shoppts_kind_3"));
    if (HasFatalFailure()) return;
    tap(QStringLiteral("shoppts_kind_1"));
    if (HasFatalFailure()) return;
    shot(QStringLiteral("points_rule_sheet"));
    tap(QStringLiteral("shoppts_sheet_ok"));
    if (HasFatalFailure()) return;
    test::answerStepUpCode(QString::fromLatin1(peer::AuthPeer::kDemoCode));
    if (HasFatalFailure()) return;
    // Rows count from 0, so row 2 is the third rule, added after the two the list began with.
    ASSERT_NE(shown<QWidget>(QStringLiteral("shoppts_rule_2"), 15000), nullptr);
    ASSERT_EQ(shop.funds.pointsRules.size(), 3);
    EXPECT_EQ(shop.funds.pointsRules[2].dump(), R"({"asset":"PTS","kinds":[1,3],"countries":[]})");
    // The save carries the version of the list the page had loaded, which lets the server tell a
    // stale list from a current one.
    EXPECT_EQ(shop.funds.bodies("/admin/shop/points/save").first().value("version", ""), "1");

    // Another staff member saves meanwhile: the delete meets a conflict and the page shows their list.
    shop.funds.savePointsMeanwhile({Json{{"asset", "PTS"}, {"kinds", Json::array({2})}, {"countries", Json::array({"SG"})}}});
    AppSwipeDelete* row = shown<AppSwipeDelete>(QStringLiteral("shoppts_rule_0"), 15000);
    ASSERT_TRUE(row && row->action());
    row->action()->click();
    test::answerStepUpCode(QString::fromLatin1(peer::AuthPeer::kDemoCode));
    if (HasFatalFailure()) return;
    // Had the delete gone through on the old list, two rules would remain and row 1 would still be
    // there. Its going away shows that the page took over the other person's list of one.
    ASSERT_TRUE(test::spinUntil([&] { return shown<QWidget>(QStringLiteral("shoppts_rule_1"), 0) == nullptr; }, 15000));
    EXPECT_NE(labelText(QStringLiteral("shoppts_rule_text_0")).indexOf(QStringLiteral("(SG)")), -1);
    // The refused delete wrote nothing: the other person's rule is still the only one held.
    EXPECT_EQ(shop.funds.pointsRules.size(), 1);
}

}  // namespace zk::shop_fund_wiring_test
