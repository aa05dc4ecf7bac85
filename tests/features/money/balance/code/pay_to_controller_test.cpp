// Paying a scanned receive code against the test server: what the page offers
// (one payable option chosen by itself, a fixed code's asset only), the form's
// checks, and a reply lost after the server paid: the retry carries the same
// key and the payer is debited once.
#include "features/money/balance/code/pay_to_controller.h"
#include "features/money/balance/code/scan_pay_fixture.h"

#include "core/keep_captures.h"
#include "core/waker.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace zk::test {

namespace pay_to_test_detail {

// Drives a PayToController as the payer against the fixture's ledger, with a second account as
// payee. staticCode() and amountCode() produce a code's content, resolve() turns it into what a
// scan yields, and make() starts a controller on it after letting the test add ports. Tests wait
// for the ready phase, choose an asset, fill the inputs and then go through c->flow, where
// prepareConfirm() runs the form's checks before submit() sends the payment. The results are read
// back from the ledger and from the recorded pay bodies, not just from the page.
struct PayTo {
    ScanPayFixture f;
    QString payee = QStringLiteral("30003");
    QList<std::pair<RouteId, QString>> navs;

    // The payee starts without a balance, so a test can compare its final balance directly with
    // what was paid.
    PayTo() { f.ledger.openAccount(payee, QStringLiteral("Ah Hock"), {}, {}); }

    // The content has its first ten characters cut off to give the token, and the resolve is
    // posted as the payer, who scans the code.
    BalanceResolvedReceive resolve(const QString& content) {
        const Result r = f.post(QStringLiteral("/balance/code/resolve"), Json{{"token", toStd(content.mid(10))}}, f.payer);
        return std::get<BalanceResolvedReceive>(balanceResolvedFromJson(*r.value()));
    }
    BalanceResolvedReceive staticCode() { return resolve(f.receive.staticCode(payee)); }
    // The amount is in the asset's smallest unit, so "750" in USD is 7.50. The payee posts the
    // request, as the code belongs to the one who receives.
    BalanceResolvedReceive amountCode(const char* asset, const char* amount) {
        const Result r = f.post(QStringLiteral("/balance/code/receive"), Json{{"asset", asset}, {"amount", amount}}, payee);
        return resolve(toQString(r.value()->at("content").get<std::string>()));
    }

    std::unique_ptr<PayToController> make(std::optional<BalanceResolvedReceive> code,
                                          const std::function<void(PayToDeps&)>& ports = {}) {
        // The hook runs before code, walletOn and sendNav are set, so a test can add ports through
        // it but cannot replace those three.
        PayToDeps d{f.api(f.payer)};
        if (ports) ports(d);
        d.code = std::move(code);
        d.walletOn = [] { return false; };
        d.sendNav = [this](RouteId r, std::any a) {
            // any_cast throws std::bad_any_cast unless the argument was stored as a QString; a
            // string literal in the any would not do.
            navs.append({r, std::any_cast<QString>(a)});
        };
        auto c = std::make_unique<PayToController>(std::move(d));
        c->onInit();
        return c;
    }

    // Returns a copy of the first option for the asset, or nullopt when the code offers none.
    std::optional<BalancePayOption> option(const PayToController& c, const char* asset) {
        for (const BalancePayOption& o : c.balanceOptions())
            if (o.asset == QLatin1String(asset)) return o;
        return std::nullopt;
    }
};

}  // namespace pay_to_test_detail

using pay_to_test_detail::PayTo;

TEST(PayToControllerTest, ALostReplyIsRetriedWithTheSameKeyAndPaidOnce) {
    PayTo t;
    auto c = t.make(t.staticCode());
    ASSERT_TRUE(spinUntil([&] { return c->phase().get() == BalancePagePhase::ready; }));
    EXPECT_FALSE(c->chosenOption().get().has_value());  // three payable assets: nothing chosen for the payer
    c->select(*t.option(*c, "MYR"));
    c->amountInput.setText(QStringLiteral("25.00"));
    c->remarkInput.setText(QStringLiteral("durian"));
    c->flow.viewPayee();  // a first payment to this payee
    // Read before the payment, so the debit can be checked as a difference whatever the account
    // started with.
    const QString before = t.f.ledger.balanceOf(t.f.payer, QStringLiteral("MYR"));
    // Affects one reply: the first submit() loses its answer and the second gets through without
    // resetting this.
    t.f.ledger.dropNextPayReply = true;
    ASSERT_TRUE(c->flow.prepareConfirm());
    // Copied now, because the later comparison needs the value from before the sheet was closed.
    const QString key = *c->flow.idem;
    EXPECT_FALSE(await(c->flow.submit()).has_value());
    EXPECT_EQ(c->flow.notice().get(), SendNotice::uncertain);
    EXPECT_EQ(t.f.ledger.paysCommitted(), 1);  // the server paid before the reply was lost
    // Closing the sheet after an uncertain result must not discard the key. With a new key the
    // ledger could not tell the retry from a second payment.
    c->flow.confirmClosed();
    ASSERT_TRUE(c->flow.prepareConfirm());
    EXPECT_EQ(*c->flow.idem, key);
    const auto paid = await(c->flow.submit());
    ASSERT_TRUE(paid.has_value());
    EXPECT_EQ(paid->state, 20);
    c->flow.showResult(*paid);
    EXPECT_EQ(c->step().get(), PayToStep::result);
    // Two requests arrived but one payment was committed, so the retry was answered from the
    // first.
    EXPECT_EQ(t.f.ledger.paysCommitted(), 1);
    // 25.00 is 2500 in the smallest unit; a double debit would show as 5000.
    EXPECT_EQ(t.f.ledger.balanceOf(t.f.payer, QStringLiteral("MYR")).toLongLong(), before.toLongLong() - 2500);
    EXPECT_EQ(t.f.ledger.balanceOf(t.payee, QStringLiteral("MYR")), QStringLiteral("2500"));
    ASSERT_EQ(t.f.scan.payBodies.size(), 2);
    EXPECT_EQ(t.f.scan.payBodies[0]["idem"], t.f.scan.payBodies[1]["idem"]);
    EXPECT_EQ(t.f.scan.payBodies[0]["remark"], "durian");
}

TEST(PayToControllerTest, AFixedCodeOffersOnlyItsAssetAndSendsNoAmount) {
    PayTo t;
    auto c = t.make(t.amountCode("USD", "750"));
    ASSERT_TRUE(spinUntil([&] { return c->phase().get() == BalancePagePhase::ready; }));
    // The only payable option is chosen by itself.
    ASSERT_EQ(c->chosenOption().get(), std::optional<QString>(QStringLiteral("USD")));
    EXPECT_EQ(c->cryptoOffKey(), QStringLiteral("balance_not_open"));
    // The other balance assets may still be listed, but they have to be unusable and say why.
    // Sources of other kinds are passed over.
    for (const PaySource& s : c->sources())
        if (s.kind == PaySourceKind::balance && s.asset->asset != QLatin1String("USD")) {
            EXPECT_FALSE(s.usable());
            EXPECT_EQ(s.reason, QStringLiteral("balance_not_open"));
        }
    c->flow.viewPayee();
    // Typed on purpose to show that a fixed code leaves the remark out of the request, even when
    // the field is filled.
    c->remarkInput.setText(QStringLiteral("ignored"));
    ASSERT_TRUE(c->flow.prepareConfirm());
    ASSERT_TRUE(await(c->flow.submit()).has_value());
    ASSERT_EQ(t.f.scan.payBodies.size(), 1);
    EXPECT_FALSE(t.f.scan.payBodies[0].contains("amount"));
    EXPECT_FALSE(t.f.scan.payBodies[0].contains("remark"));
    // The request carried no amount, so the 750 credited here must come from the code itself.
    EXPECT_EQ(t.f.ledger.balanceOf(t.payee, QStringLiteral("USD")), QStringLiteral("750"));
}

TEST(PayToControllerTest, TheFormChecksAmountsAgainstTheMinimumAndTheBalance) {
    PayTo t;
    auto c = t.make(t.staticCode());
    ASSERT_TRUE(spinUntil([&] { return c->phase().get() == BalancePagePhase::ready; }));
    c->select(*t.option(*c, "MYR"));
    struct Case {
        const char* amount;
        int remark;
        const char* amountKey;  // "" none
        bool remarkBad;
    };
    // 999999 is a well-formed amount that exceeds the payer's balance. The last two rows differ by
    // one character, 51 against 50, and mark the edge of the remark limit.
    const Case cases[] = {{"0", 0, "balance_transfer_amount_bad", false},
                          {"", 0, "balance_transfer_amount_bad", false},
                          {"999999", 0, "balance_transfer_amount_over", false},
                          {"1.00", 51, "", true},
                          {"1.00", 50, "", false}};
    for (const Case& k : cases) {
        // Puts the flow back to a closed sheet, so no case depends on the one before. On the first
        // pass nothing is open, and the call must do no harm.
        c->flow.confirmClosed();
        c->amountInput.setText(QString::fromLatin1(k.amount));
        c->remarkInput.setText(QString(k.remark, QChar(u'r')));
        const bool ok = c->flow.prepareConfirm();
        EXPECT_EQ(ok, QByteArray(k.amountKey).isEmpty() && !k.remarkBad) << k.amount;
        EXPECT_EQ(c->amountError().get().has_value(), !QByteArray(k.amountKey).isEmpty()) << k.amount;
        EXPECT_EQ(c->remarkError().get().has_value(), k.remarkBad) << k.remark;
    }
    // Typing 1.234 and then an asset with no fraction digits clears the amount.
    c->amountInput.setText(QStringLiteral("1.234"));
    c->select(*t.option(*c, "PTS"));
    // The amount is emptied rather than cut to 1, so the payer cannot go on with a figure they did
    // not type.
    EXPECT_TRUE(c->amountInput.value().isEmpty());
}

TEST(PayToControllerTest, WithoutACodeThePageFailsAndAnUnknownFixedAssetIsALoadError) {
    PayTo t;
    // The temporary controller lives to the end of this statement, so the error has to be there as
    // soon as make() returns.
    EXPECT_EQ(t.make(std::nullopt)->phase().get(), BalancePagePhase::error);
    BalanceResolvedReceive code = t.staticCode();
    // The server offers no such asset, and the page learns that while loading; hence the spin
    // here, unlike the missing code above.
    code.fixed = BalanceFixed{QStringLiteral("XAU"), BigInt(5), {}};
    auto c = t.make(code);
    ASSERT_TRUE(spinUntil([&] { return c->phase().get() == BalancePagePhase::error; }));
}

TEST(PayToControllerTest, TheConfirmAndMethodSheetsArePortsThePageAwaits) {
    PayTo t;
    Waker release(nullptr);
    int confirms = 0;
    std::optional<PaySource> answer;
    int picks = 0;
    auto c = t.make(t.staticCode(), [&](PayToDeps& d) {
        // Stands for an open sheet: it suspends until release is notified and never submits, so
        // closing it must leave the ledger untouched. pickMethod below runs to its co_return
        // without suspending.
        d.showConfirm = keepCaptures([&](BalanceSendFlow&, QPointer<QObject>) -> QCoro::Task<> {
            ++confirms;
            co_await release.next();
        });
        d.pickMethod = [&](PayToController&) -> QCoro::Task<std::optional<PaySource>> {
            ++picks;
            co_return answer;
        };
    });
    ASSERT_TRUE(spinUntil([&] { return c->phase().get() == BalancePagePhase::ready; }));
    // A form that fails its checks opens no sheet.
    c->select(*t.option(*c, "MYR"));
    // Zero fails the form's check, so the port must not be called and the flow must not be left
    // confirming.
    c->amountInput.setText(QStringLiteral("0"));
    c->requestConfirm();
    EXPECT_EQ(confirms, 0);
    EXPECT_FALSE(c->flow.confirming().get());
    c->amountInput.setText(QStringLiteral("25.00"));
    c->requestConfirm();
    // Counted without spinning: requestConfirm() has to reach the port before it returns.
    ASSERT_EQ(confirms, 1);
    EXPECT_TRUE(c->flow.confirming().get()) << "held while the sheet is open";
    c->requestConfirm();
    EXPECT_EQ(confirms, 1) << "one sheet at a time";
    release.notify();
    ASSERT_TRUE(spinUntil([&] { return !c->flow.confirming().get(); }));
    EXPECT_EQ(t.f.ledger.paysCommitted(), 0) << "a closed sheet pays nothing";
    // A left method sheet keeps the choice; a picked source takes it.
    c->requestPickMethod();
    ASSERT_TRUE(spinUntil([&] { return picks == 1; }));
    EXPECT_EQ(c->chosenOption().get(), std::optional<QString>(QStringLiteral("MYR")));
    // The loop does not stop at the first match, so the last usable balance source other than MYR
    // is kept. The port captured answer by reference and returns it at the next pick.
    for (const PaySource& s : c->sources())
        if (s.kind == PaySourceKind::balance && s.usable() && s.asset->asset != QLatin1String("MYR")) answer = s;
    ASSERT_TRUE(answer);
    const QString other = answer->asset->asset;
    c->requestPickMethod();
    ASSERT_TRUE(spinUntil([&] { return picks == 2; }));
    EXPECT_EQ(c->chosenOption().get(), std::optional<QString>(other));
}

TEST(PayToControllerTest, AnOffPlatformOptionOpensItsPagePortWithThePayee) {
    PayTo t;
    QStringList opened;
    QStringList logs;
    bool fail = false;
    auto c = t.make(t.staticCode(), [&](PayToDeps& d) {
        d.openOffPlatform = [&](BalancePayOption option, BalancePeer payee) -> QCoro::Task<> {
            // Joins both arguments in one string, so a single comparison checks the option and the
            // payee. It is recorded before the throw below, so a failed opening is listed too.
            opened << option.pmid + QLatin1Char('/') + payee.sn;
            if (fail) throw std::runtime_error("no navigator");
            co_return;
        };
        d.logLine = [&](QString line) { logs << line; };
    });
    ASSERT_TRUE(spinUntil([&] { return c->phase().get() == BalancePagePhase::ready; }));
    // Built by hand, as the test needs nothing beyond the kind and the id the port records.
    BalancePayOption bank;
    bank.kind = BalancePayOptionKind::bank;
    bank.pmid = QStringLiteral("pm1");
    c->openOffPlatform(bank);
    ASSERT_EQ(opened, QStringList{QStringLiteral("pm1/") + t.payee});
    // A page that cannot be pushed is logged; the payer stays on the form.
    fail = true;
    c->openOffPlatform(bank);
    ASSERT_EQ(opened.size(), 2);
    // One line after two openings: the first, which succeeded, logged nothing.
    ASSERT_EQ(logs.size(), 1);
    EXPECT_TRUE(logs[0].contains(QStringLiteral("no navigator")));
    EXPECT_EQ(c->step().get(), PayToStep::form);
}

}  // namespace zk::test
