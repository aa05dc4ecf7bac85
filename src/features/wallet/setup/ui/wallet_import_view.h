// The import-wallet page: one step of WalletImportController at a time in a
// stacked widget. The word input is made once with the view and kept across
// steps, so going back from the password step finds the words still there;
// it is wiped once the vault holds the wallet and when the view goes.
//
// Object names: "wallet_import_view", "wallet_risk_ack", "wallet_risk_next",
// "wallet_import_input", "wallet_import_input_error", "wallet_import_suggest_<i>",
// "wallet_import_count", "wallet_import_wrong", "wallet_import_next",
// "wallet_words_error" with "wallet_words_retry", "wallet_import_pw",
// "wallet_import_pw_confirm", "wallet_import", "wallet_import_back",
// the done panel ("wallet_done_panel", "wallet_register_summary", "wallet_done").
#pragma once

#include "features/wallet/setup/wallet_import_controller.h"

#include <QWidget>

class QLabel;
class QScrollArea;
class QStackedWidget;
class QVBoxLayout;

namespace zk {

class WalletPhraseEdit;
class WalletWordSuggest;

class WalletImportView : public QWidget {
    Q_OBJECT
public:
    explicit WalletImportView(WalletImportController& controller, QWidget* parent = nullptr);
    ~WalletImportView() override;

    WalletPhraseEdit* input() const { return m_input; }

private:
    void showStep(WalletImportStep step);
    QWidget* inputStep();
    QWidget* risk();
    QWidget* password();
    QWidget* done();
    void inputChanged();
    void suggest();
    void liveCheck();
    void nextOrError();
    void pick(const QString& word);

    WalletImportController& m_controller;
    QStackedWidget* m_stack = nullptr;
    QWidget* m_inputPage = nullptr;
    QScrollArea* m_inputScroll = nullptr;
    WalletPhraseEdit* m_input = nullptr;
    QLabel* m_inputError = nullptr;
    WalletWordSuggest* m_suggest = nullptr;
    QLabel* m_count = nullptr;
    QLabel* m_wrong = nullptr;
    QWidget* m_nextSlot = nullptr;
    QVBoxLayout* m_nextLayout = nullptr;
};

}  // namespace zk
