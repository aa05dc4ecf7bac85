// The transfer page: the bar, then the pick step (friends or an sn search),
// the amount step (payee, asset, amount, remark and "next") or the result.
//
// Object names: "balance_transfer_view", "balance_transfer_tabs",
// "balance_transfer_friend_list", "balance_transfer_friend_<sn>",
// "balance_transfer_sn_input", "balance_transfer_sn_go", "balance_transfer_sn_hint",
// "balance_transfer_found", "balance_transfer_amount_page", "balance_transfer_peer",
// "balance_transfer_peer_error", "balance_transfer_change", "balance_transfer_asset_card",
// "balance_transfer_assets_error", "balance_transfer_no_asset", "balance_transfer_avail",
// "balance_transfer_amount", "balance_transfer_remark", "balance_transfer_next",
// "balance_transfer_result", "balance_asset_sheet", "balance_transfer_asset_<code>".
#pragma once

#include "features/money/balance/balance_page_parts.h"

#include <QWidget>

class QScrollArea;
class QStackedWidget;

namespace zk {

class BalanceTransferController;

class BalanceTransferView : public QWidget {
    Q_OBJECT
public:
    BalanceTransferView(BalanceTransferController& controller, BalancePageParts parts, QWidget* parent = nullptr);
    ~BalanceTransferView() override;

private:
    void rebuild();
    void rebuildFriends();
    void rebuildFound();
    QWidget* pickView();
    QWidget* amountView();
    QWidget* resultView();
    QWidget* payeeCard();
    QWidget* assetCard();
    void pickAsset();

    BalanceTransferController& m_controller;
    BalancePageParts m_parts;
    QStackedWidget* m_body = nullptr;
    QWidget* m_friends = nullptr;
    QWidget* m_found = nullptr;
    QWidget* m_snGo = nullptr;
    bool m_rebuildQueued = false;
};

}  // namespace zk
