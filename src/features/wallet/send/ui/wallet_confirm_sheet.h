// The last step before a transfer is signed: a bottom sheet over the send
// page with what goes where at which fee (the network, token and contract,
// recipient, amount, fee and fee cap; for Bitcoin the three fee tiers, the
// total fee and the change), every warning that applies, and the confirm
// button. While the confirmation runs the sheet cannot be dismissed; a tier
// switch shows the new plan at once. It closes itself once the transfer
// leaves the form.
//
// Object names: "wallet_confirm_sheet", "wallet_confirm_testnet", "wallet_confirm_banner",
// "wallet_confirm_tier_fallback", "wallet_confirm_network", "wallet_confirm_symbol",
// "wallet_confirm_contract", "wallet_confirm_to", "wallet_confirm_amount", "wallet_confirm_fee",
// "wallet_confirm_fee_cap", "wallet_confirm_tier_<tier>", "wallet_confirm_tier_fee_<tier>",
// "wallet_confirm_change_card", "wallet_confirm_change", "wallet_confirm_btc_max",
// "wallet_confirm_utxo_truncated", "wallet_confirm_activation", "wallet_confirm_ata", "wallet_confirm_sol_valid", "wallet_confirm_first",
// "wallet_confirm_short", "wallet_confirm_relay_short", "wallet_confirm_recalc", "wallet_confirm_bridge",
// "wallet_confirm_unreviewed", "wallet_confirm_bridge_note", "wallet_confirm_unreviewed_note",
// "wallet_confirm_spoof_note", "wallet_confirm_testnet_notice", "wallet_confirm_error", and the
// button "wallet_send_confirm".
#pragma once

#include "features/wallet/send/wallet_send_context.h"

#include <QWidget>

#include <optional>

#include <qcoro/qcorotask.h>

class QVBoxLayout;
class QPushButton;

namespace zk {

class OverlayHost;
class WalletSendController;

// Where the transfer comes from: a sign request, a chat or news payee, a shop
// order; "" for none.
QString walletConfirmBanner(const std::optional<WalletSendPreset>& preset);

class WalletConfirmSheet : public QWidget {
    Q_OBJECT
public:
    WalletConfirmSheet(WalletSendController& controller, int planSerial, QWidget* parent = nullptr);

    QPushButton* confirmButton() const { return m_confirm; }

private:
    void rebuild();
    void updateButton();

    WalletSendController& m_controller;
    int m_serial;
    QVBoxLayout* m_rows = nullptr;
    QPushButton* m_confirm = nullptr;
};

// Shows the controller's plan on host (none: the window's overlay); anything but a
// confirmation withdraws it.
QCoro::Task<WalletConfirmResult> showWalletConfirmSheet(OverlayHost* host, WalletSendController* controller);

// Sets up a confirm sheet's entry: its barrier and Escape do nothing while
// controller confirms, and the sheet stands as tall as its rows (at most the
// window's height) so its button shows without scrolling.
void walletHoldWhileConfirming(QObject* entry, WalletSendController* controller);

}  // namespace zk
