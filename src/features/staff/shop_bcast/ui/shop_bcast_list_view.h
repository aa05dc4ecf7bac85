// The broadcast list: the state tabs over the rows, the add button for
// operators who may save, paging by the "more" row.
#pragma once

#include <QWidget>

class QVBoxLayout;
class QScrollArea;
class QToolButton;

namespace zk {

class AppTabStrip;
class ShopBcastListController;

class ShopBcastListView : public QWidget {
    Q_OBJECT
public:
    explicit ShopBcastListView(ShopBcastListController& controller, QWidget* parent = nullptr);

private:
    void rebuild();

    ShopBcastListController& m_c;
    QScrollArea* m_list = nullptr;
    QVBoxLayout* m_body = nullptr;
    QVBoxLayout* m_top = nullptr;
    AppTabStrip* m_tabs = nullptr;
    QToolButton* m_add = nullptr;
    int m_tabCount = -1;
};

}  // namespace zk
