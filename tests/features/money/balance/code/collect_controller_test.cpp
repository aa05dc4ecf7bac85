// The merchant's collect page against the test server on manual time: the
// form's checks, the wait polling every 2 s until the payer answers, the give
// up 10 s past the deadline, the withdrawal, a code that already names a
// request and a page left while waiting.
#include "features/money/balance/code/collect_controller.h"
#include "features/money/balance/code/scan_pay_fixture.h"

#include <gtest/gtest.h>

namespace zk::test {

namespace collect_test_detail {

// Drives a CollectController as the merchant, over a ScanPayFixture whose server records and clock
// the test holds. code() posts twice, first as the payer to issue a pay code and then as the
// merchant to resolve it, and make() gives the result to a controller and runs onInit(). The
// controller's requests land on that same fixture, so a test can compare what the page shows with
// request counts and with the state in f.codes. Loading is asynchronous, so a test waits for the
// form phase before it types or submits, and then moves f.time by hand to make polls fall due.
struct Collect {
    ScanPayFixture f;
    // Read each time the question is asked, not when the controller is made, so a test can change
    // its answer between two cancels.
    bool answerYes = true;
    QStringList toasts;

    // A pay code of the payer's, resolved by the merchant.
    BalanceResolvedPaycode code(const Json& newBody = Json{{"source", "balance:MYR"}}) {
        const Result made = f.post(QStringLiteral("/balance/paycode/new"), newBody, f.payer);
        const QString content = toQString(made.value()->at("content").get<std::string>());
        // The resolve takes the content without its first ten characters as the token, and is
        // posted as the merchant because the merchant is the one who scans.
        const Result resolved =
            f.post(QStringLiteral("/balance/code/resolve"), Json{{"token", toStd(content.mid(10))}}, f.merchant);
        return std::get<BalanceResolvedPaycode>(balanceResolvedFromJson(*resolved.value()));
    }

    // The deps capture this, so the Collect must outlive the controller; the tests declare t
    // first, and locals are destroyed in reverse order.
    std::unique_ptr<CollectController> make(std::optional<BalanceResolvedPaycode> code) {
        CollectDeps d{f.api(f.merchant)};
        d.code = std::move(code);
        d.time = f.time.source();
        d.walletOn = [] { return true; };
        d.askDanger = [this](QString, QString, QString) -> QCoro::Task<bool> { co_return answerYes; };
        d.failToast = [this](const Result& r) { toasts << r.key(); };
        auto c = std::make_unique<CollectController>(std::move(d));
        c->onInit();
        return c;
    }
};

}  // namespace collect_test_detail

using collect_test_detail::Collect;

TEST(CollectControllerTest, TheFormRefusesBadAmountsAndLongRemarks) {
    Collect t;
    auto c = t.make(t.code());
    ASSERT_TRUE(spinUntil([&] { return c->phase().get() == CollectPhase::form; }));
    ASSERT_TRUE(c->needAmount());
    struct Case {
        const char* amount;
        // 51 gives one emoji and 50 x, which is 52 UTF-16 units but 51 code points, one over the
        // limit. 0 still inserts the emoji, so that remark has one code point and passes.
        int remarkPoints;
        bool amountBad, remarkBad;
    };
    // The last case breaks both rules and expects both errors, so a bad amount must not stop the
    // remark from being checked.
    const Case cases[] = {{"", 0, true, false},     {"0", 0, true, false},    {"abc", 0, true, false},
                          {"1.234", 0, true, false}, {"5.00", 51, false, true}, {"-1", 51, true, true}};
    for (const Case& k : cases) {
        c->amountInput.setText(QString::fromLatin1(k.amount));
        // Emoji are two UTF-16 units each: the limit counts code points.
        c->remarkInput.setText(QString(k.remarkPoints, QChar(u'x')).replace(0, k.remarkPoints ? 1 : 0, QString::fromUtf8("😀")));
        await(c->submit());
        EXPECT_EQ(c->amountError().get().has_value(), k.amountBad) << k.amount;
        EXPECT_EQ(c->remarkError().get().has_value(), k.remarkBad) << k.remarkPoints;
        EXPECT_EQ(c->phase().get(), CollectPhase::form);
    }
    // The six refusals above have to happen before any request is sent.
    EXPECT_EQ(t.f.count("/balance/paycode/collect"), 0);
    c->amountInput.setText(QStringLiteral("12.50"));
    // This is 51 UTF-16 units, so a limit counted in units would refuse it.
    c->remarkInput.setText(QString(49, QChar(u'x')) + QString::fromUtf8("😀"));  // 50 code points
    await(c->submit());
    EXPECT_EQ(c->phase().get(), CollectPhase::waiting);
    // The amount is kept in the currency's smallest unit: 12.50 with two fraction digits becomes
    // 1250.
    EXPECT_EQ(c->amountShown(), BigInt(1250));
}

TEST(CollectControllerTest, TheWaitPollsEveryTwoSecondsUntilThePayerPays) {
    Collect t;
    auto c = t.make(t.code());
    ASSERT_TRUE(spinUntil([&] { return c->phase().get() == CollectPhase::form; }));
    c->amountInput.setText(QStringLiteral("8.80"));
    await(c->submit());
    ASSERT_EQ(c->phase().get(), CollectPhase::waiting);
    // The first poll goes out on entering the wait, before the clock has moved.
    ASSERT_TRUE(spinUntil([&] { return t.f.count("/balance/pending/status") == 1; }));
    EXPECT_EQ(c->secondsLeft().get(), 120);
    // One second is half the interval and must not poll; the next second completes the two.
    t.f.time.advance(1'000);
    EXPECT_EQ(t.f.count("/balance/pending/status"), 1);
    t.f.time.advance(1'000);
    ASSERT_TRUE(spinUntil([&] { return t.f.count("/balance/pending/status") == 2; }));
    // The payer confirms through the ledger; the next poll ends the wait.
    t.f.codes.setState(c->pendingId(), 3);
    t.f.time.advance(2'000);
    ASSERT_TRUE(spinUntil([&] { return c->phase().get() == CollectPhase::outcome; }));
    EXPECT_EQ(c->pending().get()->state, 3);
    // Taken once the outcome shows. Ten more seconds would add five polls if the timer were still
    // running.
    const int polls = t.f.count("/balance/pending/status");
    t.f.time.advance(10'000);
    EXPECT_EQ(t.f.count("/balance/pending/status"), polls);
}

TEST(CollectControllerTest, GivingUpTenSecondsPastTheDeadlineShowsExpired) {
    Collect t;
    // The code itself carries the amount, so the form asks for none and submit() is called with
    // nothing typed.
    auto c = t.make(t.code(Json{{"source", "balance:MYR"}, {"amount", "500"}}));
    ASSERT_TRUE(spinUntil([&] { return c->phase().get() == CollectPhase::form; }));
    EXPECT_FALSE(c->needAmount());
    await(c->submit());
    ASSERT_EQ(c->phase().get(), CollectPhase::waiting);
    EXPECT_FALSE(t.f.codes.pending(c->pendingId())->amount.isEmpty());
    // 125 s is 5 s past the 120 s deadline and still inside the 10 s grace. The 6 s added below
    // make 131 s, just past the end at 130 s.
    t.f.time.advance(125'000);
    EXPECT_EQ(c->secondsLeft().get(), 0);  // never below 0 in the grace
    EXPECT_EQ(c->phase().get(), CollectPhase::waiting);
    t.f.time.advance(6'000);
    ASSERT_EQ(c->phase().get(), CollectPhase::outcome);
    EXPECT_EQ(c->pending().get()->state, 5);
    // The expired outcome still carries the amount that came with the code.
    EXPECT_EQ(c->pending().get()->amount, BigInt(500));
}

TEST(CollectControllerTest, TheWithdrawalAsksAndEndsTheWait) {
    Collect t;
    auto c = t.make(t.code());
    ASSERT_TRUE(spinUntil([&] { return c->phase().get() == CollectPhase::form; }));
    c->amountInput.setText(QStringLiteral("3"));
    await(c->submit());
    // A declined question must leave the wait running, so the same controller can be asked again.
    t.answerYes = false;
    await(c->cancel());
    EXPECT_EQ(c->phase().get(), CollectPhase::waiting);
    t.answerYes = true;
    await(c->cancel());
    ASSERT_EQ(c->phase().get(), CollectPhase::outcome);
    EXPECT_EQ(c->pending().get()->state, 6);
    // The server's record is read as well, so a page that merely displayed state 6 without
    // withdrawing the request would not pass.
    EXPECT_EQ(t.f.codes.pending(c->pendingId())->state, 6);
}

TEST(CollectControllerTest, ACodeNamingAnOpenRequestSkipsTheFormAndLeavingStopsThePolls) {
    Collect t;
    BalanceResolvedPaycode code = t.code();
    auto first = t.make(code);
    ASSERT_TRUE(spinUntil([&] { return first->phase().get() == CollectPhase::form; }));
    first->amountInput.setText(QStringLiteral("1"));
    await(first->submit());
    first->onClose();
    first.reset();
    // Scanned again: the open request is named by the resolve.
    const Result again = t.f.post(QStringLiteral("/balance/code/resolve"),
                                  Json{{"token", toStd(t.f.codes.codes.last().content.mid(10))}}, t.f.merchant);
    code = std::get<BalanceResolvedPaycode>(balanceResolvedFromJson(*again.value()));
    // Without this id the new controller would open on the form, and the wait for the waiting
    // phase below would not end well.
    ASSERT_FALSE(code.pendid.isEmpty());
    auto c = t.make(code);
    ASSERT_TRUE(spinUntil([&] { return c->phase().get() == CollectPhase::waiting; }));
    c->onClose();
    // Counted after onClose(), so polls already sent are included; the 20 s that follow would
    // cover ten more.
    const int polls = t.f.count("/balance/pending/status");
    t.f.time.advance(20'000);
    EXPECT_EQ(t.f.count("/balance/pending/status"), polls);
    // Without a resolved code the page can only fail.
    auto none = t.make(std::nullopt);
    // Read without spinning: the phase has to be error by the time make() returns.
    EXPECT_EQ(none->phase().get(), CollectPhase::error);
}

}  // namespace zk::test
