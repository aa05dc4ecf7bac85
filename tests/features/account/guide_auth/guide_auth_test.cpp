// The signed-out pages against the test peer's accounts: the session service,
// transport and key stores are the real ones; the step-up dialog is a verifier
// that drives the real step-up controller through the plan the way a user
// would (captcha, password, the code the peer printed).
#include "features/account/guide_auth/login_controller.h"
#include "features/account/guide_auth/registrar_controller.h"
#include "features/account/guide_auth/reset_password_controller.h"
#include "features/account/guide_auth/ui/login_view.h"
#include "features/account/guide_auth/ui/registrar_view.h"
#include "features/account/guide_auth/ui/reset_password_view.h"

#include "core/controller/base_controller.h"
#include "core/translator.h"
#include "core/router/router.h"
#include "routing/app_pages.h"
#include "support/snackbar_recorder.h"
#include "core/net/app_build.h"
#include "core/net/constants.h"
#include "core/net/http_provider.h"
#include "core/net/network_util.h"
#include "crypto/crypto_body_sealer.h"
#include "peer/account_peer.h"
#include "peer/auth_peer.h"
#include "peer/default_endpoints.h"
#include "peer/kex_peer.h"
#include "peer/test_peer.h"
#include "services/account/sign_keys/device_key_store.h"
#include "repositories/account/common/account_repository.h"
#include "services/account/auth/auth_pass_hasher.h"
#include "services/account/authenticator/authenticator_store.h"
#include "services/account/sign_keys/sign_key_store.h"
#include "services/account/step_up/step_up_verifier.h"
#include "page_parts/account/step_up/validate_controller.h"
#include "services/account/auth/auth_test_device.h"
#include "themes/themes.h"
#include "widgets/ui/agreement_widget.h"
#include "widgets/ui/app_text_field.h"
#include "widgets/ui/password_widget.h"
#include "widgets/user_name_controller.h"

#include <QLineEdit>
#include <QUrlQuery>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace zk {
namespace {

// A fixed device id in place of the machine's own. It equals the first part of the device string
// that the step-up ports return below.
QCoro::Task<DeviceInfo> guideDevice() {
    DeviceInfo d;
    d.deviceId = QStringLiteral("dev-guide");
    co_return d;
}

// Reports a network whatever the machine has, so the key exchange is not held back on a host
// without one.
QCoro::Task<bool> guideOnline() { co_return true; }

// The step-up dialog without a window: answers each step of the plan with
// what the test gave it, through the real controller and transport.
class PeerStepUp : public StepUpVerifier {
public:
    // Keeps a reference to the accounts peer, which must therefore outlive this object; the
    // fixture declares it earlier for that reason.
    PeerStepUp(peer::AccountPeer& accounts, TimeSource time) : m_accounts(accounts), m_time(std::move(time)) {}

    // Returns the plain flag, so a test can set it directly to pretend that a dialog is already on
    // screen.
    bool dialogOpen() const override { return open; }
    // Builds the real controller from the request, answers the first unfinished step round after
    // round, and passes the accepted reply to onSuccess. If the plan ends without one, onSuccess
    // is not called and the caller only sees the task finish.
    QCoro::Task<> showValidate(StepUpRequest request, Completion onSuccess) override {
        ++shown;
        requests << request;
        open = true;
        // Both callbacks write to these locals by reference. The locals are declared before the
        // controller, so they still exist while it is being destroyed.
        std::optional<Json> accepted;
        bool closed = false;
        ValidateArgs args;
        args.apiPath = request.path;
        args.baseParams = request.data;
        args.sbsv = SbsvInfo::fromJson(request.plan);
        args.validType = request.type;
        args.onFinish = [&accepted](const Json& value) { accepted = value; };
        args.closeDialog = [&closed] { closed = true; };
        StepUpPorts ports;
        ports.time = m_time;
        ports.deviceInfo = []() -> QCoro::Task<QString> { co_return QStringLiteral("dev-guide|desktop|linux|pc|box|1"); };
        ports.toast = [this](const QString& text, MessageType) { toasts << text; };
        // Taken from the registry, so the dialog works with the same repository, key store, hasher
        // and session service as the page that asked for it.
        StepUpServices services;
        services.accounts = tryFind<AccountRepository>();
        services.keys = tryFind<SignKeyStore>();
        services.hasher = tryFind<SessionPassHasher>();
        services.auth = tryFind<AuthService>();
        auto controller = std::make_unique<ValidateController>(args, stepUpPortsOver(services, ports));
        controller->onInit();
        const QString account = QString::fromStdString(request.data.value("account", std::string()));
        // The limit of twelve rounds ends the test's loop when a step is never marked done, for
        // example after a wrong password, instead of repeating it forever.
        for (int round = 0; round < 12 && !accepted && !closed; ++round) {
            QString step;
            // The list is read again in each round, because the reply to one step can change which
            // steps are done.
            for (const ValidateStep& s : controller->stepList().get())
                if (!s.done) {
                    step = s.name;
                    break;
                }
            if (step.isEmpty()) break;
            answered << step;
            // The captcha has a task of its own and takes a position instead of text, so it skips
            // the submitStep call below.
            if (step == QLatin1String("captcha")) {
                auto posting = controller->captchaTask({172.0});
                co_await posting;
                continue;
            }
            if (step == QLatin1String("loginpwd")) controller->passwordText().set(password);
            // Read only now, when the step is due, so that it is the latest code the peer issued
            // for this account. The text message branch asks for the code of the sms channel.
            if (step == QLatin1String("emailcode")) controller->emailCodeText().set(m_accounts.lastCode(account));
            if (step == QLatin1String("mobilecode"))
                controller->smsCodeText().set(m_accounts.lastCode(account, QStringLiteral("sms")));
            // Submits whatever the branches above have filled in. A step name that none of them
            // knows is submitted as it is and still shows up in answered.
            auto submitting = controller->submitStep(step);
            co_await submitting;
        }
        controller->onClose();
        open = false;
        // Runs after the controller is closed and open is false, so the page's completion already
        // finds the dialog gone.
        if (accepted) co_await onSuccess(*accepted);
    }

    // The answer to the loginpwd step; a test whose plan contains that step must set it first.
    QString password;
    bool open = false;
    int shown = 0;
    QList<StepUpRequest> requests;
    // The step names in the order they were answered, repeats included, and the dialog's own
    // messages, which are kept apart from the fixture's toasts.
    QStringList answered, toasts;

private:
    peer::AccountPeer& m_accounts;
    TimeSource m_time;
};

// Wires the real services to a local peer through the global registry. Each test gets its own
// peer, accounts and stores, and the registry is emptied afterwards because it outlives the
// fixture.
class GuideAuthTest : public ::testing::Test {
protected:
    // The order matters: the stores are opened first, the peer must be listening before its
    // address can be used, and each service is registered after the ones it is built from. A fatal
    // failure here makes the framework skip the test body but still run TearDown.
    void SetUp() override {
        dev.open();
        KvBox::open();
        peer.attachKexPeer(&kex);
        // Port 0 lets the system choose a free port, so the server address is known only after
        // this call.
        ASSERT_TRUE(peer.listen(0));
        peer::DefaultEndpoints::install(peer);
        plans.attachSealed(peer);
        accounts.install(peer);
        accounts.setCodeSink([this](const QString& line) { printed << line; });
        kex.setFreshTokens(true);
        Constants::overrideServer(peer.baseUrl());
        NetworkUtil::setProbe([] { return QList<NetworkUtil::ConnKind>{NetworkUtil::ConnKind::ethernet}; });
        AppBuild::setBuild(217);
        test::onToast([this](const QString& text, int) { toasts << text; });
        auto& reg = Registry::instance();
        // bind registers an object that the fixture keeps owning, while put takes ownership and
        // returns a plain pointer. The pointers kept from put are valid only until the registry is
        // cleared.
        reg.bind<BodySealer>(&sealer);
        auth = reg.put(std::make_unique<AuthService>(
            AuthServiceDeps{[db = dev.db.get()] { return db; }, dev.lock.get(), &dev.routes, &dev.hooks}));
        auth->setUiPorts(dev.recordingPorts());
        // Works on a copy of the present hooks and sets it back, so the hooks that are not
        // replaced here keep their values.
        KexHooks hooks = auth->kex().hooks();
        hooks.deviceInfo = guideDevice;
        hooks.hasNetwork = guideOnline;
        hooks.timeout = test::kTransportWait;
        hooks.closeWait = std::chrono::milliseconds(8000);
        auth->kex().setHooks(hooks);
        reg.bind<SessionGateway>(auth);
        provider = reg.put(std::make_unique<HttpProvider>(HttpProvider::Collaborators{auth, &sealer}));
        provider->setTimeouts(test::kTransportWait, test::kTransportWait);
        reg.put(std::make_unique<AccountRepository>(provider));
        // Registered under the interface type, since that is the type by which both deps() and the
        // step-up verifier look it up.
        reg.put<SessionPassHasher>(std::make_unique<AuthPassHasher>(auth));
        reg.put(std::make_unique<Themes>(), {}, true);
        keys = reg.put(std::make_unique<SignKeyStore>(dev.store.get(), dev.lock.get(), &deviceKeys));
        totp = reg.put(std::make_unique<AuthenticatorStore>(dev.store, [this]() -> AppLockCipher* { return dev.lock.get(); }));
    }
    // Pages go first because they hold pointers to services the registry owns; the services go
    // next because they use the device's database and lock, which are closed last.
    void TearDown() override {
        pages.clear();
        Registry::instance().clear();
        dev.close();
    }

    // Must be called after SetUp has filled the registry. Navigation is only recorded in replaced,
    // and the page's toasts go into the same list as those of the global toast hook, so toasts
    // holds both.
    GuideAuthDeps deps() {
        GuideAuthDeps d;
        d.repo = &find<AccountRepository>();
        d.stepUp = &stepUp;
        d.keys = keys;
        d.authenticators = totp;
        d.auth = auth;
        d.hasher = &find<SessionPassHasher>();
        d.replaceAll = [this](const QString& location) { replaced << location; };
        d.toast = [this](const QString& text, MessageType) { toasts << text; };
        return d;
    }
    // Creates the page with the fixture's ports, runs onInit and keeps it in pages. The returned
    // pointer is borrowed and ends with pages.clear() or TearDown.
    template <typename Page>
    Page* open() {
        auto page = std::make_unique<Page>(deps());
        page->onInit();
        Page* raw = page.get();
        pages.push_back(std::move(page));
        return raw;
    }
    // Types the account as a user would and lets the field's check accept it.
    static void typeAccount(GuideAuthPage& page, const QString& text) {
        UserNameController& c = page.accountField()->controller();
        c.onUserNameChanged(text);
        // A fatal assertion only leaves this helper, not the test, so callers wrap the call in
        // ASSERT_NO_FATAL_FAILURE.
        ASSERT_FALSE(c.onUserNameValid(text).has_value()) << text.toStdString();
    }
    // Gives the peer a verifier derived from the password, not the password itself, and returns
    // the sn that the tests later compare with the session's.
    QString addAccount(const QString& name, const QString& password) {
        return accounts.addAccount(name, test::await(peer::AccountPeer::verifierOf(password)));
    }
    // Takes the path without its prefix: "/auth/login" counts the calls to "/api/v1/auth/login".
    int posts(const char* path) const { return peer.countFor(QStringLiteral("/api/v1") + QLatin1String(path)); }

    test::AuthTestDevice dev;
    peer::KexPeer kex;
    peer::TestPeer peer;
    // Declared before accounts, which is built on it, and accounts before stepUp; members are
    // created in this order and destroyed in reverse.
    peer::AuthPeer plans{[] { return qint64(0); }};
    peer::AccountPeer accounts{plans};
    CryptoBodySealer sealer;
    DeviceKeyStore deviceKeys;  // no native side here: software keys
    AuthService* auth = nullptr;
    HttpProvider* provider = nullptr;
    SignKeyStore* keys = nullptr;
    AuthenticatorStore* totp = nullptr;
    test::ManualTime time;
    PeerStepUp stepUp{accounts, time.source()};
    std::vector<std::unique_ptr<BaseController>> pages;
    // The lines the peer prints when it issues a code, the messages from pages and transport, and
    // the locations the pages navigated to.
    QStringList printed, toasts, replaced;
};

TEST_F(GuideAuthTest, LoginAnswersCaptchaPasswordAndMailedCodeThenSignsInAsTheAccount) {
    const QString sn = addAccount(QStringLiteral("alice"), QStringLiteral("Secret#123"));
    // A key a registration on this device left under the name moves to the account.
    const QString key = test::await(keys->generateAndStore(QStringLiteral("alice")));
    ASSERT_FALSE(key.isEmpty());
    stepUp.password = QStringLiteral("Secret#123");
    LoginController* login = open<LoginController>();
    ASSERT_NO_FATAL_FAILURE(typeAccount(*login, QStringLiteral("alice")));
    test::await(login->loginTask());

    ASSERT_EQ(stepUp.shown, 1) << toasts.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(stepUp.requests[0].path, QStringLiteral("/auth/login"));
    // The first request names the account only; the password is asked for later, as a step of the
    // plan.
    EXPECT_EQ(stepUp.requests[0].data, (Json{{"account", "alice"}}));
    EXPECT_EQ(stepUp.requests[0].type, ValidateType::verifyLogin);
    // Checks the exact order and also that no step had to be answered twice.
    EXPECT_EQ(stepUp.answered, (QStringList{"captcha", "emailcode", "loginpwd"}));
    ASSERT_TRUE(printed.size() >= 1);
    EXPECT_TRUE(printed[0].startsWith(QStringLiteral("code email alice "))) << printed[0].toStdString();
    ASSERT_TRUE(auth->loggedIn().get()) << toasts.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(auth->sn(), sn);
    EXPECT_EQ(dev.shells.last(), QStringLiteral("/home"));
    // The peer now serves the session as the account.
    const auto session = peer.sessions().find(auth->token());
    ASSERT_TRUE(session.has_value());
    EXPECT_EQ(session->sn, sn);
    // The key was stored under the name alone before the sign-in; finding it with the sn as well
    // shows that the move kept it.
    EXPECT_EQ(test::await(keys->state(QStringLiteral("alice"), sn)), SignKeyState::software);
    EXPECT_FALSE(login->busy().get());
}

TEST_F(GuideAuthTest, FirstRepliesWithoutAPlanOpenNoDialog) {
    LoginController* login = open<LoginController>();
    // Unknown account: a plain failure, shown by the transport only.
    ASSERT_NO_FATAL_FAILURE(typeAccount(*login, QStringLiteral("nobody")));
    test::await(login->loginTask());
    EXPECT_EQ(stepUp.shown, 0);
    EXPECT_FALSE(auth->loggedIn().get());
    // The server's own words, in the language the app asked in.
    EXPECT_TRUE(toasts.contains(QStringLiteral("There is no account with this name."))) << toasts.join(QLatin1Char('|')).toStdString();

    // ownMessage tells whether the page itself must say that the reply is unreadable. It is false
    // for the list value, where that message must not appear.
    struct Case {
        const char* name;
        Json reply;
        bool ownMessage;
    } cases[] = {
        {"success without plan", Json{{"state", 1}, {"value", {{"token", "t"}}}}, true},
        {"failure whose value is no plan", Json{{"state", -1}, {"code", 1000}, {"message", "x"}, {"value", {{"steps", 5}}}}, true},
        {"failure with a list value", Json{{"state", -1}, {"code", 1000}, {"message", "x"}, {"value", Json::array()}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Replaces the peer's login handler with one that returns the row's reply. The row is
        // captured by reference, which holds because the array lives until the end of the test.
        peer.onSealedCall(QStringLiteral("/api/v1/auth/login"), [&c](const peer::SealedCall&) {
            peer::SealedReply r;
            r.map = c.reply;
            return r;
        });
        // The controller is reused with the name typed earlier, so old messages have to go before
        // each row is judged.
        toasts.clear();
        test::await(login->loginTask());
        EXPECT_EQ(stepUp.shown, 0);
        EXPECT_EQ(toasts.contains(zk::tr(QStringLiteral("signin_reply_unreadable"))), c.ownMessage);
        EXPECT_FALSE(login->busy().get());
    }
    // A dialog already open: the plan is dropped.
    addAccount(QStringLiteral("bob"), QStringLiteral("Secret#123"));
    // Puts the accounts peer's own login handler back in place of the canned one, so that bob's
    // login gets a real plan.
    accounts.install(peer);
    stepUp.open = true;
    ASSERT_NO_FATAL_FAILURE(typeAccount(*login, QStringLiteral("bob")));
    test::await(login->loginTask());
    EXPECT_EQ(stepUp.shown, 0);
    // One post for the unknown account, three for the table rows and one for bob. The last shows
    // that an open dialog does not hold back the first request, only the second dialog.
    EXPECT_EQ(posts("/auth/login"), 5);
}

TEST_F(GuideAuthTest, RegistrationBindsTheNewKeyToTheNewAccountAndSignsIn) {
    RegistrarController* reg = open<RegistrarController>();
    ASSERT_NO_FATAL_FAILURE(typeAccount(*reg, QStringLiteral("carol")));
    reg->passwordCtrl().text().setText(QStringLiteral("Fresh#2024"));
    // The blanks around the code are deliberate: the body checked below must contain "12345"
    // without them.
    reg->promotionCtrl().controller().setText(QStringLiteral("  12345 "));
    test::await(reg->registerTask());

    ASSERT_EQ(stepUp.shown, 1) << toasts.join(QLatin1Char('|')).toStdString();
    const Json body = stepUp.requests[0].data;
    EXPECT_EQ(stepUp.requests[0].type, ValidateType::verifyRegistrar);
    std::vector<std::string> keysInOrder;
    for (auto it = body.begin(); it != body.end(); ++it) keysInOrder.push_back(it.key());
    // The order of the keys is part of the check; sorted by name, pwd would come last instead of
    // second.
    EXPECT_EQ(keysInOrder, (std::vector<std::string>{"account", "pwd", "invcode", "publickey"}));
    EXPECT_EQ(body["invcode"], "12345");
    const auto made = accounts.account(QStringLiteral("carol"));
    ASSERT_TRUE(made.has_value());
    EXPECT_EQ(made->publicKey, QString::fromStdString(body["publickey"].get<std::string>()));
    ASSERT_TRUE(auth->loggedIn().get());
    EXPECT_EQ(auth->sn(), made->sn);
    // The key made for the name now belongs to the new sn.
    EXPECT_EQ(test::await(keys->state(QString(), made->sn)), SignKeyState::software);
    EXPECT_FALSE(reg->busy().get());

    // The server keeps the password as the page hashed it.
    EXPECT_EQ(made->verifier, QString::fromStdString(body["pwd"].get<std::string>()));
    EXPECT_TRUE(made->verifier.contains(QLatin1Char(':')));
}

TEST_F(GuideAuthTest, RegistrationWithoutASessionGoesBackToLoginAndTwoTapsPostOnce) {
    // The final reply names the account but carries no token.
    RegistrarController* reg = open<RegistrarController>();
    ASSERT_NO_FATAL_FAILURE(typeAccount(*reg, QStringLiteral("dave")));
    reg->passwordCtrl().text().setText(QStringLiteral("Fresh#2024"));
    reg->promotionCtrl().controller().setText(QStringLiteral("123"));
    reg->onRegister();
    // The second tap comes while the first is still running and must be ignored; the count of
    // posts below would reveal a second registration.
    reg->onRegister();
    EXPECT_TRUE(reg->busy().get());
    ASSERT_TRUE(test::spinUntil([&] { return !reg->busy().get(); }, 30000));
    // One opening post plus one for each answered step, so a plan with two steps gives 3. A second
    // registration would raise the total.
    EXPECT_EQ(posts("/auth/register"), 1 + stepUp.answered.size());
    // Calls the completion directly with a reply that has an sn but no token, the case in which
    // the page cannot sign in and returns to login.
    test::await(reg->onFinish(Json{{"sn", "777"}}));
    EXPECT_EQ(replaced.last(), QStringLiteral("/guide/login"));
}

TEST_F(GuideAuthTest, ResetStoresTheNewPasswordAndEndsOnLogin) {
    addAccount(QStringLiteral("erin"), QStringLiteral("Old#Pass1"));
    ResetPasswordController* reset = open<ResetPasswordController>();
    ASSERT_NO_FATAL_FAILURE(typeAccount(*reset, QStringLiteral("erin")));
    reset->pwdCtrl().text().setText(QStringLiteral("New#Pass2"));
    reset->confirmPwdCtrl().text().setText(QStringLiteral("New#Pass2"));
    test::await(reset->resetTask());
    ASSERT_EQ(stepUp.shown, 1);
    EXPECT_EQ(stepUp.requests[0].type, ValidateType::verifyForgetPwd);
    // Compared as a whole list, so the page must navigate exactly once.
    EXPECT_EQ(replaced, QStringList{QStringLiteral("/guide/login")});
    EXPECT_TRUE(toasts.contains(zk::tr(QStringLiteral("password_changed_relogin"))));
    EXPECT_FALSE(auth->loggedIn().get());

    // Signing in with the new password is the proof that the peer stored it; the account was
    // created with a different one.
    stepUp.password = QStringLiteral("New#Pass2");
    LoginController* login = open<LoginController>();
    ASSERT_NO_FATAL_FAILURE(typeAccount(*login, QStringLiteral("erin")));
    test::await(login->loginTask());
    EXPECT_TRUE(auth->loggedIn().get());
}

TEST_F(GuideAuthTest, FormChecksStopThePostsOnThePages) {
    LoginController* login = open<LoginController>();
    LoginView view(*login);
    view.show();
    QCoreApplication::processEvents();
    auto* input = view.findChild<QLineEdit*>();
    ASSERT_NE(input, nullptr);
    input->setText(QStringLiteral("alice"));
    // The agreement is not ticked: refused, nothing posted.
    view.loginButton()->click();
    auto* agreement = view.findChild<AgreementWidget*>();
    ASSERT_NE(agreement, nullptr);
    EXPECT_TRUE(agreement->showsError());
    // A phone number without a dialing code is refused by the account check.
    login->agreed().set(true);
    // The agreement is now accepted, so the account check is the only thing left that can refuse
    // this click.
    input->setText(QStringLiteral("0123456789"));
    view.loginButton()->click();
    QCoreApplication::processEvents();
    // Covers both clicks, the one without the agreement and the one with the bare phone number.
    EXPECT_EQ(posts("/auth/login"), 0);

    RegistrarController* reg = open<RegistrarController>();
    // Probes the length limits: an empty code is required, two characters are too few, and
    // thirteen, the upper limit, are still accepted.
    const struct {
        const char* typed;
        std::optional<QString> error;
    } codes[] = {
        {"", zk::tr(QStringLiteral("required"))},
        {"12", zk::tr(QStringLiteral("char_limit_lenth")) + QStringLiteral(" [3 - 13]")},
        {"1234567890123", std::nullopt},
    };
    for (const auto& c : codes)
        EXPECT_EQ(reg->promotionCtrl().textValid(QString::fromLatin1(c.typed)), c.error) << c.typed;

    ResetPasswordController* reset = open<ResetPasswordController>();
    // The confirmation is filled first, because the check of the new password compares against
    // what it holds at that moment.
    reset->confirmPwdCtrl().text().setText(QStringLiteral("Other#Pass3"));
    EXPECT_EQ(reset->pwdCtrl().onPasswordValid(QStringLiteral("New#Pass2")), zk::tr(QStringLiteral("newWithConfirmErr")));

    // On the page, the "differ" error under the new password goes once the confirmation agrees.
    ResetPasswordView resetView(*reset);
    resetView.show();
    const auto fields = resetView.findChildren<PasswordWidget*>();
    ASSERT_EQ(fields.size(), 2);
    // Removes the text set through the controller above, so that typing starts from an empty
    // confirmation.
    fields[1]->field()->lineEdit()->clear();
    // Sends real key events, so the field's error changes through the same path as a user's
    // typing.
    QTest::keyClicks(fields[0]->field()->lineEdit(), QStringLiteral("New#Pass2"));
    EXPECT_EQ(fields[0]->field()->shownError(), zk::tr(QStringLiteral("newWithConfirmErr")));
    QTest::keyClicks(fields[1]->field()->lineEdit(), QStringLiteral("New#Pass2"));
    EXPECT_EQ(fields[0]->field()->shownError(), std::nullopt);
}

TEST_F(GuideAuthTest, ReturnTargetsAndMoreSheetAnswers) {
    // The "then" of the login route becomes the after-login route only when it
    // is a page a sign-in may continue to; anything else clears an earlier one.
    Router router(AppPages::routes().front(), Registry::instance());
    // The registry gets a pointer to a local object, so the router has to be removed again before
    // this test ends.
    Registry::instance().bind<Router>(&router);
    struct Case {
        // Only the first row is accepted, with its blanks trimmed. A target starting with two
        // slashes looks like a path, but by URL rules it names another host.
        const char* then;
        std::optional<QString> expected;
    } cases[] = {
        {" /shop/product?id=7 ", QStringLiteral("/shop/product?id=7")},
        {"//evil.example/shop/product", std::nullopt},
        {"https://evil.example/shop/product", std::nullopt},
        {"/shop\\product", std::nullopt},
        {"/guide/registrar", std::nullopt},
        {"/home", std::nullopt},
        {"/nowhere", std::nullopt},
        {"/balance_transfer", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.then);
        // An earlier target is planted for each row, so an empty result shows that it was cleared
        // and not merely never set.
        auth->routes().setAfterLoginRoute(QStringLiteral("/im"));
        QUrlQuery query;
        query.addQueryItem(QStringLiteral("then"), QString::fromLatin1(c.then));
        router.replaceAll(QStringLiteral("/guide/login?") + query.toString(QUrl::FullyEncoded));
        // Confirms that the value survived encoding and routing unchanged, blanks included; the
        // trimming seen in the result therefore happens later, in the page.
        ASSERT_EQ(GuideLayoutController::currentThen(), QString::fromLatin1(c.then));
        open<LoginController>();
        EXPECT_EQ(auth->routes().afterLoginRoute(), c.expected);
    }
    // The pages opened in the loop are dropped before the router leaves the registry, so none of
    // them outlives it.
    pages.clear();
    Registry::instance().remove<Router>();

    LoginController* login = open<LoginController>();
    login->onMoreAnswer(QStringLiteral("google"));
    login->onMoreAnswer(QStringLiteral("walletlogin:paper"));  // no such kind: nothing
    login->onMoreAnswer(std::nullopt);
    // Three answers but exactly one toast: it belongs to google, as these deps have no sign-in
    // port, while the unknown wallet kind and the dismissed sheet stay silent.
    EXPECT_EQ(toasts, QStringList{zk::tr(QStringLiteral("oauth_unsupported"))});

    // The own-key wallet sign-in opens its page, only while both features are on.
    for (const bool walletOn : {true, false}) {
        SCOPED_TRACE(walletOn);
        QList<RouteId> opened;
        GuideAuthDeps d = deps();
        // wallet_login is on in both rounds and wallet only in the first, so the second round
        // shows that one feature alone does not open the page.
        d.featureOn = [walletOn](const QString& key) {
            return key == QLatin1String("wallet_login") || (walletOn && key == QLatin1String("wallet"));
        };
        d.openPage = [&opened](RouteId id) { opened << id; };
        LoginController walletLogin(std::move(d));
        walletLogin.onMoreAnswer(QStringLiteral("walletlogin:local"));
        EXPECT_EQ(opened, walletOn ? QList<RouteId>{RouteId::guideWalletLoginLocal} : QList<RouteId>{});
    }

    // The more sheet's provider answer runs the page's sign-in port; a wallet answer stays the page's.
    for (const char* answer : {"google", "walletlogin:local"}) {
        SCOPED_TRACE(answer);
        QStringList signedIn;
        QList<RouteId> opened;
        GuideAuthDeps d = deps();
        d.featureOn = [](const QString&) { return true; };
        d.openPage = [&opened](RouteId id) { opened << id; };
        d.moreSheet = [answer]() -> QCoro::Task<std::optional<QString>> { co_return QString::fromLatin1(answer); };
        d.oauthSignIn = [&signedIn](QString provider) -> QCoro::Task<> {
            signedIn << provider;
            co_return;
        };
        LoginController more(std::move(d));
        // Drops the unsupported message left by the google answer further up, which would
        // otherwise fail the check at the end of this loop.
        toasts.clear();
        more.openMore();
        const bool wallet = QLatin1String(answer).startsWith(QLatin1String(LoginController::kWalletPrefix));
        // openMore gives no result to wait on, so the test waits until either port was called and
        // then checks that it was the right one.
        ASSERT_TRUE(test::spinUntil([&] { return !signedIn.isEmpty() || !opened.isEmpty(); }));
        EXPECT_EQ(signedIn, wallet ? QStringList{} : QStringList{QStringLiteral("google")});
        EXPECT_EQ(opened, wallet ? QList<RouteId>{RouteId::guideWalletLoginLocal} : QList<RouteId>{});
        EXPECT_TRUE(toasts.isEmpty()) << "a page with a sign-in port never says it is unsupported";
    }

    // Each start of the login page starts the clean-up of an interrupted external-wallet sign-in.
    int sweeps = 0;
    GuideAuthDeps d = deps();
    d.walletSweep = [&sweeps]() -> QCoro::Task<> {
        ++sweeps;
        co_return;
    };
    LoginController swept(std::move(d));
    swept.onInit();
    // Checked without waiting: the sweep must have started by the time onInit returns, and since
    // it never suspends it has also finished.
    EXPECT_EQ(sweeps, 1);
}

}  // namespace
}  // namespace zk
