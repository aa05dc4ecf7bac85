// Transfers in flight in the wallet state: pending buckets and their
// normalisation, tombstones, relay records, and the flush before a broadcast.
#include "core/keep_captures.h"
#include "core/result.h"
#include "services/wallet/state/wallet_store_fixture.h"
#include "services/wallet/state/wallet_time_limit.h"
#include "support/test_util.h"

#include <QFile>

namespace zk::test {
namespace {

// Helpers for building pending records and reading the stored JSON back. All are static and keep
// no state, so what a test stores reaches the wallet state through put() or a WalletStore handle,
// and order matters only between those calls.
class WalletStorePendingTest : public WalletStoreFixture {
protected:
    // Returns a null Json when the file can't be opened. The caller checks is_object() first, so a
    // missing file ends the test there rather than in a row of misleading mismatches.
    static Json fixture() {
        QFile f(QStringLiteral(ZK_TEST_DATA) + QStringLiteral("/wallet/wallet_state_legacy.json"));
        if (!f.open(QIODevice::ReadOnly)) return Json();
        return Json::parse(f.readAll().toStdString());
    }
    // The fields outside the parameters are fixed, so two calls with the same arguments describe
    // the same transaction and a different raw describes another one. An empty net gives a record
    // of the "?" buckets, and an empty network one that setPending ignores.
    static WalletPendingTx tx(const char* network, const char* net, const char* raw, const char* reqid = "") {
        WalletPendingTx t;
        t.network = QString::fromLatin1(network);
        t.family = QStringLiteral("evm");
        t.raw = QString::fromLatin1(raw);
        t.to = QStringLiteral("0xb");
        t.net = QString::fromLatin1(net);
        t.amount = QStringLiteral("10");
        t.symbol = QStringLiteral("ETH");
        t.decimals = 18;
        t.savedAt = 1000;
        t.expiresAt = 2000;
        t.reqid = QString::fromLatin1(reqid);
        return t;
    }
    // Lists the keys in the map's own order, so a comparison checks the order too. The legacy test
    // expects "testnet|eth#2" ahead of "?|sol", which sorting would turn round.
    static QStringList keysOf(const Json& map) {
        QStringList out;
        for (auto it = map.begin(); it != map.end(); ++it) out << toQString(it.key());
        return out;
    }
    // An element without a numeric seq shows as -99, which can't be mistaken for a real seq or for
    // the -1 the store counts for such elements. A real number passes is_number() and is cut to an
    // integer, so 2.5 would list as 2.
    static QList<qint64> seqsOf(const Json& list) {
        QList<qint64> out;
        for (const Json& e : list) out << (e.is_object() && e.contains("seq") && e["seq"].is_number() ? e["seq"].get<qint64>() : -99);
        return out;
    }
    // The 32 hex digits of a request id. The same text appears as a plain literal where tx() needs
    // a C string, and the two have to stay equal.
    static const inline QString kReq = QStringLiteral("0123456789abcdef0123456789abcdef");
};

// Reads a state full of old and damaged entries, makes one write, and reads it again from the
// reopened file. The reads work on a normalised view; the first write is what stores that view.
TEST_F(WalletStorePendingTest, TheLegacyFixtureReadsNormalisedAndRoundTrips) {
    const Json legacy = fixture();
    ASSERT_TRUE(legacy.is_object());
    put(legacy);
    WalletStore s = store();
    QStringList readable;
    for (const WalletPendingTx& t : s.pending()) readable << t.key() + QLatin1Char('=') + t.raw;
    // Two records claim testnet|eth, so the second one reads under the suffix #2 instead of hiding
    // the first. "?" takes the place of the net in the key of a record whose net is not known.
    EXPECT_EQ(readable, (QStringList{"testnet|eth=0x02aa", "testnet|eth#2=0x02bb", "?|sol=AQID"}));
    // Damage comes in two grades. A bucket that yields nothing is listed by its key alone, while a
    // broken record whose request id can still be read is listed with that id, so a request can be
    // matched to it.
    EXPECT_EQ(s.unreadablePending(), QStringList{"mainnet|btc"});
    ASSERT_EQ(s.brokenPending().size(), 1);
    EXPECT_EQ(s.brokenPending().first(), qMakePair(QStringLiteral("mainnet|tron"), kReq));
    EXPECT_EQ(s.brokenRelayDoneReqids(), QSet<QString>{QStringLiteral("00000000000000000000000000000000")});
    // One id comes from the broken pending record and one from the broken relay record, which
    // makes 2.
    EXPECT_EQ(s.brokenReqids().size(), 2);
    EXPECT_EQ(s.relayDone().size(), 1);
    EXPECT_EQ(s.tombstones().size(), 50);
    EXPECT_EQ(s.tombstonesOf(QStringLiteral("eth"), QStringLiteral("mainnet")).first().seq, 3);
    EXPECT_TRUE(std::any_of(logs.begin(), logs.end(), [](const QString& l) { return l.contains(QLatin1String("testnet|eth#2")); }))
        << "the collision is logged";
    EXPECT_EQ(stored(), legacy) << "reading changes nothing";

    // The first write converts the whole state; everything else stays as it was.
    s.retirePending(s.pending().first(), 1700000009999);
    const Json after = stored();
    // The collided record keeps its #2 although the plain key is free again; a write does not
    // number the buckets anew.
    EXPECT_EQ(keysOf(after["pending"]), (QStringList{"testnet|eth#2", "?|sol", "mainnet|tron", "mainnet|btc"}));
    EXPECT_EQ(after["pending"]["mainnet|btc"], 7) << "damaged buckets are never dropped by a write";
    EXPECT_EQ(after["pending"]["mainnet|tron"], legacy["pending"]["mainnet|tron"]);
    // The 50 stored tombstones begin at seq 3. The new one takes the highest seq plus one, 53, and
    // is the 51st, so seq 3 is dropped and 4 to 53 remain.
    const QList<qint64> seqs = seqsOf(after["tombstones"]);
    ASSERT_EQ(seqs.size(), 50);
    EXPECT_EQ(seqs.first(), 4) << "the lowest goes";
    EXPECT_EQ(seqs.last(), 53);
    EXPECT_EQ(after["tombstones"].back()["txid"], "");
    EXPECT_EQ(after["relayDone"], legacy["relayDone"]);
    EXPECT_EQ(after["registered"], legacy["registered"]);
    EXPECT_EQ(after["sentTo"], legacy["sentTo"]);
    EXPECT_EQ(after["fiat"], legacy["fiat"]);
    EXPECT_EQ(onDisk()[toStd(WalletStore::keyOf(QStringLiteral("1001")))], after) << "every write reaches the box file";

    // Read back by a fresh handle of a reopened box.
    KvBox::closeAll();
    WalletStore again = store();
    EXPECT_EQ(again.tombstones().size(), 50);
    // Of the four buckets left, the two readable ones count here: testnet|eth#2 and ?|sol.
    EXPECT_EQ(again.pending().size(), 2);
    EXPECT_EQ(again.viewNet(), WalletNet::testnet);
}

// A bucket is one network on one net. It accepts the transaction it already holds, told by its
// raw, and throws for another one, so a transfer in flight is not overwritten.
TEST_F(WalletStorePendingTest, ABucketTakesOneTransactionAndTheSameOneAgain) {
    WalletStore s = store();
    s.setPending(tx("eth", "mainnet", "0x01"));
    s.setPending(tx("eth", "mainnet", "0x01"));
    EXPECT_EQ(s.pending().size(), 1);
    // The throw must leave the first record in place, which the next line checks.
    EXPECT_THROW(s.setPending(tx("eth", "mainnet", "0x02")), WalletPendingOccupied);
    EXPECT_EQ(s.pending().first().raw, QStringLiteral("0x01"));
    // The same raw as the refused one goes in here, because the testnet has a bucket of its own.
    s.setPending(tx("eth", "testnet", "0x02"));
    EXPECT_EQ(s.pending().size(), 2);
    put(Json{{"pending", {{"mainnet|eth", 5}}}});
    EXPECT_THROW(s.setPending(tx("eth", "mainnet", "0x01")), WalletPendingOccupied) << "not even over a damaged bucket";
    // A store without an account and a record without a network are both ignored without a throw.
    // The final comparison covers both calls: the damaged bucket is still the whole state.
    store(QString()).setPending(tx("eth", "mainnet", "0x01"));
    s.setPending(tx("", "mainnet", "0x01"));
    EXPECT_EQ(stored(), (Json{{"pending", {{"mainnet|eth", 5}}}}));
}

// Covers how a tombstone gets its seq, which one leaves when the list is over 50, and how the
// entries are found again by seq.
TEST_F(WalletStorePendingTest, TombstonesKeepTheNewestFifty) {
    WalletStore s = store();
    s.retirePending(tx("eth", "mainnet", "0x01"), 5);
    EXPECT_EQ(seqsOf(stored()["tombstones"]), QList<qint64>{1}) << "retiring without a pending map still keeps a tombstone";
    EXPECT_FALSE(stored().contains("pending"));

    // None of the three elements has an integer seq: a number, a string and a real. Counted as -1
    // they would give 0 as the next seq, yet the new tombstone gets 1, the same as in an empty
    // list.
    put(Json{{"tombstones", Json::array({1, "x", Json{{"seq", 2.5}}})}});
    s.retirePending(tx("eth", "mainnet", "0x01"), 5);
    EXPECT_EQ(seqsOf(stored()["tombstones"]).last(), 1) << "elements without an integer seq count as -1";

    // One element without a seq and 49 with seqs 1 to 49 make exactly 50. The new tombstone gets
    // 49 + 1 = 50 and is the 51st, so the lowest goes, and that is the 7, counted as -1.
    Json fifty = Json::array({7});
    for (int seq = 1; seq <= 49; ++seq) fifty.push_back(Json{{"seq", seq}});
    put(Json{{"tombstones", fifty}});
    s.retirePending(tx("eth", "mainnet", "0x01"), 5);
    const Json list = stored()["tombstones"];
    ASSERT_EQ(list.size(), 50u);
    EXPECT_EQ(list.front(), (Json{{"seq", 1}})) << "the element without a seq went first";
    EXPECT_EQ(list.back()["seq"], 50);

    // Finding an entry is looser than reading it. Neither element reads as a tombstone, but the
    // override and the removal compare seq as a number, so 3 finds the stored 3.0.
    put(Json{{"tombstones", Json::array({Json{{"seq", 3.0}, {"network", "eth"}}, Json{{"seq", 4}}})}});
    EXPECT_TRUE(s.tombstones().isEmpty()) << "a real seq does not read";
    s.markTombstoneOverride(3, 99);
    EXPECT_EQ(stored()["tombstones"][0]["override"], 99);
    s.removeTombstone(3);
    EXPECT_EQ(stored()["tombstones"], (Json::array({Json{{"seq", 4}}})));
    // Removing the last element removes the key as well, rather than leaving an empty array.
    s.removeTombstone(4);
    EXPECT_FALSE(stored().contains("tombstones"));
    // Created after the writes above, so it counts only what the call below does.
    QSignalSpy writes(&box(), &KvBox::changed);
    s.markTombstoneOverride(8, 1);
    EXPECT_EQ(writes.count(), 0) << "no match, no write";
}

// Moving a record to the "?" buckets must not lose any other record there. It takes the first free
// suffix, unless the same transaction is there already; then the two become one.
TEST_F(WalletStorePendingTest, ARecordOfAVanishedNetworkMovesAsideWithoutOverwriting) {
    WalletStore s = store();
    // ?|eth and ?|eth#2 hold other transactions than mainnet|eth, so its record has to go to #3.
    // testnet|eth has the raw of ?|eth, so it needs no new bucket.
    put(Json{{"pending", {{"mainnet|eth", tx("eth", "mainnet", "0x01").toJson()},
                          {"?|eth", tx("eth", "", "0x02").toJson()},
                          {"?|eth#2", tx("eth", "", "0x03").toJson()},
                          {"testnet|eth", tx("eth", "testnet", "0x02").toJson()}}}});
    s.markPendingNetUnknown(QStringLiteral("mainnet|eth"));
    Json map = stored()["pending"];
    EXPECT_EQ(map["?|eth#3"]["raw"], "0x01");
    // The net inside the record is emptied too, so the record and its new key agree.
    EXPECT_EQ(map["?|eth#3"]["net"], "");
    EXPECT_TRUE(std::any_of(logs.begin(), logs.end(), [](const QString& l) { return l.endsWith(QLatin1String("?|eth#3")); }));
    s.markPendingNetUnknown(QStringLiteral("testnet|eth"));
    map = stored()["pending"];
    EXPECT_EQ(map["?|eth"]["raw"], "0x02") << "the same transaction replaces its copy";
    EXPECT_FALSE(map.contains("testnet|eth"));
    EXPECT_EQ(keysOf(map), (QStringList{"?|eth", "?|eth#2", "?|eth#3"}));
}

// clearUnreadablePending() checks the bucket again when it is called and returns whether it
// removed it. A key listed earlier may hold a real record by then.
TEST_F(WalletStorePendingTest, UnreadableBucketsGoOnlyWhileStillUnreadable) {
    WalletStore s = store();
    // One bucket of each kind: a value that is no object, an object with little more than a
    // request id, and a complete record.
    put(Json{{"pending", {{"mainnet|eth", 5}, {"mainnet|sol", Json{{"reqid", toStd(kReq)}}}, {"mainnet|btc", tx("btc", "mainnet", "00").toJson()}}}});
    EXPECT_EQ(s.unreadablePending(), QStringList{"mainnet|eth"});
    EXPECT_FALSE(s.clearUnreadablePending(QStringLiteral("mainnet|sol"))) << "a broken record with a request id stays";
    EXPECT_FALSE(s.clearUnreadablePending(QStringLiteral("mainnet|btc")));
    EXPECT_TRUE(s.clearUnreadablePending(QStringLiteral("mainnet|eth")));
    // clearPending() makes no such check and takes the readable and the broken record alike. With
    // the last bucket gone the pending key goes too.
    s.clearPending(QStringLiteral("mainnet|btc"));
    s.clearPending(QStringLiteral("mainnet|sol"));
    EXPECT_FALSE(stored().contains("pending"));
}

// After a broadcast, the record in relayDone takes over from the pending one. walletRelayResume()
// then decides from both lists what a repeated request needs.
TEST_F(WalletStorePendingTest, RelayRecordsReplaceTheirPendingTransactionInOneWrite) {
    WalletStore s = store();
    const QString other = QStringLiteral("ffffffffffffffffffffffffffffffff");
    put(Json{{"pending", {{"mainnet|eth", tx("eth", "mainnet", "0x01", "0123456789abcdef0123456789abcdef").toJson()},
                          {"mainnet|tron", tx("tron", "mainnet", "{}", "ffffffffffffffffffffffffffffffff").toJson()}}}});
    // A single change signal means that the removal and the new relay record were stored together.
    // With two writes, a stop in between could leave the request in both lists or in neither.
    QSignalSpy writes(&box(), &KvBox::changed);
    s.markRelayBroadcast(QStringLiteral("eth"), kReq, QStringLiteral("0xtx"), 10);
    EXPECT_EQ(writes.count(), 1);
    EXPECT_EQ(keysOf(stored()["pending"]), QStringList{"mainnet|tron"});
    // The finished request has a relay record with a txid, so only its completion has to be sent
    // again. The other one is still pending and is broadcast again.
    EXPECT_EQ(walletRelayResume(kReq, s.brokenReqids(), s.pending(), s.relayDone()), WalletRelayResume::resendComplete);
    EXPECT_EQ(walletRelayResume(other, s.brokenReqids(), s.pending(), s.relayDone()), WalletRelayResume::rebroadcast);

    // The tron bucket belongs to the request ffff…, so a broadcast for aaaa… on the same network
    // leaves it alone. The match is on the request id, not on the network.
    s.markRelayBroadcast(QStringLiteral("tron"), QStringLiteral("aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa"), QString(), 11);
    EXPECT_EQ(stored()["relayDone"]["aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa"]["unreportable"], true) << "no txid: unreportable";
    EXPECT_EQ(keysOf(stored()["pending"]), QStringList{"mainnet|tron"}) << "another request's record stays";

    Json fifty = Json::object();
    // The ids are i padded with zeros to 32 digits and the seqs run from 10 to 59. The next record
    // gets 60 and is the 51st, so the id of all zeros, with seq 10, goes.
    for (int i = 0; i < 50; ++i) {
        const std::string id = toStd(QStringLiteral("%1").arg(i, 32, 10, QLatin1Char('0')));
        fifty[id] = Json{{"reqid", id}, {"txid", "t"}, {"network", "eth"}, {"at", 1}, {"seq", i + 10}};
    }
    put(Json{{"relayDone", fifty}});
    s.markRelayBroadcast(QStringLiteral("eth"), kReq, QStringLiteral("0xtx"), 10);
    const Json relay = stored()["relayDone"];
    EXPECT_EQ(relay.size(), 50u);
    EXPECT_FALSE(relay.contains(toStd(QStringLiteral("%1").arg(0, 32, 10, QLatin1Char('0'))))) << "the lowest seq went";
    EXPECT_EQ(relay[toStd(kReq)]["seq"], 60);

    // An empty txid without the unreportable flag makes a broken record. It is left out of
    // relayDone(), but its id counts as broken, so the request resumes as sent and is not
    // broadcast a second time.
    put(Json{{"relayDone", {{toStd(kReq), Json{{"reqid", toStd(kReq)}, {"txid", ""}, {"network", "eth"}, {"at", 1}}}}}});
    EXPECT_TRUE(s.relayDone().isEmpty());
    EXPECT_EQ(walletRelayResume(kReq, s.brokenReqids(), s.pending(), s.relayDone()), WalletRelayResume::sentUnreported);
}

// A settled report removes the relay record. It settles on success or on an error that closes the
// matter, and only while the account signed in is the one the store belongs to.
TEST_F(WalletStorePendingTest, CompletionReportsSettleOnlyForTheirAccount) {
    WalletStore s = store();
    // Puts back one fresh record without the unreportable flag, since the calls below remove it or
    // change it.
    const auto record = [&] {
        put(Json{{"relayDone", {{toStd(kReq), Json{{"reqid", toStd(kReq)}, {"txid", "0xt"}, {"network", "eth"}, {"at", 1}}}}}});
    };
    const Result ok = Result::fromSuccess(QStringLiteral("ok"));
    const auto failure = [](const char* key) {
        return Result::fromMap(Json{{"state", -1}, {"key", key}, {"code", 1000}, {"message", "no"}});
    };
    record();
    // currentSn has three states: another account, an empty one for nobody signed in, and no value
    // at all. The first two refuse to settle and keep the record; the last skips the check.
    currentSn = QStringLiteral("1002");
    EXPECT_FALSE(s.settleRelayComplete(kReq, ok));
    currentSn = QString();
    EXPECT_FALSE(s.settleRelayComplete(kReq, ok)) << "nobody signed in is another account too";
    EXPECT_EQ(s.relayDone().size(), 1);
    currentSn.reset();
    EXPECT_TRUE(s.settleRelayComplete(kReq, ok)) << "no session to ask: the check is skipped";
    EXPECT_FALSE(stored().contains("relayDone"));
    // Three kinds of failure follow. wallet.sign_request_state settles the record, wallet.busy
    // leaves it untouched for another try, and verify.invalid_params keeps it but marks it
    // unreportable, so it then resumes as sentUnreported.
    record();
    currentSn = QStringLiteral("1001");
    EXPECT_TRUE(s.settleRelayComplete(kReq, failure("wallet.sign_request_state")));
    record();
    EXPECT_FALSE(s.settleRelayComplete(kReq, failure("wallet.busy")));
    EXPECT_FALSE(s.relayDone().first().unreportable);
    EXPECT_FALSE(s.settleRelayComplete(kReq, failure("verify.invalid_params")));
    EXPECT_TRUE(s.relayDone().first().unreportable);
    EXPECT_EQ(walletRelayResume(kReq, s.brokenReqids(), s.pending(), s.relayDone()), WalletRelayResume::sentUnreported);
}

// Replaces the sync by ones that succeed, hang and fail, then replaces the whole flush by a hook.
// Time is the fixture's own, so the limit passes without waiting.
TEST_F(WalletStorePendingTest, FlushSyncsTheBoxFileAndGivesUpAfterTenSeconds) {
    WalletStore s = store();
    s.setPending(tx("eth", "mainnet", "0x01"));
    QStringList synced;
    env.syncFile = [&synced](QString path) -> QCoro::Task<> {
        synced << path;
        co_return;
    };
    await(store().flush());
    EXPECT_EQ(synced, QStringList{box().filePath()});

    // A sync that never ends: the flush fails once the limit passed on the timers.
    FlightSignal never;
    // A coroutine lambda reads its captures through the lambda object, even after it was
    // suspended. Such a lambda must therefore live as long as its coroutine, which matters for
    // this one and for run below.
    env.syncFile = keepCaptures([&never](QString) -> QCoro::Task<> { co_await qCoro(&never, &FlightSignal::done); });
    std::exception_ptr error;
    bool finished = false;
    auto run = keepCaptures([&]() -> QCoro::Task<> {
        try {
            co_await store().flush();
        } catch (...) {
            error = std::current_exception();
        }
        finished = true;
    });
    auto task = run();
    // The limit's timer has to be running before the time is moved; time advanced earlier would
    // not count towards it.
    ASSERT_TRUE(spinUntil([&] { return time.live() == 1; }));
    // One millisecond short of the limit the flush is still waiting, and the next one ends it.
    time.advance(WalletStore::kFlushLimitMs - 1);
    EXPECT_FALSE(finished);
    time.advance(1);
    ASSERT_TRUE(spinUntil([&] { return finished; }));
    EXPECT_THROW(std::rethrow_exception(error), WalletTimeLimitExceeded);
    // The sync is still suspended on a local of this test, so it is let go before that local is
    // destroyed.
    Q_EMIT never.done();

    // The co_return is never reached, but it makes the lambda a coroutine. The exception then
    // travels in the task, as a failing sync's would, instead of leaving the call itself.
    env.syncFile = [](QString) -> QCoro::Task<> {
        throw std::runtime_error("fsync failed");
        co_return;
    };
    // The caller gets one fixed error whatever the cause; the cause goes to the log.
    try {
        await(store().flush());
        ADD_FAILURE();
    } catch (const WalletStateError& e) {
        EXPECT_STREQ(e.what(), "wallet store flush failed");
    }
    EXPECT_TRUE(logs.last().startsWith(QStringLiteral("wallet: 刷盘失败 "))) << logs.join(u'\n').toStdString();

    int flushed = 0;
    // syncFile still throws here, so a flush that ends well shows that the flusher takes its
    // place. The count stays at 1 because a store without an account has nothing to flush.
    env.flusher = [&flushed]() -> QCoro::Task<> {
        ++flushed;
        co_return;
    };
    await(store().flush());
    await(store(QString()).flush());
    EXPECT_EQ(flushed, 1);
}

// Leaves env.syncFile as the fixture set it and checks the file itself rather than a hook.
TEST_F(WalletStorePendingTest, FlushOnTheRealDiskLeavesTheStateInTheFile) {
    WalletStore s = store();
    s.setPending(tx("eth", "mainnet", "0x01"));
    await(s.flush());
    EXPECT_EQ(onDisk()[toStd(WalletStore::keyOf(QStringLiteral("1001")))]["pending"]["mainnet|eth"]["raw"], "0x01");
}

}  // namespace
}  // namespace zk::test
