// The home bar editor's page: the bar's rows (remove buttons, drag handles,
// locked and centre badges), the centre switch, the services that can be
// added, and the reset button. Every control is off while the controller is
// busy.
//
// Object names: "home_bar_list", "home_bar_count", "home_bar_hint",
// "home_bar_row_<id>", "home_bar_locked_<id>", "home_bar_middle_<id>",
// "home_bar_remove_<id>", "home_bar_drag_<id>", "home_bar_center",
// "home_bar_center_desc", "home_bar_full", per catalogue category
// "home_bar_sort_<category id>" (its name) and "home_bar_grid_<category id>"
// (its add tiles), the tiles "home_bar_add_row_<id>" with their marks
// "home_bar_in_<id>" / "home_bar_add_<id>", "home_bar_reset".
#pragma once

#include <QPointer>
#include <QWidget>

class QScrollArea;
class QVBoxLayout;

namespace zk {

class HomeBarController;
struct HomeBarCell;

class HomeBarView : public QWidget {
    Q_OBJECT
public:
    explicit HomeBarView(HomeBarController& controller, QWidget* parent = nullptr);
    // The row index under a point of the rows' area, for the drag handles.
    int rowAt(const QPoint& globalPos) const;

private:
    void render();
    QWidget* buildRow(int index);
    QWidget* buildFooter();
    QWidget* buildAddTile(const HomeBarCell& cell, bool full, bool busy, QWidget* parent);

    HomeBarController& m_controller;
    QVBoxLayout* m_column;
    QPointer<QScrollArea> m_scroll;
    QPointer<QWidget> m_content;
    QPointer<QWidget> m_rows;
    bool m_pending = false;
};

}  // namespace zk
