// The send page's parts for an external payer: the payer row and the notices
// of the form, the wait for the wallet's answer, the result panels with
// their explorer, check and clear actions, the reset of an unreadable store
// on the error page, and the confirm sheet of an external payment.
//
// Object names: "wallet_send_payer", "wallet_send_ext_alerts", "wallet_ext_alert_<seq>",
// "wallet_ext_alert_open_<seq>", "wallet_ext_alert_dismiss_<seq>", "wallet_ext_account_changed",
// "wallet_send_ext_same_recent", "wallet_send_ext_paused", "wallet_send_ext_connect", "wallet_send_ext_wait",
// "wallet_ext_reopen", "wallet_ext_cancel_wait", "wallet_send_ext_done", "wallet_send_ext_result",
// "wallet_ext_result_title", "wallet_send_explorer", "wallet_send_finish", "wallet_ext_tx_failed",
// "wallet_ext_tx_mismatch", "wallet_ext_check_sent", "wallet_ext_clear", "wallet_ext_unbound_blocked",
// "wallet_ext_rebind", "wallet_ext_network_gone", "wallet_ext_lookup", "wallet_ext_result_error",
// "wallet_ext_cleared_sent", "wallet_ext_result_notice", "wallet_ext_summary_amount", "wallet_ext_summary_to",
// "wallet_ext_txid", "wallet_send_ext_reset"; the sheet "wallet_confirm_sheet" with "wallet_confirm_network",
// "wallet_confirm_payer", "wallet_confirm_to", "wallet_confirm_amount", "wallet_confirm_fee",
// "wallet_confirm_fee_warn", "wallet_confirm_first", "wallet_confirm_ext_note", "wallet_confirm_error" and
// the button "wallet_send_confirm".
#pragma once

#include "features/wallet/send/ui/wallet_confirm_sheet.h"

#include <QWidget>

class QVBoxLayout;

namespace zk {

class OverlayHost;
class WalletSendController;

// The payer row and the external notices, added to the form's column.
void addWalletExtFormParts(WalletSendController& controller, QVBoxLayout* col, QWidget* page);
// The wait for the external wallet (phase awaitingWallet).
QWidget* walletExtWaitPanel(WalletSendController& controller);
// The result panels (phase extResult); it rebuilds itself as the flow reports.
QWidget* walletExtResultPanel(WalletSendController& controller);
// The error page's reset of an unreadable store; none unless the store is unreadable.
QWidget* walletExtErrorAction(WalletSendController& controller);

// Shows the external plan on host (none: the window's overlay); anything but a
// confirmation withdraws it.
QCoro::Task<WalletConfirmResult> showWalletExtConfirmSheet(OverlayHost* host, WalletSendController* controller);

}  // namespace zk
