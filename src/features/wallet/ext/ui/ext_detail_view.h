// The external wallet detail page: the head with the wallet and the address,
// the networks, the connection, receiving, and unbinding.
//
// Object names: "wallet_ext_detail_page", "wallet_ext_detail_error", "wallet_ext_detail_head",
// "wallet_ext_detail_tile", "wallet_ext_detail_address", "wallet_ext_networks", "wallet_ext_net_<chain>", "wallet_ext_contract_desc",
// "wallet_ext_connection", "wallet_ext_conn_badge", "wallet_ext_conn_wallet", "wallet_ext_disconnect_offline",
// "wallet_ext_disconnect", "wallet_ext_connect_now", "wallet_ext_receive", "wallet_ext_receive_switch",
// "wallet_ext_receive_busy", "wallet_ext_receive_paused", "wallet_ext_receive_vis", "wallet_ext_receive_vis_value",
// "wallet_ext_receive_vis_busy", "wallet_ext_disconnect_busy",
// "wallet_ext_contract_note", "wallet_ext_unbind".
#pragma once

#include "features/wallet/ext/ext_detail_controller.h"

#include <QWidget>

class QStackedWidget;

namespace zk {

class ExtDetailView : public QWidget {
    Q_OBJECT
public:
    explicit ExtDetailView(ExtDetailController& controller, QWidget* parent = nullptr);

private:
    void rebuild();
    QWidget* buildReady();
    QWidget* buildVisibilityRow(bool busy);

    ExtDetailController& m_controller;
    QStackedWidget* m_stack = nullptr;
    bool m_pending = false;
};

}  // namespace zk
