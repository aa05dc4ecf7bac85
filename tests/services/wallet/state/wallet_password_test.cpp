// The wallet password over the desktop vault in a temporary folder and a fake
// secure key storage holding the salts of earlier releases: new salts, the
// migration of legacy copies, the choice between two differing copies,
// deletion, re-keying and salt copies. Key derivation is a fast stand-in; the
// real Argon2id has its own tests and benchmark.
#include "core/async_util.h"
#include "core/keep_captures.h"
#include "platform/channels/native_channel.h"
#include "platform/wallet_core/wallet_vault_host.h"
#include "services/wallet/state/wallet_channel.h"
#include "services/wallet/state/wallet_password.h"
#include "support/test_util.h"

#include <QCryptographicHash>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <qcoro/qcorosignal.h>

namespace zk::test {
namespace {

// Exercises WalletPassword through a real WalletChannel whose native side is a vault host writing
// to a temporary folder, with earlier salts served from an in-memory key storage. Derivation is a
// plain hash of password and salt, so keyFor() can work out the expected key, and comparing keys
// reveals which salt was used. Tests place salts and wallets on either side first, then check the
// keys, the remaining copies and the log. The final test replaces the host with GatedVault, which
// holds back replies so that the order of concurrent calls becomes visible.
const QString kAccount = QStringLiteral("10086");
// A phrase with a valid BIP-39 checksum, which twelve list words picked at random would mostly
// lack.
const QString kPhrase = QStringLiteral("abandon abandon abandon abandon abandon abandon abandon abandon abandon abandon abandon about");

class FakeSecureStorage : public SecureKeyStorage {
public:
    QCoro::Task<std::optional<QString>> read(QString key) override {
        if (failReads) throw std::runtime_error("keyring locked");
        // A missing key gives nullopt, distinct from a stored empty string.
        co_return values.contains(key) ? std::optional<QString>(values.value(key)) : std::nullopt;
    }
    QCoro::Task<> write(QString key, QString value) override {
        writes << key;
        values.insert(key, value);
        co_return;
    }
    QCoro::Task<> remove(QString key) override {
        removes << key;
        values.remove(key);
        co_return;
    }
    QHash<QString, QString> values;
    QStringList writes;
    QStringList removes;
    bool failReads = false;
};

// The parameters are taken by value, so the coroutine frame owns them and does not depend on the
// caller's buffers.
QCoro::Task<QByteArray> fastDerive(QByteArray password, QByteArray salt) {
    co_return QCryptographicHash::hash(password + '|' + salt, QCryptographicHash::Sha256);
}

QByteArray keyFor(const QString& password, const QByteArray& salt) {
    // Must stay the same formula as fastDerive, with the password in UTF-8, or the key comparisons
    // below lose their meaning.
    return QCryptographicHash::hash(password.toUtf8() + '|' + salt, QCryptographicHash::Sha256);
}

class WalletPasswordTest : public ::testing::Test {
protected:
    // Members are initialized in the order they are declared, so dir exists before host takes a
    // path inside it.
    WalletPasswordTest() : host({dir.filePath(QStringLiteral("vault")), {}}), channel(kName) {
        NativeChannel::registerNativeSide(kName, host.channelHandler());
    }
    // Runs before the members are destroyed, so the registered handler is gone by the time host
    // is.
    ~WalletPasswordTest() override { NativeChannel::unregisterNativeSide(kName); }

    // Each call returns a new object over the same vault channel and key storage, so what one
    // object stores is found by the next.
    WalletPassword password() {
        WalletPassword::Deps deps;
        deps.vault = &channel;
        deps.legacy = &legacy;
        deps.derive = fastDerive;
        deps.log = [this](const QString& line) { logs << line; };
        return WalletPassword(std::move(deps));
    }
    // Turns either kind of refusal into text for comparison, or "ok" when nothing is thrown. Other
    // exception types pass through and fail the test.
    QString refusal(const std::function<void()>& call) {
        try {
            call();
        } catch (const WalletException& e) {
            return e.toString();
        } catch (const WalletPasswordArgumentError& e) {
            return QStringLiteral("argument ") + e.name();
        }
        return QStringLiteral("ok");
    }

    static inline const QString kName = QStringLiteral("test/wallet-password");
    QTemporaryDir dir;
    wallet::WalletVaultHost host;
    WalletChannel channel;
    FakeSecureStorage legacy;
    QStringList logs;
};

TEST_F(WalletPasswordTest, ANewWalletGetsAFreshSaltInTheVaultAndNoneInTheKeyStorage) {
    WalletPassword pw = password();
    // derive() is for an existing wallet: without a salt it fails and does not invent one, as the
    // resulting key could open nothing. Only deriveForNewWallet() creates a salt.
    EXPECT_EQ(refusal([&] { await(pw.derive(kAccount, QStringLiteral("pw"))); }), QStringLiteral("WalletException(failed): wallet salt missing"));
    EXPECT_EQ(refusal([&] { await(pw.derive(QString(), QStringLiteral("pw"))); }), QStringLiteral("argument sn"));
    EXPECT_EQ(refusal([&] { await(pw.deriveForNewWallet(kAccount, QString())); }), QStringLiteral("argument password"));

    const QByteArray key = await(pw.deriveForNewWallet(kAccount, QStringLiteral("correct horse")));
    const std::optional<QByteArray> salt = await(channel.walletSaltGet(kAccount));
    ASSERT_TRUE(salt);
    EXPECT_EQ(salt->size(), 32);
    // Worked out from the salt read back from the vault, which proves that the stored salt is the
    // one the key was made with.
    EXPECT_EQ(key, keyFor(QStringLiteral("correct horse"), *salt));
    // Repeating a create before any wallet is imported must not replace the salt, or a key already
    // handed out would no longer match it.
    EXPECT_EQ(await(pw.deriveForNewWallet(kAccount, QStringLiteral("correct horse"))), key) << "an existing salt is reused";
    await(channel.walletImport(kAccount, kPhrase, key));
    EXPECT_EQ(await(pw.derive(kAccount, QStringLiteral("correct horse"))), key);
    EXPECT_TRUE(legacy.writes.isEmpty()) << "nothing new is written to the secure key storage";

    // Another account's salt is its own.
    const QByteArray other = await(pw.deriveForNewWallet(QStringLiteral("20010"), QStringLiteral("correct horse")));
    // The same password gives a different key, so the salts of the two accounts differ.
    EXPECT_NE(other, key);
}

TEST_F(WalletPasswordTest, LegacyCopiesMoveIntoTheVault) {
    // 24 bytes, unlike the 32 of a fresh salt, so a newly made one could not pass for the moved
    // copy.
    const QByteArray oldSalt(24, 'o');
    struct Case {
        const char* name;
        QString storedUnder;
    };
    const Case cases[] = {{"oldest key", WalletPassword::saltKey(kAccount)},
                          {"current key", MigratingWalletSaltStore::currentKey(WalletPassword::saltKey(kAccount))}};
    for (const Case& c : cases) {
        // The vault file holds the salt moved in by the previous round. Without its removal the
        // second case would find that copy and never need the legacy one.
        QFile::remove(host.fileOf(kAccount));
        legacy.values.clear();
        legacy.writes.clear();
        legacy.values.insert(c.storedUnder, QString::fromLatin1(oldSalt.toBase64()));
        WalletPassword pw = password();
        EXPECT_EQ(await(pw.derive(kAccount, QStringLiteral("pw"))), keyFor(QStringLiteral("pw"), oldSalt)) << c.name;
        EXPECT_EQ(await(channel.walletSaltGet(kAccount)), std::optional<QByteArray>(oldSalt)) << c.name;
        // In both cases only the current key remains: a salt found under the oldest key is moved
        // there, and one already there stays.
        EXPECT_EQ(legacy.values.keys(), QStringList{MigratingWalletSaltStore::currentKey(WalletPassword::saltKey(kAccount))})
            << c.name << ": only the move to the current key is ever written";
    }

    // A legacy copy that cannot be read: an error for a wallet on the device,
    // a fresh salt when there is none.
    QFile::remove(host.fileOf(kAccount));
    legacy.values.clear();
    legacy.values.insert(WalletPassword::saltKey(kAccount), QStringLiteral("not base64!"));
    WalletPassword pw = password();
    // The same damaged copy leads to two outcomes. derive() needs the old salt and must fail,
    // while deriveForNewWallet() finds no wallet that depends on it and starts afresh.
    EXPECT_EQ(refusal([&] { await(pw.derive(kAccount, QStringLiteral("pw"))); }), QStringLiteral("WalletException(failed): wallet salt corrupt"));
    const QByteArray key = await(pw.deriveForNewWallet(kAccount, QStringLiteral("pw")));
    // The salt is read after the derivation, so this checks that the fresh salt was stored and not
    // only used.
    EXPECT_EQ(key, keyFor(QStringLiteral("pw"), *await(channel.walletSaltGet(kAccount))));
    EXPECT_TRUE(logs.contains(QStringLiteral("wallet salt: legacy unreadable, no wallet on device -> fresh salt")));
}

TEST_F(WalletPasswordTest, TwoDifferingCopiesYieldTheKeyTheVaultAccepts) {
    const QByteArray vaultSalt(32, 'v');
    const QByteArray legacySalt(32, 'l');
    await(channel.walletSaltPut(kAccount, vaultSalt));
    legacy.values.insert(MigratingWalletSaltStore::currentKey(WalletPassword::saltKey(kAccount)), QString::fromLatin1(legacySalt.toBase64()));
    // The wallet was sealed under the legacy salt's key.
    await(channel.walletImport(kAccount, kPhrase, keyFor(QStringLiteral("pw"), legacySalt)));

    WalletPassword pw = password();
    EXPECT_EQ(await(pw.derive(kAccount, QStringLiteral("pw"))), keyFor(QStringLiteral("pw"), legacySalt));
    EXPECT_TRUE(logs.contains(QStringLiteral("wallet salt: conflict between native and legacy copies, choosing the one that unlocks")));
    // A wrong password opens neither: the vault's own copy is the answer.
    EXPECT_EQ(await(pw.derive(kAccount, QStringLiteral("nope"))), keyFor(QStringLiteral("nope"), vaultSalt));

    // Re-keying: the old key from whichever copy opens, the new one always from the vault's salt.
    const auto [oldKey, newKey] = await(pw.deriveChange(kAccount, QStringLiteral("pw"), QStringLiteral("new pw")));
    EXPECT_EQ(oldKey, keyFor(QStringLiteral("pw"), legacySalt));
    EXPECT_EQ(newKey, keyFor(QStringLiteral("new pw"), vaultSalt));
    // From here the wallet is sealed under the vault's own salt, so the legacy copy is no longer
    // needed to open it.
    await(channel.walletChangePassword(kAccount, oldKey, newKey));
    // The export succeeds only if derive() now settles on the vault's salt for the new password.
    EXPECT_EQ(await(channel.walletExportMnemonic(kAccount, await(pw.derive(kAccount, QStringLiteral("new pw"))))), kPhrase);
    EXPECT_EQ(refusal([&] { await(pw.deriveChange(kAccount, QStringLiteral("pw"), QString())); }), QStringLiteral("argument password"));
    // Account 20010 has no salt in either place, so there is no old key to change from.
    EXPECT_EQ(refusal([&] { await(pw.deriveChange(QStringLiteral("20010"), QStringLiteral("a"), QStringLiteral("b"))); }),
              QStringLiteral("WalletException(failed): wallet salt missing"));
}

TEST_F(WalletPasswordTest, DeletingTakesTheWalletAndEveryLegacyCopy) {
    WalletPassword pw = password();
    const QByteArray key = await(pw.deriveForNewWallet(kAccount, QStringLiteral("pw")));
    await(channel.walletImport(kAccount, kPhrase, key));
    // Added after the import, one copy under each of the two legacy key names, so the emptiness
    // check below proves that both are removed.
    legacy.values.insert(WalletPassword::saltKey(kAccount), QStringLiteral("AAAA"));
    legacy.values.insert(MigratingWalletSaltStore::currentKey(WalletPassword::saltKey(kAccount)), QStringLiteral("AAAA"));

    await(pw.deleteWallet(kAccount));
    EXPECT_FALSE(await(channel.walletExists(kAccount)));
    EXPECT_TRUE(legacy.values.isEmpty());
    EXPECT_EQ(await(channel.walletSaltGet(kAccount)), std::nullopt) << "the salt goes with the wallet";
}

TEST_F(WalletPasswordTest, CopiesASaltToAnotherAccount) {
    WalletPassword pw = password();
    const QString staging = QStringLiteral("pl0123456789abcdef0123456789abcdef");
    // A missing source salt is reported as false and does not throw.
    EXPECT_FALSE(await(pw.copySalt(staging, kAccount))) << "nothing to copy";
    const QByteArray key = await(pw.deriveForNewWallet(staging, QStringLiteral("pw")));
    EXPECT_TRUE(await(pw.copySalt(staging, kAccount)));
    // The key depends on password and salt alone, not on the account number, so a copied salt
    // gives the same key under the other account.
    EXPECT_EQ(await(pw.derive(kAccount, QStringLiteral("pw"))), key) << "the same password opens under the real number";
    EXPECT_EQ(refusal([&] { await(pw.copySalt(staging, QString())); }), QStringLiteral("argument sn"));
}

// A vault whose salt replies wait until the test lets them through.
class GatedVault {
public:
    explicit GatedVault(QString name) : m_name(std::move(name)) {
        NativeChannel::registerNativeSide(m_name, keepCaptures([this](const QString& method, const QVariant& args) -> QCoro::Task<QVariant> {
            // Noted before the gate, so a request shows up here even while its reply is held back.
            calls << method;
            if (held) co_await qCoro(&open, &FlightSignal::done);
            const QString sn = args.toMap().value(QStringLiteral("sn")).toString();
            if (method == QStringLiteral("saltPut")) salts.insert(sn, args.toMap().value(QStringLiteral("salt")).toByteArray());
            if (method == QStringLiteral("exists")) co_return false;
            // An account without a salt gets an invalid QVariant, the reply for "nothing stored".
            co_return salts.contains(sn) ? QVariant(salts.value(sn)) : QVariant();
        }));
    }
    ~GatedVault() { NativeChannel::unregisterNativeSide(m_name); }
    void release() {
        // Opened before the signal, because the resumed call can send its next request from inside
        // the emit; with held still true that request would wait for a signal that has already
        // passed.
        held = false;
        Q_EMIT open.done();
    }

    bool held = true;
    FlightSignal open;
    QStringList calls;
    QHash<QString, QByteArray> salts;

private:
    QString m_name;
};

TEST_F(WalletPasswordTest, SaltWorkRunsOneCallerAtATime) {
    GatedVault gated(QStringLiteral("test/wallet-gated"));
    WalletChannel gatedChannel(QStringLiteral("test/wallet-gated"));
    WalletPassword::Deps deps;
    deps.vault = &gatedChannel;
    deps.legacy = &legacy;
    deps.derive = fastDerive;
    WalletPassword gatedPassword(std::move(deps));

    // Two creates for one new account at once: the second reads only after the
    // first stored its salt, and reuses it.
    QList<QByteArray> keys;
    const auto run = keepCaptures([&]() -> QCoro::Task<> { keys << co_await gatedPassword.deriveForNewWallet(kAccount, QStringLiteral("pw")); });
    // A QCoro task starts running when it is called, so both derivations are under way before the
    // calls are checked. The returned tasks are kept until the test ends.
    auto first = run();
    auto second = run();
    EXPECT_EQ(gated.calls, QStringList{QStringLiteral("saltGet")}) << "the second caller waits for its turn";
    gated.release();
    ASSERT_TRUE(spinUntil([&] { return keys.size() == 2; }));
    // A single saltPut for two creates, placed ahead of the later reads. If the callers had
    // overlapped, both would have read an empty vault and stored a salt each, and the first key
    // would no longer fit.
    EXPECT_EQ(gated.calls, (QStringList{QStringLiteral("saltGet"), QStringLiteral("saltPut"), QStringLiteral("saltGet"), QStringLiteral("saltGet")}));
    EXPECT_EQ(keys[0], keys[1]);

    WalletPassword pw = password();
    // A failed salt read does not block the next one.
    legacy.failReads = true;
    // The storage error arrives with its own type, not wrapped in a WalletException.
    EXPECT_THROW(await(pw.derive(QStringLiteral("20010"), QStringLiteral("pw"))), std::runtime_error);
    legacy.failReads = false;
    // Uses the same object and account as the failed call, so a turn that was not given back after
    // the exception would leave this await hanging.
    EXPECT_EQ(await(pw.deriveForNewWallet(QStringLiteral("20010"), QStringLiteral("pw"))).size(), 32);
}

}  // namespace
}  // namespace zk::test
