// The sent crypto payment store: the records it keeps and drops, sealing with
// the app lock, a record put while the lock is closed, sealing with the
// device's key where no app lock is set, the wallet's reports that did not
// match, read-change-write steps that interleave, and the flush.
#include "services/shop/order/shop_crypto_sent.h"

#include "core/keep_captures.h"
#include "core/serial_gate.h"
#include "platform/keys/admin_key_ports.h"
#include "services/shop/order/shop_order_failure.h"
#include "support/test_util.h"

#include <gtest/gtest.h>

namespace zk::test {

namespace shop_crypto_sent_test_detail {

// A fixed present of 1.8e12 ms: record ages are set relative to it, so results do not depend on
// the machine's clock. In microseconds it is 1.8e15, well within qint64.
constexpr qint64 kNow = 1'800'000'000'000;
constexpr qint64 kDay = 86'400'000;

// Time never moves here, so a record made at kNow - 1000 stays one second old for a whole test,
// and a time the store stamps itself can be compared with kNow exactly.
class FakeClock : public Clock {
public:
    qint64 nowMs() const override { return kNow; }
    qint64 nowUs() const override { return kNow * 1000; }
    qint64 monotonicMs() const override { return kNow; }
};

// Seals by a prefix; opening can be held at a gate so steps interleave.
class GatedLock : public AppLockCipher {
public:
    bool isKeyOpen() const override { return open; }
    QCoro::Task<QString> encrypt(QString plain) override {
        // Sealing under a closed lock throws, so a store that skipped the isKeyOpen check would
        // fail its test instead of passing unnoticed.
        if (!open) throw std::runtime_error("锁没解开");
        co_return QStringLiteral("lock:") + plain;
    }
    // Opening looks at the gate and the prefix but not at the open flag. A test that closes the
    // lock therefore relies on the store asking isKeyOpen before it decrypts.
    QCoro::Task<QString> decrypt(QString sealed) override {
        auto wait = gate.acquire();
        // The hold lasts until this coroutine ends, so decrypts pass one at a time, and a test
        // that takes the gate first stops them all here until it lets go.
        SerialGate::Hold hold = co_await wait;
        if (!sealed.startsWith(QStringLiteral("lock:"))) throw std::runtime_error("bad");
        co_return sealed.mid(5);
    }
    bool open = true;
    SerialGate gate;
};

// The device's key: seals by a prefix of its own, opens only that.
class DeviceSeal : public AppLockCipher {
public:
    // This key is open even when failing is set, so a failure shows up as an exception from
    // encrypt or decrypt and not as a closed key.
    bool isKeyOpen() const override { return true; }
    QCoro::Task<QString> encrypt(QString plain) override {
        if (failing) throw std::runtime_error("no secure storage");
        co_return QStringLiteral("dev:") + plain;
    }
    QCoro::Task<QString> decrypt(QString sealed) override {
        if (failing || !sealed.startsWith(QStringLiteral("dev:"))) throw std::runtime_error("bad");
        co_return sealed.mid(4);
    }
    bool failing = false;
};

// Stands for storage that outlives a store: a second store built over the same Device sees what
// the first one wrote. The slots capture this object's address, so it must stay in place while a
// store uses it.
struct Device {
    QHash<QString, Json> values;
    int writes = 0;
    ShopStoreOf storeOf() {
        return [this](const QString& key) {
            ShopLocalStore slot;
            // An absent key gives a default Json, which is null. That mirrors write, where null
            // removes the key.
            slot.read = [this, key] { return values.value(key); };
            slot.write = [this, key](const Json& v) {
                // Counted before the null check, so a removal is a write too, and an unchanged
                // counter proves that the device was not touched at all.
                ++writes;
                if (v.is_null()) values.remove(key);
                else values.insert(key, v);
            };
            return slot;
        };
    }
};

// The defaults give a record that reading keeps: one second old, with an st that is read back
// unchanged.
ShopCryptoSent sent(const QString& payid, qint64 at = kNow - 1000, int st = 6) {
    return ShopCryptoSent{payid, "7", "8", "44", "0x" + QString(64, u'a'), at, st, "1000"};
}

// Member order matters: store comes last because deps() hands it pointers to the clock, lock and
// device, which must be built before it and destroyed after it.
struct SentFixture {
    FakeClock clock;
    GatedLock lock;
    Device device;
    QString owner = QStringLiteral("5");
    ShopCryptoSentStore store{deps()};

    ShopCryptoSentDeps deps() {
        ShopCryptoSentDeps d;
        d.device = device.storeOf();
        // The owner is looked up at each call, so a test can change it after the store has been
        // built.
        d.owner = [this] { return owner; };
        d.lock = [this]() -> AppLockCipher* { return &lock; };
        d.clock = &clock;
        return d;
    }
    // The payids stored under the account's key (or the one of the device's key), opened.
    QStringList stored(bool byDevice = false) const {
        // Both keys end in the fixture's default owner, "5"; records of another owner would not be
        // found here.
        const QString key = byDevice ? QStringLiteral("shop_crypto_sent_dk:5") : QStringLiteral("shop_crypto_sent:5");
        const Json v = device.values.value(key);
        // A missing key and an empty list both come back empty, so a test that needs the key
        // itself gone has to ask device.values.
        if (!v.is_string()) return {};
        const QString text = toQString(v.get<std::string>());
        const QString seal = byDevice ? QStringLiteral("dev:") : QStringLiteral("lock:");
        // EXPECT and not ASSERT, because ASSERT returns without a value and cannot be used in a
        // function that returns a list.
        EXPECT_TRUE(text.startsWith(seal)) << "stored in clear";
        QStringList out;
        for (const Json& item : parseJson(text.mid(seal.size()).toUtf8()).value_or(Json::array()))
            out << toQString(item["payid"].get<std::string>());
        return out;
    }
    // Goes straight into the hash, past the slot and the lock, so it neither counts as a write nor
    // waits at the gate.
    void storeRaw(const Json& list) {
        device.values.insert(QStringLiteral("shop_crypto_sent:5"), Json(toStd("lock:" + QString::fromStdString(list.dump()))));
    }
};

}  // namespace shop_crypto_sent_test_detail

using namespace shop_crypto_sent_test_detail;

TEST(ShopCryptoSentTest, ReadsRecordsByTheirRules) {
    // Each case changes at most one field of a valid record, so a drop can be blamed on that
    // field.
    const Json base = sent("1").toJson();
    const auto with = [&](const char* key, Json value) {
        Json j = base;
        // Null stands for a missing key: "no tx" erases the field, while "no intent" keeps it with
        // an empty text. Both must be dropped.
        if (value.is_null()) j.erase(key);
        else j[key] = std::move(value);
        return j;
    };
    struct Case {
        const char* name;
        Json item;
        std::optional<int> st;  // none: dropped
    };
    // An st of 8 survives as number or text, while 7 and "x" fall back to 6 without losing the
    // record. A bad time does lose it. kNow + 0.5 needs 42 bits, fewer than the 53 of a double, so
    // the fraction really reaches the reader.
    const QList<Case> cases{
        {"as written", base, 6},
        {"st text 8", with("st", "8"), 8},
        {"st 8", with("st", 8), 8},
        {"st 7", with("st", 7), 6},
        {"st x", with("st", "x"), 6},
        {"empty amount kept", with("amt", ""), 6},
        {"at in hex", with("at", "0x" + QString::number(kNow, 16).toStdString()), 6},
        {"no tx", with("tx", nullptr), std::nullopt},
        {"no intent", with("i", ""), std::nullopt},
        {"at abc", with("at", "abc"), std::nullopt},
        {"at with a fraction", with("at", double(kNow) + 0.5), std::nullopt},
        {"8 days old", with("at", kNow - 8 * kDay), std::nullopt},
        {"not a map", Json("x"), std::nullopt},
    };
    for (const Case& c : cases) {
        const QMap<QString, ShopCryptoSent> read = shopCryptoSentRead(Json::array({c.item}), kNow);
        EXPECT_EQ(read.isEmpty(), !c.st) << c.name;
        // EXPECT lets the loop go on after a failure, so first() has to be guarded against an
        // empty map.
        if (c.st && !read.isEmpty()) EXPECT_EQ(read.first().st, *c.st) << c.name;
    }
}

TEST(ShopCryptoSentTest, KeepsTheFiftyNewestSealedAndWritesNothingForAnUnknownPayid) {
    SentFixture f;
    Json list = Json::array();
    // Payids 100 to 159, each 1 ms newer than the one before. With "1" added at kNow there are 61
    // records, so 50 stay: "1" and the 49 from 111 to 159.
    for (int n = 0; n < 60; ++n) list.push_back(sent(QString::number(100 + n), kNow - 60'000 + n).toJson());
    f.storeRaw(list);
    await(f.store.put(sent("1", kNow)));
    const QStringList kept = f.stored();
    ASSERT_EQ(kept.size(), 50);
    EXPECT_EQ(kept.first(), "1");
    EXPECT_FALSE(kept.contains("110"));  // among the ten oldest
    EXPECT_TRUE(kept.contains("111"));

    const int writes = f.device.writes;
    await(f.store.remove("999"));
    EXPECT_EQ(f.device.writes, writes);
    await(f.store.remove("1"));
    EXPECT_EQ(f.stored().size(), 49);
}

TEST(ShopCryptoSentTest, GuestRecordsLiveInMemoryOnly) {
    SentFixture f;
    f.owner = "guest";
    await(f.store.put(sent("1")));
    EXPECT_EQ(f.device.writes, 0);
    EXPECT_EQ(await(f.store.read()).keys(), QStringList{"1"});
    // A second store over the same device finds nothing, so guest records belong to the store
    // object. The lock is open here, so it is not what keeps them off the device.
    ShopCryptoSentStore other(f.deps());
    EXPECT_TRUE(await(other.read()).isEmpty());
}

TEST(ShopCryptoSentTest, RecordPutWhileLockedIsWrittenSealedOnceItOpens) {
    SentFixture f;
    f.storeRaw(Json::array({sent("1").toJson()}));
    // The whole sealed text is kept for comparison, so any rewrite that changes the list would
    // show.
    const Json before = f.device.values.value("shop_crypto_sent:5");
    f.lock.open = false;
    await(f.store.put(sent("2")));
    EXPECT_EQ(f.device.values.value("shop_crypto_sent:5"), before);  // never in clear, the old list kept
    EXPECT_EQ(f.store.heldCount(), 1);
    EXPECT_EQ(await(f.store.read()).keys(), QStringList{"2"});  // the stored ones need the lock

    f.lock.open = true;
    await(f.store.writeHeld());
    EXPECT_EQ(f.store.heldCount(), 0);
    QStringList stored = f.stored();
    // Both records carry the same time, so their ages do not settle which comes first.
    stored.sort();
    EXPECT_EQ(stored, (QStringList{"1", "2"}));
}

// A device without an app lock: what the store keeps is sealed with the
// device's key and found again by the next run's store; once a lock is set it
// takes over, and while a set lock is closed the device's key seals nothing.
TEST(ShopCryptoSentTest, WithoutAnAppLockTheDevicesKeySealsWhatTheNextRunReads) {
    SentFixture f;
    DeviceSeal seal;
    bool lockSet = false;
    // A lock that is not set also reports its key as not open. lockSet is what tells this case
    // from a set lock that is closed, and only the first may use the device's key.
    f.lock.open = false;
    ShopCryptoSentDeps deps = f.deps();
    deps.deviceKey = [&]() -> AppLockCipher* { return &seal; };
    deps.lockSet = [&] { return lockSet; };
    auto store = std::make_unique<ShopCryptoSentStore>(deps);
    await(store->put(sent("1")));
    // The report goes in with time 0 and is read back below with kNow, so the store fills in the
    // time.
    await(store->putReport(ShopCryptoReport{"2", "0x" + QString(64, u'c'), 0}));
    EXPECT_EQ(store->heldCount(), 0);
    EXPECT_FALSE(f.device.values.contains("shop_crypto_sent:5"));
    // Payments and reports share one sealed list; read and readReports each pick out their own
    // kind.
    EXPECT_EQ(f.stored(true), (QStringList{"1", "2"}));

    store = std::make_unique<ShopCryptoSentStore>(deps);  // the next run
    EXPECT_EQ(await(store->read()).keys(), QStringList{"1"});
    const QMap<QString, ShopCryptoReport> reports = await(store->readReports());
    ASSERT_EQ(reports.keys(), QStringList{"2"});
    EXPECT_EQ(reports.first().tx, "0x" + QString(64, u'c'));
    EXPECT_EQ(reports.first().at, kNow);
    await(store->removeReport("2"));
    EXPECT_EQ(f.stored(true), QStringList{"1"});

    // A lock set and closed: nothing new is sealed with the device's key.
    lockSet = true;
    await(store->put(sent("3")));
    EXPECT_EQ(store->heldCount(), 1);
    EXPECT_EQ(f.stored(true), QStringList{"1"});
    // Open, it takes what the device's key sealed and what was held.
    f.lock.open = true;
    await(store->writeHeld());
    EXPECT_EQ(store->heldCount(), 0);
    QStringList stored = f.stored();
    stored.sort();
    EXPECT_EQ(stored, (QStringList{"1", "3"}));
    // The key itself must be gone: stored(true) would also be empty for an empty list left behind.
    EXPECT_FALSE(f.device.values.contains("shop_crypto_sent_dk:5"));
}

// A list sealed with the device's key that cannot be opened now is neither
// dropped by a write under the open lock nor replaced.
TEST(ShopCryptoSentTest, AListTheDevicesKeyCannotOpenNowStays) {
    SentFixture f;
    DeviceSeal seal;
    const QString list = QString::fromStdString(Json::array({sent("1").toJson()}).dump());
    f.device.values.insert("shop_crypto_sent_dk:5", Json(toStd("dev:" + list)));
    seal.failing = true;
    ShopCryptoSentDeps deps = f.deps();
    deps.deviceKey = [&]() -> AppLockCipher* { return &seal; };
    ShopCryptoSentStore store(deps);
    await(store.put(sent("2")));
    EXPECT_EQ(f.stored(), QStringList{"2"});
    seal.failing = false;
    // stored strips the prefix itself without calling the seal, so this shows the text on the
    // device was left alone. The read below does need the seal working again.
    EXPECT_EQ(f.stored(true), QStringList{"1"});
    QStringList read = await(store.read()).keys();
    EXPECT_EQ(read, (QStringList{"1", "2"}));
}

TEST(ShopCryptoSentTest, InterleavedRemoveAndPutKeepEachOthersChange) {
    SentFixture f;
    f.storeRaw(Json::array({sent("1").toJson()}));
    // Taken before either task starts, so both stop at their first decrypt with neither change
    // written yet.
    auto hold = std::make_unique<SerialGate::Hold>(await(f.lock.gate.acquire()));
    bool removed = false;
    bool put = false;
    auto removing = keepCaptures([&]() -> QCoro::Task<> {
        co_await f.store.remove("1");
        removed = true;
    });
    auto putting = keepCaptures([&]() -> QCoro::Task<> {
        co_await f.store.put(sent("2"));
        put = true;
    });
    auto r = removing();
    auto p = putting();
    hold.reset();  // both read steps may go on now
    ASSERT_TRUE(spinUntil([&] { return removed && put; }));
    // Were both to read {1} before either wrote, a late put would write {1, 2} and a late remove
    // would write an empty list. {2} results only if each change is applied to the other's
    // outcome.
    EXPECT_EQ(f.stored(), QStringList{"2"});  // "1" not brought back, "2" not dropped
}

TEST(ShopCryptoSentTest, FlushRemovesTakenAndRefusedKeepsTheRest) {
    SentFixture f;
    f.storeRaw(Json::array({sent("1").toJson(), sent("2").toJson(), sent("3").toJson(), sent("4").toJson(),
                            sent("5").toJson()}));
    QStringList submitted;
    // One answer for each outcome: "1" is taken, "2" is refused for good, "3" and "4" are
    // mismatches that may still resolve, and "5" fails without a code. A failure must not stop the
    // records after it.
    auto submit = [&](ShopCryptoSent s) -> QCoro::Task<ShopCryptoSubmitRes> {
        submitted << s.payid;
        const auto mismatch = [](const char* why) {
            return ShopOrderFailure("shop.crypto_tx_mismatch", {}, Json{{"why", why}});
        };
        if (s.payid == "2") throw mismatch("amount");
        if (s.payid == "3") throw mismatch("pending");
        if (s.payid == "4") throw mismatch("not_found");
        if (s.payid == "5") throw ShopOrderFailure({}, "offline", Json::object());
        co_return ShopCryptoSubmitRes{7, "0", "0"};
    };
    await(f.store.flush(submit));
    submitted.sort();
    EXPECT_EQ(submitted, (QStringList{"1", "2", "3", "4", "5"}));
    QStringList stored = f.stored();
    stored.sort();
    EXPECT_EQ(stored, (QStringList{"3", "4", "5"}));
    // The flag must be cleared even after submissions that threw, or later flushes would return
    // without doing anything.
    EXPECT_FALSE(f.store.flushing());
}

TEST(ShopCryptoSentTest, SecondFlushWhileOneRunsSubmitsNothing) {
    SentFixture f;
    f.storeRaw(Json::array({sent("1").toJson()}));
    auto hold = std::make_unique<SerialGate::Hold>(await(f.lock.gate.acquire()));
    int submits = 0;
    auto submit = [&](ShopCryptoSent) -> QCoro::Task<ShopCryptoSubmitRes> {
        ++submits;
        co_return ShopCryptoSubmitRes{};
    };
    bool first = false;
    auto flushing = keepCaptures([&]() -> QCoro::Task<> {
        co_await f.store.flush(submit);
        first = true;
    });
    auto running = flushing();
    // The first flush has run up to the held gate, so the flag is already set before its list has
    // been read.
    EXPECT_TRUE(f.store.flushing());
    // This call has to return without waiting at the gate: the test still holds it, so a flush
    // that tried to read the list would never finish here.
    await(f.store.flush(submit));
    EXPECT_EQ(submits, 0);
    hold.reset();
    ASSERT_TRUE(spinUntil([&] { return first; }));
    EXPECT_EQ(submits, 1);
    EXPECT_TRUE(f.stored().isEmpty());
}

// The code is checked as well as the reason: "amount" under another code is not permanent, while a
// mismatch with an empty reason is. A wrong true would make a flush drop a payment that could
// still be taken.
TEST(ShopCryptoSentTest, OnlyAMismatchWithAnotherReasonIsPermanent) {
    EXPECT_TRUE(shopCryptoSentPermanent("shop.crypto_tx_mismatch", "amount"));
    EXPECT_TRUE(shopCryptoSentPermanent("shop.crypto_tx_mismatch", ""));
    EXPECT_FALSE(shopCryptoSentPermanent("shop.crypto_tx_mismatch", "pending"));
    EXPECT_FALSE(shopCryptoSentPermanent("shop.crypto_tx_mismatch", "not_found"));
    EXPECT_FALSE(shopCryptoSentPermanent("shop.not_found", "amount"));
}

}  // namespace zk::test
