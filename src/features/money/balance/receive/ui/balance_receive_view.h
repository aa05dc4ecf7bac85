// The receive page: the body of the current receive choice above a bar that
// names it and opens the method sheet; the platform card (avatar, name, the
// code, an amount with its countdown) with its set/clear, save and reset
// entries; a QR method's picture; a bank method with its card number; the
// crypto pane. Also the method sheet and the amount sheet.
//
// Object names: "balance_receive_loading", "balance_receive_error",
// "balance_receive_page", "balance_receive_card", "balance_receive_name",
// "balance_receive_qr", "balance_receive_amount", "balance_receive_remark",
// "balance_receive_left", "balance_receive_hint", "balance_receive_set",
// "balance_receive_clear", "balance_receive_save", "balance_receive_reset",
// "balance_receive_method", "balance_receive_qr_<pmid>", "balance_receive_bank_<pmid>",
// "balance_receive_crypto", "balance_receive_pm_qr_<phase>", "balance_receive_pm_save",
// "balance_receive_card_masked", "balance_receive_card_full", "balance_receive_card_show",
// "balance_receive_card_copy", "balance_receive_card_hide", "balance_receive_swift_copy",
// "rm_sheet", "rm_platform", "rm_kyc_qr", "rm_kyc_bank", "rm_methods_error",
// "rm_methods_loading", "rm_pm_<pmid>", "rm_cool_<pmid>", "rm_invalid_<pmid>", "rm_crypto",
// "rm_no_wallet", "rm_manage", "balance_receive_sheet", "balance_receive_asset_<code>",
// "balance_receive_asset_off", "balance_receive_amount_input", "balance_receive_remark_input",
// "balance_receive_make".
#pragma once

#include "features/money/balance/receive/receive_view_parts.h"

#include <QPointer>
#include <QWidget>

#include <functional>

namespace zk {

class BalanceReceiveController;
class AppFormSheet;

class BalanceReceiveView : public QWidget {
    Q_OBJECT
public:
    BalanceReceiveView(BalanceReceiveController& controller, ReceiveViewParts parts, QWidget* parent = nullptr);
    ~BalanceReceiveView() override;

private:
    void rebuild();
    void rebuildSoon();
    QWidget* platformCard();
    QWidget* qrBody();
    QWidget* bankBody();
    QWidget* methodBar();
    void setAmount();

    BalanceReceiveController& m_controller;
    ReceiveViewParts m_parts;
    QWidget* m_content = nullptr;
    bool m_queued = false;
};

// The method sheet; the controller's onSheetOpen runs first.
AppFormSheet* makeReceiveMethodSheet(BalanceReceiveController& controller, const ReceiveViewParts& parts);
void showReceiveMethodSheet(BalanceReceiveController& controller, const ReceiveViewParts& parts);
// The amount sheet over the controller's loaded assets.
AppFormSheet* makeReceiveAmountSheet(BalanceReceiveController& controller, const ReceiveViewParts& parts);

}  // namespace zk
