// The wallet-signature step of the step-up dialog: a spinner while the
// account's sources load, the load-failed panel with retry, or one button per
// source with the signing and error notices above them.
#pragma once

#include <QWidget>

class QVBoxLayout;

namespace zk {

class ValidateController;

class WalletSignStep : public QWidget {
    Q_OBJECT
public:
    explicit WalletSignStep(ValidateController& controller, QWidget* parent = nullptr);

private:
    void rebuild();

    ValidateController& m_controller;
    QVBoxLayout* m_column = nullptr;
};

}  // namespace zk
