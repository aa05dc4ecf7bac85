/*
 * Runs the encrypted record vault against a temporary folder and an in-memory key store, then the
 * store above it against a scripted vault. The vault tests cover opening fixture records, sealing,
 * the size cap, generations with tombstones, the run lock, and what a lost key does to the file.
 * The store tests need only control over when a save suspends or fails, so FlakyVault keeps no
 * data and counts the attempts. Coroutines are driven to their end by test::await, which also
 * brings their exceptions into the test.
 */
#include "platform/secure_store/secure_store.h"
#include "services/wallet/ext/wc/wc_record.h"
#include "services/wallet/ext/wc/wc_store.h"
#include "services/wallet/ext/wc/wc_vault.h"
#include "support/test_util.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <qcoro/qcorotimer.h>

#include <gtest/gtest.h>

namespace zk {
namespace wc_vault_test {

Json fixtures() {
    // This function returns a value, so it can only use EXPECT here; the ASSERT macros need a void
    // function.
    QFile f(test::dataPath(QStringLiteral("wc/wc_fixtures.json")));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    return parseJsonOrThrow(f.readAll());
}
QString text(const Json& j) { return QString::fromStdString(j.get<std::string>()); }

// Member order matters: the vault is built from keys and dir, and on destruction it goes first and
// the folder last.
struct VaultRig {
    QTemporaryDir dir;
    std::shared_ptr<MemorySecureStore> keys = std::make_shared<MemorySecureStore>();
    std::shared_ptr<FileWcVault> vault =
        std::make_shared<FileWcVault>(std::make_shared<KeyringWcDekStore>(keys), dir.path());
    QString file(const QString& name) const { return dir.path() + QStringLiteral("/walletconnect/") + name; }
    // ASSERT_TRUE leaves only this function, so callers wrap it in ASSERT_NO_FATAL_FAILURE to stop
    // the test as well.
    void put(const QString& name, const QString& content) {
        QDir().mkpath(dir.path() + QStringLiteral("/walletconnect"));
        QFile f(file(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content.toUtf8());
        f.close();
        f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
};

TEST(WcVaultTest, FixtureRecordOpensAndEveryCorruptReasonIsNamed) {
    const Json fx = fixtures();
    const QString sn = text(fx["vault"]["sn"]);
    {
        VaultRig rig;
        rig.keys->entries();
        // The data key goes into the key store directly, under the name wcDekKey gives, so the
        // test also pins that name and the stored key format against the fixture.
        test::await(rig.keys->write(wcDekKey(sn, WcRole::dapp), text(fx["vault"]["dek"])));
        ASSERT_NO_FATAL_FAILURE(rig.put(sn + QStringLiteral(".dapp.wc"), text(fx["vault"]["file"])));
        auto plain = test::await(rig.vault->load(sn, WcRole::dapp));
        ASSERT_TRUE(plain);
        EXPECT_EQ(*plain, QByteArray::fromStdString(fx["vault"]["plain"].get<std::string>()));
        const WcRecordData d = decodeWcRecord(*plain, sn);
        EXPECT_EQ(d.storage.count(QStringLiteral("1.0//jsonRpcHistory")), 1u);
    }
    for (const Json& c : fx["corrupt"]) {
        const QString reason = text(c["reason"]);
        SCOPED_TRACE(reason.toStdString());
        // A fresh rig for each case keeps one case's key and file from affecting the next.
        VaultRig rig;
        // A case brings its own key only when the key is what is broken; otherwise the good one is
        // used and the damage lies in the file alone.
        const QString dek = c.contains("dek") ? text(c["dek"]) : text(fx["vault"]["dek"]);
        test::await(rig.keys->write(wcDekKey(sn, WcRole::dapp), dek));
        ASSERT_NO_FATAL_FAILURE(rig.put(sn + QStringLiteral(".dapp.wc"), text(c["file"])));
        // Corruption may show up while the file is opened or only when the plain text is decoded.
        // Both calls sit in one try because both report it as WcVaultCorrupt with a reason.
        try {
            auto plain = test::await(rig.vault->load(sn, WcRole::dapp));
            ASSERT_TRUE(plain);
            decodeWcRecord(*plain, sn);
            ADD_FAILURE() << "no failure";
        } catch (const WcVaultCorrupt& e) {
            EXPECT_EQ(e.reason(), reason);
        }
        EXPECT_TRUE(QFile::exists(rig.file(sn + QStringLiteral(".dapp.wc"))));  // a corrupt record is kept
    }
}

TEST(WcVaultTest, SealAndEncodeEdges) {
    const QByteArray dek(32, 'k');
    EXPECT_THROW(wcSeal(QByteArray(31, 'k'), QStringLiteral("A"), "x"), std::invalid_argument);
    const QByteArray blob = wcSeal(dek, QStringLiteral("A"), "x");
    // One byte of plain text plus 32 bytes that sealing adds.
    EXPECT_EQ(blob.size(), 33);
    EXPECT_EQ(wcOpen(dek, QStringLiteral("A"), blob), QByteArray("x"));
    EXPECT_NE(wcSeal(dek, QStringLiteral("A"), "x"), blob);  // a fresh nonce each time
    // Flips the lowest bit of each of the 33 bytes in turn. No position may go unnoticed, and each
    // must give the same reason, including those outside the encrypted text.
    for (int i = 0; i < blob.size(); ++i) {
        QByteArray flipped = blob;
        flipped[i] = char(flipped[i] ^ 0x01);
        try {
            wcOpen(dek, QStringLiteral("A"), flipped);
            ADD_FAILURE() << "byte " << i;
        } catch (const WcVaultCorrupt& e) {
            EXPECT_EQ(e.reason(), QStringLiteral("gcm"));
        }
    }
    // The name given to wcSeal is bound into the result: the same key with another name cannot
    // open it, so a record cannot be moved between accounts.
    EXPECT_THROW(wcOpen(dek, QStringLiteral("B"), blob), WcVaultCorrupt);
    // The cap: an encoding of exactly 2 MiB passes, one byte more does not.
    const QByteArray base = encodeWcRecord(Json::object(), {}, QStringLiteral("A"), {});
    const qint64 room = kWcRecordCap - base.size() - QByteArray("{\"k\":\"\"}").size() - 4;  // "pad":
    Json app = Json::object();
    app["pad"] = std::string(static_cast<size_t>(room), 'a');
    std::map<QString, Json> storage{{QStringLiteral("k"), Json::object()}};
    Json app2 = Json::object();
    // The base already holds an empty app object. Adding "pad":"" costs 8 characters (5 for the
    // quoted name, 1 colon, 2 quotes), so cap - base - 8 letters land exactly on the cap, and the
    // -7 below gives one byte more.
    app2["pad"] = std::string(static_cast<size_t>(kWcRecordCap - base.size() - 8), 'a');
    const QByteArray exact = encodeWcRecord(app2, {}, QStringLiteral("A"), {});
    EXPECT_EQ(exact.size(), kWcRecordCap);
    app2["pad"] = std::string(static_cast<size_t>(kWcRecordCap - base.size() - 7), 'a');
    EXPECT_THROW(encodeWcRecord(app2, {}, QStringLiteral("A"), {}), WcRecordTooLarge);
    (void)app;
    (void)storage;
}

TEST(WcVaultTest, GenerationsTombstonesAndRunLock) {
    VaultRig rig;
    const QString sn = QStringLiteral("U7");
    // An account that never had a record has an empty generation, and a first save must pass that
    // same value.
    const QString gen0 = test::await(rig.vault->generation(sn, WcRole::dapp));
    EXPECT_TRUE(gen0.isEmpty());
    test::await(rig.vault->save(sn, WcRole::dapp, "payload", gen0));
    EXPECT_TRUE(test::await(rig.vault->exists(sn, WcRole::dapp)));
    EXPECT_EQ(*test::await(rig.vault->load(sn, WcRole::dapp)), QByteArray("payload"));
    test::await(rig.vault->clear(sn, WcRole::dapp));
    EXPECT_FALSE(test::await(rig.vault->exists(sn, WcRole::dapp)));
    // A writer still holding the generation from before the clear must not bring the record back.
    EXPECT_THROW(test::await(rig.vault->save(sn, WcRole::dapp, "late", gen0)), WcVaultTombstoned);
    const QString gen1 = test::await(rig.vault->generation(sn, WcRole::dapp));
    // Lifting a tombstone needs the generation now in force; a stale or foreign one is refused and
    // the tombstone stays.
    EXPECT_THROW(test::await(rig.vault->clearTombstone(sn, WcRole::dapp, QStringLiteral("other"))), WcVaultTombstoned);
    // Lifting it gives out a new generation, and saves work again only with that one.
    const QString gen2 = test::await(rig.vault->clearTombstone(sn, WcRole::dapp, gen1));
    EXPECT_NE(gen2, gen1);
    EXPECT_EQ(gen2.size(), 32);
    test::await(rig.vault->save(sn, WcRole::dapp, "fresh", gen2));
    EXPECT_EQ(*test::await(rig.vault->load(sn, WcRole::dapp)), QByteArray("fresh"));
    // A temporary file of this account is swept; one of another account stays.
    ASSERT_NO_FATAL_FAILURE(rig.put(QStringLiteral("U7.dapp.wc.123-abc.tmp"), QStringLiteral("x")));
    ASSERT_NO_FATAL_FAILURE(rig.put(QStringLiteral("U8.dapp.wc.123-abc.tmp"), QStringLiteral("x")));
    // The result is not needed: asking for the generation is what triggers the sweep.
    test::await(rig.vault->generation(sn, WcRole::dapp));
    EXPECT_FALSE(QFile::exists(rig.file(QStringLiteral("U7.dapp.wc.123-abc.tmp"))));
    EXPECT_TRUE(QFile::exists(rig.file(QStringLiteral("U8.dapp.wc.123-abc.tmp"))));

    // The name becomes part of a file name, so dots, path parts and 65 characters are refused
    // before they reach the disk.
    for (const QString& bad : {QStringLiteral("a.b"), QStringLiteral("../x"), QString(65, QLatin1Char('a'))})
        EXPECT_THROW(test::await(rig.vault->generation(bad, WcRole::dapp)), std::invalid_argument);

    auto lock = test::await(rig.vault->runLock(sn, WcRole::dapp));
    // The lock is exclusive even within one process, and a second taker fails at once instead of
    // waiting.
    EXPECT_THROW(test::await(rig.vault->runLock(sn, WcRole::dapp)), WcVaultBusy);
    test::await(lock->release());
    // Releasing twice is allowed; the count below shows that the work behind it ran once.
    test::await(lock->release());
    EXPECT_EQ(static_cast<WcHeldLock*>(lock.get())->releaseRuns(), 1);
    auto again = test::await(rig.vault->runLock(sn, WcRole::dapp));
    test::await(again->release());
}

// A record whose data key cannot be read right now stays on disk; only a
// definite "no such entry" removes it.
TEST(WcVaultTest, MissingKeyDeletesOnlyOnADefiniteMiss) {
    VaultRig rig;
    const QString sn = QStringLiteral("U9");
    test::await(rig.vault->save(sn, WcRole::dapp, "payload", QString()));
    rig.keys->setFailing(true);  // a locked or unreachable keyring
    try {
        test::await(rig.vault->load(sn, WcRole::dapp));
        ADD_FAILURE() << "loaded";
    } catch (const WcVaultUnavailable& e) {
        EXPECT_EQ(e.reason(), QStringLiteral("keyring"));
    }
    EXPECT_TRUE(test::await(rig.vault->exists(sn, WcRole::dapp)));
    rig.keys->setFailing(false);
    // Loading again proves that both the file and its key outlived the failed read.
    EXPECT_EQ(*test::await(rig.vault->load(sn, WcRole::dapp)), QByteArray("payload"));

    // A store that fell back to its files knows nothing of the keyring's keys.
    QTemporaryDir fileDir;
    struct NoKeyring : SecureKeyStorage {
        QCoro::Task<std::optional<QString>> read(QString) override {
            throw SecureStoreError("no keyring", true);
            // Never reached, but co_return is what makes this function a coroutine. The exception
            // is then kept in the task and thrown at the await, as with a real store, and not at
            // the call.
            co_return std::nullopt;
        }
        QCoro::Task<> write(QString, QString) override {
            throw SecureStoreError("no keyring", true);
            co_return;
        }
        QCoro::Task<> remove(QString) override {
            throw SecureStoreError("no keyring", true);
            co_return;
        }
    };
    auto fallen = std::make_shared<FallbackSecureStore>(std::make_shared<NoKeyring>(),
                                                        std::make_shared<FileSecureStore>(fileDir.path()));
    // Same record folder, other key store: the record is there, but its key is in a place this
    // vault cannot see.
    FileWcVault fallenVault(std::make_shared<KeyringWcDekStore>(fallen), rig.dir.path());
    // The file store has no such entry, yet that must not pass for a definite miss, or a keyring
    // outage would delete a good record.
    EXPECT_THROW(test::await(fallenVault.load(sn, WcRole::dapp)), WcVaultUnavailable);
    EXPECT_TRUE(test::await(rig.vault->exists(sn, WcRole::dapp)));

    test::await(rig.keys->remove(wcDekKey(sn, WcRole::dapp)));
    // Now the key is really gone, so the record can never be opened. Load answers empty without
    // throwing and removes the file.
    EXPECT_FALSE(test::await(rig.vault->load(sn, WcRole::dapp)));
    EXPECT_FALSE(test::await(rig.vault->exists(sn, WcRole::dapp)));
}

// A vault that stores nothing and fails on demand. Attempts are counted before the suspension, so
// failed ones count too; tomb wins over failFirst, and failFirst = n makes attempts 1 to n fail.
struct FlakyVault : WcVault {
    int saves = 0;
    int failFirst = 0;
    bool tomb = false;
    QCoro::Task<std::optional<QByteArray>> load(QString, WcRole) override { co_return std::nullopt; }
    QCoro::Task<> save(QString, WcRole, QByteArray, QString) override {
        ++saves;
        co_await QCoro::sleepFor(std::chrono::milliseconds(0));  // a save that really suspends
        if (tomb) throw WcVaultTombstoned();
        if (saves <= failFirst) throw std::runtime_error("disk");
        co_return;
    }
    QCoro::Task<QString> generation(QString, WcRole) override { co_return QString(); }
    QCoro::Task<> clear(QString, WcRole) override { co_return; }
    QCoro::Task<QString> clearTombstone(QString, WcRole, std::optional<QString>) override { co_return QString(); }
    QCoro::Task<bool> exists(QString, WcRole) override { co_return false; }
    QCoro::Task<std::shared_ptr<WcRunLock>> runLock(QString, WcRole) override { co_return std::shared_ptr<WcRunLock>(); }
};

TEST(WcStoreTest, ChangesDuringAWriteShareTheNextOne) {
    auto vault = std::make_shared<FlakyVault>();
    auto store = test::await(WcStore::open(vault, QStringLiteral("S1")));
    // The task starts running at the call, so this first write is already suspended in save when
    // the ten changes below arrive.
    auto first = store->storage().set(QStringLiteral("a"), Json::object());
    std::vector<QCoro::Task<>> more;
    for (int i = 0; i < 10; ++i) more.push_back(store->storage().set(QStringLiteral("k%1").arg(i), Json::object()));
    test::await(std::move(first));
    for (auto& t : more) test::await(std::move(t));
    // Eleven changes, two writes: one for "a", and one for k0 to k9 together, which all wait on
    // it.
    EXPECT_EQ(store->writesStarted(), 2);
    Json app = Json::object();
    app["1"] = Json::array({1});
    test::await(store->setApp(app));
    Json copy = store->app();
    copy["x"] = 1;
    EXPECT_FALSE(store->app().contains("x"));
    test::await(store->close());
    EXPECT_THROW(test::await(store->storage().set(QStringLiteral("z"), Json::object())), WcStateError);
}

TEST(WcStoreTest, AFailingSaveIsTriedTwiceThenFatalOnce) {
    auto vault = std::make_shared<FlakyVault>();
    // More failures than the store has tries, so no attempt can succeed.
    vault->failFirst = 5;
    auto store = test::await(WcStore::open(vault, QStringLiteral("S2")));
    store->setRetryDelay(std::chrono::milliseconds(0));
    int fatals = 0;
    QObject frame;  // dies before the locals the lambdas below write, and ends their connections
    QObject::connect(store.get(), &WcStore::fatal, &frame, [&](std::exception_ptr) { ++fatals; });
    try {
        test::await(store->storage().set(QStringLiteral("a"), Json::object()));
        ADD_FAILURE();
    } catch (const WcVaultUnavailable& e) {
        // The caller sees the store's own error with reason "write", not the runtime_error the
        // vault threw.
        EXPECT_EQ(e.reason(), QStringLiteral("write"));
    }
    EXPECT_EQ(vault->saves, 2);
    EXPECT_EQ(fatals, 1);
    // After the fatal failure the store refuses changes without going to the vault, which is why
    // the count stays at 2.
    EXPECT_THROW(test::await(store->storage().set(QStringLiteral("b"), Json::object())), WcVaultUnavailable);
    EXPECT_EQ(vault->saves, 2);

    auto tombVault = std::make_shared<FlakyVault>();
    tombVault->tomb = true;
    auto tombStore = test::await(WcStore::open(tombVault, QStringLiteral("S3")));
    EXPECT_THROW(test::await(tombStore->storage().set(QStringLiteral("a"), Json::object())), WcVaultTombstoned);
    // A tombstone is final, so there is no second try, and the exception reaches the caller with
    // its own type.
    EXPECT_EQ(tombVault->saves, 1);
}

}  // namespace wc_vault_test
}  // namespace zk
