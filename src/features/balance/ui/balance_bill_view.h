// The monthly bill: asset chips, the month row, the totals and the groups.
// Built with a bar on "/balance_bill" and without one inside the Pay shell.
#pragma once

#include <QWidget>

namespace zk {

class BalanceBillController;
class BalancePageFrame;

class BalanceBillView : public QWidget {
    Q_OBJECT
public:
    BalanceBillView(BalanceBillController& controller, bool embedded, QWidget* parent = nullptr);

private:
    void rebuild();
    QWidget* ready();

    BalanceBillController& m_controller;
    BalancePageFrame* m_frame;
};

}  // namespace zk
