// The create-wallet page as the app composes it, against the device's real
// vault and the test peer's wallet module: a create run to the end registers
// four addresses the peer verified; a page left before the words were checked
// leaves no wallet behind; without the risk flag this desktop vault sends the
// page to the software-wallet notice; the wallet ports get the password sheet.
#include "app/startup/app_extensions.h"
#include "app/startup/ui/app_composition.h"
#include "core/registry.h"
#include "core/translator.h"
#include "features/wallet/setup/ui/register_wallet_setup_pages.h"
#include "features/wallet/setup/ui/wallet_setup_parts.h"
#include "features/wallet/setup/wallet_create_controller.h"
#include "layout/main_layout_controller.h"
#include "layout/ui/root_window.h"
#include "support/snackbar_recorder.h"
#include "peer/wallet_peer.h"
#include "routing/app_pages.h"
#include "routing/guards.h"
#include "routing/boot_state.h"
#include "routing/navigation.h"
#include "core/router/router.h"
#include "services/display/screen_service.h"
#include "services/wallet/state/wallet_channel.h"
#include "services/account/auth/auth_service.h"
#include "services/wallet/state/wallet_password.h"
#include "app/startup/wallet_setup_app_test.h"
#include "support/composed_app_test.h"
#include "support/signed_in_gateway.h"
#include "support/test_util.h"
#include "widgets/ui/app_notice.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace zk {
namespace wallet_create_wiring_test {

// Fixture for driving the create page as a user does, by typing, clicking and leaving. Both
// helpers return null on failure, so each caller checks the pointer before using it. The `window`,
// `wallet` and `sn` members used by the tests come from the base classes.
class WalletCreateWiringTest : public test::WalletSetupAppTest {
protected:
    // Waits until a create controller exists and stands at the given step. A timeout is only a
    // non-fatal failure here, because ASSERT macros can't be used in a function that returns a
    // value, so the caller has to stop the test on null.
    WalletCreateController* controllerAt(WalletCreateStep step) {
        WalletCreateController* found = nullptr;
        EXPECT_TRUE(test::spinUntil([&] {
            // Looked up afresh on each try, since the page and its controller may not exist yet
            // when the wait begins.
            found = tryFind<WalletCreateController>();
            return found && found->step().get() == step;
        }, 30000));
        // After a timeout `found` may still point to a controller at another step, so the step is
        // tested again rather than the bare pointer returned.
        return found && found->step().get() == step ? found : nullptr;
    }
    // From the password step to the words shown.
    WalletCreateController* createUpToWords() {
        // With the risk flag set the page opens at the password step. Without it the route ends at
        // the software-wallet notice, and the wait below would time out.
        openRoute(RouteId::mainWalletCreate, {}, QVariantMap{{QStringLiteral("riskAccepted"), true}});
        if (!controllerAt(WalletCreateStep::password)) return nullptr;
        typeInto(QStringLiteral("wallet_create_pw"), QStringLiteral("Wallet#2026"));
        // A fatal failure inside a helper leaves only that helper, so each one is followed by this
        // check to keep the run from going on with a half-filled form.
        if (HasFatalFailure()) return nullptr;
        typeInto(QStringLiteral("wallet_create_pw_confirm"), QStringLiteral("Wallet#2026"));
        if (HasFatalFailure()) return nullptr;
        shot(QStringLiteral("01-create-password"));
        click(QStringLiteral("wallet_create"));
        if (HasFatalFailure()) return nullptr;
        return controllerAt(WalletCreateStep::show);
    }

};

TEST_F(WalletCreateWiringTest, ACreateRunToTheEndRegistersFourVerifiedAddresses) {
    ASSERT_NO_FATAL_FAILURE(composeSignedIn());
    WalletCreateController* page = createUpToWords();
    ASSERT_TRUE(page);
    ASSERT_EQ(page->words().size(), 12);
    EXPECT_TRUE(page->holdsKey());
    shot(QStringLiteral("02-create-words"));
    EXPECT_GT(find<ScreenService>().secureCount(), 0) << "the window is protected while the words show";
    // Taken now because the controller's own list is empty once the done step is reached.
    const QStringList words = page->words();
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("wallet_to_verify")));
    ASSERT_TRUE(controllerAt(WalletCreateStep::verify));
    const QList<int> positions = page->positions();
    ASSERT_EQ(positions.size(), 4);
    // Positions count from 0 and the field names from 1: position 0 fills wallet_verify_1 with
    // words[0], position 11 fills wallet_verify_12 with words[11].
    for (int position : positions) {
        auto* field = shown<QLineEdit>(QStringLiteral("wallet_verify_%1").arg(position + 1));
        ASSERT_TRUE(field);
        field->setText(words[position]);
    }
    shot(QStringLiteral("03-create-verify"));
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("wallet_verify_ok")));
    ASSERT_TRUE(controllerAt(WalletCreateStep::done));
    EXPECT_TRUE(page->words().isEmpty());
    EXPECT_FALSE(page->holdsKey()) << "the key is gone once registration used it";
    // The registration result is dereferenced below, so its absence has to end the test here.
    ASSERT_TRUE(page->registration().get());
    EXPECT_TRUE(page->registration().get()->allRegistered());
    EXPECT_EQ(wallet.proofsVerified, 4);
    // The summary is checked twice: first as the text worked out from the result, then as the text
    // the notice on the done panel really shows.
    EXPECT_EQ(WalletFlowController::registerSummary(page->registration().get()), zk::tr(QStringLiteral("wallet_register_ok")));
    ASSERT_TRUE(shown<WalletDonePanel>(QStringLiteral("wallet_done_panel")));
    auto* summary = shown<AppNotice>(QStringLiteral("wallet_register_summary"));
    ASSERT_TRUE(summary);
    EXPECT_TRUE(summary->property("registered").toBool());
    auto* said = summary->findChild<QLabel*>(QStringLiteral("app_notice_message"));
    ASSERT_TRUE(said);
    EXPECT_EQ(said->text(), zk::tr(QStringLiteral("wallet_register_ok")));
    EXPECT_TRUE(shown<QWidget>(QStringLiteral("wallet_restore_hint")));
    shot(QStringLiteral("04-create-done"));
    // Deferred deletes are sent by hand because a plain processEvents call doesn't deliver them.
    // The count is read only after the sweep, and the wait repeats both until it falls to zero.
    EXPECT_TRUE(test::spinUntil([] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        find<ScreenService>().sweep();
        return find<ScreenService>().secureCount() == 0;
    })) << "and no longer once they are gone";
    EXPECT_TRUE(test::await(find<WalletChannel>().walletExists(sn)));
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("wallet_done")));
    ASSERT_TRUE(test::spinUntil([] { return !tryFind<WalletCreateController>(); }));
    // Asked again once the controller is gone, since closing the page is what removes a wallet
    // whose words were not checked.
    EXPECT_TRUE(test::await(find<WalletChannel>().walletExists(sn))) << "a verified wallet stays";
    // The finished wallet outlives its page, so the test deletes it itself.
    test::await(find<WalletPassword>().deleteWallet(sn));
}

TEST_F(WalletCreateWiringTest, ThePayBarsBackAfterAFinishedCreateNeverReopensTheFlow) {
    ASSERT_NO_FATAL_FAILURE(composeSignedIn());
    QStringList toasts;
    // Recording starts before the first route opens, so the toast check at the end covers the
    // whole run.
    test::onToast([&toasts](const QString& text, int) { toasts << text; });
    openRoute(RouteId::payWallet);
    ASSERT_TRUE(test::spinUntil([] { return locationPath(find<Router>().currentLocation()) == routePath(RouteId::payWallet); }));
    window->activateWindow();  // the words show only in the active window
    QApplication::setActiveWindow(window);
    // As a user goes: the empty home, the software-wallet notice, then create.
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("wallet_soft_enable")));
    ASSERT_TRUE(test::spinUntil([] { return currentRouteName() == routePath(RouteId::mainWalletSoftIntro); }));
    QCheckBox* ack = nullptr;
    // The lambda both stores the widget and tests it for null: the route name can change before
    // the page's widgets are shown.
    ASSERT_TRUE(test::spinUntil([&] { return (ack = shown<QCheckBox>(QStringLiteral("wallet_soft_ack"))); }));
    ack->setChecked(true);
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("wallet_soft_create")));
    ASSERT_TRUE(controllerAt(WalletCreateStep::password));
    ASSERT_NO_FATAL_FAILURE(typeInto(QStringLiteral("wallet_create_pw"), QStringLiteral("Wallet#2026")));
    ASSERT_NO_FATAL_FAILURE(typeInto(QStringLiteral("wallet_create_pw_confirm"), QStringLiteral("Wallet#2026")));
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("wallet_create")));
    WalletCreateController* page = controllerAt(WalletCreateStep::show);
    ASSERT_TRUE(page);
    const QStringList words = page->words();
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("wallet_to_verify")));
    ASSERT_TRUE(controllerAt(WalletCreateStep::verify));
    for (int position : page->positions()) {
        QLineEdit* field = nullptr;
        ASSERT_TRUE(test::spinUntil([&] { return (field = shown<QLineEdit>(QStringLiteral("wallet_verify_%1").arg(position + 1))); }));
        field->setText(words[position]);
    }
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("wallet_verify_ok")));
    ASSERT_TRUE(controllerAt(WalletCreateStep::done));
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("wallet_done")));
    // The controller has to be gone first. Otherwise the later check that no flow reopened could
    // find this finished one.
    ASSERT_TRUE(test::spinUntil([] { return !tryFind<WalletCreateController>(); }));
    ASSERT_TRUE(test::spinUntil([] { return locationPath(find<Router>().currentLocation()) == routePath(RouteId::payWallet); }));
    // As after a scan: the bar's back reopens the previous route.
    auto* pay = qobject_cast<PayLayoutController*>(find<AppExtensions>().shells.pay.live());
    // The cast gives null when no pay shell is live or when it is of another type.
    ASSERT_TRUE(pay);
    pay->backHome().set(false);
    auto* back = shown<QAbstractButton>(QStringLiteral("pay_appbar_back"));
    ASSERT_TRUE(back);
    back->click();
    // The user leaves the wallet page, and no flow opens to refuse them.
    ASSERT_TRUE(test::spinUntil([] { return locationPath(find<Router>().currentLocation()) != routePath(RouteId::payWallet); }));
    // One more turn of the loop lets a route opened in answer to the back click come up. Without
    // it the three checks below, on route, controller and toast, could pass too early.
    QCoreApplication::processEvents();
    EXPECT_NE(locationPath(find<Router>().currentLocation()), routePath(RouteId::mainWalletCreate));
    EXPECT_FALSE(tryFind<WalletCreateController>());
    EXPECT_FALSE(toasts.contains(zk::tr(QStringLiteral("wallet_exists_refuse")))) << toasts.join(QStringLiteral(" | ")).toStdString();
    test::await(find<WalletPassword>().deleteWallet(sn));
}

TEST_F(WalletCreateWiringTest, APageLeftBeforeTheWordsWereCheckedLeavesNoWalletAndANewCreateRuns) {
    ASSERT_NO_FATAL_FAILURE(composeSignedIn());
    WalletCreateController* page = createUpToWords();
    ASSERT_TRUE(page);
    // The wallet is already stored while the words are shown, before any check, so leaving the
    // page has to delete it and not merely skip saving.
    EXPECT_TRUE(test::await(find<WalletChannel>().walletExists(sn)));
    // Copies sharing the page's buffers: the wipe on close reaches them too.
    const QStringList words = page->words();
    // Both copies are const because a non-const access could detach them into buffers of their
    // own, which the wipe wouldn't reach. The wipe in turn must write in place: dropping the
    // page's references would leave these copies readable.
    const QByteArray key = page->passwordKey();
    ASSERT_EQ(words.size(), 12);
    // An empty key would equal an empty zero string, and the comparison after the close would
    // prove nothing.
    ASSERT_FALSE(key.isEmpty());
    // Shows that the word widget exists under this name, so finding none later means it was
    // removed.
    ASSERT_TRUE(shown<QWidget>(QStringLiteral("wallet_word_1")));
    safeBack(routePath(RouteId::home));
    ASSERT_TRUE(test::spinUntil([] { return !tryFind<WalletCreateController>(); }));
    // The length must stay the same too: a 32-byte key has to equal 32 zero bytes, and a
    // five-letter word five null characters.
    EXPECT_EQ(key, QByteArray(key.size(), '\0')) << "the key was zero-filled";
    for (const QString& word : words) EXPECT_EQ(word, QString(word.size(), QChar(0))) << "no word remains";
    // The shell keeps the left view; its steps go on the next turn of the loop.
    EXPECT_TRUE(test::spinUntil([&] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return window->findChildren<QWidget*>(QStringLiteral("wallet_word_1")).isEmpty();
    }))
        << "the page's widgets went with it" << [&] {
               // Runs only when the expectation fails. It lists the leftover widget and its
               // parents up to the top as class:name, with + for visible and - for hidden, which
               // shows who still holds it.
               std::string chain;
               const auto left = window->findChildren<QWidget*>(QStringLiteral("wallet_word_1"));
               // The widget may have gone between the failed wait and this message, and first()
               // needs a non-empty list.
               if (left.isEmpty()) return chain;
               for (QWidget* w = left.first(); w; w = w->parentWidget())
                   chain += std::string(w->metaObject()->className()) + ":" + w->objectName().toStdString() + (w->isVisible() ? "+" : "-") + " / ";
               return chain;
           }();
    // The controller can vanish before the vault has finished deleting, so the question is put
    // again until the answer is no.
    ASSERT_TRUE(test::spinUntil([&] { return !test::await(find<WalletChannel>().walletExists(sn)); }));
    EXPECT_EQ(wallet.proofsVerified, 0);

    // Runs the flow as far as the words again, which shows that the abandoned wallet no longer
    // blocks a new one.
    WalletCreateController* again = createUpToWords();
    ASSERT_TRUE(again) << "the next create is not refused";
    safeBack(routePath(RouteId::home));
    ASSERT_TRUE(test::spinUntil([] { return !tryFind<WalletCreateController>(); }));
}

TEST_F(WalletCreateWiringTest, WithoutTheRiskFlagTheDesktopVaultGoesThroughTheSoftwareWalletNotice) {
    ASSERT_NO_FATAL_FAILURE(composeSignedIn());
    // Opened without riskAccepted. The call succeeds although the route that ends up current is
    // the notice, not the create page.
    ASSERT_TRUE(openRoute(RouteId::mainWalletCreate));
    ASSERT_TRUE(test::spinUntil([] { return currentRouteName() == routePath(RouteId::mainWalletSoftIntro); }));
    auto* create = shown<QPushButton>(QStringLiteral("wallet_soft_create"));
    ASSERT_TRUE(create);
    EXPECT_FALSE(create->isEnabled()) << "nothing goes on before the statements are accepted";
    EXPECT_FALSE(shown<QPushButton>(QStringLiteral("wallet_soft_import"))->isEnabled());
    auto* ack = shown<QCheckBox>(QStringLiteral("wallet_soft_ack"));
    ASSERT_TRUE(ack);
    ack->setChecked(true);
    // One tick is enough, and the button follows it at once with no wait.
    EXPECT_TRUE(create->isEnabled());
    shot(QStringLiteral("00-soft-intro"));
    create->click();
    // Accepting the notice leads to the same first step as opening the route with riskAccepted
    // set.
    ASSERT_TRUE(controllerAt(WalletCreateStep::password)) << "the create page skips its own risk step";
    EXPECT_EQ(currentRouteName(), routePath(RouteId::mainWalletCreate));
}

TEST_F(WalletCreateWiringTest, TheWalletPortsGetThePasswordSheet) {
    ASSERT_NO_FATAL_FAILURE(composeSignedIn());
    AppExtensions& ext = find<AppExtensions>();
    ASSERT_TRUE(ext.wallet.passwordSheet);
    // A port being set is not enough: the cast checks that it is the password sheet's own type and
    // not some other implementation.
    EXPECT_TRUE(dynamic_cast<WalletPasswordSheetPort*>(ext.wallet.passwordSheet.get()));
}

}  // namespace wallet_create_wiring_test
}  // namespace zk
