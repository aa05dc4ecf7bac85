#include "widgets/ui/app_lazy_rows.h"

#include "widgets/ui/app_row_column.h"
#include "widgets/ui/first_screen.h"

#include <QEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>

namespace zk {

namespace app_lazy_rows_detail {

int heightOf(QWidget* row, int width) {
    row->ensurePolished();
    int h = row->hasHeightForWidth() ? row->heightForWidth(width) : row->sizeHint().height();
    if (h < 0) h = row->sizeHint().height();
    return std::clamp(h, row->minimumHeight(), row->maximumHeight());
}

bool holdsFocus(QWidget* row) {
    QWidget* focus = row->window()->focusWidget();
    return focus && (focus == row || row->isAncestorOf(focus));
}

}  // namespace app_lazy_rows_detail

AppLazyRow::AppLazyRow(Factory make, std::shared_ptr<AppLazyHeights> heights, QString shape, QWidget* parent)
    : QWidget(parent), m_make(std::move(make)), m_heights(std::move(heights)), m_shape(std::move(shape)) {}

QWidget* AppLazyRow::build() {
    QWidget* row = m_make ? m_make() : nullptr;
    if (!row) row = new QWidget;
    row->setParent(this);
    return row;
}

void AppLazyRow::setRoom(QMargins room) {
    if (room == m_room) return;
    m_room = room;
    if (m_box) m_box->setContentsMargins(room);
    m_height = -1;
    updateGeometry();
}

QWidget* AppLazyRow::make() {
    if (m_row) return m_row;
    if (!m_box) {
        m_box = new QVBoxLayout(this);
        m_box->setContentsMargins(m_room);
        m_box->setSpacing(0);
    }
    QWidget* row = build();
    m_row = row;
    m_box->addWidget(row);
    // Shown now, not a turn later as the layout would: the frame that made it paints it.
    if (isVisible()) row->show();
    return row;
}

bool AppLazyRow::drop() {
    if (!m_row) return true;
    if (app_lazy_rows_detail::holdsFocus(m_row)) return false;
    QWidget* row = m_row;
    m_row = nullptr;
    if (m_box) m_box->removeWidget(row);
    row->hide();
    row->deleteLater();
    return true;
}

int AppLazyRow::measured(int width) const {
    namespace d = app_lazy_rows_detail;
    const int across = m_room.left() + m_room.right();
    const int along = m_room.top() + m_room.bottom();
    if (m_row) {
        m_height = d::heightOf(m_row, std::max(0, width - across)) + along;
        m_width = width;
        if (m_heights && !m_shape.isEmpty()) m_heights->byShape.insert(m_shape, {width, m_height});
        return m_height;
    }
    if (m_height >= 0 && m_width == width) return m_height;
    if (m_heights && !m_shape.isEmpty()) {
        const auto it = m_heights->byShape.constFind(m_shape);
        if (it != m_heights->byShape.constEnd() && it->first == width) {
            m_height = it->second;
            m_width = width;
            return m_height;
        }
    }
    // Never measured at this width: the row made to be measured, and gone again.
    QWidget* row = const_cast<AppLazyRow*>(this)->build();
    m_height = d::heightOf(row, std::max(0, width - across)) + along;
    m_width = width;
    delete row;
    if (m_heights && !m_shape.isEmpty()) m_heights->byShape.insert(m_shape, {width, m_height});
    return m_height;
}

int AppLazyRow::heightForWidth(int width) const { return measured(width); }

QSize AppLazyRow::sizeHint() const {
    if (m_row) return m_row->sizeHint().grownBy(m_room);
    return {std::max(0, m_width), std::max(0, m_height)};
}

void AppLazyRow::changeEvent(QEvent* e) {
    QWidget::changeEvent(e);
    if (e->type() != QEvent::FontChange && e->type() != QEvent::StyleChange) return;
    m_height = -1;
    if (m_heights && !m_shape.isEmpty()) m_heights->byShape.remove(m_shape);
}

AppLazyRows::AppLazyRows(QScrollArea* scroll, AppRowColumn* column, std::shared_ptr<AppLazyHeights> heights)
    : QObject(column), m_scroll(scroll), m_column(column), m_heights(std::move(heights)) {
    connect(scroll->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { refresh(); });
    scroll->viewport()->installEventFilter(this);
    column->installEventFilter(this);
}

int AppLazyRows::madeRows() const {
    return int(std::count_if(m_made.begin(), m_made.end(), [](const QPointer<AppLazyRow>& slot) { return slot && slot->made(); }));
}

void AppLazyRows::refresh() {
    if (!m_scroll || !m_column || m_column->count() == 0 || m_column->width() <= 0) return;
    QWidget* inner = m_scroll->widget();
    if (!inner || (m_column != inner && !inner->isAncestorOf(m_column))) return;
    const int top = m_scroll->verticalScrollBar()->value() - m_column->mapTo(inner, QPoint()).y();
    const int bottom = top + m_scroll->viewport()->height();
    const int last = m_column->count() - 1;
    const int from = std::clamp(m_column->indexAt(std::max(0, top - kAhead)), 0, last);
    const int to = std::clamp(m_column->indexAt(std::max(0, bottom + kAhead)), 0, last);
    // Those far out of view go first, so a long jump never holds both ends.
    for (qsizetype k = m_made.size(); k-- > 0;) {
        AppLazyRow* slot = m_made.at(k);
        if (!slot) {
            m_made.removeAt(k);
            continue;
        }
        // One replaced or taken out is on its way out.
        if (slot->isHidden() || !m_column->isAncestorOf(slot)) {
            m_made.removeAt(k);
            continue;
        }
        const int y = slot->mapTo(m_column, QPoint()).y();
        if (y + slot->height() >= top - 2 * kAhead && y <= bottom + 2 * kAhead) continue;
        if (slot->drop()) m_made.removeAt(k);
    }
    for (int i = from; i <= to; ++i) {
        auto* slot = qobject_cast<AppLazyRow*>(m_column->rowAt(i));
        if (!slot || slot->made()) continue;
        slot->make();
        m_made << slot;
    }
}

void AppLazyRows::makeFirst() {
    if (!m_column || !m_scroll) return;
    const int screen = firstScreenHeight(m_scroll->viewport());
    int height = 0;
    for (int i = 0; i < m_column->count() && height < screen; ++i) {
        auto* slot = qobject_cast<AppLazyRow*>(m_column->rowAt(i));
        if (!slot) continue;
        if (!slot->made()) {
            slot->make();
            m_made << slot;
        }
        height += slot->sizeHint().height() + m_column->spacing();
    }
}

void AppLazyRows::makeNow(AppLazyRow* slot) {
    if (!slot || slot->made()) return;
    slot->make();
    m_made << slot;
}

void AppLazyRows::later() {
    if (std::exchange(m_posted, true)) return;
    // Posted, not timed: what delivers the list's own layout requests runs it.
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_posted = false;
            refresh();
        },
        Qt::QueuedConnection);
}

bool AppLazyRows::eventFilter(QObject* watched, QEvent* e) {
    const QEvent::Type t = e->type();
    if (t == QEvent::Resize || t == QEvent::Move || t == QEvent::Show) later();
    if (watched == m_column && (t == QEvent::FontChange || t == QEvent::StyleChange) && m_heights)
        m_heights->byShape.clear();
    return QObject::eventFilter(watched, e);
}

}  // namespace zk
