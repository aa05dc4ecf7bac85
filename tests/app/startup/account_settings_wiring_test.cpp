// The account settings as a signed-in user reaches them, against the test
// peer's account settings: the deletion's three questions, a bind whose code
// goes to the new address, an unbind the rules refuse, a new trading PIN marked on the hub at once that
// pays while the old one is refused, and a new login password that signs out
// and is what the next sign-in checks.
#include "app/startup/ui/app_composition.h"
#include "app/startup/step_up_answer.h"

#include "core/controller/dialogs.h"
#include "core/keep_captures.h"
#include "crypto/pass_hasher.h"
#include "core/registry.h"
#include "core/router/router.h"
#include "features/account/settings/bind_controller.h"
#include "features/account/settings/password_controllers.h"
#include "features/account/settings/profile_controllers.h"
#include "features/account/settings/settings_controller.h"
#include "features/account/settings/username_controller.h"
#include "features/account/step_up/ui/step_up_dialog.h"
#include "features/account/step_up/ui/validate_view.h"
#include "page_parts/account/step_up/validate_controller.h"
#include "peer/account_peer.h"
#include "peer/account_settings_peer.h"
#include "peer/auth_peer.h"
#include "peer/balance_peer.h"
#include "repositories/money/balance/balance_repository.h"
#include "repositories/account/user/user_repository.h"
#include "routing/app_pages.h"
#include "routing/navigation.h"
#include "services/account/auth/accounts_service.h"
#include "services/account/auth/auth_service.h"
#include "services/money/balance/balance_api.h"
#include "services/money/balance/balance_send_flow.h"
#include "support/composed_app_test.h"
#include "support/manual_time.h"
#include "support/snackbar_recorder.h"
#include "support/test_util.h"
#include "widgets/ui/app_error_state.h"

#include <QDateTime>
#include <QLineEdit>
#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <utility>

#include <gtest/gtest.h>

namespace zk {
namespace {

// installPeer derives the demo account's verifier from this text and the tests give the same text
// to the loginpwd step, so both sides have to keep using one constant.
constexpr const char* kPassword = "Secret#123";

// Runs the composed app against four peers that live in the fixture, so a test can act through
// pages or controllers and then read what the server side holds. Tests start with
// composeSignedIn(sn) and then check HasFatalFailure, because a fatal assertion inside a helper
// returns from that helper alone and the test body would otherwise run on.
class AccountSettingsWiringTest : public test::ComposedAppTest {
protected:
    // The account's name decides what is bound at the start ("@": its e-mail).
    virtual QString accountName() const { return QStringLiteral("meitan"); }

    // The order matters: the verifier has to exist before addAccount takes it, and the sn that
    // addAccount returns is what the key exchange and the ledger are then given. accountName() is
    // called here rather than during construction, so a derived fixture's override takes effect.
    void installPeer() override {
        const QString verifier = test::await(peer::AccountPeer::verifierOf(QString::fromLatin1(kPassword)));
        // Each line the account peer prints is kept in printed, where the bind test checks which
        // address a code went to and takes the text for its failure message.
        accounts.setCodeSink([this](const QString& line) { printed << line; });
        sn = accounts.addAccount(accountName(), verifier);
        kex.setSessionSn(sn);
        accounts.install(peer);
        settings.install(peer);
        // Ties the two peers together: the ledger asks the settings peer for an account's PIN
        // verifier, so a PIN set through the settings page is the one a payment is checked
        // against. Without this link a payment could not show that a PIN change took effect.
        ledger.storedPin = [this](const QString& who) { return settings.tradeVerifierOf(who); };
        ledger.openDemoAccount(sn, QStringLiteral("Mei Tan"), QStringLiteral("135790"));
        ledger.openDemoAccount(QStringLiteral("10002"), QStringLiteral("Ann Lee"), QStringLiteral("246801"));
        ledger.install(peer);
    }

    // The registry knows the dialog by its StepUpVerifier interface, so the cast is needed to
    // reach dialogOpen() and controller(). The result is null when nothing is registered or when
    // the registered verifier is of another type.
    StepUpDialog* dialog() { return dynamic_cast<StepUpDialog*>(tryFind<StepUpVerifier>()); }

    // Waits for the open dialog to ask step, then answers it as its user would.
    void answer(const QString& step, const QString& value) {
        // Set afresh on each pass of the wait, since the dialog may open, or get its controller,
        // while the loop runs. The value left after a successful wait belongs to the dialog that
        // has the step open. A step that is listed but done does not match, so a step refused once
        // can be answered again under the same name.
        ValidateController* c = nullptr;
        ASSERT_TRUE(test::spinUntil([&] {
            StepUpDialog* d = dialog();
            c = d && d->dialogOpen() ? d->controller() : nullptr;
            if (!c) return false;
            for (const ValidateStep& s : c->stepList().get())
                if (s.name == step && !s.done) return true;
            return false;
        }, 10000)) << "no open step " << step.toStdString();
        // Each step name has its own input field. A name outside these three fills nothing and is
        // still submitted, so a new kind of step needs a line here. submitStep is awaited, so the
        // caller's next line runs after that task has finished.
        if (step == QLatin1String("loginpwd")) c->passwordText().set(value);
        if (step == QLatin1String("emailcode")) c->emailCodeText().set(value);
        if (step == QLatin1String("tradingpwd")) c->tradingText().set(value);
        test::await(c->submitStep(step));
    }

    // Opens route id and waits for its controller.
    template <typename C>
    C& openPage(RouteId id) {
        // The wait uses EXPECT because ASSERT cannot be used in a function that returns a value;
        // after a timeout find<C>() is still called. The wait also ends at once if a C from an
        // earlier visit is still registered, so a test that opens the same page twice must first
        // wait for the old controller to go.
        find<Router>().open(routePath(id));
        EXPECT_TRUE(test::spinUntil([] { return tryFind<C>() != nullptr; }, 10000));
        return find<C>();
    }

    void click(const QString& name) {
        // The null check comes through ASSERT, which ends this helper only. Callers wrap click in
        // ASSERT_NO_FATAL_FAILURE so that a missing button stops the test there instead of at a
        // later, less telling wait.
        auto* b = enabled<QPushButton>(name, 10000);
        ASSERT_NE(b, nullptr) << name.toStdString();
        b->click();
    }

    void shot(const QString& name) {
        // Without ZK_TEST_SHOTS this returns before any event is processed, so a test must not
        // count on shot to move the app forward. With it set, a few event passes let queued layout
        // and paint work run before the window is grabbed.
        if (qEnvironmentVariable("ZK_TEST_SHOTS").isEmpty()) return;
        for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
        window->grab().save(test::shotPath(name));
    }

    // What the app's own hasher makes of secret under the salt of verifier.
    QString hashedLike(const QString& secret, const QString& verifier) {
        // A verifier starts with its salt, up to the first colon: for "ab:cd" the salt passed on
        // is "ab". Hashing a secret under that salt gives back the whole verifier when the secret
        // is the right one, which is how the tests tell what was stored without seeing the plain
        // text.
        return test::await(find<AuthService>().userSafe().passHasher().hashWithSalt(secret, verifier.section(u':', 0, 0)));
    }

    // The declaration order of the peers is a dependency order: accounts holds on to plans,
    // settings takes both, and ledger takes the address of plans. Members are built top down and
    // destroyed bottom up, so plans has to stay first. Note the units: plans and settings get
    // milliseconds, ledger gets seconds.
    peer::AuthPeer plans{[] { return QDateTime::currentMSecsSinceEpoch(); }};
    peer::AccountPeer accounts{plans};
    peer::AccountSettingsPeer settings{accounts, plans, [] { return QDateTime::currentMSecsSinceEpoch(); }};
    peer::BalancePeer ledger{&plans, [] { return QDateTime::currentSecsSinceEpoch(); }};
    QString sn;
    QStringList printed;
};

// The hub's deletion with the questions answered by fakes, over the app's session and repository.
struct DeletionAnswers {
    // The defaults agree to everything and choose six months, so a test changes just the answer it
    // wants declined. An empty months stands for a period question closed without a choice.
    // notices and removed record what the deletion went on to do.
    bool confirm = true;
    bool wallet = true;
    std::optional<int> months = 6;
    QStringList notices;
    QStringList removed;
};

// The fakes hold a by reference, so the DeletionAnswers must outlive the controller and any
// deletion still running. stepUp is a function rather than a pointer, so the dialog is looked up
// when it is needed and a test can count how often it is asked for.
AccountSettingsDeps deletionDeps(DeletionAnswers& a, std::function<StepUpVerifier*()> stepUp) {
    AccountSettingsDeps deps;
    deps.users = &find<UserRepository>();
    deps.auth = &find<AuthService>();
    deps.stepUp = std::move(stepUp);
    // A coroutine lambda keeps its captures in the closure, not in the coroutine frame. This fake
    // and the next ones never suspend, and a QCoro task starts running when called, so they are
    // finished with a before the call returns.
    deps.ports.confirm = [&a](ConfirmDialogArgs) -> QCoro::Task<bool> { co_return std::as_const(a.confirm); };
    deps.confirmWalletRemoval = [&a](QString) -> QCoro::Task<bool> { co_return std::as_const(a.wallet); };
    deps.ports.pickDeletePeriod = [&a]() -> QCoro::Task<std::optional<int>> { co_return std::as_const(a.months); };
    deps.ports.notice = [&a](QString, QString text) -> QCoro::Task<> {
        a.notices << text;
        co_return;
    };
    // Unlike the fakes above, this one suspends while the account is removed, and the controller
    // that owns the closure may be gone by then. That is why it goes through keepCaptures. The sn
    // is recorded before the suspension, so removed shows the call even if the removal fails.
    deps.removeAccount = keepCaptures([&a](QString who) -> QCoro::Task<> {
        a.removed << who;
        co_await find<AccountsService>().removeAccount(who);
    });
    return deps;
}

// Each declined row refuses a different question while agreeing to the other two: first the
// confirmation, then the wallet removal, then the period. The accepted run follows in the same
// session, so its success also shows that the declined ones left the account usable.
TEST_F(AccountSettingsWiringTest, DeletionDeclinedAtAnyQuestionSendsNothingAndSixMonthsRemoves) {
    composeSignedIn(sn);
    if (HasFatalFailure()) return;
    const struct {
        bool confirm;
        bool wallet;
        std::optional<int> months;
    } declined[] = {{false, true, 6}, {true, false, 6}, {true, true, std::nullopt}};
    for (const auto& row : declined) {
        DeletionAnswers a;
        a.confirm = row.confirm;
        a.wallet = row.wallet;
        a.months = row.months;
        SettingsController c(deletionDeps(a, [this] { return dialog(); }));
        test::await(c.deleteAccountTask());
        // Checked for each row, because a refusal has to leave the controller as it was: no period
        // chosen and the busy flag down, even when the first two questions were already agreed to.
        EXPECT_EQ(c.deleteMonths(), 0);
        EXPECT_FALSE(c.deleting().get());
    }
    // Counted once after the loop, so the zero covers all three refusals together.
    EXPECT_EQ(settings.posts(QStringLiteral("/user/delete-account")), 0);

    DeletionAnswers a;
    auto c = std::make_unique<SettingsController>(deletionDeps(a, [this] { return dialog(); }));
    // The task is held rather than awaited, since it cannot end until the login password step is
    // answered below. Awaiting it here would block on a question that nobody answers. It runs up
    // to its first suspension inside the call, so deleting() is already true on the next line.
    auto deleting = c->deleteAccountTask();
    EXPECT_TRUE(c->deleting().get());
    ASSERT_NO_FATAL_FAILURE(answer(QStringLiteral("loginpwd"), QString::fromLatin1(kPassword)));
    test::await(std::move(deleting));
    EXPECT_EQ(settings.of(sn).deletedMonths, 6);
    ASSERT_EQ(a.notices.size(), 1);
    EXPECT_TRUE(a.notices[0].contains(u'6')) << a.notices[0].toStdString();
    EXPECT_EQ(a.removed, QStringList{sn});
    EXPECT_FALSE(find<AuthService>().isLoggedIn());
    EXPECT_FALSE(c->deleting().get());
}

// The hub may close while the deletion's first post is out: what ends the deletion was taken
// before the post, so the late reply reads nothing of the freed page.
TEST_F(AccountSettingsWiringTest, AHubClosedWhileTheDeletionPostsIsLeftAlone) {
    composeSignedIn(sn);
    if (HasFatalFailure()) return;
    DeletionAnswers a;
    int askedStepUp = 0;
    // Counts each time the deletion asks for the dialog, which lets the test tell "never asked"
    // from "asked and got nothing".
    auto c = std::make_unique<SettingsController>(deletionDeps(a, [&] {
        ++askedStepUp;
        return dialog();
    }));
    auto deleting = c->deleteAccountTask();
    // Makes sure the deletion is really under way before the controller is freed; if it had ended
    // already, the reset below would prove nothing.
    ASSERT_TRUE(c->deleting().get());
    c.reset();
    test::await(std::move(deleting));
    // The post itself did go out. What must not follow is the rest of the deletion: no step-up, no
    // notice, no account removal, and the user stays signed in.
    EXPECT_EQ(settings.posts(QStringLiteral("/user/delete-account")), 1);
    EXPECT_EQ(askedStepUp, 0) << "no step-up is asked for a page that went";
    EXPECT_TRUE(a.notices.isEmpty());
    EXPECT_TRUE(a.removed.isEmpty());
    EXPECT_TRUE(find<AuthService>().isLoggedIn());
}

TEST_F(AccountSettingsWiringTest, BindCodeGoesToTheNewAddress) {
    composeSignedIn(sn);
    if (HasFatalFailure()) return;
    find<Router>().open(routePath(RouteId::mainSettings));
    ASSERT_NE(shown<QWidget>(QStringLiteral("settings_row_email"), 10000), nullptr);
    ASSERT_NE(shown<QWidget>(QStringLiteral("antiphish_remind"), 5000), nullptr);
    // The marks follow the server's record once the hub has read it: nothing bound yet.
    ASSERT_TRUE(test::spinUntil([] { return !find<SettingsController>().hasEmail().get(); }, 10000));
    EXPECT_FALSE(find<SettingsController>().hasMobile().get());
    shot(QStringLiteral("settings-01-hub"));

    auto& page = openPage<BindEmailController>(RouteId::mainBindEmail);
    // Waits for the read to finish first, because bound() being false before that would say
    // nothing about the server's record.
    ASSERT_TRUE(test::spinUntil([&] { return page.loaded().get(); }, 10000));
    EXPECT_FALSE(page.bound().get());
    page.accountText().setText(QStringLiteral("new@zemko.test"));
    ASSERT_NE(shown<QWidget>(QStringLiteral("bind_view")), nullptr);
    shot(QStringLiteral("settings-02-bind-email"));
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("bind_confirm")));
    // The bind is posted before any question is answered, so the count reaches one here and the
    // step-up dialog follows from the reply.
    ASSERT_TRUE(test::spinUntil([&] { return settings.posts(QStringLiteral("/user/bind-email")) == 1; }))
        << page.bindTarget().toStdString();
    ASSERT_NO_FATAL_FAILURE(answer(QStringLiteral("loginpwd"), QString::fromLatin1(kPassword)));
    // The dialog's send goes to the new address, never to the account's name.
    auto* send = shown<QToolButton>(QStringLiteral("verify_code_send"), 10000);
    ASSERT_NE(send, nullptr);
    // The code exists only after this click. The test reads it from the peer under the new
    // address, so a code sent anywhere else would leave lastCode empty and time out the wait.
    send->click();
    ASSERT_TRUE(test::spinUntil([&] { return !accounts.lastCode(QStringLiteral("new@zemko.test")).isEmpty(); }, 10000))
        << printed.join(u'|').toStdString();
    EXPECT_TRUE(printed.last().startsWith(QStringLiteral("code email new@zemko.test ")));
    ASSERT_NO_FATAL_FAILURE(answer(QStringLiteral("emailcode"), accounts.lastCode(QStringLiteral("new@zemko.test"))));
    ASSERT_TRUE(test::spinUntil([&] { return page.bound().get(); }, 10000));
    EXPECT_EQ(page.boundValue().get(), QStringLiteral("new@zemko.test"));
    EXPECT_EQ(settings.of(sn).email, QStringLiteral("new@zemko.test"));
    EXPECT_TRUE(find<AuthService>().userSafe().hasEmail());
    // The input is emptied once the bind succeeds; the address is then shown through boundValue().
    EXPECT_TRUE(page.accountText().value().isEmpty());
}

// Same fixture with an account named by an e-mail address, which makes that address bound from the
// start and gives the unbind test something to unbind.
class AccountSettingsByEmailTest : public AccountSettingsWiringTest {
protected:
    QString accountName() const override { return QStringLiteral("mei@zemko.test"); }
};

TEST_F(AccountSettingsByEmailTest, RuleRefusedUnbindPostsNothing) {
    composeSignedIn(sn);
    if (HasFatalFailure()) return;
    QStringList toasts;
    // Set up before the click, since toasts are collected as they are shown.
    test::onToast([&toasts](const QString& text, int) { toasts << text; });
    // The hub reads the account's bindings from the server.
    find<Router>().open(routePath(RouteId::mainSettings));
    ASSERT_TRUE(test::spinUntil([] { return !find<AuthService>().userSafe().hasMobile(); }, 10000));
    ASSERT_TRUE(find<AuthService>().userSafe().hasEmail());
    ASSERT_NE(shown<QWidget>(QStringLiteral("settings_row_email"), 10000), nullptr);
    auto& page = openPage<BindEmailController>(RouteId::mainBindEmail);
    ASSERT_TRUE(test::spinUntil([&] { return page.loaded().get() && page.bound().get(); }, 10000));
    shot(QStringLiteral("settings-03-bound-email"));
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("bind_confirm")));
    // The account has an e-mail but no mobile, and the refusal appears as this toast. The two
    // checks after it show that the rule is applied on the device: nothing was posted and no
    // step-up dialog opened.
    ASSERT_TRUE(test::spinUntil([&] { return toasts.contains(zk::tr(QStringLiteral("unbind_email_needs_method"))); }))
        << toasts.join(u'|').toStdString() << " binds " << UserBinds::text(find<AuthService>().userSafe().binds).toStdString();
    EXPECT_EQ(settings.posts(QStringLiteral("/user/unbind-email")), 0);
    EXPECT_FALSE(dialog()->dialogOpen());
}

TEST_F(AccountSettingsWiringTest, TheHubMarksTheTradingPinAsSoonAsItIsSet) {
    composeSignedIn(sn);
    if (HasFatalFailure()) return;
    find<Router>().open(routePath(RouteId::mainSettings));
    // Looks the row up again on each call, with no wait of its own, so a row rebuilt by the hub is
    // not judged through an old pointer. A missing row counts as unmarked, which is why the test
    // fetches the row once more after waiting for the mark to be absent.
    const auto marked = [&] {
        QWidget* row = shown<QWidget>(QStringLiteral("settings_row_trading_password"), 0);
        QWidget* done = row ? row->findChild<QWidget*>(QStringLiteral("list_row_done")) : nullptr;
        return done && done->isVisible();
    };
    QWidget* row = shown<QWidget>(QStringLiteral("settings_row_trading_password"), 10000);
    ASSERT_NE(row, nullptr);
    // The hub reads the bindings from the server: no PIN yet, no mark.
    ASSERT_TRUE(test::spinUntil([] { return !find<AuthService>().userSafe().hasTrade(); }, 10000));
    EXPECT_TRUE(test::spinUntil([&] { return !marked(); }, 10000));
    row = shown<QWidget>(QStringLiteral("settings_row_trading_password"), 10000);
    ASSERT_NE(row, nullptr);
    // Sends a real mouse click near the left edge at half height, so the row's own mouse handling
    // opens the page rather than a direct route call.
    QTest::mouseClick(row, Qt::LeftButton, {}, QPoint(40, row->height() / 2));
    ASSERT_TRUE(test::spinUntil([] { return tryFind<TradingPasswordController>() != nullptr; }, 10000));
    auto& page = find<TradingPasswordController>();
    page.tdPwdController().text().setText(QStringLiteral("246810"));
    page.confirmTdPwdController().text().setText(QStringLiteral("246810"));
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("password_confirm")));
    ASSERT_NO_FATAL_FAILURE(answer(QStringLiteral("loginpwd"), QString::fromLatin1(kPassword)));
    // Back on the hub, without a restart or another visit.
    ASSERT_TRUE(test::spinUntil([&] { return currentRouteName() == routePath(RouteId::mainSettings) && marked(); }, 10000))
        << currentRouteName().toStdString();
    shot(QStringLiteral("settings-15-hub-trading-set"));
}

TEST_F(AccountSettingsWiringTest, PinChangedUnderStepUpPaysAndTheOldOneIsRefused) {
    composeSignedIn(sn);
    if (HasFatalFailure()) return;
    auto& page = openPage<TradingPasswordController>(RouteId::mainTradingPassword);
    page.tdPwdController().text().setText(QStringLiteral("246810"));
    page.confirmTdPwdController().text().setText(QStringLiteral("246810"));
    shot(QStringLiteral("settings-04-trading-password"));
    // The PIN is a secret: both fields show bullets.
    for (const char* name : {"trading_new", "trading_confirm"}) {
        // The named widget wraps the input, so the echo mode has to be read from the QLineEdit
        // inside it.
        auto* field = shown<QWidget>(QString::fromLatin1(name), 20000);
        ASSERT_NE(field, nullptr) << name;
        auto* edit = field->findChild<QLineEdit*>();
        ASSERT_NE(edit, nullptr) << name;
        EXPECT_EQ(edit->echoMode(), QLineEdit::Password) << name;
    }
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("password_confirm")));
    ASSERT_NO_FATAL_FAILURE(answer(QStringLiteral("loginpwd"), QString::fromLatin1(kPassword)));
    ASSERT_TRUE(test::spinUntil([&] { return !settings.tradeVerifierOf(sn).isEmpty(); }, 10000));
    const QString stored = settings.tradeVerifierOf(sn);
    // Only a verifier under a salt of its own left the device.
    EXPECT_FALSE(stored.contains(QStringLiteral("246810")));
    // The salt must not be the fixed nonce of the peer; the next line then shows that the new PIN
    // under the stored salt gives exactly the stored verifier.
    EXPECT_NE(stored.section(u':', 0, 0), QString::fromLatin1(peer::AuthPeer::kTradeNonce));
    EXPECT_EQ(hashedLike(QStringLiteral("246810"), stored), stored);
    ASSERT_TRUE(test::spinUntil([] { return find<AuthService>().userSafe().hasTrade(); }));

    // A payment: the old PIN is refused, the new one pays.
    const BalanceApi api = BalanceApi::over(&find<BalanceRepository>(), dialog());
    const BalancePeerLookup payee = test::await(api.lookup(QStringLiteral("10002")));
    ASSERT_TRUE(payee.first);
    BalanceSendHooks hooks;
    // The hooks are needed to build the flow, yet the send hook has to read the flow's asset and
    // payee. The pointer breaks that circle: it is filled right after construction, and send is
    // not reached until submit() runs.
    BalanceSendFlow* flowAt = nullptr;
    // The amount is in the asset's smallest unit: 1500 with the two decimals set below is 15.00
    // MYR.
    hooks.checkForm = []() -> std::optional<BigInt> { return BigInt(1500); };
    hooks.sendRemark = [] { return QStringLiteral("lunch"); };
    hooks.send = [&api, &flowAt](BigInt value, QString idem) {
        return api.transfer(value, flowAt->asset().get()->asset, flowAt->asset().get()->decimals, idem,
                            flowAt->payee().get()->realname, flowAt->payee().get()->sn, QStringLiteral("lunch"), 1);
    };
    hooks.sendNav = [](RouteId, std::any) {};
    BalanceSendFlow flow{hooks};
    flowAt = &flow;
    flow.setPayee(payee.peer);
    BalanceAsset myr = BalanceAsset::placeholder(QStringLiteral("MYR"));
    myr.decimals = 2;
    flow.setAsset(myr);
    ASSERT_TRUE(flow.prepareConfirm());
    auto sending = flow.submit();
    // The old PIN goes first. Waiting for transferSteps to reach 1 proves the ledger has handled
    // that answer; without the wait, zero committed transfers could just mean that nothing had
    // arrived yet. The same payment then goes through with the new PIN, so exactly one transfer is
    // committed.
    test::answerStepUpCode(QStringLiteral("135790"));
    ASSERT_TRUE(test::spinUntil([&] { return ledger.transferSteps == 1; }, 10000));
    EXPECT_EQ(ledger.transfersCommitted(), 0);
    test::answerStepUpCode(QStringLiteral("246810"));
    const auto settled = test::await(std::move(sending));
    ASSERT_TRUE(settled.has_value());
    EXPECT_EQ(ledger.transfersCommitted(), 1);
}

// A PIN once set is changed only with the old one: the server's plan asks for it after the
// login password, and a wrong old PIN changes nothing.
TEST_F(AccountSettingsWiringTest, ASetPinIsChangedOnlyWithTheOldOne) {
    composeSignedIn(sn);
    if (HasFatalFailure()) return;
    // Fills both fields with the same PIN, confirms and answers the login password. A fatal
    // failure in here leaves the lambda only, so both calls below are followed by a check of their
    // own.
    const auto change = [&](const QString& pin) {
        auto& page = openPage<TradingPasswordController>(RouteId::mainTradingPassword);
        page.tdPwdController().text().setText(pin);
        page.confirmTdPwdController().text().setText(pin);
        ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("password_confirm")));
        answer(QStringLiteral("loginpwd"), QString::fromLatin1(kPassword));
    };
    ASSERT_NO_FATAL_FAILURE(change(QStringLiteral("246810")));
    ASSERT_TRUE(test::spinUntil([&] { return !settings.tradeVerifierOf(sn).isEmpty(); }, 10000));
    const QString first = settings.tradeVerifierOf(sn);
    // The first page's controller must be gone before the page is opened again, or openPage would
    // find it at once and the new PIN would be typed into a page that is closing.
    ASSERT_TRUE(test::spinUntil([] { return tryFind<TradingPasswordController>() == nullptr; }, 10000));

    change(QStringLiteral("975310"));
    if (HasFatalFailure()) return;
    // The wrong PIN leaves the step open, so the next answer finds the same step and tries again
    // with the right one. In between, the stored verifier must still be the first one.
    ASSERT_NO_FATAL_FAILURE(answer(QStringLiteral("tradingpwd"), QStringLiteral("135791")));
    EXPECT_EQ(settings.tradeVerifierOf(sn), first) << "a wrong old PIN";
    ASSERT_NO_FATAL_FAILURE(answer(QStringLiteral("tradingpwd"), QStringLiteral("246810")));
    ASSERT_TRUE(test::spinUntil([&] { return settings.tradeVerifierOf(sn) != first; }, 10000));
    const QString second = settings.tradeVerifierOf(sn);
    EXPECT_EQ(hashedLike(QStringLiteral("975310"), second), second);
}

TEST_F(AccountSettingsWiringTest, PasswordChangeSignsOutAndTheNewOneSignsIn) {
    composeSignedIn(sn);
    if (HasFatalFailure()) return;
    // Copied before the change, so both the verifier and its salt can be compared afterwards. A
    // new salt shows that the password was hashed afresh and not under the old one.
    const QString old = accounts.accountBySn(sn)->verifier;
    auto& page = openPage<LoginPasswordController>(RouteId::mainLoginPassword);
    page.pwdController().text().setText(QStringLiteral("Better#456"));
    page.confirmPwdController().text().setText(QStringLiteral("Better#456"));
    shot(QStringLiteral("settings-05-login-password"));
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("password_confirm")));
    ASSERT_NO_FATAL_FAILURE(answer(QStringLiteral("loginpwd"), QString::fromLatin1(kPassword)));
    ASSERT_TRUE(test::spinUntil([] { return !find<AuthService>().isLoggedIn(); }, 10000));
    const QString fresh = accounts.accountBySn(sn)->verifier;
    ASSERT_NE(fresh, old);
    EXPECT_NE(fresh.section(u':', 0, 0), old.section(u':', 0, 0));
    // The next sign-in's plan salts with the new verifier, which only the new password meets.
    EXPECT_EQ(hashedLike(QStringLiteral("Better#456"), fresh), fresh);
    EXPECT_NE(hashedLike(QString::fromLatin1(kPassword), fresh), fresh);
    // The sign-in's plan now salts with the new verifier and takes only it.
    peer::SealedCall login;
    // Calls the account peer directly, without the app. Naming the account alone returns the plan,
    // whose pwdnonce has to be the salt of the new verifier.
    login.body = Json{{"account", "meitan"}};
    const Json first = accounts.answer(QStringLiteral("/auth/login"), login, peer).map;
    ASSERT_EQ(first["value"]["pwdnonce"], toStd(fresh.section(u':', 0, 0)));
    Json step{{"account", "meitan"}, {"stepname", "loginpwd"}};
    // The old password is hashed under the new salt on purpose: the salt is right, so the refusal
    // can come only from the password itself.
    step["stepvalue"] = toStd(hashedLike(QString::fromLatin1(kPassword), fresh));
    login.body = step;
    EXPECT_EQ(accounts.answer(QStringLiteral("/auth/login"), login, peer).map["key"], "verify.wrong_answer");
}

// Signing out on purpose is no lost session: the calls the sign-out cuts
// short say nothing, and no error is shown.
TEST_F(AccountSettingsWiringTest, ADeliberateSignOutShowsNoError) {
    composeSignedIn(sn);
    if (HasFatalFailure()) return;
    QStringList failures;
    test::onToast([&failures](const QString& text, int kind) {
        if (kind < 0) failures << text;  // a warning, error or failure
    });
    find<Router>().open(routePath(RouteId::mainSettings));
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("settings_logout")));
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("confirm_dialog_ok")));
    ASSERT_TRUE(test::spinUntil([] { return !find<AuthService>().isLoggedIn(); }, 10000));
    ASSERT_TRUE(test::spinUntil([] { return currentRouteName() == routePath(RouteId::guideLogin); }, 10000))
        << currentRouteName().toStdString();
    // Delivers what is still queued after the login page appears, so a late error toast from a
    // call cut short is caught before the list is checked.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    EXPECT_TRUE(failures.isEmpty()) << failures.join(u'|').toStdString();
}

// A page whose read fails offers to try again instead of loading for ever,
// and the retry brings the page.
TEST_F(AccountSettingsWiringTest, AFailedReadShowsARetryThatLoadsThePage) {
    struct Case {
        RouteId route;
        const char* read;
        const char* failed;
        const char* loaded;  // a widget of the loaded page
    };
    const Case cases[] = {
        {RouteId::mainBindEmail, "/user/get-bind-state", "bind_load_failed", "bind_confirm"},
        {RouteId::mainBindTotp, "/user/get-bind-state", "bind_load_failed", "bind_confirm"},
        {RouteId::mainUsername, "/user/get-username", "username_load_failed", "username_confirm"},
    };
    composeSignedIn(sn);
    if (HasFatalFailure()) return;
    bool down = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(routePath(c.route).toStdString());
        const QString read = QString::fromLatin1(c.read);
        // The handler outlives this pass of the loop, so read, a local of the pass, is captured by
        // value, while down is captured by reference because the test flips it between the failure
        // and the retry. With down false the call goes to the settings peer as usual.
        peer.onSealedCall(QStringLiteral("/api/v1") + read, [this, read, &down](const peer::SealedCall& call) {
            if (down) return peer::SealedReply::failure(ResponseCode::abnormalState, QStringLiteral("server.busy"),
                                                        QStringLiteral("try later"));
            return settings.answer(read, call);
        });
        down = true;
        find<Router>().open(routePath(c.route));
        auto* failed = shown<AppLoadFailState>(QString::fromLatin1(c.failed), 10000);
        ASSERT_NE(failed, nullptr);
        // A missing error state gives null here and fails the assertion, instead of being
        // dereferenced.
        auto* retry = failed->findChild<AppErrorState*>() ? failed->findChild<AppErrorState*>()->retryButton() : nullptr;
        ASSERT_NE(retry, nullptr);
        if (c.route == RouteId::mainBindEmail) shot(QStringLiteral("settings-13-bind-load-failed"));
        // Has to come before the click, or the retry would be refused like the first read.
        down = false;
        retry->click();
        EXPECT_NE(shown<QWidget>(QString::fromLatin1(c.loaded), 10000), nullptr);
        find<Router>().back();
        // The first two cases use the same widget names, so the old page has to leave the top
        // before the next case looks for its failure state.
        ASSERT_TRUE(test::spinUntil([&] { return find<Router>().top()->path != routePath(c.route); }));
    }
}

TEST_F(AccountSettingsWiringTest, UserNameCooldownCountsDownOnTheClockAndThenAllowsTheChange) {
    composeSignedIn(sn);
    if (HasFatalFailure()) return;
    settings.seedCooldown(sn, 3);
    // The controller is built directly with this hand-driven clock, so the three seconds seeded
    // above pass by advance() and the test does not sleep.
    test::ManualTime time;
    AccountSettingsDeps deps;
    deps.users = &find<UserRepository>();
    deps.auth = &find<AuthService>();
    deps.time = time.source();
    UsernameController c(deps);
    test::await(c.loadTask());
    ASSERT_TRUE(c.loaded().get());
    EXPECT_EQ(c.username().get(), QStringLiteral("user") + sn);
    EXPECT_FALSE(c.canChange().get());
    EXPECT_FALSE(c.nextTime().get().isEmpty());
    EXPECT_EQ(c.nameText().value(), c.username().get());
    // While it cools down a new name is not even posted.
    c.nameText().setText(QStringLiteral("meitan2"));
    test::await(c.confirmTask());
    EXPECT_EQ(settings.posts(QStringLiteral("/user/update-username")), 0);
    // Each pass checks first and then moves the clock by one second: 00:00:03, 00:00:02, 00:00:01,
    // with the change still barred. The third advance brings the remainder to zero, after which
    // the text is empty and the change is allowed.
    for (const char* left : {"00:00:03", "00:00:02", "00:00:01"}) {
        EXPECT_EQ(c.remainText(), QString::fromLatin1(left));
        EXPECT_FALSE(c.canChange().get());
        time.advance(1000);
    }
    EXPECT_TRUE(c.canChange().get());
    EXPECT_EQ(c.remainText(), QString());
    EXPECT_TRUE(c.nextTime().get().isEmpty());
    // A refresh keeps what the user typed.
    test::await(c.loadTask());
    EXPECT_EQ(c.nameText().value(), QStringLiteral("meitan2"));
}

TEST_F(AccountSettingsWiringTest, ProfileAndPhraseReachTheHeaderAndTheHub) {
    composeSignedIn(sn);
    if (HasFatalFailure()) return;
    find<Router>().open(routePath(RouteId::mainSettings));
    ASSERT_NE(shown<QWidget>(QStringLiteral("antiphish_remind"), 10000), nullptr);
    // The reminder opens the phrase's page; the profile is saved on top of it.
    auto* remind = enabled<QAbstractButton>(QStringLiteral("antiphish_remind_action"), 5000);
    ASSERT_NE(remind, nullptr);
    remind->click();
    ASSERT_TRUE(test::spinUntil([] { return tryFind<AntiPhishController>() != nullptr; }, 10000));
    // This reference is used again after the profile page has come and gone. That works because
    // the profile opens on top of the phrase's page and does not replace it.
    auto& phrase = find<AntiPhishController>();
    auto& profile = openPage<ProfileController>(RouteId::mainProfile);
    profile.nameCtrl().controller().setText(QStringLiteral("Mei Tan"));
    shot(QStringLiteral("settings-06-profile"));
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("profile_confirm")));
    ASSERT_TRUE(test::spinUntil([] { return !tryFind<ProfileController>(); }, 10000));
    EXPECT_EQ(settings.of(sn).name, QStringLiteral("Mei Tan"));
    // The phrase's page, built before the save, shows the new name in its header.
    EXPECT_TRUE(test::spinUntil([&] {
        // Searches the whole window by object name, since what matters is the header of the page
        // underneath, which was built with the old name and has to update in place.
        for (QWidget* page : window->findChildren<QWidget*>(QStringLiteral("antiphish_view")))
            for (QLabel* name : page->findChildren<QLabel*>(QStringLiteral("settings_header_name")))
                if (name->text() == QStringLiteral("Mei Tan")) return true;
        return false;
    }, 60000));

    phrase.antiPhishController().controller().setText(QStringLiteral("blue kettle"));
    shot(QStringLiteral("settings-07-antiphish"));
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("antiphish_confirm")));
    ASSERT_NO_FATAL_FAILURE(answer(QStringLiteral("loginpwd"), QString::fromLatin1(kPassword)));
    ASSERT_TRUE(test::spinUntil([] { return !tryFind<AntiPhishController>(); }, 10000));
    EXPECT_EQ(settings.of(sn).antiphish, QStringLiteral("blue kettle"));
    // Back on the hub: no reminder, and the row has its mark.
    ASSERT_TRUE(test::spinUntil([&] { return find<SettingsController>().hasAntiPhish().get(); }, 10000));
    // shown is called with no wait and null means that the reminder is not visible; the
    // surrounding wait repeats the look until it has gone.
    EXPECT_TRUE(test::spinUntil([&] { return shown<QWidget>(QStringLiteral("antiphish_remind"), 0) == nullptr; }));
}

}  // namespace
}  // namespace zk
