// The last step of an address replacement: a fresh challenge from the peer's
// wallet module signed by the proof, or the failure that ends the dialog.
#include "peer/wallet_peer.h"
#include "repositories/repo_test_support.h"
#include "repositories/wallet/common/wallet_repository.h"
#include "services/account/step_up/step_up_ports.h"
#include "services/account/step_up/wallet_step_up.h"

namespace zk::test {
namespace wallet_step_up_test {

// Runs the step-up against an in-process wallet peer. The fallback reads wallet and noMessage at
// each request, so a test can change the answers between calls.
class WalletStepUpTest : public RepositoryFixture {
protected:
    void SetUp() override {
        // A fatal failure in the base SetUp returns only from that function; this wrapper stops
        // here too, before peer and provider are used.
        ASSERT_NO_FATAL_FAILURE(RepositoryFixture::SetUp());
        peer.setFallback([this](const peer::PeerRequest& request) {
            // The wallet peer knows its paths without the version prefix, so
            // "/api/v1/wallet/address/challenge" becomes "/wallet/address/challenge".
            const QString path = request.path.mid(int(qstrlen("/api/v1")));
            // A successful reply with an empty body. It bypasses wallet.answer, so the peer does
            // not count this request.
            if (path == QLatin1String("/wallet/address/challenge") && noMessage)
                return sealedJsonReply(peer::SealedReply::success(Json::object()).map);
            return sealedJsonReply(wallet.answer(path, bodyOf(request), QStringLiteral("1001")).map);
        });
        repo = std::make_unique<WalletRepository>(provider.get());
        stepUp = std::make_unique<WalletStepUp>(*repo, [] { return nullptr; });
    }
    peer::WalletPeer wallet;
    bool noMessage = false;
    std::unique_ptr<WalletRepository> repo;
    // Built over *repo, so it is declared after it and destroyed before it.
    std::unique_ptr<WalletStepUp> stepUp;
};

TEST_F(WalletStepUpTest, TheLastStepCarriesAProofOverAFreshChallenge) {
    const struct {
        const char* name;
        QString failChallenge;
        bool noMessage;
        // No value stands for a user who cancels in the vault. That ends without fields but is not
        // an abort.
        std::optional<QString> signature;
        QString expected;  // the fields, or "abort <key>"
    } cases[] = {
        {"signed", {}, false, QStringLiteral("0xsig"), R"({"address":"0xabc","signature":"0xsig"})"},
        {"cancelled in the vault", {}, false, std::nullopt, "none"},
        {"challenge refused", QStringLiteral("wallet.busy"), false, QStringLiteral("0xsig"), "abort wallet.busy"},
        {"challenge without message", {}, true, QStringLiteral("0xsig"), "abort stepup.final_params_failed"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        noMessage = c.noMessage;
        // Makes the peer refuse the next challenge with this key, which must come through
        // unchanged in the abort.
        if (!c.failChallenge.isEmpty()) wallet.failNext.insert(QStringLiteral("address/challenge"), c.failChallenge);
        QString signedMessage;
        // Keeps the message it was asked to sign, so the check below can tell whether the proof
        // was requested at all.
        auto proof = [&](QString message) -> QCoro::Task<std::optional<QString>> {
            signedMessage = message;
            co_return std::as_const(c.signature);
        };
        QString got;
        // Three outcomes are folded into one string: the fields as JSON, "none" for a cancelled
        // proof, or the abort with its key.
        try {
            const std::optional<Json> fields = await(stepUp->replaceFinalParams(QStringLiteral("evm"), QStringLiteral("0xabc"), WalletNet::mainnet, proof));
            got = fields ? QString::fromStdString(fields->dump()) : QStringLiteral("none");
        } catch (const StepUpAbort& e) {
            got = QStringLiteral("abort ") + e.result().key();
        }
        EXPECT_EQ(got, c.expected);
        // A challenge that fails or has no message must abort before the proof is asked; a
        // cancelled proof was asked and did see a message.
        EXPECT_EQ(signedMessage.isEmpty(), c.expected.startsWith(QLatin1String("abort")));
    }
    // Three, not four, for the four cases: the one without a message is answered by the fixture
    // itself. It also shows that each run fetches its own challenge.
    EXPECT_EQ(wallet.count(QStringLiteral("/wallet/address/challenge")), 3);
}

TEST_F(WalletStepUpTest, ChangesWithoutAPlanGiveTheFirstReply) {
    wallet.registerAddress(QStringLiteral("1001"), QStringLiteral("evm"), QStringLiteral("0xabc"), QStringLiteral("mainnet"));
    const std::optional<Result> set = await(stepUp->setVisibility(QStringLiteral("evm"), 3, WalletNet::mainnet));
    // When no step-up is demanded, the result of the first request is handed straight back.
    ASSERT_TRUE(set);
    EXPECT_TRUE(set->isSuccess());
    // last() must not be called on an empty list, hence the fatal check.
    ASSERT_FALSE(wallet.calls.isEmpty());
    EXPECT_EQ(wallet.calls.last().path, QStringLiteral("/wallet/address/visibility"));
    EXPECT_EQ(wallet.calls.last().body["visibility"], 3);
}

}  // namespace wallet_step_up_test
}  // namespace zk::test
