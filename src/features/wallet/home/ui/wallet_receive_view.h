// The receive page: busy, error, or the network tabs over the address card
// (network, QR code, the marked address, copy) with its warnings.
//
// Object names: "wallet_receive_view", "wallet_receive_error" (retry
// "wallet_receive_retry"), "wallet_receive_tabs", "wallet_receive_testnet_notice",
// "wallet_receive_unregistered", "wallet_receive_network", "wallet_receive_from_registered",
// "wallet_receive_qr", "wallet_receive_address", "wallet_receive_copy", "wallet_receive_only",
// "wallet_receive_not_registered", "wallet_receive_no_wallet", "wallet_receive_needs_repair",
// "wallet_receive_addr_error".
#pragma once

#include "features/wallet/home/wallet_receive_controller.h"

#include <QWidget>

class QStackedWidget;

namespace zk {

class WalletReceiveView : public QWidget {
    Q_OBJECT
public:
    explicit WalletReceiveView(WalletReceiveController& controller, QWidget* parent = nullptr);

private:
    void rebuild();
    QWidget* buildReady();

    WalletReceiveController& m_controller;
    QStackedWidget* m_stack = nullptr;
    bool m_pending = false;
};

}  // namespace zk
