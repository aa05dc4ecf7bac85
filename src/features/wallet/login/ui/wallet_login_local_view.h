// The local wallet login page: a notice and the import and create buttons.
#pragma once

#include <QWidget>

class QPushButton;

namespace zk {

class AppInlineSpinner;
class WalletLoginLocalController;

class WalletLoginLocalView : public QWidget {
    Q_OBJECT
public:
    explicit WalletLoginLocalView(WalletLoginLocalController& controller, QWidget* parent = nullptr);

private:
    void showBusy(bool busy);

    WalletLoginLocalController& m_controller;
    QPushButton* m_import = nullptr;
    QPushButton* m_create = nullptr;
    AppInlineSpinner* m_spinner = nullptr;
};

}  // namespace zk
