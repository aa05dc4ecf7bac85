// The pay code against the test server's ledger and pay codes on manual time:
// renewal at 50 s, withdrawal of codes left behind, a merchant's request
// handed to the sheet once, a request for another code refused, and the
// app-lock screen holding a request back.
#include "features/money/balance/code/paycode_fixture.h"

#include <gtest/gtest.h>

namespace zk::test {


// Follows a pay code through its life by moving the fixture's clock and reading both the
// controller and the server's list of codes. In the normal path onInit() requests a code, the page
// polls for a merchant's request once a second, and a request against a known code is handed to
// the showPending port. The tests then disturb that path with a slow answer, a request for a
// stranger's code, a locked screen or a closed page. Server answers come asynchronously, so a test
// spins for the expected state after it moves the clock, before checking the rest.
TEST(PaycodeControllerTest, RenewsAt50SecondsAndWithdrawsOnClose) {
    PaycodeFixture f;
    auto c = f.make();
    ASSERT_TRUE(spinUntil([&] { return c->code().get().has_value(); }));
    EXPECT_EQ(c->phase().get(), BalancePagePhase::ready);
    EXPECT_EQ(*c->chosenId().get(), QStringLiteral("balance:MYR"));  // currency before points, first of the home
    const BalanceCode first = *c->code().get();
    EXPECT_TRUE(balanceCodeMatches(first.content));
    EXPECT_EQ(c->lifetime().get(), 60);
    // One second short of the renewal: the first code must still show, with 60 - 49 = 11 s left.
    f.time.advance(49'000);
    EXPECT_EQ(c->code().get()->codeHash, first.codeHash);
    EXPECT_EQ(c->remaining().get(), 11);
    f.time.advance(1'000);
    // The predicate reads through code() on each pass, so the old code has to stay on the page
    // until the new one replaces it.
    ASSERT_TRUE(spinUntil([&] { return c->code().get()->codeHash != first.codeHash; }));
    ASSERT_EQ(f.codes.codes.size(), 2);
    // The new request names the code it follows, and the page keeps both as issued.
    EXPECT_EQ(f.codes.codes[1].prev, first.codeHash);
    EXPECT_EQ(c->issued().size(), 2);
    EXPECT_GT(f.count("/balance/pending/watch"), 40);  // polled once a second while shown
    // Read before onClose(), since the withdrawal is checked against the code that was on screen.
    const QString shown = c->code().get()->codeHash;
    c->onClose();
    ASSERT_TRUE(spinUntil([&] { return f.codes.cancels.contains(shown); }));
    const int watches = f.count("/balance/pending/watch");
    f.time.advance(10'000);
    EXPECT_EQ(f.count("/balance/pending/watch"), watches);
    EXPECT_EQ(f.codes.codes.size(), 2);
}

TEST(PaycodeControllerTest, AnAnswerOvertakenByANewerRequestIsWithdrawn) {
    PaycodeFixture f;
    // Set before make(), because onInit() already sends the first request.
    f.holdNew = true;
    auto c = f.make();
    ASSERT_TRUE(spinUntil([&] { return f.held.size() == 1; }));
    // The amount changes while the first request is out: only the newer code shows.
    auto applying = c->applyAmount(QStringLiteral("12.50"));
    ASSERT_TRUE(spinUntil([&] { return f.held.size() == 2; }));
    // Releases the oldest request. The fixture holds it before the server sees it, so the
    // overtaken code is created now, as codes[0], and must be withdrawn at once.
    f.releaseNew();
    ASSERT_TRUE(spinUntil([&] { return f.codes.codes.size() == 1 && !f.codes.cancels.isEmpty(); }));
    EXPECT_EQ(f.codes.cancels.first(), f.codes.codes[0].hash);
    EXPECT_FALSE(c->code().get().has_value());
    f.releaseNew();
    EXPECT_TRUE(await(std::move(applying)));
    ASSERT_TRUE(c->code().get().has_value());
    EXPECT_EQ(c->code().get()->codeHash, f.codes.codes[1].hash);
    EXPECT_EQ(f.codes.codes[1].amount, QStringLiteral("1250"));
    EXPECT_EQ(*c->shownAmount().get(), BigInt(1250));
    // The overtaken code was never shown and is not counted as issued.
    EXPECT_EQ(c->issued().size(), 1);
    // holdNew is still set, so this await can end only if the refusal sends no request.
    EXPECT_FALSE(await(c->applyAmount(QStringLiteral("0"))));
    EXPECT_TRUE(c->amountError().get().has_value());
}

TEST(PaycodeControllerTest, TheAmountSheetHearsWhetherThePageTookItsAmount) {
    PaycodeFixture f;
    auto c = f.make();
    ASSERT_TRUE(spinUntil([&] { return c->code().get().has_value(); }));
    QList<bool> answers;
    // The answer comes through a callback, which writes to a local; the list must outlive the
    // pending call, so each answer is awaited before going on.
    c->submitAmount(QStringLiteral("0"), [&](bool taken) { answers << taken; });
    ASSERT_TRUE(spinUntil([&] { return answers.size() == 1; }));
    EXPECT_FALSE(answers[0]);
    EXPECT_TRUE(c->amountError().get().has_value());
    c->submitAmount(QStringLiteral("3.20"), [&](bool taken) { answers << taken; });
    ASSERT_TRUE(spinUntil([&] { return answers.size() == 2; }));
    EXPECT_TRUE(answers[1]);
    // 3.20 is 320 in the smallest unit.
    EXPECT_EQ(*c->shownAmount().get(), BigInt(320));
}

TEST(PaycodeControllerTest, TheMerchantsRequestIsPresentedOnceAndAMismatchIsRefused) {
    PaycodeFixture f;
    auto c = f.make();
    ASSERT_TRUE(spinUntil([&] { return c->code().get().has_value(); }));
    // A request against a code this device never issued.
    const QString stranger = f.codes.addPending(f.sn, f.merchant, QStringLiteral("MYR"), QStringLiteral("500"),
                                                QStringLiteral("ffff"));
    // One second makes the next watch poll fall due, and that poll finds the request.
    f.time.advance(1'000);
    ASSERT_TRUE(spinUntil([&] { return !f.warned.isEmpty(); }));
    EXPECT_EQ(f.warned.first(), QStringLiteral("balance_pending_mismatch"));
    EXPECT_FALSE(c->presented().get().has_value());
    ASSERT_TRUE(spinUntil([&] { return f.codes.codes.size() == 2 && c->code().get(); }));
    // The next watch passes the refused request's id as its starting point, so the same request is
    // not reported again.
    EXPECT_EQ(f.codes.watchAfter.last(), stranger);
    // The merchant collects against the code on screen.
    const auto pendid = f.codes.collect(f.merchant, c->code().get()->content, QStringLiteral("880"));
    ASSERT_TRUE(pendid.has_value());
    f.time.advance(1'000);
    ASSERT_TRUE(spinUntil([&] { return c->presented().get().has_value(); }));
    EXPECT_EQ(c->presented().get()->pendid, *pendid);
    EXPECT_FALSE(c->code().get().has_value());
    ASSERT_EQ(f.sheets.size(), 1);
    // The same request found by push is absorbed, not shown again.
    const BalancePending again = *c->presented().get();
    EXPECT_TRUE(c->offerPending(again));
    // While a request is presented the page stops watching; five seconds must add no poll.
    const int watches = f.count("/balance/pending/watch");
    f.time.advance(5'000);
    EXPECT_EQ(f.count("/balance/pending/watch"), watches);
    EXPECT_EQ(f.sheets.size(), 1);
    // Dismissed: a new code, and the same request is not reported again.
    f.sheetDone->finish();
    // Finishing sheetDone makes the port return no outcome, which the page treats as a dismissal
    // and answers with a new code.
    ASSERT_TRUE(spinUntil([&] { return c->code().get().has_value(); }));
    EXPECT_FALSE(c->presented().get().has_value());
    f.time.advance(3'000);
    EXPECT_FALSE(c->presented().get().has_value());
    // A completed payment ends the page's watching.
    BalanceSendResult done;
    done.txnid = QStringLiteral("9");
    done.state = 20;
    // Called directly with a finished result in place of a sheet's answer. The payee shown with
    // the result is taken from the request passed along.
    c->pendingDone(again, PendingSheetOutcome{done});
    EXPECT_TRUE(c->result().get().has_value());
    EXPECT_EQ(c->resultPayee.sn, f.merchant);
}

TEST(PaycodeControllerTest, ALockedScreenHoldsTheRequestUntilUnlockOrDropsItAfter120Seconds) {
    for (const bool unlock : {true, false}) {
        SCOPED_TRACE(unlock ? "unlocked" : "still locked");
        PaycodeFixture f;
        auto c = f.make();
        ASSERT_TRUE(spinUntil([&] { return c->code().get().has_value(); }));
        // Locked before the merchant collects, so the poll that finds the request already sees the
        // lock.
        f.locked.set(true);
        ASSERT_TRUE(f.codes.collect(f.merchant, c->code().get()->content, QStringLiteral("300")).has_value());
        f.time.advance(1'000);
        ASSERT_TRUE(spinUntil([&] { return c->waitingUnlock().get(); }));
        EXPECT_FALSE(c->presented().get().has_value());
        // The baseline for both branches: an unlock must reuse the held request without issuing a
        // code, and a drop must issue exactly one.
        const int issued = int(f.codes.codes.size());
        if (unlock) {
            f.time.advance(30'000);
            f.locked.set(false);
            ASSERT_TRUE(spinUntil([&] { return c->presented().get().has_value(); }));
            // The request may have changed during the 30 s, so its status is asked once before it
            // is presented.
            EXPECT_EQ(f.count("/balance/pending/status"), 1);
            EXPECT_EQ(int(f.codes.codes.size()), issued);
        } else {
            // 119 s is still within the hold; the second added below reaches 120 s and drops the
            // request.
            f.time.advance(119'000);
            EXPECT_TRUE(c->waitingUnlock().get());
            f.time.advance(1'000);
            ASSERT_TRUE(spinUntil([&] { return int(f.codes.codes.size()) == issued + 1; }));
            EXPECT_FALSE(c->presented().get().has_value());
            EXPECT_FALSE(c->waitingUnlock().get());
        }
    }
}

}  // namespace zk::test
