// The send controller against the test peer and the real vault: coins and
// tokens of every family prepared, confirmed with the password, signed,
// checked, saved and broadcast once; a wrong password; the broadcast outcomes;
// a save that fails; a restart that broadcasts the saved bytes again without
// signing anew. Signed transactions that are not the request: the signer's test.
#include "features/wallet/send/wallet_send_fixture.h"

#include "core/text/big_int.h"
#include "platform/wallet_core/wallet_tron.h"

namespace zk::test {
namespace wallet_send_controller_test {

// Drives the send page from the form to where a transfer ends. In the usual path open() gives a
// page, plan() a WalletSendPlan, and confirmAndSettle() takes that plan through the password,
// signing, saving and broadcast; the page's phase then tells the result: form, retry or done.
// Faults are switched on through the fixture (failNext, flushFails, typed) after the plan exists,
// so that they hit the confirmation and not the form. The saved record in stores->of(kSn) outlives
// a page, which is how a second page can resume the first one's transfer. The WalletSendRulesTest
// cases at the end call the plain rule functions without a page.
class WalletSendControllerTest : public WalletSendFixture {};

// One transfer to run from form to broadcast. The amount is what a user types, in whole coins, and
// units is the same sum in the smallest unit, so a row also fixes the decimals: 1.5 with 6
// decimals is 1500000, and 0.01 with 18 decimals is 10000000000000000.
struct SendCase {
    const char* name;
    const char* network;
    // An empty contract selects the network's own coin instead of a token.
    const char* contract;
    QString to;
    const char* amount;
    const char* units;  // what reaches the vault
};

// All rows share one fixture, so its counters and the peer's broadcast list keep growing from row
// to row. A new row must therefore also raise the expected number of password prompts at the end.
TEST_F(WalletSendControllerTest, EveryFamilysCoinAndTokenIsSignedCheckedSavedAndBroadcastOnce) {
    const std::vector<SendCase> cases{
        {"eth", "eth", "", kEvmTo, "0.01", "10000000000000000"},
        {"usdt on eth", "eth", "0xdAC17F958D2ee523a2206206994597C13D831ec7", kEvmTo, "1.5", "1500000"},
        {"trx", "tron", "", kTronTo, "2", "2000000"},
        {"usdt on tron", "tron", "TR7NHqjeKQxGTCi8q8ZY4pL8otSzgjLj6t", kTronTo, "1", "1000000"},
        {"btc", "btc", "", kBtcTo, "0.001", "100000"},
        {"sol", "sol", "", kSolTo, "0.1", "100000000"},
        {"usdc on sol, new token account", "sol", "EPjFWdd5AufqSSqeM2qN1xzybapC8G4wEGGkZwyTDt1v", kSolTo, "1", "1000000"},
    };
    for (const SendCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::optional<WalletTransferOutcome> sent;
        WalletSendPreset preset;
        // Stores the outcome that the page reports to its opener, so that it can be compared with
        // what the page itself shows. The optional is declared inside the loop, so a report from
        // an earlier row cannot satisfy this one.
        preset.onSent = [&](const WalletTransferOutcome& o) { sent = o; };
        WalletSendController* page = open(preset);
        ASSERT_EQ(page->phase().get(), WalletSendPhase::form) << page->error().get().toStdString();
        // The list still holds the broadcasts of earlier rows, so the row is judged by growth:
        // exactly one more than here means it was sent, and not sent twice.
        const qsizetype before = wallet.broadcasts.size();
        const std::optional<WalletSendPlan> p = plan(page, c.network, c.contract, c.to, c.amount);
        ASSERT_TRUE(p) << page->formError().get().toStdString();
        EXPECT_EQ(p->amount(), QString::fromLatin1(c.units));
        EXPECT_FALSE(p->shortfall);
        // Applies to the token row on Solana only: *c.contract is the first character, which is
        // the terminating zero for the coin row. The recipient has no account for this token yet,
        // so the request must also create one.
        if (QLatin1String(c.network) == QLatin1String("sol") && *c.contract)
            EXPECT_TRUE(std::get<wallet::SolanaTransferRequest>(p->request).createAta);
        ASSERT_TRUE(confirmAndSettle(page, *p)) << page->confirmError().get().toStdString();
        ASSERT_EQ(page->phase().get(), WalletSendPhase::done) << page->sendError().get().toStdString();
        ASSERT_EQ(wallet.broadcasts.size(), before + 1);
        // The peer's own id for the transaction is compared with the page's, so the page cannot
        // pass by showing an id that belongs to other bytes.
        const QString peerTxid = QString::fromStdString(wallet.broadcasts.last()["txid"].get<std::string>());
        EXPECT_EQ(page->txid().get(), peerTxid);
        EXPECT_FALSE(page->txid().get().isEmpty());
        ASSERT_TRUE(sent);
        EXPECT_EQ(sent->txid, page->txid().get());
        EXPECT_EQ(sent->amount, QString::fromLatin1(c.units));
        EXPECT_TRUE(stores->of(kSn).pending().isEmpty()) << "the record goes once the server took it";
        // The memory of having paid this recipient is kept apart from the pending record: it is
        // there although the record has just been removed. It is looked up by family, recipient
        // and net.
        EXPECT_TRUE(stores->of(kSn).hasSentTo(p->family(), p->recipient(), QStringLiteral("mainnet")));
        EXPECT_GE(flushes, 1) << "the record reached the disk before the broadcast";
        EXPECT_TRUE(page->txUrl().has_value());
        // Asks the peer for the id the page shows, as a later status query would, and expects it
        // to be found.
        const Result status = await(repo->txStatus(QString::fromLatin1(c.network), page->txid().get(), WalletNet::mainnet));
        ASSERT_TRUE(status.value());
        EXPECT_EQ((*status.value())["state"], "known");
        close(page);
    }
    // One password prompt for each of the seven rows. More would mean that a row asked twice,
    // fewer that something was signed without asking.
    EXPECT_EQ(asked, 7);
}

TEST_F(WalletSendControllerTest, AWrongPasswordKeepsTheSheetOpenAndTheRightOneSigns) {
    WalletSendController* page = open();
    const std::optional<WalletSendPlan> p = plan(page, "eth", "", kEvmTo, "0.02");
    ASSERT_TRUE(p);
    // The sheet takes these in order: the first is refused, the second accepted within the same
    // confirmation.
    typed << QStringLiteral("not it") << kPassword;
    ASSERT_TRUE(confirmAndSettle(page, *p));
    // One answer for each password tried. The error text keeps the sheet open, and an empty string
    // means the password was accepted.
    EXPECT_EQ(sheetAnswers, (QStringList{zk::tr(QStringLiteral("wallet_password_wrong")), QString()}));
    EXPECT_EQ(page->phase().get(), WalletSendPhase::done);
    EXPECT_EQ(wallet.broadcasts.size(), 1);
}

TEST_F(WalletSendControllerTest, ALeftSheetSignsNothingAndThePlanStays) {
    WalletSendController* page = open();
    const std::optional<WalletSendPlan> p = plan(page, "eth", "", kEvmTo, "0.02");
    ASSERT_TRUE(p);
    // With no password queued the sheet ends without one, which stands for the user leaving it.
    typed.clear();
    EXPECT_FALSE(await(page->confirm(p->serial)));
    // Leaving is a choice and not a failure: no error text, the busy flag down again and the plan
    // kept, so the same plan can be confirmed later.
    EXPECT_TRUE(page->confirmError().get().isEmpty());
    EXPECT_FALSE(page->confirming().get());
    EXPECT_TRUE(page->plan().get());
    EXPECT_EQ(signs, 0);
    // confirm() accepts only the serial of the plan on the page, so a confirmation meant for
    // another plan does nothing.
    EXPECT_FALSE(await(page->confirm(p->serial + 1))) << "not the current plan";
}

// Takes the real signed output of one transfer and changes one thing at a time, so each refusal
// below can be traced to the id, the signature or the sender.
TEST_F(WalletSendControllerTest, TheTronCheckTiesTheIdTheBytesAndTheSignature) {
    WalletSendController* page = open();
    const std::optional<WalletSendPlan> p = plan(page, "tron", "", kTronTo, "2");
    ASSERT_TRUE(p);
    // A reference into p, which lives until the end of the test; the changed variants below are
    // made on copies.
    const auto& request = std::get<wallet::TronTransferRequest>(p->request);
    typed << kPassword;
    QString raw;
    // The hook sees the signed text before the controller checks it. It is returned unchanged, so
    // the transfer itself still goes through.
    alterSigned = [&raw](QString out) {
        raw = out;
        return out;
    };
    ASSERT_TRUE(confirmAndSettle(page, *p));
    ASSERT_FALSE(raw.isEmpty());
    EXPECT_TRUE(walletTronSignedTied(request, raw));
    Json json = Json::parse(raw.toStdString());
    Json otherId = json;
    // This has the right length for an id, 64 hex digits, so it is refused because it does not
    // match the transaction's bytes and not because of its shape.
    otherId["txID"] = std::string(64, 'a');
    EXPECT_FALSE(walletTronSignedTied(request, QString::fromStdString(otherId.dump())));
    Json noSig = json;
    noSig["signature"] = Json::array();
    EXPECT_FALSE(walletTronSignedTied(request, QString::fromStdString(noSig.dump())));
    wallet::TronTransferRequest otherFrom = request;
    // The signed bytes stay valid in themselves here; only the expected sender differs from the
    // address that the signature recovers to.
    otherFrom.from = kTronTo;
    EXPECT_FALSE(walletTronSignedTied(otherFrom, raw)) << "the signature must recover the sender";
    EXPECT_FALSE(walletTronSignedTied(request, QStringLiteral("not json")));
    // The final id is the checked txID.
    EXPECT_EQ(page->txid().get(), QString::fromStdString(json["txID"].get<std::string>()));
}

// The expected end of a first broadcast that fails with the given server key. recordStays and
// tombstone describe the store afterwards, and formError is a translation key, empty where the
// page goes to retry instead of back to the form.
struct OutcomeCase {
    const char* name;
    const char* key;
    WalletSendPhase phase;
    bool recordStays;
    bool tombstone;
    const char* formError;
};

// A clear refusal returns to the form and drops the record, since the transfer did not happen. An
// unclear failure keeps the record, because the server may have passed the bytes on before the
// error. An expired transaction returns to the form too, but leaves a tombstone.
TEST_F(WalletSendControllerTest, EachBroadcastOutcomeOfAFirstAttempt) {
    const std::vector<OutcomeCase> cases{
        {"rejected", "wallet.rejected", WalletSendPhase::form, false, false, "wallet.rejected"},
        {"invalid amount", "wallet.invalid_amount", WalletSendPhase::form, false, false, "wallet.invalid_amount"},
        {"expired", "wallet.tx_expired", WalletSendPhase::form, false, true, "wallet_send_tx_expired"},
        {"upstream", "wallet.upstream", WalletSendPhase::retry, true, false, ""},
        {"network gone", "wallet.network_gone", WalletSendPhase::retry, true, false, ""},
    };
    for (const OutcomeCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The upstream and network cases leave a record behind. Without this the next page would
        // open on that saved transfer instead of on an empty form.
        stores->of(kSn).clear();
        WalletSendController* page = open();
        const std::optional<WalletSendPlan> p = plan(page, "eth", "", kEvmTo, "0.03");
        ASSERT_TRUE(p);
        // Set once the plan is ready, so that it is the broadcast that fails and not the
        // preparation.
        wallet.failNext.insert(QStringLiteral("broadcast"), QString::fromLatin1(c.key));
        ASSERT_TRUE(confirmAndSettle(page, *p));
        // When the network is gone the page loads again after the confirmation has settled, so its
        // phase is read only when that load is over.
        ASSERT_TRUE(spinUntil([page] { return page->phase().get() != WalletSendPhase::loading; }));
        const QList<WalletPendingTx> pending = stores->of(kSn).pending();
        // This key has its own expectations in place of the row's phase: the reloaded page is back
        // on the form, while the record is still kept, now with an empty net.
        if (QLatin1String(c.key) == QLatin1String("wallet.network_gone")) {
            // The record moves to the bucket without net; this net's page loads afresh.
            EXPECT_EQ(page->phase().get(), WalletSendPhase::form);
            ASSERT_EQ(pending.size(), 1);
            EXPECT_TRUE(pending.first().net.isEmpty());
        } else {
            EXPECT_EQ(page->phase().get(), c.phase);
            EXPECT_EQ(pending.size(), c.recordStays ? 1 : 0);
        }
        EXPECT_EQ(stores->of(kSn).tombstones().size(), c.tombstone ? 1 : 0);
        EXPECT_EQ(page->formError().get(), zk::tr(QString::fromLatin1(c.formError)));
        // A refused or failed broadcast does not enter this list; it holds what the peer accepted.
        EXPECT_TRUE(wallet.broadcasts.isEmpty());
        close(page);
    }
}

// The signed bytes must be on disk before they are sent. Otherwise a crash after the broadcast
// would lose every trace of the transfer, and the user might pay again.
TEST_F(WalletSendControllerTest, AFailedSaveBroadcastsNothingAndWaitsOnTheRetryPage) {
    WalletSendController* page = open();
    const std::optional<WalletSendPlan> p = plan(page, "eth", "", kEvmTo, "0.01");
    ASSERT_TRUE(p);
    flushFails = true;
    // True although the transfer is not sent: the confirmation covers the password and signing,
    // while the failed save shows in the phase and in sendError.
    ASSERT_TRUE(confirmAndSettle(page, *p));
    EXPECT_EQ(page->phase().get(), WalletSendPhase::retry);
    EXPECT_EQ(page->sendError().get(), zk::tr(QStringLiteral("wallet_send_save_failed")));
    EXPECT_TRUE(page->saveFailed());
    // Counts requests to the path and not accepted broadcasts, so it proves that the server was
    // not even asked.
    EXPECT_EQ(wallet.count(QStringLiteral("/wallet/broadcast")), 0);
    flushFails = false;
    // Once saving works again, the same page finishes the transfer without a new confirmation.
    await(page->retrySend());
    EXPECT_EQ(page->phase().get(), WalletSendPhase::done);
    EXPECT_EQ(wallet.broadcasts.size(), 1);
}

// Overwriting the record would lose the only copy of another transfer's signed bytes, which may
// already be on their way. The new transfer has to wait instead.
TEST_F(WalletSendControllerTest, AnOccupiedBucketIsNotOverwritten) {
    WalletPendingTx other;
    other.network = QStringLiteral("eth");
    other.family = QStringLiteral("evm");
    other.raw = QStringLiteral("0x02aa");
    other.net = QStringLiteral("mainnet");
    other.to = kEvmTo;
    other.amount = QStringLiteral("1");
    other.savedAt = time.clock.nowMs();
    other.expiresAt = other.savedAt + 1;
    WalletSendController* page = open();
    const std::optional<WalletSendPlan> p = plan(page, "eth", "", kEvmTo, "0.01");
    ASSERT_TRUE(p);
    // Placed only after the page is open and planned. Had it been there before, the page would
    // have opened on this record and never reached the form.
    stores->of(kSn).setPending(other);
    ASSERT_TRUE(confirmAndSettle(page, *p));
    EXPECT_EQ(page->phase().get(), WalletSendPhase::retry);
    EXPECT_EQ(page->sendError().get(), zk::tr(QStringLiteral("wallet_send_save_occupied")));
    EXPECT_EQ(wallet.count(QStringLiteral("/wallet/broadcast")), 0);
    EXPECT_EQ(stores->of(kSn).pending().first().raw, other.raw);
}

TEST_F(WalletSendControllerTest, ARestartResumesTheSavedTransferWithTheSameBytesAndPaysOnce) {
    std::optional<WalletTransferOutcome> sent;
    WalletSendPreset preset;
    preset.onSent = [&](const WalletTransferOutcome& o) { sent = o; };
    WalletSendController* page = open(preset);
    const std::optional<WalletSendPlan> p = plan(page, "eth", "", kEvmTo, "0.05");
    ASSERT_TRUE(p);
    // The first broadcast never answers usefully: the app goes away with the record saved.
    wallet.failNext.insert(QStringLiteral("broadcast"), QStringLiteral("wallet.upstream"));
    ASSERT_TRUE(confirmAndSettle(page, *p));
    // An upstream error does not tell whether the transaction got out, so the page offers to send
    // the same bytes again and does not go back to the form.
    ASSERT_EQ(page->phase().get(), WalletSendPhase::retry);
    const QList<WalletPendingTx> saved = stores->of(kSn).pending();
    ASSERT_EQ(saved.size(), 1);
    close(page);
    EXPECT_TRUE(toasts.contains(zk::tr(QStringLiteral("wallet_send_leave_saved"))));

    // Closing the page and opening another stands for the restart: the second controller knows the
    // transfer only from the store. The count is taken here to show that retrySend needs no new
    // signature.
    const int signsBefore = signs;
    WalletSendController* again = open(preset);
    ASSERT_EQ(again->phase().get(), WalletSendPhase::retry);
    EXPECT_TRUE(again->restored().get());
    // The failed first broadcast was counted in the saved record. This matters later, as a refusal
    // after an earlier attempt is read differently from one on the first.
    EXPECT_EQ(again->attempts(), 1);
    await(again->retrySend());
    EXPECT_EQ(again->phase().get(), WalletSendPhase::done);
    EXPECT_EQ(signs, signsBefore) << "nothing is signed again";
    ASSERT_EQ(wallet.broadcasts.size(), 1);
    // The same signed bytes carry the same nonce and the same id, so even if the first attempt had
    // reached the chain, sending them again could not pay twice.
    EXPECT_EQ(QString::fromStdString(wallet.broadcasts.first()["tx"].get<std::string>()), saved.first().raw);
    EXPECT_EQ(again->txid().get(), saved.first().txid);
    EXPECT_FALSE(sent) << "a restored transfer is not reported to an opener that never saw it";
    EXPECT_TRUE(stores->of(kSn).pending().isEmpty());
}

// The same refusal that ends a first attempt must not end this one. The earlier attempt may have
// gone through, and then the chain refuses the repeat. Dropping the record and returning to the
// form would invite a second payment.
TEST_F(WalletSendControllerTest, ARestoredTransferRefusedAgainCountsAsLikelyDone) {
    WalletSendController* page = open();
    const std::optional<WalletSendPlan> p = plan(page, "eth", "", kEvmTo, "0.05");
    ASSERT_TRUE(p);
    wallet.failNext.insert(QStringLiteral("broadcast"), QStringLiteral("wallet.upstream"));
    ASSERT_TRUE(confirmAndSettle(page, *p));
    close(page);
    WalletSendController* again = open();
    wallet.failNext.insert(QStringLiteral("broadcast"), QStringLiteral("wallet.rejected"));
    await(again->retrySend());
    EXPECT_EQ(again->phase().get(), WalletSendPhase::retry);
    EXPECT_TRUE(again->sendError().get().contains(zk::tr(QStringLiteral("wallet_send_likely_done"))));
    EXPECT_EQ(stores->of(kSn).pending().size(), 1) << "the record stays";
}

TEST_F(WalletSendControllerTest, ThePreparedReplyMustFitTheForm) {
    WalletSendController* page = open();
    // Another chain id than the configured network's.
    wallet.failNext.clear();
    const std::optional<WalletSendAsset> eth = assetOf(page, QStringLiteral("eth"));
    ASSERT_TRUE(eth);
    page->select(*eth);
    page->setAddress(kEvmTo);
    page->setAmount(QStringLiteral("abc"));
    // The amount is checked before anything is sent, as is the address below; the request count
    // after both confirms it.
    EXPECT_FALSE(await(page->next()));
    EXPECT_EQ(page->formError().get(), zk::tr(QStringLiteral("wallet_send_bad_amount")));
    page->setAmount(QStringLiteral("0.1"));
    page->setAddress(QStringLiteral("0x9858EfFD232B4033E47d90003D41EC34EcaEda94"));
    EXPECT_FALSE(await(page->next())) << "not to oneself";
    EXPECT_EQ(page->formError().get(), zk::tr(QStringLiteral("wallet_send_bad_address")));
    EXPECT_EQ(wallet.count(QStringLiteral("/wallet/prepare")), 0);
    // The whole balance leaves nothing for gas: the plan shows what is missing.
    const std::optional<WalletSendPlan> all = plan(page, "eth", "", kEvmTo, "1.25");
    ASSERT_TRUE(all);
    // The fee is covered by nothing here: 1.25 is the whole balance, so the amount missing equals
    // the whole fee, 0.00063 ETH.
    ASSERT_TRUE(all->shortfall);
    EXPECT_EQ(*all->shortfall, QStringLiteral("630000000000000"));  // 21000 gas x 30 gwei
    EXPECT_FALSE(await(page->confirm(all->serial))) << "a plan with a shortfall is not confirmed";
    // The refusal comes before the password sheet, so the user is not asked to approve something
    // that cannot be paid.
    EXPECT_EQ(asked, 0);
}

TEST_F(WalletSendControllerTest, BitcoinTiersAreVaultPlansAndSendMaxShowsWhatIsLeft) {
    WalletSendController* page = open();
    const std::optional<WalletSendPlan> p = plan(page, "btc", "", kBtcTo, "0.001");
    ASSERT_TRUE(p);
    ASSERT_TRUE(p->tiers);
    // The names come in alphabetical order, not in order of fee.
    EXPECT_EQ(p->tiers->keys(), (QList<QString>{"fast", "normal", "slow"}));
    EXPECT_EQ(p->feeTier(), QStringLiteral("normal"));
    // Copied before the switch, because the page then holds a new plan with another fee.
    const QString normalFee = *p->fee();
    await(page->switchFeeTier(QStringLiteral("fast")));
    ASSERT_TRUE(page->plan().get());
    EXPECT_EQ(page->plan().get()->feeTier(), QStringLiteral("fast"));
    // Both sides are optionals, and an empty one sorts below any value, so a fast fee that cannot
    // be parsed fails the test.
    EXPECT_GT(parseBigInt(*page->plan().get()->fee()), parseBigInt(normalFee));
    // The plan is read from the page again, since p is still the copy with the normal tier.
    ASSERT_TRUE(confirmAndSettle(page, *page->plan().get()));
    EXPECT_EQ(page->phase().get(), WalletSendPhase::done);
    close(page);

    // Send-max: the first Next writes the amount the vault leaves after the fee.
    WalletSendController* max = open();
    const std::optional<WalletSendAsset> btc = assetOf(max, QStringLiteral("btc"));
    max->select(*btc);
    max->setAddress(kBtcTo);
    max->toggleSendMax(true);
    EXPECT_EQ(max->amount().get(), QStringLiteral("0.004"));
    // Send-max takes two steps. The first Next yields no plan: it changes the amount in the field
    // and says so in a note, so that the user sees the new sum before a plan is made from it.
    EXPECT_FALSE(await(max->next()));
    EXPECT_EQ(max->note().get(), zk::tr(QStringLiteral("wallet_send_btc_max_changed")));
    // Only checks that the new amount is still a decimal number. Dropping the dot does not convert
    // to satoshis: 0.004 would become the digits 0004, not 400000.
    const std::optional<BigInt> left = parseBigInt(QString(max->amount().get()).remove(QLatin1Char('.')));
    ASSERT_TRUE(left);
    const std::optional<WalletSendPlan> second = await(max->next());
    ASSERT_TRUE(second) << max->formError().get().toStdString();
    // The full balance of 0.004 BTC is 400000 satoshis, so a smaller amount shows that the fee was
    // taken out of it.
    EXPECT_LT(parseBigInt(second->amount()).value_or(0), BigInt(400000));
    ASSERT_TRUE(confirmAndSettle(max, *second));
    EXPECT_EQ(max->phase().get(), WalletSendPhase::done);
}

// In a chat the recipient comes from the peer's registered addresses and not from the user, and it
// is checked again at confirmation, since it can change while the plan is on screen.
TEST_F(WalletSendControllerTest, AChatPeerFixesTheRecipientToItsRegisteredAddress) {
    WalletSendPreset preset;
    preset.peer = kPeerSn;
    preset.source = QStringLiteral("chat");
    WalletSendController* page = open(preset);
    ASSERT_EQ(page->phase().get(), WalletSendPhase::form) << page->error().get().toStdString();
    QStringList families;
    // Collects the families in the order the assets are listed, each once, so the comparison below
    // also fixes that order.
    for (const WalletSendAsset& a : page->assets().get())
        if (!families.contains(a.network.family)) families << a.network.family;
    EXPECT_EQ(families, (QStringList{"evm", "tron"})) << "only families the peer can receive";
    EXPECT_TRUE(page->addressLocked());
    // A locked address ignores what is entered: the field keeps the peer's EVM address.
    page->setAddress(kSolTo);
    EXPECT_EQ(page->address().get(), kEvmTo);
    const std::optional<WalletSendPlan> p = plan(page, "eth", "", page->address().get(), "0.01");
    ASSERT_TRUE(p);
    // The peer changed its address before the confirmation.
    wallet.registerAddress(kPeerSn, QStringLiteral("evm"), QStringLiteral("0x9858EfFD232B4033E47d90003D41EC34EcaEda94"),
                           QStringLiteral("mainnet"));
    // The right password is ready, so the refusal below comes from the changed address and not
    // from a missing password.
    typed << kPassword;
    EXPECT_FALSE(await(page->confirm(p->serial)));
    EXPECT_EQ(page->confirmError().get(), zk::tr(QStringLiteral("wallet_relay_peer_changed")));
    // The address is compared before signing, so no signed transaction to the old address exists
    // that could still be sent.
    EXPECT_EQ(signs, 0);
}

TEST_F(WalletSendControllerTest, NoAccountOrNoWalletClosesThePageWithAToast) {
    // These controllers are built directly from changed dependencies. The first has an empty
    // account number, the second a number that has no wallet here; both must ask to be closed.
    WalletSendDeps d = deps();
    d.accountSn = [] { return QString(); };
    WalletSendController none(d);
    await(none.load());
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(toasts, QStringList{zk::tr(QStringLiteral("wallet_send_unavailable"))});
    d.accountSn = [] { return QStringLiteral("9999"); };
    WalletSendController other(d);
    await(other.load());
    // The counter runs on from the first controller, so 2 means one close for each.
    EXPECT_EQ(closes, 2);
}

TEST_F(WalletSendControllerTest, ARegisteredAddressUnlikeTheVaultsLeavesItsFamilyOut) {
    // Registered before open(), because the page compares the addresses while it loads. This one
    // is the test's recipient address and so differs from what the vault derives for tron.
    wallet.registerAddress(kSn, QStringLiteral("tron"), kTronTo, QStringLiteral("mainnet"));
    WalletSendController* page = open();
    EXPECT_EQ(page->unregistered().get(), QStringList{"tron"});
    // Only the family with the mismatch is left out; the others can still be sent.
    EXPECT_FALSE(assetOf(page, QStringLiteral("tron")));
    EXPECT_TRUE(assetOf(page, QStringLiteral("eth")));
}

TEST(WalletSendRulesTest, FinalTxidKeepsTheLocalIdAndLogsADifferentServerId) {
    WalletPendingTx record;
    record.family = QStringLiteral("tron");
    record.txid = QStringLiteral("ab").repeated(32);
    QStringList log;
    const auto logTo = [&](const QString& l) { log << l; };
    // The id computed from the signed bytes wins over the server's answer, because it is the one
    // tied to what was signed. The difference is only logged.
    EXPECT_EQ(walletFinalTxid(record, QStringLiteral("cd").repeated(32), logTo), record.txid);
    EXPECT_EQ(log.size(), 1);
    EXPECT_EQ(walletFinalTxid(record, record.txid.toUpper(), logTo), record.txid);
    EXPECT_EQ(log.size(), 1) << "a difference of case is no difference";
    EXPECT_EQ(walletFinalTxid(record, {}, logTo), record.txid);
    record.txid.clear();
    // With no local id there is nothing to compare, and the server's id is taken as it is.
    EXPECT_EQ(walletFinalTxid(record, QStringLiteral("ef"), logTo), QStringLiteral("ef"));
}

// The first flag tells a first attempt from a repeat, and the second marks a transfer already sent
// through the relay. The same refusal gives three outcomes: final on a first attempt, likely done
// on a repeat, and its own outcome once the relay has sent it.
TEST(WalletSendRulesTest, BroadcastOutcomes) {
    const Result ok = Result::fromSuccess({});
    const Result rejected = Result::fromMap(Json{{"state", -1}, {"key", "wallet.rejected"}, {"message", "refused"}});
    EXPECT_EQ(walletBroadcastOutcomeOf(ok, true, false), WalletBroadcastOutcome::done);
    EXPECT_EQ(walletBroadcastOutcomeOf(rejected, true, false), WalletBroadcastOutcome::rejectedFresh);
    EXPECT_EQ(walletBroadcastOutcomeOf(rejected, false, false), WalletBroadcastOutcome::rejectedLikelyDone);
    EXPECT_EQ(walletBroadcastOutcomeOf(rejected, false, true), WalletBroadcastOutcome::rejectedRelaySent);
    // A result without any key says nothing about the transaction, so it counts as unclear and not
    // as refused.
    EXPECT_EQ(walletBroadcastOutcomeOf(Result(), true, false), WalletBroadcastOutcome::upstream);
}

// One link to build. An empty explorer leaves the choice to the built-in table, chainId matters
// for the evm rows, and an empty url means that no link may be shown.
struct UrlCase {
    const char* name;
    const char* family;
    qint64 chainId;
    const char* explorer;
    const char* net;
    QString txid;
    std::optional<QString> url;
};

TEST(WalletSendRulesTest, ExplorerLinks) {
    const QString evm = QStringLiteral("0x") + QStringLiteral("ab").repeated(32);
    const QString hex = QStringLiteral("cd").repeated(32);
    const QString sol = QStringLiteral("5").repeated(87);
    // An id must have its family's shape before it goes into a link, so 63 digits or markup give
    // none. A configured https explorer with a path gets the id after exactly one slash, while a
    // bare origin for tron gets the site's own route. An explorer with http or a query is passed
    // over for the built-in one. The testnet rows lead to testnet4 for Bitcoin and to the devnet
    // cluster for Solana.
    const std::vector<UrlCase> cases{
        {"evm without 0x", "evm", 1, "", "mainnet", QStringLiteral("ab").repeated(32), std::nullopt},
        {"evm 63 digits", "evm", 1, "", "mainnet", evm.chopped(1), std::nullopt},
        {"evm from the table", "evm", 1, "", "mainnet", evm, QStringLiteral("https://etherscan.io/tx/") + evm},
        {"evm chain 56 without explorer", "evm", 56, "", "mainnet", evm, std::nullopt},
        {"tron bare origin", "tron", 0, "https://tron.example/", "mainnet", hex,
         QStringLiteral("https://tron.example/#/transaction/") + hex},
        {"path with slash", "btc", 0, "https://x.example/btc/tx/", "mainnet", hex, QStringLiteral("https://x.example/btc/tx/") + hex},
        {"path without slash", "btc", 0, "https://x.example/tx", "mainnet", hex, QStringLiteral("https://x.example/tx/") + hex},
        {"query ignored", "btc", 0, "https://x.example/tx?a=1", "mainnet", hex, QStringLiteral("https://mempool.space/tx/") + hex},
        {"http ignored", "btc", 0, "http://x.example/", "testnet", hex, QStringLiteral("https://mempool.space/testnet4/tx/") + hex},
        {"sol testnet", "sol", 0, "", "testnet", sol, QStringLiteral("https://explorer.solana.com/tx/") + sol + "?cluster=devnet"},
        {"hostile id", "tron", 0, "", "mainnet", QStringLiteral("\"><script>"), std::nullopt},
    };
    for (const UrlCase& c : cases) {
        SCOPED_TRACE(c.name);
        WalletConfig config;
        config.network = QString::fromLatin1(c.net);
        WalletNetwork network;
        network.family = QString::fromLatin1(c.family);
        network.chainId = c.chainId;
        network.explorer = QString::fromLatin1(c.explorer);
        // Compares optionals, so a row without a link passes only if the function returns none; an
        // empty string would fail.
        EXPECT_EQ(walletTxUrl(config, network, c.txid), c.url);
    }
}

}  // namespace wallet_send_controller_test
}  // namespace zk::test
