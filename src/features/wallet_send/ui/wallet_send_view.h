// The send page: the form (asset, recipient, amount) with the asset sheet, the
// confirm sheet over it once a plan is prepared (WalletConfirmSheet),
// the sending, retry and done panels, and the error panel. Rebuilt when the
// phase or the plan changes.
#pragma once

#include <QWidget>

class QStackedWidget;

namespace zk {

class WalletSendController;

class WalletSendView : public QWidget {
    Q_OBJECT
public:
    explicit WalletSendView(WalletSendController& controller, QWidget* parent = nullptr);

private:
    void rebuild();
    QWidget* formPage();
    QWidget* retryPage();
    QWidget* donePage();
    QWidget* errorPage();

    WalletSendController& m_controller;
    QStackedWidget* m_stack = nullptr;
    bool m_confirmOpen = false;  // the confirm sheet shows the controller's plan
    friend struct WalletSendViewSheets;
};

}  // namespace zk
