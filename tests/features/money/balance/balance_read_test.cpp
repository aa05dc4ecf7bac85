/*
 * Drives the transaction, entries, asset and bill controllers over the in-process ledger, and
 * checks the text helpers they share. An open() helper builds a controller and runs onInit();
 * unless answers are held, the replies are applied before it returns, so the tests assert at once.
 * Polling moves only with time.advance(). For late answers a test sets holdAnswers, asks, and then
 * calls release(), which lets the oldest go first, spinning the event loop until the answer has
 * arrived. Requests are read back from paths and bodies, effects from said, copied and opened.
 */
#include "features/money/balance/balance_asset_controller.h"
#include "features/money/balance/balance_bill_controller.h"
#include "features/money/balance/balance_entries_controller.h"
#include "features/money/balance/balance_txn_detail_controller.h"
#include "features/money/balance/balance_read_fixture.h"
#include "services/money/balance/balance_prefs.h"
#include "services/money/balance/ui/balance_entry_tile.h"

#include "core/kv_box.h"
#include "support/test_util.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace zk::test {

namespace balance_read_test_detail {

BalanceAsset assetOf(const char* code, int kind, int decimals, const char* symbol) {
    BalanceAsset a = BalanceAsset::placeholder(QString::fromLatin1(code));
    a.kind = kind;
    a.decimals = decimals;
    a.symbol = QString::fromUtf8(symbol);
    return a;
}

}  // namespace balance_read_test_detail

// ---- The entry row's texts.

TEST(BalanceEntryTextTest, SignedAmountsPeersAndRows) {
    using balance_read_test_detail::assetOf;
    const BalanceAsset myr = assetOf("MYR", 1, 2, "RM");
    const BalanceAsset pts = assetOf("PTS", 2, 0, "");
    // Amounts count the asset's smallest unit, so with two decimals 1505 reads 15.05 and -4950
    // reads -49.50. Zero takes the plus sign, a masked amount hides its sign too, and points carry
    // their name after the number instead of a symbol before it. The last amount is far beyond 64
    // bits and must keep all its digits.
    struct Case {
        BigInt amount;
        BalanceAsset asset;
        bool masked;
        const char* text;
    } cases[] = {
        {0, myr, false, "+RM0.00"},
        {1505, myr, false, "+RM15.05"},
        {-4950, myr, false, "-RM49.50"},
        {-4950, myr, true, "****"},
        {880, pts, false, "+880 balance_points"},
        {BigInt("99999999999999999999999999999999999999"), myr, false,
         "+RM999999999999999999999999999999999999.99"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(balanceSignedText(c.amount, c.asset, c.masked), QString::fromLatin1(c.text)) << c.text;

    // No peer and an empty peer are two cases: the first reads as the platform, the second as a
    // peer that is gone. A name wins over the id, and the id stands in when there is no name. With
    // only the fourth field set the label stays empty.
    EXPECT_EQ(balancePeerLabel(std::nullopt), "balance_platform");
    EXPECT_EQ(balancePeerLabel(BalancePeer{}), "balance_peer_gone");
    EXPECT_EQ(balancePeerLabel(BalancePeer{QStringLiteral("10002"), {}, {}, {}}), "10002");
    EXPECT_EQ(balancePeerLabel(BalancePeer{QStringLiteral("10002"), QStringLiteral("Ann"), {}, {}}), "Ann");
    EXPECT_EQ(balancePeerLabel(BalancePeer{{}, {}, {}, QStringLiteral("Ann Lee")}), "");

    // Type 3 is labelled a transfer in the bill's table further down. Here step 23 decides
    // instead, and the row gets the refund text and the history icon.
    BalanceEntry refund;
    refund.type = 3;
    refund.step = 23;
    refund.time = 1'710'000'000;
    EXPECT_EQ(balanceEntryIcon(refund), AppIcon::history);
    EXPECT_EQ(balanceTypeLabel(refund), "balance_type_refund");
    BalanceEntry shop;
    shop.type = 12;
    shop.time = refund.time;
    // Without a peer the type's text leads the subtitle; once there is one, its name takes that
    // place.
    EXPECT_EQ(balanceEntrySubtitle(shop), QStringLiteral("balance_shop · ") + balanceEntryTime(shop.time));
    shop.peer = BalancePeer{QStringLiteral("20001"), QStringLiteral("Corner shop"), {}, {}};
    EXPECT_TRUE(balanceEntrySubtitle(shop).startsWith(QStringLiteral("Corner shop · ")));
    // The expected text is built in the machine's own zone, so the check holds wherever the tests
    // run.
    EXPECT_EQ(balanceEntryTime(refund.time),
              QDateTime::fromSecsSinceEpoch(refund.time).toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm")));
}

// ---- The transaction page.

class BalanceTxnDetailTest : public ::testing::Test, public BalanceReadFixture {
protected:
    std::unique_ptr<BalanceTxnDetailController> open(const QString& txnid) {
        auto c = std::make_unique<BalanceTxnDetailController>(deps(), BalanceTxnArgs{txnid});
        c->onInit();
        return c;
    }
    // Counts posts when they are asked, so held and failed reads are included.
    int detailReads() const { return int(paths.count(QStringLiteral("/balance/txn/detail"))); }
    // Adds an outgoing transfer of 15.00 that the ledger reports as in progress for the given
    // number of reads. With 2, the first two reads see state 10 and the third sees 20; 1000
    // outlasts the polls of a test, and 0 settles it at once.
    QString pendingTxn(int reads) {
        const QString id = ledger.addEntry(sn, QStringLiteral("MYR"), 3, QStringLiteral("-1500"),
                                           QStringLiteral("10002"), kNow);
        ledger.holdTxn(id, reads);
        return id;
    }
};

TEST_F(BalanceTxnDetailTest, ArgumentsOfTheRoute) {
    EXPECT_EQ(balanceTxnArgsOf(std::any(BalanceTxnArgs{QStringLiteral("77")})).txnid, "77");
    EXPECT_EQ(balanceTxnArgsOf(std::any(QStringLiteral("78"))).txnid, "78");
    // A route argument of a foreign type, or none, gives an empty id rather than an exception, and
    // the page then opens on its error view.
    EXPECT_EQ(balanceTxnArgsOf(std::any(5)).txnid, "");
    EXPECT_EQ(balanceTxnArgsOf(std::any()).txnid, "");

    // No id: the error view with the generic text, and nothing is asked.
    auto c = open(QString());
    EXPECT_EQ(c->phase().get(), BalancePagePhase::error);
    EXPECT_EQ(c->errorText().get(), "");
    EXPECT_EQ(detailReads(), 0);
    // The server's message of a failed load is shown.
    auto missing = open(QStringLiteral("404404"));
    EXPECT_EQ(missing->phase().get(), BalancePagePhase::error);
    EXPECT_EQ(missing->errorText().get(), "balance.txn_not_found");
}

TEST_F(BalanceTxnDetailTest, InProgressPollsEveryTwoSecondsThenStalls) {
    auto c = open(pendingTxn(1000));
    ASSERT_EQ(c->phase().get(), BalancePagePhase::ready);
    EXPECT_EQ(c->group(), BalanceTxnGroup::busy);
    EXPECT_EQ(detailReads(), 1);
    // One millisecond short of the interval nothing is asked; the next millisecond brings the
    // poll, which fixes the period at 2000 ms.
    time.advance(1999);
    EXPECT_EQ(detailReads(), 1);
    time.advance(1);
    EXPECT_EQ(detailReads(), 2);
    // Polls scheduled within the first 30 s: at 2, 4, ... 30 s.
    time.advance(28'000);
    // The read on opening plus 15 polls (30 s / 2 s) makes 16. The answer at 30 s finds the window
    // used up, so no further poll is scheduled, and the group turns from busy to later.
    EXPECT_EQ(detailReads(), 16);
    EXPECT_TRUE(c->stalled().get());
    EXPECT_FALSE(c->pollPending());
    EXPECT_EQ(c->group(), BalanceTxnGroup::later);
    time.advance(60'000);
    EXPECT_EQ(detailReads(), 16);
    // Only a new load polls again, with a fresh window.
    c->load();
    EXPECT_FALSE(c->stalled().get());
    time.advance(2000);
    // Read 17 is the load itself and read 18 its first poll two seconds on, which shows that the
    // 30 s window started anew.
    EXPECT_EQ(detailReads(), 18);
}

TEST_F(BalanceTxnDetailTest, SettlingEndsPollingAndFailedPollsKeepGoing) {
    // The read on opening and the poll at 2 s use up both held reads, so the ledger would report
    // the transaction as settled from its third read on.
    auto c = open(pendingTxn(2));
    time.advance(2000);
    ASSERT_EQ(c->txn().get()->state, 10);
    // One poll fails: the transaction stays shown and the next poll is still scheduled.
    failPath = [](const QString&) { return true; };
    time.advance(2000);
    // The fixture fails this poll before it reaches the ledger, so the shown state stays 10 and
    // the settled answer waits for the poll after it.
    EXPECT_EQ(c->txn().get()->state, 10);
    EXPECT_TRUE(c->pollPending());
    EXPECT_TRUE(logged.isEmpty()) << "a server failure is not logged";
    failPath = {};
    time.advance(2000);
    EXPECT_EQ(c->txn().get()->state, 20);
    EXPECT_EQ(c->group(), BalanceTxnGroup::done);
    EXPECT_FALSE(c->pollPending());
    EXPECT_FALSE(c->stalled().get());
}

TEST_F(BalanceTxnDetailTest, ClosingDropsTheLateAnswerAndThePoll) {
    const QString id = pendingTxn(1000);
    auto c = open(id);
    ASSERT_TRUE(c->pollPending());
    // Holding starts only after the first read was answered, so the one held post is the poll at 2
    // s.
    holdAnswers = true;
    time.advance(2000);
    ASSERT_EQ(held(), 1);
    c->onClose();
    // The ledger is asked only on release, so the late answer now carries the settled state. If
    // the closed page applied it, the state below would no longer be 10.
    ledger.holdTxn(id, 0);
    release();
    ASSERT_TRUE(spinUntil([&] { return answered == 2; }));
    EXPECT_EQ(c->txn().get()->state, 10);
    EXPECT_FALSE(c->pollPending());
    // Time for five more polls passes, yet the reads stay at two: the one on opening and the one
    // poll before the close.
    time.advance(10'000);
    EXPECT_EQ(detailReads(), 2);
    // A closed page must not raise a toast, not even for a copy asked of it directly.
    c->copyTxnid();
    EXPECT_TRUE(said.isEmpty());
}

TEST_F(BalanceTxnDetailTest, CopiesTheIdWithAToast) {
    const QString id = pendingTxn(0);
    auto c = open(id);
    c->copyTxnid();
    EXPECT_EQ(copied, QStringList{id});
    EXPECT_EQ(said, QStringList{QStringLiteral("copied")});
}

// ---- The entries page.

class BalanceEntriesTest : public ::testing::Test, public BalanceReadFixture {
protected:
    std::unique_ptr<BalanceEntriesController> open(BalanceEntriesArgs args = {}) {
        auto c = std::make_unique<BalanceEntriesController>(deps(), std::move(args));
        c->onInit();
        return c;
    }
    QStringList ids(const BalanceEntriesController& c) const {
        QStringList out;
        for (const BalanceEntry& e : c.entries().get()) out << e.entryid;
        return out;
    }
    // Searches from the end because the page posts to other paths as well. A body and its path
    // share one index, as the fixture appends both for each post. The reference points into
    // bodies, so use it before the next post can move the list. If no entries post was made, the
    // last body of another path comes back, and bodies must not be empty.
    const Json& lastEntriesBody() const {
        for (qsizetype i = bodies.size() - 1; i >= 0; --i)
            if (paths[i] == QLatin1String("/balance/entries")) return bodies[i];
        return bodies.last();
    }
};

TEST_F(BalanceEntriesTest, FilterValues) {
    const BalanceEntriesFilter all;
    EXPECT_EQ(all.activeCount(), 0);
    // Asset, direction and types count as one each, however many types are chosen. The types are
    // compared as a set: 3, 1, 3 equals 1, 3, and the hashes must agree, as equal keys with
    // different hashes would be lost in a hash container.
    const BalanceEntriesFilter some = all.with(QStringLiteral("MYR"), 2, {}, QList<qint64>{3, 1, 3});
    EXPECT_EQ(some.activeCount(), 3);
    EXPECT_EQ(some, all.with(QStringLiteral("MYR"), 2, {}, QList<qint64>{1, 3}));
    EXPECT_EQ(qHash(some), qHash(all.with(QStringLiteral("MYR"), 2, {}, QList<qint64>{1, 3})));
    EXPECT_NE(some, all.with(QStringLiteral("MYR"), 1, {}, QList<qint64>{1, 3}));
    // A range with only one side set still counts as one active filter.
    EXPECT_EQ(all.with({}, {}, BalanceEntriesFilter::Range{std::nullopt, 5}).activeCount(), 1);

    const QTimeZone zone("Europe/Berlin");
    const qint64 mar10 = QDateTime(QDate(2024, 3, 10), QTime(12, 0), zone).toSecsSinceEpoch();
    const qint64 mar20 = QDateTime(QDate(2024, 3, 20), QTime(12, 0), zone).toSecsSinceEpoch();
    // A start after the chosen end clears the end; an end before the start clears the start.
    const BalanceEntriesFilter ranged = all.pickFrom(mar10, zone).pickTo(mar20, zone);
    // A picked moment is widened to its whole day in the given zone: noon on 10 March becomes
    // 00:00 of that day, and noon on 20 March becomes 23:59:59, the second before the 21st begins.
    // Both ends belong to the range.
    EXPECT_EQ(*ranged.from, QDateTime(QDate(2024, 3, 10), QTime(0, 0), zone).toSecsSinceEpoch());
    EXPECT_EQ(*ranged.to, QDateTime(QDate(2024, 3, 21), QTime(0, 0), zone).toSecsSinceEpoch() - 1);
    EXPECT_FALSE(ranged.pickFrom(mar20 + 86400, zone).to);
    EXPECT_FALSE(ranged.pickTo(mar10 - 86400, zone).from);
    // Choosing the start's own day as the end keeps the start, since that day ends after it
    // begins.
    EXPECT_TRUE(ranged.pickTo(mar10, zone).from);
    // The day of a clock change in spring is 23 hours long.
    const qint64 mar31 = QDateTime(QDate(2024, 3, 31), QTime(12, 0), zone).toSecsSinceEpoch();
    // The end is inclusive, hence the + 1. Adding 24 hours to the start of this day would reach
    // 01:00 on 1 April and take an hour of the next day into the range.
    EXPECT_EQ(BalanceEntriesController::dayEnd(mar31, zone) - BalanceEntriesController::dayStart(mar31, zone) + 1,
              23 * 3600);
    const qint64 dec31 = QDateTime(QDate(2024, 12, 31), QTime(18, 0), zone).toSecsSinceEpoch();
    EXPECT_EQ(BalanceEntriesController::dayEnd(dec31, zone) + 1,
              QDateTime(QDate(2025, 1, 1), QTime(0, 0), zone).toSecsSinceEpoch());
}

TEST_F(BalanceEntriesTest, PagesHideStep41AndListEachEntryOnce) {
    // 45 entries, the newest first: three pages of 20.
    for (int i = 0; i < 45; ++i)
        ledger.addEntry(sn, QStringLiteral("USD"), 3, QString::number(100 + i), QStringLiteral("10002"),
                        kNow - 1000 + i, i % 10 == 9 ? 41 : 0);
    // Four entries are of step 41, those with i = 9, 19, 29 and 39. The first page holds i = 44 to
    // 25 and loses two of them, the second holds 24 to 5 and loses the other two, and the third
    // holds the last five: 18 + 18 + 5 = 41 rows.
    auto c = open(BalanceEntriesArgs{QStringLiteral("USD"), 0, {}, {}, {}});
    EXPECT_EQ(lastEntriesBody(), (Json{{"asset", "USD"}, {"cursor", ""}}));
    EXPECT_EQ(c->entries().get().size(), 18);  // two of the first 20 are of step 41
    EXPECT_FALSE(c->end().get());
    c->more();
    // The cursor counts the ledger's rows, hidden ones included, so it is 20 although only 18 are
    // shown. Paging by the shown rows would ask for two entries again.
    EXPECT_EQ(lastEntriesBody()["cursor"], "20");
    c->more();
    EXPECT_TRUE(c->end().get());
    EXPECT_EQ(c->entries().get().size(), 45 - 4);
    for (const BalanceEntry& e : c->entries().get()) EXPECT_NE(e.step, 41);
    const QStringList listed = ids(*c);
    // A set drops duplicates, so equal sizes mean that no entry is listed twice across the pages.
    EXPECT_EQ(QSet<QString>(listed.begin(), listed.end()).size(), listed.size());
    const qsizetype asked = paths.size();
    c->more();  // at the end: nothing more is asked
    EXPECT_EQ(paths.size(), asked);
    // Every asset the pages use is known by code.
    EXPECT_TRUE(c->assetOf(QStringLiteral("USD")).has_value());
}

TEST_F(BalanceEntriesTest, FilterChangesReloadAndDropOlderAnswers) {
    auto c = open();
    const int firstCount = int(c->entries().get().size());
    ASSERT_GT(firstCount, 0);
    const qsizetype asked = paths.count(QStringLiteral("/balance/entries"));
    // The same filter with the types in another order: no reload.
    c->applyFilter(c->filter().get().with({}, {}, {}, QList<qint64>{}));
    EXPECT_EQ(paths.count(QStringLiteral("/balance/entries")), asked);

    // From here answers wait, so the state between a filter change and its answer can be seen: the
    // old rows go at once and the first page counts as loading.
    holdAnswers = true;
    c->applyFilter(c->filter().get().with(QStringLiteral("MYR"), 2, {}, QList<qint64>{3}));
    EXPECT_TRUE(c->loadingFirst().get());
    EXPECT_TRUE(c->entries().get().isEmpty());
    c->applyFilter(c->filter().get().with(QStringLiteral("PTS"), 0, {}, QList<qint64>{}));
    // Direction 0 and an empty type list mean no restriction and are left out of the request. A
    // chosen direction and chosen types are sent, as the next test shows.
    EXPECT_EQ(lastEntriesBody(), (Json{{"asset", "PTS"}, {"cursor", ""}}));
    // The older generation's answer arrives first and changes nothing.
    const int before = answered;
    release();
    ASSERT_TRUE(spinUntil([&] { return answered == before + 1; }));
    // The dropped answer must not end the loading state either, because that belongs to the newer
    // request, which is still held.
    EXPECT_TRUE(c->loadingFirst().get());
    EXPECT_TRUE(c->entries().get().isEmpty());
    release();
    ASSERT_TRUE(spinUntil([&] { return !c->loadingFirst().get(); }));
    ASSERT_EQ(c->entries().get().size(), 1);
    EXPECT_EQ(c->entries().get().first().asset, "PTS");
    // Only the asset still counts: the new filter replaced the direction and the types of the one
    // before it.
    EXPECT_EQ(c->filter().get().activeCount(), 1);
}

TEST_F(BalanceEntriesTest, FailuresAndThePresetAssetChoice) {
    // Only the entries post fails. The assets still load, which is why the points asset is among
    // the options below.
    failPath = [](const QString& path) { return path == QLatin1String("/balance/entries"); };
    auto c = open(BalanceEntriesArgs{QStringLiteral("XAU"), 1, {6}, std::nullopt, std::nullopt});
    EXPECT_TRUE(c->failed().get());
    EXPECT_FALSE(c->loadingFirst().get());
    c->more();  // no paging after a failed first page
    EXPECT_EQ(paths.count(QStringLiteral("/balance/entries")), 1);
    EXPECT_EQ(lastEntriesBody(), (Json{{"asset", "XAU"}, {"types", {6}}, {"dir", 1}, {"cursor", ""}}));
    // A preset asset the user has no chip for stays selectable, by its code.
    const auto options = c->assetOptions(QStringLiteral("XAU"));
    // The first option is the choice of all assets, with "*" in place of a code.
    EXPECT_EQ(options.first().first, "*");
    EXPECT_EQ(options.last(), (QPair<QString, QString>{QStringLiteral("XAU"), QStringLiteral("XAU")}));
    EXPECT_TRUE(std::any_of(options.begin(), options.end(),
                            [](const auto& o) { return o.first == "PTS" && o.second == "balance_points"; }));

    failPath = {};
    c->reload();
    EXPECT_FALSE(c->failed().get());
    // The retried first page succeeds but finds no entries in this asset, so the list is at its
    // end and empty, which is not the same as failed.
    EXPECT_TRUE(c->end().get());
    EXPECT_TRUE(c->entries().get().isEmpty());
}

TEST_F(BalanceEntriesTest, AFailedFurtherPageKeepsTheRowsUntilRetried) {
    for (int i = 0; i < 30; ++i)
        ledger.addEntry(sn, QStringLiteral("USD"), 3, QStringLiteral("1"), {}, kNow - 100 + i);
    auto c = open(BalanceEntriesArgs{QStringLiteral("USD"), 0, {}, {}, {}});
    ASSERT_EQ(c->entries().get().size(), 20);
    failPath = [](const QString& path) { return path == QLatin1String("/balance/entries"); };
    c->more();
    EXPECT_TRUE(c->moreFailed().get());
    EXPECT_EQ(c->entries().get().size(), 20);
    // After a failed page more() asks nothing until retryPage() is called, so repeated calls do
    // not turn into repeated requests. The count of 2 is the first page and the one that failed.
    c->more();  // no automatic retry
    EXPECT_EQ(paths.count(QStringLiteral("/balance/entries")), 2);
    failPath = {};
    c->retryPage();
    EXPECT_FALSE(c->moreFailed().get());
    // The retry goes on where the failed page would have started and appends the remaining 10
    // entries to the 20 kept.
    EXPECT_EQ(c->entries().get().size(), 30);
    c->openEntry(c->entries().get().first());
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened[0].first, RouteId::balanceTxn);
    EXPECT_EQ(std::any_cast<BalanceTxnArgs>(opened[0].second).txnid, c->entries().get().first().txnid);
}

// ---- The asset page.

class BalanceAssetTest : public ::testing::Test, public BalanceReadFixture {
protected:
    std::unique_ptr<BalanceAssetController> open(const QString& asset) {
        auto c = std::make_unique<BalanceAssetController>(deps(), asset);
        c->onInit();
        return c;
    }
};

TEST_F(BalanceAssetTest, ActionsFollowTheCapabilities) {
    // Only two capabilities are filled in, and the rest keep their defaults, which read as not
    // open. Pay follows the transfer capability and takes over its reason, while the bill is
    // available without one being set.
    BalanceAccountResp resp;
    resp.asset.caps.transfer = BalanceCap{false, QStringLiteral("kyc_required")};
    resp.asset.caps.receive = BalanceCap{true, {}};
    auto c = open(QStringLiteral("USD"));
    QStringList shown;
    // Each action becomes one word: the id with "+" when it can be used, or with "-" and the
    // reason when it cannot.
    for (const BalanceAction& a : c->actions(resp))
        shown << a.id + (a.available ? QStringLiteral("+") : QStringLiteral("-") + a.reason);
    EXPECT_EQ(shown, (QStringList{"recharge-not_open", "withdraw-not_open", "transfer-kyc_required", "receive+",
                                  "pay-kyc_required", "bill+"}));

    struct Tap {
        const char* id;
        const char* said;
        std::optional<RouteId> route;
    } taps[] = {
        {"transfer", "balance_kyc_feature", RouteId::mainIdentityVerify},
        {"pay", "balance_kyc_feature", RouteId::mainIdentityVerify},
        {"recharge", "balance_not_open", std::nullopt},
        {"withdraw", "balance_not_open", std::nullopt},
        {"receive", nullptr, RouteId::payReceive},
        {"bill", nullptr, RouteId::balanceBill},
    };
    // These actions come from the demo's own USD answer, not from the response built by hand
    // above.
    const QList<BalanceAction> actions = c->actions(*c->resp().get());
    for (const Tap& t : taps) {
        said.clear();
        opened.clear();
        const auto it = std::find_if(actions.begin(), actions.end(), [&](const auto& a) { return a.id == t.id; });
        ASSERT_NE(it, actions.end());
        // An action that is not available still has a tap handler, which explains why. A missing
        // identity check also leads to the page that does it, a closed feature only shows its
        // text, and an available action opens its page without a message.
        ASSERT_TRUE(it->onTap);
        it->onTap();
        EXPECT_EQ(said, t.said ? QStringList{QString::fromLatin1(t.said)} : QStringList()) << t.id;
        ASSERT_EQ(opened.size(), t.route ? 1 : 0) << t.id;
        if (t.route) EXPECT_EQ(opened[0].first, *t.route) << t.id;
    }
    said.clear();
    c->unavailable(QStringLiteral("paused"));
    EXPECT_EQ(said, QStringList{QStringLiteral("balance_paused_tip")});
}

TEST_F(BalanceAssetTest, ShowsTheLedgerAndKeepsItOverAFailedRefresh) {
    auto c = open(QStringLiteral("MYR"));
    ASSERT_EQ(c->phase().get(), BalancePagePhase::ready);
    // In the smallest unit: 1000.00 and 300.00 in less 49.50 out gives 1250.50. These are also the
    // three entries counted on the next line.
    EXPECT_EQ(c->resp().get()->account.avail, 125050);
    EXPECT_EQ(BalanceAssetController::recent(*c->resp().get()).size(), 3);
    failPath = [](const QString&) { return true; };
    c->load();
    // An answer already shown outlives a failed refresh: the phase stays ready and a toast reports
    // the failure. Without an asset there is nothing to show, so that page starts on its error
    // view.
    EXPECT_EQ(c->phase().get(), BalancePagePhase::ready);
    EXPECT_EQ(c->resp().get()->account.avail, 125050);
    EXPECT_EQ(said, QStringList{QStringLiteral("msg_load_failed")});

    auto none = open(QString());
    EXPECT_EQ(none->phase().get(), BalancePagePhase::error);
    c->openEntries();
    c->openBill();
    ASSERT_EQ(opened.size(), 2);
    // The two routes take different argument types, a struct for the entries and a plain string
    // for the bill. any_cast needs the exact type and throws on any other.
    EXPECT_EQ(std::any_cast<BalanceEntriesArgs>(opened[0].second).asset, "MYR");
    EXPECT_EQ(std::any_cast<QString>(opened[1].second), "MYR");
}

TEST_F(BalanceAssetTest, RecentListsTwentyShownEntries) {
    BalanceAccountResp resp;
    for (int i = 0; i < 30; ++i) {
        BalanceEntry e;
        e.entryid = QString::number(i);
        e.step = i < 5 ? 41 : 0;
        resp.recent.append(e);
    }
    // Entries of step 41 are dropped before the list is cut to 20, so it runs from id 5 to id 24.
    // Cutting first would leave only 15 rows.
    const QList<BalanceEntry> shown = BalanceAssetController::recent(resp);
    ASSERT_EQ(shown.size(), 20);
    EXPECT_EQ(shown.first().entryid, "5");
}

TEST_F(BalanceAssetTest, TwoQuickRefreshesShowOnlyTheLater) {
    auto c = open(QStringLiteral("MYR"));
    holdAnswers = true;
    c->load();
    ledger.addEntry(sn, QStringLiteral("MYR"), 1, QStringLiteral("5"), {}, kNow);
    c->load();
    int before = answered;
    release();  // the older answer, which would show three entries
    ASSERT_TRUE(spinUntil([&] { return answered == before + 1; }));
    release();
    ASSERT_TRUE(spinUntil([&] { return answered == before + 2; }));
    QCoreApplication::processEvents();
    EXPECT_EQ(c->resp().get()->recent.size(), 4);
}

TEST(BalanceHiddenTest, HiddenAmountsSurviveARestartPerAccount) {
    // Declared first, so the folder is removed last, after the fixture has gone. The box is closed
    // before the directory changes and again at the end, so that it is not left open on a folder
    // about to be deleted.
    QTemporaryDir dir;
    KvBox::closeAll();
    KvBox::setDirectory(dir.path());
    BalancePrefs::writeHidden(QStringLiteral("10001"), true);
    BalancePrefs::writeHidden(QStringLiteral("10002"), false);
    KvBox::closeAll();  // as a new start reads the box again from disk
    BalanceReadFixture f;
    // Switches the fixture to an account and builds the four pages anew, so each takes the setting
    // of that account. The three comparisons tie all four together, and one value can then stand
    // for them.
    auto hiddenFor = [&](const QString& sn) {
        f.sn = sn;
        BalanceTxnDetailController txn(f.deps(), BalanceTxnArgs{});
        txn.onInit();
        BalanceEntriesController entries(f.deps(), {});
        entries.onInit();
        BalanceAssetController asset(f.deps(), QStringLiteral("MYR"));
        asset.onInit();
        BalanceBillController bill(f.deps(), {});
        bill.onInit();
        EXPECT_EQ(txn.masked(), entries.masked());
        EXPECT_EQ(asset.masked(), bill.masked());
        EXPECT_EQ(txn.masked(), asset.masked());
        return txn.masked();
    };
    EXPECT_TRUE(hiddenFor(QStringLiteral("10001")));
    EXPECT_FALSE(hiddenFor(QStringLiteral("10002")));
    KvBox::closeAll();
}

// ---- The monthly bill.

TEST(BalanceMonthTest, MonthsAtAnOffset) {
    // 2024-02-29 23:30 UTC is already March at +01:00 and later.
    const qint64 t = QDateTime(QDate(2024, 2, 29), QTime(23, 30), QTimeZone::utc()).toSecsSinceEpoch();
    // Offsets are in minutes. At +60 the moment is 00:30 on 1 March; at -720 it is 11:30 on 29
    // February, still the same month. The result is the first day of the month.
    EXPECT_EQ(balanceMonthOf(t, 0), QDate(2024, 2, 1));
    EXPECT_EQ(balanceMonthOf(t, 60), QDate(2024, 3, 1));
    EXPECT_EQ(balanceMonthOf(t, -720), QDate(2024, 2, 1));
    EXPECT_EQ(balanceMonthText(QDate(2024, 3, 1)), "2024-03");
    // The year is padded to four digits, so the text keeps one width.
    EXPECT_EQ(balanceMonthText(QDate(987, 11, 1)), "0987-11");
    // At +08:00 December begins at 16:00 UTC on 30 November. The end is the month's last second,
    // and the month after December is January of the next year.
    const auto [from, to] = balanceMonthRange(QDate(2024, 12, 1), 480);
    EXPECT_EQ(from, QDateTime(QDate(2024, 12, 1), QTime(0, 0), QTimeZone(8 * 3600)).toSecsSinceEpoch());
    EXPECT_EQ(to + 1, QDateTime(QDate(2025, 1, 1), QTime(0, 0), QTimeZone(8 * 3600)).toSecsSinceEpoch());
    // Transfers need the direction to choose between two texts. Type 13 gets its text even with a
    // direction that is neither in nor out, and a type without a text of its own falls back to the
    // general one.
    struct Label {
        qint64 type;
        const char* dir;
        const char* key;
    } labels[] = {
        {3, "out", "balance_type_transfer_out"}, {3, "in", "balance_type_transfer_in"},
        {4, "in", "balance_bill_scan_in"},       {5, "out", "balance_bill_paycode_out"},
        {13, "x", "balance_type_shop_refund"},   {14, "out", "balance_type_other"},
    };
    for (const Label& l : labels) {
        BalanceBillGroup g;
        g.type = l.type;
        g.dir = QString::fromLatin1(l.dir);
        EXPECT_EQ(balanceBillLabel(g), QString::fromLatin1(l.key)) << l.type << l.dir;
    }
}

class BalanceBillTest : public ::testing::Test, public BalanceReadFixture {
protected:
    std::unique_ptr<BalanceBillController> open(const QString& asset) {
        auto c = std::make_unique<BalanceBillController>(deps(), asset);
        c->onInit();
        return c;
    }
    // As with the entries, the page posts to other paths too, so the newest bill post is looked
    // for by its path. At least one post must have been made.
    const Json& lastBillBody() const {
        for (qsizetype i = bodies.size() - 1; i >= 0; --i)
            if (paths[i] == QLatin1String("/balance/bill")) return bodies[i];
        return bodies.last();
    }
};

TEST_F(BalanceBillTest, ShowsTheMonthAndOpensAGroupsEntries) {
    offset = 900;  // beyond +14:00: sent as 840
    auto c = open(QStringLiteral("MYR"));
    ASSERT_EQ(c->phase().get(), BalancePagePhase::ready);
    EXPECT_EQ(c->asset().get(), "MYR");
    // The offset is capped at 14 * 60 = 840 minutes. At that offset the fixture's time is 06:00 on
    // 10 March, so the page opens on March.
    EXPECT_EQ(lastBillBody(), (Json{{"asset", "MYR"}, {"month", "2024-03"}, {"tz_offset", 840}}));
    ASSERT_TRUE(c->bill().get());
    // The demo's March: 1000.00 and 300.00 in, 49.50 out.
    EXPECT_EQ(c->bill().get()->income, 130000);
    EXPECT_EQ(c->bill().get()->expense, 4950);
    const QList<BalanceBillGroup> groups = c->bill().get()->groups;
    const auto out = std::find_if(groups.begin(), groups.end(), [](const auto& g) { return g.dir == "out"; });
    ASSERT_NE(out, groups.end());
    c->openGroup(*out);
    ASSERT_EQ(opened.size(), 1);
    const auto args = std::any_cast<BalanceEntriesArgs>(opened[0].second);
    EXPECT_EQ(args.asset, "MYR");
    EXPECT_EQ(args.types, QList<qint64>{3});
    EXPECT_EQ(args.dir, 2);
    // The entries page gets the month's limits at the capped offset, the same that the bill was
    // asked with. Limits at 900 would lie an hour earlier, and the listed entries might no longer
    // add up to the group.
    EXPECT_EQ(std::make_pair(*args.from, *args.to), balanceMonthRange(QDate(2024, 3, 1), 840));

    // No month after this one; the previous one has no entries.
    EXPECT_FALSE(c->canNext());
    const qsizetype asked = paths.size();
    // Neither a step forward nor a jump to a later month asks anything while the current month is
    // shown.
    c->nextMonth();
    c->setMonth(QDate(2024, 7, 15));
    EXPECT_EQ(paths.size(), asked);
    c->prevMonth();
    EXPECT_EQ(lastBillBody()["month"], "2024-02");
    EXPECT_TRUE(c->bill().get()->groups.empty());
    EXPECT_TRUE(c->canNext());
}

TEST_F(BalanceBillTest, ChoosesAnAssetAndDropsOlderBills) {
    auto c = open(QStringLiteral("XAU"));  // not the user's: the first visible asset
    EXPECT_EQ(c->asset().get(), "MYR");
    holdAnswers = true;
    c->setAsset(QStringLiteral("PTS"));
    c->setAsset(QStringLiteral("USD"));
    EXPECT_TRUE(c->billBusy().get());
    const int before = answered;
    release();
    ASSERT_TRUE(spinUntil([&] { return answered == before + 1; }));
    // The answer for PTS is dropped: no bill appears, and the page stays busy because the request
    // for USD is still open.
    EXPECT_FALSE(c->bill().get());
    EXPECT_TRUE(c->billBusy().get());
    release();
    ASSERT_TRUE(spinUntil([&] { return !c->billBusy().get(); }));
    EXPECT_EQ(c->bill().get()->assetView.asset, "USD");

    holdAnswers = false;
    failPath = [](const QString& path) { return path == QLatin1String("/balance/bill"); };
    c->loadBill();
    // A failed bill is marked on its own and keeps the chosen asset, so the page around it can
    // stay.
    EXPECT_TRUE(c->billFailed().get());
    EXPECT_EQ(c->asset().get(), "USD");
    failPath = [](const QString&) { return true; };
    // When the whole load fails the page goes to its error phase, unlike the asset page, which
    // keeps showing what it has after a failed refresh.
    c->load();
    EXPECT_EQ(c->phase().get(), BalancePagePhase::error);
}

}  // namespace zk::test
