// The entries page: the filter button in the bar, the rows and a footer that
// asks for the next page when it comes into view.
#pragma once

#include "core/rx.h"
#include "core/controller/action_item.h"

#include <QWidget>

class QVBoxLayout;

namespace zk {

class AppFilterButton;
class BalanceEntriesController;

class BalanceEntriesView : public QWidget {
    Q_OBJECT
public:
    explicit BalanceEntriesView(BalanceEntriesController& controller, QWidget* parent = nullptr);

private:
    void rebuild();
    QWidget* footer();

    BalanceEntriesController& m_controller;
    QVBoxLayout* m_rows;
    AppFilterButton* m_filter;
    bool m_queued = false;
};

}  // namespace zk
