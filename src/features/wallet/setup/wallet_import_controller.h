// The import-wallet page: (before login on a software tier, the risk
// statements), the recovery words typed or pasted with live checks, a new
// wallet password, the vault imports the phrase, the state is recorded (an
// imported wallet counts as backed up) and the addresses are registered. The
// typed text lives in the view's input; the normalised phrase is held here
// only from the next button until the import ends.
#pragma once

#include "features/wallet/setup/wallet_flow_controller.h"
#include "services/wallet/state/wallet_mnemonic.h"

#include <QByteArray>

namespace zk {

enum class WalletImportStep { checking, risk, input, password, importing, registering, done };

class WalletImportController : public WalletFlowController {
    Q_OBJECT
public:
    // Reads the word list; throws when it cannot.
    using WordsLoader = std::function<QCoro::Task<const WalletBip39*>()>;

    WalletImportController(WalletSetupDeps deps, WalletFlowArgs args = {}, WordsLoader loadWords = {},
                           QObject* parent = nullptr);
    ~WalletImportController() override;

    void onInit() override;

    const Rx<WalletImportStep>& step() const { return m_step; }
    const Rx<bool>& riskAck() const { return m_riskAck; }
    const Rx<const WalletBip39*>& wordList() const { return m_wordList; }
    const Rx<bool>& wordsLoadFailed() const { return m_wordsLoadFailed; }
    const Rx<std::optional<QString>>& wordsError() const { return m_wordsError; }
    const Rx<std::optional<QString>>& passwordError() const { return m_passwordError; }
    const Rx<std::optional<WalletRegistration>>& registration() const { return m_registration; }
    const Rx<bool>& imported() const { return m_imported; }
    bool holdsPhrase() const { return !m_phrase.isEmpty(); }
    bool busyNative() const {
        return m_step.get() == WalletImportStep::importing || m_step.get() == WalletImportStep::registering;
    }
    bool nativeBusy() const override { return busyNative(); }
    QStringList riskTexts() const { return walletSoftRiskTexts(channel().walletTier()); }

    void loadWords();
    bool acceptRisk(bool value);
    void toInput();
    bool acceptWords(const QString& text);
    void backToInput();
    void importWith(QString password);
    void clearWordsError() { m_wordsError.set(std::nullopt); }
    void finish() { backHome(); }

protected:
    void start() override;
    void wipeSecrets() override;

private:
    QCoro::Task<> runLoadWords();
    QCoro::Task<> runImport(QString password);
    QCoro::Task<> imported(QByteArray key);
    void dropPhrase();

    WordsLoader m_loadWords;
    Rx<WalletImportStep> m_step{WalletImportStep::checking};
    Rx<bool> m_riskAck{false};
    Rx<const WalletBip39*> m_wordList{nullptr};
    Rx<bool> m_wordsLoadFailed{false};
    Rx<std::optional<QString>> m_wordsError;
    Rx<std::optional<QString>> m_passwordError;
    Rx<std::optional<WalletRegistration>> m_registration;
    Rx<bool> m_imported{false};
    QString m_phrase;
};

}  // namespace zk
