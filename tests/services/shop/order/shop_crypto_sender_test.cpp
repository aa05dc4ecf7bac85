// A wallet report through the crypto sender on manual time: a report unlike
// its target is neither recorded nor submitted but kept in the store as a
// warning with its hash, which a later sender finds again; a matching one is
// recorded, submitted, retried 3, 10 and 30 s after failures (waiting while
// the app is in the background), and leaves the store once taken or refused
// for good.
#include "services/shop/order/shop_crypto_sender.h"

#include "core/net/app_lifecycle.h"
#include "services/shop/order/shop_order_failure.h"
#include "support/manual_time.h"
#include "support/test_util.h"

#include <gtest/gtest.h>

namespace zk::test {

namespace shop_crypto_sender_test_detail {

const QString kTo = QStringLiteral("0x52908400098527886E0F7030069857D2E4169EE7");
const QString kTx = QStringLiteral("0x") + QString(64, u'b');

struct SenderFixture {
    ManualTime manual;
    TimeSource time = manual.source();
    QHash<QString, Json> values;
    ShopCryptoSentStore store{storeDeps()};
    QStringList submitted;
    // Each submission answers with the next failure, or success when none is left.
    QList<std::optional<ShopOrderFailure>> failures;
    AppLifecycle lifecycle{time.clock};
    ShopCryptoSender sender{senderDeps()};

    ShopCryptoSentDeps storeDeps() {
        ShopCryptoSentDeps d;
        d.device = [this](const QString& key) {
            ShopLocalStore slot;
            slot.read = [this, key] { return values.value(key); };
            slot.write = [this, key](const Json& v) { v.is_null() ? (void)values.remove(key) : (void)values.insert(key, v); };
            return slot;
        };
        d.owner = [] { return QStringLiteral("guest"); };  // memory only: the store's own tests cover sealing
        d.clock = time.clock;
        return d;
    }
    ShopCryptoSenderDeps senderDeps() {
        ShopCryptoSenderDeps d;
        d.store = &store;
        d.time = &time;
        d.lifecycle = &lifecycle;
        d.submit = [this](ShopCryptoSent sent) -> QCoro::Task<ShopCryptoSubmitRes> {
            submitted << sent.tx;
            if (!failures.isEmpty()) {
                std::optional<ShopOrderFailure> f = failures.takeFirst();
                if (f) throw *f;
            }
            co_return ShopCryptoSubmitRes{8, "400", "1000"};
        };
        return d;
    }
    ShopSentReport report() const {
        ShopSentReport r;
        r.merchantid = "7";
        r.orderid = "8";
        r.payid = "9";
        r.intentid = "44";
        r.target = WalletMerchantPay{"eth", "", "ETH", kTo, "1000", "Shop", 18};
        r.outcome.family = "evm";
        r.outcome.network = "eth";
        r.outcome.amount = "1000";
        r.outcome.to = kTo.toLower();  // the same EVM address in another case
        r.outcome.txid = " " + kTx + " ";
        return r;
    }
    QStringList storedPayids() { return await(store.read()).keys(); }
    void settle() { QCoreApplication::processEvents(); }
    ShopSentState state() const { return sender.entry("9")->state; }
};

ShopOrderFailure offline() { return ShopOrderFailure({}, "offline", Json::object()); }
ShopOrderFailure mismatch(const char* why) { return ShopOrderFailure("shop.crypto_tx_mismatch", {}, Json{{"why", why}}); }

}  // namespace shop_crypto_sender_test_detail

using namespace shop_crypto_sender_test_detail;

TEST(ShopCryptoSenderTest, ReportUnlikeItsTargetWarnsWithItsHashAndRecordsNothing) {
    struct Case {
        const char* name;
        std::function<void(ShopSentReport&)> change;
    };
    const QList<Case> cases{
        {"amount with leading zeros", [](ShopSentReport& r) { r.outcome.amount = "01000"; }},
        {"another network", [](ShopSentReport& r) { r.outcome.network = "base"; }},
        {"another address", [](ShopSentReport& r) { r.outcome.to = "0x" + QString(40, u'1'); }},
        {"a 31-character hash", [](ShopSentReport& r) { r.outcome.txid = QString(31, u'a'); }},
    };
    for (const Case& c : cases) {
        SenderFixture f;
        ShopSentReport r = f.report();
        c.change(r);
        QString warned;
        QObject frame;  // dies before the locals the lambdas below write, and ends their connections
        QObject::connect(&f.sender, &ShopCryptoSender::mismatched, &frame,
                         [&](const QString&, const QString& tx) { warned = tx; });
        EXPECT_FALSE(f.sender.onSent(r)) << c.name;
        f.settle();
        EXPECT_TRUE(f.submitted.isEmpty()) << c.name;
        EXPECT_TRUE(f.storedPayids().isEmpty()) << c.name;
        EXPECT_FALSE(f.sender.entry("9")) << c.name;
        EXPECT_EQ(f.sender.mismatchOf("9"), r.outcome.txid.trimmed()) << c.name;
        EXPECT_EQ(warned, r.outcome.txid.trimmed()) << c.name;
    }
}

// The warning outlives the sender that heard it (the app's next run): a sender
// over the same store shows it for the page's row, until a hash typed by hand
// clears it from the store too.
TEST(ShopCryptoSenderTest, AReportUnlikeItsTargetIsFoundAgainByTheNextSender) {
    SenderFixture f;
    ShopSentReport r = f.report();
    r.outcome.amount = "999";
    EXPECT_FALSE(f.sender.onSent(r));
    f.settle();
    EXPECT_TRUE(f.storedPayids().isEmpty());

    ShopCryptoSender next(f.senderDeps());
    EXPECT_FALSE(next.hasMismatch("9"));
    await(next.resumeRows({"8"}));
    EXPECT_FALSE(next.hasMismatch("9")) << "another page's row";
    await(next.resumeRows({"9"}));
    EXPECT_TRUE(next.hasMismatch("9"));
    EXPECT_EQ(next.mismatchOf("9"), kTx);
    EXPECT_TRUE(next.entry("9") == std::nullopt) << "nothing to submit";

    next.clearMismatch("9");
    f.settle();
    ShopCryptoSender third(f.senderDeps());
    await(third.resumeRows({"9"}));
    EXPECT_FALSE(third.hasMismatch("9"));
    EXPECT_TRUE(f.submitted.isEmpty());
}

TEST(ShopCryptoSenderTest, MatchingReportIsRecordedSubmittedAndLeavesTheStoreWhenTaken) {
    SenderFixture f;
    std::optional<ShopCryptoSubmitRes> taken;
    QObject frame;  // dies before the locals the lambdas below write, and ends their connections
    QObject::connect(&f.sender, &ShopCryptoSender::accepted, &frame,
                     [&](const QString&, const ShopCryptoSubmitRes& res) { taken = res; });
    f.failures = {offline()};
    ASSERT_TRUE(f.sender.onSent(f.report()));
    ASSERT_TRUE(spinUntil([&] { return f.state() == ShopSentState::failed; }));
    EXPECT_EQ(f.submitted, QStringList{kTx});  // trimmed
    EXPECT_EQ(f.storedPayids(), QStringList{"9"});
    EXPECT_EQ(f.sender.entry("9")->sent.amt, "1000");

    f.manual.advance(3000);
    ASSERT_TRUE(spinUntil([&] { return f.state() == ShopSentState::done; }));
    EXPECT_TRUE(f.storedPayids().isEmpty());
    ASSERT_TRUE(taken);
    EXPECT_EQ(taken->need, "1000");
    EXPECT_EQ(f.sender.entry("9")->answer, taken);
}

TEST(ShopCryptoSenderTest, RetriesAfterThreeTenAndThirtySecondsThenWaitsForTheBuyer) {
    SenderFixture f;
    f.failures = {offline(), offline(), offline(), offline(), offline()};
    f.sender.onSent(f.report());
    const auto submitsAfter = [&](qint64 ms) {
        f.manual.advance(ms);
        f.settle();
        return f.submitted.size();
    };
    ASSERT_TRUE(spinUntil([&] { return f.submitted.size() == 1; }));
    EXPECT_EQ(submitsAfter(2999), 1);
    EXPECT_EQ(submitsAfter(1), 2);
    EXPECT_EQ(submitsAfter(9999), 2);
    EXPECT_EQ(submitsAfter(1), 3);
    EXPECT_EQ(submitsAfter(29999), 3);
    EXPECT_EQ(submitsAfter(1), 4);
    EXPECT_EQ(submitsAfter(600000), 4);  // no fourth retry
    EXPECT_EQ(f.state(), ShopSentState::failed);
    EXPECT_FALSE(f.sender.retryPending("9"));
    EXPECT_EQ(f.storedPayids(), QStringList{"9"});  // kept for the next flush

    f.sender.resubmit("9");  // a new series
    ASSERT_TRUE(spinUntil([&] { return f.submitted.size() == 5; }));
    EXPECT_EQ(submitsAfter(3000), 6);
    EXPECT_EQ(f.state(), ShopSentState::done);
}

TEST(ShopCryptoSenderTest, RefusalForGoodRejectsAndPendingRetries) {
    SenderFixture f;
    f.failures = {mismatch("pending"), mismatch("amount")};
    f.sender.onSent(f.report());
    ASSERT_TRUE(spinUntil([&] { return f.state() == ShopSentState::failed; }));
    EXPECT_TRUE(f.sender.retryPending("9"));
    f.manual.advance(3000);
    ASSERT_TRUE(spinUntil([&] { return f.state() == ShopSentState::rejected; }));
    EXPECT_EQ(f.sender.entry("9")->note, "shopo_tx_bad_amount");
    EXPECT_TRUE(f.storedPayids().isEmpty());
    EXPECT_FALSE(f.sender.retryPending("9"));
}

TEST(ShopCryptoSenderTest, RetryDueInTheBackgroundWaitsForTheAppToComeBack) {
    SenderFixture f;
    f.failures = {offline()};
    f.sender.onSent(f.report());
    ASSERT_TRUE(spinUntil([&] { return f.state() == ShopSentState::failed; }));
    f.lifecycle.applicationStateChanged(Qt::ApplicationHidden);
    f.manual.advance(3000);
    f.settle();
    EXPECT_EQ(f.submitted.size(), 1);
    EXPECT_TRUE(f.sender.retryPending("9"));
    f.lifecycle.applicationStateChanged(Qt::ApplicationActive);
    ASSERT_TRUE(spinUntil([&] { return f.state() == ShopSentState::done; }));
    EXPECT_EQ(f.submitted.size(), 2);
}

TEST(ShopCryptoSenderTest, ResumesStoredPaymentsOfThePagesRowsOnly) {
    SenderFixture f;
    const ShopCryptoSent mine{"5", "7", "8", "44", kTx, 1, 6, "1000"};
    const ShopCryptoSent other{"6", "7", "8", "45", "0x" + QString(64, u'c'), 1, 6, "1000"};
    await(f.store.put(mine));
    await(f.store.put(other));
    await(f.sender.resumeRows({"5"}));
    ASSERT_TRUE(spinUntil([&] { return f.sender.entry("5") && f.sender.entry("5")->state == ShopSentState::done; }));
    EXPECT_FALSE(f.sender.entry("6"));
    EXPECT_EQ(f.storedPayids(), QStringList{"6"});
    await(f.sender.resumeRows({"5"}));  // held already: not submitted again
    f.settle();
    EXPECT_EQ(f.submitted, QStringList{kTx});
}

}  // namespace zk::test
