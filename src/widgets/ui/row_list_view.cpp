/*
 * Keeps m_index in step with the model's top-level rows and turns it into scroll range, hit
 * testing and painting. Model signals patch the index for the affected rows or, when current()
 * finds that the stored heights no longer match, fall back to layoutAll. A patch runs in a fixed
 * order: take the anchor from the old heights, change the index, call updateGeometries for the new
 * scroll range, then restore the anchor. Positions use two frames, the rows' own and the
 * viewport's, which differ by headerHeight and verticalOffset.
 */
#include "widgets/ui/row_list_view.h"

#include <QEvent>
#include <QHoverEvent>
#include <QPainter>
#include <QPaintEvent>
#include <QScrollBar>

#include <algorithm>
#include <utility>

namespace zk {

RowListView::RowListView(QWidget* parent) : QAbstractItemView(parent) {
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setSelectionMode(QAbstractItemView::NoSelection);
    verticalScrollBar()->setSingleStep(24);
}

void RowListView::setModel(QAbstractItemModel* next) {
    // Drops every connection from the old model to this view, so it has to come before the base
    // call, which makes the base's own connections to the new one.
    if (model()) disconnect(model(), nullptr, this, nullptr);
    m_stale = true;
    QAbstractItemView::setModel(next);
    if (!next) return;
    // The base offers a virtual only for the moment before a removal; the index can shrink only
    // once the model's row count has, hence this signal.
    connect(next, &QAbstractItemModel::rowsRemoved, this, [this](const QModelIndex& parent, int first, int last) {
        if (!parent.isValid()) rowsRemoved(first, last);
    });
    // Moved rows keep their heights; those of a row that now sits under another
    // are measured again where rows follow the one above.
    connect(next, &QAbstractItemModel::rowsMoved, this,
            [this](const QModelIndex& parent, int first, int last, const QModelIndex& destination, int before) {
                if (!parent.isValid() && !destination.isValid()) rowsMoved(first, last, before);
                else if (parent.isValid() != destination.isValid()) {
                    m_stale = true;
                    layoutAll();
                }
            });
    // A new order says nothing of which rows moved where: every row again.
    connect(next, &QAbstractItemModel::layoutChanged, this, [this] {
        m_stale = true;
        layoutAll();
    });
    layoutAll();
}

void RowListView::reset() {
    QAbstractItemView::reset();
    m_stale = true;
    layoutAll();
}

int RowListView::rowWidth() const { return viewport()->width(); }

// True when the stored heights can be patched rather than rebuilt. With 50 heights stored and 3
// rows just inserted, current(3) holds if the model now reports 53 rows; another count means the
// index missed a change.
bool RowListView::current(int rowDelta) const {
    return !m_stale && model() && rowWidth() == m_width && itemDelegate() == m_measuredBy &&
           m_index.size() + rowDelta == model()->rowCount(rootIndex());
}

int RowListView::measure(int row) const {
    if (!itemDelegate()) return 0;
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    // The delegate gets the real width with no height, so wrapped text can answer with the height
    // it needs; a negative hint counts as 0.
    option.rect = QRect(0, 0, rowWidth(), 0);
    ++m_measures;
    return std::max(0, itemDelegate()->sizeHint(option, model()->index(row, 0, rootIndex())).height());
}

void RowListView::layoutAll() {
    const int n = model() ? model()->rowCount(rootIndex()) : 0;
    std::vector<int> heights(size_t(std::max(0, n)));
    for (int row = 0; row < n; ++row) heights[size_t(row)] = measure(row);
    m_index.assign(std::move(heights));
    // Width, delegate and the stale flag are settled before updateGeometries: a scroll bar that
    // appears there can resize the viewport and re-enter resizeEvent, which compares against
    // m_width.
    m_width = rowWidth();
    m_measuredBy = itemDelegate();
    m_stale = false;
    updateGeometries();
    viewport()->update();
}

void RowListView::doItemsLayout() {
    if (!current(0)) layoutAll();
    QAbstractItemView::doItemsLayout();
}

void RowListView::remeasure(int first, int last) {
    const int before = m_index.total();
    for (int row = std::max(0, first); row <= last && row < m_index.size(); ++row) m_index.set(row, measure(row));
    // The scroll range depends on the total alone, but the repaint is unconditional, since a row
    // can change its look and keep its height.
    if (m_index.total() != before) updateGeometries();
    viewport()->update();
}

void RowListView::rowsInserted(const QModelIndex& parent, int first, int last) {
    QAbstractItemView::rowsInserted(parent, first, last);
    if (parent.isValid()) return;
    if (!current(last - first + 1)) {
        layoutAll();
        return;
    }
    // Taken while the index still holds the old heights; after the insert the same scroll value
    // would point at another row.
    const auto [top, within] = anchor();
    std::vector<int> heights;
    heights.reserve(size_t(last - first + 1));
    for (int row = first; row <= last; ++row) heights.push_back(measure(row));
    m_index.insert(first, heights);
    // The row below the new ones may look different under its new neighbour.
    if (m_followAbove && last + 1 < m_index.size()) m_index.set(last + 1, measure(last + 1));
    updateGeometries();
    // With row 10 at the top and 3 rows inserted at 4, row 10 is now row 13 and is put back at the
    // same depth.
    if (top >= 0) restoreAnchor(top >= first ? top + (last - first + 1) : top, within);
    viewport()->update();
}

void RowListView::rowsAboutToBeRemoved(const QModelIndex& parent, int first, int last) {
    // Before the base moves the current row off the rows going, which may scroll.
    m_removalAnchor = parent.isValid() ? std::pair{-1, 0} : anchor();
    QAbstractItemView::rowsAboutToBeRemoved(parent, first, last);
}

void RowListView::rowsRemoved(int first, int last) {
    // The anchor is used once and cleared, so a later removal cannot pick up an old one.
    const auto [top, within] = std::exchange(m_removalAnchor, std::pair{-1, 0});
    if (!current(-(last - first + 1))) {
        layoutAll();
        return;
    }
    m_index.remove(first, last - first + 1);
    // The row now at first used to follow the removed block and has a new neighbour above it.
    if (m_followAbove && first < m_index.size()) m_index.set(first, measure(first));
    updateGeometries();
    // With rows 2 to 4 gone and row 7 at the top, the anchor becomes row 4. A top row above the
    // removed ones needs no correction.
    if (top > last) {
        restoreAnchor(top - (last - first + 1), within);
    } else if (top >= first) {
        restoreAnchor(first, 0);  // the row at the top went: the one after it takes its place
    }
    viewport()->update();
}

// before is the destination in the numbering from before the move. Rows 2 and 3 moved before 6
// land at 6 - 2 = 4, giving the order 0 1 4 5 2 3 6; rows 4, 6 and 2 then have a new row above
// them.
void RowListView::rowsMoved(int first, int last, int before) {
    if (!current(0)) {
        layoutAll();
        return;
    }
    const int count = last - first + 1;
    const auto [top, within] = anchor();
    m_index.move(first, count, before);
    if (m_followAbove) {
        // The block's first row and the rows now under the block and under the gap it left.
        const int at = before < first ? before : before - count;
        for (const int row : {at, at + count, before < first ? last + 1 : first})
            if (row >= 0 && row < m_index.size()) m_index.set(row, measure(row));
    }
    updateGeometries();
    if (top >= 0) {
        // Where the row at the top went: with the block, or shifted by it.
        const int at = before < first ? before : before - count;
        int moved = top;
        if (top >= first && top <= last) moved = at + (top - first);
        else if (before <= top && top < first) moved = top + count;
        else if (last < top && top < before) moved = top - count;
        restoreAnchor(moved, within);
    }
    viewport()->update();
}

void RowListView::dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight, const QList<int>&) {
    if (!topLeft.isValid() || topLeft.parent() != rootIndex()) return;
    if (!current(0)) {
        layoutAll();
        return;
    }
    // One row further when heights depend on the row above; remeasure stops at the end of the
    // index, so the last row needs no special case.
    remeasure(topLeft.row(), bottomRight.row() + (m_followAbove ? 1 : 0));
}

void RowListView::updateGeometries() {
    QScrollBar* bar = verticalScrollBar();
    const int page = viewport()->height();
    bar->setPageStep(std::max(1, page));
    // Rows of 1000 in total, a header of 40 and a page of 300 give a range of 0 to 740; content
    // shorter than the page gives 0 to 0.
    bar->setRange(0, std::max(0, m_index.total() + headerHeight() - page));
    QAbstractItemView::updateGeometries();
    placeHeader();
}

void RowListView::setHeader(QWidget* header) {
    m_header = header;
    header->setParent(viewport());
    header->installEventFilter(this);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { placeHeader(); });
    updateGeometries();
}

int RowListView::headerHeight() const {
    // isHidden rather than isVisible: a header whose window is not shown yet still counts towards
    // the layout.
    if (!m_header || m_header->isHidden()) return 0;
    const int width = viewport()->width();
    return m_header->hasHeightForWidth() ? m_header->heightForWidth(width) : m_header->sizeHint().height();
}

void RowListView::placeHeader() {
    if (m_header && !m_header->isHidden())
        m_header->setGeometry(0, -verticalOffset(), viewport()->width(), headerHeight());
}

bool RowListView::eventFilter(QObject* watched, QEvent* event) {
    // Showing or hiding the header switches headerHeight between 0 and its full height, which
    // shifts every row and the scroll range.
    if (watched == m_header && (event->type() == QEvent::Show || event->type() == QEvent::Hide ||
                                event->type() == QEvent::LayoutRequest))
        updateGeometries();
    return QAbstractItemView::eventFilter(watched, event);
}

void RowListView::setHoverRows(bool hover) {
    m_hoverRows = hover;
    // Qt sends hover events only with this attribute. It is switched on here but never off, so
    // hover that was already enabled on the viewport stays.
    viewport()->setAttribute(Qt::WA_Hover, hover || viewport()->testAttribute(Qt::WA_Hover));
    if (!hover) m_hover = QPersistentModelIndex();
    viewport()->update();
}

// A negative x stands for no row, which is how viewportEvent reports that the pointer left;
// indexAt itself ignores x. The old row's rectangle is repainted before m_hover changes.
void RowListView::hoverAt(const QPoint& point) {
    const QModelIndex now = point.x() < 0 ? QModelIndex() : indexAt(point);
    if (now == m_hover) return;
    if (m_hover.isValid()) viewport()->update(visualRect(m_hover));
    m_hover = now;
    if (now.isValid()) viewport()->update(visualRect(now));
}

bool RowListView::viewportEvent(QEvent* event) {
    if (m_hoverRows) {
        switch (event->type()) {
        case QEvent::HoverEnter:
        case QEvent::HoverMove: hoverAt(static_cast<QHoverEvent*>(event)->position().toPoint()); break;
        case QEvent::HoverLeave:
        case QEvent::Leave: hoverAt(QPoint(-1, -1)); break;
        default: break;
        }
    }
    // The header's text changed while shown (its label asks the viewport to
    // lay out again): its height follows, so no line of it is cut.
    if (event->type() == QEvent::LayoutRequest && m_header && !m_header->isHidden()) updateGeometries();
    return QAbstractItemView::viewportEvent(event);
}

void RowListView::changeEvent(QEvent* event) {
    QAbstractItemView::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange ||
        event->type() == QEvent::LanguageChange) {
        // current() compares width, delegate and row count, none of which shows a new font, style
        // or language, so the flag has to force the new measurement.
        m_stale = true;
        layoutAll();
    }
}

void RowListView::resizeEvent(QResizeEvent* event) {
    QAbstractItemView::resizeEvent(event);
    // Heights depend on the width alone, so a change of height only needs a new page size and
    // range.
    if (rowWidth() != m_width) layoutAll();
    else updateGeometries();
}

int RowListView::verticalOffset() const { return verticalScrollBar()->value(); }

std::pair<int, int> RowListView::anchor() const {
    // Scrolled to 130 under a header of 40, the view starts at 90 in the rows; with rows of 50
    // that is row 1, 40 deep. While part of the header is in view y is negative and there is no
    // anchor.
    const int y = verticalOffset() - headerHeight();
    if (!m_keepInView || verticalOffset() <= 0 || y < 0 || m_index.size() == 0) return {-1, 0};
    const int row = m_index.rowAt(y);
    if (row < 0 || row >= m_index.size()) return {-1, 0};
    return {row, y - m_index.topOf(row)};
}

void RowListView::restoreAnchor(int row, int within) {
    if (row < 0 || row >= m_index.size()) return;
    // The bar clamps to its range, so updateGeometries has to run first or a row further down
    // could not be reached.
    verticalScrollBar()->setValue(headerHeight() + m_index.topOf(row) + within);
}

QRect RowListView::visualRect(const QModelIndex& index) const {
    if (!index.isValid() || index.parent() != rootIndex() || index.row() >= m_index.size()) return {};
    return QRect(0, headerHeight() + m_index.topOf(index.row()) - verticalOffset(), rowWidth(), m_index.heightAt(index.row()));
}

QModelIndex RowListView::indexAt(const QPoint& point) const {
    const int y = point.y() + verticalOffset() - headerHeight();
    // Points over the header, above the viewport or below the last row give no index.
    if (!model() || point.y() < 0 || y < 0 || y >= m_index.total()) return {};
    const int row = m_index.rowAt(y);
    return row < m_index.size() ? model()->index(row, 0, rootIndex()) : QModelIndex();
}

void RowListView::scrollTo(const QModelIndex& index, ScrollHint hint) {
    if (!index.isValid() || index.row() >= m_index.size()) return;
    const int top = headerHeight() + m_index.topOf(index.row());
    const int height = m_index.heightAt(index.row());
    const int page = viewport()->height();
    const int now = verticalOffset();
    int value = now;
    switch (hint) {
    case PositionAtTop: value = top; break;
    case PositionAtBottom: value = top + height - page; break;
    case PositionAtCenter: value = top + height / 2 - page / 2; break;
    case EnsureVisible:
        // A row taller than the page is aligned by its top. Otherwise the view moves just enough:
        // a row at 500, 60 high, in a page of 300 scrolled to 0 gives 260.
        if (top < now || height > page) value = top;
        else if (top + height > now + page) value = top + height - page;
        break;
    }
    verticalScrollBar()->setValue(value);
}

QModelIndex RowListView::moveCursor(CursorAction action, Qt::KeyboardModifiers) {
    const int n = m_index.size();
    if (n == 0 || !model()) return {};
    // Without a current row the keys start from the row at the top of the view.
    const int current = currentIndex().isValid() ? currentIndex().row() : m_index.rowAt(std::max(0, verticalOffset() - headerHeight()));
    const int page = viewport()->height();
    int row = current;
    switch (action) {
    case MoveUp:
    case MovePrevious: row = current - 1; break;
    case MoveDown:
    case MoveNext: row = current + 1; break;
    case MoveHome: row = 0; break;
    case MoveEnd: row = n - 1; break;
    case MovePageUp: row = m_index.rowAt(std::max(0, m_index.topOf(current) - page)); break;
    case MovePageDown: row = m_index.rowAt(m_index.topOf(current) + page); break;
    default: break;
    }
    // The clamp lets the steps above run past either end: up from row 0 stays at 0, and down from
    // the last row stays there.
    return model()->index(std::clamp(row, 0, n - 1), 0, rootIndex());
}

void RowListView::paintEvent(QPaintEvent* event) {
    if (!model() || !itemDelegate() || m_index.size() == 0) return;
    QPainter painter(viewport());
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    const QRect area = event->rect();
    // Rows start under the header.
    const int offset = verticalOffset() - headerHeight();
    const int width = rowWidth();
    int row = m_index.rowAt(std::max(0, area.top() + offset));
    int top = m_index.topOf(row) - offset;
    // Only the rows the damaged area shows.
    for (; row < m_index.size() && top <= area.bottom(); ++row) {
        const int height = m_index.heightAt(row);
        option.rect = QRect(0, top, width, height);
        const QModelIndex index = model()->index(row, 0, rootIndex());
        // One option serves the whole loop, so the hover bit has to be cleared again or the rows
        // after the hovered one would keep it.
        if (m_hoverRows && index == m_hover) option.state |= QStyle::State_MouseOver;
        else option.state &= ~QStyle::State_MouseOver;
        itemDelegate()->paint(&painter, option, index);
        top += height;
    }
}

}  // namespace zk
