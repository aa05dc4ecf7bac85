// The external signers: the sign-in page's outcome read as a proof or a sign
// error, the signed-in account's signer, and the signer before login with its
// throw-away service under the placeholder account, cleared at both ends
// whatever happens, and the sweep of what an interrupted sign-in left.
#include "core/keep_captures.h"
#include "core/kv_box.h"
#include "features/wallet/ext/ext_signers.h"
#include "repositories/repo_test_support.h"
#include "repositories/wallet/login/wallet_login_repository.h"
#include "services/account/step_up/wallet_sign_source.h"
#include "services/wallet/ext/ext_wallet_service.h"
#include "services/wallet/ext/prelogin_ext.h"
#include "services/wallet/ext/wc_cleanup.h"
#include "support/manual_time.h"
#include "support/test_util.h"

#include <QTemporaryDir>

namespace zk {
namespace ext_signers_test {

using test::await;

// Records which accounts were cleared.
class RecordingVault : public ExtWcVault {
public:
    // Kept in call order with repeats, so a test can tell one clean-up from two.
    QStringList cleared;
    QCoro::Task<bool> exists(QString) override { co_return false; }
    QCoro::Task<> clear(QString account) override {
        cleared << account;
        co_return;
    }
};

// The external flag decides whether the signed-in signer opens its page, and the nonce must come
// back unchanged through the sink.
const Json kChallenge{{"version", "1"},       {"chain_ids", Json::array({1})}, {"domain", "zemko.test"},
                      {"statement", "Sign in"}, {"uri", "https://zemko.test"},  {"nonce", "n0nce1234abcd"},
                      {"external", true}};

// Builds a fresh value on each call, so a test can cut parts out of its copy. The "external"
// object inside "walletconnect" is empty on purpose: its presence is what counts, and erasing it
// makes the sign-in before login fail.
Json externalPart() {
    return Json{{"net", "mainnet"},
                {"networks", Json::array({Json{{"key", "eth"}, {"family", "evm"}, {"chain_id", 1}}})},
                {"walletconnect",
                 Json{{"project_id", "5e1f0c2a9b3d4e6f8a7b6c5d4e3f2a1b"}, {"networks", Json::array({"eth"})}, {"external", Json::object()}}}};
}

enum class Thrown { none, timeout, failed, rejected };

// Turns the three sign errors into a value that the case tables can compare. Another exception
// type is not caught here and fails the test instead of passing for one of the three.
template <typename F>
Thrown thrownBy(F&& f) {
    try {
        f();
    } catch (const WalletSignTimeout&) {
        return Thrown::timeout;
    } catch (const WalletSignFailed&) {
        return Thrown::failed;
    } catch (const WalletSignRejected&) {
        return Thrown::rejected;
    }
    return Thrown::none;
}

// The cases fix the order of precedence: a proof beats both flags, the timeout flag beats the
// failed flag, and an outcome with none of them counts as rejected by the user's side.
TEST(ExtLoginOutcomeTest, ResolvesToTheProofOrTheSignErrorThePageEndedWith) {
    struct Case {
        const char* name;
        ExtLoginOutcome outcome;
        Thrown thrown;
    };
    const std::vector<Case> cases{
        {"proof wins over flags", {QStringLiteral("{}"), true, true}, Thrown::none},
        {"timed out", {std::nullopt, true, true}, Thrown::timeout},
        {"failed", {std::nullopt, false, true}, Thrown::failed},
        {"closed with nothing", {}, Thrown::rejected},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QString proof;
        EXPECT_EQ(thrownBy([&] { proof = c.outcome.resolve(); }), c.thrown);
        // Only the case with a proof may read it, because dereferencing an empty optional is
        // undefined.
        if (c.thrown == Thrown::none) EXPECT_EQ(proof, *c.outcome.proof);
    }
}

class ExtSignersTest : public test::RepositoryFixture {
protected:
    void SetUp() override {
        // A fatal failure inside the base SetUp returns only from that function; the wrapper makes
        // this one stop too, before it uses a half-built fixture.
        ASSERT_NO_FATAL_FAILURE(RepositoryFixture::SetUp());
        ASSERT_TRUE(dir.isValid());
        // Boxes still open from an earlier test are closed before the directory changes, so this
        // test works on its own temporary folder.
        KvBox::closeAll();
        KvBox::setDirectory(dir.path());
        // Each request that reaches this handler is counted, also those it refuses, so an
        // unchanged configCalls shows that nothing arrived here. The external member is read when
        // the request comes, which lets a test replace it after SetUp.
        peer.setFallback([this](const peer::PeerRequest& request) {
            ++configCalls;
            if (request.path != QLatin1String("/api/v1/auth/wallet/config")) return test::sealedJsonReply(failureReply());
            return test::sealedJsonReply(Json{{"state", 1}, {"key", "system.success"}, {"value", {{"enable", true}, {"external", external}}}});
        });
        loginRepo = std::make_unique<WalletLoginRepository>(provider.get());
    }
    void TearDown() override {
        // The boxes close while their folder still exists: dir is a member and is removed only
        // when the fixture is destroyed, after TearDown.
        KvBox::closeAll();
        RepositoryFixture::TearDown();
    }
    // The returned Deps point into the fixture, so a signer built from them must not outlive the
    // test. The owner is left unset here; the test of a vanished owner fills it in itself.
    PreloginExtSigner::Deps deps(ExtLoginOpener opener) {
        PreloginExtSigner::Deps d;
        d.loginRepo = loginRepo.get();
        d.vault = &vault;
        d.timers = time.source().oneShot;
        d.opener = std::move(opener);
        d.live = &live;
        d.log = [this](const QString& line) { logs << line; };
        return d;
    }

    QTemporaryDir dir;
    test::ManualTime time;
    std::unique_ptr<WalletLoginRepository> loginRepo;
    RecordingVault vault;
    Json external = externalPart();
    QSet<QString> live;
    int configCalls = 0;
    QStringList logs;
};

TEST_F(ExtSignersTest, TheSignedInSignerOpensThePageOnlyForChallengesExternalWalletsMayAnswer) {
    int opened = 0;
    std::shared_ptr<ExtLoginSink> seen;
    // An invalid address that may only be passed on and compared. Any access through it is
    // undefined, so this test holds only while the signer leaves the service alone.
    ExtWalletService* given = reinterpret_cast<ExtWalletService*>(0x1);  // never touched by the signer
    LoggedInExtSigner signer(given, [&](std::shared_ptr<ExtLoginSink> sink, ExtWalletService* service,
                                        WalletRepository* repo) -> QCoro::Task<ExtLoginOutcome> {
        ++opened;
        seen = sink;
        EXPECT_EQ(service, given);
        EXPECT_EQ(repo, nullptr) << "the registered repository";
        co_return ExtLoginOutcome{QStringLiteral("proof-text"), false, false};
    });
    Json internalOnly = kChallenge;
    internalOnly["external"] = false;
    // The refusal comes before the opener runs, which the count of 0 below confirms.
    EXPECT_EQ(thrownBy([&] { await(signer.signSiwe(internalOnly)); }), Thrown::failed);
    EXPECT_EQ(opened, 0);
    EXPECT_EQ(await(signer.signSiwe(kChallenge)), QStringLiteral("proof-text"));
    EXPECT_EQ(opened, 1);
    ASSERT_TRUE(seen);
    EXPECT_FALSE(seen->binds());
    const auto nonce = await(seen->nonce());
    // The nonce is optional, so it must be present before it is read below.
    ASSERT_TRUE(nonce);
    EXPECT_EQ(nonce->nonce(), QStringLiteral("n0nce1234abcd"));
}

TEST_F(ExtSignersTest, BeforeLoginAMissingOrDisabledExternalConfigurationFailsWithoutAPage) {
    int opened = 0;
    auto opener = [&](std::shared_ptr<ExtLoginSink>, ExtWalletService*, WalletRepository*) -> QCoro::Task<ExtLoginOutcome> {
        ++opened;
        co_return ExtLoginOutcome{};
    };
    Json noSection = externalPart();
    noSection["walletconnect"].erase("external");
    // Three ways to lack the configuration: null, an object without "walletconnect", and a full
    // section whose "external" object was erased. The empty vault list at the end shows that the
    // check comes before the first clean-up.
    for (const Json& part : {Json(nullptr), Json{{"project", "x"}}, noSection}) {
        SCOPED_TRACE(part.dump());
        external = part;
        PreloginExtSigner signer(deps(opener));
        EXPECT_EQ(thrownBy([&] { await(signer.signSiwe(kChallenge)); }), Thrown::failed);
    }
    EXPECT_EQ(opened, 0);
    EXPECT_TRUE(vault.cleared.isEmpty()) << "nothing started, nothing to clear";
}

// The page runs over a service of the placeholder account whose repository answers
// locally; the placeholder's records are wiped before and after, also when the page
// throws, and the placeholder is free again afterwards.
TEST_F(ExtSignersTest, BeforeLoginThePageRunsOverAThrowAwayServiceClearedAtBothEnds) {
    const QString placeholder = QStringLiteral("plecececececececececececececececec");
    EXPECT_EQ(preloginExtSn(), placeholder);
    // The placeholder carries the same "pl" prefix as the staging numbers in the sweep test, and
    // so counts as one of them.
    EXPECT_TRUE(isPreloginStagingSn(placeholder));
    struct Case {
        const char* name;
        ExtLoginOutcome outcome;
        bool throwInPage;
        Thrown thrown;
    };
    const std::vector<Case> cases{
        {"signed", {QStringLiteral("the-proof"), false, false}, false, Thrown::none},
        {"refused", {}, false, Thrown::rejected},
        {"the page throws half-way", {}, true, Thrown::failed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The vault is shared by all cases, and the exact lists compared below need it empty at
        // the start of each.
        vault.cleared.clear();
        bool wasLive = false;
        // A coroutine lambda's captures live in the lambda object, not in the coroutine's frame,
        // so they must stay alive across each co_await. The other openers here contain no co_await
        // and go without the wrapper.
        auto opener = keepCaptures([&](std::shared_ptr<ExtLoginSink> sink, ExtWalletService* service,
                          WalletRepository* repo) -> QCoro::Task<ExtLoginOutcome> {
            EXPECT_TRUE(sink && service && repo);
            EXPECT_EQ(service->account(), placeholder);
            EXPECT_TRUE(service->available());
            // Copied out because the placeholder leaves the live set before signSiwe returns. It
            // also proves afterwards that the page ran at all.
            wasLive = live.contains(placeholder);
            EXPECT_EQ(vault.cleared, QStringList{placeholder}) << "cleared before";
            // Nothing reaches the server: the configuration and the bound list are local, the rest fails.
            const int before = configCalls;
            auto asking = repo->post(QStringLiteral("/wallet/config"));
            const Result config = co_await asking;
            auto listing = repo->extList();
            const Result list = co_await listing;
            auto nonceAsking = repo->extNonce();
            const Result nonce = co_await nonceAsking;
            EXPECT_TRUE(config.isSuccess());
            EXPECT_TRUE(list.isSuccess());
            EXPECT_TRUE(nonce.isFailure());
            EXPECT_EQ(nonce.key(), QStringLiteral("wallet_login.external_unavailable"));
            // Compared with the count taken inside the page rather than with 0, since the signer
            // may have asked for the login configuration before opening it.
            EXPECT_EQ(configCalls, before);
            // Thrown after the checks above, so this case also covers a page that had already used
            // its service.
            if (c.throwInPage) throw WalletSignFailed();
            co_return ExtLoginOutcome(c.outcome);
        });
        PreloginExtSigner signer(deps(opener));
        QString proof;
        EXPECT_EQ(thrownBy([&] { proof = await(signer.signSiwe(kChallenge)); }), c.thrown);
        if (c.thrown == Thrown::none) EXPECT_EQ(proof, QStringLiteral("the-proof"));
        EXPECT_TRUE(wasLive);
        EXPECT_FALSE(live.contains(placeholder));
        // One entry was there when the page ran and one was added after it, also when the page was
        // refused or threw.
        EXPECT_EQ(vault.cleared, (QStringList{placeholder, placeholder})) << "cleared after";
    }
}

// The app torn down while the page is open: the sign-in ends failed at its next step and
// touches nothing it was given (no clean-up through them, the live set left as it is).
TEST_F(ExtSignersTest, BeforeLoginASignInWhoseOwnerWentStopsAtItsNextStep) {
    auto owner = std::make_unique<Liveness>();
    auto opener = [&](std::shared_ptr<ExtLoginSink>, ExtWalletService*, WalletRepository*) -> QCoro::Task<ExtLoginOutcome> {
        // The owner goes while the signer is waiting for the page, so the proof returned next
        // arrives too late and is dropped.
        owner.reset();
        co_return ExtLoginOutcome{QStringLiteral("late-proof"), false, false};
    };
    PreloginExtSigner::Deps d = deps(opener);
    // The signer holds only a token, which does not keep the owner alive.
    d.owner = owner->token();
    PreloginExtSigner signer(std::move(d));
    EXPECT_EQ(thrownBy([&] { await(signer.signSiwe(kChallenge)); }), Thrown::failed);
    EXPECT_EQ(vault.cleared, QStringList{preloginExtSn()}) << "only the clean-up before the page";
    EXPECT_TRUE(live.contains(preloginExtSn())) << "the owner's set is not touched after it went";
}

TEST_F(ExtSignersTest, TheSweepClearsOldStagingNumbersRestampsFutureOnesAndKeepsYoungOnes) {
    const qint64 now = 10'000'000'000;
    // Exactly 30 minutes, or 1,800,000 ms, before now, which the sweep already treats as old; the
    // young entry is 1,000 ms old.
    const qint64 old = now - 30 * 60 * 1000;
    const QString oldStaging = QStringLiteral("pl") + QString(32, QLatin1Char('a'));
    const QString youngStaging = QStringLiteral("pl") + QString(32, QLatin1Char('b'));
    const QString futureStaging = QStringLiteral("pl") + QString(32, QLatin1Char('c'));
    const QString notStaging = QStringLiteral("5001");
    const auto box = []() -> KvBox& { return KvBox::defaultBox(); };
    BoxPreloginExtStore store(box);
    // The last entry is older still but is no staging number: the sweep drops it from the list
    // without clearing that account in the vault.
    store.write({{oldStaging, old}, {youngStaging, now - 1000}, {futureStaging, now + 5000}, {notStaging, old - 1}});
    // Malformed elements are skipped on reading and dropped with the first rewrite.
    Json raw = KvBox::defaultBox().value(QStringLiteral("wallet_prelogin_ext"));
    raw.push_back("junk");
    // The sn is a number instead of a string, so the element is malformed although it has both
    // fields.
    raw.push_back(Json{{"sn", 7}, {"at", 1}});
    KvBox::defaultBox().put(QStringLiteral("wallet_prelogin_ext"), raw);
    // Four of the six stored elements are readable.
    ASSERT_EQ(store.read().size(), 4);
    await(PreloginExtSigner::sweepLeftover(&vault, time.source().oneShot, &live, box, now));
    EXPECT_EQ(vault.cleared, (QStringList{preloginExtSn(), oldStaging})) << "the idle placeholder, then the old staging number";
    const QList<BoxPreloginExtStore::Entry> left = store.read();
    ASSERT_EQ(left.size(), 2);
    EXPECT_EQ(left[0].sn, youngStaging);
    EXPECT_EQ(left[1].sn, futureStaging);
    EXPECT_EQ(left[1].at, now) << "a time in the future is re-stamped";

    // A sign-in still running in this process keeps its records and its entry.
    vault.cleared.clear();
    // Both accounts the first sweep cleared are now marked as running.
    live = {preloginExtSn(), oldStaging};
    // Same age as before, so only the live set can save this entry.
    store.write({{oldStaging, old}});
    await(PreloginExtSigner::sweepLeftover(&vault, time.source().oneShot, &live, box, now));
    EXPECT_TRUE(vault.cleared.isEmpty());
    EXPECT_EQ(store.read().size(), 1);
}

}  // namespace ext_signers_test
}  // namespace zk
