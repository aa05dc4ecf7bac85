// The balance home's page: the bar, then by phase the busy logo, the error
// state, the disabled state or the body (the verification notice, the total
// with the eye, the asset cards, the actions and the latest entries), under
// pull-to-refresh.
//
// Object names: "balance_home_view", "balance_loading", "balance_error",
// "balance_disabled", "balance_kyc_notice", "balance_kyc_go", "balance_total_card",
// "balance_eye", "balance_total", "balance_fx_none", "balance_fx_source",
// "balance_fiat_card", "balance_points_title", "balance_points_card",
// "balance_actions", "balance_recent", "balance_view_all".
#pragma once

#include "features/money/balance/balance_page_parts.h"

#include <QPointer>
#include <QWidget>

class QScrollArea;
class QVBoxLayout;

namespace zk {

class BalanceHomeController;

class BalanceHomeView : public QWidget {
    Q_OBJECT
public:
    BalanceHomeView(BalanceHomeController& controller, BalancePageParts parts, QWidget* parent = nullptr);
    ~BalanceHomeView() override;

private:
    void rebuild();
    QWidget* body(QWidget* owner);
    QWidget* totalCard(QWidget* owner);
    QWidget* recentCard(QWidget* owner);

    BalanceHomeController& m_controller;
    BalancePageParts m_parts;
    QScrollArea* m_scroll = nullptr;
    QPointer<QWidget> m_content;
};

}  // namespace zk
