// A column of rows reordered by dragging a row's handle: pressing the handle
// picks the row up at once and releasing it drops the row where its centre
// lands. The list reports the move; the owner reorders its data and rebuilds.
//
// Over a column (the second constructor) the rows sit in an AppRowColumn, for
// lists too long to lay out whole: its rows are AppLazyRow holders made only
// near the view, so a handle is watched from when its row is made, and the row
// a handle moves is the column's row that holds it when it is pressed.
#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>

#include <functional>

class QVBoxLayout;

namespace zk {

class AppRowColumn;

// Reports the old index and the new one counted without the moved row.
class AppReorderList : public QWidget {
    Q_OBJECT
public:
    using OnMove = std::function<void(int oldIndex, int newIndex)>;
    struct OverColumn {};
    explicit AppReorderList(OnMove onMove, QWidget* parent = nullptr);
    AppReorderList(OnMove onMove, OverColumn, QWidget* parent = nullptr);
    // handle starts the drag of row.
    void addRow(QWidget* row, QWidget* handle);
    // Over a column: the rows are added to column(); a row's handle is watched once made.
    AppRowColumn* column() const { return m_column; }
    void watch(QWidget* handle);
    // The final index of a row dropped with its centre at y, without the row itself.
    int dropIndex(int from, int y) const;
    // Moves a row and its handle in place, for an owner whose list is too long to rebuild on a drop.
    void moveRow(int from, int to);
    // The handles in row order (over a column: those of the rows made).
    QList<QWidget*> handles() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The row the handle moves; -1 when it is none of the list's.
    int rowOf(QObject* handle) const;

    OnMove m_onMove;
    QVBoxLayout* m_col;
    AppRowColumn* m_column = nullptr;
    QList<QWidget*> m_rows;
    QList<QWidget*> m_handles;
    QList<QPointer<QWidget>> m_watched;  // over a column
    int m_dragging = -1;
};

}  // namespace zk
