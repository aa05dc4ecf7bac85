/*
 * Drives ValidateController through whole step-up dialogs, first with scripted ports on a manual
 * clock, then through the real repositories against a scripted peer. A test queues replies in
 * FakePorts, opens a controller on a plan, fills the input fields and awaits a task. What happened
 * is read from the recorded posts, toasts and signed texts and from the callbacks that fill
 * finished and aborted. Replies must be queued before the call that posts, and key states before
 * the controller opens. The fixture's args outlive each controller, so handlers set by a test
 * carry over to its later dialogs.
 */
#include "page_parts/account/step_up/validate_controller.h"

#include "core/async_util.h"
#include "core/keep_captures.h"
#include "core/kv_box.h"
#include "core/net/net_test_doubles.h"
#include "peer/auth_peer.h"
#include "repositories/account/common/account_repository.h"
#include "repositories/account/device/device_repository.h"
#include "support/chrome_fakes.h"
#include "themes/themes.h"
#include "widgets/avatar_controller.h"
#include "widgets/kit_ports.h"

#include <QTemporaryDir>

#include <deque>

namespace zk::test {
namespace validate_controller_test_detail {

// A null value leaves the "value" key out altogether, which is how a test writes a failure that
// brings no plan. The restart tests pass code 1006 along with verify.expired.
Result failure(const char* key, const Json& value = nullptr, const char* message = "m", int code = 1000) {
    Json map{{"state", -1}, {"key", key}, {"code", code}, {"message", message}};
    if (!value.is_null()) map["value"] = value;
    return Result::fromMap(map);
}
// The blobs are slices of a buffer the test still holds, which lets the wiping test look at that
// buffer after the controller is done with the reply.
Result success(const Json& value = Json{{"done", 1}}, ByteSlices blobs = {}) {
    return Result::fromMap(Json{{"state", 1}, {"value", value}}, std::move(blobs));
}
// The extra fields, such as "trusted", "pwdnonce", "lockuntil" or "tx", lie beside "steps" at the
// top level of the plan. extra is taken by value, so adding the steps does not touch the caller's
// object.
Json plan(const Json& steps, Json extra = Json::object()) {
    extra["steps"] = steps;
    return extra;
}
// Every step satisfied except those named.
Json stepsToDo(std::initializer_list<const char*> names) {
    // True means satisfied and false means still to do. The order here does not decide the order
    // of the tabs: emailcode is shown before loginpwd although it comes later in this table.
    Json steps{{"captcha", true},   {"devicesign", true}, {"loginpwd", true}, {"tradingpwd", true},
               {"emailcode", true}, {"mobilecode", true}, {"totpcode", true}, {"walletsign", true}};
    for (const char* n : names) steps[n] = false;
    return steps;
}
// The amount goes into both the text and its own field, so goodTx("2") is consistent in itself and
// differs from the default summary just by its amount.
Json goodTx(const char* amount = "1500000") {
    return Json{{"text", std::string("tx2|transfer|USDT|") + amount + "|12****78|0123456789abcdef"},
                {"op", "transfer"}, {"asset", "USDT"}, {"amount", amount}, {"decimals", 6},
                {"payee", "12****78"}, {"payee_sn", "12345678"}};
}

QStringList names(const QList<ValidateStep>& steps) {
    QStringList out;
    for (const auto& s : steps) out << s.name;
    return out;
}

// The controller's ports as scripted fakes: posts answer from a queue (or
// wait for a gate), keys and approvals from fields the test sets.
struct FakePorts {
    // Bodies in the order they were posted, with the path added under "@path". open() does not
    // clear the list, so tests compare counts or look at the last entry.
    QList<Json> posts;
    // Taken from the front, one per post. A single submit can use up two of them when it leads to
    // a restart, because the restart posts as well.
    std::deque<Result> replies;
    FlightSignal* gate = nullptr;  // set: the next post waits for it
    Result gatedReply;
    // One ticket must be queued for each approval request, as the port takes the front entry
    // directly.
    std::deque<Reply<ApprovalTicket>> tickets;
    // May run empty: a watch without a queued entry is answered with state 0, still waiting, so a
    // test queues just the answer that matters.
    std::deque<Reply<ApprovalWatch>> watches;
    QList<qint64> watchTimes;
    SignKeyState keyState = SignKeyState::software;
    QList<SignKeyState> keyStates;  // taken first, one per ask
    // A running count over all controllers of a test; open() does not reset it.
    int keyAsks = 0;
    std::optional<QString> signature = QStringLiteral("SIG");
    QStringList signedTexts;
    int captchas = 0;
    int totps = 0;
    int trustCalls = 0;
    QStringList toasts;
    // Read at each call, not when the ports are made, so a test can sign the user out under an
    // open dialog. Empty stands for nobody signed in.
    QString sn = QStringLiteral("sn-1");
    bool otherFactor = false;

    // The ports hold the addresses of this object and of the manual clock, so both must outlive
    // the controller. Since they look up the fields when called, replies and key states may still
    // be changed after the dialog has opened.
    StepUpPorts make(ManualTime& time) {
        StepUpPorts p;
        // A coroutine lambda's captures live in the closure object, not in the coroutine frame.
        // This port can be suspended at the gate while its controller is replaced or destroyed,
        // and it is the one wrapped in keepCaptures; the other port coroutines contain no
        // co_await.
        p.post = keepCaptures([this](QString path, Json body) -> QCoro::Task<Result> {
            body["@path"] = toStd(path);
            posts << body;
            if (gate) {
                // The gate is taken before waiting, so it holds back one post and later ones go
                // straight to the queue. The reply is read after the wait, and the signal must
                // live until then.
                FlightSignal* g = gate;
                gate = nullptr;
                co_await qCoro(g, &FlightSignal::done);
                co_return std::as_const(gatedReply);
            }
            // A post nobody scripted gets a verify key without a plan. The controller treats that
            // as an ordinary failed step and stays open, so a test may submit without queueing a
            // reply when just the request matters.
            if (replies.empty()) co_return failure("verify.none");
            Result r = replies.front();
            replies.pop_front();
            co_return r;
        });
        p.requestApproval = [this](QString) -> QCoro::Task<Reply<ApprovalTicket>> {
            Reply<ApprovalTicket> r = tickets.front();
            tickets.pop_front();
            co_return r;
        };
        p.approveWatch = [this, &time](QString, QString) -> QCoro::Task<Reply<ApprovalWatch>> {
            // Recorded on arrival from the manual clock, so the differences between entries are
            // the spacing of the requests themselves.
            watchTimes << time.clock.monotonicMs();
            Reply<ApprovalWatch> r;
            if (watches.empty()) {
                r.result = success(Json{{"state", 0}});
                r.value = ApprovalWatch{};
            } else {
                r = watches.front();
                watches.pop_front();
            }
            co_return r;
        };
        p.generateCaptcha = [this](Json) -> QCoro::Task<Reply<CaptchaChallenge>> {
            ++captchas;
            Reply<CaptchaChallenge> r;
            r.result = success();
            // One challenge of type 1 with two images, the numbers the captcha test later reads
            // back from the controller.
            r.value = CaptchaChallenge{1, Json::object(), {QByteArray("bg"), QByteArray("pc")}};
            co_return r;
        };
        p.generateTotp = [this](QString) -> QCoro::Task<Reply<TotpInfo>> {
            ++totps;
            Reply<TotpInfo> r;
            r.result = success();
            // The secret carries the running number, S1 for the first fetch, so a test can tell
            // which fetch the controller shows.
            r.value = TotpInfo{QStringLiteral("S%1").arg(totps), QStringLiteral("otpauth://x"), {}, {}, {}, {}, {}};
            co_return r;
        };
        p.keyState = [this](QString, QString) -> QCoro::Task<SignKeyState> {
            ++keyAsks;
            // The queued states are used up one per ask; after that keyState answers for good.
            // This allows a key that is unavailable at first and usable on a recheck.
            co_return keyStates.isEmpty() ? keyState : keyStates.takeFirst();
        };
        p.sign = [this](QString, QString, QString text) -> QCoro::Task<SignOutcome> {
            signedTexts << text;
            co_return SignOutcome{signature, false};
        };
        p.hashPassword = [](QString text, QString salt) -> QCoro::Task<QString> {
            co_return QStringLiteral("H(%1,%2)").arg(text, salt);
        };
        p.signedInSn = [this] { return sn; };
        p.signedInHasOtherFactor = [this] { return otherFactor; };
        p.deviceInfo = []() -> QCoro::Task<QString> { co_return QStringLiteral("dev|desktop"); };
        p.fallbackTrust = [this]() -> QCoro::Task<> {
            ++trustCalls;
            co_return;
        };
        p.toast = [this](const QString& text, MessageType) { toasts << text; };
        p.time = time.source();
        return p;
    }
};

class ValidateControllerTest : public TransportFixture {
protected:
    void SetUp() override {
        // An ASSERT in the base class returns from that function alone. The wrapper makes this one
        // stop too, instead of going on with a half-built fixture.
        ASSERT_NO_FATAL_FAILURE(TransportFixture::SetUp());
        ASSERT_TRUE(m_dir.isValid());
        // The directory has to be set before the box opens, so that its data goes into the
        // temporary directory of this test.
        KvBox::setDirectory(m_dir.path());
        KvBox::open();
        Registry::instance().put(std::make_unique<Themes>(), {}, true);
    }
    void TearDown() override {
        // The controller goes first, while the registry and the transport it may use still exist.
        // Events already posted then get a turn before the registry is cleared.
        controller.reset();
        QCoreApplication::processEvents();
        Registry::instance().clear();
        TransportFixture::TearDown();
    }

    // Replaces the current controller, so references from an earlier open() become invalid. Path,
    // base parameters, plan, type, onFinish and closeDialog are set anew. Every other handler in
    // args stays as the test left it, and finished, closes and the recorded posts keep adding up.
    ValidateController& open(const Json& planJson, ValidateType type = ValidateType::verifyUserSafe,
                             Json base = Json{{"account", "ali"}}) {
        args.apiPath = QStringLiteral("/device/logout");
        args.baseParams = std::move(base);
        args.sbsv = SbsvInfo::fromJson(planJson);
        args.validType = type;
        args.onFinish = [this](const Json& v) { finished << v; };
        args.closeDialog = [this] { ++closes; };
        // The new controller is built before the assignment destroys the old one, and onInit runs
        // once just the new one is left. The key is asked for and a captcha is fetched during
        // opening, so what these need must be scripted beforehand.
        controller = std::make_unique<ValidateController>(args, fakes.make(time));
        controller->onInit();
        return *controller;
    }
    QStringList tabs() const { return names(controller->stepList().get()); }
    // The step the button acts on, made the shown one.
    void show(const QString& name) { controller->selectStep(int(tabs().indexOf(name))); }
    // A null Json when nothing was posted, so that comparing it with an expected body fails
    // instead of reading past an empty list.
    Json lastPost() const { return fakes.posts.isEmpty() ? Json() : fakes.posts.last(); }

    QTemporaryDir m_dir;
    ManualTime time;
    FakePorts fakes;
    ValidateArgs args;
    // Declared after the clock and the fakes, whose addresses its ports hold. TearDown resets it
    // earlier still, before finished and closes, which its callbacks write to, are gone.
    std::unique_ptr<ValidateController> controller;
    QList<Json> finished;
    QList<Result> aborted;
    int closes = 0;
};

TEST_F(ValidateControllerTest, StepsTabsAndButton) {
    struct Case {
        const char* name;
        Json plan;
        ValidateType type;
        QStringList tabs;
        const char* button;
    };
    // The same to-do steps give different buttons: a trusted device can sign, so the label is
    // "next", while an untrusted one has to ask another device. In a registration the device step
    // gives way to "authenticator".
    const Case cases[] = {
        {"captcha only", plan(stepsToDo({"captcha"})), ValidateType::verifyUserSafe, {"captcha"}, "refresh"},
        {"trusted device", plan(stepsToDo({"devicesign", "emailcode", "loginpwd"}), {{"trusted", true}}),
         ValidateType::verifyUserSafe, {"devicesign", "emailcode", "loginpwd"}, "next"},
        {"untrusted device", plan(stepsToDo({"devicesign", "emailcode", "loginpwd"})), ValidateType::verifyUserSafe,
         {"devicesign", "emailcode", "loginpwd"}, "approval_request"},
        {"registration", plan(stepsToDo({"devicesign", "totpcode"})), ValidateType::verifyRegistrar,
         {"authenticator", "totpcode"}, "next"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        open(c.plan, c.type);
        EXPECT_EQ(tabs(), c.tabs);
        EXPECT_EQ(controller->operateLabel().get(), QLatin1String(c.button));
    }
    // The captcha came; the registration fetched a secret for its set-up step.
    EXPECT_EQ(fakes.captchas, 1);
    EXPECT_EQ(fakes.totps, 1);
    EXPECT_EQ(controller->totpInfo().get().secret, QStringLiteral("S1"));
    // Finishing the set-up moves from the first tab to the second, and the label changes from
    // "next" to "validate" for the code entry.
    controller->totpFinish();
    EXPECT_EQ(controller->stepIndex().get(), 1);
    EXPECT_EQ(controller->operateLabel().get(), QStringLiteral("validate"));

    // The channels follow the plan's device channel and the skip.
    open(plan(stepsToDo({"emailcode", "mobilecode", "totpcode"}), {{"devicechannel", true}}),
         ValidateType::verifyBalanceRisky);
    EXPECT_EQ(controller->channelsFor(verify_name::mobilecode).size(), 4);
    EXPECT_EQ(controller->channelsFor(verify_name::emailcode).first().id, QStringLiteral("device"));
    // The channels are worked out when asked for. With the account gone the device channel drops
    // out and email comes first, without a new plan.
    fakes.sn.clear();
    EXPECT_EQ(controller->channelsFor(verify_name::emailcode).first().id, QStringLiteral("email"));
}

TEST_F(ValidateControllerTest, PostsAnswersAndFinishes) {
    // The caller's "password" wins; the step value is the hash under the plan's salt.
    open(plan(stepsToDo({"loginpwd", "emailcode"}), {{"pwdnonce", "N"}, {"tradenonce", "T"}}),
         ValidateType::verifyUserSafe, Json{{"account", "a"}, {"password", "p"}});
    // The blanks around the text are trimmed before hashing: the post below carries H(pw,N2), not
    // the padded text.
    controller->passwordText().set(QStringLiteral(" pw "));
    controller->emailCodeText().set(QStringLiteral("123456"));
    // This plan no longer lists emailcode, which is how the controller learns that the step has
    // passed. It also replaces the password salt N by N2, so hashing must wait until the password
    // step is submitted.
    fakes.replies = {failure("verify.required", plan(stepsToDo({"loginpwd"}), {{"pwdnonce", "N2"}}))};
    await(controller->submitStep(verify_name::emailcode));
    // Comparing the dump checks the order of the keys too. The caller's "password" takes over the
    // value in place and stays at the front, while "account" follows the step's entries.
    EXPECT_EQ(lastPost().dump(), R"({"password":"p","stepname":"emailcode","stepvalue":"123456","stepexp":"",)"
                                 R"("account":"a","@path":"/device/logout"})");
    EXPECT_EQ(tabs(), (QStringList{"emailcode", "loginpwd"}));
    EXPECT_TRUE(controller->stepList().get()[0].done);
    EXPECT_EQ(controller->stepIndex().get(), 1);

    fakes.replies = {success(Json::array({1}))};  // a value that is no map
    // The button acts on the shown step, by now loginpwd. The fakes answer without waiting, so the
    // post is already recorded when the call returns.
    controller->nextOrSubmit();
    EXPECT_EQ(lastPost()["stepvalue"], "H(pw,N2)");  // the later plan's salt
    ASSERT_EQ(finished.size(), 1);
    EXPECT_EQ(finished[0], Json::object());
    EXPECT_EQ(closes, 1);
    EXPECT_TRUE(controller->isClosed());
}

TEST_F(ValidateControllerTest, FinalEntriesAskedOnceUntilARestart) {
    int asked = 0;
    // finalParams supplies entries for the last step's post. The counter shows that its answer is
    // kept over wrong codes and dropped by a restart.
    args.finalParams = [&asked]() -> QCoro::Task<std::optional<Json>> {
        ++asked;
        co_return Json{{"signature", "s"}};
    };
    open(plan(stepsToDo({"totpcode"})));
    controller->totpCodeText().set(QStringLiteral("000111"));
    fakes.replies = {failure("verify.wrong", plan(stepsToDo({"totpcode"}))),
                     failure("verify.wrong", plan(stepsToDo({"totpcode"})))};
    // Both submits are answered with a wrong code and the same plan. The second reuses the
    // signature from the first, so asked stays at 1.
    await(controller->submitStep(verify_name::totpcode));
    await(controller->submitStep(verify_name::totpcode));
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(lastPost().dump(), R"({"password":"","stepname":"totpcode","stepvalue":"000111","stepexp":"",)"
                                 R"("account":"ali","signature":"s","@path":"/device/logout"})");
    // One submit uses both replies: the answer comes back expired, the controller posts again with
    // empty step entries, and the second reply brings the fresh plan.
    fakes.replies = {failure("verify.expired", nullptr, "", 1006), failure("verify.required", plan(stepsToDo({"totpcode"})))};
    await(controller->submitStep(verify_name::totpcode));
    // The restart's post carries the base parameters alone, with neither a password nor the
    // entries from finalParams, since it answers no step.
    EXPECT_EQ(lastPost().dump(), R"({"stepname":"","stepvalue":"","stepexp":"","account":"ali","@path":"/device/logout"})");
    EXPECT_EQ(controller->totpCodeText().get(), QString());  // a restart empties the fields
    controller->totpCodeText().set(QStringLiteral("1"));
    await(controller->submitStep(verify_name::totpcode));
    EXPECT_EQ(asked, 2);

    // Failures of the hook end the dialog with their own keys.
    struct Case {
        std::function<QCoro::Task<std::optional<Json>>()> hook;
        const char* key;
    };
    // An empty answer counts as cancelled and an ordinary exception as failed. A StepUpAbort
    // brings its own result, and that result's key reaches the caller unchanged.
    const Case cases[] = {
        {[]() -> QCoro::Task<std::optional<Json>> { co_return std::nullopt; }, "stepup.final_params_cancelled"},
        {[]() -> QCoro::Task<std::optional<Json>> {
             // The co_return after the throw is not reached, but it makes the lambda a coroutine.
             // The exception therefore travels inside the task and appears when that is awaited,
             // not at the call.
             throw std::runtime_error("vault");
             co_return std::nullopt;
         },
         "stepup.final_params_failed"},
        {[]() -> QCoro::Task<std::optional<Json>> {
             throw StepUpAbort(failure("wallet.gone"));
             co_return std::nullopt;
         },
         "wallet.gone"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        args.finalParams = c.hook;
        args.onBusinessError = [this](const Result& r) { aborted << r; };
        open(plan(stepsToDo({"totpcode"})));
        aborted.clear();
        await(controller->submitStep(verify_name::totpcode));
        ASSERT_EQ(aborted.size(), 1);
        EXPECT_EQ(aborted[0].key(), QLatin1String(c.key));
    }
}

TEST_F(ValidateControllerTest, RestartsOnceBetweenPassedSteps) {
    args.onBusinessError = [this](const Result& r) { aborted << r; };
    int restarts = 0;
    args.onRestart = [&restarts] { ++restarts; };
    const Json twoSteps = plan(stepsToDo({"emailcode", "totpcode"}));
    open(twoSteps);
    const Result expired = failure("verify.expired", nullptr, "e1", 1006);
    // The five replies serve three submits. The first takes the expiry and a fresh plan, the
    // second takes the plan that passes emailcode, and the third takes another expiry with its
    // fresh plan.
    fakes.replies = {expired, failure("verify.required", twoSteps), failure("verify.required", plan(stepsToDo({"totpcode"}))),
                     expired, failure("verify.required", twoSteps)};
    await(controller->submitStep(verify_name::emailcode));  // expired: restart
    EXPECT_EQ(restarts, 1);
    await(controller->submitStep(verify_name::emailcode));  // passes
    await(controller->submitStep(verify_name::totpcode));   // expired: another restart is allowed
    EXPECT_EQ(restarts, 2);
    EXPECT_TRUE(aborted.isEmpty());
    // No step has passed since the last restart, so this expiry is not answered with another one.
    // The message e2 tells this reply from the earlier e1.
    fakes.replies = {failure("verify.expired", nullptr, "e2", 1006)};
    await(controller->submitStep(verify_name::totpcode));  // twice in a row: aborted with the second reply
    ASSERT_EQ(aborted.size(), 1);
    EXPECT_EQ(aborted[0].message(), QStringLiteral("e2"));
    EXPECT_TRUE(finished.isEmpty());
}

TEST_F(ValidateControllerTest, BusinessFailuresAndLocks) {
    struct Case {
        const char* name;
        bool handler;
        QStringList businessKeys;
        Result reply;
        bool aborts;
        bool closes;
    };
    // A verify key without a plan leaves the dialog open unless the caller lists it in
    // businessKeys. Other keys go to the handler and close the dialog; without a handler they
    // leave it open, with the frozen account as the exception. An empty key counts as no business
    // failure.
    const Case cases[] = {
        {"verify key without a plan stays open", true, {}, failure("verify.invalid_params"), false, false},
        {"listed verify key aborts", true, {"verify.invalid_params"}, failure("verify.invalid_params"), true, true},
        {"other key aborts with a handler", true, {}, failure("shop.conflict"), true, true},
        {"other key stays open without one", false, {}, failure("shop.conflict"), false, false},
        {"frozen closes silently without a handler", false, {}, failure("account.frozen"), false, true},
        {"empty key stays open", true, {}, failure(""), false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        args.businessKeys = c.businessKeys;
        // The handler is set in every row, also to nothing, because args would otherwise still
        // hold the one from the row before.
        args.onBusinessError = c.handler ? std::function<void(const Result&)>([this](const Result& r) { aborted << r; })
                                         : nullptr;
        aborted.clear();
        closes = 0;
        open(plan(stepsToDo({"emailcode"})));
        fakes.replies = {c.reply};
        await(controller->submitStep(verify_name::emailcode));
        EXPECT_EQ(aborted.size(), c.aborts ? 1 : 0);
        EXPECT_EQ(closes, c.closes ? 1 : 0);
    }

    // A lock by key and message locks its step alone until the next plan.
    args.onBusinessError = nullptr;
    open(plan(stepsToDo({"tradingpwd", "emailcode"})));
    // The lock is read from the key, which names the step. No end time comes with it, so just the
    // next plan can lift it.
    fakes.replies = {failure("verify.tradingpwd_locked", nullptr, "locked for 1h")};
    await(controller->submitStep(verify_name::tradingpwd));
    EXPECT_TRUE(controller->lockedFor(verify_name::tradingpwd));
    EXPECT_FALSE(controller->lockNoticeFor(verify_name::emailcode));
    EXPECT_EQ(controller->lockMessage().get(), QStringLiteral("locked for 1h"));
    const int posts = int(fakes.posts.size());
    // The button acts on the shown step, so the locked one must be shown first; otherwise the
    // press would submit another step.
    show(verify_name::tradingpwd);
    controller->nextOrSubmit();
    EXPECT_EQ(fakes.posts.size(), posts);
    fakes.replies = {failure("verify.required", plan(stepsToDo({"tradingpwd"})))};
    await(controller->submitStep(verify_name::emailcode));
    EXPECT_FALSE(controller->lockedFor(verify_name::tradingpwd));

    // A moment with an empty key from the plan itself locks all but captcha and device.
    const qint64 future = time.clock.nowMs() / 1000 + 60;
    // "lockuntil" is in seconds while the clock gives milliseconds, hence the division. The device
    // step can still be used but shows the notice as well, so lockedFor and lockNoticeFor differ
    // here.
    open(plan(stepsToDo({"devicesign", "loginpwd"}), {{"lockuntil", future}, {"trusted", true}}));
    EXPECT_TRUE(controller->lockedFor(verify_name::loginpwd));
    EXPECT_FALSE(controller->lockedFor(verify_name::devicesign));
    EXPECT_TRUE(controller->lockNoticeFor(verify_name::devicesign));
    // The division drops up to 999 ms, so the lock ends at most 60 seconds from now; 61 seconds
    // are past it whatever the starting time.
    time.clock.advance(61'000);
    EXPECT_FALSE(controller->lockedFor(verify_name::loginpwd));
}

TEST_F(ValidateControllerTest, ChangedSummaryRefusesEveryStep) {
    open(plan(stepsToDo({"devicesign", "emailcode"}), {{"trusted", true}, {"sn", "sn-9"}, {"challenge", "ch"},
                                                       {"tx", goodTx()}}),
         ValidateType::verifyTrading);
    EXPECT_FALSE(controller->txRejected());
    // The first reply has no "tx", and this does not count as a change: the device step can be
    // submitted again. The second brings an amount of 2 instead of 1500000, and that turns the
    // whole dialog down.
    fakes.replies = {failure("verify.required", plan(stepsToDo({"devicesign", "emailcode"}), {{"trusted", true}})),
                     failure("verify.required", plan(stepsToDo({"emailcode"}), {{"tx", goodTx("2")}}))};
    await(controller->submitStep(verify_name::devicesign));
    // The signed text joins the account's number from the plan, the operation, the challenge and
    // the summary's text with bars, so the signature covers what the user was shown.
    EXPECT_EQ(fakes.signedTexts.last(),
              QStringLiteral("sn-9|trading|ch|tx2|transfer|USDT|1500000|12****78|0123456789abcdef"));
    await(controller->submitStep(verify_name::devicesign));  // the summary changed
    EXPECT_TRUE(controller->txRejected());
    EXPECT_EQ(controller->shownTx()->text, QString());
    const int posts = int(fakes.posts.size());
    // Refusal covers the code step as well as the device step. Neither submit posts, and the two
    // together leave a single toast.
    await(controller->submitStep(verify_name::emailcode));
    await(controller->submitStep(verify_name::devicesign));
    EXPECT_EQ(fakes.posts.size(), posts);
    EXPECT_EQ(fakes.toasts, QStringList{"approval_tx_invalid"});
    EXPECT_EQ(controller->deviceError().get(), QStringLiteral("approval_tx_invalid"));
}

TEST_F(ValidateControllerTest, ChallengeHoldingTheSeparatorIsNeverSigned) {
    // Signed as it is, this sign-in challenge would read as a payment approval.
    const char* challenge = "abc|tx2|transfer|USDT|150|12****78|0123456789abcdef";
    fakes.sn = QStringLiteral("10001");
    open(plan(stepsToDo({"devicesign", "emailcode"}), {{"trusted", true}, {"sn", "10001"}, {"challenge", challenge}}),
         ValidateType::oauthLogin);
    // The device step can be signed in two ways, by itself and by the button. Both are tried, as
    // each must refuse before anything reaches the key or the network.
    await(controller->autoSignTask());
    show(verify_name::devicesign);
    await(controller->submitStep(verify_name::devicesign));
    EXPECT_TRUE(fakes.signedTexts.isEmpty());
    EXPECT_TRUE(fakes.posts.isEmpty());
    EXPECT_EQ(controller->deviceError().get(), QStringLiteral("approval_sign_refused"));

    // The same plan with a plain challenge signs.
    open(plan(stepsToDo({"devicesign", "emailcode"}), {{"trusted", true}, {"sn", "10001"}, {"challenge", "abc"}}),
         ValidateType::oauthLogin);
    fakes.replies = {failure("verify.required", plan(stepsToDo({"emailcode"})))};
    await(controller->submitStep(verify_name::devicesign));
    // A sign-in text has exactly three parts. A challenge with bars in it would add parts that
    // stand where a payment's summary stands.
    EXPECT_EQ(fakes.signedTexts, QStringList{"10001|oauthlogin|abc"});
}

TEST_F(ValidateControllerTest, ClosedMidPostRunsNothingAndWipesBlobs) {
    QList<QByteArray> gotBlobs;
    args.onFinishBlobs = [&gotBlobs](const QList<QByteArray>& b) { gotBlobs = b; };
    args.onBusinessError = [this](const Result& r) { aborted << r; };
    open(plan(stepsToDo({"emailcode"})));
    FlightSignal gate;
    fakes.gate = &gate;
    // The slice made below shares this buffer, so zeros written in place show up in secret itself.
    // The detach gives it a buffer of its own beforehand, and 12 is the length of the text.
    QByteArray secret("secret-bytes");
    secret.detach();
    fakes.gatedReply = success(Json{{"k", 1}}, ByteSlices{ByteSlice(secret)});
    controller->emailCodeText().set(QStringLiteral("1"));
    show(verify_name::emailcode);
    controller->nextOrSubmit();  // waits at the gate
    ASSERT_EQ(fakes.posts.size(), 1);
    controller->onClose();  // torn down, not dismissed: nothing is left to hear the reply
    Q_EMIT gate.done();
    // Waiting for the zeros proves that the resumed post has run to its end. Checked any earlier,
    // the empty lists below would say nothing about what the late reply does.
    ASSERT_TRUE(spinUntil([&] { return secret == QByteArray(12, '\0'); }));
    EXPECT_TRUE(finished.isEmpty());
    EXPECT_TRUE(gotBlobs.isEmpty());
    EXPECT_TRUE(aborted.isEmpty());

    // Open to the end: blobs first, then the value; the opened reply is
    // zero-filled where it lies once its blobs are handed over.
    open(plan(stepsToDo({"emailcode"})));
    // Two slices of one buffer: b1 is two bytes from offset 5 and b2 two bytes from offset 8, ten
    // bytes in all with the head and the bars.
    QByteArray opened("head|b1|b2");
    opened.detach();
    // The address is compared later to show that opened still uses the same memory, so the zeros
    // found there were written over the original bytes and not into a copy.
    const char* at = opened.constData();
    fakes.replies = {success(Json{{"k", 2}}, ByteSlices{ByteSlice(opened, 5, 2), ByteSlice(opened, 8, 2)})};
    await(controller->submitStep(verify_name::emailcode));
    // The received blobs are still readable although the buffer they came from is zeroed, so the
    // callback was given bytes of its own.
    EXPECT_EQ(gotBlobs, (QList<QByteArray>{"b1", "b2"}));
    EXPECT_EQ(finished, (QList<Json>{Json{{"k", 2}}}));
    fakes.replies.clear();
    ASSERT_EQ(opened.constData(), at);
    EXPECT_EQ(opened, QByteArray(10, '\0'));

    // A blob that is the whole buffer is handed over as a copy of its own, not wiped with it.
    open(plan(stepsToDo({"emailcode"})));
    QByteArray whole("b3");
    whole.detach();
    fakes.replies = {success(Json{{"k", 3}}, ByteSlices{ByteSlice(whole)})};
    await(controller->submitStep(verify_name::emailcode));
    EXPECT_EQ(gotBlobs, QList<QByteArray>{"b3"});
    fakes.replies.clear();
    EXPECT_EQ(whole, QByteArray(2, '\0'));
}

// An answer out holds the dialog; dismissed meanwhile, its reply still settles
// the outcome: accepted, refused, unknown when nothing came back, and silent
// only when nothing was done. With the dialog up, a last answer without a
// reply is unknown too, never a refusal.
TEST_F(ValidateControllerTest, AnAnswerOutReachesTheCallerWhateverBecameOfTheDialog) {
    QList<Result> unknowns;
    args.onBusinessError = [this](const Result& r) { aborted << r; };
    args.onUnknown = [&unknowns](const Result& r) { unknowns << r; };
    enum class Heard { finished, aborted, unknown, nothing };
    struct Case {
        const char* name;
        bool stepAfter;  // the answer is not the last step's
        Result reply;
        bool dismissed;
        Heard heard;
    };
    // Only the last step can carry out the operation. A lost reply there leaves the outcome open,
    // so it is reported as unknown, while a lost reply to an earlier step has done nothing that
    // the caller must hear about.
    const Case cases[] = {
        {"accepted after the dismissal", false, success(Json{{"k", 1}}), true, Heard::finished},
        {"refused after the dismissal", false, failure("shop.conflict"), true, Heard::aborted},
        {"no answer after the dismissal", false, Result(), true, Heard::unknown},
        {"a gateway error after the dismissal", false, Result::fromErrorCode("9998", "down"), true, Heard::unknown},
        {"a wrong code after the dismissal", false, failure("verify.wrong_code"), true, Heard::nothing},
        {"a further plan after the dismissal", true, failure("verify.required", plan(stepsToDo({"totpcode"}))), true,
         Heard::nothing},
        {"no answer to a step before the last, dismissed", true, Result(), true, Heard::nothing},
        {"no answer to the last step, dialog up", false, Result(), false, Heard::unknown},
        {"an unreadable reply to the last step, dialog up", false, Result::fromErrorCode("9995", "bad"), false,
         Heard::unknown},
        {"no answer to a step before the last, dialog up", true, Result(), false, Heard::nothing},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        finished.clear();
        aborted.clear();
        unknowns.clear();
        // A further step in the plan is what makes the emailcode answer not the last one.
        open(plan(c.stepAfter ? stepsToDo({"emailcode", "totpcode"}) : stepsToDo({"emailcode"})));
        FlightSignal gate;
        fakes.gate = &gate;
        fakes.gatedReply = c.reply;
        controller->emailCodeText().set(QStringLiteral("1"));
        show(verify_name::emailcode);
        controller->nextOrSubmit();
        ASSERT_TRUE(controller->posting().get());
        controller->nextOrSubmit();  // a second press while the answer is out sends nothing
        const qsizetype posted = fakes.posts.size();
        int backs = 0;
        QObject frame;  // dies before the locals the lambdas below write, and ends their connections
        // answerBack tells whoever is waiting on a dismissed dialog that the held answer has
        // arrived. The count below is one after a dismissal and zero with the dialog up.
        QObject::connect(controller->answerBack().get(), &FlightSignal::done, &frame, [&backs] { ++backs; });
        if (c.dismissed) {
            controller->dismiss();
            EXPECT_FALSE(controller->isClosed()) << "held for the answer out";
        }
        Q_EMIT gate.done();
        ASSERT_TRUE(spinUntil([&] { return !controller->posting().get(); }));
        // Settling the reply sends nothing more: neither a refusal nor a further plan leads to
        // another request.
        EXPECT_EQ(fakes.posts.size(), posted);
        EXPECT_EQ(finished.size(), c.heard == Heard::finished ? 1 : 0);
        EXPECT_EQ(aborted.size(), c.heard == Heard::aborted ? 1 : 0);
        EXPECT_EQ(unknowns.size(), c.heard == Heard::unknown ? 1 : 0);
        // A dismissed dialog closes once its answer is in, whatever that was. One still up closes
        // when the caller was told something, and otherwise stays for the next try.
        EXPECT_EQ(controller->isClosed(), c.dismissed || c.heard != Heard::nothing);
        EXPECT_EQ(backs, c.dismissed ? 1 : 0);
    }

    // Without an answer out a dismissal closes at once.
    open(plan(stepsToDo({"emailcode"})));
    controller->dismiss();
    EXPECT_TRUE(controller->isClosed());

    // A caller that gave no handler for it still hears a failure that says so.
    args.onUnknown = nullptr;
    open(plan(stepsToDo({"emailcode"})));
    // An empty Result stands for no reply at all. With onUnknown unset it goes to onBusinessError,
    // where outcomeNotKnown lets the caller tell it from a refusal.
    fakes.replies = {Result()};
    aborted.clear();
    await(controller->submitStep(verify_name::emailcode));
    ASSERT_EQ(aborted.size(), 1);
    EXPECT_TRUE(outcomeNotKnown(aborted[0]));
}

TEST_F(ValidateControllerTest, CaptchaRoutesItsAnswer) {
    args.onBusinessError = [this](const Result& r) { aborted << r; };
    open(plan(stepsToDo({"captcha", "emailcode"})));
    EXPECT_EQ(controller->captchaType().get(), 1);
    EXPECT_EQ(controller->captchaImages().get().size(), 2);
    struct Case {
        const char* name;
        Result reply;
        int captchasAfter;  // a fresh challenge was fetched
        int aborts;
    };
    // captchasAfter is a running total. Opening fetched the first challenge and three failures
    // fetch one more each, which gives 4; the business error ends the dialog and fetches none, so
    // it stays at 4.
    const Case cases[] = {
        {"verify key without a plan: new challenge", failure("verify.captcha_wrong"), 2, 0},
        {"empty key: new challenge", failure(""), 3, 0},
        {"plan without captcha done: new challenge", failure("verify.x", plan(stepsToDo({"captcha"}))), 4, 0},
        {"other key: business error", failure("shop.gone"), 4, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (controller->isClosed()) open(plan(stepsToDo({"captcha", "emailcode"})));
        fakes.replies = {c.reply};
        await(controller->captchaTask({12.5}));
        EXPECT_EQ(fakes.captchas, c.captchasAfter);
        EXPECT_EQ(aborted.size(), c.aborts);
    }
    // The captcha's post carries "deviceinfo" and no "password", unlike the other steps. The
    // answer 12.5 is written without padding, and several numbers are joined by commas.
    EXPECT_EQ(lastPost().dump(), R"({"stepname":"captcha","stepvalue":"12.5","stepexp":"","deviceinfo":"dev|desktop",)"
                                 R"("account":"ali","@path":"/device/logout"})");
    // Passed with further steps: the captcha is done and the plan's steps follow.
    open(plan(stepsToDo({"captcha", "emailcode"})));
    fakes.replies = {failure("verify.required", plan(stepsToDo({"emailcode"}), {{"sn", "sn-7"}}))};
    await(controller->captchaTask({1, 2, 3, 4}));
    // The passed captcha keeps its tab as a done step and the following ones are appended, so the
    // shown index moves from 0 to 1. The new plan also brings the account number, which the first
    // one lacked.
    EXPECT_EQ(tabs(), (QStringList{"captcha", "emailcode"}));
    EXPECT_EQ(controller->stepIndex().get(), 1);
    EXPECT_EQ(controller->sbsv().sn, QStringLiteral("sn-7"));
    EXPECT_EQ(lastPost()["stepvalue"], "1,2,3,4");
}

// The dialog holds the account's avatar while it is open; a captcha passed
// with further steps loads it again for the steps that follow.
TEST_F(ValidateControllerTest, TheDialogsAvatarLoadsWhenACaptchaLeadsToFurtherSteps) {
    FakeKitSession session;
    session.info.sn = QStringLiteral("sn-7");
    session.signedIn.set(true);
    FakeAvatarSource avatars;
    KitPorts& kit = kitPorts();
    // kitPorts is shared by the whole test program, while the fakes are locals of this test. The
    // earlier pointers are kept so that they can be put back before the locals go away.
    KitSession* const savedSession = kit.session.get();
    AvatarSource* const savedAvatars = kit.avatars.get();
    kit.session = &session;
    kit.avatars = &avatars;
    // The ports must be in place before opening, since the avatar is already there right
    // afterwards. Loads are counted from this point, which leaves one for the captcha's follow-up.
    open(plan(stepsToDo({"captcha", "emailcode"})));
    ASSERT_NE(controller->avatar(), nullptr);
    const qsizetype atOpen = avatars.loads.size();
    fakes.replies = {failure("verify.required", plan(stepsToDo({"emailcode"}), {{"sn", "sn-7"}}))};
    await(controller->captchaTask({1, 2, 3, 4}));
    EXPECT_EQ(avatars.loads.size(), atOpen + 1);
    EXPECT_EQ(avatars.loads.last(), QStringLiteral("sn-7"));
    // Closing here lets go of the avatar while the local fakes still exist; the reset in TearDown
    // would come after they are destroyed.
    controller->onClose();
    EXPECT_EQ(controller->avatar(), nullptr);
    kit.session = savedSession;
    kit.avatars = savedAvatars;
}

TEST_F(ValidateControllerTest, ApprovalCountdownWatchAndCooldown) {
    // The same Json fills the raw result and the parsed value, so the controller sees both sides
    // of one reply in agreement. The watch helper works the same way.
    const auto ticket = [](const Json& value) {
        Reply<ApprovalTicket> r;
        r.result = success(value);
        r.value = ApprovalTicket::fromJson(value);
        return r;
    };
    const auto watch = [](const Json& value) {
        Reply<ApprovalWatch> r;
        r.result = success(value);
        r.value = ApprovalWatch::fromJson(value);
        return r;
    };
    open(plan(stepsToDo({"devicesign", "emailcode"})));
    // No id: nothing starts.
    fakes.tickets = {ticket(Json{{"pushed", true}})};
    // The ticket says pushed but has no id, and without one there is nothing to watch, so it is
    // shown as a failed push.
    await(controller->requestApprovalTask());
    EXPECT_EQ(controller->deviceError().get(), QStringLiteral("approval_push_failed"));
    EXPECT_FALSE(controller->approvalWaiting().get());

    // "ttl" as text; watch requests at least a second apart.
    fakes.tickets = {ticket(Json{{"id", 7}, {"pushed", true}, {"ttl", "30"}})};
    await(controller->requestApprovalTask());
    EXPECT_EQ(controller->approvalId().get(), QStringLiteral("7"));
    EXPECT_EQ(controller->approvalSeconds().get(), 30);
    EXPECT_EQ(controller->operateLabel().get(), QStringLiteral("approval_waiting (30s)"));
    // The first watch goes out with the request and then one every second: 0, 1000, 2000 and 3000
    // ms make four, while the countdown falls from 30 to 27.
    time.advance(3000);
    ASSERT_EQ(fakes.watchTimes.size(), 4);
    for (int i = 1; i < fakes.watchTimes.size(); ++i) EXPECT_GE(fakes.watchTimes[i] - fakes.watchTimes[i - 1], 1000);
    EXPECT_EQ(controller->approvalSeconds().get(), 27);

    // Approved without a signature.
    fakes.watches = {watch(Json{{"state", 2}, {"signature", ""}})};
    time.advance(1000);
    EXPECT_EQ(controller->deviceError().get(), QStringLiteral("approval_push_failed"));
    EXPECT_FALSE(controller->approvalWaiting().get());

    // Approved with a signature: posted once as the device step's answer.
    fakes.tickets = {ticket(Json{{"id", "8"}, {"ttl", 20}})};
    // The first watch already finds the approval, so the awaited task goes on to post the
    // signature. This ticket has no "pushed", which reads as false.
    fakes.watches = {watch(Json{{"state", 2}, {"signature", "OTHER"}, {"expirein", 15}})};
    fakes.replies = {failure("verify.required", plan(stepsToDo({"emailcode"})))};
    await(controller->requestApprovalTask());
    EXPECT_FALSE(controller->approvalPushed().get());
    EXPECT_EQ(lastPost()["stepname"], "devicesign");
    EXPECT_EQ(lastPost()["stepvalue"], "OTHER");
    EXPECT_TRUE(controller->stepList().get()[0].done);
    EXPECT_FALSE(controller->approvalWaiting().get());
    // Neither the countdown nor the pause before the next watch may stay scheduled after the
    // approval has been settled.
    EXPECT_EQ(time.live(), 0);

    // "expirein": 0 lets the countdown expire at its next tick.
    open(plan(stepsToDo({"devicesign", "emailcode"})));
    fakes.tickets = {ticket(Json{{"id", "9"}})};
    fakes.watches = {watch(Json{{"state", 0}, {"expirein", 0}})};
    await(controller->requestApprovalTask());
    // The watch's "expirein" replaces the count at once, but the end is noticed at the tick, so
    // the approval still waits until a second has passed.
    EXPECT_EQ(controller->approvalSeconds().get(), 0);
    time.advance(1000);
    EXPECT_EQ(controller->deviceError().get(), QStringLiteral("approval_expired"));
    EXPECT_FALSE(controller->approvalWaiting().get());

    // Rejected.
    fakes.tickets = {ticket(Json{{"id", "10"}})};
    fakes.watches = {watch(Json{{"state", 3}})};
    await(controller->requestApprovalTask());
    EXPECT_EQ(controller->deviceError().get(), QStringLiteral("approval_rejected"));

    // Refused with a cool-down: the server's message, a counting button, cleared at the end.
    Reply<ApprovalTicket> refused;
    // The refusal's "value" gives the length of the cool-down. approvalSeconds and the button's
    // label count it down, although no approval is waiting.
    refused.result = failure("device.busy", Json{{"expirein", 60}}, "wait a minute");
    fakes.tickets = {refused};
    await(controller->requestApprovalTask());
    EXPECT_EQ(controller->deviceError().get(), QStringLiteral("wait a minute"));
    EXPECT_EQ(controller->operateLabel().get(), QStringLiteral("approval_request (60s)"));
    time.advance(1000);
    EXPECT_EQ(controller->operateLabel().get(), QStringLiteral("approval_request (59s)"));
    // With the second already passed this completes the 60. The end of the cool-down clears both
    // the message and the count.
    time.advance(59'000);
    EXPECT_EQ(controller->deviceError().get(), QString());
    EXPECT_EQ(controller->operateLabel().get(), QStringLiteral("approval_request"));
    EXPECT_EQ(time.live(), 0);

    // A reply without "ttl" counts 90 seconds; closing stops everything.
    fakes.tickets = {ticket(Json{{"id", "11"}})};
    await(controller->requestApprovalTask());
    EXPECT_EQ(controller->approvalSeconds().get(), 90);
    controller->onClose();
    // Counted after the close, so any watch sent in the next five seconds would show up as a
    // difference.
    const int watched = int(fakes.watchTimes.size());
    time.advance(5000);
    EXPECT_EQ(fakes.watchTimes.size(), watched);
}

TEST_F(ValidateControllerTest, LocalKeyChecksAndSkip) {
    // Unavailable: rechecked at most three times, two seconds apart; then usable.
    fakes.keyStates = {SignKeyState::unavailable, SignKeyState::unavailable, SignKeyState::unavailable,
                       SignKeyState::unavailable, SignKeyState::unavailable};
    open(plan(stepsToDo({"devicesign", "emailcode"}), {{"trusted", true}}));
    EXPECT_EQ(controller->deviceError().get(), QStringLiteral("device_key_unavailable"));
    // One ask at opening and three rechecks at 2, 4 and 6 seconds make four. Ten seconds would
    // leave room for another at 8, and a fifth state is queued for it, so the limit is what stops
    // the asking.
    time.advance(10'000);
    EXPECT_EQ(fakes.keyAsks, 4);
    fakes.keyStates = {SignKeyState::unavailable, SignKeyState::software};
    open(plan(stepsToDo({"devicesign", "emailcode"}), {{"trusted", true}}));
    time.advance(2000);
    EXPECT_FALSE(controller->keyUnavailable().get());
    EXPECT_EQ(controller->deviceError().get(), QString());

    // No key at all: the step turns into an approval request.
    fakes.keyStates = {SignKeyState::none};
    open(plan(stepsToDo({"devicesign", "emailcode"}), {{"trusted", true}}));
    EXPECT_FALSE(controller->deviceTrusted().get());
    EXPECT_EQ(controller->operateLabel().get(), QStringLiteral("approval_request"));

    // Skipping: the plan's other steps, no device channel, trust re-established after success.
    open(plan(stepsToDo({"devicesign", "emailcode"}), {{"devicechannel", true}}));
    // The three replies answer the skip, the email code and the authenticator code in turn. The
    // second plan no longer offers the device step, so its tab disappears instead of being marked
    // done.
    fakes.replies = {failure("verify.required", plan(stepsToDo({"emailcode", "totpcode"}), {{"devicechannel", true}})),
                     failure("verify.required", plan(stepsToDo({"totpcode"}))), success()};
    await(controller->skipDeviceTask());
    EXPECT_EQ(fakes.posts.last()["stepname"], "skipdevice");
    EXPECT_TRUE(controller->fallbackUsed());
    EXPECT_EQ(tabs(), (QStringList{"emailcode", "totpcode"}));
    // The new plan still allows the device channel, but after a skip the controller leaves it out.
    EXPECT_EQ(controller->channelsFor(verify_name::emailcode).first().id, QStringLiteral("email"));
    await(controller->submitStep(verify_name::emailcode));
    await(controller->submitStep(verify_name::totpcode));
    EXPECT_EQ(finished.size(), 1);
    EXPECT_EQ(fakes.trustCalls, 1);

    // A refused skip shows the message or its own text.
    open(plan(stepsToDo({"devicesign", "emailcode"})));
    // The server's message is empty here, so the controller falls back to its own text for a
    // failed skip.
    fakes.replies = {failure("device.nope", nullptr, "")};
    await(controller->skipDeviceTask());
    EXPECT_EQ(controller->deviceError().get(), QStringLiteral("device_auth_skip_failed"));
}

TEST_F(ValidateControllerTest, AutoSignOnlyForSignInsWithAUsableKey) {
    struct Case {
        const char* name;
        ValidateType type;
        bool trusted;
        SignKeyState key;
        bool posts;
    } cases[] = {
        {"oauth sign-in, software key", ValidateType::oauthLogin, true, SignKeyState::software, true},
        {"oauth link, hardware key", ValidateType::oauthBind, true, SignKeyState::hardware, true},
        {"wallet sign-in", ValidateType::walletLogin, true, SignKeyState::software, true},
        {"any other operation", ValidateType::verifyUserSafe, true, SignKeyState::software, false},
        {"untrusted device", ValidateType::oauthLogin, false, SignKeyState::software, false},
        {"key unavailable", ValidateType::oauthLogin, true, SignKeyState::unavailable, false},
        {"no key", ValidateType::oauthLogin, true, SignKeyState::none, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fakes.posts.clear();
        // Set before open(), because the key's state is asked for while the controller starts. An
        // unused reply from the row before is replaced at the same time.
        fakes.keyState = c.key;
        fakes.replies = {failure("verify.required", plan(stepsToDo({"emailcode"})))};
        open(plan(stepsToDo({"devicesign", "emailcode"}), {{"trusted", c.trusted}, {"challenge", "ch"}}), c.type);
        await(controller->autoSignTask());
        EXPECT_EQ(fakes.posts.size(), c.posts ? 1 : 0);
        // The attempt is marked as used when something was signed, not when the conditions were
        // not met.
        EXPECT_EQ(controller->autoSignTried(), c.posts);
        if (!c.posts) continue;
        EXPECT_EQ(fakes.posts[0]["stepname"], "devicesign");
        EXPECT_EQ(fakes.posts[0]["stepvalue"], "SIG");
        // Once per dialog: a second showing signs nothing.
        await(controller->autoSignTask());
        EXPECT_EQ(fakes.posts.size(), 1);
    }

    // A shown step other than the device step is never signed by itself.
    fakes.posts.clear();
    fakes.keyState = SignKeyState::software;
    // The plan has a device step, yet another one is on the screen. Signing by itself depends on
    // what is shown, not on what the plan contains.
    open(plan(stepsToDo({"emailcode", "devicesign"}), {{"trusted", true}}), ValidateType::oauthLogin);
    show(verify_name::emailcode);
    await(controller->autoSignTask());
    EXPECT_TRUE(fakes.posts.isEmpty());
}

TEST_F(ValidateControllerTest, SkippingHelpsAnUnavailableKeyOnlyWhereAnotherFactorAnswers) {
    // A wallet sign-in gains nothing from a skip even with another factor present, while with
    // nobody signed in a skip helps without one. The factor decides just for a signed-in account.
    struct Case {
        const char* name;
        ValidateType type;
        QString signedIn;
        bool otherFactor;
        bool helps;
    } cases[] = {
        {"wallet sign-in", ValidateType::walletLogin, QString(), true, false},
        {"nobody signed in", ValidateType::oauthLogin, QString(), false, true},
        {"signed in with an authenticator or wallet login", ValidateType::verifyUserSafe, QStringLiteral("sn-1"), true, true},
        {"signed in with neither", ValidateType::verifyUserSafe, QStringLiteral("sn-1"), false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fakes.sn = c.signedIn;
        fakes.otherFactor = c.otherFactor;
        open(plan(stepsToDo({"devicesign", "emailcode"}), {{"trusted", true}}), c.type);
        EXPECT_EQ(controller->fallbackOnKeyUnavailable(), c.helps);
    }
}

// The controller through the real transport and repositories against the
// peer's scripted plan and approvals, on the manual clock.
class ValidateAgainstPeerTest : public ValidateControllerTest {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(ValidateControllerTest::SetUp());
        provider->setTimeouts(test::kTransportWait, test::kTransportWait);
        // Plays the server for every path without its own route: opens the sealed body, asks the
        // scripted peer and seals the answer.
        peer.setFallback([this](const peer::PeerRequest& req) {
            // Scripts name their paths without the API prefix, so it is cut off before the lookup.
            // A path the peer does not know gets an error reply instead of silence.
            const QString path = req.path.mid(QStringLiteral("/api/v1").size());
            const Json body = req.body.isEmpty() ? Json() : Json::parse(FakeSealer::open(req.body, FakeSession::kKey).toStdString());
            const auto answer = auth.answer(path, body);
            return sealedJsonReply(answer.value_or(Json{{"state", -1}, {"code", 9994}, {"message", "no route"}}));
        });
        account = std::make_unique<AccountRepository>(provider.get());
        device = std::make_unique<DeviceRepository>(provider.get());
    }
    void TearDown() override {
        // The order follows the pointers: the controller's ports call into the repositories, and
        // these use the provider that the base class owns.
        controller.reset();
        account.reset();
        device.reset();
        ValidateControllerTest::TearDown();
    }
    // Fakes for keys and hashing; the network parts go to the peer.
    ValidateController& openOnPeer(const Result& first, ValidateType type = ValidateType::verifyUserSafe) {
        // Starts from the fakes and replaces the three ports that reach the network. Keys,
        // signing, hashing and the clock stay scripted. closeDialog is not set here, so closes
        // does not count for these dialogs.
        StepUpPorts p = fakes.make(time);
        p.post = [this](QString path, Json body) { return account->postStep(std::move(path), std::move(body)); };
        p.requestApproval = [this](QString a) { return device->requestApproval(std::move(a)); };
        p.approveWatch = [this](QString id, QString a) { return device->approveWatch(std::move(id), std::move(a)); };
        args.apiPath = QStringLiteral("/device/logout");
        args.baseParams = Json{{"account", "ali"}, {"devicetype", 2}};
        // The first reply must contain a plan, as the result is dereferenced directly; firstPost()
        // gets one once a plan is scripted for the path.
        args.sbsv = *SbsvInfo::planOf(first);
        args.validType = type;
        args.onFinish = [this](const Json& v) { finished << v; };
        args.onBusinessError = [this](const Result& r) { aborted << r; };
        controller = std::make_unique<ValidateController>(args, p);
        controller->onInit();
        return *controller;
    }
    // A post without step entries. The peer answers it with the plan that a dialog is then opened
    // on.
    Result firstPost() { return await(account->postStep(QStringLiteral("/device/logout"), Json{{"devicetype", 2}})); }
    // A restart goes over the network and may still be running when the submit returns, so the
    // tabs can be relied on once this turns true.
    [[nodiscard]] bool idle() { return spinUntil([&] { return !controller->restarting().get(); }); }

    // The peer reads the same manual clock as the controller, so an approval's lifetime on the
    // server side moves with time.advance.
    peer::AuthPeer auth{[this] { return time.clock.nowMs(); }};
    std::unique_ptr<AccountRepository> account;
    std::unique_ptr<DeviceRepository> device;
};

TEST_F(ValidateAgainstPeerTest, AnswersAPlanRestartingOnceThenAborting) {
    peer::AuthPeer::PlanScript script;
    script.plan = Json{{"sn", "sn-1"}, {"challenge", "ch"}, {"pwdnonce", "N"}, {"trusted", true}};
    script.toDo = {"devicesign", "emailcode", "loginpwd"};
    // The answers the peer takes as right. They match what the fakes produce: SIG is the fake
    // signature, and H(pw,N) is the hash of "pw" with the plan's salt.
    script.accepted = {{"devicesign", "SIG"}, {"emailcode", "424242"}, {"loginpwd", "H(pw,N)"}};
    // One step answer is turned down as expired. The device step is therefore signed and sent
    // twice, first to trigger the restart and then to pass.
    script.verifyExpired = 1;
    script.finalValue = Json{{"loggedout", true}};
    auth.scriptPlan("/device/logout", script);

    auto& c = openOnPeer(firstPost());
    EXPECT_EQ(tabs(), (QStringList{"devicesign", "emailcode", "loginpwd"}));
    await(c.submitStep(verify_name::devicesign));  // expired: restarted from a fresh plan
    ASSERT_TRUE(idle());
    EXPECT_EQ(tabs(), (QStringList{"devicesign", "emailcode", "loginpwd"}));
    await(c.submitStep(verify_name::devicesign));
    EXPECT_EQ(auth.toDo("/device/logout"), (QStringList{"emailcode", "loginpwd"}));
    c.emailCodeText().set(QStringLiteral("000000"));
    await(c.submitStep(verify_name::emailcode));  // wrong: the step stays open
    EXPECT_FALSE(c.stepList().get()[1].done);
    c.emailCodeText().set(QStringLiteral("424242"));
    await(c.submitStep(verify_name::emailcode));
    c.passwordText().set(QStringLiteral("pw"));
    await(c.submitStep(verify_name::loginpwd));
    EXPECT_EQ(finished, (QList<Json>{Json{{"loggedout", true}}}));
    EXPECT_TRUE(aborted.isEmpty());
    EXPECT_EQ(fakes.signedTexts.first(), QStringLiteral("sn-1|safe|ch"));

    // Expired again right after the restart, no step passed between: aborted with that reply.
    script.verifyExpired = 2;
    auth.scriptPlan("/device/logout", script);
    // openOnPeer destroys the controller that c refers to, so the rest of the test works with
    // second alone.
    auto& second = openOnPeer(firstPost());
    second.emailCodeText().set(QStringLiteral("424242"));
    await(second.submitStep(verify_name::emailcode));
    EXPECT_TRUE(aborted.isEmpty());
    // Two expiries are scripted. The first submit spent one on a silent restart, and as it passed
    // no step, this one ends the dialog with the code of the last reply.
    await(second.submitStep(verify_name::emailcode));
    ASSERT_TRUE(idle());
    ASSERT_EQ(aborted.size(), 1);
    EXPECT_EQ(response_code::numberOf(aborted[0].code()), 1006);
}

TEST_F(ValidateAgainstPeerTest, PlansScriptedFromJsonAndApprovedByAnotherDevice) {
    // What zemko-peer --plans reads; a malformed list is refused whole.
    const char* bad[] = {R"({"path": "/x"})", R"([{"path": "x"}])", R"([{"path": "/x", "todo": "loginpwd"}])",
                         R"([{"path": "/x", "accepted": {"loginpwd": 1}}])", R"([{"path": "/x", "plan": []}])",
                         R"([{"path": "/x", "verifyexpired": "1"}])"};
    // In turn: an object instead of a list, a path without its slash, a to-do that is no list, an
    // accepted answer that is no text, a plan that is no object and a count given as text.
    for (const char* text : bad) EXPECT_THROW(auth.scriptFromJson(Json::parse(text)), std::invalid_argument) << text;
    auth.scriptFromJson(Json::parse(R"([{"path": "/device/logout", "plan": {"sn": "sn-1", "trusted": false},
        "todo": ["devicesign", "totpcode"], "accepted": {"devicesign": "elsewhere", "totpcode": "246810"},
        "final": {"loggedout": true}}, {"path": "/device/sessions", "value": [{"devicetype": 2}]}])"));
    EXPECT_EQ(auth.answer("/device/sessions", Json::object()).value()["value"], Json::parse(R"([{"devicetype": 2}])"));
    // The second watch request for an approval is answered as approved, with the signature the
    // script above accepts for the device step.
    auth.setAutoApprove(2, QStringLiteral("elsewhere"));
    auth.setApprovalTtl(3600);  // the clock below runs ahead of the network: no expiry meanwhile

    auto& c = openOnPeer(firstPost());
    EXPECT_EQ(tabs(), (QStringList{"devicesign", "totpcode"}));
    await(c.requestApprovalTask());
    ASSERT_TRUE(c.approvalWaiting().get());
    // The second watch request, a second later, finds it approved; the signature is posted.
    ASSERT_TRUE(spinUntil([&] {
        // The clock moves in small steps while real replies arrive between them. Ten steps make
        // the second that must pass before the next watch, and the exact count of two shows that
        // none went out early.
        time.advance(100);
        return auth.toDo("/device/logout") == QStringList{"totpcode"};
    }));
    EXPECT_EQ(auth.watchCount(), 2);
    c.totpCodeText().set(QStringLiteral("246810"));
    await(c.submitStep(verify_name::totpcode));
    EXPECT_EQ(finished, (QList<Json>{Json{{"loggedout", true}}}));
}

TEST_F(ValidateAgainstPeerTest, ApprovalOnTheFakeClock) {
    peer::AuthPeer::PlanScript script;
    script.toDo = {"devicesign", "emailcode"};
    script.accepted = {{"devicesign", "FROM-PHONE"}, {"emailcode", "*"}};
    auth.scriptPlan("/device/logout", script);
    auth.setApprovalTtl(30);
    auto& c = openOnPeer(firstPost());
    EXPECT_EQ(c.operateLabel().get(), QStringLiteral("approval_request"));

    // The next watch request is due once its pause is scheduled (beside the countdown).
    const auto pauseScheduled = [&] { return spinUntil([&] { return time.live() == 2; }); };

    // Approve after a few spaced watch requests.
    show(verify_name::devicesign);
    // On an untrusted device the button of the device step starts the approval request instead of
    // signing.
    c.nextOrSubmit();
    ASSERT_TRUE(spinUntil([&] { return auth.watchCount() == 1; }));
    for (int i = 2; i <= 3; ++i) {
        // Network replies take real time while the clock stands still. Advancing before the pause
        // is scheduled would pass it by, and the next watch would then not be due at the expected
        // moment.
        ASSERT_TRUE(pauseScheduled());
        time.advance(1000);
        ASSERT_TRUE(spinUntil([&] { return auth.watchCount() == i; }));
    }
    EXPECT_GE(auth.watchTimes()[2] - auth.watchTimes()[1], 1000);
    // Approved between two watches: the controller learns of it from the next one, a second later
    // on the manual clock, and then posts the signature.
    auth.approve(auth.lastApprovalId(), QStringLiteral("FROM-PHONE"));
    ASSERT_TRUE(pauseScheduled());
    time.advance(1000);
    ASSERT_TRUE(spinUntil([&] { return !c.stepList().get().isEmpty() && c.stepList().get()[0].done; }));

    EXPECT_EQ(auth.toDo("/device/logout"), QStringList{"emailcode"});

    // Rejected, then expired, then a refused request cools down.
    auto& again = openOnPeer(firstPost());
    again.requestTrustApproval();
    ASSERT_TRUE(pauseScheduled());
    auth.reject(auth.lastApprovalId());
    time.advance(1000);
    ASSERT_TRUE(spinUntil([&] { return !again.approvalWaiting().get(); }));
    EXPECT_EQ(again.deviceError().get(), QStringLiteral("approval_rejected"));

    again.requestTrustApproval();
    ASSERT_TRUE(spinUntil([&] { return again.approvalWaiting().get(); }));
    // With a lifetime of 30 seconds the approval ends well within 40 rounds, and the limit keeps a
    // failure from looping for good. Each round waits until the pause is scheduled or the approval
    // has ended.
    for (int i = 0; i < 40 && again.approvalWaiting().get(); ++i) {
        ASSERT_TRUE(spinUntil([&] { return time.live() == 2 || !again.approvalWaiting().get(); }));
        time.advance(1000);
    }
    ASSERT_TRUE(spinUntil([&] { return !again.approvalWaiting().get(); }));
    EXPECT_EQ(again.deviceError().get(), QStringLiteral("approval_expired"));

    auth.refuseNextApproval(5);
    again.requestTrustApproval();
    ASSERT_TRUE(spinUntil([&] { return again.approvalSeconds().get() == 5; }));
    EXPECT_EQ(again.deviceError().get(), QStringLiteral("try again later"));
    // One jump runs all five ticks of the cool-down, after which the count is 0 and the server's
    // message is gone.
    time.advance(5000);
    EXPECT_EQ(again.approvalSeconds().get(), 0);
    EXPECT_EQ(again.deviceError().get(), QString());
}

}  // namespace validate_controller_test_detail
}  // namespace zk::test
