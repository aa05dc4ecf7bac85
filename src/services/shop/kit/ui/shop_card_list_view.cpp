/*
 * Lays out, paints and scrolls a grid of cards, turning scroll offsets into grid rows and points
 * into cards. Geometry rests on m_tops, which measureTo extends on demand; rowTop, rowAt and
 * rowsEnd go through it first, so a stale list is never read. Scrolls, resizes, mode changes,
 * resets and new rows end in place, which sets the scroll range, then moves header, footer and
 * card controls, and repaints. rowTop, rowHeight, rowAt and rowCount speak of grid rows, while
 * hover, press, taps and controls use model rows.
 */
#include "services/shop/kit/ui/shop_card_list_view.h"

#include "widgets/ui/app_page_frame.h"
#include "services/shop/kit/shop_card_pictures.h"
#include "services/shop/kit/shop_card_text.h"
#include "services/shop/kit/shop_paged_list.h"
#include "themes/themes.h"

#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>
#include <cmath>

namespace zk {

namespace shop_card_list_view_detail {

// The large grid keeps a margin at its sides; rows of the list modes run edge to edge.
constexpr int kGridSide = 12;

int sideOf(ShopViewMode mode) {
    return mode == ShopViewMode::large ? kGridSide : 0;
}

}  // namespace shop_card_list_view_detail

ShopCardDelegate::ShopCardDelegate(ShopCardListModel* model, QObject* parent)
    : QStyledItemDelegate(parent), m_model(model), m_painter(std::make_unique<ShopCardPainter>(QFont())) {}

void ShopCardDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    if (!index.isValid() || index.row() >= m_model->rowCount()) return;
    // A copy, so one card's hover and press do not reach the arguments the other cards share.
    ShopCardPaint how = m_paint;
    how.hovered = option.state & QStyle::State_MouseOver;
    how.pressed = option.state & QStyle::State_Sunken;
    m_painter->paint(*painter, option.rect, m_model->at(index.row()), m_mode, how);
}

// The height of one card alone. The view's rows do not use it: measureTo asks the painter for each
// card of a row and takes the tallest.
QSize ShopCardDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    if (!index.isValid() || index.row() >= m_model->rowCount()) return {};
    const int w = option.rect.width();
    return QSize(w, m_painter->heightOf(m_model->at(index.row()), m_mode, w, m_paint.tree));
}

// The width is what the side insets leave, not the viewport's: with 12 points at each side a
// viewport of 1,210 leaves 1,186 and gets 3 columns, not 4.
int ShopCardListView::columnsFor(ShopViewMode mode, int width) {
    if (mode != ShopViewMode::large) return 1;
    if (width >= 1200) return 4;
    if (width >= 840) return 3;
    return 2;
}

ShopCardListView::ShopCardListView(ShopCardListModel* model, ShopViewMode mode, QWidget* parent)
    : QAbstractItemView(parent), m_model(model), m_delegate(new ShopCardDelegate(model, this)), m_mode(mode) {
    setObjectName(QStringLiteral("shop_card_list"));
    setFrameShape(QFrame::NoFrame);
    setSelectionMode(NoSelection);
    setEditTriggers(NoEditTriggers);
    setVerticalScrollMode(ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The range is never empty (updateGeometries), so the bar always shows: from
    // the start, or the first cards are measured at a width without it and again with it.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setMouseTracking(true);
    viewport()->setAttribute(Qt::WA_Hover);
    verticalScrollBar()->setSingleStep(24);
    m_delegate->setFont(font());
    m_delegate->setMode(mode);
    setItemDelegate(m_delegate);
    setModel(model);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this,
            [this](int value) { Q_EMIT scrolled(value, verticalScrollBar()->maximum()); });
    // After a reset a row number may mean another card, so hover, press and the controls kept by
    // row are dropped before the new cards are placed. Clearing m_pressed also means that a button
    // held through the reset taps nothing when released.
    connect(model, &QAbstractItemModel::modelReset, this, [this] {
        remeasure();
        m_hover = -1;
        m_pressed = -1;
        syncActions(true);
        place();
    });
    m_onTap = [this](int row) {
        const ShopCardValue& card = m_model->at(row);
        if (card.product) shopOpenProduct(*card.product);
        else if (card.store) shopOpenStore(*card.store);
    };
    m_building = false;
}

// Column count and card heights both depend on the mode, so the measured tops are given up. Model
// rows keep their numbers, so controls still in view are moved, not made again.
void ShopCardListView::setMode(ShopViewMode mode) {
    if (mode == m_mode) return;
    m_mode = mode;
    m_delegate->setMode(mode);
    remeasure();
    place();
}

// The tree goes to the painter at each measure and each paint, so it must live as long as this
// paint is set.
void ShopCardListView::setPaint(ShopCardPictures* pictures, const ShopCategoryTree* tree, bool noImage) {
    ShopCardPaint how;
    how.pictures = pictures;
    how.tree = tree;
    how.noImage = noImage;
    m_delegate->setPaint(how);
    remeasure();  // the category lines follow the tree
    // One repaint hook for the pictures of the present paint (a lambda cannot be a unique connection).
    disconnect(m_picturesReady);
    if (pictures) {
        // Heights are measured without the pictures, so an arriving picture moves nothing and a
        // repaint of the rows that use its key is enough.
        m_picturesReady = connect(pictures, &ShopCardPictures::ready, this, [this](const QString& key) {
            for (int row : m_model->rowsOfPicture(key)) updateRow(row);
        });
    }
    viewport()->update();
}

void ShopCardListView::setActionOf(std::function<QWidget*(const ShopCardValue&, QWidget*)> actionOf) {
    m_actionOf = std::move(actionOf);
    syncActions(true);
}

// Keeps controls for the model rows of the grid rows in view. With 4 columns, 18 cards and grid
// rows 2 to 4 in view, that is rows 8 to 17. An empty model gives last = -1, so the controls all
// go and none is made. deleteLater lets a control be dropped while its own signal is still being
// handled.
void ShopCardListView::syncActions(bool drop) {
    if (drop) {
        for (const QPointer<QWidget>& w : std::as_const(m_actions))
            if (w) w->deleteLater();
        m_actions.clear();
    }
    if (!m_actionOf) return;
    const int n = m_model->rowCount();
    const int cols = columns();
    const int top = verticalOffset() - headerHeight();
    const int first = n == 0 ? 0 : rowAt(top) * cols;
    const int last = n == 0 ? -1 : std::min(n - 1, (rowAt(top + viewport()->height()) + 1) * cols - 1);
    for (auto it = m_actions.begin(); it != m_actions.end();) {
        // A null pointer here means the control was deleted elsewhere; its entry goes too, so the
        // loop below makes a new one.
        if (it.key() < first || it.key() > last || !it.value()) {
            if (it.value()) it.value()->deleteLater();
            it = m_actions.erase(it);
        } else {
            ++it;
        }
    }
    for (int row = first; row <= last; ++row) {
        if (!m_actions.contains(row)) {
            QWidget* w = m_actionOf(m_model->at(row), viewport());
            // A card without a control is not remembered, so m_actionOf is asked for it again at
            // the next sync.
            if (!w) continue;
            w->show();
            m_actions.insert(row, w);
        }
        QWidget* w = m_actions.value(row);
        if (!w) continue;
        const QRect r = visualRect(m_model->index(row));
        const QSize size = w->sizeHint().boundedTo(r.size());
        w->setGeometry(r.right() - size.width() - 8, r.bottom() - size.height() - 8, size.width(), size.height());
    }
}

// The list owns the header from here on and deletes the one it replaces. The same widget set again
// must return early, or it would be deleted while still in use. m_header is a plain pointer, so a
// header is removed by passing null here, not by deleting it elsewhere.
void ShopCardListView::setHeader(QWidget* header) {
    if (m_header == header) return;
    if (m_header) m_header->deleteLater();
    m_header = header;
    if (m_header) {
        m_header->setParent(viewport());
        m_header->installEventFilter(this);
        // setParent hides a widget, and a hidden header counts as no height.
        m_header->show();
    }
    place();
}

void ShopCardListView::setFooter(QWidget* footer) {
    if (m_footer == footer) return;
    if (m_footer) m_footer->deleteLater();
    m_footer = footer;
    if (m_footer) {
        m_footer->setParent(viewport());
        m_footer->installEventFilter(this);
        m_footer->show();
    }
    place();
}

// No layout manages the header and footer, so their request for a new layout, sent when their
// content changes size, is what moves the cards and the range.
bool ShopCardListView::eventFilter(QObject* watched, QEvent* event) {
    if ((watched == m_header || watched == m_footer) && event->type() == QEvent::LayoutRequest) place();
    return QAbstractItemView::eventFilter(watched, event);
}

int ShopCardListView::columns() const {
    return columnsFor(m_mode, viewport()->width() - 2 * side());
}

int ShopCardListView::side() const {
    // The cards keep to the page's width as its header does, in every mode.
    return shop_card_list_view_detail::sideOf(m_mode) + int(AppPageFrame::sideInset(this, viewport()->width(), 0));
}

int ShopCardListView::gap() const {
    // The list modes keep one point for the divider between cards.
    return m_mode == ShopViewMode::large ? ShopCardPainter::kGridGap : 1;
}

// Between n columns lie n - 1 gaps; what the division leaves over stays free at the trailing side.
// At least 1, so a very narrow view never matches the -1 that remeasure stores.
int ShopCardListView::cellWidth() const {
    const int cols = columns();
    const int width = viewport()->width() - 2 * side();
    return std::max(1, (width - gap() * (cols - 1)) / cols);
}

// Entry i of m_tops is the top of grid row i and the last entry is where the measured rows end,
// each row's gap included: list rows 200 and 250 tall give 0, 201, 452. Const, because layout
// questions from const overrides extend the cache.
void ShopCardListView::measureTo(int wanted, int reachY) const {
    if (m_building) return;
    // Each row is as tall as its tallest card, so no row keeps room for lines
    // its cards do not have; a row's top is the sum of those above it.
    const int w = cellWidth();
    const int rows = rowCount();
    if (m_topsWidth != w || m_tops.isEmpty()) m_tops = {0};
    m_topsWidth = w;
    if (m_tops.size() > rows + 1) m_tops.resize(rows + 1);
    wanted = std::min(wanted, rows);
    const int cols = columns();
    const int n = m_model->rowCount();
    const ShopCardPainter& painter = m_delegate->painter();
    const ShopCategoryTree* tree = m_delegate->paintArgs().tree;
    // Rows up to wanted are measured wherever they lie, further ones while the measured end has
    // not passed reachY. The default reachY of -1 adds none, as tops start at 0.
    for (int r = int(m_tops.size()) - 1; r < rows && (r < wanted || m_tops.back() <= reachY); ++r) {
        int tallest = 0;
        for (int i = r * cols; i < std::min(n, (r + 1) * cols); ++i)
            tallest = std::max(tallest, painter.heightOf(m_model->at(i), m_mode, w, tree));
        m_tops.append(m_tops.back() + tallest + gap());
    }
    if (m_tops.size() < rows + 1 && !m_measureMore.running()) m_measureMore.startWhile(m_measureNext, m_measuredPart);
}

bool ShopCardListView::measuredAll() const {
    return !m_building && m_topsWidth == cellWidth() && m_tops.size() == rowCount() + 1;
}

bool ShopCardListView::measureNext() {
    // A hidden list waits: what it shows next measures again.
    if (m_building || !isVisible() || measuredAll()) return false;
    // The first call measures no row; it restarts the tops if they are stale, so that the size
    // read next is current. The size is one more than the rows measured, so the second call adds
    // exactly one: 4 entries for 3 rows ask for 4.
    measureTo(0);
    measureTo(int(m_tops.size()));
    return !measuredAll();
}

// With 2 of 10 rows measured and ending at 452, the mean is 226 and the estimate 452 + 8 * 226 =
// 2260. One row is measured first, so the divisor is never 0. The result includes the gap after
// the last row, which callers take off.
int ShopCardListView::rowsEnd() const {
    const int rows = rowCount();
    if (rows == 0 || m_building) return 0;
    measureTo(1);
    const int measured = int(m_tops.size()) - 1;
    if (measured >= rows) return m_tops.back();
    return m_tops.back() + int(std::lround(double(m_tops.back()) / measured * (rows - measured)));
}

// A row equal to rowCount() is allowed and gives the rows' end, which rowHeight needs for the last
// row. Asking for a far row measures all the rows above it.
int ShopCardListView::rowTop(int row) const {
    if (m_building) return 0;
    row = std::clamp(row, 0, rowCount());
    measureTo(row);
    return m_tops.at(row);
}

int ShopCardListView::rowHeight(int row) const {
    return rowTop(row + 1) - rowTop(row) - gap();
}

// Finds the last top not below y. For tops 0, 201, 452, a y of 200 is row 0 and 201 is row 1, so
// the gap under a row counts as that row. The end entry is left out of the search, so a y past the
// rows gives the last row; a negative one, with the header in view, gives row 0.
int ShopCardListView::rowAt(int y) const {
    const int rows = rowCount();
    if (rows == 0 || m_building) return 0;
    measureTo(1, y);  // through the row at y
    const int measured = int(m_tops.size()) - 1;
    const auto end = m_tops.begin() + measured;
    return std::clamp(int(std::upper_bound(m_tops.begin(), end, y) - m_tops.begin()) - 1, 0, measured - 1);
}

// Only marks the tops stale; the next measureTo starts them again from 0.
void ShopCardListView::remeasure() {
    m_topsWidth = -1;
}

int ShopCardListView::rowCount() const {
    const int cols = columns();
    return (m_model->rowCount() + cols - 1) / cols;
}

int ShopCardListView::headerHeight() const {
    // isHidden, not isVisible: a header counts before the list itself is on screen.
    if (!m_header || m_header->isHidden()) return 0;
    const int w = viewport()->width();
    return m_header->hasHeightForWidth() ? m_header->heightForWidth(w) : m_header->sizeHint().height();
}

int ShopCardListView::contentHeight() const {
    const int rows = rowCount();
    int h = headerHeight() + (rows > 0 ? rowsEnd() - gap() : 0);
    if (m_footer && !m_footer->isHidden()) {
        const int w = viewport()->width();
        h += m_footer->hasHeightForWidth() ? m_footer->heightForWidth(w) : m_footer->sizeHint().height();
    }
    return h + kBottomInset;
}

// In viewport coordinates, so the rect moves with the scroll offset. With 4 columns, model row 9
// is column 1 of grid row 2.
QRect ShopCardListView::visualRect(const QModelIndex& index) const {
    if (!index.isValid() || index.row() >= m_model->rowCount()) return {};
    const int cols = columns();
    const int col = index.row() % cols;
    const int row = index.row() / cols;
    const int w = cellWidth();
    const int x = side() + col * (w + gap());
    const int y = headerHeight() + rowTop(row) - verticalOffset();
    return QRect(x, y, w, rowHeight(row));
}

// A listed card out of view has a rect too, with a top below 0 or past the viewport's bottom.
QRect ShopCardListView::cardRect(const QString& key) const {
    for (int row = 0; row < m_model->rowCount(); ++row) {
        if (ShopCardListModel::objectKey(m_model->at(row)) == key) return visualRect(m_model->index(row));
    }
    return {};
}

void ShopCardListView::scrollTo(const QModelIndex& index, ScrollHint) {
    // Only the keyboard moves the list to a card; a focus or a click keeps the buyer's place.
    if (!m_keyboard) return;
    const QRect r = visualRect(index);
    if (r.isEmpty()) return;
    updateGeometries();  // the range reaches the card measured just now
    // The smallest move that brings the card in: with a viewport of 600, a bottom at 650 scrolls
    // on by 50.
    if (r.top() < 0) verticalScrollBar()->setValue(verticalOffset() + r.top());
    else if (r.bottom() > viewport()->height()) verticalScrollBar()->setValue(verticalOffset() + r.bottom() - viewport()->height());
}

QModelIndex ShopCardListView::indexAt(const QPoint& point) const {
    const int y = point.y() + verticalOffset() - headerHeight();
    const int x = point.x() - side();
    if (y < 0 || x < 0) return {};
    const int pitchX = cellWidth() + gap();
    const int row = rowAt(y);
    const int col = x / pitchX;
    // The trailing margin, the gap under a row and the gap between columns hit no card. The room
    // under a card shorter than its row does, since the whole cell belongs to it.
    if (col >= columns() || y >= rowTop(row) + rowHeight(row) || x % pitchX >= cellWidth()) return {};
    const int i = row * columns() + col;
    return i < m_model->rowCount() ? m_model->index(i) : QModelIndex();
}

QModelIndex ShopCardListView::moveCursor(CursorAction action, Qt::KeyboardModifiers) {
    const int n = m_model->rowCount();
    if (n == 0) return {};
    // Without a current card the count starts at -1, so Right and Down both land on the first
    // card. The clamp below stops moves at the ends: with 4 columns and 10 cards, Down from row 7
    // asks for 11 and gets 9.
    int row = currentIndex().isValid() ? currentIndex().row() : -1;
    switch (action) {
        case MoveUp: row -= columns(); break;
        case MoveDown: row = row < 0 ? 0 : row + columns(); break;
        case MoveLeft: case MovePrevious: --row; break;
        case MoveRight: case MoveNext: ++row; break;
        case MoveHome: row = 0; break;
        case MoveEnd: row = n - 1; break;
        default: break;
    }
    return m_model->index(std::clamp(row, 0, n - 1));
}

int ShopCardListView::verticalOffset() const {
    return verticalScrollBar()->value();
}

void ShopCardListView::updateGeometries() {
    // Always a little to scroll, also for a short list.
    const int range = std::max(1, contentHeight() - viewport()->height());
    verticalScrollBar()->setPageStep(viewport()->height());
    verticalScrollBar()->setRange(0, range);
    QAbstractItemView::updateGeometries();
}

void ShopCardListView::place() {
    placeParts();
    viewport()->update();
}

void ShopCardListView::placeParts() {
    // The range comes first: setting it can clamp the scroll value, and the offset read below must
    // be the clamped one.
    updateGeometries();
    const int w = viewport()->width();
    const int top = -verticalOffset();
    if (m_header) m_header->setGeometry(0, top, w, headerHeight());
    if (m_footer) {
        const int rows = rowCount();
        // While rows are unmeasured this is the estimated end, so the footer shifts as later turns
        // measure more.
        const int y = top + headerHeight() + (rows > 0 ? rowsEnd() - gap() : 0);
        const int h = m_footer->hasHeightForWidth() ? m_footer->heightForWidth(w) : m_footer->sizeHint().height();
        m_footer->setGeometry(0, y, w, h);
    }
    syncActions();
}

void ShopCardListView::scrollContentsBy(int, int) {
    // The rows through the new place measured first: a range estimated from
    // fewer rows is then set right in this frame, not a turn later (a place
    // past the rows' end showed none of them).
    measureTo(1, verticalOffset() - headerHeight() + viewport()->height());
    place();
}

// A new width needs no remeasure call: measureTo sees that the cell width differs. A change of
// height alone keeps the measured rows.
void ShopCardListView::resizeEvent(QResizeEvent* event) {
    QAbstractItemView::resizeEvent(event);
    place();
}

void ShopCardListView::rowsInserted(const QModelIndex& parent, int first, int last) {
    QAbstractItemView::rowsInserted(parent, first, last);
    // A new page measures only its rows (the last one's may take new cards).
    if (m_topsWidth >= 0) m_tops.resize(std::min(int(m_tops.size()), first / std::max(1, columns()) + 1));
    // The new rows' places are arithmetic: only the range and the footer move.
    place();
}

void ShopCardListView::paintEvent(QPaintEvent*) {
    QPainter p(viewport());
    m_painted = 0;
    const int n = m_model->rowCount();
    if (n == 0) return;
    const int cols = columns();
    const int top = verticalOffset() - headerHeight();
    const int firstRow = rowAt(top);
    const int lastRow = rowAt(top + viewport()->height());
    const ThemeColor& tc = presentThemeColor();
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    for (int r = firstRow; r <= lastRow; ++r) {
        for (int c = 0; c < cols; ++c) {
            const int i = r * cols + c;
            if (i >= n) break;
            const QModelIndex index = m_model->index(i);
            option.rect = visualRect(index);
            // Set afresh for each card, since one option serves them all and hover or press would
            // carry over.
            option.state = QStyle::State_Enabled;
            if (i == m_hover) option.state |= QStyle::State_MouseOver;
            if (i == m_pressed) option.state |= QStyle::State_Sunken;
            m_delegate->paint(&p, option, index);
            ++m_painted;
            if (m_mode != ShopViewMode::large && i < n - 1) {
                // The divider under a card, indented 12 at both ends.
                p.fillRect(QRect(option.rect.left() + 12, option.rect.bottom() + 1, option.rect.width() - 24, 1), tc.divider());
            }
        }
    }
}

void ShopCardListView::updateRow(int row) {
    viewport()->update(visualRect(m_model->index(row)));
}

void ShopCardListView::mouseMoveEvent(QMouseEvent* event) {
    const QModelIndex index = indexAt(event->position().toPoint());
    const int row = index.isValid() ? index.row() : -1;
    // Moves within one card repaint nothing; otherwise just the card left and the card entered are
    // drawn again.
    if (row != m_hover) {
        const int old = m_hover;
        m_hover = row;
        if (old >= 0) updateRow(old);
        if (row >= 0) updateRow(row);
    }
    setCursor(row >= 0 ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void ShopCardListView::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    const QModelIndex index = indexAt(event->position().toPoint());
    m_pressed = index.isValid() ? index.row() : -1;
    if (m_pressed >= 0) {
        // Arrow keys and Enter then go on from the clicked card. The list does not scroll to it,
        // as m_keyboard is false here.
        setCurrentIndex(index);
        updateRow(m_pressed);
    }
}

void ShopCardListView::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    const int pressed = m_pressed;
    m_pressed = -1;
    if (pressed < 0) return;
    updateRow(pressed);
    const QModelIndex index = indexAt(event->position().toPoint());
    // A tap needs press and release on the same card; dragging off it cancels. m_pressed is
    // cleared before this, as the handler may change what the list shows.
    if (index.isValid() && index.row() == pressed) tap(pressed);
}

void ShopCardListView::keyPressEvent(QKeyEvent* event) {
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && currentIndex().isValid()) {
        tap(currentIndex().row());
        return;
    }
    // Set just for the base class's handling, where moveCursor picks the card and scrollTo brings
    // it into view.
    m_keyboard = true;
    QAbstractItemView::keyPressEvent(event);
    m_keyboard = false;
}

void ShopCardListView::leaveEvent(QEvent* event) {
    const int old = m_hover;
    m_hover = -1;
    if (old >= 0) updateRow(old);
    QAbstractItemView::leaveEvent(event);
}

// An empty handler makes taps do nothing; the range check matters because handlers read the model
// by this row.
void ShopCardListView::tap(int row) {
    if (row >= 0 && row < m_model->rowCount() && m_onTap) m_onTap(row);
}

}  // namespace zk
