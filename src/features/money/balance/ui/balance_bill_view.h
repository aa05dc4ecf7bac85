// The monthly bill: asset chips, the month row, the totals and the groups.
// Built with a bar on "/balance_bill" and without one inside the Pay shell.
#pragma once

#include "features/money/balance/ui/balance_view_parts.h"

#include <QWidget>

namespace zk {

class BalanceBillController;

class BalanceBillView : public QWidget {
    Q_OBJECT
public:
    BalanceBillView(BalanceBillController& controller, bool embedded, BalanceRowKit kit, QWidget* parent = nullptr);

private:
    void rebuild();
    QWidget* ready();

    BalanceBillController& m_controller;
    BalanceRowKit m_kit;
    BalancePageFrame* m_frame;
};

}  // namespace zk
