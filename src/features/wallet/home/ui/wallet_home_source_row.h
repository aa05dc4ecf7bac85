// The wallet home's payer source row: the list error with its retry, or the
// card with the shown source (tappable when there is something to pick), then
// on the mainnet view the switched-address, unbound-payment and alert notices;
// and the open-payment notice of an external source under the total card.
//
// Object names: "wallet_source_row", "wallet_source" (the tile),
// "wallet_ext_list_failed", "wallet_ext_account_changed",
// "wallet_ext_pending_unbound" (action "wallet_ext_view_unbound"),
// "wallet_ext_alerts", "wallet_ext_pending_home" (action "wallet_ext_view_pending"),
// "wallet_ext_connect".
#pragma once

class QWidget;

namespace zk {

class WalletController;

// None when the row has nothing to show.
QWidget* walletHomeSourceRow(WalletController& controller);
// None unless an external source with an open payment is shown.
QWidget* walletHomeExtPendingNotice(WalletController& controller);
// The full-width button that connects an external wallet.
QWidget* walletHomeExtConnectButton(WalletController& controller);

}  // namespace zk
