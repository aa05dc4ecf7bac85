// The wallet settings page: the backup row, the password change form, one
// row per registered address with who may see it, and the deletion.
//
// Object names: "wallet_settings_view", "wallet_settings_error",
// "wallet_settings_backup", "wallet_settings_pw_old", "wallet_settings_pw_new",
// "wallet_settings_pw_submit", "wallet_settings_pw_message",
// "wallet_settings_addr_" + family, "wallet_visibility_" + family + "_" + 1..3,
// "wallet_settings_delete", "wallet_settings_no_wallet".
#pragma once

#include "features/wallet_home/wallet_settings_controller.h"

#include <QWidget>

class QStackedWidget;

namespace zk {

class WalletSettingsView : public QWidget {
    Q_OBJECT
public:
    explicit WalletSettingsView(WalletSettingsController& controller, QWidget* parent = nullptr);

private:
    void rebuild();
    QWidget* buildReady();

    WalletSettingsController& m_controller;
    QStackedWidget* m_stack = nullptr;
    bool m_pending = false;
};

}  // namespace zk
