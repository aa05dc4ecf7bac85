// The wallet step of the step-up controller, with scripted replies: the
// chosen source signs, every outcome reads, a passed step of a wallet sign-in
// brings the rest of the plan, and the account's sources load once.
#include "page_parts/account/step_up/validate_controller.h"

#include "core/kv_box.h"
#include "core/net/http_provider.h"
#include "core/registry.h"
#include "support/manual_time.h"
#include "support/test_util.h"
#include "themes/themes.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <deque>

namespace zk::test {
namespace wallet_step_test_detail {

// Stands in for a wallet: signing runs the given callable, which either returns the proof text or
// throws to act out a failed signature. The throw happens inside the coroutine, so it reaches
// whoever awaits the task, not the caller that creates it.
class FixedSource : public WalletSignSource {
public:
    FixedSource(QString kind, std::function<QString()> answer) : m_kind(std::move(kind)), m_answer(std::move(answer)) {}
    QString kind() const override { return m_kind; }
    QCoro::Task<QString> sign(WalletChallenge c) override {
        // Recorded before the answer runs, so a signature that throws still leaves its challenge
        // in the list.
        challenges << c;
        co_return m_answer();
    }
    QList<WalletChallenge> challenges;

private:
    QString m_kind;
    std::function<QString()> m_answer;
};

}  // namespace wallet_step_test_detail

namespace wst = wallet_step_test_detail;

// The wallet step of the step-up controller, with scripted replies.
class WalletStepTest : public ::testing::Test {
protected:
    // The box directory is set before the box opens, so stored values land in this test's
    // temporary folder.
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        KvBox::setDirectory(m_dir.path());
        KvBox::open();
        Registry::instance().put(std::make_unique<Themes>(), {}, true);
        // Controllers start with a transport; nothing here posts through it.
        Registry::instance().put(std::make_unique<HttpProvider>(HttpProvider::Collaborators{}));
    }
    // The controller goes first, while the registry entries put in SetUp still exist. Its
    // callbacks also write to the fixture's lists, and those are declared after it and so would be
    // destroyed before it.
    void TearDown() override {
        controller.reset();
        Registry::instance().clear();
    }
    // Builds and starts a controller whose only open step is the wallet one. The fixture owns it,
    // so a second call destroys the earlier controller and leaves references to it dangling.
    // Passing nullopt for the sources, unlike passing a list, leaves them to the loader.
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
        // Takes one scripted reply per post, in order. A test must queue the reply before it
        // submits, because front() on an empty deque is undefined.
        ports.post = [this](QString, Json body) -> QCoro::Task<Result> {
            posts << body;
            Result r = replies.front();
            replies.pop_front();
            co_return r;
        };
        ports.signedInSn = [] { return QStringLiteral("5"); };
        ports.hashPassword = [](QString t, QString) -> QCoro::Task<QString> { co_return t; };
        ports.toast = [](const QString&, MessageType) {};
        ports.time = time.source();
        controller = std::make_unique<ValidateController>(std::move(args), ports);
        controller->onInit();
        return *controller;
    }
    // Every step satisfied except those named.
    static Json toDo(std::initializer_list<const char*> names) {
        Json steps{{"captcha", true},   {"devicesign", true}, {"loginpwd", true}, {"tradingpwd", true},
                   {"emailcode", true}, {"mobilecode", true}, {"totpcode", true}, {"walletsign", true}};
        for (const char* n : names) steps[n] = false;
        return steps;
    }
    // The code follows from the state: 1 gives code 0, while -1 gives code 1000. A null value
    // leaves the "value" key out of the map altogether.
    static Result reply(int state, const char* key, const Json& value = nullptr, const char* message = "") {
        Json m{{"state", state}, {"key", key}, {"code", state > 0 ? 0 : 1000}, {"message", message}};
        if (!value.is_null()) m["value"] = value;
        return Result::fromMap(m);
    }

    QTemporaryDir m_dir;
    ManualTime time;
    std::unique_ptr<ValidateController> controller;
    std::deque<Result> replies;
    QList<Json> posts;
    QList<Json> finished;
};

TEST_F(WalletStepTest, SignsWithTheChosenSourceAndReadsEveryOutcome) {
    auto good = std::make_shared<wst::FixedSource>(QStringLiteral("local"), [] { return QStringLiteral("{proof}"); });
    int calls = 0;
    // The counter is held by reference, so the outcome depends on how often the source has been
    // asked: rejected first, timeout second, and an ordinary exception from the third call on.
    auto flaky = std::make_shared<wst::FixedSource>(QStringLiteral("external"), [&calls]() -> QString {
        ++calls;
        if (calls == 1) throw WalletSignRejected();
        if (calls == 2) throw WalletSignTimeout();
        throw std::runtime_error("broken");
    });
    ValidateController& c = open(ValidateType::walletLogin, WalletSignSources{good, flaky});
    EXPECT_FALSE(c.walletSign().loading().get());  // given sources are not loaded
    EXPECT_EQ(c.walletSign().sources().get().size(), 2);

    // The rows must stay in the order in which the flaky source throws, since each pass of the
    // loop uses up one call.
    const std::pair<WalletSignPhase, const char*> outcomes[] = {{WalletSignPhase::rejected, "wallet_sign_rejected"},
                                                               {WalletSignPhase::timeout, "wallet_sign_timeout"},
                                                               {WalletSignPhase::failed, "wallet_sign_failed"}};
    for (const auto& [phase, text] : outcomes) {
        await(c.submitWalletSignTask(flaky));
        EXPECT_EQ(c.walletSign().phase().get(), phase);
        EXPECT_EQ(c.walletSign().error().get(), QString::fromLatin1(text));
    }
    // No reply was queued for these three attempts: without a signature, nothing is sent to the
    // server.
    EXPECT_TRUE(posts.isEmpty());

    // A refused signature keeps the step open with the server's message.
    replies.push_back(reply(-1, "verify.wallet_sign_invalid", Json{{"steps", toDo({"walletsign"})}}, "no match"));
    await(c.submitWalletSignTask(good));
    // Fatal on purpose, because the lines below index posts[0].
    ASSERT_EQ(posts.size(), 1);
    EXPECT_EQ(posts[0]["stepname"], "walletsign");
    EXPECT_EQ(posts[0]["stepvalue"], "{proof}");
    EXPECT_EQ(posts[0]["account"], "wh-1");
    EXPECT_EQ(good->challenges.last().nonce, QStringLiteral("n1"));
    EXPECT_EQ(c.walletSign().phase().get(), WalletSignPhase::failed);
    EXPECT_EQ(c.walletSign().error().get(), QStringLiteral("no match"));

    // The wallet lock: idle, no error, and the button refuses while locked.
    replies.push_back(reply(-1, "verify.wallet_locked", nullptr, "locked for a while"));
    await(c.submitWalletSignTask(good));
    EXPECT_EQ(c.walletSign().phase().get(), WalletSignPhase::idle);
    EXPECT_TRUE(c.walletSign().error().get().isEmpty());
    EXPECT_TRUE(c.lockedFor(QStringLiteral("walletsign")));
    // No reply is queued here, so the lock has to stop the attempt before it posts. The count
    // stays at 2: the refused signature and the reply that set the lock.
    await(c.submitWalletSignTask(good));
    EXPECT_EQ(posts.size(), 2);
}

TEST_F(WalletStepTest, PassedWalletStepRebuildsTheLoginStepsAndAcceptedFinishes) {
    auto good = std::make_shared<wst::FixedSource>(QStringLiteral("local"), [] { return QStringLiteral("{proof}"); });
    ValidateController& c = open(ValidateType::walletLogin, WalletSignSources{good});
    replies.push_back(reply(-1, "verify.required", Json{{"steps", toDo({"emailcode"})}}));
    // The queued reply has state -1, yet its steps mark walletsign as satisfied and emailcode as
    // open, which counts as progress and not as a refused signature.
    await(c.submitWalletSignTask(good));
    QStringList tabs;
    for (const auto& s : c.stepList().get()) tabs << s.name + (s.done ? "+" : "");
    // Steps the server reports as already satisfied, such as captcha, stay out of the list;
    // walletsign remains, marked done.
    EXPECT_EQ(tabs, (QStringList{"walletsign+", "emailcode"}));
    // Zero-based, so 1 is emailcode, the first step still open.
    EXPECT_EQ(c.stepIndex().get(), 1);
    EXPECT_EQ(c.walletSign().phase().get(), WalletSignPhase::idle);

    // From here on c dangles. The finished list is not cleared, so the size of 1 checked below
    // also shows that the first half never finished.
    controller.reset();
    posts.clear();
    ValidateController& again = open(ValidateType::walletLogin, WalletSignSources{good});
    replies.push_back(reply(1, "system.success", Json{{"sn", "70001"}}));
    await(again.submitWalletSignTask(good));
    ASSERT_EQ(finished.size(), 1);
    EXPECT_EQ(finished[0]["sn"], "70001");
}

TEST_F(WalletStepTest, AccountSourcesLoadOnceAndRetryAfterAFailure) {
    int loads = 0;
    bool fail = true;
    auto source = std::make_shared<wst::FixedSource>(QStringLiteral("local"), [] { return QString(); });
    // Reads the fail flag on each call, so the test can turn the same loader from failing to
    // working between attempts.
    WalletSignState::Loader loader = [&]() -> QCoro::Task<WalletSignSources> {
        ++loads;
        if (fail) throw WalletSignSourcesUnavailable();
        co_return WalletSignSources{source};
    };
    ValidateController& c = open(ValidateType::walletLink, std::nullopt, loader);
    // Starting the controller already began the load, so the test runs the event loop until it
    // ends.
    ASSERT_TRUE(spinUntil([&] { return !c.walletSign().loading().get(); }));
    EXPECT_TRUE(c.walletSign().loadFailed().get());
    EXPECT_TRUE(c.walletSign().sources().get().isEmpty());
    fail = false;
    c.retryWalletSignSources();
    ASSERT_TRUE(spinUntil([&] { return !c.walletSign().loading().get(); }));
    EXPECT_FALSE(c.walletSign().loadFailed().get());
    EXPECT_EQ(c.walletSign().sources().get().size(), 1);
    c.retryWalletSignSources();  // only after a failure
    // One failed load plus one successful retry; the retry after success adds nothing.
    EXPECT_EQ(loads, 2);

    // Sign-in operations have no account to load sources for.
    controller.reset();
    // The loader would succeed by now, so an unchanged count means it was not called for this
    // type.
    open(ValidateType::verifyLogin, std::nullopt, loader);
    EXPECT_FALSE(controller->walletSign().loading().get());
    EXPECT_EQ(loads, 2);
}

}  // namespace zk::test
