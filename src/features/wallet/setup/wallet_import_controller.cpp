/*
 * Drives the import page as a chain of steps held in m_step, each method acting only from the step
 * it belongs to. The gate's start() picks the first step, acceptWords checks and keeps the phrase,
 * importWith launches runImport, and imported records and registers the result. The word list
 * loads on its own beside the gate, so either may finish first. Both the phrase and the derived
 * key are secrets with a short life: m_phrase is wiped through dropPhrase, and the key is wiped on
 * the ways out of the coroutines that hold it.
 */
#include "features/wallet/setup/wallet_import_controller.h"

#include "core/translator.h"
#include "layout/page_chrome.h"
#include "platform/wallet_core/wallet_keys.h"
#include "platform/wallet_core/wallet_secure.h"
#include "services/wallet/state/wallet_password.h"
#include "services/wallet/state/wallet_vault_errors.h"

#include <QPointer>

namespace zk {

namespace wallet_import_detail {

QCoro::Task<const WalletBip39*> builtInWords() { co_return &WalletBip39::english(); }

// An exception_ptr does not show its type, so the error is thrown again and caught here to read
// it.
bool refusedPhrase(std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const WalletException& e) {
        return e.error() == WalletError::invalidMnemonic;
    } catch (...) {
        return false;
    }
}

bool vaultError(std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const WalletException&) {
        return true;
    } catch (...) {
        return false;
    }
}

}  // namespace wallet_import_detail

WalletImportController::WalletImportController(WalletSetupDeps deps, WalletFlowArgs args, WordsLoader loadWords,
                                               QObject* parent)
    : WalletFlowController(WalletPageKind::import, std::move(deps), std::move(args), parent),
      m_loadWords(loadWords ? std::move(loadWords) : WordsLoader(wallet_import_detail::builtInWords)) {}

// Covers a controller destroyed without onClose; a second wipe of an emptied phrase changes
// nothing.
WalletImportController::~WalletImportController() { dropPhrase(); }

void WalletImportController::onInit() {
    // The base call comes first because it creates the chrome used below.
    WalletFlowController::onInit();
    if (PageChrome* chrome = this->chrome()) {
        chrome->enterPage();
        chrome->setTitle(zk::tr(QStringLiteral("wallet_import")));
    }
    loadWords();
}

void WalletImportController::start() {
    // A signed-in visitor on a software tier starts at input, as the gate lets nobody through
    // there without riskAccepted.
    m_step.set(prelogin() && software() ? WalletImportStep::risk : WalletImportStep::input);
}

void WalletImportController::loadWords() { launch(runLoadWords()); }

QCoro::Task<> WalletImportController::runLoadWords() {
    QPointer<WalletImportController> self(this);
    // Cleared first so that a retry through loadWords() takes the old failure off the page. A
    // loader that answers null is treated like one that throws.
    m_wordsLoadFailed.set(false);
    const WalletBip39* list = nullptr;
    try {
        auto loading = m_loadWords();
        list = co_await loading;
    } catch (...) {
        list = nullptr;
    }
    if (!self || closed()) co_return;
    if (list)
        m_wordList.set(list);
    else
        m_wordsLoadFailed.set(true);
}

bool WalletImportController::acceptRisk(bool value) {
    m_riskAck.set(value);
    return value;
}

void WalletImportController::toInput() {
    if (m_riskAck.get() && m_step.get() == WalletImportStep::risk) m_step.set(WalletImportStep::input);
}

bool WalletImportController::acceptWords(const QString& text) {
    const WalletBip39* list = m_wordList.get();
    // The input step can show before the list has arrived; until then nothing is accepted.
    if (!list || m_step.get() != WalletImportStep::input) return false;
    // The checks run from the most specific to the most general: unknown words, then the count,
    // then the checksum. Twelve listed words in a wrong order would usually pass the first two and
    // fail the third, with n as 12.
    const WalletWordCheck c = list->check(text, false);
    if (!c.bad.isEmpty()) {
        m_wordsError.set(zk::tr(QStringLiteral("wallet_import_fix_words")));
        return false;
    }
    if (!c.lengthOk()) {
        m_wordsError.set(zk::tr(QStringLiteral("wallet_import_need_count")));
        return false;
    }
    // Overwrites a phrase kept earlier, which a plain assignment would merely release.
    dropPhrase();
    m_phrase = walletMnemonicNormalize(text);
    // A checksum that does not hold is told here, before the password is asked twice.
    QByteArray bytes = m_phrase.toUtf8();
    const bool valid = wallet::walletMnemonicValid(bytes);
    // The UTF-8 copy is a second image of the phrase and is wiped whether or not the checksum
    // held.
    wallet::walletWipe(bytes);
    if (!valid) {
        dropPhrase();
        m_wordsError.set(zk::tr(QStringLiteral("wallet_import_checksum"), {{QStringLiteral("n"), QString::number(c.count)}}));
        return false;
    }
    m_wordsError.set(std::nullopt);
    m_passwordError.set(std::nullopt);
    m_step.set(WalletImportStep::password);
    return true;
}

void WalletImportController::backToInput() {
    // Ignored once importing has begun, because the vault call still works from m_phrase.
    if (m_step.get() != WalletImportStep::password) return;
    dropPhrase();
    m_step.set(WalletImportStep::input);
}

void WalletImportController::importWith(QString password) {
    if (m_step.get() != WalletImportStep::password || m_phrase.isEmpty()) return;
    m_passwordError.set(std::nullopt);
    // Changed before the launch, so a second press finds another step and returns.
    m_step.set(WalletImportStep::importing);
    launch(runImport(std::move(password)));
}

QCoro::Task<> WalletImportController::runImport(QString password) {
    namespace d = wallet_import_detail;
    QPointer<WalletImportController> self(this);
    const QString sn = this->sn();
    QByteArray key;
    // Kept for later because co_await is not allowed inside a catch block, and handling the
    // failure needs one.
    std::exception_ptr failure;
    try {
        auto deriving = this->password().deriveForNewWallet(sn, password);
        key = co_await deriving;
        if (!self) {
            wipeWalletKey(key);
            co_return;
        }
        // Closed before the vault was asked to store anything: the import is dropped and a staged
        // wallet is discarded.
        if (closed()) {
            wipeWalletKey(key);
            abandonPrelogin();
            co_return;
        }
        auto importing = channel().walletImport(sn, m_phrase, key);
        co_await importing;
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self) {
        wipeWalletKey(key);
        co_return;
    }
    if (!failure) {
        auto finishing = imported(key);
        co_await finishing;
        co_return;
    }
    // The key stays empty when the derivation itself failed. Then walletImport was never called,
    // and asking whether the wallet was stored would be pointless.
    const bool derived = !key.isEmpty();
    const bool refused = d::refusedPhrase(failure);
    if (derived && !refused) {
        // A failed call after which the vault holds the wallet counts as done.
        auto asking = existsAfterFailure();
        // The gate found no wallet for this account, so one that exists now is taken as the result
        // of this import, for example when the call timed out after storing it.
        const bool stored = co_await asking;
        if (!self) {
            wipeWalletKey(key);
            co_return;
        }
        if (stored) {
            auto finishing = imported(key);
            co_await finishing;
            co_return;
        }
    }
    wipeWalletKey(key);
    if (closed()) {
        abandonPrelogin();
        co_return;
    }
    // A refused phrase sends the user back to the words and is dropped. Other failures return to
    // the password step with m_phrase kept, so the import can be tried again without retyping it.
    if (refused) {
        dropPhrase();
        m_wordsError.set(zk::tr(QStringLiteral("wallet_import_invalid")));
        m_step.set(WalletImportStep::input);
        co_return;
    }
    QString text = zk::tr(QStringLiteral("wallet_import_failed"));
    // Only a vault exception that has a key gets its own text; the rest keep wallet_import_failed.
    if (d::vaultError(failure) && walletVaultErrorKey(failure, true)) text = walletCreateErrorText(failure);
    m_passwordError.set(text);
    m_step.set(WalletImportStep::password);
}

QCoro::Task<> WalletImportController::imported(QByteArray key) {
    QPointer<WalletImportController> self(this);
    dropPhrase();
    // Saved before closed() is looked at, because the vault holds the wallet even if the page was
    // left. The answer is not used: a failed save has already been told and does not undo the
    // import.
    auto saving = saveFreshState(true);
    co_await saving;
    if (!self) {
        wipeWalletKey(key);
        co_return;
    }
    m_imported.set(true);
    if (closed()) {
        wipeWalletKey(key);
        abandonPrelogin();
        co_return;
    }
    // This step still counts as busy in nativeBusy().
    m_step.set(WalletImportStep::registering);
    auto registering = firstRegister(key);
    const std::optional<WalletRegistration> outcome = co_await registering;
    wipeWalletKey(key);
    if (!self) co_return;
    if (closed()) {
        abandonPrelogin();
        co_return;
    }
    if (!prelogin()) {
        m_registration.set(outcome);
        m_step.set(WalletImportStep::done);
        co_return;
    }
    // firstRegister answers none before login, so the slot is what shows whether a session was
    // made. backHome then hands it over, empty or not.
    if (!args().prelogin->slot) say(zk::tr(QStringLiteral("wallet_import_failed")), MessageType::fail);
    backHome();
}

void WalletImportController::dropPhrase() { walletWipeText(m_phrase); }

void WalletImportController::wipeSecrets() { dropPhrase(); }

}  // namespace zk
