/*
 * Runs the backup steps from password to done. unlock() derives a key from the password, exports
 * the phrase with it and keeps the words for the show and verify steps; verified() wipes them and
 * records the backup. The methods check the current step first, so calls that come late or twice
 * are ignored. Code after a co_await checks that the controller still exists before touching its
 * members.
 */
#include "features/wallet/setup/wallet_backup_controller.h"

#include "core/translator.h"
#include "layout/page_chrome.h"
#include "services/wallet/state/wallet_mnemonic.h"
#include "services/wallet/state/wallet_password.h"
#include "services/wallet/state/wallet_store.h"
#include "services/wallet/state/wallet_vault_errors.h"

#include <QPointer>

namespace zk {

WalletBackupController::WalletBackupController(WalletSetupDeps deps, QObject* parent)
    : WalletFlowController(WalletPageKind::backup, std::move(deps), {}, parent) {}

// The wipe has to happen here, since the word list is already destroyed when the base class
// destructor runs.
WalletBackupController::~WalletBackupController() { wipeSecrets(); }

void WalletBackupController::onInit() {
    WalletFlowController::onInit();
    if (PageChrome* chrome = this->chrome()) {
        chrome->enterPage();
        chrome->setTitle(zk::tr(QStringLiteral("wallet_backup_title")));
    }
}

void WalletBackupController::start() {
    // Set before the step, so that whoever reacts to the password step already reads the right
    // value.
    m_alreadyBackedUp.set(store().backedUp());
    m_step.set(WalletBackupStep::password);
}

QCoro::Task<WalletVaultState> WalletBackupController::vaultStatus() {
    auto reading = channel().walletVaultStatus(sn());
    const WalletVaultState state = co_await reading;
    co_return state;
}

// An empty answer also comes back when the step is not password or the controller went away, so
// the caller should read the step to learn whether the words are there.
QCoro::Task<std::optional<QString>> WalletBackupController::unlock(QString password) {
    if (m_step.get() != WalletBackupStep::password) co_return std::nullopt;
    // The controller can be deleted while the coroutine is suspended. Its locals live on in the
    // coroutine, so the key and phrase can still be wiped then.
    QPointer<WalletBackupController> self(this);
    const QString sn = this->sn();
    QByteArray key;
    QString phrase;
    std::optional<QString> failure;
    try {
        auto deriving = this->password().derive(sn, password);
        key = co_await deriving;
        if (!self) {
            wipeWalletKey(key);
            co_return std::nullopt;
        }
        auto exporting = channel().walletExportMnemonic(sn, key);
        phrase = co_await exporting;
    } catch (const WalletException& e) {
        if (e.error() == WalletError::wrongPassword) {
            failure = zk::tr(QStringLiteral("wallet_password_wrong"));
        } else {
            failure = walletUnlockErrorText(std::current_exception());
        }
    } catch (...) {
        failure = zk::tr(QStringLiteral("wallet_unlock_failed"));
    }
    // Reached after success and after a failure alike, so the key is gone before an answer is
    // returned.
    wipeWalletKey(key);
    if (failure) co_return failure;
    // The page may have closed or another unlock may have finished during the waits. Of two
    // running calls the first moves the step to show, and the second then drops its phrase.
    if (self && !closed() && m_step.get() == WalletBackupStep::password) {
        walletWipeWords(m_words);
        m_words = walletMnemonicWords(phrase);
        m_step.set(WalletBackupStep::show);
    }
    walletWipeText(phrase);
    co_return std::nullopt;
}

void WalletBackupController::toVerify() {
    if (m_step.get() != WalletBackupStep::show) return;
    // Picked anew on each call, so going back to the words and on again does not reuse the earlier
    // list.
    m_positions = walletPickVerifyPositions(int(m_words.size()));
    m_step.set(WalletBackupStep::verify);
}

void WalletBackupController::backToShow() {
    if (m_step.get() == WalletBackupStep::verify) m_step.set(WalletBackupStep::show);
}

void WalletBackupController::verified() {
    // The step stays at verify while the save runs, so m_saving is what stops a second click from
    // starting another save.
    if (m_step.get() != WalletBackupStep::verify || m_saving) return;
    launch(runVerified());
}

QCoro::Task<> WalletBackupController::runVerified() {
    QPointer<WalletBackupController> self(this);
    m_saving = true;
    wipeSecrets();  // the words leave memory before anything is written
    // Clears m_saving on every way out, an exception included, but only if the controller is still
    // there. It refers to self and must be declared after it, so that it is destroyed first.
    struct Done {
        QPointer<WalletBackupController>& self;
        ~Done() {
            if (self) self->m_saving = false;
        }
    } done{self};
    auto saving = saveBackedUp();
    co_await saving;
    if (!self || closed()) co_return;
    m_step.set(WalletBackupStep::done);
}

void WalletBackupController::finish() {
    wipeSecrets();
    backHome();
}

void WalletBackupController::wipeSecrets() {
    walletWipeWords(m_words);
    m_positions.clear();
}

}  // namespace zk
