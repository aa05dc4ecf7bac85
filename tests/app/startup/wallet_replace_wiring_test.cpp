// Taking over an address another account registered, through the composed
// app: the import page's registration meets "wallet.address_exists" for the
// EVM address a second account holds, asks, and runs the replacement behind
// the real step-up dialog, whose last step carries a proof over a fresh
// challenge the peer checks. Declining the question or closing the dialog
// leaves the address where it was and ends the family `cancelled`.
#include "app/startup/wallet_setup_app_test.h"
#include "core/translator.h"
#include "features/account/step_up/ui/step_up_dialog.h"
#include "features/account/step_up/ui/validate_view.h"
#include "features/wallet/setup/ui/wallet_phrase_input.h"
#include "features/wallet/setup/ui/wallet_setup_parts.h"
#include "features/wallet/setup/wallet_import_controller.h"
#include "page_parts/wallet/parts/wallet_labels.h"
#include "peer/auth_peer.h"
#include "platform/wallet_core/wallet_test_data.h"
#include "routing/navigation.h"
#include "services/wallet/state/wallet_store.h"
#include "widgets/ui/app_notice.h"
#include "widgets/ui/password_widget.h"
#include "widgets/ui/app_text_field.h"

#include <QDateTime>
#include <QLabel>
#include <QToolButton>

namespace zk {
namespace wallet_replace_wiring_test {

namespace wd = test::wallet_data;

// Imports one phrase three times in a single composed app and answers the takeover question
// differently each time. Every round first resets the peer, the account's wallet store and the
// vault, so that the same conflict arises again. `importTheTestPhrase` works the page up to the
// start of registration, the test answers the question and the dialog, and the result is then read
// from the page, the peer and the store. The import controller can be read until `wallet_done` is
// clicked.
const QString kOther = QStringLiteral("2002");
// Written in lower case, so dialog texts and newly registered addresses are lowered before they
// are compared with it.
const QString kEvm = QStringLiteral("0x9858effd232b4033e47d90003d41ec34ecaeda94");

class WalletReplaceWiringTest : public test::WalletSetupAppTest {
protected:
    void installPeer() override {
        WalletSetupAppTest::installPeer();
        resetPeer();
    }
    // The other account holds the test phrase's EVM address; a replacement runs behind a plan.
    void resetPeer() {
        // Assigning a new peer in place empties its call log, counters and addresses but keeps the
        // object where it is. The link to `auth` and the other account's address are lost with it
        // and have to be set again.
        wallet = peer::WalletPeer();
        wallet.auth = &auth;
        wallet.registerAddress(kOther, QStringLiteral("evm"), kEvm, QStringLiteral("mainnet"));
    }
    // Null when no verifier is registered, and also when the registered one is not the real
    // dialog.
    StepUpDialog* dialog() { return dynamic_cast<StepUpDialog*>(tryFind<StepUpVerifier>()); }
    // The step-up dialog once it asks for the login password.
    ValidateView* shownDialog() {
        // The view can exist before its password step does, so it counts only once it is visible
        // and has a password field. A timeout gives null.
        ValidateView* v = nullptr;
        const bool up = test::spinUntil([&] {
            auto* d = dialog();
            v = d ? d->view() : nullptr;
            if (v) v->flush();
            return v && v->isVisible() && v->findChild<PasswordWidget*>();
        }, 30000);
        return up ? v : nullptr;
    }
    // Finds the controller in the registry and gives null if the step is not reached within a
    // minute; the caller has to check.
    WalletImportController* importAt(WalletImportStep step) {
        WalletImportController* found = nullptr;
        EXPECT_TRUE(test::spinUntil([&] {
            found = tryFind<WalletImportController>();
            return found && found->step().get() == step;
        }, 60000));
        return found && found->step().get() == step ? found : nullptr;
    }
    // The import page up to its registration, which runs once the vault holds the wallet.
    WalletImportController* importTheTestPhrase() {
        // The risk is accepted through the route's argument, so the page opens at the phrase input
        // and not at the risk step.
        openRoute(RouteId::mainWalletImport, {}, QVariantMap{{QStringLiteral("riskAccepted"), true}});
        WalletImportController* page = importAt(WalletImportStep::input);
        // The word list loads separately from the page, and the phrase is entered only once it is
        // there.
        if (!page || !test::spinUntil([&] { return page->wordList().get() != nullptr; })) return nullptr;
        auto* input = shown<WalletPhraseEdit>(QStringLiteral("wallet_import_input"));
        if (!input) return nullptr;
        input->setPlainText(QString::fromLatin1(wd::kAbandon));
        click(QStringLiteral("wallet_import_next"));
        // A fatal assertion inside `click` or `typeInto` returns from that helper only, so
        // `HasFatalFailure` is asked after each one to stop here as well.
        if (HasFatalFailure() || !importAt(WalletImportStep::password)) return nullptr;
        typeInto(QStringLiteral("wallet_import_pw"), QStringLiteral("Wallet#2026"));
        if (HasFatalFailure()) return nullptr;
        typeInto(QStringLiteral("wallet_import_pw_confirm"), QStringLiteral("Wallet#2026"));
        if (HasFatalFailure()) return nullptr;
        click(QStringLiteral("wallet_import"));
        if (HasFatalFailure()) return nullptr;
        // Registration is still running at this point; the caller follows it through the returned
        // controller.
        return page;
    }
    // Points into the page's own registration value, so the result must not be kept beyond the
    // page. Null means there is no registration yet or no EVM entry in it.
    const WalletFamilyRegistration* evmOf(const WalletImportController& page) {
        const std::optional<WalletRegistration>& r = page.registration().get();
        if (!r) return nullptr;
        for (const WalletFamilyRegistration& f : r->families)
            if (f.family == QLatin1String("evm")) return &f;
        return nullptr;
    }

    // Runs on the real time of day; `resetPeer` gives the wallet peer a pointer to it.
    peer::AuthPeer auth{[] { return QDateTime::currentMSecsSinceEpoch(); }};
};

TEST_F(WalletReplaceWiringTest, AnotherAccountsAddressIsReplacedThroughTheDialogOrLeftWhereItWas) {
    ASSERT_NO_FATAL_FAILURE(composeSignedIn());
    enum class Answer { replace, decline, closeDialog };
    const struct {
        const char* name;
        Answer answer;
    } cases[] = {
        {"the person agrees and passes the verification", Answer::replace},
        {"the person declines the takeover", Answer::decline},
        {"the person closes the step-up dialog", Answer::closeDialog},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        resetPeer();
        // The app keeps its own record of registered addresses and its vault wallet, which
        // resetting the peer does not touch. Both have to go before the phrase can be imported
        // afresh.
        find<WalletStores>().of(sn).clear();
        test::await(find<WalletPassword>().deleteWallet(sn));

        WalletImportController* page = importTheTestPhrase();
        ASSERT_TRUE(page);
        // The registration found the address under another account and asks first.
        auto* ok = shown<QPushButton>(QStringLiteral("confirm_dialog_ok"), 60000);
        ASSERT_TRUE(ok);
        // While the question is open, nothing may have been moved yet.
        EXPECT_EQ(wallet.replaced, 0);
        // The question names what would be moved: the chain family and the address.
        auto* content = ok->window()->findChild<QLabel*>(QStringLiteral("dialog_content"));
        ASSERT_TRUE(content);
        EXPECT_TRUE(content->text().contains(walletFamilyLabel(QStringLiteral("evm")))) << content->text().toStdString();
        EXPECT_TRUE(content->text().toLower().contains(kEvm)) << content->text().toStdString();
        if (c.answer == Answer::replace) {
            QCoreApplication::processEvents();
            window->grab().save(test::shotPath(QStringLiteral("15-import-replace-question")));
        }
        if (c.answer == Answer::decline) {
            ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("confirm_dialog_cancel")));
        } else {
            // Agreeing is not enough: the step-up dialog still has to be passed before the address
            // moves.
            ok->click();
            ValidateView* v = shownDialog();
            ASSERT_TRUE(v);
            if (c.answer == Answer::replace) {
                v->findChild<PasswordWidget*>()->field()->lineEdit()->setText(QStringLiteral("Passw0rd!"));
                // Checked before the wait for an enabled button, so that a missing button is told
                // apart from one that stays disabled.
                ASSERT_TRUE(v->findChild<QPushButton*>(QStringLiteral("step_up_submit")));
                auto* submit = test::enabledIn<QPushButton>(v, QStringLiteral("step_up_submit"));
                ASSERT_TRUE(submit);
                submit->click();
            } else {
                auto* close = v->findChild<QToolButton*>(QStringLiteral("step_up_close"));
                ASSERT_TRUE(close);
                close->click();
            }
        }
        // All three answers end at `done`, because the wallet is already in the vault and a
        // refused takeover does not undo the import.
        ASSERT_TRUE(importAt(WalletImportStep::done));
        EXPECT_FALSE(dialog()->dialogOpen());
        const WalletFamilyRegistration* evm = evmOf(*page);
        ASSERT_TRUE(evm);
        auto* summary = shown<AppNotice>(QStringLiteral("wallet_register_summary"));
        ASSERT_TRUE(summary);
        if (c.answer == Answer::replace) {
            EXPECT_EQ(evm->state, WalletRegState::registered) << evm->toString().toStdString();
            EXPECT_EQ(wallet.replaced, 1);
            EXPECT_EQ(wallet.addressOf(sn, QStringLiteral("evm"), QStringLiteral("mainnet")).toLower(), kEvm);
            EXPECT_TRUE(wallet.addressOf(kOther, QStringLiteral("evm"), QStringLiteral("mainnet")).isEmpty());
            // The refused registration's challenge, then one fetched after the verification.
            int evmChallenges = 0;
            // Other families ask for challenges on the same path, so the chain in the body is
            // compared too. The log was emptied by `resetPeer`, so the count covers this round
            // only.
            for (const peer::WalletPeer::Call& call : wallet.calls)
                if (call.path == QLatin1String("/wallet/address/challenge") && call.body.value("chain", std::string()) == "evm") ++evmChallenges;
            EXPECT_EQ(evmChallenges, 2);
            EXPECT_TRUE(page->registration().get()->allRegistered());
            EXPECT_TRUE(summary->property("registered").toBool());
            shot(QStringLiteral("11-import-replaced"));
        } else {
            EXPECT_EQ(evm->state, WalletRegState::cancelled) << evm->toString().toStdString();
            EXPECT_TRUE(evm->key.isEmpty());
            EXPECT_EQ(wallet.replaced, 0);
            // Here the address is compared as it stands, since it is still the text that
            // `resetPeer` registered.
            EXPECT_EQ(wallet.addressOf(kOther, QStringLiteral("evm"), QStringLiteral("mainnet")), kEvm);
            EXPECT_TRUE(wallet.addressOf(sn, QStringLiteral("evm"), QStringLiteral("mainnet")).isEmpty());
            // The app's own store must not list the address either, or it would disagree with the
            // peer.
            EXPECT_TRUE(find<WalletStores>().of(sn).registeredAddress(QStringLiteral("evm"), WalletNet::mainnet).isEmpty());
            EXPECT_FALSE(summary->property("registered").toBool()) << "the summary warns";
            // Only a decline is checked for an absence of replace calls; after OK the verification
            // has begun, and no claim is made about the calls by then.
            if (c.answer == Answer::decline) {
                EXPECT_EQ(wallet.count(QStringLiteral("/wallet/address/replace")), 0) << "nothing was asked of the server";
                shot(QStringLiteral("12-import-replace-declined"));
            }
        }
        // The other families register either way.
        for (const char* family : {"tron", "btc", "sol"})
            EXPECT_FALSE(wallet.addressOf(sn, QString::fromLatin1(family), QStringLiteral("mainnet")).isEmpty()) << family;
        ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("wallet_done")));
        // The old controller must be gone before the next round, or `importAt` could find it
        // instead of the new page's.
        ASSERT_TRUE(test::spinUntil([] { return !tryFind<WalletImportController>(); }));
    }
    // Removes the last round's wallet, so that the vault keeps nothing from this test.
    test::await(find<WalletPassword>().deleteWallet(sn));
}

}  // namespace wallet_replace_wiring_test
}  // namespace zk
