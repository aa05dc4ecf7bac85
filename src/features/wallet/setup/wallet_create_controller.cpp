/*
 * Takes a new wallet from the risk statements to registration. runCreate() derives the key, has
 * the vault make the wallet and keeps key and words in members for the show and verify steps;
 * runVerified() then drops the words, records or commits the wallet and registers with the key.
 * walletBackupRequired() splits both: when true, the state is saved right after creation and
 * marked as backed up later; when false, the wallet must be committed after the check or
 * discarded. After a wait the code first checks whether the controller still exists, then whether
 * the page was closed.
 */
#include "features/wallet/setup/wallet_create_controller.h"

#include "core/caught.h"
#include "core/translator.h"
#include "core/uncaught_error.h"
#include "layout/page_chrome.h"
#include "services/wallet/state/wallet_mnemonic.h"
#include "services/wallet/state/wallet_password.h"
#include "services/wallet/state/wallet_vault_errors.h"

#include <QPointer>

namespace zk {


WalletCreateController::WalletCreateController(WalletSetupDeps deps, WalletFlowArgs args, QObject* parent)
    : WalletFlowController(WalletPageKind::create, std::move(deps), std::move(args), parent) {}

WalletCreateController::~WalletCreateController() {
    wipeWalletKey(m_key);
    walletWipeWords(m_words);
}

void WalletCreateController::onInit() {
    WalletFlowController::onInit();
    if (PageChrome* chrome = this->chrome()) {
        chrome->enterPage();
        chrome->setTitle(zk::tr(QStringLiteral("wallet_create")));
    }
}

void WalletCreateController::start() {
    // Someone who accepted the risks before coming here starts at the password.
    m_step.set(args().riskAccepted ? WalletCreateStep::password : WalletCreateStep::risk);
}

QString WalletCreateController::riskTitle() const {
    return softRisk() ? zk::tr(QStringLiteral("wallet_soft_risk_title")) : zk::tr(QStringLiteral("wallet_risk_title"));
}

QStringList WalletCreateController::riskTexts() const {
    if (softRisk()) return walletSoftRiskTexts(channel().walletTier());
    return {zk::tr(QStringLiteral("wallet_risk_1")), zk::tr(QStringLiteral("wallet_risk_2")), zk::tr(QStringLiteral("wallet_risk_3"))};
}

QString WalletCreateController::riskAckText() const {
    return softRisk() ? zk::tr(QStringLiteral("wallet_soft_risk_ack")) : zk::tr(QStringLiteral("wallet_risk_ack"));
}

bool WalletCreateController::acceptRisk(bool value) {
    m_riskAck.set(value);
    return value;
}

void WalletCreateController::toPassword() {
    if (m_riskAck.get() && m_step.get() == WalletCreateStep::risk) m_step.set(WalletCreateStep::password);
}

void WalletCreateController::createWith(QString password) {
    if (m_step.get() != WalletCreateStep::password) return;
    m_passwordError.set(std::nullopt);
    // Changed before the launch, so a second call is refused by the check above and nativeBusy()
    // already answers true.
    m_step.set(WalletCreateStep::creating);
    launch(runCreate(std::move(password)));
}

// The local key and phrase have to be wiped by hand on the ways out, including those where the
// controller is gone and its destructor can no longer do it.
QCoro::Task<> WalletCreateController::runCreate(QString password) {
    QPointer<WalletCreateController> self(this);
    const QString sn = this->sn();
    const bool backupRequired = channel().walletBackupRequired();
    QByteArray key;
    QString phrase;
    std::exception_ptr failure;
    try {
        auto deriving = this->password().deriveForNewWallet(sn, password);
        key = co_await deriving;
        if (!self) {
            wipeWalletKey(key);
            co_return;
        }
        // No wallet has been asked for yet, so there is nothing to discard.
        if (closed()) {
            wipeWalletKey(key);
            abandonPrelogin();
            co_return;
        }
        auto creating = channel().walletCreate(sn, key);
        phrase = co_await creating;
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self) {
        wipeWalletKey(key);
        co_return;
    }
    if (failure) {
        // Must be read before the wipe. A key that is not empty means the derivation succeeded and
        // the failure came from the vault's creation call.
        const bool derived = !key.isEmpty();
        wipeWalletKey(key);
        // The vault may have stored the wallet even though the call failed. If it did, the wallet
        // is recorded as not backed up and the page goes home with a notice, instead of offering
        // the password step for a wallet that already exists.
        if (derived && !prelogin() && backupRequired) {
            auto asking = existsAfterFailure();
            const bool stored = co_await asking;
            if (!self) co_return;
            if (stored) {
                auto saving = saveFreshState(false);
                co_await saving;
                if (!self || closed()) co_return;
                say(zk::tr(QStringLiteral("wallet_create_partial")), MessageType::info);
                backHome();
                co_return;
            }
        }
        if (closed()) {
            abandonPrelogin();
            co_return;
        }
        // The error is set before the step, so the password step finds it when it appears.
        m_passwordError.set(walletCreateErrorText(failure));
        m_step.set(WalletCreateStep::password);
        co_return;
    }
    // Saved before the words are shown: if the page is closed at the words, the account already
    // records a wallet without a backup.
    if (backupRequired) {
        auto saving = saveFreshState(false);
        co_await saving;
        if (!self) {
            wipeWalletKey(key);
            walletWipeText(phrase);
            co_return;
        }
    }
    if (closed()) {
        wipeWalletKey(key);
        walletWipeText(phrase);
        // Only a wallet still waiting for its commit is discarded. With backupRequired the wallet
        // stays, and its state was saved just above.
        if (!backupRequired) runDetached(channel().walletDiscardCreated(sn), QStringLiteral("WalletCreateController::discard"));
        abandonPrelogin();
        co_return;
    }
    // The local key is not wiped on this path, because both arrays share one buffer and the wipe
    // would zero m_key too.
    m_key = key;
    m_words = walletMnemonicWords(phrase);
    walletWipeText(phrase);
    m_step.set(WalletCreateStep::show);
}

void WalletCreateController::toVerify() {
    if (m_step.get() != WalletCreateStep::show) return;
    m_positions = walletPickVerifyPositions(int(m_words.size()));
    m_step.set(WalletCreateStep::verify);
}

void WalletCreateController::backToShow() {
    if (m_step.get() == WalletCreateStep::verify) m_step.set(WalletCreateStep::show);
}

void WalletCreateController::verified() {
    if (m_step.get() != WalletCreateStep::verify) return;
    // Leaving verify at once makes a second click fail the check above.
    m_step.set(WalletCreateStep::registering);
    launch(runVerified());
}

void WalletCreateController::dropWords() {
    walletWipeWords(m_words);
    m_positions.clear();
}

QCoro::Task<> WalletCreateController::runVerified() {
    QPointer<WalletCreateController> self(this);
    dropWords();
    // The key moves into a local, so closing the page, which wipes m_key, does not zero the key
    // while registration uses it.
    QByteArray key = std::move(m_key);
    m_key = QByteArray();
    const QString sn = this->sn();
    if (channel().walletBackupRequired()) {
        auto saving = saveBackedUp();
        co_await saving;
        if (!self) {
            wipeWalletKey(key);
            co_return;
        }
    } else {
        // The failure is kept as a value, so the existence check and the key wipe below run before
        // it is looked at.
        auto committing = caught([&] { return channel().walletCommitCreated(sn); });
        const Caught<void> committed = co_await committing;
        const std::exception_ptr failure = committed.error;
        if (!self) {
            wipeWalletKey(key);
            co_return;
        }
        if (failure) {
            wipeWalletKey(key);
            if (closed()) {
                abandonPrelogin();
                co_return;
            }
            try {
                std::rethrow_exception(failure);
            } catch (const WalletException& e) {
                // This case is told apart by the message text, so the comparison has to change
                // together with the text the vault sends. Other failures go on to the password
                // step below.
                if (e.error() == WalletError::failed && e.message() == QStringLiteral("wallet exists")) {
                    say(zk::tr(QStringLiteral("wallet_exists_refuse")), MessageType::info);
                    backHome();
                    co_return;
                }
            } catch (...) {
            }
            m_passwordError.set(walletCreateErrorText(failure));
            // Words and key are already gone, so a new attempt starts from the password and
            // creates another wallet.
            m_step.set(WalletCreateStep::password);
            co_return;
        }
        // Set before the next wait: if the page closes during the save, wipeSecrets() must not
        // discard a wallet that is now committed.
        m_committed = true;
        auto saving = saveFreshState(true);
        co_await saving;
        if (!self) {
            wipeWalletKey(key);
            co_return;
        }
    }
    std::optional<WalletRegistration> outcome;
    // Without a key registration is skipped and the outcome stays empty.
    if (!key.isEmpty()) {
        auto registering = firstRegister(key);
        outcome = co_await registering;
    }
    wipeWalletKey(key);
    if (!self) co_return;
    if (closed()) {
        abandonPrelogin();
        co_return;
    }
    if (!prelogin()) {
        m_registration.set(outcome);
        m_step.set(WalletCreateStep::done);
        co_return;
    }
    // Before login there is no done step. A slot still empty here is reported as a failed
    // creation, and the page goes home either way.
    if (!args().prelogin->slot) say(zk::tr(QStringLiteral("wallet_create_failed")), MessageType::fail);
    backHome();
}

void WalletCreateController::wipeSecrets() {
    wipeWalletKey(m_key);
    m_key = QByteArray();
    dropWords();
    // Closing at the verify step with a vault that needs a commit meets all three conditions, so
    // the wallet is discarded. After the commit m_committed is true and it stays.
    if (!channel().walletBackupRequired() && !m_committed && !sn().isEmpty())
        runDetached(channel().walletDiscardCreated(sn()), QStringLiteral("WalletCreateController::discard"));
}

}  // namespace zk
