// The wallet home page: busy, error, empty (create or import, with the
// software-wallet notice on this desktop vault) or the wallet (pulled down, it
// reads everything again) with its notices, total card (net badge and the round
// actions), chain tabs, and the all-networks rail or one network's address card
// and rows.
//
// Object names: "wallet_home_view", "wallet_busy", "wallet_error" (its retry
// "wallet_retry"), "wallet_empty" (in order: "wallet_soft_notice", "wallet_other_net_pending",
// "wallet_login_pending" (its action "wallet_login_resume") with
// "wallet_login_abandon" below, the source row, "wallet_intro", then
// "wallet_soft_enable" or "wallet_create" and "wallet_import",
// "wallet_ext_connect", "wallet_relay_create" and "wallet_relay_entry"), "wallet_ready",
// "wallet_total", "wallet_total_amount", "wallet_net_badge", "wallet_refresh",
// "wallet_act_receive", "wallet_act_send", "wallet_act_history",
// "wallet_act_settings" (circle entries), "wallet_pull", "wallet_chain_tabs",
// "wallet_show_zero", notices (in order) "wallet_soft_notice", "wallet_relay_banner", "wallet_read_only", "wallet_needs_repair" (action "wallet_repair_now"), "wallet_unregistered" (action
// "wallet_register_retry"), "wallet_not_backed_up",
// "wallet_other_net_pending" (action "wallet_other_net_view"), the source row,
// "wallet_net_fell_back", "wallet_net_testnet_notice"; under the chain tabs
// "wallet_page_errors" ("wallet_addr_error", "wallet_no_registered",
// "wallet_config_error"); the all-networks rail as
// WalletAssetRail names it; a network tab's "wallet_addr_card" ("wallet_addr_copy",
// "wallet_addr_qr", "wallet_addr_" + family) and its "wallet_add_token" row;
// group cards "wallet_group_card_" + network key; rows "wallet_asset_" + id
// (network key, "_", symbol, or the contract of an unreviewed token, and "_" +
// bridge for a bridged one), with "wallet_asset_amount_" + id and
// "wallet_asset_fiat_" + id inside.
#pragma once

#include "features/wallet/home/wallet_controller.h"
#include "page_parts/wallet/parts/ui/wallet_asset_rail.h"

#include <QWidget>

class QStackedWidget;
class QVBoxLayout;

namespace zk {

class VisibilityGate;

class WalletHomeView : public QWidget {
    Q_OBJECT
public:
    explicit WalletHomeView(WalletController& controller, QWidget* parent = nullptr);

    VisibilityGate* gate() const { return m_gate; }

private:
    void rebuildSoon();
    void rebuild();
    QWidget* buildEmpty();
    QWidget* buildWallet();
    void addNotices(QVBoxLayout* col);
    void addOtherNetNotice(QVBoxLayout* col);
    void addNetLines(QVBoxLayout* col);
    QWidget* buildErrors();
    QWidget* relayEntry();
    QWidget* buildTotal();
    QWidget* buildActions();
    QWidget* buildAssets();
    QWidget* buildAddressCard(const WalletNetwork& network);
    QWidget* buildNetworkAssets(const WalletNetwork& network);
    QWidget* addTokenRow(const QString& networkKey);
    QWidget* assetRow(const WalletAsset& row, bool compact);

    WalletController& m_controller;
    VisibilityGate* m_gate = nullptr;
    QStackedWidget* m_stack = nullptr;
    bool m_pending = false;
    int m_scroll = 0;
    WalletRailMemory m_railMemory;  // the all-networks rail's highlight across rebuilds
};

}  // namespace zk
