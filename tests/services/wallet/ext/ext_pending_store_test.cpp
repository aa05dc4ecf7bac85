// The pending file box, the document's reading rules and the store's
// operations on real files in a temporary folder; another process holding
// the account's lock.
#include "services/wallet/ext/ext_pending_store.h"

#include "core/net/net_failure.h"
#include "core/text/amount_format.h"
#include "support/test_util.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace zk {
namespace ext_pending_store_test {

// Mixed-case checksum addresses. The spelling matters: the store refuses the same sender in lower
// case.
const QString kFrom = QStringLiteral("0x5aAeb6053F3E94C9b9A09f33669435E7Ef1BeAed");
const QString kTo = QStringLiteral("0xfB6916095ca1df60bB79Ce92cE3Ea74c37c5d359");
// Two made-up transaction hashes of the right shape: 0x and 64 hex digits.
const QString kHashA = QStringLiteral("0x") + QString(64, QLatin1Char('a'));
const QString kHashB = QStringLiteral("0x") + QString(64, QLatin1Char('b'));

// A valid new payment in its first state. The tests change one field at a time from here, and the
// network parameter gives a second record with another key.
ExtPendingTx created(const QString& network = QStringLiteral("eth")) {
    ExtPendingTx r;
    r.net = QStringLiteral("mainnet");
    r.network = network;
    r.from = kFrom;
    // Built from the three fields above, so a test that changes one of them must derive the key
    // again.
    r.key = ExtPendingTx::keyOf(r.net, r.network, r.from);
    r.chainId = 1;
    r.kind = 1;
    r.to = kTo;
    r.amount = QStringLiteral("100");
    r.symbol = QStringLiteral("ETH");
    r.decimals = 18;
    r.txTo = kTo;
    r.value = QStringLiteral("0x64");
    r.via = QStringLiteral("wc:topic:7");
    r.sentAt = 1000;
    r.source = QStringLiteral("wallet");
    return r;
}

// A store for account sn1 over a real box in a temporary folder. Tests work through the store, or
// write the account's file directly to put damage there that the store itself would not write.
class ExtPendingStoreTest : public ::testing::Test {
protected:
    ExtPendingStoreTest()
        : box(FileExtPendingBox::Options{[this] { return dir.path(); }, true, std::chrono::milliseconds(0)}),
          store(QStringLiteral("sn1"), &box, &changes, [this](const QString& l) { logs.append(l); }) {}

    QString docPath(const QString& sn = QStringLiteral("sn1")) const {
        return dir.filePath(QStringLiteral("ext_pending/") + sn + QStringLiteral(".json"));
    }
    // Writes past the store and its lock, creating the folder if no store call has done so yet.
    // The file gets owner-only permissions, the same ones that the box gives its own files.
    void writeDoc(const QByteArray& text) {
        QDir().mkpath(dir.filePath(QStringLiteral("ext_pending")));
        QFile f(docPath());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
        f.close();
        f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
    // A missing file reads as empty bytes.
    QByteArray readDoc() const {
        QFile f(docPath());
        if (!f.open(QIODevice::ReadOnly)) return {};
        return f.readAll();
    }
    // The record moved to submitted with hash through the store.
    void submit(const QString& hash, qint64 now) {
        ExtPendingTx r = created();
        test::await(store.put(r));
        test::await(store.apply(r.key, ExtResumed{}, std::nullopt, now));
        test::await(store.apply(r.key, ExtHash{hash}, std::nullopt, now));
    }

    QTemporaryDir dir;
    ExtPendingChanges changes;
    FileExtPendingBox box;
    ExtPendingStore store;
    QStringList logs;
};

TEST_F(ExtPendingStoreTest, BoxRefusesBadSerialNumbersAndSweepsOnlyItsOwnLeftovers) {
    // A dot, 65 characters, and nothing at all. The account number becomes part of a file name, so
    // it is checked before a path is made from it.
    for (const QString& sn : {QStringLiteral("a.b"), QString(65, QLatin1Char('x')), QString()}) {
        EXPECT_THROW(test::await(box.locked(sn, [](ExtPendingIo&) {})), ArgumentError);
    }
    // The refusal comes before anything touches the disk, so not even the folder exists.
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("ext_pending"))));
    EXPECT_TRUE(box.storedSns().isEmpty());

    test::await(box.locked(QStringLiteral("sn1"), [](ExtPendingIo& io) { io.write(QStringLiteral("{}")); }));
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(dir.filePath(QStringLiteral("ext_pending"))).constData(), &st), 0);
    // Only the permission bits are compared: the folder is open to its owner alone, and the file
    // below is readable and writable by its owner alone.
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    ASSERT_EQ(::stat(QFile::encodeName(docPath()).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    // Leftovers of interrupted writes, one per account. Work on sn1 may remove its own but must
    // leave the one of sn2, which another process could be writing at that moment.
    const QString mine = dir.filePath(QStringLiteral("ext_pending/sn1.json.1234-beef.tmp"));
    const QString theirs = dir.filePath(QStringLiteral("ext_pending/sn2.json.1234-beef.tmp"));
    for (const QString& p : {mine, theirs}) {
        QFile f(p);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    // Two entries that end in .json and are no account's file: a folder, and a name with a dot
    // that could not be an account number. The listing below has to skip both.
    QDir().mkpath(dir.filePath(QStringLiteral("ext_pending/folder.json")));
    QFile(dir.filePath(QStringLiteral("ext_pending/a.b.json"))).open(QIODevice::WriteOnly);
    std::optional<QString> seen;
    // Reading gives back the text written before, and writing no value deletes the file.
    test::await(box.locked(QStringLiteral("sn1"), [&](ExtPendingIo& io) { seen = io.read(); io.write(std::nullopt); }));
    EXPECT_EQ(seen, QStringLiteral("{}"));
    EXPECT_FALSE(QFileInfo::exists(mine));
    EXPECT_TRUE(QFileInfo::exists(theirs));
    EXPECT_FALSE(QFileInfo::exists(docPath()));
    test::await(box.locked(QStringLiteral("sn3"), [](ExtPendingIo& io) { io.write(QStringLiteral("{}")); }));
    EXPECT_EQ(box.storedSns(), QStringList{QStringLiteral("sn3")});
}

// Both calls are made before either is awaited. The second must still see the text that the first
// one wrote, which shows that they are queued per account and do not overlap.
TEST_F(ExtPendingStoreTest, CallsOnOneAccountRunInOrder) {
    QStringList order;
    auto first = box.locked(QStringLiteral("sn1"), [&](ExtPendingIo& io) { order << QStringLiteral("1"); io.write(QStringLiteral("one")); });
    auto second = box.locked(QStringLiteral("sn1"), [&](ExtPendingIo& io) { order << io.read().value_or(QString()); });
    test::await(std::move(first));
    test::await(std::move(second));
    EXPECT_EQ(order, (QStringList{QStringLiteral("1"), QStringLiteral("one")}));
}

// A held lock has to surface as its own error with the reason lock. An empty list would be worse,
// since a caller would take it to mean that no payment is pending.
TEST_F(ExtPendingStoreTest, AnotherProcessHoldingTheLockMakesItUnavailable) {
    QDir().mkpath(dir.filePath(QStringLiteral("ext_pending")));
    QProcess holder;
    holder.start(QStringLiteral("flock"), {dir.filePath(QStringLiteral("ext_pending/sn1.lock")), QStringLiteral("-c"),
                                           QStringLiteral("echo held; read line")});
    ASSERT_TRUE(holder.waitForStarted());
    // The word is printed only once flock has the lock, so the store is not tried too early.
    ASSERT_TRUE(test::spinUntil([&] { return holder.readAllStandardOutput().contains("held") || !holder.isOpen(); }, 60000));
    try {
        test::await(store.pending());
        ADD_FAILURE() << "no refusal";
    } catch (const ExtPendingUnavailable& e) {
        EXPECT_EQ(e.reason(), QStringLiteral("lock"));
    }
    holder.write("go\n");
    holder.closeWriteChannel();
    ASSERT_TRUE(holder.waitForFinished(60000));
    EXPECT_TRUE(test::await(store.pending()).isEmpty());
}

TEST_F(ExtPendingStoreTest, PutRefusesOtherStatesAndOccupiedKeys) {
    QSignalSpy spy(&changes, &ExtPendingChanges::changed);
    ExtPendingTx r = created();
    test::await(store.put(r));
    // Putting an identical record is allowed and sends a notice again, so a repeated call does no
    // harm.
    test::await(store.put(r));  // the same record again is fine
    EXPECT_EQ(spy.count(), 2);
    ExtPendingTx other = r;
    // The same key with another amount is a different payment. It must not overwrite the one that
    // is still pending.
    other.amount = QStringLiteral("5");
    EXPECT_THROW(test::await(store.put(other)), ExtPendingOccupied);
    ExtPendingTx requested = created(QStringLiteral("bsc"));
    requested.state = ExtPendingState::requested;
    EXPECT_THROW(test::await(store.put(requested)), ArgumentError);
    ExtPendingTx lower = created(QStringLiteral("bsc"));
    lower.from = kFrom.toLower();
    // The key is derived again for the lower-case sender, so the spelling of the address is the
    // one thing left to refuse.
    lower.key = ExtPendingTx::keyOf(lower.net, lower.network, lower.from);
    EXPECT_THROW(test::await(store.put(lower)), ArgumentError);
    const QList<ExtPendingTx> all = test::await(store.pending());
    ASSERT_EQ(all.size(), 1);
    EXPECT_TRUE(all[0].sameAs(r));
    // Still two: the refused calls changed nothing, so they sent no notice.
    EXPECT_EQ(spy.count(), 2);
}

// Apply has three guards: the attempt, the expected record, and the legality of the step. Each is
// broken in turn, and the record must come out unchanged before the call that satisfies all of
// them.
TEST_F(ExtPendingStoreTest, ApplyGuardsTheAttemptAndTheExpectedRecord) {
    ExtPendingTx r = created();
    test::await(store.put(r));
    ExtAttempt wrong = ExtAttempt::of(r);
    // The record was sent at 1000. An attempt that says 1 belongs to some earlier payment under
    // the same key, so its event must not touch this one.
    wrong.sentAt = 1;
    EXPECT_THROW(test::await(store.apply(r.key, ExtResumed{}, std::nullopt, 5, wrong)), ExtPendingStale);
    ExtPendingTx changed = r;
    changed.amount = QStringLiteral("1");
    EXPECT_THROW(test::await(store.apply(r.key, ExtResumed{}, changed, 5)), ExtPendingStale);
    EXPECT_THROW(test::await(store.apply(r.key, ExtHash{kHashA}, std::nullopt, 5)), ExtIllegalTransition);
    EXPECT_TRUE(test::await(store.get(r.key))->sameAs(r));
    // An unknown key gives an empty result when the caller names no attempt. With an attempt it is
    // an error, because the caller counted on a payment that is no longer there.
    EXPECT_FALSE(test::await(store.apply(QStringLiteral("x|y|z"), ExtNoAnswer{}, std::nullopt, 5)));
    EXPECT_THROW(test::await(store.apply(QStringLiteral("x|y|z"), ExtNoAnswer{}, std::nullopt, 5, ExtAttempt::of(r))),
                 ExtPendingStale);
    const std::optional<ExtApplied> applied = test::await(store.apply(r.key, ExtResumed{}, r, 5, ExtAttempt::of(r)));
    ASSERT_TRUE(applied);
    EXPECT_EQ(test::await(store.get(r.key))->state, ExtPendingState::requested);
}

// A confirmed payment leaves the pending list, but its hash is remembered for a day. A search for
// the next payment's transaction would otherwise match the previous one.
TEST_F(ExtPendingStoreTest, ConfirmedHashIsSettledAndExcludedForADay) {
    submit(kHashA, 2000);
    const ExtPendingTx sub = *test::await(store.get(created().key));
    EXPECT_EQ(sub.txid, kHashA);
    test::await(store.apply(sub.key, ExtReceipt{QStringLiteral("confirmed")}, sub, 3000));
    EXPECT_TRUE(test::await(store.pending()).isEmpty());
    const ExtPendingTx next = created();
    // The limit is inclusive: settled at 3000, the hash is still excluded at 86,403,000 and free
    // one millisecond later.
    EXPECT_EQ(test::await(store.lookupExclude(next, 3000 + kExtDayMs)), QStringList{kHashA});
    EXPECT_TRUE(test::await(store.lookupExclude(next, 3000 + kExtDayMs + 1)).isEmpty());
    ExtPendingTx own = next;
    // A record that already carries this hash must be able to find it, so its own hash is not
    // excluded.
    own.txid = kHashA;
    EXPECT_TRUE(test::await(store.lookupExclude(own, 4000)).isEmpty());
}

TEST_F(ExtPendingStoreTest, ClearingNeedsALookupAndLeavesATombstoneThatRevivesOnce) {
    ExtPendingTx r = created();
    test::await(store.put(r));
    test::await(store.apply(r.key, ExtResumed{}, std::nullopt, 1000));
    test::await(store.apply(r.key, ExtNoAnswer{}, std::nullopt, 2000));
    // After no answer the payment may still have gone out. The user can clear the record only once
    // a lookup has been made, even if that lookup found nothing.
    EXPECT_THROW(test::await(store.apply(r.key, ExtUserClear{}, std::nullopt, 3000)), ExtIllegalTransition);
    test::await(store.apply(r.key, ExtLookup{QStringLiteral("none"), {}}, std::nullopt, 3000));
    const ExtPendingTx looked = *test::await(store.get(r.key));
    // Taken before the clearing, while the record can still be read. It is what ties a late hash
    // to the cleared payment later on.
    const ExtAttempt attempt = ExtAttempt::of(looked);
    test::await(store.apply(r.key, ExtUserClear{}, looked, 4000));
    const QList<ExtTombstone> tombs = test::await(store.tombstones());
    ASSERT_EQ(tombs.size(), 1);
    EXPECT_EQ(tombs[0].seq, 1);
    EXPECT_THROW(test::await(store.resetTombstones()), StateError);  // intact tombstones are never reset

    // A new payment took the key: the late hash becomes an alert, the new record stays.
    test::await(store.put(created()));
    const std::optional<ExtRevived> alerted = test::await(store.revive(attempt, kHashA, 5000));
    ASSERT_TRUE(alerted);
    EXPECT_FALSE(alerted->record);
    EXPECT_EQ(test::await(store.get(r.key))->state, ExtPendingState::created);
    const QList<ExtAlert> alerts = test::await(store.alerts());
    ASSERT_EQ(alerts.size(), 1);
    EXPECT_EQ(alerts[0].txid, kHashA);
    // A tombstone is used up by the first late hash, so a second one has no effect, whatever its
    // value.
    EXPECT_FALSE(test::await(store.revive(attempt, kHashB, 6000)));
    EXPECT_TRUE(test::await(store.tombstones())[0].revived);
}

// With the key still free, a late hash brings the record itself back as submitted instead of
// raising an alert. A lookup that ended uncertain is enough to have allowed the clearing.
TEST_F(ExtPendingStoreTest, ReviveRebuildsTheClearedRecord) {
    ExtPendingTx r = created();
    test::await(store.put(r));
    test::await(store.apply(r.key, ExtResumed{}, std::nullopt, 1000));
    test::await(store.apply(r.key, ExtNoAnswer{}, std::nullopt, 2000));
    test::await(store.apply(r.key, ExtLookup{QStringLiteral("uncertain"), {}}, std::nullopt, 3000));
    const ExtPendingTx looked = *test::await(store.get(r.key));
    test::await(store.apply(r.key, ExtUserClear{}, looked, 4000));
    // The hash arrives in upper case with its prefix put back to 0x. It must be stored in lower
    // case, so that later comparisons match.
    const std::optional<ExtRevived> back = test::await(store.revive(ExtAttempt::of(looked), kHashA.toUpper().replace(0, 2, QStringLiteral("0x")), 5000));
    ASSERT_TRUE(back && back->record);
    EXPECT_EQ(back->record->state, ExtPendingState::submitted);
    EXPECT_EQ(test::await(store.get(r.key))->txid, kHashA);
}

// A damaged file is never taken for an empty one, since that would hide pending payments. Reading
// names the section and the bad entries and leaves the file as it was; a repair needs an explicit
// call, which is refused where nothing is damaged.
TEST_F(ExtPendingStoreTest, DamageIsReportedAndRepairedOnlyOnRequest) {
    struct Case {
        const char* doc;
        const char* section;
        // The keys of the unreadable entries. It is empty when the damage is in the document as a
        // whole and no single entry can be named. In the last case one entry contradicts its own
        // key and the other is no object.
        QStringList bad;
    } cases[] = {
        {"[1]", "ext_pending", {}},
        {R"({"v":2,"pending":{}})", "ext_pending", {}},
        {R"({"v":1,"pending":[]})", "ext_pending", {}},
        {R"({"v":1,"pending":{"k|e|x":{"key":"other"}, "y": 5}})", "ext_pending", {QStringLiteral("k|e|x"), QStringLiteral("y")}},
    };
    for (const Case& c : cases) {
        ASSERT_NO_FATAL_FAILURE(writeDoc(c.doc));
        try {
            test::await(store.pending());
            ADD_FAILURE() << c.doc;
        } catch (const ExtStoreCorrupt& e) {
            EXPECT_EQ(e.section(), QString::fromLatin1(c.section)) << c.doc;
            EXPECT_EQ(e.bad(), c.bad) << c.doc;
        }
        EXPECT_EQ(readDoc(), QByteArray(c.doc));  // nothing written over
    }
    // A list in place of "pending" is reset; an intact object is not; a non-JSON file is deleted.
    ASSERT_NO_FATAL_FAILURE(
        writeDoc(R"({"v":1,"pending":[],"alerts":[{"key":"k","network":"n","txid":"t","at":1,"seq":1}]})"));
    // Only the damaged section is replaced; the alert in the same file has to survive.
    test::await(store.resetPending());
    EXPECT_TRUE(test::await(store.pending()).isEmpty());
    EXPECT_EQ(test::await(store.alerts()).size(), 1);
    test::await(store.put(created()));
    EXPECT_THROW(test::await(store.resetPending()), StateError);
    ASSERT_NO_FATAL_FAILURE(writeDoc("not json"));
    test::await(store.resetPending());
    EXPECT_FALSE(QFileInfo::exists(docPath()));

    // One unreadable record is removed alone; a readable one never is this way.
    test::await(store.put(created()));
    Json doc = Json::parse(readDoc().toStdString());
    // A record with nothing but its key, placed beside a good one. The key itself is right, so it
    // is the missing fields that make it unreadable.
    doc["pending"]["mainnet|bsc|x"] = Json{{"key", "mainnet|bsc|x"}};
    ASSERT_NO_FATAL_FAILURE(writeDoc(QByteArray::fromStdString(doc.dump())));
    EXPECT_EQ(test::await(store.unreadable()), QStringList{QStringLiteral("mainnet|bsc|x")});
    // remove is meant for entries that cannot be read. Dropping a readable payment this way would
    // go round the lookup that clearing requires.
    EXPECT_THROW(test::await(store.remove(created().key)), ExtPendingStale);
    test::await(store.remove(QStringLiteral("mainnet|bsc|x")));
    EXPECT_EQ(test::await(store.pending()).size(), 1);

    // Damaged tombstones: reported, then reset.
    doc = Json::parse(readDoc().toStdString());
    doc["tombs"] = Json::array({Json{{"seq", 0}}});
    ASSERT_NO_FATAL_FAILURE(writeDoc(QByteArray::fromStdString(doc.dump())));
    try {
        test::await(store.tombstones());
        ADD_FAILURE();
    } catch (const ExtStoreCorrupt& e) {
        // Tombstones form a list and have no keys, so the bad entry is named by its position,
        // written as text.
        EXPECT_EQ(e.bad(), QStringList{QStringLiteral("0")});
    }
    test::await(store.resetTombstones());
    EXPECT_TRUE(test::await(store.tombstones()).isEmpty());
}

TEST(ExtPendingDocTest, ListsKeepTheirCaps) {
    ExtPendingDoc doc = ExtPendingDoc::parse(std::nullopt);
    EXPECT_FALSE(doc.encode());  // nothing in it: the file goes
    QList<Json> tombs;
    ExtPendingTx r = created();
    // Sequence numbers start at 1, so 21 appends give 1 to 21. The cap of 20 drops the oldest, and
    // 2 is now in front.
    for (int i = 0; i < 21; ++i) tombs = ExtPendingDoc::tombAppend(tombs, ExtTombstone::of(r, i));
    ASSERT_EQ(tombs.size(), 20);
    EXPECT_EQ(tombs.front()["seq"], 2);
    // The next number follows the last one and not the length of the list: it is 22, although only
    // 20 entries were left. Numbers are thus not used twice after the cap has cut in.
    tombs = ExtPendingDoc::tombAppend(tombs, ExtTombstone::of(r, 99));
    EXPECT_EQ(tombs.back()["seq"], 22);

    doc.addSettled(QStringLiteral("k"), kHashA, 1000);
    // Exactly one day after the first entry, which is still kept at that age.
    doc.addSettled(QStringLiteral("k"), kHashB, 1000 + kExtDayMs);
    EXPECT_EQ(doc.settledRaw().size(), 2);
    doc.addSettled(QStringLiteral("k"), kHashB, 1001 + kExtDayMs);
    EXPECT_EQ(doc.settledRaw().size(), 2);  // the first is now 86,400,001 ms older
    for (int i = 0; i < 21; ++i) doc.addAlert(QStringLiteral("k"), QStringLiteral("eth"), kHashA, i);
    EXPECT_EQ(doc.alertsRaw().size(), 20);
    EXPECT_EQ(doc.alertsRaw().front().seq, 2);
    EXPECT_EQ(doc.alertsRaw().back().seq, 21);
    EXPECT_EQ((ExtAlert{{}, {}, QStringLiteral("0x1234567890"), 0, 0}).shortTxid(), QStringLiteral("0x1234567890"));
    // The hash has 66 characters. The first 8 and the last 4 remain around the ellipsis, while the
    // 12-character one above is short enough to stay whole.
    EXPECT_EQ((ExtAlert{{}, {}, kHashA, 0, 0}).shortTxid(), QStringLiteral("0xaaaaaa") + QChar(0x2026) + QStringLiteral("aaaa"));
    const QString encoded = *doc.encode();
    EXPECT_TRUE(encoded.startsWith(QStringLiteral("{\"v\":1,")));
}

// Each case spoils one field of a valid record, and the error must name that field. An empty
// network is reported as a key error, because the stored key no longer fits the fields it is made
// of.
TEST(ExtPendingDocTest, RecordReadingRules) {
    struct Case {
        const char* key;
        Json value;
        const char* error;
    } cases[] = {
        {"looked", "no", "ext_pending.looked"},
        {"state", "done", "ext_pending.state"},
        {"chain_id", -1, "ext_pending.chain_id"},
        {"nonce", 1.5, "ext_pending.nonce"},
        {"amount", "1.5", "ext_pending.amount"},
        {"from", "0x5aaeb6053f3e94c9b9a09f33669435e7ef1beaed", "ext_pending.from"},
        {"network", "", "ext_pending.key"},
        {"txid", "0xABC", "ext_pending.txid"},
        {"reqid", 5, "ext_pending.reqid"},
    };
    for (const Case& c : cases) {
        Json j = created().toJson();
        // Starts from a fresh record each time, so that faults do not add up and hide one another.
        j[c.key] = c.value;
        try {
            ExtPendingTx::fromJson(j);
            ADD_FAILURE() << c.key;
        } catch (const ExtRecordFormatError& e) {
            EXPECT_EQ(e.message(), QString::fromLatin1(c.error)) << c.key;
        }
    }
    // Here the key is taken from the mixed-case sender and only the from field is lowered, so a
    // fitting key does not excuse the spelling.
    Json lowerFrom = created().toJson();
    lowerFrom["from"] = toStd(kFrom.toLower());
    lowerFrom["key"] = toStd(ExtPendingTx::keyOf(QStringLiteral("mainnet"), QStringLiteral("eth"), kFrom));
    EXPECT_THROW(ExtPendingTx::fromJson(lowerFrom), ExtRecordFormatError);
    Json submitted = created().toJson();
    // A submitted record must have a hash, and this one has none. The same record as requested is
    // fine, since a hash is not known at that point.
    submitted["state"] = "submitted";
    EXPECT_THROW(ExtPendingTx::fromJson(submitted), ExtRecordFormatError);
    submitted["state"] = "requested";
    EXPECT_NO_THROW(ExtPendingTx::fromJson(submitted));
    // The hint keeps net and network but only the first six characters of the address, 0x5aae
    // here. Text without bars does not split into these parts, so it gives a question mark and
    // shows none of itself.
    EXPECT_EQ(ExtPendingStore::keyHint(QStringLiteral("mainnet|eth|0x5aaeb6053f")), QStringLiteral("mainnet|eth|0x5aae") + QChar(0x2026));
    EXPECT_EQ(ExtPendingStore::keyHint(QStringLiteral("nobar")), QStringLiteral("?"));
}

}  // namespace ext_pending_store_test
}  // namespace zk
