// The transaction page: a status panel over the transaction's summary card.
#pragma once

#include <QWidget>

namespace zk {

class BalancePageFrame;
class BalanceTxnDetailController;

class BalanceTxnDetailView : public QWidget {
    Q_OBJECT
public:
    explicit BalanceTxnDetailView(BalanceTxnDetailController& controller, QWidget* parent = nullptr);

private:
    void rebuild();
    QWidget* summary();

    BalanceTxnDetailController& m_controller;
    BalancePageFrame* m_frame;
};

}  // namespace zk
