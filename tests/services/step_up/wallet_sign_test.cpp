// The local wallet's login proof against published Keccak-256 and EIP-55
// vectors and fixtures computed independently (tests/data/wallet_login), the
// account's sign sources, the local source's unlock, and the wallet step of
// the step-up controller.
#include "services/step_up/wallet_proof.h"
#include "services/step_up/wallet_sign_source.h"
#include "services/step_up/wallet_sign_state.h"
#include "services/step_up/validate_controller.h"

#include "core/kv_box.h"
#include "core/net/http_provider.h"
#include "core/registry.h"
#include "peer/wallet_login_peer.h"
#include "services/step_up/wallet_test_vault.h"
#include "support/manual_time.h"
#include "support/test_util.h"
#include "themes/themes.h"

#include <QFile>

#include <gtest/gtest.h>

#include <deque>

namespace zk::test {
namespace wallet_sign_test_detail {

// Reads one fixture file from the test data directory and parses it.
Json readData(const char* name) {
    QFile f(dataPath(QStringLiteral("wallet_login/") + QLatin1String(name)));
    // ASSERT_ macros return without a value, so they cannot be used in a function that returns
    // Json.
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name;
    return parseJsonOrThrow(f.readAll());
}

// get throws when the fixture value is not a string, so a wrongly typed fixture stops the test.
QString q(const Json& j) { return toQString(j.get<std::string>()); }

// A sheet that types the given passwords one after the other until one is accepted.
class TypingSheet : public WalletPasswordSheet {
public:
    QStringList typed;
    // What the check answered for the refused passwords, in the order they were typed.
    QStringList errors;
    int shown = 0;
    // Runs the check the way a real sheet would, one password at a time. A check result without a
    // value means accepted and ends the sheet with true; running out of passwords stands for the
    // user closing it.
    QCoro::Task<bool> show(QString, WalletVaultStatus, Check check) override {
        ++shown;
        for (const QString& p : typed) {
            auto checking = check(p);
            const std::optional<QString> error = co_await checking;
            if (!error) co_return true;
            errors << *error;
        }
        co_return false;  // dismissed
    }
};

// A source whose answer is a callback. The callback can return a proof or throw, which lets a test
// script any outcome of signing, and the challenges it was given are kept for inspection.
class FixedSource : public WalletSignSource {
public:
    FixedSource(QString kind, std::function<QString()> answer) : m_kind(std::move(kind)), m_answer(std::move(answer)) {}
    QString kind() const override { return m_kind; }
    QCoro::Task<QString> sign(WalletChallenge c) override {
        challenges << c;
        co_return m_answer();
    }
    QList<WalletChallenge> challenges;

private:
    QString m_kind;
    std::function<QString()> m_answer;
};

// An empty array passes too, because all_of holds when there are no elements.
bool allZero(const QByteArray& b) {
    return std::all_of(b.begin(), b.end(), [](char c) { return c == 0; });
}

}  // namespace wallet_sign_test_detail

namespace wst = wallet_sign_test_detail;

// Keccak-256 pads its input differently from the standardised SHA3-256, so a SHA3 routine put in
// its place would fail these vectors.
TEST(WalletProofTest, PublishedKeccakAndEip55Vectors) {
    const Json vectors = wst::readData("published_vectors.json");
    for (const Json& c : vectors["keccak256"]["cases"]) {
        SCOPED_TRACE(c["input"].get<std::string>());
        EXPECT_EQ(wallet_proof::keccak256(QByteArray::fromStdString(c["input"].get<std::string>())).toHex(),
                  QByteArray::fromStdString(c["digest"].get<std::string>()));
    }
    for (const Json& c : vectors["eip55"]["cases"]) {
        const QString expected = wst::q(c);
        SCOPED_TRACE(expected.toStdString());
        // The checksum form itself, and its all-lower and all-upper spellings.
        EXPECT_EQ(wallet_proof::checksumAddress(expected), expected);
        // An address in one letter case carries no checksum, so there is nothing to contradict and
        // it is accepted and converted.
        EXPECT_EQ(wallet_proof::checksumAddress(QStringLiteral("0x") + expected.mid(2).toLower()), expected);
        // The prefix is added after the change of case, because 0X in capitals is itself refused,
        // as the list below shows.
        EXPECT_EQ(wallet_proof::checksumAddress(QStringLiteral("0x") + expected.mid(2).toUpper()), expected);
    }
    // Mixed case that is not the checksum, and what is no address at all.
    for (const char* bad : {"0x5AAeb6053F3E94C9b9A09f33669435E7Ef1BeAed", "5aaeb6053f3e94c9b9a09f33669435e7ef1beaed",
                            "0x5aaeb6053f3e94c9b9a09f33669435e7ef1bea", "0xzaaeb6053f3e94c9b9a09f33669435e7ef1beaed",
                            "0X5aaeb6053f3e94c9b9a09f33669435e7ef1beaed", ""})
        EXPECT_EQ(wallet_proof::checksumAddress(QString::fromLatin1(bad)), std::nullopt) << bad;
}

// Checks the message, the digest and the finished proof one after the other, so a mismatch shows
// at which stage it began.
TEST(WalletProofTest, LoginDigestAndProofMatchTheFixtures) {
    const Json fixtures = wst::readData("login_fixtures.json");
    // With no cases the loop below would check nothing and still pass.
    ASSERT_FALSE(fixtures["cases"].empty());
    for (const Json& c : fixtures["cases"]) {
        SCOPED_TRACE(c["address"].get<std::string>());
        const QString message = wallet_proof::loginMessage(wst::q(c["eip55"]), wst::q(c["nonce"]));
        EXPECT_EQ(message, wst::q(c["message"]));
        EXPECT_EQ(QString::fromLatin1(wallet_proof::loginDigest(message).toHex()), wst::q(c["digest"]));

        KeyVault vault;
        // The vault returns the fixture's signature instead of making one, so the proof can be
        // compared as a whole string.
        vault.fixedSignature = wst::q(c["signature"]);
        // Given the plain address, not the eip55 spelling used for the message above, so localSign
        // has to convert it itself to arrive at the fixture's proof.
        const QString proof = await(wallet_proof::localSign(vault, QStringLiteral("pl0"), wst::q(c["address"]),
                                                            wst::q(c["nonce"]), WalletUnlock::biometric()));
        EXPECT_EQ(proof, wst::q(c["proof"]));
    }
}

// Here the vault has no fixed signature and signs for itself. The peer helper computes the digest
// separately and recovers the signer from it, so both sides must agree on the message, the hash
// and the signature's layout.
TEST(WalletProofTest, RealSignatureRecoversTheAddressAndBadInputIsRefused) {
    KeyVault vault;
    // 32 lower-case hex digits, the form the refusals below depart from. It contains letters, so
    // toUpper really changes it.
    const QString nonce = QStringLiteral("00112233445566778899aabbccddeeff");
    const Json proof = parseJsonOrThrow(
        await(wallet_proof::localSign(vault, QStringLiteral("7"), vault.address, nonce, WalletUnlock::biometric()))
            .toUtf8());
    const QString address = wst::q(proof["address"]);
    // The proof carries the checksum spelling, whatever spelling the vault uses for its own
    // address.
    EXPECT_EQ(address, wallet_proof::checksumAddress(vault.address));
    EXPECT_EQ(peer::evm::recoverAddress(peer::evm::loginDigest(address, nonce), wst::q(proof["signature"])),
              vault.address);
    EXPECT_EQ(proof["source"], 1);
    // Another nonce does not recover the signer.
    EXPECT_NE(peer::evm::recoverAddress(peer::evm::loginDigest(address, QString(32, QLatin1Char('0'))),
                                        wst::q(proof["signature"])),
              vault.address);

    // Same vault and unlock for each refusal, so only the address or the nonce can be the cause.
    const auto signWith = [&](QString addr, QString n) {
        return wallet_proof::localSign(vault, QStringLiteral("7"), addr, n, WalletUnlock::biometric());
    };
    // Capitals, 31 digits and a short address are the caller's mistakes and give an argument
    // error. A malformed signature from the vault, tested next, is a WalletException.
    EXPECT_THROW(await(signWith(vault.address, nonce.toUpper())), WalletArgumentError);
    EXPECT_THROW(await(signWith(vault.address, nonce.left(31))), WalletArgumentError);
    EXPECT_THROW(await(signWith(QStringLiteral("0x1234"), nonce)), WalletArgumentError);
    for (const char* sig : {"0x12", "zz", ""}) {
        vault.fixedSignature = QString::fromLatin1(sig);
        EXPECT_THROW(await(signWith(vault.address, nonce)), WalletException) << sig;
    }
}

// The local source is offered only when the wallet's address is among the account's login rows,
// compared without regard to letter case. The external one needs external wallets to be on and at
// least one row. When both apply, local comes first.
TEST(WalletSignSourcesTest, SourcesOfTheAccount) {
    const auto row = [](const char* a, int source = 1) { return WalletLoginRow{QString::fromLatin1(a), source, {}}; };
    struct Case {
        const char* name;
        bool external;
        const char* local;
        QList<WalletLoginRow> rows;
        QStringList kinds;
    };
    const Case cases[] = {
        {"no rows: nothing, even with a wallet and external wallets", true, "0xab", {}, {}},
        {"local address not among the rows", true, "0xab", {row("0xcd", 2)}, {"external"}},
        {"external wallets off", false, "0xab", {row("0xab")}, {"local"}},
        {"mixed-case row matches", true, "0xabcdef", {row("0xAbCdEf")}, {"local", "external"}},
        {"no local wallet", false, "", {row("0xab")}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QStringList made;
        // The factory notes the kinds it is asked for, and the sources it makes are never used to
        // sign.
        const auto sources =
            wallet_sign::sourcesFor(c.external, QString::fromLatin1(c.local), c.rows, [&](const QString& kind) {
                made << kind;
                return std::make_shared<wst::FixedSource>(kind, [] { return QString(); });
            });
        QStringList kinds;
        for (const auto& s : sources) kinds << s->kind();
        EXPECT_EQ(kinds, c.kinds);
        // Equal to the offered kinds, so no source is created and then thrown away.
        EXPECT_EQ(made, c.kinds);
    }
    // An empty address is no wallet, so it must not match a row whose address is empty as well.
    EXPECT_FALSE(wallet_sign::isWalletLoginAddress(QString(), {row("")}));
    // The labels are translation keys, and walletconnect shares the external one.
    EXPECT_EQ(wallet_sign::labelOf(QStringLiteral("local")), QStringLiteral("wallet_sign_local"));
    EXPECT_EQ(wallet_sign::labelOf(QStringLiteral("walletconnect")), QStringLiteral("wallet_sign_external"));

    const QList<WalletLoginRow> parsed = WalletLoginRow::listOf(
        Json{{"logins", {"0xtext", {{"address", "0xA"}, {"source", "2"}}, {{"address", 5}, {"source", 2}, {"wallet", "w"}}}}});
    // The bare string entry is skipped. The text "2" is not taken as a number, so that source
    // becomes 1, while the numeric address 5 becomes "5". A missing wallet name reads as empty.
    EXPECT_EQ(parsed, (QList<WalletLoginRow>{{"0xA", 1, ""}, {"5", 2, "w"}}));
}

// Follows the unlock from request to wipe. With no unlock given, the source uses biometrics if
// they are on for the wallet and otherwise shows the password sheet; a key derived that way must
// be zeroed however signing ends.
TEST(WalletSignSourcesTest, LocalSourceAsksForTheUnlockAndWipesIt) {
    const QString nonce = QStringLiteral("0123456789abcdef0123456789abcdef");
    const Json challenge{{"nonce", toStd(nonce)}};
    {
        SCOPED_TRACE("biometrics available but off for this wallet: the password is asked; wrong, then right");
        KeyVault vault;
        // Available on the device but not switched on for this wallet, so the source must still
        // ask for the password.
        vault.bioAvailable = true;
        wst::TypingSheet sheet;
        sheet.typed = {QStringLiteral("wrong1"), QStringLiteral("wrong2"), QStringLiteral("right")};
        LocalWalletSignSource source(&vault, QStringLiteral("9"), std::nullopt, &sheet);
        const QString proof = await(source.sign(WalletChallenge::fromJson(challenge)));
        EXPECT_TRUE(proof.contains(QStringLiteral("\"kind\":\"proof\"")));
        // All three attempts take place in one showing of the sheet.
        EXPECT_EQ(sheet.shown, 1);
        EXPECT_EQ(sheet.errors, (QStringList{QStringLiteral("wallet_password_wrong"), QStringLiteral("wallet_password_wrong")}));
        // Refused passwords never reach signing.
        EXPECT_EQ(vault.signs, 1);
        // One key per attempt: two wrong and one right. The count is asserted first because a loop
        // over an empty list would prove nothing.
        ASSERT_EQ(vault.derived.size(), 3);
        // Every derived key is zero-filled: the two refused at once, the accepted one after signing.
        for (const QByteArray& k : vault.derived) EXPECT_TRUE(wst::allZero(k));
        // The key inside the unlock the vault was given has to be cleared too, not just the one it
        // derived.
        EXPECT_TRUE(wst::allZero(vault.unlocks.first().key));
    }
    {
        SCOPED_TRACE("biometrics on: no sheet");
        KeyVault vault;
        // Both flags are needed: available alone led to the sheet in the block above.
        vault.bioAvailable = vault.bioOn = true;
        wst::TypingSheet sheet;
        LocalWalletSignSource source(&vault, QStringLiteral("9"), std::nullopt, &sheet);
        await(source.sign(WalletChallenge::fromJson(challenge)));
        EXPECT_EQ(sheet.shown, 0);
        EXPECT_EQ(vault.unlocks.first().kind, WalletUnlock::Kind::biometric);
    }
    {
        SCOPED_TRACE("an unlock given at creation is used and left alone");
        KeyVault vault;
        // Filled with 7 and not with 0, so that a wipe would be noticed.
        QByteArray key(32, '\x07');
        LocalWalletSignSource source(&vault, QStringLiteral("pl1"), WalletUnlock::password(key));
        await(source.sign(WalletChallenge::fromJson(challenge)));
        // The unlock came from outside and belongs to whoever passed it in, so the source must not
        // clear it.
        EXPECT_EQ(key, QByteArray(32, '\x07'));
    }
    struct Failing {
        const char* name;
        std::function<void(KeyVault&, wst::TypingSheet&)> setup;
        // True when the user turned the request down, which gives WalletSignRejected. Anything
        // else that goes wrong gives WalletSignFailed.
        bool rejected;
    };
    // In the case without an address the sheet has nothing typed, so showing it would count as
    // dismissed and give a rejection. Expecting a failure therefore also pins that the address is
    // checked before the user is asked for anything.
    const Failing failing[] = {
        {"sheet dismissed", [](KeyVault&, wst::TypingSheet& s) { s.typed = {QStringLiteral("wrong")}; }, true},
        {"vault cancelled", [](KeyVault& v, wst::TypingSheet&) {
             v.bioAvailable = v.bioOn = true;
             v.signError = WalletException(WalletException::Kind::cancelled);
         }, true},
        {"vault failure", [](KeyVault& v, wst::TypingSheet&) {
             v.bioAvailable = v.bioOn = true;
             v.signError = WalletException(WalletException::Kind::failed);
         }, false},
        {"no evm address", [](KeyVault& v, wst::TypingSheet&) { v.address.clear(); }, false},
    };
    for (const Failing& f : failing) {
        SCOPED_TRACE(f.name);
        KeyVault vault;
        wst::TypingSheet sheet;
        f.setup(vault, sheet);
        LocalWalletSignSource source(&vault, QStringLiteral("9"), std::nullopt, &sheet);
        if (f.rejected) {
            EXPECT_THROW(await(source.sign(WalletChallenge::fromJson(challenge))), WalletSignRejected);
        } else {
            EXPECT_THROW(await(source.sign(WalletChallenge::fromJson(challenge))), WalletSignFailed);
        }
        // The dismissed sheet leaves one key, derived from the wrong password, and that one must
        // be zeroed as well. Cases that derive none pass here without a check.
        for (const QByteArray& k : vault.derived) EXPECT_TRUE(wst::allZero(k));
    }
}

// The wallet step of the step-up controller, with scripted replies.
class WalletStepTest : public ::testing::Test {
protected:
    // Registers what a ValidateController looks up when it starts. The key-value store is pointed
    // at the temporary directory before it is opened, so nothing from another run leaks in.
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        KvBox::setDirectory(m_dir.path());
        KvBox::open();
        auto* themes = Registry::instance().put(std::make_unique<Themes>(), {}, true);
        // Controllers start with a transport; nothing here posts through it.
        auto* http = Registry::instance().put(std::make_unique<HttpProvider>(HttpProvider::Collaborators{}));
        // Holds plain pointers to the two objects above, so those must be registered first.
        Registry::instance().put(std::make_unique<ControllerServices>(ControllerServices{themes, http}));
    }
    void TearDown() override {
        // The controller goes before the registry is cleared, so its destructor still finds the
        // services in place.
        controller.reset();
        Registry::instance().clear();
    }
    // Starts a controller whose only open step is walletsign, with the nonce n1 as its challenge.
    // Passing sources hands them over ready-made; passing nullopt leaves it to the loader, where
    // the operation allows one.
    ValidateController& open(ValidateType type, std::optional<WalletSignSources> given,
                             WalletSignState::Loader loader = {}) {
        ValidateArgs args;
        args.apiPath = QStringLiteral("/auth/wallet/login");
        args.baseParams = Json{{"account", "wh-1"}};
        args.sbsv = SbsvInfo::fromJson(Json{{"walletchallenge", {{"nonce", "n1"}}}, {"steps", toDo({"walletsign"})}});
        args.validType = type;
        args.walletSign = std::move(given);
        args.walletSignLoader = std::move(loader);
        args.onFinish = [this](const Json& v) { finished << v; };
        StepUpPorts ports;
        ports.post = [this](QString, Json body) -> QCoro::Task<Result> {
            // Each post is recorded and takes the next scripted reply. A reply must be queued
            // before a submit that gets as far as posting, since front on an empty deque is
            // undefined.
            posts << body;
            Result r = replies.front();
            replies.pop_front();
            co_return r;
        };
        ports.signedInSn = [] { return QStringLiteral("5"); };
        // Hands the text back unhashed, which keeps posted values readable.
        ports.hashPassword = [](QString t, QString) -> QCoro::Task<QString> { co_return t; };
        ports.toast = [](const QString&, MessageType) {};
        ports.time = time.source();
        // Assigning builds the new controller before it destroys the old one. Tests that open a
        // second one reset the first beforehand, so the two never exist side by side.
        controller = std::make_unique<ValidateController>(std::move(args), ports);
        // Called by hand, because constructing the controller does not run it.
        controller->onInit();
        return *controller;
    }
    // Every step satisfied except those named.
    static Json toDo(std::initializer_list<const char*> names) {
        Json steps{{"captcha", true},   {"devicesign", true}, {"loginpwd", true}, {"tradingpwd", true},
                   {"emailcode", true}, {"mobilecode", true}, {"totpcode", true}, {"walletsign", true}};
        // False means still to be done, as in the server's own steps map.
        for (const char* n : names) steps[n] = false;
        return steps;
    }
    // A reply in the server's shape. A positive state gets code 0 and any other gets 1000, and
    // value is left out entirely when null, so a reply without a value can be scripted.
    static Result reply(int state, const char* key, const Json& value = nullptr, const char* message = "") {
        Json m{{"state", state}, {"key", key}, {"code", state > 0 ? 0 : 1000}, {"message", message}};
        if (!value.is_null()) m["value"] = value;
        return Result::fromMap(m);
    }

    QTemporaryDir m_dir;
    ManualTime time;
    std::unique_ptr<ValidateController> controller;
    // Replies for the post port, used up from the front.
    std::deque<Result> replies;
    QList<Json> posts;
    QList<Json> finished;
};

// Walks one controller through the ways a wallet signature can end, first those where signing
// itself fails and then those where the server refuses. The steps share the controller, so their
// order matters: the lock comes last because it blocks further submits.
TEST_F(WalletStepTest, SignsWithTheChosenSourceAndReadsEveryOutcome) {
    auto good = std::make_shared<wst::FixedSource>(QStringLiteral("local"), [] { return QStringLiteral("{proof}"); });
    int calls = 0;
    // Fails differently on each call: rejected, then timed out, then an exception that is not a
    // wallet type. The last must still end in the failed phase and not escape from the submit.
    auto flaky = std::make_shared<wst::FixedSource>(QStringLiteral("external"), [&calls]() -> QString {
        ++calls;
        if (calls == 1) throw WalletSignRejected();
        if (calls == 2) throw WalletSignTimeout();
        throw std::runtime_error("broken");
    });
    ValidateController& c = open(ValidateType::walletLogin, WalletSignSources{good, flaky});
    EXPECT_FALSE(c.walletSign().loading().get());  // given sources are not loaded
    EXPECT_EQ(c.walletSign().sources().get().size(), 2);

    const std::pair<WalletSignPhase, const char*> outcomes[] = {{WalletSignPhase::rejected, "wallet_sign_rejected"},
                                                               {WalletSignPhase::timeout, "wallet_sign_timeout"},
                                                               {WalletSignPhase::failed, "wallet_sign_failed"}};
    for (const auto& [phase, text] : outcomes) {
        // A failed attempt leaves the step usable, so the same source can be tried again straight
        // away.
        await(c.submitWalletSignTask(flaky));
        EXPECT_EQ(c.walletSign().phase().get(), phase);
        EXPECT_EQ(c.walletSign().error().get(), QString::fromLatin1(text));
    }
    // Without a signature there is nothing to send, so none of the three attempts reached the
    // server.
    EXPECT_TRUE(posts.isEmpty());

    // A refused signature keeps the step open with the server's message.
    replies.push_back(reply(-1, "verify.wallet_sign_invalid", Json{{"steps", toDo({"walletsign"})}}, "no match"));
    await(c.submitWalletSignTask(good));
    ASSERT_EQ(posts.size(), 1);
    // The step's name and the proof are added to the base parameters the controller was opened
    // with, so account is still there.
    EXPECT_EQ(posts[0]["stepname"], "walletsign");
    EXPECT_EQ(posts[0]["stepvalue"], "{proof}");
    EXPECT_EQ(posts[0]["account"], "wh-1");
    // The nonce from the server's walletchallenge reaches the source unchanged.
    EXPECT_EQ(good->challenges.last().nonce, QStringLiteral("n1"));
    EXPECT_EQ(c.walletSign().phase().get(), WalletSignPhase::failed);
    EXPECT_EQ(c.walletSign().error().get(), QStringLiteral("no match"));

    // The wallet lock: idle, no error, and the button refuses while locked.
    replies.push_back(reply(-1, "verify.wallet_locked", nullptr, "locked for a while"));
    await(c.submitWalletSignTask(good));
    // A lock is not a failed signature: it is tracked per step, so the wallet state itself goes
    // back to idle.
    EXPECT_EQ(c.walletSign().phase().get(), WalletSignPhase::idle);
    EXPECT_TRUE(c.walletSign().error().get().isEmpty());
    EXPECT_TRUE(c.lockedFor(QStringLiteral("walletsign")));
    await(c.submitWalletSignTask(good));
    // No reply was queued for the third submit. The count stays at 2 because the lock stops it
    // before it posts.
    EXPECT_EQ(posts.size(), 2);
}

// Two successful ends of the step: the server wants one more step, or it accepts and the operation
// is finished.
TEST_F(WalletStepTest, PassedWalletStepRebuildsTheLoginStepsAndAcceptedFinishes) {
    auto good = std::make_shared<wst::FixedSource>(QStringLiteral("local"), [] { return QStringLiteral("{proof}"); });
    ValidateController& c = open(ValidateType::walletLogin, WalletSignSources{good});
    // The reply's state is negative but the signature was accepted: walletsign is now true in the
    // steps and only emailcode is open.
    replies.push_back(reply(-1, "verify.required", Json{{"steps", toDo({"emailcode"})}}));
    await(c.submitWalletSignTask(good));
    QStringList tabs;
    for (const auto& s : c.stepList().get()) tabs << s.name + (s.done ? "+" : "");
    // The passed step stays in the list, marked done, with the new one behind it. Steps that were
    // satisfied from the start, such as captcha, get no tab.
    EXPECT_EQ(tabs, (QStringList{"walletsign+", "emailcode"}));
    // Index 1 is emailcode, so the controller has moved on to the open step by itself.
    EXPECT_EQ(c.stepIndex().get(), 1);
    EXPECT_EQ(c.walletSign().phase().get(), WalletSignPhase::idle);

    controller.reset();
    posts.clear();
    // The first controller has moved past its wallet step, so the accepted case needs a fresh one.
    ValidateController& again = open(ValidateType::walletLogin, WalletSignSources{good});
    replies.push_back(reply(1, "system.success", Json{{"sn", "70001"}}));
    await(again.submitWalletSignTask(good));
    // Exactly one call in the whole test, so the earlier reply that asked for another step did not
    // finish the operation.
    ASSERT_EQ(finished.size(), 1);
    EXPECT_EQ(finished[0]["sn"], "70001");
}

TEST_F(WalletStepTest, AccountSourcesLoadOnceAndRetryAfterAFailure) {
    int loads = 0;
    // Read by the loader through a reference, so switching it later changes what the next load
    // does.
    bool fail = true;
    auto source = std::make_shared<wst::FixedSource>(QStringLiteral("local"), [] { return QString(); });
    // The throw happens inside the coroutine, so it reaches whoever awaits the load and not the
    // code that starts it.
    WalletSignState::Loader loader = [&]() -> QCoro::Task<WalletSignSources> {
        ++loads;
        if (fail) throw WalletSignSourcesUnavailable();
        co_return WalletSignSources{source};
    };
    ValidateController& c = open(ValidateType::walletLink, std::nullopt, loader);
    // Loading begins in onInit and ends through the event loop, so the test has to wait for it.
    ASSERT_TRUE(spinUntil([&] { return !c.walletSign().loading().get(); }));
    EXPECT_TRUE(c.walletSign().loadFailed().get());
    // A failed load is told apart from an account without sources by the flag, since the list is
    // empty in both.
    EXPECT_TRUE(c.walletSign().sources().get().isEmpty());
    fail = false;
    c.retryWalletSignSources();
    ASSERT_TRUE(spinUntil([&] { return !c.walletSign().loading().get(); }));
    EXPECT_FALSE(c.walletSign().loadFailed().get());
    EXPECT_EQ(c.walletSign().sources().get().size(), 1);
    // The sources are already there, so this must not load again: one failure and one success make
    // two loads.
    c.retryWalletSignSources();  // only after a failure
    EXPECT_EQ(loads, 2);

    // Sign-in operations have no account to load sources for.
    controller.reset();
    // The loader is passed in here as well, so the unchanged count shows that the type of
    // operation decides, not the lack of a loader.
    open(ValidateType::verifyLogin, std::nullopt, loader);
    EXPECT_FALSE(controller->walletSign().loading().get());
    EXPECT_EQ(loads, 2);
}

}  // namespace zk::test
