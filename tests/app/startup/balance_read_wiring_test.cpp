// The balance reading pages as the composed app shows them against the test
// peer's ledger: the asset page, the entries with a filter, the monthly bill
// and a transaction followed while in progress, on manual time.
#include "app/startup/ui/app_composition.h"

#include "core/controller/ui/view_scope.h"
#include "core/registry.h"
#include "features/money/balance/balance_entries_controller.h"
#include "features/money/balance/balance_txn_detail_controller.h"
#include "features/account/screen_unlock/unlock_controller.h"
#include "peer/auth_peer.h"
#include "peer/balance_peer.h"
#include "peer/im_http_peer.h"
#include "peer/im_keys_peer.h"
#include "peer/im_peer.h"
#include "routing/navigation.h"
#include "services/account/app_lock/app_lock_service.h"
#include "services/account/auth/auth_service.h"
#include "services/money/balance/balance_prefs.h"
#include "support/composed_app_test.h"
#include "support/manual_time.h"
#include "support/test_util.h"
#include "widgets/ui/app_amount_text.h"
#include "widgets/ui/catalog_grid.h"
#include "widgets/ui/overlay/overlay_host.h"

#include <QDateTime>
#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

namespace zk::balance_read_wiring_test {

// Two end-to-end runs of the balance pages in the composed app, fed by an in-process ledger peer
// that installPeer seeds before the app talks to it. Each test composes the window, signs in as
// 10001, opens routes and compares labels with what the ledger holds. The three ordinary MYR
// entries, 100000 + 30000 - 4950, add up to the opening balance 125050, so the pages' figures can
// be checked against one another. The second test also hides the amounts and swaps the app's time
// source for a manual one, which has to happen before the transaction page starts polling.
class BalanceReadWiringTest : public test::ComposedAppTest {
protected:
    void installPeer() override {
        // The session belongs to 10001, the same account that signInAndUnlock signs in as and that
        // owns the entries below.
        kex.setSessionSn(QStringLiteral("10001"));
        // The counterparty is opened too, with no balances, because the transfer entries below
        // name it.
        ledger.openAccount(QStringLiteral("10002"), QStringLiteral("Ann Lee"), {}, QStringLiteral("246801"));
        ledger.openAccount(QStringLiteral("10001"), QStringLiteral("Mei Tan"),
                           {{QStringLiteral("MYR"), QStringLiteral("125050")}, {QStringLiteral("PTS"), QStringLiteral("880")}},
                           QStringLiteral("135790"));
        // One reading of the clock serves all the entries, so their spacing and order are fixed:
        // the grant is the oldest at 120 seconds back, the PTS entry the newest at 10.
        const qint64 now = QDateTime::currentSecsSinceEpoch();
        // The returned id is kept because the asset page test looks for this entry's row, which is
        // named by that id less one.
        grant = ledger.addEntry(QStringLiteral("10001"), QStringLiteral("MYR"), 1, QStringLiteral("100000"), {}, now - 120);
        ledger.addEntry(QStringLiteral("10001"), QStringLiteral("MYR"), 3, QStringLiteral("30000"), QStringLiteral("10002"), now - 60);
        ledger.addEntry(QStringLiteral("10001"), QStringLiteral("MYR"), 3, QStringLiteral("-4950"), QStringLiteral("10002"), now - 30);
        // The only entry given a step, 41. It is left out of the entry list yet counted in the
        // bill, so the two tests of it expect different sums.
        ledger.addEntry(QStringLiteral("10001"), QStringLiteral("MYR"), 3, QStringLiteral("-1"), QStringLiteral("10002"), now - 20, 41);
        // A second asset, so that a list or bill that failed to separate assets would show a wrong
        // count or total.
        ledger.addEntry(QStringLiteral("10001"), QStringLiteral("PTS"), 1, QStringLiteral("880"), {}, now - 10);
        ledger.install(peer);
        // The chat engine starts with the session: its endpoints, so no failure toast covers the pages.
        im.install(peer);
        imHttp.install(peer);
        keys.install(peer);
    }

    void signInAndUnlock() {
        unlockAndSignIn(QStringLiteral("10001"));
    }

    // Finds the controller of a page by its type among the window's view scopes. Only visible
    // scopes count, because a page lying under the current one may still have its scope in the
    // window. The expectation does not stop the test and the result is null on a timeout, so
    // callers assert on it before use.
    template <typename C>
    C* shownController() {
        C* found = nullptr;
        EXPECT_TRUE(test::spinUntil([&] {
            for (ViewScope* s : window->findChildren<ViewScope*>())
                if (auto* c = qobject_cast<C*>(s->controller()); c && s->isVisible()) found = c;
            return found != nullptr;
        }));
        return found;
    }

    // A missing label gives a marker holding its name instead of a null pointer, so a failed
    // comparison prints which label was not there.
    QString labelText(const QString& name) {
        QLabel* l = shown<QLabel>(name);
        return l ? l->text() : QStringLiteral("<none: ") + name + QLatin1Char('>');
    }

    // Pending events run first so that the picture includes layout and text changes still queued.
    void shoot(const char* name) {
        QCoreApplication::processEvents();
        window->grab().save(test::shotPath(QString::fromLatin1(name)));
    }

    peer::AuthPeer auth{[] { return QDateTime::currentMSecsSinceEpoch(); }};
    // The ledger is built with a pointer to auth, so auth has to stay declared above it. The two
    // clocks differ in unit: milliseconds for auth, seconds for the ledger.
    peer::BalancePeer ledger{&auth, [] { return QDateTime::currentSecsSinceEpoch(); }};
    QString grant;
    peer::ImPeer im;
    peer::ImKeysPeer keys;
    peer::ImHttpPeer imHttp;
    // Outlives the composition, whose registered timers it serves once swapped in.
    test::ManualTime manual{QDateTime::currentMSecsSinceEpoch()};
};

TEST_F(BalanceReadWiringTest, AssetEntriesAndBillShowThePeersLedger) {
    window = test::await(composeApp({}));
    ASSERT_NE(window, nullptr);
    // A fatal assertion inside a helper returns from that helper only; this wrapper ends the test
    // as well.
    ASSERT_NO_FATAL_FAILURE(signInAndUnlock());

    // The argument travels as std::any, which gives its value back only for the exact type stored:
    // a QString for this page, a BalanceEntriesArgs for the entries page.
    ASSERT_TRUE(openRoute(RouteId::balanceAsset, {}, std::any(QStringLiteral("MYR"))));
    // Amounts are whole minor units with the scale passed beside them: 125050 at scale 2 stands
    // for 1250.50.
    EXPECT_EQ(labelText(QStringLiteral("balance_asset_avail")), AppAmountText::assetText(u"125050", 2, false, QStringLiteral("RM")));
    ASSERT_NE(shown<QWidget>(QStringLiteral("balance_entry_") + QString::number(grant.toLongLong() - 1)), nullptr);
    shoot("01-asset");

    // Entries of MYR: the step-41 entry stays hidden.
    BalanceEntriesArgs args;
    args.asset = QStringLiteral("MYR");
    ASSERT_TRUE(openRoute(RouteId::balanceEntries, {}, std::any(args)));
    auto* entries = shownController<BalanceEntriesController>();
    ASSERT_NE(entries, nullptr);
    // The count is read only once the list reports its end, since a partly loaded list could be
    // shorter.
    ASSERT_TRUE(test::spinUntil([&] { return entries->end().get(); }));
    // Five entries were seeded for this account: PTS drops out by asset and the step-41 entry is
    // hidden, which leaves 100000, 30000 and -4950.
    EXPECT_EQ(entries->entries().get().size(), 3);
    // The asset handed over with the route already counts as one active filter.
    EXPECT_EQ(entries->activeCount(), 1);
    entries->applyFilter(entries->filter().get().with({}, 2));
    // The end flag was already true for the unfiltered list, so waiting on it alone could pass
    // before the filter took effect. The size of one shows that the new result is in.
    ASSERT_TRUE(test::spinUntil([&] { return entries->end().get() && entries->entries().get().size() == 1; }));
    EXPECT_EQ(labelText(QStringLiteral("balance_entry_amount_") + entries->entries().get().first().entryid),
              AppAmountText::assetText(u"-4950", 2, false, QStringLiteral("RM")));
    shoot("02-entries-filtered");

    // The bill of this month.
    ASSERT_TRUE(openRoute(RouteId::balanceBill, {}, std::any(QStringLiteral("MYR"))));
    // Income is 100000 + 30000 = 130000. Expense is 4950 + 1 = 4951, so the step-41 entry counts
    // here although the list leaves it out.
    EXPECT_EQ(labelText(QStringLiteral("balance_bill_income")), AppAmountText::assetText(u"130000", 2, false, QStringLiteral("RM")));
    EXPECT_EQ(labelText(QStringLiteral("balance_bill_expense")), AppAmountText::assetText(u"4951", 2, false, QStringLiteral("RM")));
    ASSERT_NE(shown<QWidget>(QStringLiteral("balance_bill_group_0")), nullptr);
    shoot("03-bill");
}

TEST_F(BalanceReadWiringTest, HiddenAmountsAndTheTransactionFollowedOnManualTime) {
    // Written before the app is composed, and under the account that will sign in, so the pages
    // start with the amounts hidden.
    BalancePrefs::writeHidden(QStringLiteral("10001"), true);
    window = test::await(composeApp({}));
    ASSERT_NE(window, nullptr);
    ASSERT_NO_FATAL_FAILURE(signInAndUnlock());

    ASSERT_TRUE(openRoute(RouteId::balanceAsset, {}, std::any(QStringLiteral("MYR"))));
    EXPECT_EQ(labelText(QStringLiteral("balance_asset_avail")), "****");
    ASSERT_NE(shown<CatalogTile>(QStringLiteral("balance_act_transfer")), nullptr);

    // A payment made elsewhere shows after a pull (F5) on the page.
    const QString paid = ledger.addEntry(QStringLiteral("10001"), QStringLiteral("MYR"), 3, QStringLiteral("-2500"),
                                         QStringLiteral("10002"), QDateTime::currentSecsSinceEpoch());
    const QString paidRow = QStringLiteral("balance_entry_") + QString::number(paid.toLongLong() - 1);
    // Looked up directly with findChild, since the row is expected to be absent: the page has
    // loaded already and nothing has told it of the new entry.
    EXPECT_EQ(window->findChild<QWidget*>(paidRow), nullptr);
    auto* page = shown<QWidget>(QStringLiteral("balance_asset_page"));
    ASSERT_NE(page, nullptr);
    QTest::keyClick(page, Qt::Key_F5);
    ASSERT_NE(shown<QWidget>(paidRow), nullptr);
    // A row that arrives by refresh has to respect the hidden setting just like those loaded at
    // first.
    EXPECT_EQ(labelText(QStringLiteral("balance_entry_amount_") + QString::number(paid.toLongLong() - 1)), "****");

    // Swapped before the transaction page opens, so that its poll timer is registered on the
    // manual clock and moves only with advance.
    find<TimeSource>() = manual.source();
    ledger.holdTxn(paid, 1000);
    // The id returned by addEntry is used unchanged here and in holdTxn, while the entry's row is
    // named by that id less one.
    ASSERT_TRUE(openRoute(RouteId::balanceTxn, {}, std::any(BalanceTxnArgs{paid})));
    auto* txn = shownController<BalanceTxnDetailController>();
    ASSERT_NE(txn, nullptr);
    ASSERT_TRUE(test::spinUntil([&] { return txn->txn().get().has_value(); }));
    EXPECT_EQ(txn->group(), BalanceTxnGroup::busy);
    ASSERT_NE(shown<QWidget>(QStringLiteral("app_logo_busy")), nullptr);
    // Polls at 2, 4, ... 30 s, then the page gives up.
    for (int i = 0; i < 15; ++i) {
        // The next poll is pending only after the last one has been dealt with, so each round
        // waits for it before moving the clock. Advancing earlier would use up a step without
        // firing a poll, and the page would not have given up after fifteen rounds.
        ASSERT_TRUE(test::spinUntil([&] { return txn->pollPending(); })) << i;
        manual.advance(BalanceTxnDetailController::kPollMs);
    }
    ASSERT_TRUE(test::spinUntil([&] { return txn->stalled().get(); }));
    // Having given up, the page must leave no timer behind.
    EXPECT_FALSE(txn->pollPending());
    EXPECT_EQ(labelText(QStringLiteral("app_status_desc")), zk::tr(QStringLiteral("balance_txn_later")));
    EXPECT_EQ(labelText(QStringLiteral("balance_txn_amount")), "****");
    shoot("04-txn-later");
}

}  // namespace zk::balance_read_wiring_test
