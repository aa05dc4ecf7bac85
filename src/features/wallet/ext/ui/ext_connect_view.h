// The external wallet connect page: storage errors of the WalletConnect vault,
// the notices, the QR slot (spinner, code, time-out, failure) or the progress
// panel while the wallet signs and the binding runs, and the done panel.
//
// Object names: "wallet_ext_connect_view", "wallet_wc_storage_unavailable", "wallet_wc_storage_corrupt",
// "wallet_wc_retry", "wallet_wc_clear_records", "wallet_ext_connect_page", "wallet_ext_connect_desc",
// "wallet_ext_privacy", "wallet_sign_connect_desc", "wallet_wc_other_tab", "wallet_wc_busy_action",
// "wallet_ext_error", "wallet_ext_oca_retry", "wallet_ext_qr_group", "wallet_ext_qr_card",
// "wallet_ext_qr_spinner", "wallet_ext_qr", "wallet_ext_qr_desc", "wallet_ext_pair_timeout",
// "wallet_ext_qr_failed", "wallet_ext_qr_refresh", "wallet_ext_progress", "wallet_ext_progress_title",
// "wallet_ext_cancel", "wallet_ext_done_panel", "wallet_ext_done_card", "wallet_ext_done_name",
// "wallet_ext_done_address", "wallet_ext_done_net_<chain>", "wallet_ext_bound_check", "wallet_ext_done".
#pragma once

#include "features/wallet/ext/ext_connect_controller.h"

#include <QWidget>

class QStackedWidget;

namespace zk {

class ExtConnectView : public QWidget {
    Q_OBJECT
public:
    explicit ExtConnectView(ExtConnectController& controller, QWidget* parent = nullptr);

private:
    void rebuild();
    QWidget* buildStorage(bool corrupt);
    QWidget* buildForm();
    QWidget* buildQr();
    QWidget* buildProgress();
    QWidget* buildDone();

    ExtConnectController& m_controller;
    QStackedWidget* m_stack = nullptr;
    bool m_pending = false;
};

}  // namespace zk
