/*
 * Turns a press and a release on a row's handle into a move reported to the owner. A non-null
 * m_column selects the mode throughout: rows then live in the AppRowColumn, otherwise in this
 * widget's own layout with m_rows and m_handles in step. eventFilter() finds the row through
 * rowOf() and the target through dropIndex(); the rows themselves stay put until the owner
 * rebuilds or calls moveRow().
 */
#include "widgets/ui/app_reorder_list.h"

#include "widgets/ui/app_row_column.h"
#include "widgets/ui/pull_refresh.h"

#include <QEvent>
#include <QMouseEvent>
#include <QVBoxLayout>

#include <algorithm>

namespace zk {

AppReorderList::AppReorderList(OnMove onMove, QWidget* parent)
    : QWidget(parent), m_onMove(std::move(onMove)), m_col(new QVBoxLayout(this)) {
    m_col->setContentsMargins(0, 0, 0, 0);
    m_col->setSpacing(0);
}

AppReorderList::AppReorderList(OnMove onMove, OverColumn, QWidget* parent) : AppReorderList(std::move(onMove), parent) {
    m_column = new AppRowColumn(this);
    m_col->addWidget(m_column);
}

void AppReorderList::addRow(QWidget* row, QWidget* handle) {
    if (m_column) {
        m_column->appendRows({row});
        watch(handle);
        return;
    }
    m_col->addWidget(row);
    m_rows << row;
    m_handles << handle;
    handle->setProperty(PullRefresh::kTakesDrag, true);
    handle->installEventFilter(this);
}

void AppReorderList::watch(QWidget* handle) {
    if (!m_column || !handle) return;
    // Handles deleted with their rows have become null here; they are cleared so the list does not
    // keep growing.
    m_watched.removeAll(nullptr);
    m_watched << handle;
    handle->setProperty(PullRefresh::kTakesDrag, true);
    handle->installEventFilter(this);
}

int AppReorderList::rowOf(QObject* handle) const {
    if (!m_column) return int(m_handles.indexOf(static_cast<QWidget*>(handle)));
    if (!m_watched.contains(handle)) return -1;
    // Climbs from the handle to the first ancestor that is a row of the column. The index is
    // looked up afresh, so it stays right after rows have moved.
    for (QObject* o = handle; o && o != m_column; o = o->parent())
        if (o->isWidgetType())
            if (const int i = m_column->indexOf(static_cast<QWidget*>(o)); i >= 0) return i;
    return -1;
}

QList<QWidget*> AppReorderList::handles() const {
    if (!m_column) return m_handles;
    QList<std::pair<int, QWidget*>> found;
    for (const QPointer<QWidget>& h : m_watched)
        if (h)
            if (const int i = rowOf(h.data()); i >= 0) found.append({i, h.data()});
    // m_watched is in the order the handles were made, not in row order.
    std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    QList<QWidget*> out;
    out.reserve(found.size());
    for (const auto& [i, h] : found) out << h;
    return out;
}

int AppReorderList::dropIndex(int from, int y) const {
    if (m_column) {
        // The rows whose centres lie above y, found through the column's index rather than row by row.
        const int n = m_column->count();
        if (n == 0) return 0;
        const int at = m_column->indexAt(std::max(0, y));
        int above = n;
        if (at < n) {
            const int top = m_column->rowTop(at);
            const int bottom = at + 1 < n ? m_column->rowTop(at + 1) : top + m_column->rowAt(at)->height();
            above = at + (y > (top + bottom) / 2 ? 1 : 0);
        }
        // The moved row does not count. With three rows of 40, from 0 and y 70, two centres (20
        // and 60) lie above; less the row itself, the result is 1.
        if (from >= 0 && from < above) --above;
        return std::clamp(above, 0, n - 1);
    }
    int index = 0;
    for (int i = 0; i < m_rows.size(); ++i) {
        if (i == from) continue;
        if (y > m_rows[i]->geometry().center().y()) ++index;
    }
    return index;
}

void AppReorderList::moveRow(int from, int to) {
    if (m_column) {
        if (from == to || from < 0 || to < 0 || from >= m_column->count() || to >= m_column->count()) return;
        // The row is taken out before the insertion, as to counts without it: moving 0 to 2 in A,
        // B, C leaves B, C and then gives B, C, A.
        m_column->insertRows(to, m_column->takeRows(from, 1));
        return;
    }
    if (from == to || from < 0 || to < 0 || from >= m_rows.size() || to >= m_rows.size()) return;
    QWidget* row = m_rows.at(from);
    m_col->removeWidget(row);
    m_col->insertWidget(to, row);
    // Both lists move alike, since a handle's index is used as its row's index.
    m_rows.move(from, to);
    m_handles.move(from, to);
}

bool AppReorderList::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease) return QWidget::eventFilter(watched, event);
    const int at = rowOf(watched);
    if (at < 0) return QWidget::eventFilter(watched, event);
    if (type == QEvent::MouseButtonPress) {
        m_dragging = at;
        return true;
    }
    // A release counts only while the handle's row still has the index it was pressed at.
    if (m_dragging == at) {
        auto* me = static_cast<QMouseEvent*>(event);
        // The event's own position is relative to the handle, so it goes through global
        // coordinates into those of the rows.
        const QPoint global = me->globalPosition().toPoint();
        const int y = m_column ? m_column->mapFromGlobal(global).y() : mapFromGlobal(global).y();
        const int to = dropIndex(at, y);
        // Cleared before the callback, which may rebuild the list.
        m_dragging = -1;
        if (to != at && m_onMove) m_onMove(at, to);
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace zk
