// The send page's earlier transfers against the test peer: pending records of
// the other net (listed, never restored, cleared after a question), cleared
// transfers asked about before a new one of the same network (on the chain:
// the page shows that one as done and prepares nothing; not found: forgotten;
// uncertain: the user decides, once per page), and a payment code's lock.
#include "features/wallet/send/wallet_send_entry.h"
#include "features/wallet/send/wallet_send_fixture.h"
#include "features/wallet/send/wallet_sent_reports.h"

#include <gtest/gtest.h>

namespace zk::test {
namespace wallet_send_earlier_test {

// Each test drives send pages over the played server and reads three things: the page's phase, the
// account's store and how often the server was asked. bury() puts a retired transfer straight into
// that store, and the page meets it when plan() or again() presses Next, before anything is
// prepared. Other-net records must be saved before the page opens, because its load lists them.
// confirmAnswer is the reply to the next question, so it is set before the call that asks.
class WalletSendEarlierTest : public WalletSendFixture {
protected:
    // A cleared Ether transfer of this account on the main net.
    WalletTombstone bury(const QString& txid) {
        WalletPendingTx record;
        record.network = QStringLiteral("eth");
        record.family = QStringLiteral("evm");
        record.raw = QStringLiteral("0x02aa");
        record.net = QStringLiteral("mainnet");
        record.to = kEvmTo;
        // 10000000000000000 wei at 18 decimals is 0.01 ETH, the same amount the tests type into
        // the form.
        record.amount = QStringLiteral("10000000000000000");
        record.symbol = QStringLiteral("ETH");
        record.decimals = 18;
        record.txid = txid;
        record.savedAt = time.clock.nowMs();
        record.expiresAt = record.savedAt + 1;
        WalletStore state = stores->of(kSn);
        // A tombstone is made out of a saved record, so the record is stored first and then
        // retired. The last entry of the list is taken as the one just made.
        state.setPending(record);
        state.retirePending(record, time.clock.nowMs());
        return state.tombstonesOf(QStringLiteral("eth"), QStringLiteral("mainnet")).last();
    }
    // Presses Next on the form as it stands, while plan() is handed the asset, the address and the
    // amount again.
    std::optional<WalletSendPlan> again(WalletSendController* page) { return await(page->next()); }
};

TEST_F(WalletSendEarlierTest, ACheckedTransferFoundOnTheChainIsShownAsDoneAndNothingIsPreparedAgain) {
    WalletSendController* first = open();
    const std::optional<WalletSendPlan> p = plan(first, "eth", "", kEvmTo, "0.01");
    ASSERT_TRUE(p);
    ASSERT_TRUE(confirmAndSettle(first, *p));
    ASSERT_EQ(first->phase().get(), WalletSendPhase::done);
    // The id is read before close(), after which this page is no longer used.
    const QString sent = first->txid().get();
    close(first);
    // The peer already took this id in the broadcast above, so the lookup for the tombstone finds
    // it.
    bury(sent);

    WalletSendController* page = open();
    // The first transfer has its own prepare in this count, so the check compares against it
    // instead of expecting zero.
    const int prepares = wallet.count(QStringLiteral("/wallet/prepare"));
    EXPECT_FALSE(plan(page, "eth", "", kEvmTo, "0.01"));
    EXPECT_EQ(page->phase().get(), WalletSendPhase::done);
    EXPECT_TRUE(page->prevFound());
    EXPECT_EQ(page->txid().get(), sent);
    EXPECT_EQ(wallet.count(QStringLiteral("/wallet/prepare")), prepares) << "not paid twice";
    // A settled tombstone is dropped; left in place, it would stop the next transfer as well.
    EXPECT_TRUE(stores->of(kSn).tombstonesOf(QStringLiteral("eth"), QStringLiteral("mainnet")).isEmpty());
}

TEST_F(WalletSendEarlierTest, ACallerStillWaitingHearsOfItsTransferOnceWhenItIsFoundOnTheChain) {
    WalletSendController* first = open();
    const std::optional<WalletSendPlan> p = plan(first, "eth", "", kEvmTo, "0.01");
    ASSERT_TRUE(p);
    ASSERT_TRUE(confirmAndSettle(first, *p));
    const QString sent = first->txid().get();
    close(first);
    // The page that saved it for a chat went before it was seen; the user then cleared it.
    WalletSentReports reports;
    QList<WalletTransferOutcome> heard;
    // The key joins the network and the transaction id, so the watcher can be registered without
    // any page being open.
    reports.watch(WalletSentReports::keyOf(QStringLiteral("eth"), sent), [&](const WalletTransferOutcome& o) { heard << o; });
    bury(sent);
    // The first page finds the transfer, reports it and drops the tombstone. The second page has
    // nothing left to ask about, so a second report would mean the watcher was kept after it was
    // told.
    for (int k = 0; k < 2; ++k) {
        WalletSendDeps d = deps();
        d.sentReports = &reports;
        controllers.push_back(std::make_unique<WalletSendController>(std::move(d)));
        WalletSendController* page = controllers.back().get();
        await(page->load());
        plan(page, "eth", "", kEvmTo, "0.01");
        if (k == 0) EXPECT_TRUE(page->prevFound());
    }
    ASSERT_EQ(heard.size(), 1) << "once";
    EXPECT_EQ(heard.first().txid, sent);
    EXPECT_EQ(heard.first().to, kEvmTo);
    EXPECT_EQ(heard.first().amount, QStringLiteral("10000000000000000"));
    EXPECT_EQ(heard.first().net, QStringLiteral("mainnet"));
}

TEST_F(WalletSendEarlierTest, ANotFoundTransferIsForgottenAndAnUncertainOneAsksOncePerPage) {
    // 64 hex digits make a well-formed hash, but the peer never took a transfer with it, so the
    // lookup gives a clear "not found" rather than an uncertain answer.
    bury(QStringLiteral("0x") + QString(64, QLatin1Char('e')));
    WalletSendController* page = open();
    ASSERT_TRUE(plan(page, "eth", "", kEvmTo, "0.01")) << "not on the chain: the new transfer goes on";
    EXPECT_TRUE(stores->of(kSn).tombstonesOf(QStringLiteral("eth"), QStringLiteral("mainnet")).isEmpty());
    close(page);

    const WalletTombstone unknown = bury(QString());  // no id: the chain cannot be asked
    page = open();
    EXPECT_FALSE(plan(page, "eth", "", kEvmTo, "0.01"));
    ASSERT_TRUE(page->tombstone().get());
    // The sequence number tells this tombstone from the one forgotten above, whose other fields
    // are nearly all the same.
    EXPECT_EQ(page->tombstone().get()->seq, unknown.seq);
    EXPECT_EQ(page->phase().get(), WalletSendPhase::form);
    confirmAnswer = false;
    EXPECT_FALSE(await(page->continueDespiteTombstone()));
    EXPECT_TRUE(page->tombstone().get()) << "refused: still shown";
    confirmAnswer = true;
    EXPECT_TRUE(await(page->continueDespiteTombstone()));
    EXPECT_EQ(questions.last(), QStringLiteral("wallet_send_prev_continue"));
    EXPECT_FALSE(page->tombstone().get());
    // Next is pressed with the fields untouched: the page remembers the user's consent, and the
    // form kept its input through both questions.
    ASSERT_TRUE(again(page)) << "passed once, not asked again";
    // One question was refused and one accepted; the Next after them added none.
    EXPECT_EQ(questions.size(), 2);
    EXPECT_EQ(stores->of(kSn).tombstonesOf(QStringLiteral("eth"), QStringLiteral("mainnet")).size(), 1)
        << "an uncertain transfer is kept";
}

TEST_F(WalletSendEarlierTest, APendingRecordOfTheOtherNetIsListedNotRestoredAndClearedAfterTheQuestion) {
    WalletPendingTx record;
    record.network = QStringLiteral("eth");
    record.family = QStringLiteral("evm");
    record.raw = QStringLiteral("0x02bb");
    record.net = QStringLiteral("testnet");
    record.to = kEvmTo;
    record.amount = QStringLiteral("5");
    record.symbol = QStringLiteral("ETH");
    record.decimals = 18;
    record.savedAt = time.clock.nowMs();
    record.expiresAt = record.savedAt + 1;
    // Saved before the page opens, and never retired, so it is a live pending record and not a
    // tombstone.
    stores->of(kSn).setPending(record);
    WalletSendController* page = open();
    EXPECT_EQ(page->phase().get(), WalletSendPhase::form) << "the main net's page restores nothing";
    ASSERT_EQ(page->otherNetPending().get().size(), 1);
    // Pending records are kept per net and network, so the same network on the main net has a
    // different key.
    const QString key = walletPendingKey(QStringLiteral("testnet"), QStringLiteral("eth"));
    confirmAnswer = false;
    await(page->clearOtherNetPending(key));
    EXPECT_EQ(stores->of(kSn).pending().size(), 1);
    confirmAnswer = true;
    await(page->clearOtherNetPending(key));
    EXPECT_EQ(questions.last(), QStringLiteral("wallet_send_pending_clear_title"));
    EXPECT_TRUE(stores->of(kSn).pending().isEmpty());
    // The page's own list follows the store without a reload.
    EXPECT_TRUE(page->otherNetPending().get().isEmpty());
}

TEST_F(WalletSendEarlierTest, APaymentCodesLockNarrowsTheAssetsAndNeedsThePayeesRegisteredAddress) {
    WalletLockTo lock;
    lock.family = QStringLiteral("evm");
    // The lock carries the address in lower case, yet the page must match it to the payee's
    // registered one and show it spelled as kEvmTo.
    lock.address = kEvmTo.toLower();
    lock.network = QStringLiteral("eth");
    lock.decimals = 18;
    lock.symbol = QStringLiteral("ETH");
    WalletSendController* page = open(walletLockedPreset(kPeerSn, QStringLiteral("Mira"), lock));
    ASSERT_EQ(page->phase().get(), WalletSendPhase::form) << page->error().get().toStdString();
    ASSERT_EQ(page->assets().get().size(), 1);
    // The id is the network key, a bar and the token contract, which is empty for the native coin.
    EXPECT_EQ(page->assets().get().first().id(), QStringLiteral("eth|"));
    EXPECT_EQ(page->address().get(), kEvmTo);
    EXPECT_TRUE(page->addressLocked());

    // The symbol and decimals stay in the lock; without a network they must not narrow the list by
    // themselves.
    lock.network.clear();  // the family only: every EVM asset
    page = open(walletLockedPreset(kPeerSn, QStringLiteral("Mira"), lock));
    for (const WalletSendAsset& a : page->assets().get()) EXPECT_EQ(a.network.family, QStringLiteral("evm"));
    EXPECT_GT(page->assets().get().size(), 1);

    // Well formed, so it is refused for not being the payee's and not for its shape.
    lock.address = QStringLiteral("0x") + QString(40, QLatin1Char('3'));
    page = open(walletLockedPreset(kPeerSn, QStringLiteral("Mira"), lock));
    EXPECT_EQ(page->phase().get(), WalletSendPhase::error) << "an address the payee never registered";
}

}  // namespace wallet_send_earlier_test
}  // namespace zk::test

namespace zk::test {
namespace wallet_send_earlier_test {

TEST_F(WalletSendEarlierTest, ASavedTransferTheUserClearsBecomesATombstoneAfterTheQuestionAndIsAskedAboutNextTime) {
    WalletSendController* page = open();
    const std::optional<WalletSendPlan> p = plan(page, "eth", "", kEvmTo, "0.01");
    ASSERT_TRUE(p);
    // Fails only the next broadcast, after the transfer was signed and saved, which is what leaves
    // a record to retry or clear.
    wallet.failNext.insert(QStringLiteral("broadcast"), QStringLiteral("wallet.upstream"));
    ASSERT_TRUE(confirmAndSettle(page, *p));
    ASSERT_EQ(page->phase().get(), WalletSendPhase::retry);
    confirmAnswer = false;
    await(page->clearPendingByUser());
    EXPECT_EQ(page->phase().get(), WalletSendPhase::retry) << "refused: the transfer stays";
    EXPECT_EQ(stores->of(kSn).pending().size(), 1);
    confirmAnswer = true;
    await(page->clearPendingByUser());
    EXPECT_EQ(questions.last(), QStringLiteral("wallet_send_pending_clear_title"));
    EXPECT_TRUE(stores->of(kSn).pending().isEmpty());
    ASSERT_EQ(stores->of(kSn).tombstonesOf(QStringLiteral("eth"), QStringLiteral("mainnet")).size(), 1);
    // It never reached the server: the next transfer asks, finds nothing and goes on.
    ASSERT_TRUE(plan(page, "eth", "", kEvmTo, "0.01"));
    // The single status request belongs to the tombstone; neither the failed broadcast nor the
    // clearing asked for one.
    EXPECT_EQ(wallet.count(QStringLiteral("/wallet/tx/status")), 1);
    EXPECT_TRUE(stores->of(kSn).tombstonesOf(QStringLiteral("eth"), QStringLiteral("mainnet")).isEmpty());
}

}  // namespace wallet_send_earlier_test
}  // namespace zk::test
