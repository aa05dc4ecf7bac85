// The sign-in pages as the app puts them together, against the test peer's
// accounts: what a registration that did not finish leaves behind must not
// cost an account its device key at the next sign-in.
#include "app/startup/ui/app_composition.h"

#include "core/router/router.h"
#include "features/account/guide_auth/login_controller.h"
#include "features/account/guide_auth/registrar_controller.h"
#include "features/account/step_up/ui/step_up_dialog.h"
#include "features/account/step_up/ui/validate_view.h"
#include "layout/ui/root_window.h"
#include "peer/account_peer.h"
#include "peer/auth_peer.h"
#include "routing/app_pages.h"
#include "routing/boot_state.h"
#include "services/account/app_lock/app_lock_service.h"
#include "services/account/auth/auth_service.h"
#include "services/account/sign_keys/sign_key_store.h"
#include "support/composed_app_test.h"
#include "support/test_util.h"
#include "widgets/password_controller.h"
#include "widgets/form_field_controller.h"
#include "widgets/ui/app_text_field.h"
#include "widgets/ui/password_widget.h"
#include "widgets/ui/verify_code_widget.h"
#include "widgets/user_name_controller.h"

#include <QDateTime>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

namespace zk {
namespace {

class SigninWiringTest : public test::ComposedAppTest {
protected:
    // The secure store keeps its files under the home folder (the tests' data
    // folder): one of this test's own, so keys and lists sealed by another run's
    // app lock are not read.
    void SetUp() override {
        m_home = qgetenv("HOME");
        qputenv("HOME", QFile::encodeName(dir.path() + QStringLiteral("/home")));
        test::ComposedAppTest::SetUp();
    }
    void TearDown() override {
        test::ComposedAppTest::TearDown();
        qputenv("HOME", m_home);
    }
    void installPeer() override {
        plans.attachSealed(peer);
        accounts.install(peer);
        accounts.setCodeSink([](const QString&) {});
        accounts.setCaptcha(false);  // the plan asks for the mailed code and the password
    }

    // The app up, its window shown and past the boot gate, an app lock set (the
    // software keys are sealed with it).
    void start() {
        window = test::await(composeApp({}));
        ASSERT_NE(window, nullptr);
        test::await(find<AppLockService>().setPin(QStringLiteral("2580"), UnlockType::gesture));
        window->show();
        ASSERT_TRUE(test::spinUntil([] { return bootState().bootGateReleased; }, 10000));
    }
    template <typename Page>
    Page* openPage(RouteId route) {
        find<Router>().open(routePath(route));
        Page* page = nullptr;
        EXPECT_TRUE(test::spinUntil([&] { return (page = tryFind<Page>()) != nullptr; }));
        return page;
    }
    static void typeAccount(GuideAuthPage& page, const QString& text) {
        UserNameController& c = page.accountField()->controller();
        c.onUserNameChanged(text);
        ASSERT_FALSE(c.onUserNameValid(text).has_value());
    }
    ValidateView* dialogView() {
        ValidateView* v = nullptr;
        EXPECT_TRUE(test::spinUntil([&] {
            auto* d = dynamic_cast<StepUpDialog*>(tryFind<StepUpVerifier>());
            v = d ? d->view() : nullptr;
            return v && v->isVisible() && v->findChild<QPushButton*>(QStringLiteral("step_up_submit"));
        }, 15000));
        return v;
    }
    void submit(ValidateView* v) {
        ASSERT_TRUE(test::spinUntil([&] {
            auto* b = v->findChild<QPushButton*>(QStringLiteral("step_up_submit"));
            return b && b->isEnabled();
        }));
        v->findChild<QPushButton*>(QStringLiteral("step_up_submit"))->click();
    }

    peer::AuthPeer plans{[] { return QDateTime::currentMSecsSinceEpoch(); }};
    peer::AccountPeer accounts{plans};
    QByteArray m_home;
};

TEST_F(SigninWiringTest, ARegistrationThatDidNotFinishLeavesTheAccountsDeviceKeyAlone) {
    ASSERT_NO_FATAL_FAILURE(start());
    const QString sn = accounts.addAccount(QStringLiteral("alice"), test::await(peer::AccountPeer::verifierOf(QStringLiteral("Secret#123"))));
    SignKeyStore& keys = find<SignKeyStore>();
    // The key alice's account already has on this device.
    const QString trusted = test::await(keys.ensureKeyForSn(sn));
    ASSERT_FALSE(trusted.isEmpty());

    // Someone tries to register "alice" again: the server refuses, nothing finishes.
    RegistrarController* reg = openPage<RegistrarController>(RouteId::guideRegistrar);
    ASSERT_NE(reg, nullptr);
    ASSERT_NO_FATAL_FAILURE(typeAccount(*reg, QStringLiteral("alice")));
    reg->passwordCtrl().text().setText(QStringLiteral("Other#2024"));
    reg->promotionCtrl().controller().setText(QStringLiteral("123456"));
    test::await(reg->registerTask());
    EXPECT_EQ(peer.countFor(QStringLiteral("/api/v1/auth/register")), 1);
    EXPECT_EQ(test::await(keys.state(QStringLiteral("alice"), QStringLiteral("no-such-sn"))), SignKeyState::none)
        << "the key made for the registration is gone";

    // alice signs in through the real dialog: the mailed code, then her password.
    LoginController* login = openPage<LoginController>(RouteId::guideLogin);
    ASSERT_NE(login, nullptr);
    ASSERT_NO_FATAL_FAILURE(typeAccount(*login, QStringLiteral("alice")));
    login->agreed().set(true);
    login->onLogin();
    ValidateView* v = dialogView();
    ASSERT_NE(v, nullptr);
    v->flush();
    auto* code = v->findChild<VerifyCodeWidget*>();
    ASSERT_NE(code, nullptr);
    code->field()->lineEdit()->setText(accounts.lastCode(QStringLiteral("alice")));
    ASSERT_NO_FATAL_FAILURE(submit(v));
    ASSERT_TRUE(test::spinUntil([&] { v->flush(); return v->findChild<PasswordWidget*>() != nullptr; }, 15000));
    v->findChild<PasswordWidget*>()->field()->lineEdit()->setText(QStringLiteral("Secret#123"));
    ASSERT_NO_FATAL_FAILURE(submit(v));
    AuthService& auth = find<AuthService>();
    ASSERT_TRUE(test::spinUntil([&] { return auth.loggedIn().get(); }, 15000));
    EXPECT_EQ(auth.sn(), sn);

    // The account still signs with the key the server knows.
    EXPECT_EQ(test::await(keys.ensureKeyForSn(sn)).toStdString(), trusted.toStdString());
}

}  // namespace
}  // namespace zk
