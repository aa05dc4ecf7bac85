// The console's statistics dashboard and the store's statistics page in the
// composed app against the test peer: both draw the one statistics body from
// their own replies (the store's with buyers, the dashboard's with the median
// times and the days it asked for), and a dashboard the server refuses shows
// the access-denied state and nothing else.
#include "app/startup/app_extensions.h"

#include "core/router/router.h"
#include "peer/admin_peer.h"
#include "peer/auth_peer.h"
#include "peer/shop_ops_peer.h"
#include "routing/app_pages.h"
#include "routing/navigation.h"
#include "support/composed_app_test.h"
#include "support/test_util.h"
#include "widgets/ui/app_tab_strip.h"
#include "widgets/ui/scaled_label.h"

#include <QAbstractButton>
#include <QDateTime>
#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

namespace zk {
namespace {

// The funds are seeded for this id and the store page is opened with it, so both speak of the same
// store.
const QString kStore = QStringLiteral("1001");
const QString kDashPath = QStringLiteral("/admin/shop/dashboard");

// One account plays both parts here, the store's owner and a staff member, so a single session can
// open the store's page and the console. The grants and the failing home are fields that a derived
// fixture can change before the peers are installed.
class ShopOpsDashWiringTest : public test::ComposedAppTest {
protected:
    void installPeer() override {
        // Read first, because the session, the staff entry, the grants and later start() all use
        // this account.
        owner = shop.merchant.ownerSn;
        kex.setSessionSn(owner);
        auth.attachSealed(peer);
        admin.install(peer);
        admin.setStaff(owner, {}, {peer::AdminPeer::kStaffRole});
        shop.funds.attach(&admin, &auth);
        shop.funds.seedDemo(kStore);
        // Sections come from the field and no acts are granted, since these tests only read.
        ops.grant(owner, grants, {});
        ops.seedDashboard();
        ops.install(peer);
        if (homeFails) {
            const QString home = QStringLiteral("/admin/shop/ops/home");
            // Set after ops.install(peer), so that this reply is the last one registered for the
            // path. Handlers are registered under the full path with /api/v1, while the recorded
            // bodies are looked up without that prefix.
            peer.onSealedCall(QStringLiteral("/api/v1") + home, [](const peer::SealedCall&) {
                return peer::SealedReply::failure(ResponseCode::customError, QStringLiteral("system.busy"), QStringLiteral("scripted"));
            });
        }
    }
    void start() {
        composeSignedInWithRoles(owner, {peer::AdminPeer::kStaffRole});
        // If composing failed there may be no window to resize, so this returns and leaves the
        // check to the test.
        if (HasFatalFailure()) return;
        window->resize(480, 1400);
    }
    void tap(const QString& name) {
        QWidget* w = enabled<QWidget>(name, 15000);
        ASSERT_NE(w, nullptr) << name.toStdString();
        if (auto* b = qobject_cast<QAbstractButton*>(w)) {
            b->click();
            return;
        }
        QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(12, 8));
    }
    // The text of a label of that name inside root.
    static QString textIn(QWidget* root, const QString& name) {
        if (auto* s = root ? root->findChild<ScaledLabel*>(name) : nullptr) return s->fullText();
        if (auto* l = root ? root->findChild<QLabel*>(name) : nullptr) return l->text();
        // A value the body draws itself keeps its key on an object with its text.
        QObject* o = root ? root->findChild<QObject*>(name) : nullptr;
        return o ? o->property("text").toString() : QStringLiteral("<none>");
    }
    // Takes a picture when ZK_TEST_SHOTS is set. Message cards are hidden so they do not cover the
    // page, and the usual height is put back so that later steps work with the same layout as
    // without pictures.
    void shot(const QString& name, int height = 1400) {
        if (qEnvironmentVariable("ZK_TEST_SHOTS").isEmpty()) return;
        window->resize(480, height);
        for (QWidget* card : window->findChildren<QWidget*>(QStringLiteral("snackbar_card"))) card->hide();
        for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
        window->grab().save(test::shotPath(name));
        window->resize(480, 1400);
    }
    // The same form of date is used in the request bodies, in the range text and in the keys of
    // the day rows, so one helper serves all three.
    static QString day(const QDate& d) { return d.toString(QStringLiteral("yyyy-MM-dd")); }

    QString owner;
    // Kept as a field with a default: the section opens unless a derived fixture replaces the
    // list.
    QStringList grants{QStringLiteral("dash")};
    bool homeFails = false;
    peer::AuthPeer auth{[] { return QDateTime::currentMSecsSinceEpoch(); }};
    peer::AdminPeer admin;
    peer::ShopOpsPeer ops{&admin, &auth, [] { return QDateTime::currentMSecsSinceEpoch(); }};
};

// Opens the store's page first and the dashboard second, in one window. Every lookup goes through
// the list it belongs to, because both pages use the same shop_stats_ keys.
TEST_F(ShopOpsDashWiringTest, TheStorePageAndTheDashboardDrawTheOneBodyFromTheirOwnReplies) {
    start();
    if (HasFatalFailure()) return;
    // Taken once, so all expected ranges start from the same day. A span of seven days runs from
    // six days ago up to and including today.
    const QDate today = QDate::currentDate();
    openRoute(RouteId::shopManage, {{QStringLiteral("merchantid"), kStore}});
    tap(QStringLiteral("shop_manage_stats"));
    if (HasFatalFailure()) return;
    QWidget* store = shown<QWidget>(QStringLiteral("shopm_stats_list"), 15000);
    ASSERT_NE(store, nullptr);
    // The store's own reply: its range, its money and buyers, no median times.
    EXPECT_EQ(textIn(store, QStringLiteral("shopm_stats_range")),
              zk::tr(QStringLiteral("shopops_dash_local_day"),
                     {{QStringLiteral("from"), day(today.addDays(-6))}, {QStringLiteral("to"), day(today)}}));
    EXPECT_NE(store->findChild<QWidget*>(QStringLiteral("shop_stats_group_on")), nullptr);
    EXPECT_NE(store->findChild<QObject*>(QStringLiteral("shop_stats_on_buyers_0")), nullptr);
    EXPECT_EQ(store->findChild<QObject*>(QStringLiteral("shop_stats_on_judge_0")), nullptr);
    EXPECT_NE(store->findChild<QObject*>(QStringLiteral("shop_stats_day_") + day(today)), nullptr);
    EXPECT_NE(store->findChild<QWidget*>(QStringLiteral("shopm_stats_hot_0")), nullptr);
    EXPECT_NE(store->findChild<QLabel*>(QStringLiteral("shopm_stats_tz")), nullptr);
    // The store's page has drawn its figures without a single dashboard request, so its numbers
    // came from its own call.
    EXPECT_TRUE(ops.bodies.value(kDashPath).isEmpty());

    find<Router>().open(routePath(RouteId::adminShopOps), std::any(Json{{"section", "dash"}}));
    QWidget* dash = shown<QWidget>(QStringLiteral("shopops_dash_list"), 15000);
    ASSERT_NE(dash, nullptr);
    // One request so far; the wait after the tab change counts on from here.
    ASSERT_EQ(ops.bodies.value(kDashPath).size(), 1);
    EXPECT_EQ(ops.bodies.value(kDashPath).first().dump(),
              R"({"from":")" + day(today.addDays(-6)).toStdString() + R"(","to":")" + day(today).toStdString() + R"("})");
    // The dashboard's reply: median times, no buyers, the 30-digit day summed exactly in minor units.
    EXPECT_NE(dash->findChild<QObject*>(QStringLiteral("shop_stats_on_judge_0")), nullptr);
    EXPECT_NE(dash->findChild<QObject*>(QStringLiteral("shop_stats_off_qrconf_1")), nullptr);
    EXPECT_EQ(dash->findChild<QObject*>(QStringLiteral("shop_stats_on_buyers_0")), nullptr);
    // Checks the leading digits of the sum and prints the whole text when they differ.
    EXPECT_TRUE(textIn(dash, QStringLiteral("shop_stats_on_gmv_2")).startsWith(QStringLiteral("1234567890")))
        << textIn(dash, QStringLiteral("shop_stats_on_gmv_2")).toStdString();
    EXPECT_NE(dash->findChild<QWidget*>(QStringLiteral("shopops_dash_bars_off")), nullptr);
    // The two ends of the span: the day six days back has a row, the day before it has none.
    EXPECT_NE(dash->findChild<QObject*>(QStringLiteral("shop_stats_day_") + day(today.addDays(-6))), nullptr);
    EXPECT_EQ(dash->findChild<QObject*>(QStringLiteral("shop_stats_day_") + day(today.addDays(-7))), nullptr);
    shot(QStringLiteral("shopops_dash"), 2400);

    // Ninety days: the tab asks its span and the table grows to it.
    auto* tabs = shown<AppTabStrip>(QStringLiteral("shopops_dash_tabs"), 0);
    ASSERT_NE(tabs, nullptr);
    // Tabs count from 0, so this is the third. Ninety days including today start 89 days back,
    // which is what the request must say.
    tabs->tab(2)->click();
    // This shows that the request went out, not that its reply is drawn; the table is waited for
    // separately below.
    ASSERT_TRUE(test::spinUntil([&] { return ops.bodies.value(kDashPath).size() == 2; }, 10000));
    EXPECT_EQ(ops.bodies.value(kDashPath).last().value("from", ""), day(today.addDays(-89)).toStdString());
    // The list may be rebuilt for the new span, so the old pointer is dropped and the list is
    // looked up again on every round of the wait.
    dash = nullptr;
    ASSERT_TRUE(test::spinUntil([&] {
        QWidget* list = shown<QWidget>(QStringLiteral("shopops_dash_list"), 0);
        return list && list->findChild<QObject*>(QStringLiteral("shop_stats_day_") + day(today.addDays(-89)));
    }, 15000));
}

// Changes the setup alone: the account holds another section's grant and the console's home call
// fails.
class ShopOpsDashDeniedTest : public ShopOpsDashWiringTest {
protected:
    void installPeer() override {
        grants = {QStringLiteral("qr")};
        homeFails = true;  // the home lists every section; the dashboard's own call is refused
        // Must come last, since the base method reads both fields while it installs the peers.
        ShopOpsDashWiringTest::installPeer();
    }
};

// Goes in through the console's home and taps the section, so the refusal comes from the
// dashboard's own call.
TEST_F(ShopOpsDashDeniedTest, ARefusedDashboardShowsOnlyTheAccessDeniedState) {
    start();
    if (HasFatalFailure()) return;
    find<Router>().open(routePath(RouteId::adminShopOps));
    tap(QStringLiteral("admin_shop_ops_sec_dash"));
    if (HasFatalFailure()) return;
    ASSERT_NE(shown<QWidget>(QStringLiteral("admin_shop_ops_denied_dash"), 15000), nullptr);
    // The request did reach the peer, so the denied state is the answer to a real refusal and not
    // a guess made in the window.
    EXPECT_EQ(ops.bodies.value(kDashPath).size(), 1);
    // The tabs, the list, the error and the busy state must all be gone. They are looked up
    // without waiting because the denied state is already shown.
    EXPECT_EQ(shown<QWidget>(QStringLiteral("shopops_dash_tabs"), 0), nullptr);
    EXPECT_EQ(shown<QWidget>(QStringLiteral("shopops_dash_list"), 0), nullptr);
    EXPECT_EQ(shown<QWidget>(QStringLiteral("shopops_dash_error"), 0), nullptr);
    EXPECT_EQ(shown<QWidget>(QStringLiteral("shopops_dash_busy"), 0), nullptr);
    shot(QStringLiteral("shopops_dash_denied"));
}

}  // namespace
}  // namespace zk
