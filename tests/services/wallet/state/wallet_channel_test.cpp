// The app's side of the vault channel: failures mapped to WalletException, the
// key copies it sends zero-filled, the replies it refuses; and over the real
// desktop vault, the tier and the status it reports.
#include "core/keep_captures.h"
#include "core/platform_channel_error.h"
#include "platform/channels/native_channel.h"
#include "platform/wallet_core/wallet_hash.h"
#include "platform/wallet_core/wallet_encoding.h"
#include "platform/wallet_core/wallet_secure.h"
#include "platform/wallet_core/wallet_vault_host.h"
#include "services/wallet/state/wallet_channel.h"
#include "support/test_util.h"

#include <QTemporaryDir>

#include <qcoro/qcorotimer.h>

#include <gtest/gtest.h>

#include <functional>

namespace zk::test {
namespace {

// Drives the app's end of the vault channel, first against a scripted native side and then against
// the desktop vault host. The scripted side registers under a channel name, records each call, and
// answers through a function the test can replace, so it can return a bad shape or throw a channel
// error. The refusal helper turns a call's outcome into one string, so that kind and detail are
// compared together. Channel and native side find each other by name alone, so both must use the
// same one, and the registration must be removed before the objects its handler refers to are
// gone.
const QString kSn = QStringLiteral("10086");

// A native side answering from a script, keeping what it was sent.
class ScriptedSide {
public:
    using Answer = std::function<QVariant(const QString& method, const QVariantMap& args)>;
    // The handler captures this, so the object must stay where it is and outlive the calls; the
    // destructor takes the handler out again.
    explicit ScriptedSide(QString name) : m_name(std::move(name)) {
        // The call is recorded before the answer runs, so calls whose answer throws are counted
        // too. The body never suspends, so its captures and reference parameters stay valid
        // throughout.
        NativeChannel::registerNativeSide(m_name, [this](const QString& method, const QVariant& args) -> QCoro::Task<QVariant> {
            calls << method;
            sent << args.toMap();
            co_return answer(method, args.toMap());
        });
    }
    ~ScriptedSide() { NativeChannel::unregisterNativeSide(m_name); }

    Answer answer = [](const QString&, const QVariantMap&) { return QVariant(); };
    QStringList calls;
    // These maps are shallow copies: through Qt's implicit sharing their byte arrays still point
    // at the buffers that were sent. A wipe done in place after the call therefore shows up here,
    // which the key test relies on. A deep copy would keep the old bytes and break it.
    QList<QVariantMap> sent;

private:
    QString m_name;
};

// Catches WalletException alone, so any other exception escapes and fails the test. A call that
// succeeds gives "ok", and its result is dropped.
QString refusal(const std::function<void()>& call) {
    try {
        call();
    } catch (const WalletException& e) {
        return e.toString();
    }
    return QStringLiteral("ok");
}

wallet::BitcoinTransferRequest unplannedBtc() {
    wallet::BitcoinTransferRequest r;
    r.network = QStringLiteral("bitcoin");
    r.from = QStringLiteral("bc1qcr8te4kr609gcawutmrza0j4xv80jy8z306fyu");
    r.to = QStringLiteral("bc1qnjg0jd8228aq7egyzacy8cys3knf9xvrerkf9g");
    r.amount = QStringLiteral("70000");
    // The hash is there to give a well-formed id of 64 hex digits. The input of 90000 covers the
    // amount of 70000 and leaves 20000 for fee and change. No fee is set, which is what makes the
    // request unplanned.
    r.utxos = {{wallet::hexEncode(wallet::sha256("a")), 0, QStringLiteral("90000")}};
    return r;
}

TEST(WalletChannelTest, AHostWithoutAVaultAnswersUnsupportedEverywhere) {
    // No native side is registered under this name, which stands for a host without a vault.
    WalletChannel channel(QStringLiteral("test/wallet-none"));
    EXPECT_TRUE(channel.supportsWalletSigning()) << "until the first call finds no native side";
    EXPECT_EQ(refusal([&] { await(channel.walletAddresses(kSn)); }), QStringLiteral("WalletException(unsupported)"));
    EXPECT_FALSE(channel.supportsWalletSigning());
    // The two yes-or-no questions answer false here where the other calls throw, so a page can ask
    // them without handling an exception.
    EXPECT_FALSE(await(channel.walletExists(kSn)));
    EXPECT_FALSE(await(channel.walletBiometricAvailable()));
    EXPECT_EQ(refusal([&] { await(channel.walletSaltGet(kSn)); }), QStringLiteral("WalletException(unsupported)"));
}

TEST(WalletChannelTest, NativeCodesBecomeKinds) {
    const QString name = QStringLiteral("test/wallet-codes");
    ScriptedSide side(name);
    WalletChannel channel(name);
    struct Case {
        const char* code;
        const char* message;
        const char* expected;
    };
    // A code that names a kind keeps it; an unknown one such as timeout becomes failed, with its
    // message kept. Names are matched with case, so "Locked" does not become the locked kind. An
    // empty message leaves out the colon.
    const Case cases[] = {
        {"wrongPassword", "", "WalletException(wrongPassword)"},
        {"storageUnavailable", "storage.quota", "WalletException(storageUnavailable): storage.quota"},
        {"timeout", "native took too long", "WalletException(failed): native took too long"},
        {"Locked", "", "WalletException(failed)"},
    };
    for (const Case& c : cases) {
        side.answer = [&](const QString&, const QVariantMap&) -> QVariant {
            throw PlatformChannelError(QString::fromLatin1(c.code), QString::fromLatin1(c.message));
        };
        EXPECT_EQ(refusal([&] { await(channel.walletVerifyPassword(kSn, QByteArray(32, 'k'))); }), QString::fromLatin1(c.expected)) << c.code;
        // Errors of a working vault, even unknown ones, must not turn signing off.
        EXPECT_TRUE(channel.supportsWalletSigning()) << c.code;
    }
    // A native "unsupported" turns signing off for good, but the channel itself works.
    side.answer = [](const QString&, const QVariantMap&) -> QVariant { throw PlatformChannelError(QStringLiteral("unsupported"), QStringLiteral("no tee")); };
    // The same question answered false on a host with no vault. Here a native side did reply, so
    // its refusal is passed on with its message.
    EXPECT_EQ(refusal([&] { await(channel.walletExists(kSn)); }), QStringLiteral("WalletException(unsupported): no tee"));
    EXPECT_FALSE(channel.supportsWalletSigning());
}

TEST(WalletChannelTest, SentKeyCopiesAreZeroedAndTheCallersKeysKept) {
    const QString name = QStringLiteral("test/wallet-keys");
    ScriptedSide side(name);
    WalletChannel channel(name);
    const QByteArray key(32, 'k');
    const QByteArray newKey(32, 'n');
    // An empty array is rejected, because a missing map entry also reads as empty and would
    // otherwise pass as wiped.
    const auto allZero = [](const QByteArray& b) { return !b.isEmpty() && b.count('\0') == b.size(); };

    // Both outcomes are run, since the copies have to be wiped when the call throws as well as
    // when it returns.
    for (const bool fails : {false, true}) {
        // Cleared for each round so that indexes 0 to 3 below mean this round's calls.
        side.sent.clear();
        side.answer = [fails](const QString& method, const QVariantMap&) -> QVariant {
            if (fails) throw PlatformChannelError(QStringLiteral("wrongPassword"));
            // Signing and exporting return text, so they get a non-empty string in the round that
            // should succeed; the other two calls get a null reply.
            return method == QStringLiteral("signDigest") || method == QStringLiteral("exportMnemonic") ? QVariant(QStringLiteral("x")) : QVariant();
        };
        refusal([&] { await(channel.walletSignDigest(kSn, QStringLiteral("evm"), QStringLiteral("00"), WalletKeyUnlock::password(key))); });
        refusal([&] { await(channel.walletChangePassword(kSn, key, newKey)); });
        refusal([&] { await(channel.walletExportMnemonic(kSn, key)); });
        refusal([&] { await(channel.walletVerifyPassword(kSn, key)); });
        // Ends the test on a wrong count, as the indexed reads below would run past the list.
        ASSERT_EQ(side.sent.size(), 4);
        // The signing key sits one level deeper than the others, inside the unlock map.
        EXPECT_TRUE(allZero(side.sent[0].value(QStringLiteral("unlock")).toMap().value(QStringLiteral("key")).toByteArray())) << fails;
        EXPECT_TRUE(allZero(side.sent[1].value(QStringLiteral("old_key")).toByteArray())) << fails;
        EXPECT_TRUE(allZero(side.sent[1].value(QStringLiteral("new_key")).toByteArray())) << fails;
        EXPECT_TRUE(allZero(side.sent[2].value(QStringLiteral("password_key")).toByteArray())) << fails;
        EXPECT_TRUE(allZero(side.sent[3].value(QStringLiteral("password_key")).toByteArray())) << fails;
        // QByteArray shares its buffer when copied, so a wipe without a separate copy would have
        // reached the caller's key as well.
        EXPECT_EQ(key, QByteArray(32, 'k'));
        EXPECT_EQ(newKey, QByteArray(32, 'n'));
    }
}

// The page wipes its phrase when it closes, which may be while the vault still
// reads: the vault reads a copy of its own, zero-filled once the call is over.
TEST(WalletChannelTest, TheImportedPhraseIsACopyWipedAfterTheCall) {
    const QString name = QStringLiteral("test/wallet-phrase");
    QString read;
    QVariantMap sent;
    bool fails = false;
    // A coroutine lambda's captures live in the closure and not in the coroutine frame. This one
    // suspends, so it is wrapped in keepCaptures.
    NativeChannel::registerNativeSide(name, keepCaptures([&](const QString&, const QVariant& args) -> QCoro::Task<QVariant> {
        sent = args.toMap();
        // Suspending here returns control to the test before the phrase is read, which leaves room
        // for the page's wipe in between.
        co_await QCoro::sleepFor(std::chrono::milliseconds(0));  // the worker's turn comes later
        const QString given = sent.value(QStringLiteral("mnemonic")).toString();
        read = QString(given.constData(), given.size());  // what the worker saw, kept apart from the wipe
        // Thrown after the read, so the failing round has also used the phrase before the channel
        // cleans up.
        if (fails) throw PlatformChannelError(QStringLiteral("storageConflict"));
        co_return QVariant();
    }));
    WalletChannel channel(name);
    for (const bool failing : {false, true}) {
        SCOPED_TRACE(failing);
        fails = failing;
        QString phrase = QStringLiteral("abandon ability able about above absent absorb abstract absurd abuse access accident");
        // A QStringLiteral points at static data; detaching gives the phrase a buffer of its own
        // that the wipe can overwrite.
        phrase.detach();
        // The task starts at once and runs until the vault's suspension. It is not awaited yet, so
        // the next line runs while the import is under way.
        auto importing = channel.walletImport(kSn, phrase, QByteArray(32, 'k'));
        wallet::walletWipe(phrase);  // the page closes while the vault works
        refusal([&] { await(std::move(importing)); });
        EXPECT_EQ(read, QStringLiteral("abandon ability able about above absent absorb abstract absurd abuse access accident"));
        // The kept map shares the string's buffer with the copy the channel sent, so the wipe can
        // be seen through it.
        const QString copy = sent.value(QStringLiteral("mnemonic")).toString();
        EXPECT_TRUE(!copy.isEmpty() && copy.count(QChar(0)) == copy.size()) << "the vault's copy is zero-filled after the call";
        // Emptied so that the failing round cannot pass on the phrase read in the first.
        read.clear();
    }
    NativeChannel::unregisterNativeSide(name);
}

TEST(WalletChannelTest, RepliesOfTheWrongShapeAreRefused) {
    const QString name = QStringLiteral("test/wallet-shapes");
    ScriptedSide side(name);
    WalletChannel channel(name);
    const QVariantMap addresses{{QStringLiteral("evm"), QStringLiteral("0xa")}, {QStringLiteral("tron"), QStringLiteral("T")},
                                {QStringLiteral("btc"), QStringLiteral("bc1")}, {QStringLiteral("sol"), QStringLiteral("S")}};
    QVariant reply;
    // The lambda refers to the variable, so assigning reply is enough to change the next answer.
    side.answer = [&](const QString&, const QVariantMap&) { return reply; };

    reply = addresses;
    EXPECT_EQ(refusal([&] { await(channel.walletAddresses(kSn)); }), QStringLiteral("WalletException(needsRepair): addresses: missing btc / sol"));
    QVariantMap noEvm = addresses;
    noEvm.insert(QStringLiteral("evm"), QString());
    reply = noEvm;
    // This map also has the btc and sol problem of the previous check, yet the result is a plain
    // failure: an empty evm address takes precedence over a repair.
    EXPECT_EQ(refusal([&] { await(channel.walletAddresses(kSn)); }), QStringLiteral("WalletException(failed): addresses: bad result"));
    reply = QVariant();
    EXPECT_EQ(refusal([&] { await(channel.walletExportMnemonic(kSn, QByteArray(32, 'k'))); }),
              QStringLiteral("WalletException(failed): exportMnemonic: empty result"));
    // A null reply must not be read as false, which would report that the account has no wallet.
    EXPECT_EQ(refusal([&] { await(channel.walletExists(kSn)); }), QStringLiteral("WalletException(failed): exists: empty result"));

    const QVariantMap input{{QStringLiteral("txid"), QString(64, QLatin1Char('a'))}, {QStringLiteral("vout"), 0}, {QStringLiteral("value"), QStringLiteral("90000")}};
    // The figures balance: 70000 sent, 141 in fee and 19859 in change make up the input of 90000.
    QVariantMap plan{{QStringLiteral("vsize"), 141}, {QStringLiteral("inputs"), QVariantList{input}}, {QStringLiteral("fee"), QStringLiteral("141")},
                     {QStringLiteral("change"), QStringLiteral("19859")}, {QStringLiteral("send_amount"), QStringLiteral("70000")}};
    reply = plan;
    // The sound plan is accepted first, so each bad variant below is refused for the one field it
    // changes.
    EXPECT_EQ(await(channel.walletPlanTx(kSn, unplannedBtc())).fee, QStringLiteral("141"));
    QVariantMap textVout = input;
    textVout.insert(QStringLiteral("vout"), QStringLiteral("0"));
    const QVariantMap bad[] = {
        [&] {
            QVariantMap m = plan;
            // Twenty digits, which is more than a signed 64-bit integer holds; its largest value
            // has nineteen.
            m.insert(QStringLiteral("fee"), QString(20, QLatin1Char('1')));
            return m;
        }(),
        [&] {
            QVariantMap m = plan;
            m.insert(QStringLiteral("inputs"), QVariantList{});
            return m;
        }(),
        [&] {
            QVariantMap m = plan;
            m.insert(QStringLiteral("inputs"), QVariantList{textVout});
            return m;
        }(),
    };
    for (const QVariantMap& m : bad) {
        reply = m;
        EXPECT_EQ(refusal([&] { await(channel.walletPlanTx(kSn, unplannedBtc())); }), QStringLiteral("WalletException(failed): planTx: bad result"));
    }

    // An unplanned Bitcoin transfer never reaches the vault.
    side.calls.clear();
    // The request has no expected fee and is refused for it on the app's side. The call list was
    // emptied just before, so the check after this proves that nothing was sent.
    EXPECT_EQ(refusal([&] { await(channel.walletSignTx(kSn, unplannedBtc(), WalletKeyUnlock::password(QByteArray(32, 'k')))); }),
              QStringLiteral("WalletException(failed): request.expected_fee"));
    EXPECT_TRUE(side.calls.isEmpty());
}

// The desktop vault behind the channel.
class DesktopVaultChannelTest : public ::testing::Test {
protected:
    // The host gets a path inside the temporary directory and a clock that reads the fixture's
    // now. Members are built in declaration order, so dir and now must stay above host.
    DesktopVaultChannelTest()
        : host({dir.filePath(QStringLiteral("vault")), [this] { return now; }}), channel(kName) {
        NativeChannel::registerNativeSide(kName, host.channelHandler());
    }
    // Runs before the members are destroyed, so the registry never holds a handler of a host that
    // is gone.
    ~DesktopVaultChannelTest() override { NativeChannel::unregisterNativeSide(kName); }

    static inline const QString kName = QStringLiteral("test/wallet-desktop");
    QTemporaryDir dir;
    qint64 now = 1700000000000;
    wallet::WalletVaultHost host;
    WalletChannel channel;
};

TEST_F(DesktopVaultChannelTest, ReportsTheDesktopTierAndItsRealStatus) {
    EXPECT_EQ(channel.walletTier(), WalletTier::desktop) << "software keys: the pages warn as they should";
    EXPECT_EQ(channel.walletPasswordMode(), WalletPasswordMode::deviceKey);
    const QByteArray key(32, 'k');
    await(channel.walletImport(kSn, QStringLiteral("abandon abandon abandon abandon abandon abandon abandon abandon abandon abandon abandon about"), key));
    // The well-known BIP-39 test phrase has a published first Ethereum address, so this checks the
    // derivation and not just that something was stored.
    EXPECT_EQ(await(channel.walletAddresses(kSn)).evm, QStringLiteral("0x9858EfFD232B4033E47d90003D41EC34EcaEda94"));

    WalletVaultState state = await(channel.walletVaultStatus(kSn));
    EXPECT_EQ(state.failures, 0);
    EXPECT_EQ(state.waitMsAt(now), 0);
    // The fifth wrong password is still answered as wrongPassword; the lock it sets is met by the
    // next call.
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(refusal([&] { await(channel.walletVerifyPassword(kSn, QByteArray(32, 'x'))); }), QStringLiteral("WalletException(wrongPassword)"));
    }
    state = await(channel.walletVaultStatus(kSn));
    EXPECT_EQ(state.failures, 5);
    // The clock has not moved since the fifth failure, so the full 30 s remain; 10 s later it
    // would be 20 s.
    EXPECT_EQ(state.waitMsAt(now), 30000);
    EXPECT_EQ(state.waitMsAt(now + 10000), 20000);
    // Even the right password is refused during the wait, so a guess made then reveals nothing.
    EXPECT_EQ(refusal([&] { await(channel.walletVerifyPassword(kSn, key)); }), QStringLiteral("WalletException(locked): vault.locked"));

    // The wait shown never passes the cap for the count, whatever the stored end says.
    const std::tuple<int, qint64, qint64> shown[] = {
        {4, now + 900000, 0}, {5, now + 900000, 30000}, {7, now + 900000, 300000}, {9, now + 10, 10}, {9, now - 10, 0}};
    // The wait is the time left, held between zero and the limit for the count. With 900000 ms
    // left, 5 failures show 30000, 7 show 300000 and 4 show none; with 9 failures, 10 ms left
    // shows 10 and a past end shows 0.
    for (const auto& [failures, until, wait] : shown) {
        WalletVaultState s;
        s.failures = failures;
        s.lockedUntilMs = until;
        EXPECT_EQ(s.waitMsAt(now), wait) << failures;
    }
}

TEST_F(DesktopVaultChannelTest, ADiscardedCreateFreesTheAccount) {
    const QByteArray key(32, 'k');
    const QString phrase = await(channel.walletCreate(kSn, key));
    await(channel.walletDiscardCreated(kSn));
    // A discarded wallet must leave nothing behind, or the second create would meet an existing
    // account.
    EXPECT_FALSE(await(channel.walletExists(kSn)));
    const QString next = await(channel.walletCreate(kSn, key));
    EXPECT_NE(next, phrase);
    await(channel.walletCommitCreated(kSn));
    // The export returns the second phrase, so the commit kept that one and nothing of the first.
    EXPECT_EQ(await(channel.walletExportMnemonic(kSn, key)), next);
}

}  // namespace
}  // namespace zk::test
