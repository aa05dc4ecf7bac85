// Registration of a wallet's addresses against the peer's wallet module, with
// the desktop vault in a temporary folder: four proofs the peer verified, one
// run shared by concurrent callers, a fatal vault error stopping the rest,
// addresses another account holds, a signature failing the local check never
// sent, the proof digest and check, and the sync of the local record.
#include "core/keep_captures.h"
#include "core/platform_channel_error.h"
#include "peer/wallet_peer.h"
#include "platform/channels/native_channel.h"
#include "platform/wallet_core/wallet_encoding.h"
#include "platform/wallet_core/wallet_vault_host.h"
#include "repositories/repo_test_support.h"
#include "repositories/wallet/common/wallet_repository.h"
#include "services/wallet/state/wallet_channel.h"
#include "services/wallet/state/wallet_registration.h"
#include "services/wallet/state/wallet_store.h"
#include "services/wallet/state/wallet_store_fixture.h"
#include "platform/wallet_core/wallet_test_data.h"

#include <QTemporaryDir>

namespace zk::test {
namespace wallet_registration_test {

// The vault, the local store and the requests that SetUp's fallback answers belong to kSn. kOther
// never signs in here; it appears as the holder of an address that the peer already has on record.
const QString kSn = QStringLiteral("1001");
const QString kOther = QStringLiteral("2002");
const QString kChannel = QStringLiteral("test.registration/wallet");
// The key the vault is imported under. Runs unlock with it by default, and the wrong-key run uses
// 32 bytes of 'w' instead, so the length is the same and the content differs.
const QByteArray kKey(32, 'k');

// The standard test phrase's addresses (docs/wallet/wallet.md).
const QMap<QString, QString> kAddresses{
    {"evm", "0x9858EfFD232B4033E47d90003D41EC34EcaEda94"},
    {"tron", "TUEZSdKsoDHQMeZwihtdoBiN46zxhGWYdH"},
    {"btc", "bc1qcr8te4kr609gcawutmrza0j4xv80jy8z306fyu"},
    {"sol", "HAgk14JpMQLgt6rVgv7cBQFJWFto5Dqxi472uT3DKpqk"},
};

// Flattens a run to text that one comparison can check: family, state, then the error name and the
// key when present, joined by ", ". The first 15 characters of the state text are cut off, so the
// expectations hold the rest. "evm failed wrongPassword" ends in an error name, while "evm failed
// stepup.denied" ends in a key.
QString stateOf(const WalletRegistration& r) {
    QStringList out;
    for (const WalletFamilyRegistration& f : r.families)
        out << f.family + QLatin1Char(' ') + walletRegStateText(f.state).mid(15) +
                   (f.err ? QLatin1Char(' ') + walletErrorName(*f.err) : QString()) +
                   (f.key.isEmpty() ? QString() : QLatin1Char(' ') + f.key);
    return out.join(QStringLiteral(", "));
}

// Runs the registrar against a real vault host and an in-process peer. The native side is wrapped
// so that a test can count, cancel or corrupt the signDigest calls while the other methods pass
// straight through.
class WalletRegistrationTest : public RepositoryFixture {
protected:
    void SetUp() override {
        // An ASSERT that fails inside the base SetUp returns from that function alone. This
        // wrapper carries the stop on to here, before anything is built on a half-made fixture.
        ASSERT_NO_FATAL_FAILURE(RepositoryFixture::SetUp());
        ASSERT_TRUE(dir.isValid());
        // The box directory is set through static calls, so it is shared across the process.
        // Closing first, and again in TearDown, keeps a box opened in one temporary folder from
        // being used by the next test.
        KvBox::closeAll();
        KvBox::setDirectory(dir.path());
        env.box = []() -> KvBox& { return KvBox::open(QStringLiteral("registration_test")); };
        env.eip55 = &testEip55;
        stores = std::make_unique<WalletStores>(env);
        peer.setFallback([this](const peer::PeerRequest& request) {
            // Drops the seven characters of the prefix, so "/api/v1/wallet/address/challenge"
            // reaches the peer as "/wallet/address/challenge". That is the form calls() has to be
            // given as well.
            const QString path = request.path.mid(int(qstrlen("/api/v1")));
            const Json body = request.body.isEmpty() ? Json::object() : bodyOf(request);
            return sealedJsonReply(wallet.answer(path, body, kSn).map);
        });
        host = std::make_unique<wallet::WalletVaultHost>(wallet::WalletVaultHost::Options{dir.filePath("vault"), {}});
        const auto handler = host->channelHandler();
        // The lambda is a coroutine that reads tamper through its captured this after the
        // co_await. A coroutine frame does not hold a lambda's captures, so the closure must still
        // exist when the call resumes.
        NativeChannel::registerNativeSide(kChannel, keepCaptures([this, handler](const QString& method, const QVariant& args) -> QCoro::Task<QVariant> {
            if (method == QLatin1String("signDigest")) {
                // Counted before the cancel check, so a cancelled attempt counts too. The throw
                // comes ahead of the real handler, which means the vault itself is not entered.
                ++signs;
                if (cancelSigning) throw PlatformChannelError(QStringLiteral("cancelled"));
            }
            QVariant out = co_await handler(method, args);
            if (method == QLatin1String("signDigest") && tamper) {
                QString sig = out.toString();
                // The digit always changes: 0 becomes 1 and anything else becomes 0. The text
                // stays hex of the same length. In a 130-digit signature of r, s and v this is
                // index 127, the last digit of s, so v is left as it was.
                sig[sig.size() - 3] = sig[sig.size() - 3] == QLatin1Char('0') ? QLatin1Char('1') : QLatin1Char('0');
                out = sig;
            }
            co_return out;
        }));
        repo = std::make_unique<WalletRepository>(provider.get());
        channel = std::make_unique<WalletChannel>(kChannel);
        // The import travels over the channel, so the native side must be registered by now. It
        // leaves signs at 0, since signDigest alone is counted.
        await(channel->walletImport(kSn, QString::fromUtf8(wallet_data::kAbandon), kKey));
        registrar = std::make_unique<WalletRegistrar>(*channel, *repo, *stores, [this](QString family, QString address, WalletNet net, WalletReplaceProof proof) {
            return replace(family, address, net, proof);
        });
    }
    void TearDown() override {
        // The registered handler captures this, so it has to go before the fixture does.
        NativeChannel::unregisterNativeSide(kChannel);
        KvBox::closeAll();
        RepositoryFixture::TearDown();
    }

    // The step-up road of a replacement as the test sets it up: proof over a fresh challenge, then answer.
    QCoro::Task<std::optional<Result>> replace(QString family, QString address, WalletNet, WalletReplaceProof proof) {
        // Recorded before the proof is requested, so an entry shows that a replacement was started
        // even when no signature comes back.
        replaced << family;
        const QString fresh = QStringLiteral("replace challenge ") + family;
        const std::optional<QString> signature = co_await proof(fresh);
        // The check uses the new challenge text, so a signature made earlier for the registration
        // challenge would not pass. Without a signature the flag keeps the value the test gave it.
        if (signature) replaceProofOk = walletVerifyProof(family, address, fresh, *signature, false);
        std::optional<Result> out = replaceAnswer;
        co_return out;
    }

    // Waits for the run to end, so two calls in a row are two separate runs. Tests of callers that
    // overlap must call the registrar directly.
    WalletRegistration run(WalletConfirmReplace confirm = {}, QByteArray key = kKey) {
        return await(registrar->registerAddresses(kSn, std::move(confirm), WalletNet::mainnet, WalletKeyUnlock::password(key)));
    }
    int calls(const char* path) const { return wallet.count(QString::fromLatin1(path)); }

    QTemporaryDir dir;
    WalletStoreEnv env;
    std::unique_ptr<WalletStores> stores;
    peer::WalletPeer wallet;
    std::unique_ptr<wallet::WalletVaultHost> host;
    std::unique_ptr<WalletRepository> repo;
    std::unique_ptr<WalletChannel> channel;
    // Declared after the channel, repository and stores it is built from. Members are destroyed in
    // reverse order, so it goes first.
    std::unique_ptr<WalletRegistrar> registrar;
    bool tamper = false;
    bool cancelSigning = false;  // the person cancels the vault's unlock
    int signs = 0;
    QStringList replaced;
    bool replaceProofOk = false;
    // What replace() returns whatever the proof was; left empty, it stands for a step-up dialog
    // closed without an answer.
    std::optional<Result> replaceAnswer;
};

TEST_F(WalletRegistrationTest, ConcurrentCallersShareOneRunOfFourVerifiedProofs) {
    // A QCoro task starts running when it is called, so the first registration is already under
    // way when the second is requested. Awaiting the first before making the second call would
    // test two runs in a row instead.
    QCoro::Task<WalletRegistration> first = registrar->registerAddresses(kSn, {}, WalletNet::mainnet, WalletKeyUnlock::password(kKey));
    QCoro::Task<WalletRegistration> second = registrar->registerAddresses(kSn, {}, WalletNet::mainnet, WalletKeyUnlock::password(kKey));
    const WalletRegistration a = await(std::move(first));
    const WalletRegistration b = await(std::move(second));
    EXPECT_EQ(stateOf(a), QStringLiteral("evm registered, tron registered, btc registered, sol registered"));
    // The second caller must see "registered" too. A run of its own, begun after the first had
    // finished, would report "skipped" for the families already recorded.
    EXPECT_EQ(stateOf(b), stateOf(a));
    EXPECT_TRUE(a.allRegistered());
    EXPECT_EQ(calls("/wallet/address/challenge"), 4);
    EXPECT_EQ(wallet.proofsVerified, 4);
    const WalletStore store = stores->of(kSn);
    // The comparison is exact, so the evm address must keep its mixed-case form both on the peer
    // and in the local record.
    for (auto it = kAddresses.cbegin(); it != kAddresses.cend(); ++it) {
        EXPECT_EQ(wallet.addressOf(kSn, it.key(), QStringLiteral("mainnet")), it.value()) << it.key().toStdString();
        EXPECT_EQ(store.registeredAddress(it.key(), WalletNet::mainnet), it.value()) << it.key().toStdString();
    }
    // Recorded locally: nothing more is signed or sent.
    EXPECT_EQ(stateOf(run()), QStringLiteral("evm skipped, tron skipped, btc skipped, sol skipped"));
    EXPECT_EQ(calls("/wallet/address/challenge"), 4);
}

TEST_F(WalletRegistrationTest, TheVaultsProofsVerifyInAnyHexCase) {
    const QString digest = wallet::hexEncode(walletProofDigest(QStringLiteral("abc")));
    for (const QString& family : kAddresses.keys()) {
        // The vault is handed the hex digest of "abc", while the check below is handed the text
        // and has to arrive at the same digest itself.
        const QString sig = await(channel->walletSignDigest(kSn, family, digest, WalletKeyUnlock::password(kKey)));
        // The four checks vary one input at a time. A leading space on the address and a "0X"
        // prefix with upper-case digits are accepted; another challenge text and a signature one
        // digit short are refused.
        EXPECT_TRUE(walletVerifyProof(family, QLatin1Char(' ') + kAddresses.value(family), QStringLiteral("abc"), sig, false));
        EXPECT_TRUE(walletVerifyProof(family, kAddresses.value(family), QStringLiteral("abc"), QStringLiteral("0X") + sig.toUpper(), false));
        EXPECT_FALSE(walletVerifyProof(family, kAddresses.value(family), QStringLiteral("abd"), sig, false));
        EXPECT_FALSE(walletVerifyProof(family, kAddresses.value(family), QStringLiteral("abc"), sig.chopped(1), false));
    }
}

// The runs share one fixture and their order matters. Counters add up from run to run, and the
// first three leave nothing recorded locally, so the next one starts again at evm rather than
// skipping it.
TEST_F(WalletRegistrationTest, ACancelledUnlockOrAVaultFailureStopsTheRestAndABadSignatureIsNeverSent) {
    // The person cancels the unlock: nothing more is asked of the vault or the server.
    cancelSigning = true;
    EXPECT_EQ(stateOf(run()),
              QStringLiteral("evm cancelled cancelled, tron cancelled cancelled, btc cancelled cancelled, sol cancelled cancelled"));
    // One signing call and one challenge for four families: evm got as far as the vault, and the
    // other three took over its outcome without a request of their own.
    EXPECT_EQ(signs, 1);
    EXPECT_EQ(calls("/wallet/address/challenge"), 1);
    EXPECT_EQ(calls("/wallet/address/register"), 0);
    cancelSigning = false;
    // A wrong key: the first family's failure is fatal, the rest copy it unsigned.
    EXPECT_EQ(stateOf(run({}, QByteArray(32, 'w'))),
              QStringLiteral("evm failed wrongPassword, tron failed wrongPassword, btc failed wrongPassword, sol failed wrongPassword"));
    // One challenge from the cancelled run plus one from this run. Had the other families gone on
    // after the wrong key, the count would be higher.
    EXPECT_EQ(calls("/wallet/address/challenge"), 2);
    // A signature the address does not verify: each family fails on its own, none registered.
    tamper = true;
    EXPECT_EQ(stateOf(run()), QStringLiteral("evm failed failed, tron failed failed, btc failed failed, sol failed failed"));
    EXPECT_EQ(calls("/wallet/address/register"), 0);
    // The configuration fails: the two families every wallet has.
    tamper = false;
    // Without the configuration the run covers evm and tron alone, so the text has two entries
    // instead of four. They read "registered" because the failed runs before left no local record.
    wallet.failNext.insert(QStringLiteral("config"), QStringLiteral("wallet.down"));
    EXPECT_EQ(stateOf(run()), QStringLiteral("evm registered, tron registered"));
}

// Each row leaves evm as the one family still to register and varies who holds its address, what
// the person answers and how the step-up ends.
TEST_F(WalletRegistrationTest, AnAddressAlreadyHeldIsOursOrReplacedWithConsent) {
    const Result success = Result::fromSuccess(QStringLiteral("ok"));
    const Result refused = Result::fromMap(Json{{"state", -1}, {"key", "stepup.denied"}, {"msg", "denied"}});
    const struct {
        const char* name;
        QString holder;
        std::optional<bool> consent;  // none: no question asked
        std::optional<Result> answer;
        QString expected;
        // Whether replace() must be entered. Declining stops before it, whereas a closed or
        // refused step-up happens inside it, so those rows expect true.
        bool replaces;
        // Expected for the refused row alone, where the answer carries a key; the check on the key
        // below ties the two together.
        bool notified;
    } cases[] = {
        {"ours on the server", kSn, std::nullopt, std::nullopt, "evm registered", false, false},
        {"declined", kOther, false, success, "evm cancelled", false, false},
        {"replaced", kOther, true, success, "evm registered", true, false},
        {"dialog closed", kOther, true, std::nullopt, "evm cancelled", true, false},
        {"refused", kOther, true, refused, "evm failed stepup.denied", true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The fallback set in SetUp reads the wallet member through this, so assigning a new peer
        // here takes effect at once and drops the holders of the previous row.
        wallet = peer::WalletPeer();
        stores->of(kSn).clear();
        replaced.clear();
        replaceProofOk = false;
        replaceAnswer = c.answer;
        // With the other three recorded locally, the run has no cause to sign for them, so the
        // question and replacement counts belong to evm.
        for (const QString& family : kAddresses.keys())
            if (family != QLatin1String("evm")) stores->of(kSn).setRegistered(family, kAddresses.value(family), WalletNet::mainnet);
        // Stored in lower case while the vault's address is mixed case, so the clash has to be
        // found whatever the letter case.
        wallet.registerAddress(c.holder, QStringLiteral("evm"), kAddresses.value("evm").toLower(), QStringLiteral("mainnet"));
        int asked = 0;
        // Captures the counter and the row by reference. That holds because run() returns only
        // after the registration has ended, within the same pass of the loop.
        const WalletConfirmReplace confirm = [&](QString, QString) -> QCoro::Task<bool> {
            ++asked;
            co_return c.consent.value_or(true);
        };
        const WalletRegistration got = run(confirm);
        EXPECT_EQ(stateOf(got).section(QStringLiteral(", "), 0, 0), c.expected);
        EXPECT_EQ(asked, c.consent ? 1 : 0);
        EXPECT_EQ(replaced.size(), c.replaces ? 1 : 0);
        if (c.replaces) EXPECT_TRUE(replaceProofOk);
        EXPECT_EQ(got.families.front().notified, c.notified);
        EXPECT_EQ(got.families.front().key.isEmpty(), !c.notified);
    }
}

// In the first row the list is sound and lacks tron, so that record is cleared. An unknown chain
// or an empty address makes the whole list unusable: the doge row lacks tron as well, yet T1
// stays. An evm address differing only in case is no change.
TEST_F(WalletRegistrationTest, SyncFollowsOnlyAWellFormedList) {
    const struct {
        const char* name;
        Json list;
        QStringList families;
        bool changed;
        QString tron;  // the local Tron record afterwards
    } cases[] = {
        {"tron gone", Json::array({{{"chain", "evm"}, {"address", "0xabc"}, {"visibility", 1}}}), {"evm", "tron"}, true, ""},
        {"a doge entry", Json::array({{{"chain", "doge"}, {"address", "D1"}, {"visibility", 1}}}), {"evm", "tron"}, false, "T1"},
        {"an empty address", Json::array({{{"chain", "tron"}, {"address", ""}, {"visibility", 1}}}), {"tron"}, false, "T1"},
        {"same in other case", Json::array({{{"chain", "evm"}, {"address", "0xABC"}, {"visibility", 1}}, {{"chain", "tron"}, {"address", "T1"}, {"visibility", 1}}}), {"evm", "tron"}, false, "T1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WalletStore store = stores->of(kSn);
        // Written anew in each pass, because the first row ends with the Tron record cleared and
        // the later rows expect to start from T1.
        store.setRegistered(QStringLiteral("evm"), QStringLiteral("0xabc"), WalletNet::mainnet);
        store.setRegistered(QStringLiteral("tron"), QStringLiteral("T1"), WalletNet::mainnet);
        peer.setFallback([&](const peer::PeerRequest&) { return sealedJsonReply(peer::SealedReply::success(c.list).map); });
        EXPECT_EQ(await(walletSyncRegistered(store, c.families, *repo, WalletNet::mainnet, [] { return false; })), c.changed);
        EXPECT_EQ(store.registeredAddress(QStringLiteral("tron"), WalletNet::mainnet), c.tron);
    }
    // A reply that arrives after the caller moved on changes nothing.
    WalletStore store = stores->of(kSn);
    EXPECT_FALSE(await(walletSyncRegistered(store, {"tron"}, *repo, WalletNet::mainnet, [] { return true; })));
}

TEST(WalletProofTest, DigestAndLocalCheck) {
    // Keccak-256 made with pycryptodome (tests/data/wallet/proof_digest.py, proof_digest.txt).
    EXPECT_EQ(wallet::hexEncode(walletProofDigest(QStringLiteral("abc"))),
              QStringLiteral("e36c7245fe5354b96a7e5908523010ff9d0172603885ab3232d673bf285cb7c9"));
    // The two Chinese characters lie outside Latin-1, so a conversion that loses them would miss
    // this digest even though plain "abc" still matched.
    EXPECT_EQ(wallet::hexEncode(walletProofDigest(QStringLiteral("Zem Ko \u94b1\u5305 \u00e9"))),
              QStringLiteral("a4a7f111a57e98fa2fac14a953bfdf8d506609e6de9acaf970e5e87a49522b35"));
    const QString evm = kAddresses.value("evm");
    // 64 ones are above zero and below n, so this text serves as an acceptable r or s wherever a
    // row spoils another part.
    const QString r(64, QLatin1Char('1'));
    // The order of the secp256k1 group. A valid s is below it, which makes s equal to n the first
    // value past the end of the range.
    const QString n = QStringLiteral("fffffffffffffffffffffffffffffffebaaedce6af48a03bbfd25e8cd0364141");
    // The full form is 64 digits of r, 64 of s and 2 of v, 130 in all. The rows break one thing
    // each: v is 29 where 1b would be 27, r is zero, s reaches n, one digit is missing after the
    // prefix, or there is no text.
    const struct {
        const char* name;
        QString signature;
    } refused[] = {
        {"v 29", r + r + QStringLiteral("1d")},
        {"r 0", QString(64, QLatin1Char('0')) + r + QStringLiteral("1b")},
        {"s = n", r + n + QStringLiteral("1b")},
        {"odd digits", QStringLiteral("0X") + r + r + QStringLiteral("1")},
        {"empty", QString()},
    };
    for (const auto& c : refused)
        for (const QString& family : kAddresses.keys())
            EXPECT_FALSE(walletVerifyProof(family, kAddresses.value(family), QStringLiteral("abc"), c.signature, false))
                << c.name << " " << family.toStdString();
    // The parts are in range here, with v 27. An unknown family must also give false and not
    // throw, since an exception would fail the test.
    EXPECT_FALSE(walletVerifyProof(QStringLiteral("doge"), evm, QStringLiteral("abc"), r + r + QStringLiteral("1b"), false));
}

}  // namespace wallet_registration_test
}  // namespace zk::test
