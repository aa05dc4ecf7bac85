/*
 * Draws a list of rows with differing heights and scrolls it by pixel, with an optional header
 * widget above the first row. Row heights sit in a binary indexed tree, so finding a row's top, or
 * the row at a pixel, takes logarithmic time. Model signals patch that index when it still matches
 * the model, the width and the delegate; otherwise every row is measured again. Scroll range, hit
 * testing, cursor moves and painting all read the same index, so it has to be updated before the
 * geometry is.
 */
#include "features/chat_room/ui/message_list_view.h"

#include <QEvent>
#include <QPainter>
#include <QPaintEvent>
#include <QScrollBar>

#include <algorithm>

namespace zk {

// --- HeightIndex

int HeightIndex::topOf(int row) const {
    // Tree node i holds the summed heights of the i & -i rows that end at row i - 1. For row 6
    // this adds node 6 (rows 4 and 5) and node 4 (rows 0 to 3). A row equal to the size gives the
    // full height.
    int sum = 0;
    for (int i = std::clamp(row, 0, size()); i > 0; i -= i & -i) sum += m_tree[size_t(i)];
    return sum;
}

// Walks down the tree in halving steps, skipping a block when it ends at or above y. With heights
// 10, 20, 30, y = 35 skips the first two rows (30) and stops in row 2. A y on a boundary belongs
// to the lower row, and a y past the end returns the row count, so callers must check for that.
// Heights must not be negative.
int HeightIndex::rowAt(int y) const {
    if (y < 0) return 0;
    const int n = size();
    int step = 1;
    while (step * 2 <= n) step *= 2;
    int pos = 0;
    for (; step > 0; step /= 2) {
        if (pos + step <= n && m_tree[size_t(pos + step)] <= y) {
            pos += step;
            y -= m_tree[size_t(pos)];
        }
    }
    return pos;
}

void HeightIndex::set(int row, int height) {
    const int delta = height - m_heights[size_t(row)];
    if (delta == 0) return;
    m_heights[size_t(row)] = height;
    // Only the nodes whose span contains the row change; for row 2 of 8 these are nodes 3, 4 and
    // 8.
    for (int i = row + 1; i <= size(); i += i & -i) m_tree[size_t(i)] += delta;
}

void HeightIndex::insert(int row, const std::vector<int>& heights) {
    // Rows put in before the end shift the span of later nodes, so the tree is built anew.
    if (row < size()) {
        m_heights.insert(m_heights.begin() + row, heights.begin(), heights.end());
        rebuild();
        return;
    }
    // At the end each new node sums the span it covers from the nodes below it.
    if (m_tree.empty()) m_tree.push_back(0);
    for (const int h : heights) {
        m_heights.push_back(h);
        const int i = size();
        // For the fourth row, i & -i is 4, so the node is h plus the tops difference topOf(3) -
        // topOf(0), the three rows before it. The nodes needed are already in place.
        m_tree.push_back(h + topOf(i - 1) - topOf(i - (i & -i)));
    }
}

void HeightIndex::remove(int first, int count) {
    count = std::min(count, size() - first);
    if (first < 0 || count <= 0) return;
    m_heights.erase(m_heights.begin() + first, m_heights.begin() + first + count);
    if (first == size()) {
        m_tree.resize(size_t(size()) + 1);  // the nodes left cover only rows still there
        return;
    }
    rebuild();
}

void HeightIndex::assign(std::vector<int> heights) {
    m_heights = std::move(heights);
    rebuild();
}

void HeightIndex::rebuild() {
    const int n = size();
    m_tree.assign(size_t(n) + 1, 0);
    // Linear time: node i is complete when reached, since its parts have lower numbers, and then
    // passes its sum on to the next node that covers it.
    for (int i = 1; i <= n; ++i) {
        m_tree[size_t(i)] += m_heights[size_t(i - 1)];
        const int up = i + (i & -i);
        if (up <= n) m_tree[size_t(up)] += m_tree[size_t(i)];
    }
}

// --- MessageListView

MessageListView::MessageListView(QWidget* parent) : QAbstractItemView(parent) {
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setSelectionMode(QAbstractItemView::NoSelection);
    verticalScrollBar()->setSingleStep(24);
}

void MessageListView::setModel(QAbstractItemModel* next) {
    if (model()) disconnect(model(), nullptr, this, nullptr);
    m_stale = true;
    QAbstractItemView::setModel(next);
    if (!next) return;
    // The base class offers a virtual hook only for rows about to be removed, while the index may
    // follow only once the model has dropped them.
    connect(next, &QAbstractItemModel::rowsRemoved, this, [this](const QModelIndex& parent, int first, int last) {
        if (!parent.isValid()) rowsRemoved(first, last);
    });
    // A new order says nothing of which rows moved where: every row again.
    const auto relayout = [this] {
        m_stale = true;
        layoutAll();
    };
    connect(next, &QAbstractItemModel::rowsMoved, this, relayout);
    connect(next, &QAbstractItemModel::layoutChanged, this, relayout);
    layoutAll();
}

void MessageListView::reset() {
    QAbstractItemView::reset();
    m_stale = true;
    layoutAll();
}

int MessageListView::rowWidth() const { return viewport()->width(); }

// The model has already changed when its signals arrive but the index has not, hence rowDelta.
// With 10 heights and 2 rows inserted, the model says 12 and the caller passes 2; a removal passes
// a negative number. A mismatch leads to a full layout.
bool MessageListView::current(int rowDelta) const {
    return !m_stale && model() && rowWidth() == m_width && itemDelegate() == m_measuredBy &&
           m_index.size() + rowDelta == model()->rowCount(rootIndex());
}

int MessageListView::measure(int row) const {
    if (!itemDelegate()) return 0;
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    option.rect = QRect(0, 0, rowWidth(), 0);
    ++m_measures;
    // Negative hints become 0, as rowAt needs sums that never fall.
    return std::max(0, itemDelegate()->sizeHint(option, model()->index(row, 0, rootIndex())).height());
}

void MessageListView::layoutAll() {
    const int n = model() ? model()->rowCount(rootIndex()) : 0;
    std::vector<int> heights(size_t(std::max(0, n)));
    for (int row = 0; row < n; ++row) heights[size_t(row)] = measure(row);
    m_index.assign(std::move(heights));
    // Recorded before updateGeometries, because a scroll bar that appears there can narrow the
    // viewport, and resizeEvent compares against this width.
    m_width = rowWidth();
    m_measuredBy = itemDelegate();
    m_stale = false;
    updateGeometries();
    viewport()->update();
}

void MessageListView::doItemsLayout() {
    // Qt may ask for a layout when nothing relevant changed, so an index that still matches is not
    // measured again.
    if (!current(0)) layoutAll();
    QAbstractItemView::doItemsLayout();
}

void MessageListView::remeasure(int first, int last) {
    const int before = m_index.total();
    // The range is cut to the rows there are, so dataChanged can pass one row past the last.
    for (int row = std::max(0, first); row <= last && row < m_index.size(); ++row) m_index.set(row, measure(row));
    if (m_index.total() != before) updateGeometries();
    viewport()->update();
}

void MessageListView::rowsInserted(const QModelIndex& parent, int first, int last) {
    QAbstractItemView::rowsInserted(parent, first, last);
    if (parent.isValid()) return;
    if (!current(last - first + 1)) {
        layoutAll();
        return;
    }
    std::vector<int> heights;
    heights.reserve(size_t(last - first + 1));
    for (int row = first; row <= last; ++row) heights.push_back(measure(row));
    m_index.insert(first, heights);
    // The row below the new ones may lose or gain its day divider.
    if (last + 1 < m_index.size()) m_index.set(last + 1, measure(last + 1));
    updateGeometries();
    viewport()->update();
}

void MessageListView::rowsRemoved(int first, int last) {
    if (!current(-(last - first + 1))) {
        layoutAll();
        return;
    }
    m_index.remove(first, last - first + 1);
    // The row that moved up into the gap has a new row above it, so its day divider may come or
    // go. After a removal at the end there is no such row.
    if (first < m_index.size()) m_index.set(first, measure(first));
    updateGeometries();
    viewport()->update();
}

void MessageListView::dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight, const QList<int>&) {
    if (!topLeft.isValid() || topLeft.parent() != rootIndex()) return;
    if (!current(0)) {
        layoutAll();
        return;
    }
    // A changed time can move the divider of the row below too.
    remeasure(topLeft.row(), bottomRight.row() + 1);
}

void MessageListView::updateGeometries() {
    QScrollBar* bar = verticalScrollBar();
    const int page = viewport()->height();
    bar->setPageStep(std::max(1, page));
    // Rows of 1000 px, a header of 50 and a page of 400 give a maximum of 650. Content shorter
    // than the page gives 0, so nothing scrolls.
    bar->setRange(0, std::max(0, m_index.total() + headerHeight() - page));
    QAbstractItemView::updateGeometries();
    // A new range doesn't always change the scroll value, so the header can't rely on valueChanged
    // alone.
    placeHeader();
}

// The header must not be null. It becomes a child of the viewport, which then owns it, and
// setParent hides it until it is shown again; eventFilter catches that show and makes room for it.
void MessageListView::setHeader(QWidget* header) {
    m_header = header;
    header->setParent(viewport());
    header->installEventFilter(this);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { placeHeader(); });
    updateGeometries();
}

int MessageListView::headerHeight() const {
    // isHidden, unlike a visibility test, is false for a header whose window simply isn't on
    // screen yet, so its height already counts then.
    if (!m_header || m_header->isHidden()) return 0;
    const int width = viewport()->width();
    return m_header->hasHeightForWidth() ? m_header->heightForWidth(width) : m_header->sizeHint().height();
}

void MessageListView::placeHeader() {
    if (m_header && !m_header->isHidden())
        m_header->setGeometry(0, -verticalOffset(), viewport()->width(), headerHeight());
}

bool MessageListView::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_header && (event->type() == QEvent::Show || event->type() == QEvent::Hide ||
                                event->type() == QEvent::LayoutRequest))
        updateGeometries();
    return QAbstractItemView::eventFilter(watched, event);
}

bool MessageListView::viewportEvent(QEvent* event) {
    // The header's text changed while shown (its label asks the viewport to
    // lay out again): its height follows, so no line of it is cut.
    if (event->type() == QEvent::LayoutRequest && m_header && !m_header->isHidden()) updateGeometries();
    return QAbstractItemView::viewportEvent(event);
}

void MessageListView::changeEvent(QEvent* event) {
    QAbstractItemView::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange ||
        event->type() == QEvent::LanguageChange) {
        m_stale = true;
        layoutAll();
    }
}

void MessageListView::resizeEvent(QResizeEvent* event) {
    QAbstractItemView::resizeEvent(event);
    // Heights depend on the width alone, so a change of viewport height needs only a new scroll
    // range.
    if (rowWidth() != m_width) layoutAll();
    else updateGeometries();
}

int MessageListView::verticalOffset() const { return verticalScrollBar()->value(); }

QRect MessageListView::visualRect(const QModelIndex& index) const {
    if (!index.isValid() || index.parent() != rootIndex() || index.row() >= m_index.size()) return {};
    // Converts to viewport coordinates: a header of 40, a row top of 200 and a scroll of 150 give
    // y = 90.
    return QRect(0, headerHeight() + m_index.topOf(index.row()) - verticalOffset(), rowWidth(), m_index.heightAt(index.row()));
}

QModelIndex MessageListView::indexAt(const QPoint& point) const {
    // The reverse of visualRect. A negative result lies on the header and, like a point below the
    // last row, gives an invalid index.
    const int y = point.y() + verticalOffset() - headerHeight();
    if (!model() || point.y() < 0 || y < 0 || y >= m_index.total()) return {};
    const int row = m_index.rowAt(y);
    return row < m_index.size() ? model()->index(row, 0, rootIndex()) : QModelIndex();
}

void MessageListView::scrollTo(const QModelIndex& index, ScrollHint hint) {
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
        // A row taller than the page is aligned by its top, since it can't fit whole. The scroll
        // bar clamps the value afterwards, so results below 0 or past the end are fine here.
        if (top < now || height > page) value = top;
        else if (top + height > now + page) value = top + height - page;
        break;
    }
    verticalScrollBar()->setValue(value);
}

QModelIndex MessageListView::moveCursor(CursorAction action, Qt::KeyboardModifiers) {
    const int n = m_index.size();
    if (n == 0 || !model()) return {};
    // Without a current index, movement starts from the first row in view.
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
    // Near the end rowAt may return the row count; the clamp below turns that into the last row.
    case MovePageDown: row = m_index.rowAt(m_index.topOf(current) + page); break;
    default: break;
    }
    return model()->index(std::clamp(row, 0, n - 1), 0, rootIndex());
}

void MessageListView::paintEvent(QPaintEvent* event) {
    if (!model() || !itemDelegate() || m_index.size() == 0) return;
    QPainter painter(viewport());
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    const QRect area = event->rect();
    // Rows start under the header.
    const int offset = verticalOffset() - headerHeight();
    const int width = rowWidth();
    // With a header of 40 and a scroll of 100 the offset is 60, so viewport y 0 shows content
    // pixel 60. While the header is in view the sum can be negative, and painting starts at row 0.
    int row = m_index.rowAt(std::max(0, area.top() + offset));
    int top = m_index.topOf(row) - offset;
    // Only the rows the damaged area shows.
    for (; row < m_index.size() && top <= area.bottom(); ++row) {
        const int height = m_index.heightAt(row);
        option.rect = QRect(0, top, width, height);
        itemDelegate()->paint(&painter, option, model()->index(row, 0, rootIndex()));
        // Tops are carried along by adding heights, so the tree is searched only for the first
        // row.
        top += height;
    }
}

}  // namespace zk
