// The transaction page: a status panel over the transaction's summary card.
#pragma once

#include "features/money/balance/ui/balance_view_parts.h"

#include <QWidget>

namespace zk {

class BalanceTxnDetailController;

class BalanceTxnDetailView : public QWidget {
    Q_OBJECT
public:
    BalanceTxnDetailView(BalanceTxnDetailController& controller, BalanceRowKit kit, QWidget* parent = nullptr);

private:
    void rebuild();
    QWidget* summary();

    BalanceTxnDetailController& m_controller;
    BalanceRowKit m_kit;
    BalancePageFrame* m_frame;
};

}  // namespace zk
