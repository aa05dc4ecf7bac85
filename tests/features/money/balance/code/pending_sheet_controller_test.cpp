// The payer's answer to a collect request against the test server: a balance
// request confirmed once through the send flow, a passed deadline, reject and
// switch behind the danger question, the first-payment rule and a request
// whose asset is unknown.
#include "features/money/balance/code/pending_sheet_controller.h"
#include "features/money/balance/code/scan_pay_fixture.h"

#include "core/keep_captures.h"
#include "core/waker.h"

#include <gtest/gtest.h>

namespace zk::test {

namespace pending_sheet_test_detail {

// Each test takes a collect request from the in-process server, hands it to a controller and plays
// the payer's part. The controller calls the same fixture through its api, so a test can compare
// the outcome it reports with the toasts, the danger questions and the state the server holds.
// make() copies showPayee and points its callbacks back at this struct, so showPayee is set before
// make() and the struct must outlive the controller. The crypto test at the end scripts its own
// replies instead.
struct Sheet {
    ScanPayFixture f;
    QStringList toasts;
    int asked = 0;
    bool answerYes = true;
    std::optional<PendingSheetOutcome> outcome;
    // Counted apart from the last outcome, so that a second report for the same sheet shows up as
    // 2.
    int outcomes = 0;
    std::function<QCoro::Task<>(BalancePeer)> showPayee;

    // A code of the payer's collected by the merchant for amount.
    BalancePending request(const QString& amount = QStringLiteral("880")) {
        // Three steps by two people: the payer issues a code, the merchant collects against its
        // content, and the payer reads the request back. The result is a snapshot; later changes
        // on the server do not reach it.
        const Result made = f.post(QStringLiteral("/balance/paycode/new"), Json{{"source", "balance:MYR"}}, f.payer);
        const QString content = toQString(made.value()->at("content").get<std::string>());
        const auto pendid = f.codes.collect(f.merchant, content, amount);
        const Result status = f.post(QStringLiteral("/balance/pending/status"), Json{{"pendid", toStd(*pendid)}}, f.payer);
        return BalancePending::fromJson(*status.value());
    }

    std::unique_ptr<PendingSheetController> make(BalancePending r, std::optional<BalanceAsset> asset,
                                                 QList<PaySource> sources = {},
                                                 std::function<QCoro::Task<std::optional<PaySource>>(const PendingSheetController&)>
                                                     pickSource = {}) {
        PendingSheetDeps d{f.api(f.payer)};
        d.pickSource = std::move(pickSource);
        d.showPayee = showPayee;
        d.asset = std::move(asset);
        d.request = std::move(r);
        d.sources = std::move(sources);
        d.time = f.time.source();
        // Counts the question before answering it, so a test can tell "not asked" from "asked and
        // declined".
        d.askDanger = [this](QString, QString, QString) -> QCoro::Task<bool> {
            ++asked;
            co_return answerYes;
        };
        d.toast = [this](QString key, MessageType) { toasts << key; };
        auto c = std::make_unique<PendingSheetController>(std::move(d));
        // Set before make() returns because startTick() can end the sheet at once, as it does for
        // a passed deadline.
        c->onOutcome = [this](PendingSheetOutcome o) {
            outcome = std::move(o);
            ++outcomes;
        };
        return c;
    }

    BalanceAsset myr() {
        // Read afresh on each call, so the asset reflects the ledger at that moment.
        const Result home = f.post(QStringLiteral("/balance/home"), Json::object(), f.payer);
        return *BalanceHome::fromJson(*home.value()).assetOf(QStringLiteral("MYR"));
    }
};

}  // namespace pending_sheet_test_detail

using pending_sheet_test_detail::Sheet;

TEST(PendingSheetControllerTest, ABalanceRequestIsConfirmedOnceThroughTheStepUp) {
    Sheet s;
    BalancePending r = s.request();
    // With first set, canConfirm() stays false until the payee has been viewed, so the flag is
    // forced here whatever the server answered.
    r.first = false;
    auto c = s.make(r, s.myr());
    c->startTick();
    // The clock has not moved since the merchant collected, so the full 120 seconds are left.
    EXPECT_EQ(c->remaining().get(), 120);
    ASSERT_TRUE(c->canConfirm());
    const QString before = s.f.ledger.balanceOf(s.f.payer, QStringLiteral("MYR"));
    await(c->confirm());
    ASSERT_EQ(s.outcomes, 1);
    ASSERT_TRUE(s.outcome->result.has_value());
    EXPECT_EQ(s.outcome->result->state, 20);
    EXPECT_EQ(s.f.ledger.paysCommitted(), 1);
    // The amount is in the same whole units as the ledger's balance: 880 collected takes exactly
    // 880 off.
    EXPECT_EQ(s.f.ledger.balanceOf(s.f.payer, QStringLiteral("MYR")).toLongLong(), before.toLongLong() - 880);
    EXPECT_EQ(s.f.codes.pending(r.pendid)->state, 3);
    EXPECT_EQ(s.f.dialogs, 1);
    // Finished: a second confirm and the ticking change nothing.
    await(c->confirm());
    // 200 seconds is well past the 120-second deadline. A tick still running would report an
    // expiry and raise outcomes to 2.
    s.f.time.advance(200'000);
    EXPECT_EQ(s.outcomes, 1);
    EXPECT_EQ(s.f.ledger.paysCommitted(), 1);
}

TEST(PendingSheetControllerTest, APassedDeadlineEndsTheSheetOnItsFirstStep) {
    Sheet s;
    const BalancePending r = s.request();
    // Time moves before the controller exists, one second beyond the deadline, so startTick()
    // itself has to notice it without waiting for another tick.
    s.f.time.advance(121'000);
    auto c = s.make(r, s.myr());
    c->startTick();
    ASSERT_EQ(s.outcomes, 1);
    EXPECT_FALSE(s.outcome->result.has_value());
    EXPECT_EQ(s.toasts, QStringList{QStringLiteral("balance_pending_expired")});
}

TEST(PendingSheetControllerTest, RejectAndSwitchAskFirstAndOnlyThenReject) {
    Sheet s;
    const BalancePending r = s.request();
    const BalanceAsset myr = s.myr();
    const PaySource mine = PaySource::ofBalance(myr);
    // A copy of the MYR asset with only the code changed, which is enough to give a second source
    // with an id of its own.
    BalanceAsset usd = myr;
    usd.asset = QStringLiteral("USD");
    const PaySource other = PaySource::ofBalance(usd);
    auto c = s.make(r, myr, {mine, other});
    ASSERT_TRUE(c->current().has_value());
    EXPECT_EQ(c->current()->id(), mine.id());
    // The source that already matches: nothing is asked.
    await(c->switchTo(mine));
    EXPECT_EQ(s.asked, 0);
    // Declining must stop before the server call: the question is counted, but nothing is rejected
    // and the sheet stays open for the switch below.
    s.answerYes = false;
    await(c->reject());
    EXPECT_EQ(s.asked, 1);
    EXPECT_TRUE(s.f.codes.rejected.isEmpty());
    EXPECT_EQ(s.outcomes, 0);
    s.answerYes = true;
    await(c->switchTo(other));
    ASSERT_EQ(s.outcomes, 1);
    ASSERT_TRUE(s.outcome->switchTo.has_value());
    EXPECT_EQ(s.outcome->switchTo->id(), other.id());
    // Switching also gives up the old request on the server; the outcome only names the source to
    // go on with.
    EXPECT_EQ(s.f.codes.rejected, QStringList{r.pendid});
}

TEST(PendingSheetControllerTest, TheMethodSheetIsAPortOneAtATimeAndItsPickSwitches) {
    Sheet s;
    const BalancePending r = s.request();
    const BalanceAsset myr = s.myr();
    BalanceAsset usd = myr;
    usd.asset = QStringLiteral("USD");
    const PaySource other = PaySource::ofBalance(usd);
    // Holds each method sheet open until notify(), which lets the test call requestPick() again
    // while one is showing.
    Waker release(nullptr);
    int shown = 0;
    std::optional<PaySource> answer;
    auto c = s.make(r, myr, {PaySource::ofBalance(myr), other},
                    keepCaptures([&](const PendingSheetController&) -> QCoro::Task<std::optional<PaySource>> {
                        // A coroutine lambda reads its captures through the lambda object, not its
                        // own frame, so that object has to live across the wait below.
                        ++shown;
                        co_await release.next();
                        co_return answer;
                    }));
    c->requestPick();
    c->requestPick();
    EXPECT_EQ(shown, 1) << "one sheet at a time";
    release.notify();  // left: nothing switches
    // The first sheet needs a few turns of the event loop to finish, and requests made before then
    // are dropped. The request is therefore repeated until one gets through and shown reaches 2.
    ASSERT_TRUE(spinUntil([&] {
        c->requestPick();
        return shown == 2;
    }));
    EXPECT_EQ(s.outcomes, 0);
    EXPECT_TRUE(s.f.codes.rejected.isEmpty());
    // Set before the notify because the port reads answer only once it resumes. The switch then
    // passes the danger question, as answerYes is still true.
    answer = other;
    release.notify();
    ASSERT_TRUE(spinUntil([&] { return s.outcomes == 1; }));
    ASSERT_TRUE(s.outcome->switchTo.has_value());
    EXPECT_EQ(s.outcome->switchTo->id(), other.id());
    EXPECT_EQ(s.f.codes.rejected, QStringList{r.pendid});
}

TEST(PendingSheetControllerTest, ARejectedRequestTellsThePayerAndEndsWithoutAResult) {
    Sheet s;
    const BalancePending r = s.request();
    auto c = s.make(r, s.myr());
    await(c->reject());
    ASSERT_EQ(s.outcomes, 1);
    // An outcome with all three empty means the sheet is simply over: nothing to show, pick again
    // or switch to.
    EXPECT_FALSE(s.outcome->result || s.outcome->repick || s.outcome->switchTo);
    EXPECT_EQ(s.toasts, QStringList{QStringLiteral("balance_pending_rejected_done")});
    EXPECT_EQ(s.f.codes.pending(r.pendid)->state, 4);
    EXPECT_EQ(s.f.ledger.paysCommitted(), 0);
}

TEST(PendingSheetControllerTest, AFirstPaymentWaitsForThePayeeAndAnUnknownAssetNeverConfirms) {
    Sheet s;
    BalancePending r = s.request();
    r.first = true;
    auto c = s.make(r, s.myr());
    EXPECT_FALSE(c->canConfirm());
    // Marks the payee as viewed directly on the flow, without going through the showPayee port.
    c->flow.viewPayee();
    EXPECT_TRUE(c->canConfirm());
    // Without the asset (push route, home failed) or an amount, there is nothing to confirm.
    r.first = false;
    auto noAsset = s.make(r, std::nullopt);
    EXPECT_FALSE(noAsset->canConfirm());
    // confirm() has to refuse by itself as well, not only through canConfirm(): no step-up dialog
    // may open.
    await(noAsset->confirm());
    EXPECT_EQ(s.f.dialogs, 0);
    // The name comes from the request when there is no asset to take it from.
    EXPECT_EQ(noAsset->fallbackName(), QStringLiteral("MYR"));
    BalancePending noAmount = r;
    noAmount.amount.reset();
    EXPECT_FALSE(s.make(noAmount, s.myr())->canConfirm());
}

TEST(PendingSheetControllerTest, ThePayeesDetailsAreAPortAndOnlyTheirCloseOpensTheConfirm) {
    Sheet s;
    BalancePending r = s.request();
    r.first = true;
    Waker closed(nullptr);
    QStringList shown;
    int closes = 0;
    // Assigned before make(), which copies it. Each call stays open until closed is notified, and
    // closes counts the ones that ran to their end.
    s.showPayee = keepCaptures([&](BalancePeer payee) -> QCoro::Task<> {
        shown << payee.sn;
        co_await closed.next();
        ++closes;
    });
    auto c = s.make(r, s.myr());
    c->requestViewPayee();
    EXPECT_EQ(shown, QStringList{r.payee.sn});
    EXPECT_FALSE(c->canConfirm()) << "still open";
    closed.notify();
    // The acknowledgement arrives when the port's coroutine finishes, which may be after notify()
    // returns, hence the wait.
    ASSERT_TRUE(spinUntil([&] { return c->flow.warnAck().get(); }));
    EXPECT_TRUE(c->canConfirm());
    // A sheet that ended while the details were open hears nothing.
    auto ended = s.make(r, s.myr());
    ended->requestViewPayee();
    // Ends the second sheet while its details are still open, so the close that follows comes too
    // late to acknowledge anything.
    ended->release();
    closed.notify();
    // The first sheet's close made it 1, so 2 shows that the late one really ran before the flag
    // is checked.
    ASSERT_TRUE(spinUntil([&] { return closes == 2; }));
    EXPECT_FALSE(ended->flow.warnAck().get());
}

TEST(PendingSheetControllerTest, AHandledRequestEndsTheSheetWithoutAResult) {
    Sheet s;
    BalancePending r = s.request();
    r.first = false;
    // Only the server's copy changes. The controller still holds the open request and learns of
    // the withdrawal from the reply to its confirm.
    s.f.codes.setState(r.pendid, 6);  // the merchant withdrew it meanwhile
    auto c = s.make(r, s.myr());
    await(c->confirm());
    ASSERT_EQ(s.outcomes, 1);
    EXPECT_FALSE(s.outcome->result.has_value());
    EXPECT_EQ(s.f.ledger.paysCommitted(), 0);
}

}  // namespace zk::test

namespace zk::test {

// A crypto request: an answer naming another chain, no address or another
// token is never paid and leaves the sheet open; a matching one hands over to
// the locked wallet transfer, whose sent id is reported back.
TEST(PendingSheetControllerTest, ACryptoConfirmIsHandedOverOnlyForTheRequestsOwnAnswer) {
    BalancePending r;
    r.pendid = QStringLiteral("7001");
    r.state = 1;
    r.chain = QStringLiteral("evm");
    // 60 seconds after the time each case's clock starts at, so no case fails for being late.
    r.deadline = kScanPayNow + 60;
    r.payee = BalancePeer{QStringLiteral("20002"), QStringLiteral("Kopi Corner"), {}, QStringLiteral("Kopi Corner")};
    r.token = BalanceCryptoToken{QStringLiteral("eth"), QString(), QStringLiteral("USDT"), 3, 6};
    struct Case {
        const char* chain;
        const char* address;
        int decimals;
        bool handed;
    };
    // The first three cases each differ from the request in one point: chain tron instead of evm,
    // an empty address, 18 decimals instead of 6. Only the last agrees in all of them.
    const Case cases[] = {{"tron", "0xabc", 6, false}, {"evm", "", 6, false}, {"evm", "0xabc", 18, false},
                          {"evm", "0xabc", 6, true}};
    for (const Case& k : cases) {
        ManualTime time{kScanPayNow * 1000};
        QStringList posted;
        BalanceApi::Post post = [&](QString path, Json body, bool) -> QCoro::Task<Result> {
            posted << path;
            if (path == QLatin1String("/balance/pending/confirm-crypto"))
                co_return Result::fromMap(Json{{"state", 1},
                                               {"value",
                                                {{"chain", k.chain}, {"address", k.address}, {"amount", "5"},
                                                 {"network", "eth"}, {"symbol", "USDT"}, {"contract", ""},
                                                 {"tokenid", 3}, {"decimals", k.decimals}}}});
            // Other paths succeed too, so an unwanted reject would go through and be seen in
            // posted.
            co_return Result::fromMap(Json{{"state", 1}, {"value", Json::object()}});
        };
        PendingSheetDeps d{BalanceApi(post, {}, {})};
        d.request = r;
        d.time = time.source();
        d.walletOn = [] { return true; };
        std::optional<BalanceCryptoLock> locked;
        d.openCryptoTransfer = [&](BalancePeer, BalanceCryptoLock lock, std::function<void(QString)> onSent) -> QCoro::Task<> {
            locked = lock;
            // Reports the transfer as sent at once, while the port is still running.
            onSent(QStringLiteral("0xfeed"));
            co_return;
        };
        PendingSheetController c(std::move(d));
        int outcomes = 0;
        c.onOutcome = [&](PendingSheetOutcome o) {
            ++outcomes;
            EXPECT_TRUE(o.crypto);
        };
        await(c.confirm());
        EXPECT_EQ(outcomes, k.handed ? 1 : 0) << k.chain << k.address << k.decimals;
        EXPECT_EQ(locked.has_value(), k.handed);
        // A wrong answer is not the payer's refusal, so the request must not be rejected on the
        // server.
        EXPECT_FALSE(posted.contains(QStringLiteral("/balance/pending/reject")));
        if (k.handed) {
            EXPECT_EQ(locked->address, QStringLiteral("0xabc"));
            EXPECT_EQ(locked->network, QStringLiteral("eth"));
            // The sent id is posted separately from confirm(), so it may arrive after confirm()
            // has returned.
            ASSERT_TRUE(spinUntil([&] { return posted.contains(QStringLiteral("/balance/pending/txid")); }));
        } else {
            EXPECT_FALSE(c.flow.busy().get());  // the sheet stays open and usable
        }
    }
}

}  // namespace zk::test
