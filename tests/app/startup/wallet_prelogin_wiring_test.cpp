// A wallet made before login as the app composes it, against the device's real
// vault and the test peer's wallet module: the sign-in's import page runs on a
// staging number and hands its wallet back, the stash adopts it under the new
// account with its salt, and the login's registrar registers its four
// addresses; the sign-in pages sweep a stale staged wallet when they open.
#include "app/startup/app_extensions.h"
#include "app/startup/wallet_setup_app_test.h"
#include "core/keep_captures.h"
#include "core/kv_box.h"
#include "features/account/screen_unlock/unlock_controller.h"
#include "features/wallet/setup/ui/wallet_phrase_input.h"
#include "features/wallet/setup/ui/wallet_prelogin_pages.h"
#include "features/wallet/setup/wallet_import_controller.h"
#include "features/wallet/setup/wallet_prelogin_stash.h"
#include "platform/wallet_core/wallet_test_data.h"
#include "routing/navigation.h"
#include "services/wallet/state/wallet_channel.h"
#include "services/wallet/state/wallet_password.h"
#include "widgets/ui/overlay/overlay_host.h"

#include <QCheckBox>

namespace zk {
namespace wallet_prelogin_wiring_test {

namespace wd = test::wallet_data;

// Drives the composed app with nobody signed in: `composeSignedOut` brings it to a state with no
// unlock screen and no wallet under `sn`, and everything looked up with `find` depends on that
// having run. The first test follows one wallet through the import page, the handoff, the stash
// and the registrar, reading the vault and the peer between the stages. The second plants a stale
// record and a vault wallet by hand and lets a page opening clear them. Both write to a vault that
// outlasts the composition, so wallets are deleted explicitly.
class WalletPreloginWiringTest : public test::WalletSetupAppTest {
protected:
    void composeSignedOut() {
        window = test::await(composeApp({}));
        ASSERT_NE(window, nullptr);
        window->resize(1000, 760);
        window->show();
        window->activateWindow();
        // The boot gate has to open first; looking for the unlock screen earlier could miss one
        // that is still to come.
        ASSERT_TRUE(test::spinUntil([] { return bootState().bootGateReleased; }, 10000));
        // A fresh profile opens the unlock screen over everything; the sign-in has none.
        if (test::spinUntil([] { return tryFind<UnlockController>() != nullptr; }, 5000)) {
            for (OverlayEntry* e : find<OverlayHost>().entries())
                if (e->content() && e->content()->inherits("zk::UnlockView")) e->finish(false);
            ASSERT_TRUE(test::spinUntil([] { return !tryFind<UnlockController>(); }));
        }
        // Clears a wallet left under `sn`, so the adoption meets an account that has none.
        test::await(find<WalletPassword>().deleteWallet(sn));
    }
    // The plain page sits above the shells: the whole window.
    void windowShot(const QString& name) {
        QCoreApplication::processEvents();
        window->grab().save(test::shotPath(name));
    }
    // A timeout records a non-fatal failure and may leave `found` set at another step, so the step
    // is checked again and null returned; callers must assert on the result.
    WalletImportController* importAt(WalletImportStep step) {
        WalletImportController* found = nullptr;
        EXPECT_TRUE(test::spinUntil([&] {
            auto* page = shown<WalletPreloginPage>(QStringLiteral("wallet_prelogin_page"), 0);
            found = page ? static_cast<WalletImportController*>(&page->controller()) : nullptr;
            return found && found->step().get() == step;
        }, 30000));
        return found && found->step().get() == step ? found : nullptr;
    }
};

TEST_F(WalletPreloginWiringTest, AnImportOnTheSignInIsAdoptedUnderTheNewAccountAndRegistered) {
    ASSERT_NO_FATAL_FAILURE(composeSignedOut());
    AppExtensions& ext = find<AppExtensions>();
    // The cast checks which implementation was composed and gives the pointer used for staging and
    // adoption below.
    auto* stash = dynamic_cast<WalletVaultStash*>(ext.wallet.stash.get());
    ASSERT_TRUE(stash) << "the login's stash is the vault's";
    ASSERT_TRUE(dynamic_cast<WalletPreloginPages*>(ext.wallet.setup.get())) << "the login's setup pages are the real ones";

    const QString staging = test::await(stash->newStagingSn());
    // The test and the page share this object. Its slot starts empty and the page fills it, which
    // is why `got` can later be compared with it.
    auto handoff = std::make_shared<WalletPreloginHandoff>(WalletPreloginHandoff{staging, {}});
    WalletPreloginSessionPtr got;
    bool finished = false;
    // A lambda coroutine's captures live in the lambda object, not in the coroutine frame, so that
    // object has to outlive every suspension.
    auto run = keepCaptures([&]() -> QCoro::Task<> {
        auto opening = ext.wallet.setup->open(QStringLiteral("import"), handoff);
        got = co_await opening;
        finished = true;
    });
    // Not awaited here: the task stays suspended while the test works the pages, and `finished`
    // tells when it is over.
    auto running = run();

    // This desktop vault keeps keys in software: the risk step comes first.
    ASSERT_TRUE(importAt(WalletImportStep::risk));
    windowShot(QStringLiteral("20-prelogin-import-risk"));
    auto* ack = shown<QCheckBox>(QStringLiteral("wallet_risk_ack"));
    ASSERT_TRUE(ack);
    ack->setChecked(true);
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("wallet_risk_next")));
    ASSERT_TRUE(importAt(WalletImportStep::input));
    auto* input = shown<WalletPhraseEdit>(QStringLiteral("wallet_import_input"));
    ASSERT_TRUE(input);
    input->setPlainText(QString::fromLatin1(wd::kAbandon));
    windowShot(QStringLiteral("21-prelogin-import-words"));
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("wallet_import_next")));
    ASSERT_TRUE(importAt(WalletImportStep::password));
    ASSERT_NO_FATAL_FAILURE(typeInto(QStringLiteral("wallet_import_pw"), QStringLiteral("Wallet#2026")));
    ASSERT_NO_FATAL_FAILURE(typeInto(QStringLiteral("wallet_import_pw_confirm"), QStringLiteral("Wallet#2026")));
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("wallet_import")));
    // The message is built only on failure and tells how far the page got: its step, the password
    // error and whether the slot was filled.
    ASSERT_TRUE(test::spinUntil([&] { return finished; }, 60000)) << [&] {
        auto* page = shown<WalletPreloginPage>(QStringLiteral("wallet_prelogin_page"), 0);
        if (!page) return std::string("no page");
        auto& c = static_cast<WalletImportController&>(page->controller());
        return "step " + std::to_string(int(c.step().get())) + " error " + c.passwordError().get().value_or(QString()).toStdString() +
               " slot " + std::to_string(bool(handoff->slot));
    }();
    ASSERT_TRUE(got);
    EXPECT_EQ(got, handoff->slot);
    EXPECT_EQ(got->stagingSn(), staging);
    EXPECT_FALSE(shown<QWidget>(QStringLiteral("wallet_prelogin_page"), 0)) << "the page closed";
    EXPECT_EQ(wallet.calls.size(), 0) << "nothing reaches the server before login";

    // The sign-in confirmed the address; the account gets the wallet and its salt.
    EXPECT_EQ(test::await(stash->adopt(got, sn, got->address())), AdoptOutcome::adopted);
    WalletChannel& vault = find<WalletChannel>();
    // Adoption moves the wallet instead of copying it, so the staging number must be empty
    // afterwards.
    EXPECT_FALSE(test::await(vault.walletExists(staging)));
    // The wallet was encrypted under a key derived for the staging number. The same password
    // derived for `sn` opens it only if the salt moved along.
    const QByteArray key = test::await(find<WalletPassword>().derive(sn, QStringLiteral("Wallet#2026")));
    EXPECT_NO_THROW(test::await(vault.walletVerifyPassword(sn, key)));
    QByteArray copy = key;
    wipeWalletKey(copy);

    ASSERT_TRUE(ext.wallet.registrar);
    // Registration takes `got->unlock()`, so the session may be wiped only once the registrar has
    // finished.
    test::await(ext.wallet.registrar->registerAddresses(sn, got->unlock()));
    got->wipe();
    EXPECT_EQ(wallet.proofsVerified, 4);
    // The expected addresses come from the test vectors, first entry of each chain, and not from
    // the app's own derivation.
    const Json vectors = wd::load(QStringLiteral("derived_addresses.json"))["chains"];
    for (const char* chain : {"evm", "tron", "btc", "sol"})
        EXPECT_EQ(wallet.addressOf(sn, QString::fromLatin1(chain), QStringLiteral("mainnet")),
                  wd::text(vectors[chain][0]["address"]))
            << chain;
    test::await(find<WalletPassword>().deleteWallet(sn));
}

TEST_F(WalletPreloginWiringTest, TheSignInSweepsAStaleStagedWallet) {
    ASSERT_NO_FATAL_FAILURE(composeSignedOut());
    auto* stash = dynamic_cast<WalletVaultStash*>(find<AppExtensions>().wallet.stash.get());
    ASSERT_TRUE(stash);
    // Includes the process id, so test processes running side by side use different numbers:
    // process 4321 gives "pl", 28 zeros and "4321".
    const QString stale = QStringLiteral("pl") + QString::number(QCoreApplication::applicationPid()).rightJustified(32, QLatin1Char('0'));
    WalletPassword& password = find<WalletPassword>();
    const QByteArray key = test::await(password.deriveForNewWallet(stale, QStringLiteral("pw")));
    // A real vault wallet stands behind the record, so clearing the record alone would not pass.
    test::await(find<WalletChannel>().walletImport(stale, QString::fromLatin1(wd::kAbandon), key));
    // Twice the limit keeps the age well away from the boundary.
    const qint64 old = Clock::registered().nowMs() - 2 * WalletVaultStash::kStaleMs;
    KvBox::defaultBox().put(WalletVaultStash::kBoxKey, walletStashJson({WalletStashEntry{stale, old, {}, 0}}));

    ASSERT_TRUE(openRoute(RouteId::guideWalletLoginLocal));
    // The wait is on the stash's records and the vault is asked right after, so the wallet must be
    // gone by the time its record is.
    ASSERT_TRUE(test::spinUntil([&] { return stash->registeredSns().isEmpty(); }, 30000));
    EXPECT_FALSE(test::await(find<WalletChannel>().walletExists(stale)));
}

}  // namespace wallet_prelogin_wiring_test
}  // namespace zk
