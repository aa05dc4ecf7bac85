// The desktop key vault in a temporary folder: the life of a wallet (create,
// import, export, verify, re-key, delete), abandoned creates, the lock-out on
// a manual clock, what the file holds (and never holds), and per family a
// signed transfer that passes the family's own check.
#include "core/platform_channel_error.h"
#include "platform/wallet_core/wallet_btc.h"
#include "platform/wallet_core/wallet_encoding.h"
#include "platform/wallet_core/wallet_evm.h"
#include "platform/wallet_core/wallet_hash.h"
#include "platform/wallet_core/wallet_keys.h"
#include "platform/wallet_core/wallet_sol.h"
#include "platform/wallet_core/wallet_tron.h"
#include "platform/wallet_core/wallet_vault_host.h"
#include "support/test_util.h"
#include "wallet_test_data.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

namespace zk::wallet {
namespace {

using test::wallet_data::kAbandon;

// The account that call() fills in by default. Its record lies at host.fileOf(kSn), which several
// tests open, rewrite or copy behind the vault's back.
const QString kSn = QStringLiteral("10086");

// Gives a 32-byte key, the length the vault accepts. Different letters stand for different
// passwords, so keyOf('x') is a well-formed but wrong key wherever the wallet was made with
// keyOf('k').
QByteArray keyOf(char fill) { return QByteArray(32, fill); }

class VaultHostTest : public ::testing::Test {
protected:
    // The clock is a lambda over the fixture's now, so raising now in a test moves the vault's
    // time at once, with no sleeping.
    VaultHostTest() : host({dir.filePath(QStringLiteral("vault")), [this] { return now; }}) {}

    // Runs one vault method to its end and returns its value; a refusal comes out as a
    // WalletException. The account is added only when the test gave none, so a test can name
    // another account or pass an empty one on purpose.
    QVariant call(const QString& method, QVariantMap args = {}) {
        if (!args.contains(QStringLiteral("sn"))) args.insert(QStringLiteral("sn"), kSn);
        return test::await(host.call(method, args));
    }
    // The kind and detail of a refused call; "ok" when it succeeded.
    QString refusal(const QString& method, QVariantMap args = {}) {
        try {
            call(method, std::move(args));
        } catch (const WalletException& e) {
            // The kind, one space, then the detail. An error without a detail keeps the space,
            // which is why the expected texts read "wrongPassword " and "invalidMnemonic " with a
            // blank at the end.
            return walletErrorName(e.error()) + QLatin1Char(' ') + e.message().value_or(QString());
        }
        return QStringLiteral("ok");
    }
    // Adds the key to whatever other arguments the method takes. The map comes by value, so a
    // caller's own map, such as otherSn, stays as it was and can be used again.
    QVariantMap withKey(const QByteArray& key, QVariantMap more = {}) {
        more.insert(QStringLiteral("password_key"), key);
        return more;
    }
    // Starts a test with a wallet whose addresses and keys are known in advance, which a random
    // create cannot give. It throws if the account already holds a wallet, so a loop has to delete
    // between rounds.
    void importAbandon(const QByteArray& key) {
        call(QStringLiteral("import"), withKey(key, {{QStringLiteral("mnemonic"), QString::fromUtf8(kAbandon)}}));
    }
    // The unlock argument of signTx and signDigest. Unlike the other methods, these take the key
    // inside a nested map beside the name of the unlock method.
    QVariantMap unlockWith(const QByteArray& key) {
        return {{QStringLiteral("method"), QStringLiteral("password")}, {QStringLiteral("key"), key}};
    }
    // The record as it lies on disk, read past the vault, so a test can judge what was really
    // written.
    QByteArray fileBytes() {
        QFile f(host.fileOf(kSn));
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return f.readAll();
    }

    // The order of these three members matters: host is built from dir and reads now, so both must
    // come before it. Destruction runs the other way, and the host is gone before its folder is
    // removed.
    QTemporaryDir dir;
    qint64 now = 1700000000000;
    WalletVaultHost host;
};

TEST_F(VaultHostTest, AWalletLivesFromCreateToDelete) {
    const QByteArray key = keyOf('k');
    EXPECT_FALSE(call(QStringLiteral("exists")).toBool());
    // With no wallet the answer is an error of its own kind, not an empty set of addresses.
    EXPECT_EQ(refusal(QStringLiteral("addresses")), QStringLiteral("notFound vault.none"));

    const QString phrase = call(QStringLiteral("create"), withKey(key)).toString();
    EXPECT_EQ(phrase.split(QLatin1Char(' ')).size(), 12);
    EXPECT_TRUE(walletMnemonicValid(phrase.toUtf8()));
    EXPECT_TRUE(call(QStringLiteral("exists")).toBool());
    // The expected addresses are derived here from the returned phrase, outside the vault. The
    // comparison therefore shows that the vault kept the same phrase it handed out.
    const SecureBytes seed = walletMnemonicToSeed(phrase.toUtf8());
    EXPECT_EQ(WalletAddresses::fromChannel(call(QStringLiteral("addresses"))), walletAddressesOf(seed.view()));
    EXPECT_EQ(call(QStringLiteral("exportMnemonic"), withKey(key)).toString(), phrase);

    EXPECT_EQ(refusal(QStringLiteral("verifyPassword"), withKey(keyOf('x'))), QStringLiteral("wrongPassword "));
    EXPECT_EQ(refusal(QStringLiteral("verifyPassword"), withKey(key)), QStringLiteral("ok"));
    EXPECT_EQ(refusal(QStringLiteral("verifyPassword"), withKey(QByteArray(31, 'k'))), QStringLiteral("failed vault.key"))
        << "a key of the wrong size is refused, not counted";

    // Re-keying: the new key opens the same phrase, the old one no longer does.
    const QByteArray newKey = keyOf('n');
    // Re-keying needs both keys in one call: the old one opens the record and the new one closes
    // it again.
    call(QStringLiteral("changePassword"), {{QStringLiteral("old_key"), key}, {QStringLiteral("new_key"), newKey}});
    EXPECT_EQ(call(QStringLiteral("exportMnemonic"), withKey(newKey)).toString(), phrase);
    EXPECT_EQ(refusal(QStringLiteral("exportMnemonic"), withKey(key)), QStringLiteral("wrongPassword "));
    // The same change a second time fails, since its old key is no longer the current one. A
    // re-key must check the old key against the record as it stands now.
    EXPECT_EQ(refusal(QStringLiteral("changePassword"), {{QStringLiteral("old_key"), key}, {QStringLiteral("new_key"), newKey}}),
              QStringLiteral("wrongPassword "));

    // Deleting takes no key, so a user who has forgotten the password can still remove the wallet.
    call(QStringLiteral("delete"));
    EXPECT_FALSE(call(QStringLiteral("exists")).toBool());
    EXPECT_FALSE(QFile::exists(host.fileOf(kSn)));
    EXPECT_EQ(refusal(QStringLiteral("exportMnemonic"), withKey(newKey)), QStringLiteral("notFound vault.none"));
}

TEST_F(VaultHostTest, ImportGivesThePublishedAddressesAndRefusesBadPhrases) {
    const QByteArray key = keyOf('k');
    struct Case {
        const char* phrase;
        const char* refusal;
    };
    // The first phrase has twelve listed words but a wrong checksum; with eleven times "abandon"
    // the valid last word is "about". The second has too few words, and the third is empty. Each
    // gives the same kind, with no detail.
    const Case bad[] = {
        {"abandon abandon abandon abandon abandon abandon abandon abandon abandon abandon abandon abandon", "invalidMnemonic "},
        {"abandon abandon abandon", "invalidMnemonic "},
        {"", "invalidMnemonic "},
    };
    for (const Case& c : bad) {
        EXPECT_EQ(refusal(QStringLiteral("import"), withKey(key, {{QStringLiteral("mnemonic"), QString::fromUtf8(c.phrase)}})),
                  QString::fromUtf8(c.refusal))
            << c.phrase;
    }
    // A refused import must leave nothing behind, or the valid import below would meet a storage
    // conflict.
    EXPECT_FALSE(call(QStringLiteral("exists")).toBool());

    // Spacing and case of a typed phrase do not matter.
    call(QStringLiteral("import"), withKey(key, {{QStringLiteral("mnemonic"), QStringLiteral("  ") + QString::fromUtf8(kAbandon).toUpper() + QStringLiteral("\n")}}));
    // These are fixed texts rather than values derived by the code under test, so a change in a
    // derivation path or an address encoding shows up here even if the vault and its helpers
    // change together.
    const WalletAddresses a = WalletAddresses::fromChannel(call(QStringLiteral("addresses")));
    EXPECT_EQ(a.evm, QStringLiteral("0x9858EfFD232B4033E47d90003D41EC34EcaEda94"));
    EXPECT_EQ(a.tron, QStringLiteral("TUEZSdKsoDHQMeZwihtdoBiN46zxhGWYdH"));
    EXPECT_EQ(a.btc, QStringLiteral("bc1qcr8te4kr609gcawutmrza0j4xv80jy8z306fyu"));
    EXPECT_EQ(a.btcTest, QStringLiteral("tb1q6rz28mcfaxtmd6v789l9rrlrusdprr9pqcpvkl"));
    EXPECT_EQ(a.sol, QStringLiteral("HAgk14JpMQLgt6rVgv7cBQFJWFto5Dqxi472uT3DKpqk"));
    // The export gives the phrase in its plain form, in lower case and without the outer blanks,
    // not as it was typed.
    EXPECT_EQ(call(QStringLiteral("exportMnemonic"), withKey(key)).toString(), QString::fromUtf8(kAbandon));

    EXPECT_EQ(refusal(QStringLiteral("import"), withKey(key, {{QStringLiteral("mnemonic"), QString::fromUtf8(kAbandon)}})),
              QStringLiteral("storageConflict vault.exists"))
        << "a kept wallet is never overwritten";
    EXPECT_EQ(refusal(QStringLiteral("create"), withKey(key)), QStringLiteral("storageConflict vault.exists"));
}

TEST_F(VaultHostTest, AnAbandonedCreateNeverBlocksTheNext) {
    const QByteArray key = keyOf('k');
    // The salt is stored before any wallet exists. It belongs to the account and not to the
    // wallet, so discarding a created wallet must leave it alone.
    call(QStringLiteral("saltPut"), {{QStringLiteral("salt"), QByteArray(32, 's')}});

    // Discarded before commit: gone, the salt stays for the next attempt.
    call(QStringLiteral("create"), withKey(key));
    call(QStringLiteral("discardCreated"));
    EXPECT_FALSE(call(QStringLiteral("exists")).toBool());
    EXPECT_EQ(call(QStringLiteral("saltGet")).toByteArray(), QByteArray(32, 's'));

    // Left without a commit or a discard: the next create replaces it.
    const QString first = call(QStringLiteral("create"), withKey(key)).toString();
    // No storage conflict here: an uncommitted wallet does not count as one to protect. Two
    // different phrases show that the second call made a new wallet and did not return the waiting
    // one.
    const QString second = call(QStringLiteral("create"), withKey(key)).toString();
    EXPECT_NE(first, second);
    EXPECT_EQ(call(QStringLiteral("exportMnemonic"), withKey(key)).toString(), second);

    // Committed: kept, and a discard no longer touches it.
    call(QStringLiteral("commitCreated"));
    // Without the commit this call would remove the wallet, as it did at the start of the test.
    // The commit is what ends the pending state.
    call(QStringLiteral("discardCreated"));
    EXPECT_TRUE(call(QStringLiteral("exists")).toBool());
    EXPECT_EQ(refusal(QStringLiteral("create"), withKey(key)), QStringLiteral("storageConflict vault.exists"));
    EXPECT_EQ(call(QStringLiteral("exportMnemonic"), withKey(key)).toString(), second);
}

// A record the vault cannot read counts as a wallet, is never overwritten, and
// is deleted unread so the account can start again.
TEST_F(VaultHostTest, ADamagedRecordIsAWalletThatCanOnlyBeDeleted) {
    const QByteArray key = keyOf('k');
    // One kind of damage: its name for the trace, the function that spoils the record at the given
    // path, and the detail the vault must then report.
    struct Case {
        const char* name;
        std::function<void(const QString& path)> damage;
        const char* detail;
    };
    // Removes the old file first, so the text lands in a new one, and sets owner-only rights so
    // that the contents alone are at fault. An ASSERT inside a lambda leaves just the lambda; the
    // loop below has to check for the failure itself.
    const auto writeText = [](const QString& path, const QByteArray& text) {
        QFile::remove(path);
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
        f.close();
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    };
    const Case cases[] = {
        {"garbage", [&](const QString& p) { writeText(p, QByteArrayLiteral("\x01not json at all")); }, "vault.corrupt"},
        {"a JSON list", [&](const QString& p) { writeText(p, QByteArrayLiteral("[1,2]")); }, "vault.corrupt"},
        {"another version", [&](const QString& p) { writeText(p, QByteArrayLiteral("{\"version\":7,\"sealed\":{}}")); }, "vault.version"},
        // Read as every JSON text is read: nesting past the reader's depth is no record.
        {"nested past the depth", [&](const QString& p) {
             // The text is well-formed JSON with a version the vault knows, so the 300 nested
             // lists are the sole reason for the refusal.
             writeText(p, "{\"version\":1,\"x\":" + QByteArray(300, '[') + QByteArray(300, ']') + "}");
         }, "vault.corrupt"},
        {"a folder", [](const QString& p) { QFile::remove(p); ASSERT_TRUE(QDir().mkpath(p + QStringLiteral("/inner"))); }, "vault.corrupt.file"},
        {"a dangling link", [](const QString& p) { QFile::remove(p); ASSERT_TRUE(QFile::link(p + QStringLiteral(".gone"), p)); }, "vault.corrupt.file"},
    };
    // Each round needs an account without a wallet, since importAbandon would otherwise meet a
    // conflict. The delete at the end of the body keeps that true for the next case.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        importAbandon(key);
        // Stops the test when the damage could not be done; otherwise the checks below would run
        // against an intact record.
        ASSERT_NO_FATAL_FAILURE(c.damage(host.fileOf(kSn)));
        EXPECT_TRUE(call(QStringLiteral("exists")).toBool());
        const QString refused = QStringLiteral("failed ") + QString::fromLatin1(c.detail);
        // The writing methods name the damage instead of reporting a storage conflict, and the
        // reading ones give the same answer, so a caller can tell a broken record from a healthy
        // wallet.
        EXPECT_EQ(refusal(QStringLiteral("create"), withKey(key)), refused);
        EXPECT_EQ(refusal(QStringLiteral("import"), withKey(key, {{QStringLiteral("mnemonic"), QString::fromUtf8(kAbandon)}})), refused);
        EXPECT_EQ(refusal(QStringLiteral("saltGet")), refused);
        EXPECT_EQ(refusal(QStringLiteral("verifyPassword"), withKey(key)), refused);

        // Delete has to work on whatever lies at the path: a file, a folder with something in it,
        // or a link whose target is gone.
        EXPECT_EQ(refusal(QStringLiteral("delete")), QStringLiteral("ok"));
        // Both questions are needed. QFileInfo::exists follows links, so for a dangling link it
        // says false even while the link is still there; isSymLink sees the link itself.
        EXPECT_FALSE(QFileInfo::exists(host.fileOf(kSn)) || QFileInfo(host.fileOf(kSn)).isSymLink());
        EXPECT_FALSE(call(QStringLiteral("exists")).toBool());
        // The account is usable again after the delete: a new create succeeds and returns a phrase
        // of twelve words.
        EXPECT_EQ(call(QStringLiteral("create"), withKey(key)).toString().split(QLatin1Char(' ')).size(), 12);
        call(QStringLiteral("delete"));
    }

    // A mode that can be set back is repaired, not a damage.
    importAbandon(key);
    // Lets other users read the file, which the vault does not leave as it is. The next call that
    // opens the record must succeed and take the right away again.
    QFile::setPermissions(host.fileOf(kSn), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther);
    EXPECT_EQ(refusal(QStringLiteral("verifyPassword"), withKey(key)), QStringLiteral("ok"));
    EXPECT_EQ(QFileInfo(host.fileOf(kSn)).permissions() & QFileDevice::ReadOther, 0);
}

// A create whose process died before its commit or discard is no wallet in the next process.
TEST_F(VaultHostTest, ACreateCutOffIsDiscardedByTheNextProcess) {
    const QByteArray key = keyOf('k');
    // A second account in the same folder serves as the control: its create is committed, so the
    // clean-up that drops the first wallet must pass it by.
    const QString other = QStringLiteral("10087");
    const QVariantMap otherSn{{QStringLiteral("sn"), other}};
    call(QStringLiteral("saltPut"), {{QStringLiteral("salt"), QByteArray(32, 's')}});
    call(QStringLiteral("create"), withKey(key));
    call(QStringLiteral("create"), withKey(key, otherSn));
    call(QStringLiteral("commitCreated"), otherSn);
    // The creating process is gone: its id names no process.
    QFile f(host.fileOf(kSn));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QByteArray text = f.readAll();
    f.close();
    const QByteArray pid = QByteArray::number(QCoreApplication::applicationPid());
    // The replace below does nothing when the text is not found, so this check makes sure the
    // record names this process, spelled exactly so, without a space after the colon.
    ASSERT_TRUE(text.contains("\"pending_pid\":" + pid));
    text.replace("\"pending_pid\":" + pid, "\"pending_pid\":2147483646");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(text);
    f.close();
    EXPECT_TRUE(call(QStringLiteral("exists")).toBool()) << "this process checks only once";

    // A second host over the same folder plays the next process. On its first look at the account
    // it finds a pending create whose maker is gone and drops the wallet, while the salt in the
    // same record stays.
    WalletVaultHost next({dir.filePath(QStringLiteral("vault")), [this] { return now; }});
    EXPECT_FALSE(test::await(next.call(QStringLiteral("exists"), QVariantMap{{QStringLiteral("sn"), kSn}})).toBool());
    EXPECT_EQ(test::await(next.call(QStringLiteral("saltGet"), QVariantMap{{QStringLiteral("sn"), kSn}})).toByteArray(), QByteArray(32, 's'));
    EXPECT_TRUE(test::await(next.call(QStringLiteral("exists"), otherSn)).toBool()) << "a committed wallet stays";

    // A create of a process still running is left to it.
    call(QStringLiteral("create"), withKey(key));
    // This time the record keeps the real process id, which is that of the running test. The third
    // host must therefore treat the pending wallet as someone else's work in progress and leave
    // it.
    WalletVaultHost third({dir.filePath(QStringLiteral("vault")), [this] { return now; }});
    EXPECT_TRUE(test::await(third.call(QStringLiteral("exists"), QVariantMap{{QStringLiteral("sn"), kSn}})).toBool());
}

TEST_F(VaultHostTest, WrongKeysLockTheVaultForTheCappedWait) {
    const QByteArray key = keyOf('k');
    importAbandon(key);
    // Asks the vault anew at each use, so each check sees the count after the latest attempt.
    const auto status = [this] { return call(QStringLiteral("status")).toMap(); };

    for (int i = 1; i <= 4; ++i) {
        EXPECT_EQ(refusal(QStringLiteral("verifyPassword"), withKey(keyOf('x'))), QStringLiteral("wrongPassword "));
        EXPECT_EQ(status().value(QStringLiteral("failures")).toInt(), i);
        EXPECT_FALSE(status().contains(QStringLiteral("locked_until"))) << "no wait before the fifth failure";
    }
    // The fifth failure locks for 30 s; even the right key is refused meanwhile.
    EXPECT_EQ(refusal(QStringLiteral("verifyPassword"), withKey(keyOf('x'))), QStringLiteral("wrongPassword "));
    // The lock is stored as a point in time, not as a length: the clock has not moved since the
    // start, so it ends 30 s after that.
    EXPECT_EQ(status().value(QStringLiteral("locked_until")).toLongLong(), now + 30000);
    // One millisecond before the end of the wait, where an off-by-one in the comparison would
    // show.
    now += 29999;
    // Refused attempts during the wait are not counted. Two are made here, yet the next wrong key
    // brings the count to 6, not 8.
    EXPECT_EQ(refusal(QStringLiteral("exportMnemonic"), withKey(key)), QStringLiteral("locked vault.locked"));
    EXPECT_EQ(refusal(QStringLiteral("signDigest"), {{QStringLiteral("family"), QStringLiteral("evm")},
                                                     {QStringLiteral("digest"), hexEncode(sha256("x"))},
                                                     {QStringLiteral("unlock"), unlockWith(key)}}),
              QStringLiteral("locked vault.locked"));

    // After the wait the sixth failure locks for 60 s, counted from then.
    now += 1;
    // The clock now equals locked_until exactly, and the key is tried again: the wait is over at
    // that instant, not one millisecond later.
    EXPECT_EQ(refusal(QStringLiteral("verifyPassword"), withKey(keyOf('y'))), QStringLiteral("wrongPassword "));
    EXPECT_EQ(status().value(QStringLiteral("failures")).toInt(), 6);
    EXPECT_EQ(status().value(QStringLiteral("locked_until")).toLongLong(), now + 60000);

    // The right key after the wait opens it and clears the count.
    now += 60000;
    EXPECT_EQ(refusal(QStringLiteral("verifyPassword"), withKey(key)), QStringLiteral("ok"));
    EXPECT_EQ(status().value(QStringLiteral("failures")).toInt(), 0);
    EXPECT_FALSE(status().contains(QStringLiteral("locked_until")));

    // The steps by number of failures: none up to 4, then 30 s, 60 s, 5 minutes, and 15 minutes
    // from the eighth on. The entry for 40 shows that the wait stays at its cap instead of growing
    // or overflowing.
    const std::pair<int, qint64> caps[] = {{0, 0}, {4, 0}, {5, 30000}, {6, 60000}, {7, 300000}, {8, 900000}, {40, 900000}};
    for (const auto& [failures, cap] : caps) EXPECT_EQ(walletWaitCapMs(failures), cap) << failures;
}

TEST_F(VaultHostTest, TheFileHoldsNoSecretAndIsPrivate) {
    // A key of mixed bytes, unlike the runs of one letter from keyOf, so finding it in the file
    // could hardly be chance.
    const QByteArray key = QByteArray::fromHex("8f3a0e77c1d2b4a6958e7f1c0d2e3b4a5968778695a4b3c2d1e0f9e8d7c6b5a4");
    call(QStringLiteral("saltPut"), {{QStringLiteral("salt"), QByteArray(32, 's')}});
    importAbandon(key);
    // Unlocks once before the file is read, so that anything a successful check writes back is
    // searched as well.
    call(QStringLiteral("verifyPassword"), withKey(key));
    const QByteArray file = fileBytes();

    const std::optional<SecureBytes> entropy = walletMnemonicToEntropy(kAbandon);
    ASSERT_TRUE(entropy);
    const SecureBytes seed = walletMnemonicToSeed(kAbandon);
    // The whole phrase, a single word of it, the entropy, the seed and the password key. The
    // single word also catches a phrase stored in pieces or with other separators.
    QList<QByteArray> secrets{kAbandon, "abandon", entropy->view().toByteArray(), seed.view().toByteArray(), key};
    for (const char* family : {"evm", "tron", "btc", "sol"}) {
        secrets << walletSigningKey(seed.view(), QString::fromLatin1(family), false).view().toByteArray();
    }
    // The btc family has a second signing key, chosen by the last argument, which the loop above
    // does not cover.
    secrets << walletSigningKey(seed.view(), QStringLiteral("btc"), true).view().toByteArray();
    for (const QByteArray& secret : std::as_const(secrets)) {
        // Raw bytes and the three text forms in which a JSON record would most likely carry them.
        // The two base64 forms differ only where the plain alphabet uses + and /.
        for (const QByteArray& form : {secret, secret.toHex(), secret.toBase64(), secret.toBase64(QByteArray::Base64UrlEncoding)}) {
            EXPECT_FALSE(file.contains(form)) << "the file holds a form of " << secret.toHex().left(16).constData();
        }
    }
    EXPECT_TRUE(file.contains("0x9858EfFD232B4033E47d90003D41EC34EcaEda94")) << "the public part is readable";

    // Qt keeps the rights as four hex digits: owner, current user, group and others. Comparing the
    // whole mask, not just single bits, proves that group and others have none. The user digit
    // repeats the owner's because this process owns the file.
    EXPECT_EQ(QFileInfo(host.fileOf(kSn)).permissions() & 0x7777, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                                        QFileDevice::ReadUser | QFileDevice::WriteUser);
    // A folder also needs the execute right, without which its owner could not reach the files
    // inside.
    EXPECT_EQ(QFileInfo(host.folder()).permissions() & 0x7777,
              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner | QFileDevice::ReadUser |
                  QFileDevice::WriteUser | QFileDevice::ExeUser);
    // Hidden files must be asked for, or .lock would be missing from the list, and so would a
    // leftover temporary file whose name starts with a dot.
    const QStringList left = QDir(host.folder()).entryList(QDir::Files | QDir::Hidden);
    EXPECT_EQ(left, QStringList({QStringLiteral(".lock"), QFileInfo(host.fileOf(kSn)).fileName()})) << "no temporary file outlives a write";
}

TEST_F(VaultHostTest, ASealedFileOpensOnlyUnderItsOwnAccount) {
    const QByteArray key = keyOf('k');
    importAbandon(key);
    const QString other = QStringLiteral("20010");
    // The copy holds the same bytes and is opened with the right key, so the account is all that
    // differs. The sealed part must therefore depend on the account, and a record moved to another
    // one reads as a wrong password.
    ASSERT_TRUE(QFile::copy(host.fileOf(kSn), host.fileOf(other)));
    EXPECT_EQ(refusal(QStringLiteral("verifyPassword"), withKey(key, {{QStringLiteral("sn"), other}})), QStringLiteral("wrongPassword "));

    // A damaged file is reported, never read as an empty vault.
    QFile f(host.fileOf(kSn));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // The JSON and its version are fine, but "@@" is not base64. The detail names the field at
    // fault, which keeps this apart from a wrong password, and no failure of the user's is
    // reported.
    f.write("{\"version\":1,\"sealed\":{\"nonce\":\"@@\",\"box\":\"\"}}");
    f.close();
    EXPECT_EQ(refusal(QStringLiteral("verifyPassword"), withKey(key)), QStringLiteral("failed vault.corrupt.nonce"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write("{\"version\":9}");
    f.close();
    // The version is checked even for the salt, which needs no key: a record of an unknown version
    // is not read in part.
    EXPECT_EQ(refusal(QStringLiteral("saltGet")), QStringLiteral("failed vault.version"));
    EXPECT_TRUE(call(QStringLiteral("exists")).toBool()) << "still a wallet: one to delete, not an empty vault";
}

// The record's texts come back as written, a leading U+FEFF too (Qt's JSON
// reader drops it from a value).
TEST_F(VaultHostTest, TheRecordsTextsAreReadWhole) {
    importAbandon(keyOf('k'));
    const QVariantMap before = call(QStringLiteral("addresses")).toMap();
    const QString evm = before.value(QStringLiteral("evm")).toString();
    ASSERT_FALSE(evm.isEmpty());
    QByteArray text = fileBytes();
    // Without the address in the file the replace would change nothing, and the test would no
    // longer exercise the mark.
    ASSERT_TRUE(text.contains(evm.toUtf8()));
    // Puts the three UTF-8 bytes of U+FEFF just inside the opening quote. The quotes are part of
    // the search, so a whole JSON text is matched and not a piece of a longer one.
    text.replace("\"" + evm.toUtf8() + "\"", "\"\xEF\xBB\xBF" + evm.toUtf8() + "\"");
    QFile f(host.fileOf(kSn));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(text);
    f.close();
    const QVariantMap after = call(QStringLiteral("addresses")).toMap();
    // The mark comes back as the first character of the address. The vault returns the stored text
    // as it is and does not derive or tidy it again.
    EXPECT_EQ(after.value(QStringLiteral("evm")).toString(), QString(QChar(0xFEFF)) + evm);
    EXPECT_EQ(after.value(QStringLiteral("tron")), before.value(QStringLiteral("tron")));
}

TEST_F(VaultHostTest, SaltsAreKeptAsGiven) {
    // No salt yet is an invalid QVariant and not an error, unlike a missing wallet.
    EXPECT_FALSE(call(QStringLiteral("saltGet")).isValid());
    // 15 bytes are too few, while the 18 bytes below are taken. The length is thus not fixed at
    // the 32 used in other tests.
    EXPECT_EQ(refusal(QStringLiteral("saltPut"), {{QStringLiteral("salt"), QByteArray(15, 's')}}), QStringLiteral("failed vault.salt"));
    const QByteArray salt = QByteArray::fromHex("00112233445566778899aabbccddeeff0011");
    // saltPut answers with the salt now kept, here the one just given.
    EXPECT_EQ(call(QStringLiteral("saltPut"), {{QStringLiteral("salt"), salt}}).toByteArray(), salt);
    EXPECT_EQ(call(QStringLiteral("saltGet")).toByteArray(), salt);
    EXPECT_FALSE(call(QStringLiteral("exists")).toBool()) << "a salt alone is no wallet";
    // The empty account is passed on purpose; call() sees the argument and does not replace it
    // with kSn.
    EXPECT_EQ(refusal(QStringLiteral("saltGet"), {{QStringLiteral("sn"), QString()}}), QStringLiteral("failed vault.sn"));
}

// Sends 0.001 ETH from the test wallet. Amounts and fees are decimal texts in wei: 21000 gas at no
// more than 30 gwei costs at most 0.00063 ETH. The sender must be the wallet's own address or
// signing is refused.
EvmTransferRequest evmTransfer() {
    EvmTransferRequest r;
    r.network = QStringLiteral("ethereum");
    r.chainId = 1;
    r.nonce = 7;
    r.gasLimit = 21000;
    r.maxFeePerGas = QStringLiteral("30000000000");
    r.maxPriorityFeePerGas = QStringLiteral("1000000000");
    r.from = QStringLiteral("0x9858EfFD232B4033E47d90003D41EC34EcaEda94");
    r.to = QStringLiteral("0xfB6916095ca1df60bB79Ce92cE3Ea74c37c5d359");
    r.amount = QStringLiteral("1000000000000000");
    r.symbol = QStringLiteral("ETH");
    return r;
}

// Amounts are in sun, a millionth of a TRX: 1.5 TRX with a fee limit of 1 TRX. The block's time
// equals the fixture's starting clock.
TronTransferRequest tronTransfer() {
    TronTransferRequest r;
    r.from = QStringLiteral("TUEZSdKsoDHQMeZwihtdoBiN46zxhGWYdH");
    r.to = QStringLiteral("TSeJkUh4Qv67VNFwY8LaAxERygNdy6NQZK");
    r.amount = QStringLiteral("1500000");
    r.feeLimit = QStringLiteral("1000000");
    r.block = {5, 1700000000000, QString(), QString(), QString(), 0};
    r.symbol = QStringLiteral("TRX");
    return r;
}

// Neither coin alone covers the 70000 satoshi, so both are needed: 50000 + 40000 leaves 20000 for
// fee and change. The request has no plan yet, and the vault will not sign it in this state.
BitcoinTransferRequest btcTransfer() {
    BitcoinTransferRequest r;
    r.network = QStringLiteral("bitcoin");
    r.from = QStringLiteral("bc1qcr8te4kr609gcawutmrza0j4xv80jy8z306fyu");
    r.to = QStringLiteral("bc1qnjg0jd8228aq7egyzacy8cys3knf9xvrerkf9g");
    r.amount = QStringLiteral("70000");
    r.feeRate = 12;
    r.utxos = {{hexEncode(sha256("a")), 0, QStringLiteral("50000")}, {hexEncode(sha256("b")), 1, QStringLiteral("40000")}};
    return r;
}

// Sends 1000 lamports. The blockhash is the text form of a SHA-256 digest, which has the 32 bytes
// a Solana blockhash needs.
SolanaTransferRequest solTransfer() {
    SolanaTransferRequest r;
    r.network = QStringLiteral("solana");
    r.from = QStringLiteral("HAgk14JpMQLgt6rVgv7cBQFJWFto5Dqxi472uT3DKpqk");
    r.to = QStringLiteral("Hh8QwFUA6MtVu1qAoq12ucvFHNwCcVTV7hpWjeY1Hztb");
    r.amount = QStringLiteral("1000");
    r.symbol = QStringLiteral("SOL");
    r.recentBlockhash = walletSolEncode(sha256("block"));
    return r;
}

TEST_F(VaultHostTest, EachFamilysSignedTransferPassesItsCheck) {
    const QByteArray key = keyOf('k');
    importAbandon(key);
    // Sends the request through its channel form, as an app would, and returns the signed
    // transaction as text. A refusal is thrown and ends the test.
    const auto sign = [&](const WalletSignRequest& request, const QByteArray& unlockKey) {
        return call(QStringLiteral("signTx"), {{QStringLiteral("request"), walletRequestToChannel(request)},
                                               {QStringLiteral("unlock"), unlockWith(unlockKey)}})
            .toString();
    };

    const EvmTransferRequest e = evmTransfer();
    const QString evmRaw = sign(e, key);
    // For evm, btc and sol an empty optional means that the signed text matches the request; a
    // value is the mismatch. The Tron check below returns a plain bool instead.
    EXPECT_EQ(walletEvmSignedMatches(e, evmRaw), std::nullopt);
    EvmTransferRequest otherAmount = e;
    // One wei more than was signed. The check must notice it, or its success above would prove
    // nothing.
    otherAmount.amount = QStringLiteral("1000000000000001");
    EXPECT_NE(walletEvmSignedMatches(otherAmount, evmRaw), std::nullopt);

    const TronTransferRequest t = tronTransfer();
    const QString tronJson = sign(t, key);
    EXPECT_TRUE(walletTronSignedMatches(t, tronJson));
    TronTransferRequest otherTo = t;
    otherTo.to = QStringLiteral("TR7NHqjeKQxGTCi8q8ZY4pL8otSzgjLj6t");
    EXPECT_FALSE(walletTronSignedMatches(otherTo, tronJson));

    // Bitcoin: the vault's plan, accepted, then signed.
    const QVariant planned = call(QStringLiteral("planTx"), {{QStringLiteral("request"), btcTransfer().toChannel()}});
    // The plan is added to a fresh copy of the same request. Signing and checking then both use b,
    // so the fee agreed on is part of what is compared.
    const BitcoinTransferRequest b = btcTransfer().withPlan(walletPlanFromChannel(planned));
    const QString btcRaw = sign(b, key);
    EXPECT_EQ(walletBitcoinSignedMatches(b, btcRaw), std::nullopt);
    // The same request without its plan carries no expected fee and is refused, even with the
    // right key. A caller has to go through planTx first.
    EXPECT_EQ(refusal(QStringLiteral("signTx"), {{QStringLiteral("request"), walletRequestToChannel(btcTransfer())},
                                                 {QStringLiteral("unlock"), unlockWith(key)}}),
              QStringLiteral("failed request.expected_fee"));

    const SolanaTransferRequest s = solTransfer();
    const QString solRaw = sign(s, key);
    EXPECT_EQ(walletSolanaSignedMatches(s, solRaw), std::nullopt);

    // A request from another wallet, a wrong key and biometrics are refused.
    EvmTransferRequest foreign = e;
    // The sender is now the address that e pays to. The key is right, so the refusal rests on the
    // sender alone.
    foreign.from = QStringLiteral("0xfB6916095ca1df60bB79Ce92cE3Ea74c37c5d359");
    EXPECT_EQ(refusal(QStringLiteral("signTx"), {{QStringLiteral("request"), walletRequestToChannel(foreign)},
                                                 {QStringLiteral("unlock"), unlockWith(key)}}),
              QStringLiteral("failed request.from is not this wallet"));
    EXPECT_EQ(refusal(QStringLiteral("signTx"), {{QStringLiteral("request"), walletRequestToChannel(e)},
                                                 {QStringLiteral("unlock"), unlockWith(keyOf('x'))}}),
              QStringLiteral("wrongPassword "));
    EXPECT_EQ(refusal(QStringLiteral("signTx"), {{QStringLiteral("request"), walletRequestToChannel(e)},
                                                 {QStringLiteral("unlock"), QVariantMap{{QStringLiteral("method"), QStringLiteral("biometric")}}}}),
              QStringLiteral("biometricUnavailable vault.no_biometrics"));

    // signDigest: the proof recovers to the account's address.
    const QByteArray digest = sha256("proof");
    // The digest travels as hex text and the signature comes back the same way, so both are
    // converted around the call.
    const QString signature = call(QStringLiteral("signDigest"), {{QStringLiteral("family"), QStringLiteral("evm")},
                                                                  {QStringLiteral("digest"), hexEncode(digest)},
                                                                  {QStringLiteral("unlock"), unlockWith(key)}})
                                  .toString();
    // Recovery uses just the digest and the signature, with no key, so getting the wallet's
    // address back proves which key signed.
    EXPECT_EQ(recoverEvmAddress(digest, QByteArray::fromHex(signature.toLatin1())),
              std::optional<QString>(QStringLiteral("0x9858EfFD232B4033E47d90003D41EC34EcaEda94")));
}

TEST_F(VaultHostTest, TheChannelHandlerAnswersWithTheKindsName) {
    // The handler serves the same vault, but its errors arrive as PlatformChannelError: the kind's
    // name becomes the code and the detail the message. The call() helper is not used here, so the
    // account is passed by hand.
    const auto handler = host.channelHandler();
    try {
        test::await(handler(QStringLiteral("exportMnemonic"), QVariantMap{{QStringLiteral("sn"), kSn}, {QStringLiteral("password_key"), keyOf('k')}}));
        // Reached only if the call succeeds; without this line a missing error would pass
        // unnoticed.
        ADD_FAILURE() << "no wallet yet";
    } catch (const PlatformChannelError& e) {
        EXPECT_EQ(e.code(), QStringLiteral("notFound"));
        EXPECT_EQ(e.message(), QStringLiteral("vault.none"));
    }
    // Answered without an account or any arguments, and false here, in line with the refusal of
    // biometric unlocking above.
    EXPECT_EQ(test::await(handler(QStringLiteral("biometricAvailable"), QVariant())), QVariant(false));
}

}  // namespace
}  // namespace zk::wallet
