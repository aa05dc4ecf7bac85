// The entries page: the filter button in the bar, the rows and a footer that
// asks for the next page when it comes into view.
#pragma once

#include "features/money/balance/ui/balance_view_parts.h"

#include <QWidget>

class QVBoxLayout;

namespace zk {

class AppFilterButton;
class BalanceEntriesController;

class BalanceEntriesView : public QWidget {
    Q_OBJECT
public:
    BalanceEntriesView(BalanceEntriesController& controller, BalanceRowKit kit, QWidget* parent = nullptr);

private:
    void rebuild();
    QWidget* footer();

    BalanceEntriesController& m_controller;
    BalanceRowKit m_kit;
    QVBoxLayout* m_rows;
    AppFilterButton* m_filter;
};

}  // namespace zk
