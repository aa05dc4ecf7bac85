/*
 * Runs the registration of an account's wallet addresses again, by biometrics when they are
 * available and otherwise through a password sheet. An attempt that biometrics can't carry falls
 * through to the sheet, whose check derives the key, registers and hands the result back through a
 * shared slot. Both ways end in walletReportRegistration, which says at most one message.
 */
#include "features/wallet/setup/wallet_retry_register.h"

#include "core/keep_captures.h"
#include "core/translator.h"
#include "features/wallet/setup/wallet_flow_controller.h"
#include "services/account/step_up/wallet_ports.h"
#include "services/wallet/state/wallet_vault_errors.h"

#include <memory>

namespace zk {

namespace wallet_retry_detail {

// One family with such an error is enough to send the whole attempt to the password, since these
// concern the unlock and not the registration.
bool biometricsCannot(const WalletRegistration& outcome) {
    for (const WalletFamilyRegistration& f : outcome.families)
        if (f.err == WalletError::biometricUnavailable || f.err == WalletError::biometricChanged ||
            f.err == WalletError::needsRepair)
            return true;
    return false;
}

bool settled(const WalletFamilyRegistration& f) {
    return f.state == WalletRegState::registered || f.state == WalletRegState::skipped;
}

// The vault text of a family's failure, if it has one.
std::optional<QString> vaultText(const WalletFamilyRegistration& f) {
    if (!f.err) return std::nullopt;
    const std::exception_ptr error = std::make_exception_ptr(WalletException(*f.err, f.detail));
    // Errors that have no vault text are not shown in the sheet; they are left to the report after
    // it closes.
    if (!walletVaultErrorKey(error, false)) return std::nullopt;
    return walletUnlockErrorText(error);
}

}  // namespace wallet_retry_detail

// Silent when everything is registered or something was cancelled. Otherwise the first unsettled
// family with a message of its own that was not yet notified is told.
void walletReportRegistration(const std::optional<WalletRegistration>& outcome, const std::function<void(QString)>& say) {
    namespace d = wallet_retry_detail;
    if (!say) return;
    if (!outcome) {
        say(zk::tr(QStringLiteral("wallet_register_failed")));
        return;
    }
    if (outcome->allRegistered() || outcome->anyCancelled()) return;
    bool seen = false;
    for (const WalletFamilyRegistration& f : outcome->families) {
        if (d::settled(f)) continue;
        if (f.notified) {
            seen = true;
            continue;
        }
        if (!f.message.isEmpty()) {
            say(f.message);
            return;
        }
    }
    // The general text is for failures nobody has told: with one family notified and another
    // without a message nothing is said, with two unnotified ones without messages this is.
    if (!seen) say(zk::tr(QStringLiteral("wallet_register_failed")));
}

QCoro::Task<std::optional<WalletRegistration>> walletRetryRegister(WalletRetryDeps deps) {
    namespace d = wallet_retry_detail;
    const QString sn = deps.accountSn ? deps.accountSn() : QString();
    // None is answered without a report when there is no account or a needed call is missing.
    if (sn.isEmpty() || !deps.derive || !deps.registerAddresses) co_return std::nullopt;
    const WalletNet net = deps.viewNet ? deps.viewNet(sn) : WalletNet::mainnet;

    bool bio = false;
    try {
        if (deps.biometricAvailable) {
            auto asking = deps.biometricAvailable();
            bio = co_await asking;
        }
    } catch (...) {
        bio = false;
    }
    if (bio) {
        std::optional<WalletRegistration> outcome;
        try {
            auto running = deps.registerAddresses(sn, WalletKeyUnlock::byBiometrics(), deps.confirmReplace, net);
            outcome = co_await running;
        } catch (...) {
            outcome.reset();
        }
        // Other failures, a cancelled prompt among them, end here with a report and don't open the
        // sheet; an exception leaves no outcome and goes on to the password.
        if (outcome && !d::biometricsCannot(*outcome)) {
            walletReportRegistration(outcome, deps.say);
            co_return outcome;
        }
    }

    auto kept = std::make_shared<std::optional<WalletRegistration>>();
    auto derive = deps.derive;
    auto registerAddresses = deps.registerAddresses;
    WalletConfirmReplace confirm = deps.confirmReplace;
    WalletRetryDeps::Check check = keepCaptures([derive, registerAddresses, confirm, sn, net,
                                    kept](QString text) -> QCoro::Task<std::optional<QString>> {
        // Declared outside the try so that both the failure and the success path can wipe it.
        QByteArray key;
        WalletRegistration outcome;
        try {
            auto deriving = derive(sn, text);
            key = co_await deriving;
            auto running = registerAddresses(sn, WalletKeyUnlock::password(key), confirm, net);
            outcome = co_await running;
        } catch (...) {
            wipeWalletKey(key);
            co_return walletUnlockErrorText(std::current_exception());
        }
        wipeWalletKey(key);
        // Checked over the whole list first, so a wrong password in a later family wins over
        // another vault error in an earlier one.
        for (const WalletFamilyRegistration& f : outcome.families)
            if (f.err == WalletError::wrongPassword) co_return zk::tr(QStringLiteral("wallet_password_wrong"));
        // A vault error goes back as text and the outcome is not kept; failures of other kinds
        // count as accepted and are reported afterwards.
        for (const WalletFamilyRegistration& f : outcome.families)
            if (f.err && d::vaultText(f)) co_return d::vaultText(f);
        *kept = std::move(outcome);
        co_return std::nullopt;
    });
    bool ok = false;
    if (deps.ask) {
        auto asking = deps.ask(sn, std::move(check));
        ok = co_await asking;
    }
    // A sheet that was not accepted gives none and no report, even if the check ran.
    if (!ok) co_return std::nullopt;
    walletReportRegistration(*kept, deps.say);
    co_return std::optional<WalletRegistration>(*kept);
}

}  // namespace zk
