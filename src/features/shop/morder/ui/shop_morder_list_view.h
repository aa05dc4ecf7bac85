// The merchant order list page: the search field with its filter button, the
// six tabs with their counts, and the rows, paged as the list nears its end.
#pragma once

#include "core/clock.h"

#include <QWidget>

#include <functional>

class QScrollArea;
class QVBoxLayout;

namespace zk {

class AppSearchField;
class AppTabStrip;
class ShopMOrderListController;
struct ShopOrderCard;

struct ShopMOrderListViewParts {
    // One row: the card, whether its in-place action runs, opening and the row's action.
    std::function<QWidget*(const ShopOrderCard&, bool busy, std::function<void()> open,
                           std::function<void(const QString&)> act, QWidget* parent)>
        row;
    TimeSource time;
};

class ShopMOrderListView : public QWidget {
    Q_OBJECT
public:
    static constexpr int kMoreDistance = 200;
    // Rows are built this many at a time as the list nears its end, so a long
    // page costs only what is in view.
    static constexpr int kBatch = 8;

    ShopMOrderListView(ShopMOrderListController& controller, ShopMOrderListViewParts parts, QWidget* parent = nullptr);

    QScrollArea* scroll() const { return m_scroll; }

private:
    void rebuild();
    void relabel();
    void nearEnd();
    // Builds rows up to shown, after those built.
    void grow(int shown);

    ShopMOrderListController& m_controller;
    ShopMOrderListViewParts m_parts;
    QWidget* m_head = nullptr;
    QWidget* m_off = nullptr;
    AppSearchField* m_field = nullptr;
    QVBoxLayout* m_tabsBox = nullptr;
    AppTabStrip* m_tabs = nullptr;
    QStringList m_labels;
    QScrollArea* m_scroll = nullptr;
    QVBoxLayout* m_rows = nullptr;
    QVBoxLayout* m_column = nullptr;
    int m_shown = kBatch;  // rows to build
    int m_built = 0;       // rows built
    int m_rowsAt = 0;      // layout index of the first row
    QString m_firstId;     // another first row: a new list, built from its top again
};

}  // namespace zk
