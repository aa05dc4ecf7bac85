// Sign-in with an identity provider against the test peer: the transport,
// session, key stores and loopback receiver are the real ones; the browser is
// a client that follows the peer's authorisation page back to the receiver,
// and the step-up dialog drives the real step-up controller through each plan
// with the e-mail code the peer printed.
#include "services/account/oauth/oauth_diag.h"
#include "services/account/oauth/oauth_login_flow.h"
#include "services/account/oauth/oauth_prompts.h"

#include "core/controller/base_controller.h"
#include "core/keep_captures.h"
#include "core/net/app_build.h"
#include "core/net/constants.h"
#include "core/net/http_provider.h"
#include "core/net/network_util.h"
#include "core/translator.h"
#include "crypto/crypto_body_sealer.h"
#include "peer/account_peer.h"
#include "peer/auth_peer.h"
#include "peer/default_endpoints.h"
#include "peer/kex_peer.h"
#include "peer/oauth_peer.h"
#include "peer/test_peer.h"
#include "repositories/account/common/account_repository.h"
#include "repositories/account/oauth/oauth_repository.h"
#include "repositories/account/verify/verify_repository.h"
#include "services/account/auth/auth_test_device.h"
#include "services/account/authenticator/authenticator_store.h"
#include "services/account/sign_keys/device_key_store.h"
#include "services/account/sign_keys/sign_key_store.h"
#include "services/account/step_up/step_up_verifier.h"
#include "page_parts/account/step_up/validate_controller.h"
#include "support/fake_browser.h"
#include "themes/themes.h"

#include <gtest/gtest.h>

namespace zk {
namespace {

using namespace std::chrono_literals;

// Gives the key exchange a fixed device; the id is the same one that starts the device text used
// for the step-up and the sign-in.
QCoro::Task<DeviceInfo> oauthDevice() {
    DeviceInfo d;
    d.deviceId = QStringLiteral("dev-oauth");
    co_return d;
}

QCoro::Task<bool> oauthOnline() { co_return true; }

// The step-up dialog without a window: answers each e-mail code step through
// the real controller, or is closed by the user at once.
class CodeStepUp : public StepUpVerifier {
public:
    CodeStepUp(peer::OAuthPeer& oauth, TimeSource time) : m_oauth(oauth), m_time(std::move(time)) {}

    bool dialogOpen() const override { return false; }
    // Records the request, builds the real controller from it and submits the e-mail step until
    // the controller reports a final reply. That reply is kept in a local and passed to the flow
    // only after the controller has been closed.
    QCoro::Task<> showValidate(StepUpRequest request, Completion onSuccess) override {
        requests << request;
        // The request stays recorded although the dialog ends here. Since onSuccess is not called,
        // the flow sees a dialog that was closed without a result.
        if (closedByUser) co_return;
        std::optional<Json> accepted;
        ValidateArgs args;
        args.apiPath = request.path;
        args.baseParams = request.data;
        args.sbsv = SbsvInfo::fromJson(request.plan);
        args.validType = request.type;
        // Writes to a local of this coroutine. The controller is declared later and so destroyed
        // earlier, which keeps the reference valid for as long as the controller can call it.
        args.onFinish = [&accepted](const Json& value) { accepted = value; };
        args.onBusinessError = request.onBusinessError;
        StepUpPorts ports;
        ports.time = m_time;
        ports.deviceInfo = []() -> QCoro::Task<QString> { co_return QStringLiteral("dev-oauth|desktop|linux|pc|box|1"); };
        StepUpServices services;
        // These are looked up in the registry, so the fixture has to register them before a dialog
        // opens.
        services.accounts = tryFind<AccountRepository>();
        services.keys = tryFind<SignKeyStore>();
        services.auth = tryFind<AuthService>();
        auto controller = std::make_unique<ValidateController>(args, stepUpPortsOver(services, ports));
        controller->onInit();
        // A plan may need more than one submission: one that is accepted on the second ends the
        // loop after two rounds. Four is the upper bound, so a plan that is refused again and
        // again ends without calling onSuccess instead of looping forever.
        for (int round = 0; round < 4 && !accepted; ++round) {
            // Read anew in each round, because the peer may have issued another code since the
            // last submission.
            controller->emailCodeText().set(m_oauth.lastCode(request.path));
            auto submitting = controller->submitStep(QStringLiteral("emailcode"));
            co_await submitting;
        }
        controller->onClose();
        if (accepted) co_await onSuccess(*accepted);
    }

    bool closedByUser = false;
    QList<StepUpRequest> requests;

private:
    peer::OAuthPeer& m_oauth;
    TimeSource m_time;
};

class FakePrompts : public OAuthPrompts {
public:
    // The flow gets back a closure that takes the overlay down, and waiting tells whether it has
    // been called. The stored cancel lets a test press the overlay's button. The closure holds
    // this object, so the prompts must outlive the flow.
    std::function<void()> showWaiting(std::function<void()> onCancel) override {
        ++shown;
        cancel = std::move(onCancel);
        waiting = true;
        return [this] { waiting = false; };
    }
    // Answers with the email field: no value means that the question was dismissed, while a blank
    // text is an answer the flow has to judge itself.
    QCoro::Task<std::optional<QString>> askEmail(int maxLength) override {
        asked << maxLength;
        co_return email;
    }
    std::optional<QString> email;
    std::function<void()> cancel;
    bool waiting = false;
    int shown = 0;
    QList<int> asked;
};

class OAuthLoginFlowTest : public ::testing::Test {
protected:
    // Brings up the peer first, then the session, then the objects that need both. The registry
    // owns what is put into it, and the raw pointers kept by the fixture are valid until it is
    // cleared.
    void SetUp() override {
        dev.open();
        KvBox::open();
        peer.attachKexPeer(&kex);
        ASSERT_TRUE(peer.listen(0));
        peer::DefaultEndpoints::install(peer);
        plans.attachSealed(peer);
        accounts.install(peer);
        oauth.install();
        oauth.setCodeSink([this](const QString& line) { printed << line; });
        kex.setFreshTokens(true);
        // Has to come after listen, since port 0 lets the system choose the port and the address
        // is known only then.
        Constants::overrideServer(peer.baseUrl());
        NetworkUtil::setProbe([] { return QList<NetworkUtil::ConnKind>{NetworkUtil::ConnKind::ethernet}; });
        AppBuild::setBuild(217);
        auto& reg = Registry::instance();
        reg.bind<BodySealer>(&sealer);
        auth = reg.put(dev.makeSession());
        auth->setUiPorts(dev.recordingPorts());
        // Takes the present hooks, changes some of them and sets them back, so that the ones not
        // named here stay as they were.
        KexHooks hooks = auth->kex().hooks();
        hooks.deviceInfo = oauthDevice;
        hooks.hasNetwork = oauthOnline;
        hooks.timeout = test::kTransportWait;
        hooks.closeWait = 8000ms;
        auth->kex().setHooks(hooks);
        // The same session object is also made available under its gateway interface, so lookups
        // by either type reach one shared sign-in state.
        reg.bind<SessionGateway>(auth);
        provider = reg.put(std::make_unique<HttpProvider>(HttpProvider::Collaborators{auth, &sealer}));
        provider->setTimeouts(test::kTransportWait, test::kTransportWait);
        repo = reg.put(std::make_unique<OAuthRepository>(provider));
        reg.put(std::make_unique<AccountRepository>(provider));  // the dialog's step posts
        reg.put(std::make_unique<Themes>(), {}, true);
        keys = reg.put(std::make_unique<SignKeyStore>(dev.store.get(), dev.lock.get(), &deviceKeys));
        // The lock is passed as a function, so the store asks the device for it at the time of use
        // and does not keep a pointer of its own.
        totp = reg.put(std::make_unique<AuthenticatorStore>(dev.store, [this]() -> AppLockCipher* { return dev.lock.get(); }));
    }
    void TearDown() override {
        // The registered key store holds raw pointers to the device's secure store and lock, so
        // the registry is emptied before the device closes.
        Registry::instance().clear();
        dev.close();
    }

    // The flow over this fixture's session, key stores, dialog, prompts and receivers.
    OAuthLoginHooks hooks() {
        // Returned by value, so a test can replace single hooks for its own flow and leave the
        // rest connected to the real stores and session.
        OAuthLoginHooks h;
        h.repo = repo;
        h.prompts = &prompts;
        h.receivers = &receivers;
        h.openValidate = [this](StepUpRequest request, StepUpCompletion onFinish) {
            return stepUp.showValidate(std::move(request), std::move(onFinish));
        };
        h.makeKey = [this](QString handle) { return keys->generateAndStore(handle); };
        h.dropKey = [this](QString handle) { return keys->remove(handle); };
        h.bindKey = [this](QString handle, QString sn) { return keys->bindSn(handle, sn); };
        h.bindTotp = [this](QString handle, QString sn) { return totp->bindSn(handle, sn); };
        h.completeLogin = [this](Json reply) { return auth->login(reply); };
        // Timers run on manual time, so the flow's wait for the redirect ends by timeout only when
        // a test advances the clock.
        h.timers = time.source().oneShot;
        h.deviceInfo = []() -> QCoro::Task<QString> { co_return QStringLiteral("dev-oauth|desktop|linux|pc|box|1"); };
        h.say = [this](const QString& key, MessageType) { toasts << key; };
        return h;
    }
    int posts(const char* path) const { return peer.countFor(QStringLiteral("/api/v1") + QLatin1String(path)); }
    // The handle is the temporary account name that the flow puts into the dialog's data; keys are
    // filed under it until the account number is known.
    QString handleOf(int request) const {
        return QString::fromStdString(stepUp.requests.value(request).data.value("account", std::string()));
    }

    test::AuthTestDevice dev;
    peer::KexPeer kex;
    peer::TestPeer peer;
    // The clock stands at 0, so nothing that the plans measure by it can expire during a test.
    peer::AuthPeer plans{[] { return qint64(0); }};
    peer::AccountPeer accounts{plans};
    // Refers to the three peers declared above it. Members are built in order of declaration, so
    // this one must stay below them; the same goes for receivers after browser, and for stepUp
    // after oauth and time.
    peer::OAuthPeer oauth{peer, accounts, plans};
    CryptoBodySealer sealer;
    DeviceKeyStore deviceKeys;  // software keys
    AuthService* auth = nullptr;
    HttpProvider* provider = nullptr;
    OAuthRepository* repo = nullptr;
    SignKeyStore* keys = nullptr;
    AuthenticatorStore* totp = nullptr;
    test::FakeBrowser browser;
    OAuthReceivers receivers{browser.launcher()};
    test::ManualTime time;
    CodeStepUp stepUp{oauth, time.source()};
    FakePrompts prompts;
    QStringList printed, toasts;
};

// Follows a registration from start to end: a false redirect is turned away, the true one goes on
// to the dialog, and the key made under the handle ends up with the new account.
TEST_F(OAuthLoginFlowTest, RegistrationRefusesAForgedRedirectThenSignsInAsTheNewAccount) {
    oauth.next = QStringLiteral("register");
    // Makes the browser deliver a redirect with a wrong state before the right one. The receiver
    // must answer the first and keep listening, or the second would find nobody there.
    browser.forgeFirst = true;
    OAuthLoginFlow flow(hooks());
    test::await(flow.run(QStringLiteral("google")));

    ASSERT_EQ(browser.opened.size(), 1);
    EXPECT_EQ(browser.opened[0].path(), QStringLiteral("/oauth/authorize"));
    // The redirect with another state got 404 and never reached the server.
    // The flow can end before the browser has read the receiver's last answer.
    ASSERT_TRUE(test::spinUntil([&] { return browser.loopback.size() >= 2; }));
    EXPECT_EQ(browser.loopback, (QList<int>{404, 200}));
    // The peer refused nothing, and the single callback post below shows that just the genuine
    // redirect was passed on.
    EXPECT_EQ(oauth.refused(), 0);
    EXPECT_EQ(posts("/auth/oauth/callback"), 1);
    EXPECT_EQ(prompts.shown, 1);
    EXPECT_FALSE(prompts.waiting);

    ASSERT_EQ(stepUp.requests.size(), 1) << toasts.join(QLatin1Char('|')).toStdString();
    const StepUpRequest& r = stepUp.requests[0];
    EXPECT_EQ(r.path, QStringLiteral("/auth/oauth/register"));
    EXPECT_EQ(r.type, ValidateType::oauthRegister);
    const QString handle = handleOf(0);
    ASSERT_FALSE(handle.isEmpty());
    // Registration is the step that carries a public key, and the key in the request must be the
    // one the peer received. The invitation code is sent even when it is empty.
    EXPECT_EQ(r.data, (Json{{"account", toStd(handle)}, {"publickey", toStd(oauth.lastPublicKey())}, {"invcode", ""}}));
    EXPECT_FALSE(oauth.lastPublicKey().isEmpty());

    ASSERT_TRUE(auth->loggedIn().get()) << toasts.join(QLatin1Char('|')).toStdString();
    const auto account = accounts.account(QStringLiteral("oauth-") + handle);
    ASSERT_TRUE(account.has_value());
    EXPECT_EQ(auth->sn(), account->sn);
    // The session on the peer's side must belong to the same account as the one in the app, not
    // just the local state.
    EXPECT_EQ(peer.sessions().find(auth->token())->sn, account->sn);
    // The key made under the handle now belongs to the account.
    EXPECT_EQ(test::await(keys->state(QString(), account->sn)), SignKeyState::software);
    // Checked from both sides: the key is found by account number and no longer by handle, so it
    // was moved and not copied.
    EXPECT_EQ(test::await(keys->state(handle, QString())), SignKeyState::none);
    EXPECT_FALSE(flow.running());
    EXPECT_TRUE(toasts.isEmpty()) << toasts.join(QLatin1Char('|')).toStdString();

    // The step's "Send" asks the peer for the pending identity's code again.
    VerifyRepository verify(provider);
    // Uses the handle as the account, as the identity is known to the peer under that name while
    // it waits.
    const Result sent = test::await(verify.sendVerifyCode(QStringLiteral("/auth/send-email"), Json{{"account", toStd(handle)}}, false));
    EXPECT_TRUE(sent.isSuccess()) << sent.message().toStdString();
    EXPECT_EQ(printed.last(), QStringLiteral("code email %1 %2").arg(handle, oauth.lastCode(QStringLiteral("/auth/oauth/register"))));
}

// Two ways into an account that exists already: directly through the login dialog, or by giving an
// e-mail address, proving it in one dialog and binding the identity in a second.
TEST_F(OAuthLoginFlowTest, LoginAndTheEmailStepThenBindEndInTheExistingAccount) {
    const QString sn = accounts.addAccount(QStringLiteral("bob@example.com"), QStringLiteral("x:y"));
    oauth.existingAccount = QStringLiteral("bob@example.com");
    const struct {
        const char* next;
        std::vector<ValidateType> dialogs;
        const char* lastPath;
    } cases[] = {
        {"login", {ValidateType::oauthLogin}, "/auth/oauth/login"},
        {"email", {ValidateType::oauthEmail, ValidateType::oauthBind}, "/auth/oauth/bind"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.next);
        oauth.next = QString::fromLatin1(c.next);
        oauth.afterEmail = QStringLiteral("bind");
        // The spaces are there on purpose: the request checked further down must hold the address
        // without them.
        prompts.email = QStringLiteral("  bob@example.com ");
        stepUp.requests.clear();
        QStringList calls;
        OAuthLoginHooks h = hooks();
        // These two hooks only record their calls, so the test can compare the handle, the account
        // number and the order of the two steps.
        h.dropKey = [&calls](QString handle) -> QCoro::Task<> {
            calls << QStringLiteral("drop ") + handle;
            co_return;
        };
        h.bindTotp = [&calls](QString handle, QString to) -> QCoro::Task<> {
            calls << QStringLiteral("totp %1 %2").arg(handle, to);
            co_return;
        };
        OAuthLoginFlow flow(h);
        test::await(flow.run(QStringLiteral("apple")));

        ASSERT_EQ(stepUp.requests.size(), int(c.dialogs.size())) << toasts.join(QLatin1Char('|')).toStdString();
        // The dialogs must also come in the right order: the address is proved before the identity
        // is bound to the account that owns it.
        for (size_t i = 0; i < c.dialogs.size(); ++i) EXPECT_EQ(stepUp.requests[int(i)].type, c.dialogs[i]);
        const StepUpRequest& last = stepUp.requests.last();
        EXPECT_EQ(last.path, QString::fromLatin1(c.lastPath));
        const QString handle = QString::fromStdString(last.data.value("account", std::string()));
        // Unlike a registration, the request holds the handle alone. No key is made on this path,
        // so there is none to send.
        EXPECT_EQ(last.data, (Json{{"account", toStd(handle)}}));
        if (c.dialogs.size() == 2) {
            // The address went out trimmed, with the handle as the account.
            EXPECT_EQ(stepUp.requests[0].data, (Json{{"account", toStd(handle)}, {"email", "bob@example.com"}}));
            // The prompt was given the flow's own length limit, so the input field and the flow
            // agree on it.
            EXPECT_EQ(prompts.asked.last(), OAuthLoginFlow::kEmailMax);
            EXPECT_TRUE(oauth.linkedTo(sn).join(QLatin1Char(',')).startsWith(QStringLiteral("apple:")));
        }
        // Nothing was made for this handle: its key is dropped, its authenticator entries move.
        EXPECT_EQ(calls, (QStringList{QStringLiteral("drop ") + handle, QStringLiteral("totp %1 %2").arg(handle, sn)}));
        ASSERT_TRUE(auth->loggedIn().get());
        EXPECT_EQ(auth->sn(), sn);
    }
}

// A link adds an identity to the account in use. The first run is committed by the callback
// itself, the second gets a plan back and has to pass a dialog first; onLinked must run once for
// each.
TEST_F(OAuthLoginFlowTest, LinkCommitsAtOnceOrAfterItsPlan) {
    // A signed-in account: the peer's session belongs to it.
    ASSERT_TRUE(test::await(repo->providers()).ok());
    const QString sn = accounts.addAccount(QStringLiteral("carol"), QStringLiteral("x:y"));
    ASSERT_TRUE(peer.sessions().bindSn(auth->token(), sn));
    int linked = 0;
    OAuthLoginHooks h = hooks();
    h.forLink = true;
    h.onLinked = [&linked] { ++linked; };
    OAuthLoginFlow flow(h);

    test::await(flow.run(QStringLiteral("microsoft")));
    EXPECT_EQ(linked, 1);
    // With no plan in the reply the flow must not open a dialog; the start and the callback are
    // enough.
    EXPECT_TRUE(stepUp.requests.isEmpty());
    EXPECT_EQ(posts("/identity/link/start"), 1);
    EXPECT_EQ(posts("/identity/link/callback"), 1);

    oauth.linkNeedsPlan = true;
    test::await(flow.run(QStringLiteral("google")));
    // The counter goes from 1 to 2, so the second run reported once, and only after its dialog had
    // been accepted.
    EXPECT_EQ(linked, 2);
    ASSERT_EQ(stepUp.requests.size(), 1);
    EXPECT_EQ(stepUp.requests[0].path, QStringLiteral("/identity/link"));
    EXPECT_EQ(stepUp.requests[0].type, ValidateType::verifyUserSafe);
    // Both the identity linked at once and the one linked after a plan are on the account.
    EXPECT_EQ(oauth.linkedTo(sn).size(), 2);
    EXPECT_FALSE(auth->loggedIn().get());  // a link signs nobody in
}

// Each case stops the flow at another point. Afterwards the overlay must be down, the receiver
// closed, no account signed in and no key left behind. Cancelling, waiting too long, a blank
// address and a closed dialog are silent; the other cases show one message.
TEST_F(OAuthLoginFlowTest, EndsWithoutSigningInAndClosesTheReceiver) {
    enum class Act { none, cancel, timeOut };
    struct Case {
        const char* name;
        std::function<void()> arrange;
        Act act;
        QStringList toasts;
        // How many callback posts the server should have seen: 0 if the flow ends before a usable
        // redirect, 1 if it ends later, at the address question or in the dialog.
        int callbacks;
    };
    const Case cases[] = {
        {"denied at the provider", [this] { oauth.denyNext = true; }, Act::none, {"oauth_denied"}, 0},
        {"not allowed in the browser", [this] { oauth.providers["web"] = Json::array({"apple"}); }, Act::none,
         {"oauth_unsupported"}, 0},
        {"no browser", [this] { browser.opens = false; }, Act::none, {"oauth_browser_failed"}, 0},
        {"overlay cancelled", [this] { browser.comesBack = false; }, Act::cancel, {}, 0},
        {"no redirect within the limit", [this] { browser.comesBack = false; }, Act::timeOut, {}, 0},
        {"blank e-mail", [this] { oauth.next = QStringLiteral("email"), prompts.email = QStringLiteral("  "); },
         Act::none, {}, 1},
        {"registration dialog closed", [this] { stepUp.closedByUser = true; }, Act::none, {}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Sets every switch back before the case changes its own, since the fixture is shared by
        // the whole loop. There is no "web" list by default; the case that adds one holding just
        // "apple" is what rules out "google" in the browser.
        oauth.providers = Json{{"providers", Json::array({"google", "apple"})}};
        oauth.next = QStringLiteral("register");
        browser.opens = browser.comesBack = true;
        prompts.email.reset();
        stepUp.closedByUser = false;
        stepUp.requests.clear();
        toasts.clear();
        peer.clearRequests();
        c.arrange();
        OAuthLoginFlow flow(hooks());
        QString handle;
        auto running = flow.run(QStringLiteral("google"));
        if (c.act == Act::cancel) {
            // The overlay's cancel function exists only after the flow has shown it, so the test
            // waits for that before it calls it.
            ASSERT_TRUE(test::spinUntil([&] { return prompts.waiting; }));
            prompts.cancel();
        } else if (c.act == Act::timeOut) {
            ASSERT_TRUE(test::spinUntil([&] { return prompts.waiting; }));
            // Goes to just short of the limit: after 299'000 the flow must still be running, and
            // the further 1'000 bring it to 300'000, where it gives up.
            time.advance(299'000);
            // Gives a timer that fired too early the chance to act, so that the check on the next
            // line means something.
            QCoreApplication::processEvents();
            EXPECT_TRUE(flow.running());
            time.advance(1'000);
        }
        test::await(std::move(running));
        EXPECT_FALSE(flow.running());
        EXPECT_FALSE(prompts.waiting);
        EXPECT_EQ(toasts, c.toasts);
        EXPECT_EQ(posts("/auth/oauth/callback"), c.callbacks);
        // The blank address is stopped in the app, so even the case that gets as far as the
        // question sends nothing to this endpoint.
        EXPECT_EQ(posts("/auth/oauth/email"), 0);
        EXPECT_FALSE(auth->loggedIn().get());
        // Applies to the closed dialog, the one case here that records a request; the others end
        // before there is a handle.
        if (!stepUp.requests.isEmpty()) {
            // The key made for the registration that did not finish is gone.
            handle = handleOf(0);
            EXPECT_EQ(test::await(keys->state(handle, QString())), SignKeyState::none);
        }
        EXPECT_FALSE(receivers.isPrimed(QStringLiteral("google")));
    }
}

// The dialog accepts, but its final reply carries no session: the flow says so
// itself (nothing escapes to the uncaught-error path), signs nobody in and
// keeps no key under the handle.
TEST_F(OAuthLoginFlowTest, AFinalReplyWithoutATokenIsUnreadable) {
    for (const char* next : {"register", "login"}) {
        SCOPED_TRACE(next);
        // Only the login path needs an existing account. The registration pass runs first and so
        // does not meet it.
        if (QLatin1String(next) == QLatin1String("login")) {
            accounts.addAccount(QStringLiteral("dan@example.com"), QStringLiteral("x:y"));
            oauth.existingAccount = QStringLiteral("dan@example.com");
        }
        oauth.next = QString::fromLatin1(next);
        toasts.clear();
        QString handle;
        OAuthLoginHooks h = hooks();
        // Stands in for the dialog and accepts at once. A coroutine lambda reads its captures
        // through the closure object and not from its own frame, so the closure has to be kept
        // alive while the coroutine is suspended.
        h.openValidate = keepCaptures([&handle](StepUpRequest request, StepUpCompletion onFinish) -> QCoro::Task<> {
            handle = QString::fromStdString(request.data.value("account", std::string()));
            // Holds an account number but no token, so it looks like a sign-in reply and still
            // cannot open a session.
            auto finishing = onFinish(Json{{"sn", "4242"}, {"pro", 1}});
            co_await finishing;
        });
        OAuthLoginFlow flow(h);
        EXPECT_NO_THROW(test::await(flow.run(QStringLiteral("google"))));
        EXPECT_EQ(toasts, QStringList{QStringLiteral("signin_reply_unreadable")});
        EXPECT_FALSE(auth->loggedIn().get());
        EXPECT_FALSE(flow.running());
        ASSERT_FALSE(handle.isEmpty());
        EXPECT_EQ(test::await(keys->state(handle, QString())), SignKeyState::none);
        // The number from the rejected reply must not have been given a key either: binding may
        // not run ahead of a successful sign-in.
        EXPECT_EQ(test::await(keys->state(QString(), QStringLiteral("4242"))), SignKeyState::none);
    }
}

// The tab the provider sends back says one sentence, in the app's language,
// with a receiver opened for the run and with one primed before it.
TEST_F(OAuthLoginFlowTest, TheReturnPageSpeaksTheAppsLanguageOnly) {
    class OneText : public Translator {
    public:
        QString languageCode() const override { return QStringLiteral("ms_MY"); }
        QString translate(const QString& key, const QMap<QString, QString>&) const override {
            // Other keys come back unchanged, so a page that used a different text would show its
            // key and fail the comparison.
            return key == QLatin1String("oauth_return_page") ? QStringLiteral("Tab <ini> & kembali") : key;
        }
    } language;
    Registry::instance().bind<Translator>(&language);
    for (const bool primed : {false, true}) {
        SCOPED_TRACE(primed ? "primed" : "opened for the run");
        // Denying at the provider ends the run early, without a dialog, yet the browser still gets
        // the return page, which is what this test reads.
        oauth.denyNext = true;
        browser.loopbackPages.clear();
        // A primed receiver exists before the flow does, so its page must get the translated text
        // by another route than one opened during the run.
        if (primed) receivers.prime(QStringLiteral("google"));
        OAuthLoginFlow flow(hooks());
        test::await(flow.run(QStringLiteral("google")));
        // The flow can finish before the browser has read the page, so the test waits for the page
        // itself.
        ASSERT_TRUE(test::spinUntil([&] { return !browser.loopbackPages.isEmpty(); }));
        const QString page = QString::fromUtf8(browser.loopbackPages.last());
        const qsizetype body = page.indexOf(QLatin1String("<body"));
        ASSERT_GE(body, 0) << page.toStdString();
        // Takes all that follows the end of the opening body tag. Comparing the whole rest shows
        // that the sentence stands alone, and that its angle brackets and ampersand arrive escaped
        // instead of being read as markup.
        const QString shown = page.mid(page.indexOf(QLatin1Char('>'), body) + 1);
        EXPECT_EQ(shown, QStringLiteral("<p>Tab &lt;ini&gt; &amp; kembali</p></body></html>")) << page.toStdString();
    }
    // The translator is a local of this test, so it is unbound before it goes out of scope and the
    // fixture's TearDown runs.
    Registry::instance().bind<Translator>(nullptr);
}

TEST_F(OAuthLoginFlowTest, ASecondRunOnlyClosesItsPrimedReceiver) {
    // The browser never returns, which keeps the first run waiting while the second is started.
    browser.comesBack = false;
    OAuthLoginFlow flow(hooks());
    receivers.prime(QStringLiteral("google"));
    ASSERT_TRUE(receivers.isPrimed(QStringLiteral("google")));
    auto first = flow.run(QStringLiteral("google"));
    ASSERT_TRUE(test::spinUntil([&] { return prompts.waiting; }));
    // The first run took the primed receiver and goes on with it.
    receivers.prime(QStringLiteral("google"));
    // Returns at once because the flow is busy. It must close the newly primed receiver, which
    // would otherwise stay open with nobody to use it, and leave the first run alone.
    test::await(flow.run(QStringLiteral("google")));
    EXPECT_FALSE(receivers.isPrimed(QStringLiteral("google")));
    EXPECT_EQ(browser.opened.size(), 1);
    EXPECT_TRUE(flow.running());
    prompts.cancel();
    test::await(std::move(first));
    EXPECT_FALSE(flow.running());
    // One start post and one opened page in all, so the second run reached neither the server nor
    // the browser.
    EXPECT_EQ(posts("/auth/oauth/start"), 1);
}

class RecordingSink : public OAuthDiagSink {
public:
    void record(const QString& line) override { lines << line; }
    QStringList lines;
};

TEST(OAuthDiag, LinesNameOnlyKnownPartsAndNeverASecret) {
    // 200 characters, or 199 once trimmed, which is well over the limit of 160. The part that is
    // kept ends in a space, since every second character is one, and the ellipsis follows directly
    // after it.
    const QString longDetail = QStringLiteral("x ").repeated(100);
    // Provider and reason come from fixed sets, and other values are written as "other". A code is
    // kept if it is short and has no odd characters: PlatformException.1 passes, one with a space
    // or with 49 letters does not. The detail is free text, so it is cleaned: white space is
    // folded, given secrets, mail addresses and long token-like runs are replaced, and the rest is
    // cut to length.
    const struct {
        const char* name;
        QString provider, what, code, detail;
        QStringList secrets;
        QString line;
    } cases[] = {
        {"plain", "google", "canceled", "", "", {}, "oauth: google canceled"},
        {"unknown provider and reason", "github", "boom", "", "", {}, "oauth: other other"},
        {"code kept", "apple", "exception", "PlatformException.1", "", {}, "oauth: apple exception code=PlatformException.1"},
        {"code with a space", "apple", "sdk_error", "bad code", "", {}, "oauth: apple sdk_error code=other"},
        {"code too long", "apple", "sdk_error", QString(49, QLatin1Char('a')), "", {}, "oauth: apple sdk_error code=other"},
        {"white space folded, secrets replaced", "microsoft", "exception", "", "  nonce   n0nce-1\tstate s7\n",
         {"n0nce-1", "s7", ""}, "oauth: microsoft exception detail=nonce <secret> state <secret>"},
        {"signed token", "google", "no_token", "", "got eyJhbGciOi.eyJzdWIiOiIx.c2lnbmF0dXJl", {},
         "oauth: google no_token detail=got <tok>"},
        {"long run", "google", "nonce_missing", "", "id ABCDEFGHIJKLMNOPQRSTUVWXYZ012345 end", {},
         "oauth: google nonce_missing detail=id <tok> end"},
        {"e-mail scrubbed", "google", "exception", "", "user bob@example.com failed", {},
         "oauth: google exception detail=user «mail» failed"},
        {"cut at 160", "google", "exception", "", longDetail, {},
         "oauth: google exception detail=" + longDetail.trimmed().left(160) + QStringLiteral("…")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(OAuthDiag::line(c.provider, c.what, c.code, c.detail, c.secrets), c.line);
    }
    RecordingSink sink;
    // Goes through the sink instead of the return value and must give the same kind of line, with
    // the secret already replaced when the sink receives it.
    OAuthDiag::note(&sink, QStringLiteral("google"), QStringLiteral("exception"), QStringLiteral("E1"),
                    QStringLiteral("nonce abc refused"), {QStringLiteral("abc")});
    EXPECT_EQ(sink.lines, QStringList{QStringLiteral("oauth: google exception code=E1 detail=nonce <secret> refused")});
    // This test has no fixture whose TearDown would clear the registry, so it does so itself.
    Registry::instance().clear();
}

}  // namespace
}  // namespace zk
