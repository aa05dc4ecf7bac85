// The payment page's logic on manual time over a scripted server: what the page
// shows for each state, the points payment under one key, crypto from the
// app's wallet to paid, a short row topped up, a wallet report unlike the
// target, submission retries at 3, 10 and 30 s, a QR claim, and polls that stop
// when settled or in the background.
#include "shop_pay_fixture.h"

#include "services/money/balance/balance_api.h"
#include "services/shop/order/shop_order_failure.h"
#include "support/test_util.h"

namespace zk::test {

namespace shop_pay_controller_test_detail {

// Builds the answer of the checkout read. The entries of extra are written last at the top level,
// so they can add a field such as pts_total or replace state or orders.
Json checkoutOf(Json orders, int state = 1, Json extra = Json::object()) {
    Json c{{"checkoutid", "7001"}, {"state", state}, {"orders", std::move(orders)}};
    for (auto it = extra.begin(); it != extra.end(); ++it) c[it.key()] = it.value();
    return c;
}

// Copies network, amount and address from the payment the wallet was opened with, so the report
// agrees with its target in these fields. A test of a mismatch starts here and changes one field.
WalletTransferOutcome outcomeOf(const WalletMerchantPay& pay, const QString& tx) {
    WalletTransferOutcome o;
    o.family = QStringLiteral("evm");
    o.network = pay.network;
    o.amount = pay.amount;
    o.to = pay.payTo;
    o.txid = tx;
    return o;
}

// 66 characters with the prefix. It stands for the transfer in the tests below wherever a
// well-formed hash is needed.
const QString kHash = QStringLiteral("0x") + QString(64, QLatin1Char('a'));

}  // namespace shop_pay_controller_test_detail

using namespace shop_pay_controller_test_detail;

class ShopPayControllerTest : public ShopPayFixture {};

TEST_F(ShopPayControllerTest, CountdownTexts) {
    // The id "0" opens a page that asks the server nothing, which is enough here because leftText
    // works from its argument.
    auto c = open(QStringLiteral("0"));
    // Part seconds round up, so 1 ms still reads 00:01 and 59999 ms reads 01:00. 249000 ms is 4 ×
    // 60 + 9 seconds, hence 04:09, and the hours appear from 3600000 ms on. Negative time reads as
    // zero, and 1000000000000 ms is held at 99:59:59.
    const struct {
        qint64 ms;
        const char* text;
    } cases[] = {{0, "00:00"},      {1, "00:01"},          {59999, "01:00"}, {249000, "04:09"},
                 {3600000, "1:00:00"}, {43205000, "12:00:05"}, {-5000, "00:00"}, {1000000000000, "99:59:59"}};
    for (const auto& k : cases) EXPECT_EQ(c->leftText(k.ms), QString::fromLatin1(k.text)) << k.ms;
}

TEST_F(ShopPayControllerTest, AMalformedIdAsksNothingAndShowsNotFound) {
    // Zero, letters, an empty id and twenty digits that exceed the signed 64-bit maximum of
    // 9223372036854775807 are refused alike.
    for (const char* id : {"0", "abc", "12345678901234567890", ""}) {
        SCOPED_TRACE(id);
        // The server outlives the loop turn, so its record is emptied to make the check below
        // speak of this id alone.
        server.calls.clear();
        auto c = open(QString::fromLatin1(id));
        EXPECT_EQ(c->model().body, ShopPayBody::notFound);
        EXPECT_TRUE(server.calls.isEmpty());
    }
}

TEST_F(ShopPayControllerTest, StepsSettlementAndTheHead) {
    // The flags are kept apart because they differ: a checkout can be terminal without being paid,
    // as when its points failed and its row closed. The steps are listed in their expected order,
    // points before rows.
    struct Case {
        const char* name;
        Json checkout;
        QStringList steps;
        bool allPaid;
        bool terminal;
        ShopPayHead head;
        bool blocks;
    };
    const Json pts{{"asset", "PTS"}, {"amount", "500"}, {"decimals", 2}};
    // An unpaid row of kind 2 and method 2. It belongs to an order, unlike pts_total, which
    // belongs to the whole checkout.
    const Json offset = Json{{"payid", "800"}, {"kind", 2}, {"method", 2}, {"state", 1}};
    // Points and rows must both settle. With row 801 paid (3) but pts_state 2 the page is not
    // terminal and keeps polling, while pts_state 4 beside a row in state 9 ends it unpaid. The
    // checkout's own state can overrule the rows: 4 counts as paid although 801 is still in state
    // 1. In state 5 steps() still yields 801, yet the model has no blocks.
    const QList<Case> cases = {
        {"points only, unpaid", checkoutOf(Json::array(), 1, {{"pts_total", pts}}), {"points"}, false, false,
         ShopPayHead::head, true},
        {"points only, paid", checkoutOf(Json::array(), 1, {{"pts_total", pts}, {"pts_state", 3}}), {"points"}, true, true,
         ShopPayHead::done, true},
        {"points failed, rows closed", checkoutOf(Json::array({shopPayOrder("1", Json::array({shopPayRow("801", 3, 9)}))}), 1,
                                                  {{"pts_total", pts}, {"pts_state", 4}}),
         {"points", "801"}, false, true, ShopPayHead::head, true},
        {"rows paid, points pending", checkoutOf(Json::array({shopPayOrder("1", Json::array({shopPayRow("801", 3, 3)}))}), 1,
                                                 {{"pts_total", pts}, {"pts_state", 2}}),
         {"points", "801"}, false, false, ShopPayHead::head, true},
        {"nothing payable", checkoutOf(Json::array({shopPayOrder("1", Json::array())})), {}, false, true, ShopPayHead::head,
         false},
        {"offsets, points rows and empty ids get no step",
         checkoutOf(Json::array({shopPayOrder("1", Json::array({offset, shopPayRow("", 3, 1), shopPayRow("802", 2, 1),
                                                                shopPayRow("803", 5, 1)}))})),
         {"803"}, false, false, ShopPayHead::head, true},
        {"state 4 is done with a row unpaid", checkoutOf(Json::array({shopPayOrder("1", Json::array({shopPayRow("801", 3, 1)}))}), 4),
         {"801"}, true, true, ShopPayHead::done, true},
        {"state 5 is closed, no steps shown", checkoutOf(Json::array({shopPayOrder("1", Json::array({shopPayRow("801", 3, 1)}))}), 5),
         {"801"}, false, true, ShopPayHead::closed, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // Set before open(), because opening performs the first load and the checks below read its
        // result without advancing time.
        server.checkout = k.checkout;
        auto c = open();
        QStringList keys;
        for (const auto& s : c->steps()) keys << s.key();
        EXPECT_EQ(keys, k.steps);
        EXPECT_EQ(c->allPaid(), k.allPaid);
        EXPECT_EQ(c->terminal(), k.terminal);
        EXPECT_EQ(c->model().head, k.head);
        EXPECT_EQ(!c->model().blocks.isEmpty(), k.blocks);
        // Refresh follows the head and not terminal(): the case with nothing payable is terminal,
        // yet still offers it.
        EXPECT_EQ(c->model().refresh, k.head == ShopPayHead::head);
        // A settled checkout polls no more after its first load.
        EXPECT_EQ(c->watch().polling(), !k.terminal);
    }
}

TEST_F(ShopPayControllerTest, AnUnpaidOffsetHoldsTheOtherRowsOfItsOrder) {
    const Json offset = Json{{"payid", "800"}, {"kind", 2}, {"method", 2}, {"state", 1}};
    // Order 1 has the unpaid offset 800, so its row 801 must wait, while 802 is already paid.
    // Order 2 has no offset, so 803 can show its QR code although the checkout's pts_total is
    // unpaid too. The hold therefore comes from the order's own offset row.
    server.checkout = checkoutOf(Json::array({shopPayOrder("1", Json::array({offset, shopPayRow("801", 5, 1), shopPayRow("802", 3, 3)})),
                                              shopPayOrder("2", Json::array({shopPayRow("803", 5, 1)}))}),
                                 1, {{"pts_total", Json{{"asset", "PTS"}, {"amount", "5"}}}});
    auto c = open();
    EXPECT_TRUE(partOf(*c, QStringLiteral("shop_pay_need_points_801")));
    EXPECT_FALSE(partOf(*c, QStringLiteral("shop_pay_need_points_802")));  // paid rows show as paid
    EXPECT_TRUE(partOf(*c, QStringLiteral("shop_pay_paid_802")));
    EXPECT_FALSE(partOf(*c, QStringLiteral("shop_pay_need_points_803")));
    EXPECT_TRUE(partOf(*c, QStringLiteral("shop_pay_qr_show_803")));
}

TEST_F(ShopPayControllerTest, PointsArePaidUnderOneKeyAndAReopenedPageShowsThemPaid) {
    const Json pts{{"asset", "PTS"}, {"amount", "500"}, {"decimals", 2}};
    server.checkout = checkoutOf(Json::array(), 1, {{"pts_total", pts}});
    QList<bool> guarded;
    int closes = 1;  // the first verification is closed by the buyer
    // The first call finds closes at 1 and returns nothing, as a closed verification does. The
    // second finds 0, marks the points paid on the server and then answers, so a checkout read
    // after it already has pts_state 3.
    server.stepUp = [&](const Json&, const std::function<bool(const std::optional<TxSummary>&)>& guard) -> std::optional<Json> {
        // Records whether a guard was handed over with the step-up. The hook does not call it.
        guarded.append(bool(guard));
        if (closes-- > 0) return std::nullopt;
        server.checkout["pts_state"] = 3;
        return Json{{"state", "done"}};
    };
    auto c = open();
    ASSERT_TRUE(press(*c, QStringLiteral("shop_pay_points_go")));
    // Closed verification: no reload, no message, the button again.
    EXPECT_EQ(server.count(QStringLiteral("/shop/checkout/get")), 1);
    EXPECT_TRUE(said.isEmpty());
    ASSERT_TRUE(press(*c, QStringLiteral("shop_pay_points_go")));
    // Both presses reached the step-up, and both brought a guard.
    ASSERT_EQ(guarded, (QList<bool>{true, true}));
    // Gathers the idem of each points request in call order. The attempt after a closed
    // verification must carry the same key as the first.
    QStringList idems;
    for (const auto& [path, body] : server.calls)
        if (path == QLatin1String("/shop/pay/points")) idems << toQString(body.value("idem", std::string()));
    EXPECT_EQ(idems, (QStringList{QStringLiteral("idem-1"), QStringLiteral("idem-1")}));
    EXPECT_TRUE(partOf(*c, QStringLiteral("shop_pay_points_paid")));
    EXPECT_FALSE(partOf(*c, QStringLiteral("shop_pay_points_go")));
    // The first controller is gone before the next one opens, so what the second shows must come
    // from the server's checkout and not from page state.
    c.reset();
    auto again = open();
    EXPECT_TRUE(partOf(*again, QStringLiteral("shop_pay_points_paid")));
    EXPECT_EQ(again->model().head, ShopPayHead::done);
}

TEST_F(ShopPayControllerTest, PointsFailuresReadAsTheirTexts) {
    server.checkout = checkoutOf(Json::array(), 1, {{"pts_total", Json{{"asset", "PTS"}, {"amount", "500"}}}});
    // The hook throws as a failed request would. The reason sits under value.args.why, and this
    // kind of failure is shown in the page as its own part.
    server.stepUp = [](const Json&, const auto&) -> std::optional<Json> {
        throw BalanceApiError(Result::fromMap(Json{{"state", -1}, {"key", "shop.pay_points_failed"},
                                                   {"value", Json{{"args", Json{{"why", "cooldown"}}}}}}));
    };
    auto c = open();
    ASSERT_TRUE(press(*c, QStringLiteral("shop_pay_points_go")));
    const ShopPayPart* err = partOf(*c, QStringLiteral("shop_pay_points_err"));
    ASSERT_TRUE(err);
    EXPECT_EQ(err->text, zk::tr(QStringLiteral("shopo_pts_fail_cooldown")));

    // This key is reported through say() instead of in the page, so the test looks in said for it.
    server.stepUp = [](const Json&, const auto&) -> std::optional<Json> {
        throw BalanceApiError(Result::fromMap(Json{{"state", -1}, {"key", "balance.client_tx_mismatch"}}));
    };
    // Cleared so that the size of 1 counts the message of this press alone.
    said.clear();
    ASSERT_TRUE(press(*c, QStringLiteral("shop_pay_points_go")));
    ASSERT_EQ(said.size(), 1);
    EXPECT_EQ(said.first().first, zk::tr(QStringLiteral("approval_tx_invalid")));

    // Sent without an answer: no failure. The checkout read afresh shows it paid.
    server.stepUp = [this](const Json&, const auto&) -> std::optional<Json> {
        // The payment is recorded before the throw, which models a request that arrived while its
        // answer was lost. Reporting a failure here would invite the buyer to pay again.
        server.checkout["pts_state"] = 3;
        throw BalanceApiError(Result::fromError(QStringLiteral("no answer")));
    };
    // Taken before the press, so that a rise proves a new read of the checkout. The wait below
    // allows that read to finish after press() has returned.
    const int reads = server.count(QStringLiteral("/shop/checkout/get"));
    ASSERT_TRUE(press(*c, QStringLiteral("shop_pay_points_go")));
    ASSERT_TRUE(spinUntil([&] { return partOf(*c, QStringLiteral("shop_pay_points_paid")) != nullptr; }));
    EXPECT_GT(server.count(QStringLiteral("/shop/checkout/get")), reads);
    EXPECT_FALSE(partOf(*c, QStringLiteral("shop_pay_points_go")));
    EXPECT_FALSE(partOf(*c, QStringLiteral("shop_pay_points_err")));
}

TEST_F(ShopPayControllerTest, CryptoFromTheAppsWalletEndsPaid) {
    server.checkout = checkoutOf(Json::array({shopPayOrder("1", Json::array({shopPayRow("801", 3, 1, {{"networkid", "2"}, {"tokenid", "31"}})}))}));
    // The fixture's quote has expire_ms 0, so the test moves it ten minutes ahead of the manual
    // clock.
    server.quote["expire_ms"] = now() + 600000;
    auto c = open();
    ASSERT_TRUE(press(*c, QStringLiteral("shop_pay_crypto_quote_801")));
    ASSERT_TRUE(partOf(*c, QStringLiteral("shop_pay_crypto_amount_801")));
    // The quote's 18000000 with 6 decimals is 18. The text carries the symbol, while value holds
    // the bare number.
    EXPECT_EQ(partOf(*c, QStringLiteral("shop_pay_crypto_amount_801"))->text, QStringLiteral("18 USDT"));
    EXPECT_EQ(partOf(*c, QStringLiteral("shop_pay_crypto_amount_801"))->value, QStringLiteral("18"));
    EXPECT_FALSE(partOf(*c, QStringLiteral("shop_pay_crypto_ext_801")));  // only the app's own wallet can pay
    ASSERT_TRUE(press(*c, QStringLiteral("shop_pay_crypto_app_801")));
    ASSERT_EQ(opened.size(), 1);
    // The fixture's resolve leaves expireMs and topUp alone, so these two checks show what the
    // controller adds to the target before the wallet opens.
    EXPECT_EQ(opened.first().expireMs, server.quote["expire_ms"].get<qint64>());
    EXPECT_FALSE(opened.first().topUp);

    // The spaces around the hash must be gone in the request: the body is compared below with the
    // bare kHash.
    walletSent(outcomeOf(opened.first(), QStringLiteral(" ") + kHash + QStringLiteral(" ")));
    QCoreApplication::processEvents();
    ASSERT_EQ(server.count(QStringLiteral("/shop/pay/crypto/submit")), 1);
    // Dereferencing the search result is sound because the assertion above has found exactly one
    // submission.
    const Json body = std::find_if(server.calls.begin(), server.calls.end(), [](const auto& p) {
                          return p.first == QLatin1String("/shop/pay/crypto/submit");
                      })->second;
    EXPECT_EQ(body.value("txhash", std::string()), toStd(kHash));
    EXPECT_EQ(body.value("intentid", std::string()), "9001");
    // Done means that the server took the hash. The row itself is paid only when a later checkout
    // read says so.
    EXPECT_EQ(c->sentStateOf(QStringLiteral("801")), ShopSentState::done);

    // The server confirms; the next poll shows the row paid and the page done.
    setRow(0, 0, "state", 3);
    // One poll interval. The changed row is unknown to the page until this poll reads the
    // checkout.
    time.advance(2000);
    QCoreApplication::processEvents();
    EXPECT_TRUE(partOf(*c, QStringLiteral("shop_pay_paid_801")));
    EXPECT_EQ(c->model().head, ShopPayHead::done);
    EXPECT_FALSE(c->watch().polling());
}

TEST_F(ShopPayControllerTest, ATransferReportedAfterThePageClosedIsStillKeptAndSubmitted) {
    server.checkout = checkoutOf(Json::array({shopPayOrder("1", Json::array({shopPayRow("801", 3, 1, {{"networkid", "2"}})}))}));
    server.quote["expire_ms"] = now() + 600000;
    auto c = open();
    ASSERT_TRUE(press(*c, QStringLiteral("shop_pay_crypto_quote_801")));
    ASSERT_TRUE(press(*c, QStringLiteral("shop_pay_crypto_app_801")));
    // The page is closed and then destroyed, while the fixture still holds the callback the wallet
    // was given. That callback must work without the controller, or a transfer made after leaving
    // the page would be lost.
    c->onClose();
    c.reset();
    walletSent(outcomeOf(opened.first(), kHash));
    QCoreApplication::processEvents();
    EXPECT_EQ(server.count(QStringLiteral("/shop/pay/crypto/submit")), 1);
    // With the page gone the outcome is read from the sender, which outlives it. The entry is
    // asserted first because the next line dereferences it.
    ASSERT_TRUE(sender.entry(QStringLiteral("801")));
    EXPECT_EQ(sender.entry(QStringLiteral("801"))->state, ShopSentState::done);
}

TEST_F(ShopPayControllerTest, AReopenedPageSubmitsTheStoredPaymentsOfItsRowsOnly) {
    // The checkout holds row 801 and no row 999, though a payment is stored for both.
    server.checkout = checkoutOf(Json::array({shopPayOrder("1", Json::array({shopPayRow("801", 3, 6, {{"intentid", "9001"}})}))}));
    for (const char* payid : {"801", "999"}) {
        // The values 501 and 1 equal the merchantid and orderid that shopPayOrder writes, and 9001
        // is the intent of the row.
        ShopCryptoSent sent;
        sent.payid = QString::fromLatin1(payid);
        sent.m = QStringLiteral("501");
        sent.o = QStringLiteral("1");
        sent.i = QStringLiteral("9001");
        sent.tx = kHash;
        // Awaited so that both records are in the store before the page opens and looks for them.
        test::await(store.put(sent));
    }
    // The submission is made to fail so that the payment stays visible as a sent part. No time is
    // advanced, so no retry adds to the count of 1.
    server.fail.insert(QStringLiteral("/shop/pay/crypto/submit"), {QStringLiteral("shop.crypto_tx_mismatch"), QStringLiteral("pending")});
    auto c = open();
    QCoreApplication::processEvents();
    ASSERT_EQ(server.count(QStringLiteral("/shop/pay/crypto/submit")), 1);
    EXPECT_EQ(server.calls.last().second.value("payid", std::string()), "801");
    EXPECT_TRUE(partOf(*c, QStringLiteral("shop_pay_sent_801")));
    // No entry for 999 means the sender did not take that record up at all, rather than trying it
    // and failing.
    EXPECT_FALSE(sender.entry(QStringLiteral("999")));
}

TEST_F(ShopPayControllerTest, AShortRowIsToppedUpWithWhatIsMissing) {
    const qint64 deadline = now() + 3600000;
    // A row in state 8 brings its own address, intent, missing amount and deadline, so the top-up
    // starts without a quote. At 6 decimals, received 15000000 is 15 USDT and need 3000000 is 3
    // USDT.
    server.checkout = checkoutOf(Json::array({shopPayOrder(
        "1", Json::array({shopPayRow("801", 3, 8,
                                     {{"networkid", "2"}, {"tokenid", "31"}, {"pay_to", "0x1111111111111111111111111111111111111111"},
                                      {"received", "15000000"}, {"need", "3000000"}, {"symbol", "USDT"}, {"decimals", 6},
                                      {"intentid", "9001"}, {"deadline_ms", deadline}})}))}));
    auto c = open();
    const ShopPayPart* warn = partOf(*c, QStringLiteral("shop_pay_crypto_short_801"));
    ASSERT_TRUE(warn);
    EXPECT_EQ(warn->text, zk::tr(QStringLiteral("shopo_crypto_short_n"),
                                 {{QStringLiteral("received"), QStringLiteral("15 USDT")}, {QStringLiteral("need"), QStringLiteral("3 USDT")}}));
    ASSERT_TRUE(press(*c, QStringLiteral("shop_pay_crypto_diff_app_801")));
    ASSERT_EQ(opened.size(), 1);
    EXPECT_TRUE(opened.first().topUp);
    // The wallet gets the missing 3000000 in smallest units, not the 18000000 of the quote. Its
    // expiry is the row's deadline, since no quote was asked for.
    EXPECT_EQ(opened.first().amount, QStringLiteral("3000000"));
    EXPECT_EQ(opened.first().expireMs, deadline);
    // A top-up is reported through the same callback and ends in the same submit path as a first
    // payment.
    walletSent(outcomeOf(opened.first(), kHash));
    QCoreApplication::processEvents();
    EXPECT_EQ(server.count(QStringLiteral("/shop/pay/crypto/submit")), 1);
}

TEST_F(ShopPayControllerTest, AWalletReportUnlikeTheTargetWarnsAndIsNotSubmitted) {
    server.checkout = checkoutOf(Json::array({shopPayOrder("1", Json::array({shopPayRow("801", 3, 1, {{"networkid", "2"}})}))}));
    server.quote["expire_ms"] = now() + 600000;
    auto c = open();
    ASSERT_TRUE(press(*c, QStringLiteral("shop_pay_crypto_quote_801")));
    ASSERT_TRUE(press(*c, QStringLiteral("shop_pay_crypto_app_801")));
    // One wallet opening serves the cases below. Each starts from a report that matches this copy
    // and then alters one field.
    const WalletMerchantPay pay = opened.first();
    ASSERT_TRUE(partOf(*c, QStringLiteral("shop_pay_crypto_app_801"))) << "offered until the wallet reports";
    struct Case {
        const char* name;
        std::function<void(WalletTransferOutcome&)> alter;
    };
    // The amount is compared as text: 018000000 is the same number as 18000000 but still counts as
    // unlike. The network was eth and the address the quote's, so bsc and the other address differ
    // too. The last case has a matching target but a hash that is too short.
    const QList<Case> cases = {
        {"amount text", [](WalletTransferOutcome& o) { o.amount = QStringLiteral("018000000"); }},
        {"network", [](WalletTransferOutcome& o) { o.network = QStringLiteral("bsc"); }},
        {"address", [](WalletTransferOutcome& o) { o.to = QStringLiteral("0x2222222222222222222222222222222222222222"); }},
        {"31-character hash", [](WalletTransferOutcome& o) { o.txid = QString(31, QLatin1Char('b')); }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        WalletTransferOutcome o = outcomeOf(pay, kHash);
        k.alter(o);
        walletSent(o);
        QCoreApplication::processEvents();
        EXPECT_EQ(server.count(QStringLiteral("/shop/pay/crypto/submit")), 0);
        // The report has not been handed to the sender, so there is nothing that a timer could
        // submit later.
        EXPECT_FALSE(c->sentStateOf(QStringLiteral("801")));
        const ShopPayPart* warn = partOf(*c, QStringLiteral("shop_pay_crypto_report_801"));
        ASSERT_TRUE(warn);
        // The buyer needs the hash in order to enter it by hand. The first three cases share
        // kHash, and the fourth must bring its own into the text.
        EXPECT_TRUE(warn->text.contains(o.txid.trimmed()));
        // The manual entry stays offered; the wallet is not offered again, for the transfer may have paid the row.
        EXPECT_TRUE(partOf(*c, QStringLiteral("shop_pay_crypto_manual_801")));
        EXPECT_FALSE(partOf(*c, QStringLiteral("shop_pay_crypto_app_801")));
        EXPECT_FALSE(partOf(*c, QStringLiteral("shop_pay_crypto_ext_801")));
    }
}

TEST_F(ShopPayControllerTest, AFailedSubmissionIsRetriedAfter3And10And30Seconds) {
    server.checkout = checkoutOf(Json::array({shopPayOrder("1", Json::array({shopPayRow("801", 3, 1, {{"networkid", "2"}})}))}));
    server.quote["expire_ms"] = now() + 600000;
    auto c = open();
    ASSERT_TRUE(press(*c, QStringLiteral("shop_pay_crypto_quote_801")));
    ASSERT_TRUE(press(*c, QStringLiteral("shop_pay_crypto_app_801")));
    // Set before the wallet reports, so that the first submission already fails. The reason
    // "pending" is one that may pass, and the sender therefore tries again.
    server.fail.insert(QStringLiteral("/shop/pay/crypto/submit"), {QStringLiteral("shop.crypto_tx_mismatch"), QStringLiteral("pending")});
    walletSent(outcomeOf(opened.first(), kHash));
    QCoreApplication::processEvents();
    const auto submits = [&] { return server.count(QStringLiteral("/shop/pay/crypto/submit")); };
    EXPECT_EQ(submits(), 1);
    EXPECT_EQ(c->sentStateOf(QStringLiteral("801")), ShopSentState::failed);
    // The waits add up, and the totals include the first submission. At 2999 ms there is still 1,
    // one millisecond more makes 2, then 10 s and 30 s after the previous try bring 3 and 4. Ten
    // further minutes add nothing, so there are three retries.
    for (const auto& [wait, total] : QList<std::pair<qint64, int>>{{2999, 1}, {1, 2}, {10000, 3}, {30000, 4}, {600000, 4}}) {
        time.advance(wait);
        QCoreApplication::processEvents();
        EXPECT_EQ(submits(), total) << "after " << wait;
    }
    ASSERT_TRUE(partOf(*c, QStringLiteral("shop_pay_sent_801")));
    // With the automatic retries used up, the same part offers the buyer a submission by hand.
    EXPECT_EQ(partOf(*c, QStringLiteral("shop_pay_sent_801"))->actionKey, QStringLiteral("shop_pay_resubmit_801"));
    // A refusal for good leaves no retry and says why.
    server.fail.insert(QStringLiteral("/shop/pay/crypto/submit"), {QStringLiteral("shop.crypto_tx_mismatch"), QStringLiteral("amount")});
    ASSERT_TRUE(press(*c, QStringLiteral("shop_pay_sent_801")));
    // The press submits at once, without the manual clock being moved.
    EXPECT_EQ(submits(), 5);
    EXPECT_EQ(c->sentStateOf(QStringLiteral("801")), ShopSentState::rejected);
    EXPECT_EQ(c->noteOf(QStringLiteral("801")), zk::tr(QStringLiteral("shopo_tx_bad_amount")));
    // Longer than the 3, 10 and 30 s waits together, so a retry still scheduled would show in the
    // count.
    time.advance(600000);
    EXPECT_EQ(submits(), 5);
}

TEST_F(ShopPayControllerTest, AHashTypedByHandIsSubmittedOnce) {
    server.checkout = checkoutOf(Json::array({shopPayOrder("1", Json::array({shopPayRow("801", 3, 6, {{"intentid", "9002"}})}))}));
    // The answer the fixture's askHash gives when the manual entry is pressed.
    typedHash = kHash;
    auto c = open();
    ASSERT_TRUE(press(*c, QStringLiteral("shop_pay_crypto_manual_801")));
    EXPECT_EQ(server.count(QStringLiteral("/shop/pay/crypto/submit")), 1);
    EXPECT_FALSE(c->sentStateOf(QStringLiteral("801")));  // neither kept nor retried
    // An empty reason leaves args out of the answer, so the text falls back to the general one.
    server.fail.insert(QStringLiteral("/shop/pay/crypto/submit"), {QStringLiteral("shop.crypto_tx_mismatch"), QString()});
    ASSERT_TRUE(press(*c, QStringLiteral("shop_pay_crypto_manual_801")));
    EXPECT_EQ(c->noteOf(QStringLiteral("801")), zk::tr(QStringLiteral("shopo_tx_bad_other")));
    // The total of 2 is one submission per press. The failed one leaves no timer behind, in
    // contrast to a payment reported by the wallet.
    time.advance(600000);
    EXPECT_EQ(server.count(QStringLiteral("/shop/pay/crypto/submit")), 2);
}

TEST_F(ShopPayControllerTest, AQrRowIsShownAndClaimed) {
    server.checkout = checkoutOf(Json::array({shopPayOrder("1", Json::array({shopPayRow("801", 5, 1)}))}));
    auto c = open();
    ASSERT_TRUE(partOf(*c, QStringLiteral("shop_pay_claim_801")));
    // The claim is offered from the start but becomes the primary button only after the QR code
    // has been shown, as checked again below.
    EXPECT_FALSE(partOf(*c, QStringLiteral("shop_pay_claim_801"))->primary);
    ASSERT_TRUE(press(*c, QStringLiteral("shop_pay_qr_show_801")));
    const ShopPayPart* card = partOf(*c, QStringLiteral("shop_pay_qr_card_801"));
    ASSERT_TRUE(card);
    // The content of the QR answer as it came. The 5 in the text key is the row's method, not the
    // kind 2 of that answer, and the file name takes the order's number SO1.
    EXPECT_EQ(card->value, QStringLiteral("000201"));
    EXPECT_EQ(card->text, zk::tr(QStringLiteral("shoppay_kind_5")));
    EXPECT_EQ(card->fileName, QStringLiteral("shop-pay-SO1.png"));
    EXPECT_TRUE(partOf(*c, QStringLiteral("shop_pay_claim_801"))->primary);

    // Changed before the press, so that a checkout read after the claim already finds the row in
    // state 10.
    server.checkout["orders"][0]["pay"]["rows"][0]["state"] = 10;
    ASSERT_TRUE(press(*c, QStringLiteral("shop_pay_claim_801")));
    EXPECT_EQ(claimSheets, 1);
    EXPECT_EQ(server.count(QStringLiteral("/shop/pay/claim")), 1);
    EXPECT_TRUE(partOf(*c, QStringLiteral("shop_pay_claimed_801")));
    EXPECT_FALSE(partOf(*c, QStringLiteral("shop_pay_claim_801")));
    // A claimed row is not settled, so the page must keep asking until the row ends.
    EXPECT_TRUE(c->watch().polling());
}

TEST_F(ShopPayControllerTest, ClaimRefusalsShapeTheRow) {
    server.checkout = checkoutOf(Json::array({shopPayOrder("1", Json::array({shopPayRow("801", 5, 1)}))}));
    auto c = open();
    ASSERT_TRUE(press(*c, QStringLiteral("shop_pay_qr_show_801")));
    // With filed false the fixture's sheet posts no claim and merely ends with this key. A changed
    // code takes the shown card down, so the buyer has to fetch the new one.
    claimEnd = {false, QStringLiteral("shop.qr_changed")};
    ASSERT_TRUE(press(*c, QStringLiteral("shop_pay_claim_801")));
    EXPECT_FALSE(partOf(*c, QStringLiteral("shop_pay_qr_card_801")));
    EXPECT_TRUE(partOf(*c, QStringLiteral("shop_pay_qr_show_801")));
    EXPECT_EQ(c->noteOf(QStringLiteral("801")), zk::tr(QStringLiteral("shopo_qr_changed")));
    // The server's row stays in state 1 throughout, so the missing button is something the page
    // itself remembers. A refresh must not bring it back.
    claimEnd = {false, QStringLiteral("shop.claim_limit")};
    ASSERT_TRUE(press(*c, QStringLiteral("shop_pay_claim_801")));
    EXPECT_FALSE(partOf(*c, QStringLiteral("shop_pay_claim_801")));
    c->refresh();
    QCoreApplication::processEvents();
    EXPECT_FALSE(partOf(*c, QStringLiteral("shop_pay_claim_801")));  // for the life of the page
}

TEST_F(ShopPayControllerTest, PollsStopWhenSettledAndHoldInTheBackground) {
    server.checkout = checkoutOf(Json::array({shopPayOrder("1", Json::array({shopPayRow("801", 5, 1)}))}));
    auto c = open();
    const auto loads = [&] { return server.count(QStringLiteral("/shop/checkout/get")); };
    ASSERT_EQ(loads(), 1);
    // Two intervals of 2000 ms, which together with the load on opening make 3.
    time.advance(4000);
    EXPECT_EQ(loads(), 3);
    c->setBackground(true);
    // Ten intervals pass without a load while the page is in the background.
    time.advance(20000);
    EXPECT_EQ(loads(), 3);
    // Coming back does not load at once. The next poll comes a full interval later.
    c->setBackground(false);
    EXPECT_EQ(loads(), 3);
    time.advance(2000);
    EXPECT_EQ(loads(), 4);
    // The page learns of the payment by one more poll, the fifth load, and stops on reading it.
    // The minute that follows would hold thirty intervals.
    setRow(0, 0, "state", 3);
    time.advance(2000);
    EXPECT_EQ(loads(), 5);
    time.advance(60000);
    EXPECT_EQ(loads(), 5);
    EXPECT_FALSE(c->watch().polling());
}

TEST_F(ShopPayControllerTest, ClosingThePageStopsItsTimersAndDropsLateAnswers) {
    server.checkout = checkoutOf(Json::array({shopPayOrder("1", Json::array({shopPayRow("801", 5, 1)}))}), 1,
                                 {{"expire_ms", now() + 60000}});
    auto c = open();
    // An expiry one minute ahead keeps the countdown running besides the poll, so two kinds of
    // timer must be stopped.
    EXPECT_TRUE(c->watch().ticking());
    c->onClose();
    // Passes the expiry and sixty poll intervals. The controller still exists here, so onClose()
    // alone must have ended the timers, not the destructor.
    time.advance(120000);
    EXPECT_EQ(server.count(QStringLiteral("/shop/checkout/get")), 1);
    EXPECT_EQ(time.live(), 0);
}

TEST_F(ShopPayControllerTest, FailureTexts) {
    // A known reason picks its own text, while an empty or unknown one such as "weird" reads as
    // other. The message is empty in these rows, so shop.conflict ends at the general failure
    // text.
    const struct {
        const char* key;
        const char* why;
        const char* message;
        const char* text;
    } cases[] = {
        {"shop.crypto_tx_mismatch", "to", "", "shopo_tx_bad_to"},
        {"shop.crypto_tx_mismatch", "not_found", "", "shopo_tx_bad_not_found"},
        {"shop.crypto_tx_mismatch", "", "", "shopo_tx_bad_other"},
        {"shop.crypto_tx_mismatch", "weird", "", "shopo_tx_bad_other"},
        {"shop.qr_changed", "", "", "shopo_qr_changed"},
        {"shop.store_paused_pay", "", "", "shopo_store_paused"},
        {"shop.claim_limit", "", "", "shopo_claim_limit"},
        {"shop.conflict", "", "", "shopo_pay_failed"},
    };
    for (const auto& k : cases) {
        // An empty reason gives args without a why entry, rather than a why that is an empty
        // string.
        const Json args = *k.why ? Json{{"why", k.why}} : Json::object();
        const ShopOrderFailure f(QString::fromLatin1(k.key), QString::fromLatin1(k.message), args);
        EXPECT_EQ(ShopPayController::failText(f), zk::tr(QString::fromLatin1(k.text))) << k.key << " " << k.why;
    }
    // When the key has no text of its own, the server's message is shown as it came.
    EXPECT_EQ(ShopPayController::failText(ShopOrderFailure(QStringLiteral("x"), QStringLiteral("Server says no"), {})),
              QStringLiteral("Server says no"));
    EXPECT_EQ(ShopPayController::ptsFailText(QStringLiteral("risk")), zk::tr(QStringLiteral("shopo_pts_fail_risk")));
    // An empty reason reads as other, so the lookup is not made with a key that ends in nothing.
    EXPECT_EQ(ShopPayController::ptsFailText({}), zk::tr(QStringLiteral("shopo_pts_fail_other")));
}

}  // namespace zk::test
