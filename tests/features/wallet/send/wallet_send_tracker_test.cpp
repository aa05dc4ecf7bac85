// The tracker alone, handed what the signer signed: the record reaches the
// disk before the server sees the transaction, a save that fails or finds the
// bucket taken broadcasts nothing and waits on the retry page, and a transfer
// saved before a restart is restored and sent again with the same bytes.
#include "features/wallet/send/wallet_send_parts_fixture.h"

namespace zk::test {
namespace wallet_send_tracker_test {

// Signs with the signer part, hands the transfer to the tracker and follows it through saving,
// broadcasting and retrying. The signer's callback calls start(), after which a test either calls
// broadcast() or puts the record into the store itself and restores it on new parts. Results are
// read from the page's phase, the store's pending records and the count of broadcast requests.
class WalletSendTrackerTest : public WalletSendPartsFixture {
protected:
    // Signs 0.01 ETH to the second address and hands it to the tracker.
    std::optional<WalletSignedTransfer> signAndStart(WalletSendParts& parts) {
        const std::optional<WalletSendPlan> p = prepare(parts, "eth", "", kEvmTo, "0.01");
        EXPECT_TRUE(p);
        if (!p) return std::nullopt;
        typed << kPassword;
        WalletSendTracker* tracker = parts.tracker.get();
        // start() runs inside the signer's callback, so the tracker already has the transfer when
        // sign() returns. Nothing is broadcast until the test asks for it.
        return await(parts.signer->sign(p->serial, [tracker](const WalletSignedTransfer& t) { tracker->start(t); }));
    }
};

// One reason why the record cannot be saved, with the key of the message that the page must then
// show.
struct SaveCase {
    const char* name;
    bool flushFails;
    bool occupied;
    const char* error;
};

TEST_F(WalletSendTrackerTest, ATransferThatCannotBeSavedIsNotBroadcastUntilItIs) {
    const std::vector<SaveCase> cases{
        {"the flush fails", true, false, "wallet_send_save_failed"},
        {"the bucket holds another", false, true, "wallet_send_save_occupied"},
    };
    for (const SaveCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<WalletSendParts> parts = makeParts();
        ASSERT_TRUE(parts);
        const std::optional<WalletSignedTransfer> signedTransfer = signAndStart(*parts);
        ASSERT_TRUE(signedTransfer);
        WalletPendingTx other = signedTransfer->record;
        // The copy differs from the signed record in its bytes alone, so it stands for another
        // transfer in the same place.
        other.raw = QStringLiteral("0x02aa");
        if (c.occupied) stores->of(kSn).setPending(other);
        flushFails = c.flushFails;
        // The fake wallet serves both cases, so requests are compared with this starting count and
        // not with zero.
        const int broadcastsBefore = wallet.count(QStringLiteral("/wallet/broadcast"));
        await(parts->tracker->broadcast());
        WalletSendTracker& tracker = *parts->tracker;
        EXPECT_EQ(parts->context.phase().get(), WalletSendPhase::retry);
        EXPECT_EQ(tracker.sendError().get(), zk::tr(QString::fromLatin1(c.error)));
        EXPECT_TRUE(tracker.saveFailed());
        EXPECT_TRUE(tracker.holdsSigned());
        EXPECT_EQ(wallet.count(QStringLiteral("/wallet/broadcast")), broadcastsBefore);
        if (c.occupied) {
            EXPECT_EQ(stores->of(kSn).pending().first().raw, other.raw) << "the other record stays";
            // Frees the place; the retry below has to save the record before it may broadcast.
            stores->of(kSn).clearPending(other.key());
        }
        flushFails = false;
        await(tracker.retry());
        EXPECT_EQ(parts->context.phase().get(), WalletSendPhase::done);
        EXPECT_EQ(wallet.count(QStringLiteral("/wallet/broadcast")), broadcastsBefore + 1);
        EXPECT_FALSE(tracker.txid().get().isEmpty());
        EXPECT_TRUE(stores->of(kSn).pending().isEmpty());
        EXPECT_TRUE(stores->of(kSn).hasSentTo(QStringLiteral("evm"), kEvmTo, QStringLiteral("mainnet")));
    }
}

TEST_F(WalletSendTrackerTest, ASavedTransferIsRestoredAndSentAgainWithTheSameBytes) {
    std::unique_ptr<WalletSendParts> first = makeParts();
    ASSERT_TRUE(first);
    const std::optional<WalletSignedTransfer> signedTransfer = signAndStart(*first);
    ASSERT_TRUE(signedTransfer);
    // Stored by hand because broadcast() is not called on the first parts.
    stores->of(kSn).setPending(signedTransfer->record);
    first.reset();  // the app ended before the broadcast

    const int signsBefore = signs;
    std::unique_ptr<WalletSendParts> parts = makeParts();
    ASSERT_TRUE(parts);
    ASSERT_TRUE(parts->tracker->restore());
    EXPECT_EQ(parts->context.phase().get(), WalletSendPhase::retry);
    EXPECT_TRUE(parts->tracker->restored().get());
    // The restored transfer counts as one attempt already, though the first parts never called
    // broadcast().
    EXPECT_EQ(parts->tracker->attempts(), 1);
    ASSERT_TRUE(parts->tracker->pending().get());
    EXPECT_EQ(parts->tracker->pending().get()->raw, signedTransfer->raw);
    await(parts->tracker->retry());
    EXPECT_EQ(parts->context.phase().get(), WalletSendPhase::done);
    ASSERT_EQ(wallet.broadcasts.size(), 1);
    // The count was taken after the first signing, so an equal value shows that the retry reused
    // the saved bytes.
    EXPECT_EQ(signs, signsBefore) << "nothing is signed anew";
    EXPECT_TRUE(stores->of(kSn).pending().isEmpty());
}

}  // namespace wallet_send_tracker_test
}  // namespace zk::test
