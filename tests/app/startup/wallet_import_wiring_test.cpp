// The import and backup pages as the app composes them, against the device's
// real vault and the test peer's wallet module: the live checks of the word
// input, importing the published test phrase registers the addresses its
// derivation vectors give, and the backup page shows the same words behind
// the wallet password.
#include "app/startup/wallet_setup_app_test.h"
#include "core/keep_captures.h"
#include "core/router/router.h"
#include "core/translator.h"
#include "features/account/screen_unlock/unlock_controller.h"
#include "features/wallet/setup/ui/wallet_phrase_input.h"
#include "features/wallet/setup/ui/wallet_setup_parts.h"
#include "features/wallet/setup/wallet_backup_controller.h"
#include "features/wallet/setup/wallet_import_controller.h"
#include "features/wallet/setup/wallet_retry_register.h"
#include "widgets/ui/app_form_sheet.h"
#include "widgets/ui/app_text_field.h"
#include "widgets/ui/overlay/overlay_host.h"
#include "platform/wallet_core/wallet_test_data.h"
#include "routing/navigation.h"
#include "services/wallet/state/wallet_channel.h"
#include "services/wallet/state/wallet_store.h"
#include "widgets/ui/app_notice.h"

#include <QLabel>
#include <QRegularExpression>

namespace zk {
namespace wallet_import_wiring_test {

namespace wd = test::wallet_data;

// Adds to the shared app fixture the helpers both tests lean on. The pages work asynchronously, so
// the tests wait for a state to be reached and then read it.
class WalletImportWiringTest : public test::WalletSetupAppTest {
protected:
    // C is named by the caller and S is deduced from the step, as in
    // at<WalletImportController>(WalletImportStep::input). A null result means the step was not
    // reached, so callers assert on it before going on.
    template <typename C, typename S>
    C* at(S step) {
        C* found = nullptr;
        // The controller is looked up afresh on each poll, since it may not exist yet or may have
        // been replaced. A timeout records a failure but does not stop the test.
        EXPECT_TRUE(test::spinUntil([&] {
            found = tryFind<C>();
            return found && found->step().get() == step;
        }, 30000));
        // Checked once more because a timed-out wait can leave a controller that sits at another
        // step; returning that one would let the caller's assert pass.
        return found && found->step().get() == step ? found : nullptr;
    }
    // The sheet sits in the overlay above the pages: the whole window.
    void windowShot(const QString& name) {
        // Lets pending layout and paint work run first, so the picture shows the current state.
        QCoreApplication::processEvents();
        window->grab().save(test::shotPath(name));
    }
    // A label that is not shown reads as an empty string, so a comparison with the expected text
    // fails without dereferencing null.
    QString label(const QString& name) {
        auto* l = shown<QLabel>(name);
        return l ? l->text() : QString();
    }
};

// One long walk in which each stage uses what the one before left behind: the text typed in the
// input, then the wallet in the vault, then its password. The stages cannot be reordered or run
// alone.
TEST_F(WalletImportWiringTest, TheTestPhraseRegistersItsDerivedAddressesAndTheBackupShowsTheSameWords) {
    ASSERT_NO_FATAL_FAILURE(composeSignedIn());
    const QString phrase = QString::fromLatin1(wd::kAbandon);

    // No wallet yet: the backup page leaves at once.
    ASSERT_TRUE(openRoute(RouteId::mainWalletBackup));
    ASSERT_TRUE(test::spinUntil([] { return !tryFind<WalletBackupController>(); }));

    // Passing riskAccepted opens the page where the words are typed, which is the first step
    // waited for below.
    openRoute(RouteId::mainWalletImport, {}, QVariantMap{{QStringLiteral("riskAccepted"), true}});
    WalletImportController* page = at<WalletImportController>(WalletImportStep::input);
    ASSERT_TRUE(page);
    // The list may arrive after the page is up, and the chips and word checks below depend on it,
    // so nothing is typed before it is there.
    ASSERT_TRUE(test::spinUntil([&] { return page->wordList().get() != nullptr; }));
    auto* input = shown<WalletPhraseEdit>(QStringLiteral("wallet_import_input"));
    ASSERT_TRUE(input);

    // A chip completes the word at the caret.
    input->setValue({QStringLiteral("abandon abandon aba"), 19, 19});
    // The text is 19 characters long (7+1+7+1+3) and the caret stands at its end, so the word
    // being completed is "aba". The chip replaces those three letters and adds a space, ready for
    // the next word.
    auto* chip = shown<QPushButton>(QStringLiteral("wallet_import_suggest_0"));
    ASSERT_TRUE(chip);
    EXPECT_EQ(chip->text(), QStringLiteral("abandon"));
    chip->click();
    EXPECT_EQ(input->text(), QStringLiteral("abandon abandon abandon "));

    // Live checks: the count, at most five bad words, then " … +" the rest.
    input->setPlainText(QStringLiteral("abandon xa xb xc xd xe xf xg"));
    // Eight words in all, good and bad alike: one "abandon" and seven that are not in the list.
    EXPECT_EQ(label(QStringLiteral("wallet_import_count")),
              zk::tr(QStringLiteral("wallet_import_count"), {{QStringLiteral("n"), QStringLiteral("8")}}));
    const QString wrong = label(QStringLiteral("wallet_import_wrong"));
    // Positions count from 1 and include the good words, so "xa" is #2. The five from xa to xe are
    // named, while xf and xg are left out and make up the "+2".
    EXPECT_TRUE(wrong.contains(QStringLiteral(" #2 xa"))) << wrong.toStdString();
    EXPECT_FALSE(wrong.contains(QStringLiteral("xf")));
    EXPECT_TRUE(wrong.endsWith(QStringLiteral(" … +2"))) << wrong.toStdString();

    struct Case {
        QString text;
        QString error;
        bool oneLine = false;  // the room kept is a line's
    };
    const QStringList eleven = phrase.split(QLatin1Char(' ')).mid(0, 11);
    QStringList typo = phrase.split(QLatin1Char(' '));
    // The third word loses a letter, which the wrong-words line reports as "#3 abandn" after the
    // loop.
    typo[2] = QStringLiteral("abandn");
    // Twelve list words whose checksum fails are refused here, before the password.
    const QString badSum = QStringList(12, QStringLiteral("abandon")).join(QLatin1Char(' '));
    // Each case breaks one rule: eleven good words are too few, twelve list words fail the
    // checksum, and twelve with a typo need fixing. All three must stop at the input step with
    // their own message.
    for (const Case& c : {Case{eleven.join(QLatin1Char(' ')), zk::tr(QStringLiteral("wallet_import_need_count")), true},
                          Case{badSum, zk::tr(QStringLiteral("wallet_import_checksum"), {{QStringLiteral("n"), QStringLiteral("12")}})},
                          Case{typo.join(QLatin1Char(' ')), zk::tr(QStringLiteral("wallet_import_fix_words"))}}) {
        input->setPlainText(c.text);
        // The error line's room does not grow when a line of error shows, so
        // what sits below the words stays put. Measured once the layout has
        // settled (every posted event ran).
        auto* error = window->findChild<QLabel*>(QStringLiteral("wallet_import_input_error"));
        ASSERT_TRUE(error);
        const auto room = [&] {
            // Two different impossible heights to start from: the first poll compares the real
            // height with -2 and cannot match, so at least two polls must agree before the layout
            // counts as settled.
            int last = -1;
            int now = -2;
            EXPECT_TRUE(test::spinUntil([&] {
                // Every posted event first (polish and style, then layout), so the line has its font.
                QCoreApplication::sendPostedEvents();
                QCoreApplication::processEvents();
                last = now;
                now = error->height();
                return now == last;
            }));
            return now;
        };
        // Taken before the click, so the height with the new error can be compared with the height
        // without it.
        const int before = room();
        ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("wallet_import_next")));
        // Only the first case is marked as a one-line message; the longer ones are not held to the
        // same height.
        if (c.oneLine) EXPECT_EQ(room(), before);
        EXPECT_EQ(page->step().get(), WalletImportStep::input);
        // A refused phrase must not be kept by the controller, even though its text stays in the
        // input.
        EXPECT_FALSE(page->holdsPhrase());
        EXPECT_EQ(label(QStringLiteral("wallet_import_input_error")), c.error);
    }
    // The input still holds the last case of the loop, the phrase with the typo.
    EXPECT_TRUE(label(QStringLiteral("wallet_import_wrong")).contains(QStringLiteral(" #3 abandn")));

    // A paste past the limit is cut.
    input->setPlainText(QString(500, QLatin1Char('a')));
    EXPECT_EQ(input->text().size(), kWalletPhraseMaxChars);

    // A numbered list from a document is taken when its words are right.
    QStringList numbered;
    const QStringList words = phrase.split(QLatin1Char(' '));
    // Gives lines such as "1. abandon," so the number, the dot, the comma and the line break all
    // have to be ignored when the words are read.
    for (int i = 0; i < words.size(); ++i) numbered << QStringLiteral("%1. %2,").arg(i + 1).arg(words[i]);
    input->setPlainText(numbered.join(QLatin1Char('\n')));
    EXPECT_FALSE(shown<QLabel>(QStringLiteral("wallet_import_wrong"), 0));
    shot(QStringLiteral("05-import-words"));
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("wallet_import_next")));
    ASSERT_TRUE(at<WalletImportController>(WalletImportStep::password));
    EXPECT_TRUE(page->holdsPhrase());
    // Going back drops the phrase from the controller but leaves the typed text as it was, so the
    // next click can read the words from the input again.
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("wallet_import_back")));
    ASSERT_TRUE(at<WalletImportController>(WalletImportStep::input));
    EXPECT_FALSE(page->holdsPhrase());
    EXPECT_EQ(input->text(), numbered.join(QLatin1Char('\n'))) << "the words wait in the input";
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("wallet_import_next")));
    ASSERT_TRUE(at<WalletImportController>(WalletImportStep::password));
    ASSERT_NO_FATAL_FAILURE(typeInto(QStringLiteral("wallet_import_pw"), QStringLiteral("Wallet#2026")));
    ASSERT_NO_FATAL_FAILURE(typeInto(QStringLiteral("wallet_import_pw_confirm"), QStringLiteral("Wallet#2026")));
    shot(QStringLiteral("06-import-password"));
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("wallet_import")));
    ASSERT_TRUE(at<WalletImportController>(WalletImportStep::done));
    EXPECT_FALSE(page->holdsPhrase());
    // The input is read after the page has moved on to its last step, so the widget has to live as
    // long as the page, not just as long as the input step.
    EXPECT_TRUE(input->text().isEmpty()) << "the input is emptied once the vault holds the wallet";
    ASSERT_TRUE(page->registration().get());
    EXPECT_TRUE(page->registration().get()->allRegistered());
    // Four proofs, matching the four chains whose addresses are compared below.
    EXPECT_EQ(wallet.proofsVerified, 4);
    const Json vectors = wd::load(QStringLiteral("derived_addresses.json"))["chains"];
    // Compares what the peer recorded with the first vector of each chain, so derivation and
    // registration are checked together.
    for (const char* chain : {"evm", "tron", "btc", "sol"})
        EXPECT_EQ(wallet.addressOf(sn, QString::fromLatin1(chain), QStringLiteral("mainnet")),
                  wd::text(vectors[chain][0]["address"]))
            << chain;
    EXPECT_TRUE(find<WalletStores>().of(sn).backedUp()) << "an imported wallet counts as backed up";
    ASSERT_TRUE(shown<WalletDonePanel>(QStringLiteral("wallet_done_panel")));
    auto* summary = shown<AppNotice>(QStringLiteral("wallet_register_summary"));
    ASSERT_TRUE(summary);
    EXPECT_TRUE(summary->property("registered").toBool());
    auto* said = summary->findChild<QLabel*>(QStringLiteral("app_notice_message"));
    ASSERT_TRUE(said);
    EXPECT_EQ(said->text(), zk::tr(QStringLiteral("wallet_register_ok")));
    shot(QStringLiteral("07-import-done"));
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("wallet_done")));
    ASSERT_TRUE(test::spinUntil([] { return !tryFind<WalletImportController>(); }));

    // The backup page: a wrong password keeps the prompt, the right one shows the words.
    ASSERT_TRUE(openRoute(RouteId::mainWalletBackup));
    WalletBackupController* backup = at<WalletBackupController>(WalletBackupStep::password);
    ASSERT_TRUE(backup);
    ASSERT_NO_FATAL_FAILURE(typeInto(QStringLiteral("wallet_pw_input"), QStringLiteral("Wrong#2026")));
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("wallet_pw_ok")));
    // A wrong password leaves the step unchanged, so there is no step change to wait for. The
    // prompt being shown with its button enabled is the condition for trying again.
    ASSERT_TRUE(test::spinUntil([&] {
        auto* prompt = shown<QWidget>(QStringLiteral("wallet_password_prompt"));
        auto* ok = shown<QPushButton>(QStringLiteral("wallet_pw_ok"));
        return prompt && ok && ok->isEnabled();
    }));
    EXPECT_EQ(backup->step().get(), WalletBackupStep::password);
    shot(QStringLiteral("08-backup-password"));
    ASSERT_NO_FATAL_FAILURE(typeInto(QStringLiteral("wallet_pw_input"), QStringLiteral("Wallet#2026")));
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("wallet_pw_ok")));
    ASSERT_TRUE(at<WalletBackupController>(WalletBackupStep::show));
    EXPECT_EQ(backup->words(), words);
    // Label names count from 1 and the list from 0. Matching only the end lets a label carry
    // something before its word.
    for (int i = 0; i < words.size(); ++i)
        EXPECT_TRUE(label(QStringLiteral("wallet_word_%1").arg(i + 1)).endsWith(words[i]));
    EXPECT_TRUE(shown<QPushButton>(QStringLiteral("wallet_backup_close"))) << "already backed up: leaving is offered";
    shot(QStringLiteral("09-backup-words"));
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("wallet_to_verify")));
    ASSERT_TRUE(at<WalletBackupController>(WalletBackupStep::verify));
    // Positions count from 0 and field names from 1: position 0 is typed into wallet_verify_1 and
    // takes words[0].
    for (int position : backup->positions())
        ASSERT_NO_FATAL_FAILURE(typeInto(QStringLiteral("wallet_verify_%1").arg(position + 1), words[position]));
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("wallet_verify_ok")));
    ASSERT_TRUE(at<WalletBackupController>(WalletBackupStep::done));
    EXPECT_TRUE(backup->words().isEmpty()) << "the words leave memory before the backup is recorded";
    EXPECT_TRUE(shown<AppNotice>(QStringLiteral("wallet_backup_done")));
    shot(QStringLiteral("10-backup-done"));
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("wallet_done")));
    ASSERT_TRUE(test::spinUntil([] { return !tryFind<WalletBackupController>(); }));

    // Left while the words show: they are overwritten, copies sharing them included.
    ASSERT_TRUE(openRoute(RouteId::mainWalletBackup));
    backup = at<WalletBackupController>(WalletBackupStep::password);
    ASSERT_TRUE(backup);
    ASSERT_NO_FATAL_FAILURE(typeInto(QStringLiteral("wallet_pw_input"), QStringLiteral("Wallet#2026")));
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("wallet_pw_ok")));
    ASSERT_TRUE(at<WalletBackupController>(WalletBackupStep::show));
    // This copy shares its character data with the controller's list through Qt's implicit
    // sharing. It is the only way to look at that data once the controller is gone, and an
    // ordinary detaching write would leave it readable here. The size check keeps the loop below
    // from passing on an empty list.
    const QStringList shownWords = backup->words();
    ASSERT_EQ(shownWords.size(), 12);
    safeBack(routePath(RouteId::home));
    ASSERT_TRUE(test::spinUntil([] { return !tryFind<WalletBackupController>(); }));
    // Overwriting keeps the length: "abandon" must now be seven null characters.
    for (const QString& word : shownWords) EXPECT_EQ(word, QString(word.size(), QChar(0))) << "no word remains";
    EXPECT_TRUE(test::spinUntil([&] {
        // The word labels hold the text too. Widgets released with deleteLater go only when their
        // deferred-delete event is delivered, so it is sent explicitly on each poll.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return window->findChildren<QWidget*>(QStringLiteral("wallet_word_1")).isEmpty();
    }));
    // The vault is the device's real one, so the wallet is removed here and does not carry over
    // into another test.
    test::await(find<WalletPassword>().deleteWallet(sn));
}

// Runs the retry twice on the same wallet: first a wrong and then the right password, ending in a
// registration; then five wrong ones, ending in a lock-out and a closed sheet.
TEST_F(WalletImportWiringTest, TheRetrySheetStaysOpenOnAWrongPasswordAndCountsTheVaultsLockOutDown) {
    ASSERT_NO_FATAL_FAILURE(composeSignedIn());
    // The sheet's pictures show the home behind it, not the lock set-up a fresh profile opens.
    if (test::spinUntil([] { return tryFind<UnlockController>() != nullptr; }, 5000)) {
        for (OverlayEntry* e : find<OverlayHost>().entries())
            if (e->content() && e->content()->inherits("zk::UnlockView")) e->finish(false);
        ASSERT_TRUE(test::spinUntil([] { return !tryFind<UnlockController>(); }));
    }
    WalletPassword& password = find<WalletPassword>();
    QByteArray key = test::await(password.deriveForNewWallet(sn, QStringLiteral("Wallet#2026")));
    // Imports through the channel and not the page, so the vault holds a wallet whose addresses
    // were never registered, which is the state the retry is meant for.
    test::await(find<WalletChannel>().walletImport(sn, QString::fromLatin1(wd::kAbandon), key));
    // Wiped only after the import has been awaited, since the import needs the key until then.
    wipeWalletKey(key);
    auto sheetOpen = [&] { return shown<AppFormSheet>(QString(), 0) != nullptr; };
    // Waits for the button first, because an earlier password may still be being checked. A failed
    // assert leaves only this lambda, so each call is wrapped in ASSERT_NO_FATAL_FAILURE to stop
    // the test as well.
    auto submit = [&](const QString& text) {
        auto* ok = shown<QPushButton>(QStringLiteral("wallet_pw_ok"));
        ASSERT_TRUE(ok);
        ASSERT_TRUE(test::spinUntil([&] { return ok->isEnabled(); }, 30000));
        ASSERT_NO_FATAL_FAILURE(typeInto(QStringLiteral("wallet_pw_input"), text));
        ok->click();
    };
    // The sheet's password field.
    auto field = [&]() -> AppTextField* {
        for (QWidget* w = shown<QLineEdit>(QStringLiteral("wallet_pw_input"), 0); w; w = w->parentWidget())
            if (auto* f = qobject_cast<AppTextField*>(w)) return f;
        return nullptr;
    };

    // Not registered yet: the home's "try again" asks for the password in the sheet.
    std::optional<WalletRegistration> outcome;
    bool ended = false;
    // A coroutine lambda's captures live in the lambda object, not in the coroutine frame, so they
    // have to be kept alive while run() is suspended. The outcome is stored before the flag is
    // raised, so once `ended` is true the outcome is final.
    auto retry = keepCaptures([&]() -> QCoro::Task<> {
        outcome = co_await find<WalletRetryRegister>().run();
        ended = true;
    });
    {
        // Started but not awaited: run() is waiting for the sheet while the test types into it,
        // and `ended` tells when it has returned.
        auto running = retry();
        ASSERT_TRUE(test::spinUntil(sheetOpen, 10000));
        ASSERT_NO_FATAL_FAILURE(submit(QStringLiteral("Wrong#2026")));
        ASSERT_TRUE(test::spinUntil([&] {
            auto* ok = shown<QPushButton>(QStringLiteral("wallet_pw_ok"), 0);
            return ok && ok->isEnabled();
        }, 30000));
        EXPECT_TRUE(sheetOpen()) << "a wrong password keeps the sheet open";
        EXPECT_FALSE(ended);
        windowShot(QStringLiteral("13-retry-password-wrong"));
        ASSERT_NO_FATAL_FAILURE(submit(QStringLiteral("Wallet#2026")));
        ASSERT_TRUE(test::spinUntil([&] { return ended; }, 60000));
        ASSERT_TRUE(outcome);
        EXPECT_TRUE(outcome->allRegistered());
        EXPECT_EQ(wallet.proofsVerified, 4);
        EXPECT_TRUE(test::spinUntil([&] { return !sheetOpen(); }));
    }

    // The vault's own lock-out: after five wrong passwords the sheet shows the wait and takes none.
    find<WalletStores>().of(sn).clear();
    // A fresh peer sets the proof and request counts back to zero, so the counts checked at the
    // end belong to the second run alone. Clearing the store above makes the wallet look
    // unregistered again.
    wallet = peer::WalletPeer();
    // The outcome still holds the first run's success. Resetting the flag makes the later wait
    // cover the second run, so an empty outcome there really comes from it.
    ended = false;
    {
        auto running = retry();
        ASSERT_TRUE(test::spinUntil(sheetOpen, 10000));
        for (int i = 0; i < 5; ++i) {
            SCOPED_TRACE(i);
            ASSERT_NO_FATAL_FAILURE(submit(QStringLiteral("Wrong#2026")));
            ASSERT_TRUE(test::spinUntil([&] {
                auto* ok = shown<QPushButton>(QStringLiteral("wallet_pw_ok"), 0);
                // After the first four attempts the button must come back. After the fifth (i ==
                // 4) it is expected to stay disabled, so that round does not wait for it.
                return i == 4 || (ok && ok->isEnabled());
            }, 30000));
        }
        WalletVaultState state;
        // Asks the vault itself, which shows that the lock-out is its own and not just something
        // the sheet displays. It is polled because the fifth check may still be running.
        ASSERT_TRUE(test::spinUntil([&] {
            state = test::await(find<WalletChannel>().walletVaultStatus(sn));
            return state.lockedUntilMs.has_value();
        }, 30000)) << "failures " << state.failures;
        auto* ok = shown<QPushButton>(QStringLiteral("wallet_pw_ok"));
        ASSERT_TRUE(ok);
        // Button and field must both be disabled. The field is looked up on each poll and may be
        // null for a moment.
        ASSERT_TRUE(test::spinUntil([&] { return !ok->isEnabled() && field() && !field()->isEnabled(); }, 30000))
            << "the sheet takes no password while the vault is locked";
        // The wording is translated, so only a digit, the remaining wait, is looked for. Without
        // an error the text is empty and the check fails.
        const QString wait = field()->shownError().value_or(QString());
        EXPECT_TRUE(wait.contains(QRegularExpression(QStringLiteral("\\d")))) << wait.toStdString();
        windowShot(QStringLiteral("14-retry-locked"));
        // Closes the sheet as if the user had left it, which lets the suspended run() return
        // without a result.
        for (OverlayEntry* e : find<OverlayHost>().entries())
            if (e->content() && e->content()->inherits("zk::AppFormSheet")) e->finish(false);
        ASSERT_TRUE(test::spinUntil([&] { return ended; }, 30000));
        EXPECT_FALSE(outcome) << "a left sheet registers nothing";
        // None of the five wrong passwords, nor closing the sheet, may have sent a registration
        // request to the peer.
        EXPECT_EQ(wallet.count(QStringLiteral("/wallet/address/register")), 0);
    }
    test::await(password.deleteWallet(sn));
}

}  // namespace wallet_import_wiring_test
}  // namespace zk
