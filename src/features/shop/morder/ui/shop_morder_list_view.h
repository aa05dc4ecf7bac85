// The merchant order list page: the search field with its filter button, the
// six tabs with their counts, and the rows, paged as the list nears its end.
#pragma once

#include "core/clock.h"
#include "models/shop/order/shop_order.h"

#include <QList>
#include <QMultiHash>
#include <QPointer>
#include <QSet>
#include <QWidget>

#include <functional>
#include <optional>

class QScrollArea;
class QVBoxLayout;

namespace zk {

class AppRowColumn;
class AppSearchField;
class AppTabStrip;
class ShopMOrderListController;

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
    // The drawn rows kept when the list only grew or some of its orders changed; false: drawn again whole.
    bool keepRows();
    void relabel();
    void nearEnd();
    // Builds rows up to shown, after those built.
    void grow(int shown);
    QWidget* row(const ShopOrderCard& order, bool busy);
    void syncMore();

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
    // The order rows (placed by the column, so a page appended lays out only its rows),
    // the orders they show with their busy marks, and the spinner of a further page.
    QPointer<AppRowColumn> m_list;
    QList<ShopOrderCard> m_cards;
    QList<bool> m_busy;
    QMultiHash<QString, int> m_builtAt;  // an order's rows by its id
    QSet<QString> m_busyDrawn;           // the orders drawn busy
    quint64 m_drawnRevision = 0;         // the list's revision the rows were drawn from
    QPointer<QWidget> m_more;
    std::optional<QString> m_drawnError;
    int m_shown = kBatch;  // rows to build
    int m_built = 0;       // rows built
    QString m_firstId;     // another first row: a new list, built from its top again
};

}  // namespace zk
