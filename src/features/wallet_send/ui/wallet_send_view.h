// The send page: the form (asset, recipient, amount), the confirm panel of the
// prepared plan (amount, recipient, fee, Bitcoin fee tiers, the password step),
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
    QWidget* planPanel();
    QWidget* retryPage();
    QWidget* donePage();
    QWidget* errorPage();

    WalletSendController& m_controller;
    QStackedWidget* m_stack = nullptr;
};

}  // namespace zk
