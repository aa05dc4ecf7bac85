// Taking over an address another account registered, end to end below the
// dialog: the registrar meets "wallet.address_exists", the step-up road posts
// the replacement, the peer answers with its verification plan, and the last
// step carries a proof over a challenge fetched after verification, which the
// peer checks with its own code. A last step without a fresh challenge is
// refused, and so is a replacement the person cancels in the vault.
#include "core/keep_captures.h"
#include "core/kv_box.h"
#include "core/platform_channel_error.h"
#include "features/wallet/setup/wallet_flow_controller.h"
#include "peer/auth_peer.h"
#include "peer/wallet_peer.h"
#include "platform/channels/native_channel.h"
#include "platform/wallet_core/wallet_test_data.h"
#include "platform/wallet_core/wallet_vault_host.h"
#include "repositories/repo_test_support.h"
#include "repositories/wallet/common/wallet_repository.h"
#include "services/account/step_up/step_up_ports.h"
#include "services/account/step_up/step_up_rules.h"
#include "services/account/step_up/step_up_verifier.h"
#include "services/account/step_up/wallet_step_up.h"
#include "services/wallet/state/wallet_channel.h"
#include "services/wallet/state/wallet_registration.h"
#include "services/wallet/state/wallet_store.h"

#include <QDateTime>
#include <QTemporaryDir>

namespace zk::test {
namespace wallet_replace_test {

// Joins the registrar, the step-up code and the repository to a scripted peer and a real vault
// host, with a scripted verifier in place of the dialog. Registering the "evm" address is refused
// because kOther holds it, so the registrar calls replaceAddress, which reaches the verifier; that
// asks for the final parameters and posts the step through the repository. Tests steer this by
// dropping the fresh proof or by cancelling a signature, then compare the registrar's result with
// the peer's own records.
const QString kSn = QStringLiteral("1001");
const QString kOther = QStringLiteral("2002");
const QString kChannel = QStringLiteral("test.replace/wallet");
const QString kEvm = QStringLiteral("0x9858EfFD232B4033E47d90003D41EC34EcaEda94");

// Answers the plan's one step as the dialog would: the final parameters first,
// then the step with them; a failure that ends it goes to the business hook.
class ScriptedVerifier : public StepUpVerifier {
public:
    // Set by the fixture to the repository's begin, so the step travels to the peer like any other
    // request.
    std::function<QCoro::Task<Result>(QString path, Json body)> post;
    bool freshProof = true;  // false: the last step goes without the final parameters
    int shown = 0;
    bool dialogOpen() const override { return false; }
    QCoro::Task<> showValidate(StepUpRequest request, Completion onSuccess) override {
        ++shown;
        std::optional<Json> extra;
        // The final parameters are fetched before the body is built, because they are part of it.
        if (freshProof && request.finalParams) {
            try {
                auto asking = request.finalParams();
                extra = co_await asking;
            } catch (const StepUpAbort& a) {
                // An abort brings its own result. It goes to the business hook and nothing is
                // posted.
                request.onBusinessError(a.result());
                co_return;
            }
            // No value means the person cancelled, which is reported with a result made here,
            // again without a post.
            if (!extra) {
                request.onBusinessError(Result::fromMap(Json{{"state", -1}, {"key", "stepup.final_params_cancelled"}}));
                co_return;
            }
        }
        Json body = step_up::stepPostBody(QString(), QStringLiteral("loginpwd"), QStringLiteral("pw"), request.data, extra);
        // Without the final parameters the body would have no proof, so the scripted signature
        // takes its place and the peer has something to judge.
        if (!freshProof) body["signature"] = toStd(staleSignature);
        auto posting = post(request.path, body);
        const Result reply = co_await posting;
        if (reply.isSuccess()) {
            // A success without a value is passed on as an empty object, so the completion gets
            // JSON either way.
            auto finishing = onSuccess(reply.value() ? *reply.value() : Json::object());
            co_await finishing;
        } else {
            request.onBusinessError(reply);
        }
    }
    QString staleSignature;
};

class WalletReplaceTest : public RepositoryFixture {
protected:
    void SetUp() override {
        // A fatal failure in the base SetUp only returns from that function; this wrapper stops
        // here too, before its members are used.
        ASSERT_NO_FATAL_FAILURE(RepositoryFixture::SetUp());
        ASSERT_TRUE(dir.isValid());
        KvBox::closeAll();
        KvBox::setDirectory(dir.path());
        WalletStoreEnv env;
        env.box = []() -> KvBox& { return KvBox::open(QStringLiteral("replace_test")); };
        stores = std::make_unique<WalletStores>(env);
        wallet.auth = &auth;
        peer.setFallback([this](const peer::PeerRequest& request) {
            // Cuts the seven characters of the prefix, so "/api/v1/wallet/ext/receive" reaches the
            // wallet peer as "/wallet/ext/receive".
            const QString path = request.path.mid(int(qstrlen("/api/v1")));
            const Json body = request.body.isEmpty() ? Json::object() : bodyOf(request);
            // The peer treats each request as coming from kSn, so kOther's address has to be put
            // in directly.
            return sealedJsonReply(wallet.answer(path, body, kSn).map);
        });
        host = std::make_unique<wallet::WalletVaultHost>(wallet::WalletVaultHost::Options{dir.filePath("vault"), {}});
        const auto handler = host->channelHandler();
        NativeChannel::registerNativeSide(kChannel, keepCaptures([this, handler](const QString& method, const QVariant& args) -> QCoro::Task<QVariant> {
            // The method is tested first, so only signatures are counted. With cancelAfter at 1,
            // the first gives 1 > 1 and goes through, the second gives 2 > 1 and is cancelled.
            if (method == QLatin1String("signDigest") && ++signs > cancelAfter) throw PlatformChannelError(QStringLiteral("cancelled"));
            QVariant out = co_await handler(method, args);
            co_return out;
        }));
        repo = std::make_unique<WalletRepository>(provider.get());
        channel = std::make_unique<WalletChannel>(kChannel);
        // The wallet is sealed with the same 32-byte key that runEvm later unlocks it with.
        await(channel->walletImport(kSn, QString::fromUtf8(wallet_data::kAbandon), QByteArray(32, 'k')));
        verifier.post = [this](QString path, Json body) { return repo->begin(std::move(path), std::move(body)); };
        stepUp = std::make_unique<WalletStepUp>(*repo, [this] { return &verifier; });
        // The callback looks up stepUp when it runs, so stepUp must be set by the time addresses
        // are registered.
        registrar = std::make_unique<WalletRegistrar>(*channel, *repo, *stores, [this](QString family, QString address, WalletNet net, WalletReplaceProof proof) {
            return stepUp->replaceAddress(std::move(family), std::move(address), net, std::move(proof));
        });
        // Every family but "evm" is already ours; another account holds the "evm" address.
        const Json vectors = wallet_data::load(QStringLiteral("derived_addresses.json"))["chains"];
        // Leaves "evm" as the one family still to register, so the first result is the evm one and
        // the signature count is not mixed with other families.
        for (const char* family : {"tron", "btc", "sol"})
            stores->of(kSn).setRegistered(QString::fromLatin1(family), wallet_data::text(vectors[family][0]["address"]), WalletNet::mainnet);
        wallet.registerAddress(kOther, QStringLiteral("evm"), kEvm, QStringLiteral("mainnet"));
    }
    void TearDown() override {
        NativeChannel::unregisterNativeSide(kChannel);
        KvBox::closeAll();
        RepositoryFixture::TearDown();
    }
    WalletFamilyRegistration runEvm() {
        // Agrees to each replacement, so a refusal in these tests comes from a later stage.
        const WalletConfirmReplace yes = [](QString, QString) -> QCoro::Task<bool> { co_return true; };
        const WalletRegistration r = await(registrar->registerAddresses(kSn, yes, WalletNet::mainnet, WalletKeyUnlock::password(QByteArray(32, 'k'))));
        // No family in the result gives a default value, which the family and state checks would
        // then show.
        return r.families.isEmpty() ? WalletFamilyRegistration{} : r.families.front();
    }

    QTemporaryDir dir;
    std::unique_ptr<WalletStores> stores;
    peer::AuthPeer auth{[] { return QDateTime::currentMSecsSinceEpoch(); }};
    peer::WalletPeer wallet;
    std::unique_ptr<wallet::WalletVaultHost> host;
    std::unique_ptr<WalletRepository> repo;
    std::unique_ptr<WalletChannel> channel;
    ScriptedVerifier verifier;
    std::unique_ptr<WalletStepUp> stepUp;
    // Declared after the objects it refers to, so it is destroyed before them.
    std::unique_ptr<WalletRegistrar> registrar;
    int signs = 0;
    // Far more signatures than a test makes, so nothing is cancelled by default.
    int cancelAfter = 1000;
};

TEST_F(WalletReplaceTest, AnotherAccountsAddressIsTakenOverThroughThePlanWithAFreshProof) {
    const WalletFamilyRegistration evm = runEvm();
    EXPECT_EQ(evm.family, QStringLiteral("evm"));
    EXPECT_EQ(evm.state, WalletRegState::registered) << evm.toString().toStdString();
    EXPECT_EQ(verifier.shown, 1);
    EXPECT_EQ(wallet.replaced, 1);
    EXPECT_EQ(wallet.addressOf(kSn, QStringLiteral("evm"), QStringLiteral("mainnet")).toLower(), kEvm.toLower());
    // The address moved: the other account no longer has it on the peer.
    EXPECT_TRUE(wallet.addressOf(kOther, QStringLiteral("evm"), QStringLiteral("mainnet")).isEmpty());
    EXPECT_EQ(stores->of(kSn).registeredAddress(QStringLiteral("evm"), WalletNet::mainnet).toLower(), kEvm.toLower());
    // One challenge for the refused registration, one fetched after verification.
    EXPECT_EQ(wallet.count(QStringLiteral("/wallet/address/challenge")), 2);
}

TEST_F(WalletReplaceTest, ALastStepWithoutAFreshChallengeOrProofIsRefused) {
    {
        SCOPED_TRACE("a proof over the challenge issued before verification");
        verifier.freshProof = false;
        // 130 hex digits are 65 bytes, the length of an EVM signature, so the text has the right
        // shape but proves nothing.
        verifier.staleSignature = QStringLiteral("0x") + QString(130, QLatin1Char('1'));
        const WalletFamilyRegistration evm = runEvm();
        EXPECT_EQ(evm.state, WalletRegState::failed);
        // The key names the challenge, not the signature, as the reason for the refusal.
        EXPECT_EQ(evm.key, QStringLiteral("wallet.challenge_expired"));
        EXPECT_EQ(wallet.replaced, 0);
        // A refused replacement leaves the address with its former account, which the second block
        // needs as its starting point.
        EXPECT_EQ(wallet.addressOf(kOther, QStringLiteral("evm"), QStringLiteral("mainnet")), kEvm);
    }
    {
        SCOPED_TRACE("the person cancels the replacement's signature in the vault");
        verifier.freshProof = true;
        // The first block has already used signatures; without this reset the registration's own
        // proof would be the one cancelled.
        signs = 0;
        cancelAfter = 1;  // the registration's own proof signs, the replacement's is cancelled
        const WalletFamilyRegistration evm = runEvm();
        // Only the absence of success is checked here, not which other state a cancelled signature
        // leads to.
        EXPECT_NE(evm.state, WalletRegState::registered);
        EXPECT_EQ(wallet.replaced, 0);
        EXPECT_EQ(wallet.addressOf(kOther, QStringLiteral("evm"), QStringLiteral("mainnet")), kEvm);
    }
}

TEST_F(WalletReplaceTest, ExternalReceiveVisibilityAlwaysGoesToTheMainNet) {
    // The call passes no net, so the "mainnet" found in the body below is supplied by the step-up
    // code.
    const std::optional<Result> r = await(stepUp->setExtReceive(kEvm, 2));
    ASSERT_TRUE(r);
    EXPECT_TRUE(r->isSuccess());
    EXPECT_EQ(wallet.extReceive.value(kEvm), 2);
    // Stops the test on an empty list, because calling last() on one is not allowed.
    ASSERT_FALSE(wallet.calls.isEmpty());
    EXPECT_EQ(wallet.calls.last().path, QStringLiteral("/wallet/ext/receive"));
    EXPECT_EQ(wallet.calls.last().body["net"], "mainnet");
}

}  // namespace wallet_replace_test
}  // namespace zk::test
