// The step-up dialog as the app puts it together: the composition root
// registers it and installs it in the lock screen's re-check, and a plan on
// "/device/logout" or "/user/applock-recheck" from the test peer opens the
// real dialog, which is driven by its controls until the server accepts.
#include "app/startup/ui/app_composition.h"

#include "app/startup/app_extensions.h"
#include "core/router/router.h"
#include "features/account/guide_auth/login_controller.h"
#include "features/wallet/setup/wallet_prelogin_stash.h"
#include "repositories/account/common/account_repository.h"
#include "routing/app_pages.h"
#include "routing/boot_state.h"

#include "core/kv_box.h"
#include "core/net/app_build.h"
#include "core/net/constants.h"
#include "core/net/network_util.h"
#include "core/registry.h"
#include "core/snackbar_util.h"
#include "features/account/device_security/device_page_context.h"
#include "features/account/screen_unlock/app_lock_recheck.h"
#include "features/account/step_up/ui/step_up_dialog.h"
#include "features/account/step_up/ui/validate_view.h"
#include "layout/ui/root_window.h"
#include "peer/auth_peer.h"
#include "peer/default_endpoints.h"
#include "peer/kex_peer.h"
#include "peer/test_peer.h"
#include "repositories/account/device/device_repository.h"
#include "services/account/app_lock/screen_unlock_session.h"
#include "support/composed_app_test.h"
#include "support/test_util.h"
#include "widgets/ui/app_text_field.h"
#include "widgets/ui/password_widget.h"
#include "widgets/ui/verify_code_widget.h"

#include <QDateTime>
#include <QTest>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace zk {
namespace {

class StepUpWiringTest : public test::ComposedAppTest {
protected:
    void installPeer() override {
        auth.scriptDemoPlans();
        auth.attachSealed(peer);
    }

    // The dialog shown now, once it is up.
    ValidateView* dialogView() {
        ValidateView* v = nullptr;
        EXPECT_TRUE(test::spinUntil([&] {
            auto* d = dynamic_cast<StepUpDialog*>(tryFind<StepUpVerifier>());
            v = d ? d->view() : nullptr;
            return v && v->isVisible() && v->findChild<QPushButton*>(QStringLiteral("step_up_submit"));
        }));
        return v;
    }
    // Answers the demo plan: any login password, then the authenticator code.
    void answerDemoPlan(const QString& path) {
        ValidateView* v = dialogView();
        ASSERT_NE(v, nullptr);
        v->flush();
        // The authenticator code comes first.
        auto* code = v->findChild<VerifyCodeWidget*>();
        ASSERT_NE(code, nullptr);
        code->field()->lineEdit()->setText(QString::fromLatin1(peer::AuthPeer::kDemoCode));
        v->findChild<QPushButton*>(QStringLiteral("step_up_submit"))->click();
        ASSERT_TRUE(test::spinUntil([&] { return !auth.toDo(path).contains(QStringLiteral("totpcode")); }, 15000));
        ASSERT_TRUE(test::spinUntil([&] { return v->findChild<PasswordWidget*>() != nullptr; }));
        v->findChild<PasswordWidget*>()->field()->lineEdit()->setText(QStringLiteral("Passw0rd!"));
        ASSERT_TRUE(test::spinUntil([&] {
            auto* b = v->findChild<QPushButton*>(QStringLiteral("step_up_submit"));
            return b && b->isEnabled();
        }));
        v->findChild<QPushButton*>(QStringLiteral("step_up_submit"))->click();
    }

    peer::AuthPeer auth{[] { return QDateTime::currentMSecsSinceEpoch(); }};
};

TEST_F(StepUpWiringTest, PlansOnDeviceLogoutAndTheLockRecheckOpenTheRealDialogAndFinish) {
    window = test::await(composeApp({}));
    ASSERT_NE(window, nullptr);
    auto* dialog = dynamic_cast<StepUpDialog*>(tryFind<StepUpVerifier>());
    ASSERT_NE(dialog, nullptr) << "the composition root registers the dialog";

    // Signing out another device: the device page's step-up rule.
    const Result refused = test::await(find<DeviceRepository>().logout(1));
    ASSERT_TRUE(refused.value() && refused.value()->is_object()) << refused.key().toStdString();
    DeviceInfoDeps deps;
    class NoChrome : public PageChrome {
        void enterPage() override {}
        void setTitle(const QString&) override {}
        void setActions(QList<ActionItem>) override {}
        void setLeadings(QList<ActionItem>) override {}
    } chrome;
    deps.chrome = &chrome;
    deps.stepUp = dialog;  // as the window phase hands the page the dialog
    DevicePageContext ctx(deps);
    bool loggedOut = false;
    StepUpVerifier::Completion done = [&loggedOut](Json value) -> QCoro::Task<> {
        loggedOut = value.value("ok", false);
        co_return;
    };
    auto logout = ctx.stepUp(refused, StepUpRequest::of(QStringLiteral("/device/logout"), Json{{"devicetype", 1}},
                                                        ValidateType::verifyUserSafe),
                             done, true);
    ASSERT_NO_FATAL_FAILURE(answerDemoPlan(QStringLiteral("/device/logout")));
    ASSERT_TRUE(test::spinUntil([&] { return !dialog->dialogOpen(); }, 15000));
    test::await(std::move(logout));
    EXPECT_TRUE(loggedOut);

    // The lock screen's re-check answers its plan through the same dialog. The
    // account is the one a saved session would bring back once the lock opens.
    class SavedAccount : public ScreenUnlockSession {
    public:
        QCoro::Task<> restoreSession() override { co_return; }
        QCoro::Task<bool> peekActiveSession() override { co_return true; }
        bool isLoggedIn() const override { return true; }
        QString activeSn() const override { return QStringLiteral("10001"); }
        QCoro::Task<> deleteAppLock(bool) override { co_return; }
        QCoro::Task<> deleteAppLockByUser() override { co_return; }
    } saved;
    AppLockRecheckDeps recheckDeps = find<AppLockRecheck>().deps();
    recheckDeps.session = &saved;
    AppLockRecheck recheck(recheckDeps);
    auto run = recheck.run(false);
    ASSERT_NO_FATAL_FAILURE(answerDemoPlan(QStringLiteral("/user/applock-recheck")));
    EXPECT_EQ(test::await(std::move(run)), RecheckResult::ok);
    EXPECT_FALSE(dialog->dialogOpen());
}

// The sign-in area's points as the composed app leaves them: the dialog and its
// wallet step filled, the device's vault, the stash of wallets made before
// login and the password sheet, and the sign-in pages built over them.
TEST_F(StepUpWiringTest, TheSignInPointsAreFilledAndThePagesBuiltOverThem) {
    window = test::await(composeApp({}));
    ASSERT_NE(window, nullptr);
    AppExtensions& ext = find<AppExtensions>();
    ASSERT_NE(ext.stepUp.verifier.get(), nullptr);
    EXPECT_EQ(ext.stepUp.verifier.get(), tryFind<StepUpVerifier>()) << "the areas that still ask the registry get the same dialog";
    EXPECT_EQ(ext.stepUp.unfilled(), QStringList());
    EXPECT_EQ(ext.wallet.unfilled(), QStringList());
    EXPECT_TRUE(ext.wallet.vault->supportsWalletSigning()) << "the device's vault signs";
    // The stash of wallets made before login is the vault's own.
    const QString staging = test::await(ext.wallet.stash->newStagingSn());
    EXPECT_TRUE(walletIsStagingSn(staging)) << staging.toStdString();
    test::await(ext.wallet.stash->discard(staging));

    window->show();
    ASSERT_TRUE(test::spinUntil([] { return bootState().bootGateReleased; }, 10000));
    Router& router = find<Router>();
    router.open(routePath(RouteId::guideLogin));
    ASSERT_TRUE(test::spinUntil([] { return tryFind<LoginController>() != nullptr; }))
        << router.currentLocation().toStdString();
    const GuideAuthDeps& deps = find<LoginController>().deps();
    EXPECT_EQ(deps.stepUp, ext.stepUp.verifier.get());
    EXPECT_EQ(deps.repo, tryFind<AccountRepository>());
    EXPECT_TRUE(deps.moreSheet && deps.featureOn && deps.reloadFeatures);
}

}  // namespace
}  // namespace zk

namespace zk {
namespace {

// The floating layers the app adds over the pages stay out of sight while they
// have nothing to show, before and after a toast: nothing of theirs covers the
// window's top-left corner.
TEST_F(StepUpWiringTest, FloatingLayersStayOutOfSightWhileTheyHaveNothingToShow) {
    window = test::await(composeApp({}));
    ASSERT_NE(window, nullptr);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    const QStringList layers{QStringLiteral("web_chrome_layer"), QStringLiteral("web_bubble_layer"),
                             QStringLiteral("chat_bubble_layer")};
    auto check = [&](const char* when) {
        QCoreApplication::processEvents();
        for (const QString& name : layers) {
            auto* layer = window->findChild<QWidget*>(name);
            ASSERT_NE(layer, nullptr) << name.toStdString();
            EXPECT_FALSE(layer->isVisible()) << name.toStdString() << " " << when;
            QWidget* corner = window->childAt(QPoint(10, 10));
            EXPECT_FALSE(corner && layer->isAncestorOf(corner)) << name.toStdString() << " " << when;
        }
    };
    ASSERT_NO_FATAL_FAILURE(check("at start"));
    find<SnackbarHost>().toast(QStringLiteral("hello"), 0);
    check("after a toast");
}

}  // namespace
}  // namespace zk
