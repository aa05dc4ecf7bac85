// The stored records of transfers in flight: their readers never fail and
// refuse damaged records, their written forms keep their key order, and the
// rule of what may be done with a sign request.
#include "models/wallet/common/wallet_pending.h"

#include <gtest/gtest.h>

namespace zk {
namespace {

// Supplies a complete pending record that the tests damage one key at a time or write back out.
// Pending records, tombstones and relay records are each read into an optional, which is empty
// when the record is refused. A tombstone can be turned back into a pending record, and relay and
// pending records together decide how a sign request resumes. That decision depends on the order
// in which the sources are looked at, so the last test gives it several at once.
Json pendingJson() {
    return Json{{"network", "eth"}, {"family", "evm"}, {"raw", "0x02ab"}, {"to", "0xb"}, {"amount", "10"},
                {"symbol", "ETH"}, {"decimals", 18}, {"contract", ""}, {"txid", ""}, {"savedAt", 1000},
                {"expiresAt", 2000}, {"net", "mainnet"}};
}

TEST(WalletPendingRecordsTest, PendingRecordsReadOnlyWithTheRightKinds) {
    // The base record has no reqid and still reads, but an explicit null is refused. Decimals must
    // be a JSON integer, so 18.0 fails although it equals 18. A number is refused for network but
    // tolerated for contract.
    const struct {
        const char* name;
        const char* key;
        Json value;
        bool reads;
    } cases[] = {
        {"reqid null", "reqid", nullptr, false},     {"amount 1.5", "amount", "1.5", false},
        {"decimals 18.0", "decimals", 18.0, false},  {"raw empty", "raw", "", false},
        {"network number", "network", 5, false},     {"contract number", "contract", 5, true},
        {"reqid text", "reqid", "abc", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh copy for each case keeps one damaged key from hiding the effect of the next.
        Json p = pendingJson();
        p[c.key] = c.value;
        EXPECT_EQ(WalletPendingTx::fromJson(p).has_value(), c.reads);
    }
    // Without net the record still reads: its key gets a question mark in that place, and it is
    // written back with an empty net.
    Json noNet = pendingJson();
    noNet.erase("net");
    const WalletPendingTx tx = *WalletPendingTx::fromJson(noNet);
    EXPECT_EQ(tx.key(), QStringLiteral("?|eth"));
    // Comparing the dumped texts makes key order part of the check. Parsing the expected text
    // first only evens out its form.
    EXPECT_EQ(tx.toJson().dump(), Json::parse(R"({"network":"eth","family":"evm","raw":"0x02ab","to":"0xb","amount":"10",)"
                                              R"("symbol":"ETH","decimals":18,"contract":"","txid":"","savedAt":1000,)"
                                              R"("expiresAt":2000,"net":""})")
                                      .dump());
    // The network is the part after the bar and before the number sign. A key with neither comes
    // back whole.
    EXPECT_EQ(walletNetworkOfKey(QStringLiteral("?|eth#2")), QStringLiteral("eth"));
    EXPECT_EQ(walletNetworkOfKey(QStringLiteral("eth")), QStringLiteral("eth"));
}

TEST(WalletPendingRecordsTest, ExpiryPerFamily) {
    const qint64 t = 1'000'000;
    // Tron adds 600000 twice when no expiry is given: 1000000 becomes 2200000.
    EXPECT_EQ(WalletPendingTx::expiresFor(QStringLiteral("tron"), t), t + 600000 + 600000);
    // A given expiry replaces the first step but not the second, so 1900000 becomes 2500000.
    EXPECT_EQ(WalletPendingTx::expiresFor(QStringLiteral("tron"), t, t + 900000), t + 900000 + 600000);
    EXPECT_EQ(WalletPendingTx::expiresFor(QStringLiteral("btc"), t), t + 1209600000);
    EXPECT_EQ(WalletPendingTx::expiresFor(QStringLiteral("sol"), t), t + 86400000);
    // The tombstone carries no raw transaction. The pending record rebuilt from it gets a dash
    // there, since the pending reader refuses an empty raw.
    WalletTombstone stone = *WalletTombstone::fromJson(Json{{"network", "eth"}, {"net", ""}, {"family", "evm"}, {"txid", ""},
                                                            {"to", "x"}, {"amount", "1"}, {"symbol", "E"}, {"decimals", 1},
                                                            {"seq", 1}, {"at", t}});
    EXPECT_TRUE(stone.toPending().expired(t + 1)) << "a record rebuilt from a tombstone is already expired";
    EXPECT_EQ(stone.toPending().raw, QStringLiteral("-"));
    EXPECT_FALSE(stone.toJson().contains("override"));
    // The override key is written only once it has been set, so a plain tombstone keeps its
    // shorter form.
    stone.overrideAt = 5;
    EXPECT_EQ(stone.toJson()["override"], 5);
}

TEST(WalletPendingRecordsTest, RelayRecordsNeedATxidUnlessUnreportable) {
    // An empty txid makes the record unreadable until the unreportable flag is true.
    const Json base{{"reqid", "r1"}, {"txid", ""}, {"network", "eth"}, {"at", 5}};
    EXPECT_FALSE(WalletRelayDone::fromJson(base));
    Json unreportable = base;
    unreportable["unreportable"] = true;
    const WalletRelayDone done = *WalletRelayDone::fromJson(unreportable);
    // A missing seq reads as 0 and is left out again when the record is written.
    EXPECT_EQ(done.seq, 0);
    EXPECT_EQ(done.toJson().dump(), R"({"reqid":"r1","txid":"","network":"eth","at":5,"unreportable":true})");
    // A seq of 3.0 falls back to 0 and the record survives, whereas decimals of 18.0 make a
    // pending record unreadable.
    Json floatSeq = base;
    floatSeq["txid"] = "t";
    floatSeq["seq"] = 3.0;
    EXPECT_EQ(WalletRelayDone::fromJson(floatSeq)->seq, 0);
}

TEST(WalletPendingRecordsTest, ResumeTakesTheFirstMatch) {
    const QString id = QStringLiteral("0123456789abcdef0123456789abcdef");
    WalletPendingTx tx;
    tx.reqid = id;
    WalletRelayDone done;
    done.reqid = id;
    done.txid = QStringLiteral("t");
    // An empty id is invalid even though both lists hold a record.
    EXPECT_EQ(walletRelayResume(QString(), {}, {tx}, {done}), WalletRelayResume::invalid);
    EXPECT_EQ(walletRelayResume(id, {}, {tx}, {done}), WalletRelayResume::resendComplete) << "the relay record wins";
    done.unreportable = true;
    EXPECT_EQ(walletRelayResume(id, {}, {tx}, {done}), WalletRelayResume::sentUnreported);
    // With no relay record, an id in the second argument outranks the pending transaction, which
    // would otherwise lead to a rebroadcast.
    EXPECT_EQ(walletRelayResume(id, {id}, {tx}, {}), WalletRelayResume::sentUnreported);
    EXPECT_EQ(walletRelayResume(id, {}, {tx}, {}), WalletRelayResume::rebroadcast);
    // Signing is allowed here only because no source knows the id. A match in any of them would
    // risk a second transfer for the same request.
    EXPECT_EQ(walletRelayResume(id, {}, {}, {}), WalletRelayResume::canSign);
    EXPECT_EQ(walletRelayResumeText(WalletRelayResume::canSign), QStringLiteral("WalletRelayResume.canSign"));
}

}  // namespace
}  // namespace zk
