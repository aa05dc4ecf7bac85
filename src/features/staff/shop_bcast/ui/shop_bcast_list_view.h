// The broadcast list: the state tabs over the rows, the add button for
// operators who may save, paging by the "more" row. Many loaded rows show
// their first part with the page and the rest over the turns after, so a redraw
// never waits for hundreds of rows.
#pragma once

#include "widgets/part_builder.h"

#include <QPointer>
#include <QWidget>

class QVBoxLayout;
class QScrollArea;
class QToolButton;

namespace zk {

class AppRowColumn;
class AppTabStrip;
class ShopBcastListController;

class ShopBcastListView : public QWidget {
    Q_OBJECT
public:
    explicit ShopBcastListView(ShopBcastListController& controller, QWidget* parent = nullptr);

private:
    void rebuild();
    // The rows into rows: those that fill the list now, the rest over later turns.
    void addRows(AppRowColumn* rows);

    ShopBcastListController& m_c;
    QScrollArea* m_list = nullptr;
    QVBoxLayout* m_body = nullptr;
    QVBoxLayout* m_top = nullptr;
    AppTabStrip* m_tabs = nullptr;
    QToolButton* m_add = nullptr;
    int m_tabCount = -1;
    QPointer<AppRowColumn> m_rows;
    PartBuilder m_later{this};  // a redraw drops the parts still to come
};

}  // namespace zk
