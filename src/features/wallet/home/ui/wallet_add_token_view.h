// The add-token page: the network, the library search with a switch per
// entry and its pages, the user's unreviewed tokens with their switches, and
// the contract lookup with its preview and warnings. The search and contract
// fields are built once; the sections are rebuilt on their own state.
#pragma once

#include "features/wallet/home/wallet_add_token_controller.h"

#include <QWidget>

class QLineEdit;
class QPushButton;
class QStackedWidget;
class QVBoxLayout;

namespace zk {

class WalletAddTokenView : public QWidget {
    Q_OBJECT
public:
    explicit WalletAddTokenView(WalletAddTokenController& controller, QWidget* parent = nullptr);

private:
    void showPhase();
    QWidget* buildReady();
    void rebuildLibrary();
    void rebuildPasted();
    void rebuildContract();
    void soon(bool& pending, void (WalletAddTokenView::*rebuild)());

    WalletAddTokenController& m_controller;
    QStackedWidget* m_stack = nullptr;
    QVBoxLayout* m_library = nullptr;
    QVBoxLayout* m_pasted = nullptr;
    QVBoxLayout* m_preview = nullptr;
    QLineEdit* m_contract = nullptr;
    QPushButton* m_lookup = nullptr;
    QPushButton* m_add = nullptr;
    bool m_libraryPending = false;
    bool m_pastedPending = false;
    bool m_contractPending = false;
};

}  // namespace zk
