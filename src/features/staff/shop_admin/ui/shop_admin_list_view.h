// The category list's page: the busy logo, the load failure with its retry,
// the empty state, or the scope banner and one indented row per category.
// The rows sit in a column that places each row by itself; a redraw keeps
// every row whose look did not change and touches only the rows that came,
// went or changed, and rows are built in batches as the list scrolls to them,
// so a redraw of a tree of thousands costs about what one of a hundred does.
#pragma once

#include "features/staff/shop_admin/shop_admin_list_controller.h"

#include <QHash>
#include <QPointer>
#include <QWidget>

class QScrollArea;
class QVBoxLayout;

namespace zk {

class AppRowColumn;

class ShopAdminListView : public QWidget {
    Q_OBJECT
public:
    // Rows built at a time: more than a tall screen holds.
    static constexpr int kBatch = 60;

    explicit ShopAdminListView(ShopAdminListController* controller, QWidget* parent = nullptr);

private:
    struct Built {
        ShopAdminRow row;
        QPointer<QWidget> widget;
    };
    void rebuild();
    // The column made to show the first upTo rows, keeping the rows that did not change.
    void showRows(qsizetype upTo);
    void moreIfNear();
    QWidget* rowWidget(const ShopAdminRow& row);

    ShopAdminListController* m_controller;
    QScrollArea* m_scroll = nullptr;
    QVBoxLayout* m_top = nullptr;  // the state, or the scope banner
    AppRowColumn* m_rows = nullptr;
    QHash<QString, Built> m_built;  // by category id, the rows in the column
};

}  // namespace zk
