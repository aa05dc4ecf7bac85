// The recovery-phrase backup page: one step of WalletBackupController at a
// time in a stacked widget, each built anew, so no word outlives its step.
//
// Object names: "wallet_backup_view", the inline password prompt
// ("wallet_password_prompt", "wallet_pw_input", "wallet_pw_ok"),
// "wallet_word_<n>", "wallet_to_verify", "wallet_backup_close",
// "wallet_verify_<n>", "wallet_verify_ok", "wallet_verify_back", "wallet_done",
// "wallet_backup_done".
#pragma once

#include "features/wallet/setup/wallet_backup_controller.h"

#include <QWidget>

class QStackedWidget;

namespace zk {

class AppLifecycle;

class WalletBackupView : public QWidget {
    Q_OBJECT
public:
    WalletBackupView(WalletBackupController& controller, TimeSource time, AppLifecycle* lifecycle,
                     QWidget* parent = nullptr);

private:
    void showStep(WalletBackupStep step);
    QWidget* password();
    QWidget* words();
    QWidget* verify();
    QWidget* done();

    WalletBackupController& m_controller;
    TimeSource m_time;
    AppLifecycle* m_lifecycle;
    QStackedWidget* m_stack = nullptr;
};

}  // namespace zk
