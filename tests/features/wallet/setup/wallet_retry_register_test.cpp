// The registration retry: biometrics first when the vault offers them, the
// password sheet when it does not or biometrics cannot do it, a wrong password
// keeping the sheet open, and at most one toast about the outcome.
#include "features/wallet/setup/wallet_retry_register.h"

#include "core/keep_captures.h"
#include "core/translator.h"
#include "support/test_util.h"

#include <gtest/gtest.h>

namespace zk {
namespace {

// The retry and its toast report run here against scripted collaborators. The fixture's deps()
// builds callbacks that read the fixture's fields at the moment they are called, so a test changes
// a field and the next walletRetryRegister run sees it. Registration runs, sheet answers and
// toasts are logged in lists, which carry over from one scoped block to the next unless a block
// clears them. The report function needs no fixture: a table feeds it outcomes built with fam and
// allOk.
WalletFamilyRegistration fam(const QString& family, WalletRegState state, std::optional<WalletError> err = {},
                             QString message = {}, bool notified = false) {
    WalletFamilyRegistration f;
    f.family = family;
    f.state = state;
    f.err = err;
    f.message = std::move(message);
    f.notified = notified;
    return f;
}

// The tests take this full success and overwrite single entries by index, 0 to 3, so
// kWalletFamilies must hold at least four families.
WalletRegistration allOk() {
    WalletRegistration r;
    for (const QString& f : kWalletFamilies) r.families << fam(f, WalletRegState::registered);
    return r;
}

class WalletRetryRegisterTest : public ::testing::Test {
protected:
    // The callbacks capture this, so the returned deps must not outlive the fixture.
    WalletRetryDeps deps() {
        WalletRetryDeps d;
        d.accountSn = [this] { return sn; };
        d.biometricAvailable = [this]() -> QCoro::Task<bool> { co_return bio; };
        // Two keys are enough to tell the cases apart: "right" gives 32 bytes of k, and any other
        // password gives 32 bytes of x, which registerAddresses below answers with wrongPassword.
        d.derive = [this](QString, QString password) -> QCoro::Task<QByteArray> {
            if (password == QLatin1String("right")) co_return QByteArray(32, 'k');
            co_return QByteArray(32, 'x');
        };
        d.registerAddresses = [this](QString, WalletKeyUnlock unlock, WalletConfirmReplace, WalletNet) -> QCoro::Task<WalletRegistration> {
            runs << (unlock.biometric ? QStringLiteral("bio") : QStringLiteral("pw"));
            // The biometric branch answers before the key is looked at. It returns a copy, so
            // bioOutcome stays usable for later runs.
            if (unlock.biometric) co_return WalletRegistration(bioOutcome);
            if (unlock.key != QByteArray(32, 'k')) {
                WalletRegistration wrong;
                wrong.families << fam(QStringLiteral("evm"), WalletRegState::failed, WalletError::wrongPassword);
                co_return wrong;
            }
            co_return WalletRegistration(pwOutcome);
        };
        // This callback suspends at co_await and reads the fixture through this afterwards. The
        // captures of a coroutine lambda live in the closure, not in the coroutine frame, so the
        // closure has to last until the coroutine ends.
        d.ask = keepCaptures([this](QString, WalletRetryDeps::Check check) -> QCoro::Task<bool> {
            ++sheets;
            // Plays a user typing one password after another into the same sheet. With "wrong" and
            // "right", sheets rises by one while check runs twice; when the list runs out, the
            // sheet counts as dismissed.
            for (const QString& typed : typedPasswords) {
                auto checking = check(typed);
                const std::optional<QString> error = co_await checking;
                // An accepted password is logged as an empty string, so the list has one entry per
                // try.
                sheetErrors << error.value_or(QString());
                if (!error) co_return true;
            }
            co_return false;  // dismissed
        });
        d.say = [this](QString text) { toasts << text; };
        return d;
    }

    QString sn = QStringLiteral("42");
    bool bio = false;
    WalletRegistration bioOutcome = allOk();
    WalletRegistration pwOutcome = allOk();
    QStringList typedPasswords;
    QStringList runs;
    QStringList sheetErrors;
    QStringList toasts;
    int sheets = 0;
};

TEST_F(WalletRetryRegisterTest, BiometricsFirstThenThePasswordSheet) {
    {
        SCOPED_TRACE("no account: nothing runs, nothing is said");
        // Without an account number the retry must stop before any callback that leaves a trace.
        // The number is put back at the end of the block because the later blocks need it.
        sn.clear();
        EXPECT_FALSE(test::await(walletRetryRegister(deps())));
        EXPECT_TRUE(runs.isEmpty());
        EXPECT_EQ(sheets, 0);
        EXPECT_TRUE(toasts.isEmpty());
        sn = QStringLiteral("42");
    }
    {
        SCOPED_TRACE("biometrics register everything: no sheet, no toast");
        bio = true;
        const auto outcome = test::await(walletRetryRegister(deps()));
        ASSERT_TRUE(outcome);
        EXPECT_TRUE(outcome->allRegistered());
        EXPECT_EQ(runs, QStringList{QStringLiteral("bio")});
        EXPECT_EQ(sheets, 0);
        EXPECT_TRUE(toasts.isEmpty());
    }
    {
        SCOPED_TRACE("a changed biometric set falls back to the password; a wrong one keeps the sheet open");
        runs.clear();
        // One family failing with biometricChanged is enough to bring up the sheet, although the
        // other families still count as registered.
        bioOutcome.families[0] = fam(QStringLiteral("evm"), WalletRegState::failed, WalletError::biometricChanged);
        // The right password now leaves tron failed with a message. The sheet must still close,
        // because the password itself was accepted, and the failure is told by toast.
        pwOutcome.families[1] = fam(QStringLiteral("tron"), WalletRegState::failed, std::nullopt, QStringLiteral("M"));
        typedPasswords = {QStringLiteral("wrong"), QStringLiteral("right")};
        const auto outcome = test::await(walletRetryRegister(deps()));
        ASSERT_TRUE(outcome);
        // The biometric run reports the change, "wrong" derives the x key and fails, and "right"
        // derives the k key and ends the loop: one bio run, then two pw runs.
        EXPECT_EQ(runs, (QStringList{QStringLiteral("bio"), QStringLiteral("pw"), QStringLiteral("pw")}));
        EXPECT_EQ(sheetErrors, (QStringList{zk::tr(QStringLiteral("wallet_password_wrong")), QString()}));
        EXPECT_EQ(toasts, QStringList{QStringLiteral("M")}) << "the server's message is the one toast";
    }
    {
        SCOPED_TRACE("a dismissed sheet: none, no toast");
        // With biometrics off the sheet is the first step, and with no typed passwords it returns
        // false at once.
        bio = false;
        // The toast of the previous block is still in the list and would hide what this block
        // checks.
        toasts.clear();
        typedPasswords.clear();
        EXPECT_FALSE(test::await(walletRetryRegister(deps())));
        EXPECT_TRUE(toasts.isEmpty());
    }
}

TEST(WalletReportRegistrationTest, AtMostOneToast) {
    const QString failed = zk::tr(QStringLiteral("wallet_register_failed"));
    struct Case {
        const char* name;
        std::optional<WalletRegistration> outcome;
        QStringList toasts;
    };
    WalletRegistration cancelled = allOk();
    cancelled.families[2] = fam(QStringLiteral("btc"), WalletRegState::cancelled);
    WalletRegistration notified = allOk();
    // The entry carries a message, yet no toast is expected: notified means the user has already
    // been told.
    notified.families[0] = fam(QStringLiteral("evm"), WalletRegState::failed, std::nullopt, QStringLiteral("seen"), true);
    WalletRegistration silent = allOk();
    // Neither an error nor a message is set, so the report has to fall back to the general failure
    // text.
    silent.families[3] = fam(QStringLiteral("sol"), WalletRegState::failed);
    WalletRegistration message = allOk();
    message.families[1] = fam(QStringLiteral("tron"), WalletRegState::failed, std::nullopt, QStringLiteral("M"));
    const Case cases[] = {
        {"no run", std::nullopt, {failed}},
        {"all registered", allOk(), {}},
        {"cancelled", cancelled, {}},
        {"refused in the step-up dialog", notified, {}},
        {"failed without a message", silent, {failed}},
        {"the server's message", message, {QStringLiteral("M")}},
    };
    for (const Case& c : cases) {
        QStringList said;
        walletReportRegistration(c.outcome, [&](QString text) { said << text; });
        EXPECT_EQ(said, c.toasts) << c.name;
    }
}

}  // namespace
}  // namespace zk
