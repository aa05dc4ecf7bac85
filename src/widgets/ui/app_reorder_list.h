// A column of rows reordered by dragging a row's handle: pressing the handle
// picks the row up at once and releasing it drops the row where its centre
// lands. The list reports the move; the owner reorders its data and rebuilds.
#pragma once

#include <QList>
#include <QWidget>

#include <functional>

class QVBoxLayout;

namespace zk {

// Reports the old index and the new one counted without the moved row.
class AppReorderList : public QWidget {
    Q_OBJECT
public:
    using OnMove = std::function<void(int oldIndex, int newIndex)>;
    explicit AppReorderList(OnMove onMove, QWidget* parent = nullptr);
    // handle starts the drag of row.
    void addRow(QWidget* row, QWidget* handle);
    // The final index of a row dropped with its centre at y, without the row itself.
    int dropIndex(int from, int y) const;
    // Moves a row and its handle in place, for an owner whose list is too long to rebuild on a drop.
    void moveRow(int from, int to);
    const QList<QWidget*>& handles() const { return m_handles; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    OnMove m_onMove;
    QVBoxLayout* m_col;
    QList<QWidget*> m_rows;
    QList<QWidget*> m_handles;
    int m_dragging = -1;
};

}  // namespace zk
