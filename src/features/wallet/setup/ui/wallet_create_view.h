// The create-wallet page: one step of WalletCreateController at a time in a
// stacked widget, each step built anew when the step changes, so no word or
// password outlives its step in a widget.
//
// Object names: "wallet_create_view", "wallet_risk_ack", "wallet_risk_next",
// "wallet_create_pw" and "wallet_create_pw_confirm", "wallet_create",
// "wallet_word_<n>" (1-based), "wallet_to_verify", "wallet_verify_<n>",
// "wallet_verify_ok", "wallet_verify_back", the done panel ("wallet_done_panel",
// "wallet_register_summary", "wallet_done").
#pragma once

#include "features/wallet/setup/wallet_create_controller.h"

#include <QWidget>

class QStackedWidget;

namespace zk {

class WalletCreateView : public QWidget {
    Q_OBJECT
public:
    explicit WalletCreateView(WalletCreateController& controller, QWidget* parent = nullptr);

private:
    void showStep(WalletCreateStep step);
    QWidget* risk();
    QWidget* password();
    QWidget* words();
    QWidget* verify();
    QWidget* done();

    WalletCreateController& m_controller;
    QStackedWidget* m_stack = nullptr;
};

}  // namespace zk
