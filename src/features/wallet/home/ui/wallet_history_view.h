// The history page: busy, error, "no history here", or the network tabs over
// the transfers, newest first, with the footer (spinner, page error, end,
// "more"). Paging goes on when the list is scrolled within 240 px of its end.
//
// Object names: "wallet_history_view", "wallet_history_error",
// "wallet_history_unsupported", "wallet_history_tabs", "wallet_history_list",
// rows "wallet_tx_" + hash|contract|symbol|direction, "wallet_history_pending_badge",
// "wallet_history_page_error", "wallet_history_empty", "wallet_history_end",
// "wallet_history_more", "wallet_history_refresh".
#pragma once

#include "features/wallet/home/wallet_history_controller.h"

#include <QWidget>

class QScrollArea;
class QStackedWidget;

namespace zk {

class WalletHistoryView : public QWidget {
    Q_OBJECT
public:
    explicit WalletHistoryView(WalletHistoryController& controller, QWidget* parent = nullptr);

private:
    void rebuild();
    QWidget* buildReady();
    QWidget* row(const WalletTransfer& t, const std::optional<WalletNetwork>& network);
    QWidget* footer();

    WalletHistoryController& m_controller;
    QStackedWidget* m_stack = nullptr;
    QScrollArea* m_scroll = nullptr;
    int m_scrollAt = 0;
    bool m_pending = false;
};

}  // namespace zk
