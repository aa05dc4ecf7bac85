// The send page: the form (asset, recipient, amount), the sending, retry and
// done panels, and the error panel. Rebuilt when the phase or the plan
// changes. The asset and confirm sheets are the controller's ports.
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
};

}  // namespace zk
