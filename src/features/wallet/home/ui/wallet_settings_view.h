// The wallet settings page: the software-vault warnings, the security card
// (backup, password change, biometric switch where the vault is not software),
// the fiat currency, one row per registered address with who may see it, and
// the deletion.
//
// Object names: "wallet_settings_view", "wallet_set_error", "wallet_set_backup",
// "wallet_set_password", "wallet_set_bio", "wallet_set_bio_switch",
// "wallet_set_bio_changed", "wallet_set_fiat", "wallet_set_list_error",
// "wallet_set_vis_" + row key (its "visibilityValue" property), with
// "wallet_set_vis_icon_", "wallet_set_vis_value_", "wallet_set_vis_shared_" +
// row key, "wallet_set_vis_none", "wallet_set_delete".
#pragma once

#include "features/wallet/home/wallet_settings_controller.h"

#include <QWidget>

class QStackedWidget;

namespace zk {

class WalletSettingsView : public QWidget {
    Q_OBJECT
public:
    explicit WalletSettingsView(WalletSettingsController& controller, QWidget* parent = nullptr);

protected:
    void changeEvent(QEvent* event) override;

private:
    void soon();
    void rebuild();
    QWidget* buildReady();

    WalletSettingsController& m_controller;
    QStackedWidget* m_stack = nullptr;
    bool m_pending = false;
};

}  // namespace zk
