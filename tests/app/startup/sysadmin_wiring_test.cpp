// The account administration as a system administrator reaches it in the
// composed app against the staff peer: the list paged and searched, a staff
// account created through the real step-up dialog and handed over, the
// clipboard emptied on manual time and when the sheet closes, the login locks
// page filing a release; the new account's first sign-in through the login
// dialog landing on its set-up; and the refusals of the role-10 and non-staff accounts.
#include "app/startup/ui/app_composition.h"

#include "app/startup/step_up_answer.h"
#include "core/registry.h"
#include "core/router/router.h"
#include "core/translator.h"
#include "features/account/guide_auth/login_controller.h"
#include "features/account/step_up/ui/step_up_dialog.h"
#include "features/account/step_up/ui/validate_view.h"
#include "features/staff/sysadmin/ui/sys_users_view.h"
#include "models/staff/admin/sys_user.h"
#include "page_parts/staff/kit/ui/admin_paged_list_view.h"
#include "page_parts/staff/kit/ui/save_action.h"
#include "peer/account_peer.h"
#include "peer/admin_peer.h"
#include "peer/auth_peer.h"
#include "peer/flow_peer.h"
#include "peer/flow_peer_forms.h"
#include "peer/im_keys_peer.h"
#include "peer/sysadmin_peer.h"
#include "routing/app_pages.h"
#include "routing/navigation.h"
#include "widgets/ui/app_filter_group.h"
#include "widgets/ui/app_text_field.h"
#include "services/account/auth/auth_service.h"
#include "services/account/authenticator/authenticator_account.h"
#include "services/account/authenticator/authenticator_store.h"
#include "services/account/authenticator/totp_util.h"
#include "services/clipboard/clipboard_guard.h"
#include "support/banner_log.h"
#include "support/composed_app_test.h"
#include "support/snackbar_recorder.h"
#include "support/manual_time.h"
#include "support/test_util.h"
#include "widgets/ui/password_widget.h"
#include "widgets/ui/verify_code_widget.h"
#include "widgets/user_name_controller.h"

#include <QDateTime>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace zk {
namespace {

class SysadminWiringTest : public test::ComposedAppTest {
protected:
    void installPeer() override {
        auth.attachSealed(peer);
        accounts.setCodeSink([](const QString&) {});
        accounts.setCaptcha(false);
        accounts.install(peer);
        admin.install(peer, &accounts);
        sysadmin.install(peer);
        peer::FlowFormsPeer::seedCatalogue(flow);
        flow.install(peer);
        sysadmin.attach(flow);
        sysadmin.seedDemo(QStringLiteral("c2FsdHNhbHQ=:aGFzaGhhc2g="));
        adminSn = sysadmin.addStaff(QStringLiteral("sysop"), QStringLiteral("Sys Op"), QStringLiteral("c2FsdA==:aGFzaA=="),
                                    {peer::AdminPeer::kSysadminRole, peer::AdminPeer::kStaffRole}).sn;
        operatorSn = sysadmin.addStaff(QStringLiteral("operator"), QStringLiteral("Operator"), QStringLiteral("c2FsdA==:aGFzaA=="),
                                       {peer::AdminPeer::kStaffRole}).sn;
        plainSn = accounts.addAccount(QStringLiteral("plain"), QStringLiteral("c2FsdA==:aGFzaA=="), false);
        keys.install(peer);
    }

    void start(const QString& sn) {
        kex.setSessionSn(sn);
        composeSignedInWithRoles(sn, admin.rolesOf(sn));
    }

    void shot(const QString& name) {
        if (qEnvironmentVariable("ZK_TEST_SHOTS").isEmpty()) return;
        // A notice of the sign-in's dropped home requests would cover the bar: the picture waits it out.
        ASSERT_TRUE(test::spinUntil([&] { return shown<QLabel>(QStringLiteral("snackbar_message"), 0) == nullptr; }, 10000));
        for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
        window->grab().save(test::shotPath(name));
    }

    AdminPagedListView* openList() {
        find<Router>().open(routePath(RouteId::adminSysUsers));
        return shown<AdminPagedListView>(QStringLiteral("sys_users_list"), 10000);
    }

    // The clipboard guard of the session on manual time, over a clipboard of the test's own.
    void manualClipboard() {
        auto& guard = find<ClipboardGuard>();
        guard.setTimerFactory(time.source().oneShot);
        guard.setForeground({});
        guard.setClipboard({[this]() -> std::optional<QString> { return board; }, [this](const QString& t) { board = t; }});
    }

    // Fills the creation page and creates through the step-up dialog; the handover sheet once it shows.
    QWidget* createStaff(const QString& uname, QList<qint64> roles) {
        SaveAction* save = fillCreatePage(uname, roles);
        if (!save) return nullptr;
        save->click();
        test::answerStepUpCode(QString::fromLatin1(peer::AuthPeer::kDemoCode));
        return shown<QWidget>(QStringLiteral("sys_handover_sheet"), 15000);
    }

    // Fills the creation page; its create action once it may be pressed.
    SaveAction* fillCreatePage(const QString& uname, QList<qint64> roles) {
        auto* create = shown<QToolButton>(QStringLiteral("sys-user-create"), 10000);
        if (!create) return nullptr;
        create->click();
        auto* field = shown<QLineEdit>(QStringLiteral("uname"), 10000);
        if (!field) return nullptr;
        QTest::keyClicks(field, uname);
        for (qint64 id : roles) {
            auto* chip = shown<AppFilterChip>(QStringLiteral("role-chip-") + QString::number(id));
            if (!chip) return nullptr;
            chip->click();
            EXPECT_TRUE(chip->isSelected()) << id;
        }
        // The chips are labelled by the list's role names once they are in.
        EXPECT_TRUE(test::spinUntil([&] {
            auto* chip = shown<AppFilterChip>(QStringLiteral("role-chip-2"));
            return chip && chip->label() != QStringLiteral("#2");
        }));
        shot(QStringLiteral("sysadmin-02-create"));
        if (HasFatalFailure()) return nullptr;
        auto* save = shown<SaveAction>(QStringLiteral("sys_create_btn"));
        if (!save || !test::spinUntil([&] { return save->hasAction() && save->isEnabled(); })) return nullptr;
        // A buffer of the test's own: the page zero-fills the shared one when the handover goes.
        const QString shownText = shown<QLabel>(QStringLiteral("generated-pwd"))->text();
        generated = QString(shownText.constData(), shownText.size());
        return save;
    }

    // The login page and its step-up dialog as a person goes through them: the
    // account, the mailed code, then the password.
    void signInThroughLogin(const QString& account, const QString& password) {
        find<Router>().open(routePath(RouteId::guideLogin));
        LoginController* login = nullptr;
        ASSERT_TRUE(test::spinUntil([&] { return (login = tryFind<LoginController>()) != nullptr; }, 10000));
        UserNameController& name = login->accountField()->controller();
        name.onUserNameChanged(account);
        ASSERT_FALSE(name.onUserNameValid(account).has_value());
        login->agreed().set(true);
        login->onLogin();
        ValidateView* v = nullptr;
        ASSERT_TRUE(test::spinUntil([&] {
            auto* d = dynamic_cast<StepUpDialog*>(tryFind<StepUpVerifier>());
            v = d ? d->view() : nullptr;
            return v && v->isVisible() && v->findChild<QPushButton*>(QStringLiteral("step_up_submit"));
        }, 15000));
        const QPointer<ValidateView> view(v);
        const auto submit = [&] {
            QPushButton* b = nullptr;
            ASSERT_TRUE(test::spinUntil([&] {
                b = view ? view->findChild<QPushButton*>(QStringLiteral("step_up_submit")) : nullptr;
                return b && b->isEnabled();
            }));
            b->click();
        };
        view->flush();
        auto* code = view->findChild<VerifyCodeWidget*>();
        ASSERT_NE(code, nullptr);
        code->field()->lineEdit()->setText(accounts.lastCode(account));
        ASSERT_NO_FATAL_FAILURE(submit());
        ASSERT_TRUE(test::spinUntil([&] {
            if (view) view->flush();
            return view && view->findChild<PasswordWidget*>() != nullptr;
        }, 15000));
        view->findChild<PasswordWidget*>()->field()->lineEdit()->setText(password);
        submit();
    }

    test::ManualTime time{QDateTime::currentMSecsSinceEpoch()};
    QString board;
    QString generated;
    peer::AuthPeer auth{[] { return QDateTime::currentMSecsSinceEpoch(); }};
    peer::AccountPeer accounts{auth};
    peer::AdminPeer admin;
    peer::SysadminPeer sysadmin{accounts, admin, auth, [this] { return time.clock.nowMs(); }};
    peer::FlowPeer flow{&admin, &auth, [] { return QDateTime::currentMSecsSinceEpoch(); }};
    peer::ImKeysPeer keys;
    QString adminSn;
    QString operatorSn;
    QString plainSn;
};

TEST_F(SysadminWiringTest, TheListPagesEveryAccountAndFindsOneBySerialNumber) {
    ASSERT_NO_FATAL_FAILURE(start(adminSn));
    AdminPagedListView* list = openList();
    ASSERT_NE(list, nullptr);
    const int total = sysadmin.count();  // the super administrator and the staff; plain users are not listed
    ASSERT_TRUE(test::spinUntil([&] { return list->rowCount() == AdminPagedState<SysUser>::kPageSize; }, 10000));
    ASSERT_NO_FATAL_FAILURE(shot(QStringLiteral("sysadmin-01-list")));
    // Scrolled to the end until no page is in flight any more: every account once.
    ASSERT_TRUE(test::spinUntil([&] {
        list->verticalScrollBar()->setValue(list->verticalScrollBar()->maximum());
        return list->rowCount() >= total && list->foot() == AdminPagedListView::Foot::end;
    }, 15000)) << list->rowCount();
    EXPECT_EQ(list->rowCount(), total);
    const QList<Json> pages = sysadmin.bodies.value(QStringLiteral("/admin/sys/user/list"));
    ASSERT_GE(pages.size(), 3);
    EXPECT_EQ(pages.first().value("after", -1), 0);

    const QString locked = accounts.account(QStringLiteral("staff04"))->sn;
    auto* search = shown<QLineEdit>(QStringLiteral("sn-search"));
    ASSERT_NE(search, nullptr);
    // Kept as typed and refused with the box's error: never read as another account's number.
    QTest::keyClicks(search, QStringLiteral("a-") + locked + QStringLiteral(" "));
    EXPECT_EQ(search->text(), QStringLiteral("a-") + locked + QStringLiteral(" "));
    QTest::keyClick(search, Qt::Key_Return);
    ASSERT_TRUE(toastShown(zk::tr(QStringLiteral("search_id_bad"), {{QStringLiteral("n"), QStringLiteral("19")}})));
    EXPECT_TRUE(sysadmin.bodies.value(QStringLiteral("/admin/sys/user/get")).isEmpty());
    search = shown<QLineEdit>(QStringLiteral("sn-search"));  // looked up again after the wait
    ASSERT_NE(search, nullptr);
    search->clear();
    QTest::keyClicks(search, locked);
    QTest::keyClick(search, Qt::Key_Return);
    ASSERT_TRUE(test::spinUntil([&] { return !sysadmin.bodies.value(QStringLiteral("/admin/sys/user/get")).isEmpty(); }, 10000));
    EXPECT_EQ(sysadmin.bodies.value(QStringLiteral("/admin/sys/user/get")).first().value("sn", qint64(0)), locked.toLongLong());
}

TEST_F(SysadminWiringTest, ACreationSendsSortedRolesAndAVerifierAndTheHandoverLeavesNoCopyBehind) {
    ASSERT_NO_FATAL_FAILURE(start(adminSn));
    ASSERT_NE(openList(), nullptr);
    manualClipboard();
    QWidget* sheet = createStaff(QStringLiteral("newbie_1"), {15, 2, 11});
    ASSERT_NE(sheet, nullptr);
    ASSERT_NO_FATAL_FAILURE(shot(QStringLiteral("sysadmin-03-handover")));
    const Json body = sysadmin.bodies.value(QStringLiteral("/admin/sys/user/create")).last();
    EXPECT_EQ(body["roles"], Json::array({2, 11, 15}));
    EXPECT_EQ(body["uname"], "newbie_1");
    const QString sent = QString::fromStdString(body.value("password", std::string()));
    ASSERT_FALSE(generated.isEmpty());
    EXPECT_FALSE(sent.isEmpty());
    EXPECT_EQ(sent.indexOf(generated), -1) << "the password leaves only hashed";
    EXPECT_EQ(QString::fromStdString(body.dump()).indexOf(generated), -1);
    const auto made = accounts.account(QStringLiteral("newbie_1"));
    ASSERT_TRUE(made.has_value());
    EXPECT_EQ(made->verifier, sent);
    EXPECT_EQ(sysadmin.user(made->sn)->roles, (QList<int>{2, 11, 15}));

    // Copied, the handover leaves the clipboard after 60 s.
    auto* copy = shown<QPushButton>(QStringLiteral("sys_handover_copy"));
    ASSERT_NE(copy, nullptr);
    copy->click();
    EXPECT_NE(board.indexOf(generated), -1);
    time.advance(ClipboardGuard::kDefaultDelayMs - 1);
    EXPECT_NE(board.indexOf(generated), -1);
    time.advance(1);
    EXPECT_TRUE(board.isEmpty());

    // Copied again, it goes at once when the sheet closes; the list then shows the new account.
    copy->click();
    EXPECT_FALSE(board.isEmpty());
    shown<QPushButton>(QStringLiteral("sys_handover_done"))->click();
    EXPECT_TRUE(board.isEmpty());
    ASSERT_TRUE(test::spinUntil([&] { return shown<QWidget>(QStringLiteral("sys_handover_sheet"), 0) == nullptr; }));
    EXPECT_TRUE(test::spinUntil([&] { return shown<QWidget>(QStringLiteral("sys_user_create_page"), 0) == nullptr; }));
    EXPECT_TRUE(currentRouteName().startsWith(routePath(RouteId::adminSysUsers))) << currentRouteName().toStdString();
    // The list starts again from its first page.
    ASSERT_TRUE(test::spinUntil([&] { return sysadmin.bodies.value(QStringLiteral("/admin/sys/user/list")).size() >= 2; }, 10000));
    EXPECT_EQ(sysadmin.bodies.value(QStringLiteral("/admin/sys/user/list")).last().value("after", -1), 0);
}

// The account is made but the answer is lost on the way. Nothing on the page
// can look the new account up, so it says the outcome is not known, keeps the
// password it made on show, offers no second creation and hands nothing over.
TEST_F(SysadminWiringTest, ACreationWhoseAnswerIsLostLocksThePageAndKeepsItsPassword) {
    ASSERT_NO_FATAL_FAILURE(start(adminSn));
    ASSERT_NE(openList(), nullptr);
    SaveAction* save = fillCreatePage(QStringLiteral("newbie_3"), {2, 11});
    ASSERT_NE(save, nullptr);
    save->click();
    ASSERT_NO_FATAL_FAILURE(test::awaitStepUpCode());
    peer.dropNextReply(QStringLiteral("/api/v1/admin/sys/user/create"));
    test::answerStepUpCode(QString::fromLatin1(peer::AuthPeer::kDemoCode));
    auto* notice = shown<QWidget>(QStringLiteral("sys_create_unknown"), 15000);
    ASSERT_NE(notice, nullptr);
    ASSERT_NO_FATAL_FAILURE(shot(QStringLiteral("sysadmin-08-create-unknown")));
    EXPECT_TRUE(accounts.account(QStringLiteral("newbie_3")).has_value()) << "made on the server";
    EXPECT_FALSE(save->hasAction()) << "a second creation is offered";
    EXPECT_EQ(shown<QWidget>(QStringLiteral("sys_handover_sheet"), 0), nullptr);
    auto* pwd = shown<QLabel>(QStringLiteral("generated-pwd"), 0);
    ASSERT_NE(pwd, nullptr);
    EXPECT_EQ(pwd->text(), generated);
    // The form takes no more input; the password can still be copied, not drawn again.
    auto* uname = shown<QLineEdit>(QStringLiteral("uname"), 0);
    ASSERT_NE(uname, nullptr);
    EXPECT_FALSE(uname->isEnabled());
    auto* again = shown<QWidget>(QStringLiteral("pwd-regenerate"), 0);
    ASSERT_NE(again, nullptr);
    EXPECT_FALSE(again->isEnabled());
    auto* copy = shown<QWidget>(QStringLiteral("pwd-copy"), 0);
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(copy->isEnabled());
    EXPECT_EQ(sysadmin.bodies.value(QStringLiteral("/admin/sys/user/create")).size(), 2) << "the first post and the verified one";
}

// The account is made and the connection closes before any byte of the
// answer: the creation reached the server once, so no copy is refused as a
// taken name; the page says the outcome is not known, once.
TEST_F(SysadminWiringTest, ACreationWhoseConnectionClosesIsMadeOnceAndNotKnown) {
    ASSERT_NO_FATAL_FAILURE(start(adminSn));
    ASSERT_NE(openList(), nullptr);
    SaveAction* save = fillCreatePage(QStringLiteral("newbie_4"), {2, 11});
    ASSERT_NE(save, nullptr);
    save->click();
    ASSERT_NO_FATAL_FAILURE(test::awaitStepUpCode());
    QStringList toasts;
    test::onToast([&toasts](const QString& text, int) { toasts << text; });
    const QString create = QStringLiteral("/api/v1/admin/sys/user/create");
    peer.closeNextReply(create);
    test::answerStepUpCode(QString::fromLatin1(peer::AuthPeer::kDemoCode));
    ASSERT_NE(shown<QWidget>(QStringLiteral("sys_create_unknown"), 15000), nullptr);
    EXPECT_TRUE(accounts.account(QStringLiteral("newbie_4")).has_value()) << "made on the server";
    EXPECT_EQ(peer.countFor(create), 2) << "the first post and the verified one, each once";
    EXPECT_EQ(shown<QWidget>(QStringLiteral("sys_handover_sheet"), 0), nullptr);
    EXPECT_FALSE(toasts.contains(QStringLiteral("This user name is taken."))) << toasts.join(QLatin1Char('|')).toStdString();
    EXPECT_FALSE(toasts.contains(zk::tr(QStringLiteral("unable_connect")))) << "the same loss said twice";
}

// The role chips of the creation page read, and are as wide as, the names the role list gives.
TEST_F(SysadminWiringTest, EachRoleChipOfTheCreationPageShowsItsRolesName) {
    ASSERT_NO_FATAL_FAILURE(start(adminSn));
    ASSERT_NE(openList(), nullptr);
    auto* create = shown<QToolButton>(QStringLiteral("sys-user-create"), 10000);
    ASSERT_NE(create, nullptr);
    create->click();
    const QList<std::pair<int, QString>> roles = {
        {2, QStringLiteral("System administrator")}, {10, QStringLiteral("Operations staff")},
        {11, QStringLiteral("Auditor")},             {12, QStringLiteral("Customer service")},
        {13, QStringLiteral("Finance")},             {14, QStringLiteral("Risk control")},
        {15, QStringLiteral("Content review")},      {16, QStringLiteral("Operations lead")}};
    for (const auto& [id, name] : roles) {
        AppFilterChip* chip = nullptr;
        ASSERT_TRUE(test::spinUntil([&] {
            chip = shown<AppFilterChip>(QStringLiteral("role-chip-") + QString::number(id), 0);
            return chip && chip->shownLabel() == name;
        }, 10000)) << id << " reads \"" << (chip ? chip->shownLabel() : QString()).toStdString() << '"';
        EXPECT_GE(chip->sizeHint().width(), QFontMetrics(chip->font()).horizontalAdvance(name)) << id;
    }
}

TEST_F(SysadminWiringTest, TheCreatedAccountSignsInWithItsOneTimePasswordAndLandsOnItsSetUp) {
    ASSERT_NO_FATAL_FAILURE(start(adminSn));
    ASSERT_NE(openList(), nullptr);
    manualClipboard();
    ASSERT_NE(createStaff(QStringLiteral("newbie_2"), {2, 11}), nullptr);
    ASSERT_FALSE(generated.isEmpty());
    shown<QPushButton>(QStringLiteral("sys_handover_done"))->click();
    ASSERT_TRUE(test::spinUntil([&] { return shown<QWidget>(QStringLiteral("sys_handover_sheet"), 0) == nullptr; }));
    const QString made = accounts.account(QStringLiteral("newbie_2"))->sn;

    // The administrator signs out; the next key exchanges are a guest's.
    kex.setSessionSn({});
    AuthService& auth = find<AuthService>();
    test::await(auth.logout(std::nullopt));
    ASSERT_FALSE(auth.loggedIn().get());

    signInThroughLogin(QStringLiteral("newbie_2"), generated);
    if (HasFatalFailure()) return;
    ASSERT_TRUE(test::spinUntil([&] { return auth.loggedIn().get(); }, 15000));
    EXPECT_EQ(auth.sn(), made);
    EXPECT_GT(auth.setupDeadline().get(), 0);
    ASSERT_TRUE(test::spinUntil([] {
        return !bootState().shellSwitching && currentRouteName() == routePath(RouteId::accountSetup);
    }, 15000)) << currentRouteName().toStdString();

    // The set-up: a password of its own, then the authenticator's code; home, and the next sign-in is plain.
    const QString chosen = QStringLiteral("Chosen#Pass7");
    auto* pwd = shown<QLineEdit>(QStringLiteral("setup-pwd"), 10000);
    ASSERT_NE(pwd, nullptr);
    QTest::keyClicks(pwd, chosen);
    QTest::keyClicks(shown<QLineEdit>(QStringLiteral("setup-pwd2")), chosen + QLatin1Char(' '));
    EXPECT_NE(shown<QWidget>(QStringLiteral("setup_pwd_match_unmet")), nullptr);
    EXPECT_FALSE(shown<QPushButton>(QStringLiteral("setup_next"))->isEnabled());
    QTest::keyClick(shown<QLineEdit>(QStringLiteral("setup-pwd2")), Qt::Key_Backspace);
    ASSERT_NO_FATAL_FAILURE(shot(QStringLiteral("setup-01-password")));
    auto* next = enabled<QPushButton>(QStringLiteral("setup_next"));
    ASSERT_NE(next, nullptr);
    next->click();
    ASSERT_NE(shown<QWidget>(QStringLiteral("setup_qr"), 10000), nullptr);
    // The key copied goes through the clipboard guard: off after 60 s, and at once when the page goes.
    const QString secret = shown<QLabel>(QStringLiteral("setup_secret"))->text().remove(QLatin1Char(' '));
    ASSERT_FALSE(secret.isEmpty());
    shown<QToolButton>(QStringLiteral("setup_copy"))->click();
    EXPECT_EQ(board, secret);
    time.advance(ClipboardGuard::kDefaultDelayMs - 1);
    EXPECT_EQ(board, secret);
    time.advance(1);
    EXPECT_TRUE(board.isEmpty());
    shown<QToolButton>(QStringLiteral("setup_copy"))->click();
    EXPECT_EQ(board, secret);
    // Added to the app's own authenticator under the account's number, whose code the input offers.
    shown<QPushButton>(QStringLiteral("setup_totp_add_local"))->click();
    EXPECT_TRUE(test::spinUntil([&] {
        for (const AuthenticatorAccount& a : find<AuthenticatorStore>().accounts().get())
            if (a.sn == made) return true;
        return false;
    }, 10000));
    const auto finishWith = [&](const QString& text) {
        auto* code = shown<QWidget>(QStringLiteral("setup_totp_card"))->findChild<VerifyCodeWidget*>();
        ASSERT_NE(code, nullptr);
        code->field()->lineEdit()->setText(text);
        auto* finish = enabled<QPushButton>(QStringLiteral("setup_finish"), 10000);
        ASSERT_NE(finish, nullptr);
        finish->click();
    };
    // The step-ups' fixed demo code is no code of this key: refused, and the page stays.
    finishWith(QString::fromLatin1(peer::AuthPeer::kDemoCode));
    if (HasFatalFailure()) return;
    ASSERT_TRUE(test::spinUntil([&] { return sysadmin.user(made)->setupFails == 1; }, 15000));
    EXPECT_EQ(currentRouteName(), routePath(RouteId::accountSetup));
    // Past the key's life on the server's clock its code is refused as expired, and the page shows a new key.
    time.advance(peer::SysadminPeer::kSetupSecretMs + 1);
    finishWith(TotpUtil::generate(secret, time.clock.nowMs()));
    if (HasFatalFailure()) return;
    QString fresh;
    ASSERT_TRUE(test::spinUntil([&] {
        auto* key = shown<QLabel>(QStringLiteral("setup_secret"), 0);
        fresh = key ? key->text().remove(QLatin1Char(' ')) : QString();
        return !fresh.isEmpty() && fresh != secret;
    }, 15000));
    EXPECT_EQ(sysadmin.user(made)->setupFails, 1);
    // A code of the key the page shows, as an authenticator computes it on the server's clock.
    auto* code = shown<QWidget>(QStringLiteral("setup_totp_card"))->findChild<VerifyCodeWidget*>();
    ASSERT_NE(code, nullptr);
    code->field()->lineEdit()->setText(TotpUtil::generate(fresh, time.clock.nowMs()));
    ASSERT_NO_FATAL_FAILURE(shot(QStringLiteral("setup-02-authenticator")));
    finishWith(TotpUtil::generate(fresh, time.clock.nowMs()));
    if (HasFatalFailure()) return;
    ASSERT_TRUE(test::spinUntil([] { return !bootState().shellSwitching && currentRouteName().startsWith(QStringLiteral("/home")); },
                                15000))
        << currentRouteName().toStdString();
    EXPECT_EQ(auth.setupDeadline().get(), 0);
    EXPECT_EQ(sysadmin.user(made)->deadlineMs, 0);
    EXPECT_TRUE(board.isEmpty());
    test::await(auth.logout(std::nullopt));
    signInThroughLogin(QStringLiteral("newbie_2"), chosen);
    if (HasFatalFailure()) return;
    ASSERT_TRUE(test::spinUntil([&] { return auth.loggedIn().get(); }, 15000));
    EXPECT_EQ(auth.setupDeadline().get(), 0);
    EXPECT_TRUE(test::spinUntil([] { return !bootState().shellSwitching && currentRouteName().startsWith(QStringLiteral("/home")); },
                                15000))
        << currentRouteName().toStdString();
}

TEST_F(SysadminWiringTest, APlainStaffMemberSeesTheServersRefusalAsTheAccessLockedState) {
    ASSERT_NO_FATAL_FAILURE(start(operatorSn));
    ASSERT_NE(openList(), nullptr);
    EXPECT_NE(shown<QWidget>(QStringLiteral("app_denied_state"), 10000), nullptr);
    EXPECT_EQ(shown<QWidget>(QStringLiteral("app_error_retry"), 0), nullptr);
    EXPECT_GT(admin.refusalsOf(operatorSn), 0);
    EXPECT_EQ(sysadmin.writes, 0);
}

TEST_F(SysadminWiringTest, ASignedInNonStaffAccountSeesTheRefusalPageAndPostsNothing) {
    ASSERT_NO_FATAL_FAILURE(start(plainSn));
    const int before = admin.refusalsOf(plainSn);
    for (RouteId route : {RouteId::adminSysUsers, RouteId::adminAttempt}) {
        find<Router>().open(routePath(route));
        ASSERT_TRUE(test::spinUntil([] { return currentRouteName().startsWith(QStringLiteral("/feature_off")); }, 10000))
            << currentRouteName().toStdString();
        if (route == RouteId::adminSysUsers) ASSERT_NO_FATAL_FAILURE(shot(QStringLiteral("sysadmin-05-refusal")));
        find<Router>().open(routePath(RouteId::home));
        ASSERT_TRUE(test::spinUntil([] { return currentRouteName().startsWith(QStringLiteral("/home")); }, 10000));
    }
    EXPECT_EQ(admin.refusalsOf(plainSn), before);
    EXPECT_TRUE(sysadmin.bodies.isEmpty());
}

// A number no account can have is refused with the box's error on both pages
// that look an account up: never sent, never dropped without a word.
TEST_F(SysadminWiringTest, BothLookupBoxesRefuseANumberNoAccountCanHave) {
    ASSERT_NO_FATAL_FAILURE(start(adminSn));
    const QString refused = zk::tr(QStringLiteral("search_id_bad"), {{QStringLiteral("n"), QStringLiteral("19")}});
    const struct Box {
        RouteId route;
        const char* field;
        const char* path;
    } boxes[] = {
        {RouteId::adminSysUsers, "sn-search", "/admin/sys/user/get"},
        {RouteId::adminAttempt, "attempt-sn", "/admin/sys/attempt/status"},
    };
    test::BannerLog banners;
    for (const Box& box : boxes) {
        find<Router>().open(routePath(box.route));
        for (const char* typed : {"0", "000", "9223372036854775808", "9999999999999999999"}) {
            SCOPED_TRACE(std::string(box.field) + " " + typed);
            const qsizetype told = banners.messages().count(refused);
            auto* input = shown<QLineEdit>(QString::fromLatin1(box.field), 10000);
            ASSERT_NE(input, nullptr);
            input->clear();
            QTest::keyClicks(input, QString::fromLatin1(typed));
            QTest::keyClick(input, Qt::Key_Return);
            ASSERT_TRUE(test::spinUntil([&] { return banners.messages().count(refused) > told; }, 10000));
            input = shown<QLineEdit>(QString::fromLatin1(box.field));  // looked up again after the wait
            ASSERT_NE(input, nullptr);
            EXPECT_EQ(input->text(), QString::fromLatin1(typed));
            EXPECT_TRUE(sysadmin.bodies.value(QString::fromLatin1(box.path)).isEmpty());
        }
    }
}

TEST_F(SysadminWiringTest, TheLocksPageShowsALockedAccountAndFilesARelease) {
    ASSERT_NO_FATAL_FAILURE(start(adminSn));
    find<Router>().open(routePath(RouteId::adminAttempt));
    auto* input = shown<QLineEdit>(QStringLiteral("attempt-sn"), 10000);
    ASSERT_NE(input, nullptr);
    const QString locked = accounts.account(QStringLiteral("staff04"))->sn;
    // "+" and a comma stay as typed and are refused: the page asks about no account.
    QTest::keyClicks(input, QStringLiteral("+") + locked + QStringLiteral(",1"));
    EXPECT_EQ(input->text(), QStringLiteral("+") + locked + QStringLiteral(",1"));
    shown<QToolButton>(QStringLiteral("attempt-query"))->click();
    ASSERT_TRUE(toastShown(zk::tr(QStringLiteral("search_id_bad"), {{QStringLiteral("n"), QStringLiteral("19")}})));
    EXPECT_EQ(shown<QWidget>(QStringLiteral("lock-1"), 0), nullptr);
    input = shown<QLineEdit>(QStringLiteral("attempt-sn"));  // looked up again after the wait
    ASSERT_NE(input, nullptr);
    input->clear();
    QTest::keyClicks(input, locked);
    shown<QToolButton>(QStringLiteral("attempt-query"))->click();
    ASSERT_NE(shown<QWidget>(QStringLiteral("lock-1"), 10000), nullptr);
    EXPECT_NE(shown<QWidget>(QStringLiteral("setup-totp")), nullptr);
    EXPECT_NE(shown<QWidget>(QStringLiteral("dev-2")), nullptr);
    auto* ask = test::enabledIn<QPushButton>(shown<QWidget>(QStringLiteral("lock-1")), QStringLiteral("attempt-action"), 10000);
    ASSERT_NE(ask, nullptr);
    ASSERT_NO_FATAL_FAILURE(shot(QStringLiteral("sysadmin-04-attempts")));
    const int before = flow.instances.size();
    ask->click();
    // The form opens with the row's account and lock; the reason is the staff member's.
    auto* reason = shown<AppTextField>(QStringLiteral("unl_reason"), 10000);
    ASSERT_NE(reason, nullptr);
    EXPECT_EQ(shown<AppTextField>(QStringLiteral("unl_sn"))->controller().value(), locked);
    reason->controller().setText(QStringLiteral("Locked out after a password change."));
    auto* submit = enabled<QPushButton>(QStringLiteral("flow_form_submit"), 10000);
    ASSERT_NE(submit, nullptr);
    submit->click();
    ASSERT_TRUE(test::spinUntil([&] { return flow.instances.size() > before; }, 15000));
    const peer::FlowPeer::Instance& filed = flow.instances.first();
    EXPECT_EQ(filed.biztype, QStringLiteral("login_unlock"));
    const Json form = filed.data.value("unlock", Json::object());  // the data under its form's code
    EXPECT_EQ(form.value("sn", qint64(0)), locked.toLongLong()) << filed.data.dump();
    EXPECT_EQ(form.value("kind", -1), 1);
    EXPECT_NE(shown<QWidget>(QStringLiteral("lock-1"), 10000), nullptr);  // the section stays as it was
}

}  // namespace
}  // namespace zk
