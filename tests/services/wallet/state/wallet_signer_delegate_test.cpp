// The host object's wallet signer: each call reaches the channel it was given
// with its arguments and comes back unchanged, and without a channel it
// answers exactly as a channel with no native side does.
#include "core/platform_channel_error.h"
#include "platform/channels/native_channel.h"
#include "platform/wallet_signer.h"
#include "services/wallet/state/wallet_channel.h"
#include "support/test_util.h"

#include <gtest/gtest.h>

#include <functional>

namespace zk::test::wallet_signer_delegate_test {

const QString kSn = QStringLiteral("10086");
// 64 hex digits, the text of a 32-byte digest. The scripted native side echoes it in its reply,
// which shows that the argument arrived whole.
const QString kDigest = QStringLiteral("9f86d081884c7d659a2feaa0c55ad015a3bf4f1b2b0b822cd15d6c15b0f00a08");

// What one call gave: its value, or the failure's text.
std::string outcome(const std::function<QString()>& call) {
    // Turns both endings into text so that two signers can be compared with one equality. The "ok
    // " prefix keeps a returned value apart from a failure's text, and a call without a result
    // gives just "ok ". Exceptions of other types pass through and fail the test.
    try {
        return (QStringLiteral("ok ") + call()).toStdString();
    } catch (const WalletException& e) {
        return e.toString().toStdString();
    }
}

QString yes(bool b) { return b ? QStringLiteral("true") : QStringLiteral("false"); }

// Keeps a scripted native side registered for as long as it lives.
struct NativeSide {
    NativeSide(QString name, NativeChannel::Handler handler) : name(std::move(name)) {
        // The parameter hides the member of the same name and has already been moved from, so the
        // body must say this->name to register the real name.
        NativeChannel::registerNativeSide(this->name, std::move(handler));
    }
    // Handlers may capture a test's locals by reference, so the registration has to end before
    // they do. Keep the object as a named local: a temporary would unregister at the end of its
    // own statement.
    ~NativeSide() { NativeChannel::unregisterNativeSide(name); }
    QString name;
};

// The name serves as the label of a failed comparison; run takes the signer as a parameter, so one
// entry can be played against the delegate and against a channel.
struct Op {
    const char* name;
    std::function<QString(IWalletSigner&)> run;
};

// Every operation of the signer, each giving a text of its result.
QList<Op> everyOp() {
    // The lambdas below capture key and btc by value, because the list is used after this function
    // has returned.
    const QByteArray key(32, 'k');
    wallet::BitcoinTransferRequest btc;
    btc.network = QStringLiteral("bitcoin");
    btc.from = QStringLiteral("bc1qcr8te4kr609gcawutmrza0j4xv80jy8z306fyu");
    btc.to = QStringLiteral("bc1qnjg0jd8228aq7egyzacy8cys3knf9xvrerkf9g");
    btc.amount = QStringLiteral("70000");
    btc.utxos = {{QString(64, QLatin1Char('a')), 0, QStringLiteral("90000")}};
    btc.expectedFee = QStringLiteral("141");
    btc.expectedChange = QStringLiteral("0");
    btc.expectedAmount = QStringLiteral("70000");
    // The list is kept by hand, so an operation added to the signer goes untested until it has an
    // entry here. Operations without a result are awaited and give an empty text, which leaves
    // their failure as the thing compared. Results with several fields are reduced to one, such as
    // evm, fee or failures.
    return {
        {"supportsWalletSigning", [](IWalletSigner& s) { return yes(s.supportsWalletSigning()); }},
        {"walletTier", [](IWalletSigner& s) { return QString::number(int(s.walletTier())); }},
        {"walletPasswordMode", [](IWalletSigner& s) { return QString::number(int(s.walletPasswordMode())); }},
        {"walletBackupRequired", [](IWalletSigner& s) { return yes(s.walletBackupRequired()); }},
        {"walletCapabilityReady", [](IWalletSigner& s) { await(s.walletCapabilityReady()); return QString(); }},
        {"walletLockNow", [](IWalletSigner& s) { s.walletLockNow(); return QString(); }},
        {"walletBiometricAvailable", [](IWalletSigner& s) { return yes(await(s.walletBiometricAvailable())); }},
        {"walletExists", [](IWalletSigner& s) { return yes(await(s.walletExists(kSn))); }},
        {"walletAddresses", [](IWalletSigner& s) { return await(s.walletAddresses(kSn)).evm; }},
        {"walletCreate", [key](IWalletSigner& s) { return await(s.walletCreate(kSn, key)); }},
        {"walletCommitCreated", [](IWalletSigner& s) { await(s.walletCommitCreated(kSn)); return QString(); }},
        {"walletDiscardCreated", [](IWalletSigner& s) { await(s.walletDiscardCreated(kSn)); return QString(); }},
        {"walletImport", [key](IWalletSigner& s) { await(s.walletImport(kSn, QStringLiteral("abandon about"), key)); return QString(); }},
        {"walletExportMnemonic", [key](IWalletSigner& s) { return await(s.walletExportMnemonic(kSn, key)); }},
        {"walletSignTx", [key, btc](IWalletSigner& s) { return await(s.walletSignTx(kSn, btc, WalletKeyUnlock::password(key))); }},
        {"walletPlanTx", [btc](IWalletSigner& s) { return await(s.walletPlanTx(kSn, btc)).fee; }},
        {"walletSignDigest",
         [key](IWalletSigner& s) { return await(s.walletSignDigest(kSn, QStringLiteral("evm"), kDigest, WalletKeyUnlock::password(key))); }},
        {"walletVerifyPassword", [key](IWalletSigner& s) { await(s.walletVerifyPassword(kSn, key)); return QString(); }},
        {"walletChangePassword", [key](IWalletSigner& s) { await(s.walletChangePassword(kSn, key, QByteArray(32, 'n'))); return QString(); }},
        {"walletSetBiometric", [key](IWalletSigner& s) { await(s.walletSetBiometric(kSn, true, key)); return QString(); }},
        {"walletSaltGet", [](IWalletSigner& s) { return QString::fromLatin1(await(s.walletSaltGet(kSn)).value_or("none")); }},
        {"walletSaltPut", [](IWalletSigner& s) { return QString::fromLatin1(await(s.walletSaltPut(kSn, QByteArray(16, 's')))); }},
        {"walletDelete", [](IWalletSigner& s) { await(s.walletDelete(kSn)); return QString(); }},
        {"walletVaultStatus", [](IWalletSigner& s) { return QString::number(await(s.walletVaultStatus(kSn)).failures); }},
    };
}

TEST(WalletSignerDelegateTest, WithoutAChannelItAnswersAsAChannelWithNoNativeSide) {
    WalletChannel bare(QStringLiteral("test/wallet-delegate-none"));
    (void)outcome([&] { return await(bare.walletAddresses(kSn)).evm; });  // finds the native side missing
    // The channel is the yardstick for every comparison below, so the test stops here unless it
    // has settled on having no native side.
    ASSERT_FALSE(bare.supportsWalletSigning());
    // Built without a signer and given none, so its replies are the delegate's own.
    WalletSignerDelegate host;
    for (const Op& op : everyOp()) {
        // Compares failures as well as values: if the bare channel throws for an operation, the
        // delegate has to throw a WalletException with the same text.
        EXPECT_EQ(outcome([&] { return op.run(host); }), outcome([&] { return op.run(bare); })) << op.name;
    }
}

TEST(WalletSignerDelegateTest, EachCallReachesItsChannelAndComesBackUnchanged) {
    const QString name = QStringLiteral("test/wallet-delegate");
    QStringList calls;
    // Filled in step with calls, so one index describes one request: sent[2] belongs to signDigest
    // and sent[3] to saltPut.
    QList<QVariantMap> sent;
    // Declared after calls and sent, which the handler holds by reference, so the native side is
    // unregistered before they are destroyed.
    const NativeSide side(name, [&](const QString& method, const QVariant& args) -> QCoro::Task<QVariant> {
        calls << method;
        sent << args.toMap();
        // The code and the message come back as "WalletException(wrongPassword): vault.key", so
        // the delegate must let the channel's exception through with both parts intact.
        if (method == QStringLiteral("verifyPassword")) throw PlatformChannelError(QStringLiteral("wrongPassword"), QStringLiteral("vault.key"));
        if (method == QStringLiteral("exists")) co_return true;
        if (method == QStringLiteral("signDigest")) co_return QStringLiteral("sig-of-") + args.toMap().value(QStringLiteral("digest")).toString();
        if (method == QStringLiteral("saltPut")) co_return QByteArray("as-stored");
        // The five values all differ, so a field filled from the wrong entry would show. The
        // native name btc_test is read back as btcTest.
        if (method == QStringLiteral("addresses"))
            co_return QVariantMap{{QStringLiteral("evm"), QStringLiteral("0xE")}, {QStringLiteral("tron"), QStringLiteral("T")},
                                  {QStringLiteral("btc"), QStringLiteral("bc1")}, {QStringLiteral("btc_test"), QStringLiteral("tb1")},
                                  {QStringLiteral("sol"), QStringLiteral("S")}};
        co_return QVariant();
    });
    WalletChannel channel(name);
    WalletSignerDelegate host;
    // The delegate is handed a pointer to a local. The channel is declared before the host and so
    // is destroyed after it.
    host.setWalletSigner(&channel);

    EXPECT_TRUE(host.supportsWalletSigning());
    EXPECT_TRUE(await(host.walletExists(kSn)));
    EXPECT_EQ(await(host.walletAddresses(kSn)).btcTest, QStringLiteral("tb1"));
    // Uses biometrics and a true last argument, unlike the entry in everyOp(), so a delegate that
    // dropped either would be caught by the checks on sent[2].
    EXPECT_EQ(await(host.walletSignDigest(kSn, QStringLiteral("evm"), kDigest, WalletKeyUnlock::byBiometrics(), true)),
              QStringLiteral("sig-of-") + kDigest);
    // The reply differs from the 16 bytes sent, which proves that the stored salt comes back and
    // not the argument.
    EXPECT_EQ(await(host.walletSaltPut(kSn, QByteArray(16, 's'))), QByteArray("as-stored"));
    EXPECT_EQ(outcome([&] { await(host.walletVerifyPassword(kSn, QByteArray(32, 'k'))); return QString(); }),
              "WalletException(wrongPassword): vault.key");
    // An ASSERT because the lines below index into sent. The exact list also shows that asking
    // about signing support sent nothing to the native side.
    ASSERT_EQ(calls, QStringLiteral("exists addresses signDigest saltPut verifyPassword").split(QLatin1Char(' ')));
    EXPECT_EQ(sent[2].value(QStringLiteral("family")).toString(), QStringLiteral("evm"));
    EXPECT_EQ(sent[2].value(QStringLiteral("testnet")), QVariant(true));
    EXPECT_EQ(sent[2].value(QStringLiteral("unlock")).toMap().value(QStringLiteral("method")).toString(), QStringLiteral("biometric"));
    EXPECT_EQ(sent[3].value(QStringLiteral("salt")).toByteArray(), QByteArray(16, 's'));

    // Locking returns nothing, so its arrival is read from the channel itself: the epoch must rise
    // by exactly one.
    const quint64 epoch = channel.lockEpoch();
    host.walletLockNow();
    EXPECT_EQ(channel.lockEpoch(), epoch + 1);

    // Taken back, the channel is asked nothing more.
    host.setWalletSigner(nullptr);
    // The scripted side is still registered and would answer true, so false shows that the channel
    // was left out.
    EXPECT_FALSE(await(host.walletExists(kSn)));
    EXPECT_FALSE(host.supportsWalletSigning());
    // Still the five calls from before, so neither the lock nor the questions after the channel
    // was taken back reached the native side.
    EXPECT_EQ(calls.size(), 5);
}

}  // namespace zk::test::wallet_signer_delegate_test
