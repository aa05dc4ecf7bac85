// Broadcast outcomes of a transfer restored from its saved record (an attempt
// that is not the first): an expired one is retired and the form is filled
// again with the same transfer so that it can be signed anew; a vanished
// network moves the record aside and the page starts afresh.
#include "features/wallet/send/wallet_send_fixture.h"

namespace zk::test {
namespace wallet_send_restored_outcomes_test {

class WalletSendRestoredOutcomesTest : public WalletSendFixture {
protected:
    // A transfer saved by a first attempt that never got an answer, and the page opened again over it.
    WalletSendController* restored(const char* amount) {
        WalletSendController* page = open();
        const std::optional<WalletSendPlan> p = plan(page, "eth", "", kEvmTo, amount);
        if (!p) return nullptr;
        wallet.failNext.insert(QStringLiteral("broadcast"), QStringLiteral("wallet.upstream"));
        if (!confirmAndSettle(page, *p) || page->phase().get() != WalletSendPhase::retry) return nullptr;
        close(page);
        WalletSendController* again = open();
        return again->phase().get() == WalletSendPhase::retry && again->restored().get() ? again : nullptr;
    }
};

TEST_F(WalletSendRestoredOutcomesTest, AnExpiredRestoredTransferIsRetiredAndTheFormFilledAgain) {
    WalletSendController* page = restored("0.05");
    ASSERT_TRUE(page);
    ASSERT_EQ(stores->of(kSn).pending().size(), 1);
    wallet.failNext.insert(QStringLiteral("broadcast"), QStringLiteral("wallet.tx_expired"));
    await(page->retrySend());
    ASSERT_TRUE(spinUntil([page] { return page->phase().get() == WalletSendPhase::form; }));
    ASSERT_EQ(page->phase().get(), WalletSendPhase::form);
    EXPECT_EQ(page->formError().get(), zk::tr(QStringLiteral("wallet_send_tx_expired")));
    EXPECT_TRUE(stores->of(kSn).pending().isEmpty());
    EXPECT_EQ(stores->of(kSn).tombstones().size(), 1);
    EXPECT_FALSE(page->restored().get());
    ASSERT_TRUE(page->asset().get());
    EXPECT_EQ(page->asset().get()->id(), QStringLiteral("eth|"));
    EXPECT_EQ(page->address().get(), kEvmTo);
    EXPECT_EQ(page->amount().get(), QStringLiteral("0.05"));
    EXPECT_TRUE(wallet.broadcasts.isEmpty());
    // The refilled form signs the same transfer anew.
    const std::optional<WalletSendPlan> again = await(page->next());
    ASSERT_TRUE(again) << page->formError().get().toStdString();
    ASSERT_TRUE(confirmAndSettle(page, *again));
    EXPECT_EQ(page->phase().get(), WalletSendPhase::done);
    EXPECT_EQ(wallet.broadcasts.size(), 1);
}

TEST_F(WalletSendRestoredOutcomesTest, AVanishedNetworkMovesTheRestoredRecordAsideAndStartsAfresh) {
    WalletSendController* page = restored("0.04");
    ASSERT_TRUE(page);
    wallet.failNext.insert(QStringLiteral("broadcast"), QStringLiteral("wallet.network_gone"));
    await(page->retrySend());
    ASSERT_TRUE(spinUntil([page] { return page->phase().get() == WalletSendPhase::form; }));
    EXPECT_EQ(page->phase().get(), WalletSendPhase::form);
    EXPECT_FALSE(page->restored().get());
    EXPECT_EQ(page->attempts(), 0);
    const QList<WalletPendingTx> pending = stores->of(kSn).pending();
    ASSERT_EQ(pending.size(), 1);
    EXPECT_TRUE(pending.first().net.isEmpty()) << "kept without a net";
    EXPECT_TRUE(wallet.broadcasts.isEmpty());
}

}  // namespace wallet_send_restored_outcomes_test
}  // namespace zk::test
