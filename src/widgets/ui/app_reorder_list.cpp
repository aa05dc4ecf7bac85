#include "widgets/ui/app_reorder_list.h"

#include <QEvent>
#include <QMouseEvent>
#include <QVBoxLayout>

namespace zk {

AppReorderList::AppReorderList(OnMove onMove, QWidget* parent)
    : QWidget(parent), m_onMove(std::move(onMove)), m_col(new QVBoxLayout(this)) {
    m_col->setContentsMargins(0, 0, 0, 0);
    m_col->setSpacing(0);
}

void AppReorderList::addRow(QWidget* row, QWidget* handle) {
    m_col->addWidget(row);
    m_rows << row;
    m_handles << handle;
    handle->installEventFilter(this);
}

int AppReorderList::dropIndex(int from, int y) const {
    int index = 0;
    for (int i = 0; i < m_rows.size(); ++i) {
        if (i == from) continue;
        if (y > m_rows[i]->geometry().center().y()) ++index;
    }
    return index;
}

void AppReorderList::moveRow(int from, int to) {
    if (from == to || from < 0 || to < 0 || from >= m_rows.size() || to >= m_rows.size()) return;
    QWidget* row = m_rows.at(from);
    m_col->removeWidget(row);
    m_col->insertWidget(to, row);
    m_rows.move(from, to);
    m_handles.move(from, to);
}

bool AppReorderList::eventFilter(QObject* watched, QEvent* event) {
    const int at = m_handles.indexOf(static_cast<QWidget*>(watched));
    if (at < 0) return QWidget::eventFilter(watched, event);
    if (event->type() == QEvent::MouseButtonPress) {
        m_dragging = at;
        return true;
    }
    if (event->type() == QEvent::MouseButtonRelease && m_dragging == at) {
        auto* me = static_cast<QMouseEvent*>(event);
        const int y = mapFromGlobal(me->globalPosition().toPoint()).y();
        const int to = dropIndex(at, y);
        m_dragging = -1;
        if (to != at && m_onMove) m_onMove(at, to);
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace zk
