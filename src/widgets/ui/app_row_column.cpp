#include "widgets/ui/app_row_column.h"

#include <QBoxLayout>
#include <QChildEvent>
#include <QCoreApplication>
#include <QEvent>
#include <QLayout>
#include <QResizeEvent>
#include <QLayoutItem>

#include <algorithm>
#include <vector>

namespace zk {

AppRowColumn::AppRowColumn(QWidget* parent) : QWidget(parent) {
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setFixedHeight(0);
    // Nothing here is drawn by the column or its blocks, and rows keep their tops as
    // the column grows: a page appended below the view repaints none of the rows in it.
    setAttribute(Qt::WA_StaticContents);
}

AppRowColumn::~AppRowColumn() {
    // The rows go with the column: nothing is placed while they do.
    m_updating = true;
    for (QWidget* row : std::as_const(m_rows)) row->removeEventFilter(this);
    for (const Block& block : m_blocks) block.widget->removeEventFilter(this);
}

void AppRowColumn::setSpacing(int px) {
    if (px == m_spacing) return;
    m_spacing = px;
    if (m_width < 0) return;
    relayAll();
}

namespace app_row_column_detail {

// The column's place in a box layout: the rows' place, the column reaching its
// room past it on every side.
class RoomItem : public QWidgetItem {
public:
    explicit RoomItem(AppRowColumn* column) : QWidgetItem(column), m_column(column) {}

    QSize sizeHint() const override { return less(QWidgetItem::sizeHint()); }
    QSize minimumSize() const override { return less(QWidgetItem::minimumSize()); }
    QSize maximumSize() const override { return less(QWidgetItem::maximumSize()); }
    int heightForWidth(int w) const override {
        const QMargins m = m_column->room();
        const int h = QWidgetItem::heightForWidth(w + m.left() + m.right());
        return h < 0 ? h : std::max(0, h - m.top() - m.bottom());
    }
    int minimumHeightForWidth(int w) const override { return heightForWidth(w); }
    void setGeometry(const QRect& r) override {
        if (!isEmpty()) m_column->setGeometry(r.marginsAdded(m_column->room()));
    }
    QRect geometry() const override { return m_column->geometry().marginsRemoved(m_column->room()); }

private:
    QSize less(QSize s) const {
        const QMargins m = m_column->room();
        if (s.width() < QWIDGETSIZE_MAX) s.setWidth(std::max(0, s.width() - m.left() - m.right()));
        if (s.height() < QWIDGETSIZE_MAX) s.setHeight(std::max(0, s.height() - m.top() - m.bottom()));
        return s;
    }
    AppRowColumn* m_column;
};

}  // namespace app_row_column_detail

void AppRowColumn::addTo(QBoxLayout* box, QMargins room) {
    m_room = room;
    // Added as a widget first: the layout takes the column in and shows it as it shows any.
    box->addWidget(this);
    const int at = box->indexOf(this);
    delete box->takeAt(at);
    box->insertItem(at, new app_row_column_detail::RoomItem(this));
    if (m_width >= 0) relayAll();
    grown();
}

int AppRowColumn::indexOf(const QWidget* row) const {
    // From the end: the rows asked for most are the ones just added.
    for (int i = int(m_rows.size()) - 1; i >= 0; --i)
        if (m_rows.at(i) == row) return i;
    return -1;
}

namespace app_row_column_detail {

// Hidden by its owner; a row not shown yet counts as shown.
bool hiddenRow(const QWidget* row) { return row->isHidden() && row->testAttribute(Qt::WA_WState_ExplicitShowHide); }

// Leaving the window walks its whole focus chain (every widget of every row),
// so rows taken out go under one holder that leaves it once.
void drop(const QList<QWidget*>& rows, QWidget* column) {
    auto* gone = new QWidget(column);
    gone->hide();
    for (QWidget* row : rows) {
        row->removeEventFilter(column);
        row->hide();
        row->setParent(gone);
    }
    gone->setParent(nullptr);
    gone->deleteLater();
}

// The window's focus widget when it is the row or inside it: a row given
// another block loses the focus with its parent, and gets it back.
QWidget* focusIn(QWidget* row) {
    QWidget* focus = row->window()->focusWidget();
    return focus && (focus == row || row->isAncestorOf(focus)) ? focus : nullptr;
}

// The row put under block; a row already in the window keeps its focus
// (the caller gives it back once the row is shown again).
void adopt(QWidget* row, QWidget* block, QList<QPointer<QWidget>>& focused) {
    if (row->parentWidget() == block) return;
    if (row->window() == block->window())
        if (QWidget* focus = focusIn(row)) focused << focus;
    row->setParent(block);
}

}  // namespace app_row_column_detail

int AppRowColumn::measure(QWidget* row) {
    if (app_row_column_detail::hiddenRow(row) || m_width < 0) return 0;
    ++m_measures;
    row->ensurePolished();
    int h = row->hasHeightForWidth() ? row->heightForWidth(rowWidth()) : row->sizeHint().height();
    if (h < 0) h = row->sizeHint().height();
    h = std::clamp(h, row->minimumHeight(), row->maximumHeight());
    return h + m_spacing;
}

void AppRowColumn::relayAll() {
    // The rows are not settled here: each request taken out walks the thread's
    // queue, and a long list's first show has some queued for every row. Their
    // layouts are made current first, at the column's width, and then asked:
    // a request queued before then finds its layout current when it comes and
    // leaves the height just measured in the layout's cache, so asking the row
    // again costs no text laid out anew (a layout made current drops its
    // cache, so the other order would lay every row out twice more). A change
    // after this queues a request, or joins the one queued, and is measured.
    const bool was = std::exchange(m_updating, true);
    for (QWidget* row : std::as_const(m_rows)) {
        QLayout* layout = row->layout();
        if (!layout || app_row_column_detail::hiddenRow(row)) continue;
        if (row->width() != rowWidth()) row->resize(rowWidth(), std::max(1, row->height()));
        layout->activate();
    }
    m_updating = was;
    measureAll();
    placeAll();
    grown();
}

void AppRowColumn::measureAll() {
    std::vector<int> heights;
    heights.reserve(size_t(m_rows.size()));
    for (QWidget* row : std::as_const(m_rows)) heights.push_back(measure(row));
    m_index.assign(std::move(heights));
    m_dirty.clear();
    m_resized.clear();
}

int AppRowColumn::blockOf(int i) const {
    if (m_firsts.empty()) return -1;
    const auto at = std::upper_bound(m_firsts.begin(), m_firsts.end(), i);
    return std::max(0, int(at - m_firsts.begin()) - 1);
}

void AppRowColumn::renumber() {
    m_firsts.resize(m_blocks.size());
    int first = 0;
    for (size_t b = 0; b < m_blocks.size(); ++b) {
        m_firsts[b] = first;
        first += m_blocks[b].count;
    }
}

QWidget* AppRowColumn::newBlock() {
    auto* block = new QWidget(this);
    block->setAttribute(Qt::WA_StaticContents);
    block->installEventFilter(this);
    block->show();
    return block;
}

void AppRowColumn::split(int b) {
    if (b < 0 || m_blocks[size_t(b)].count <= 2 * kBlock) return;
    const int first = firstOf(b);
    const int end = first + m_blocks[size_t(b)].count;
    const bool was = std::exchange(m_updating, true);
    QList<QPointer<QWidget>> focused;
    std::vector<Block> extra;
    for (int i = first + kBlock; i < end; ++i) {
        if ((i - first) % kBlock == 0) extra.push_back({newBlock(), 0});
        QWidget* row = m_rows.at(i);
        app_row_column_detail::adopt(row, extra.back().widget, focused);
        ++extra.back().count;
        if (!row->testAttribute(Qt::WA_WState_ExplicitShowHide)) row->show();
    }
    m_blocks[size_t(b)].count = kBlock;
    m_blocks.insert(m_blocks.begin() + b + 1, extra.begin(), extra.end());
    renumber();
    for (const QPointer<QWidget>& focus : std::as_const(focused))
        if (focus) focus->setFocus(Qt::OtherFocusReason);
    m_updating = was;
}

void AppRowColumn::dropEmptyBlocks() {
    const bool was = std::exchange(m_updating, true);
    for (size_t b = m_blocks.size(); b-- > 0;) {
        if (m_blocks[b].count > 0) continue;
        QWidget* block = m_blocks[b].widget;
        m_blocks.erase(m_blocks.begin() + qsizetype(b));
        block->removeEventFilter(this);
        // What it still holds (rows taken out, replaced ones not deleted yet) stays in the column.
        for (QObject* child : block->children())
            if (child->isWidgetType()) static_cast<QWidget*>(child)->setParent(this);
        block->hide();
        block->deleteLater();
    }
    renumber();
    m_updating = was;
}

void AppRowColumn::place(int i, int b) {
    QWidget* row = m_rows.at(i);
    const int h = std::max(0, m_index.heightAt(i) - m_spacing);
    // A block starts the room's top above its first row.
    const QRect r(m_room.left(), m_room.top() + m_index.topOf(i) - m_index.topOf(firstOf(b)), rowWidth(), h);
    if (row->geometry() == r) return;
    const bool was = std::exchange(m_updating, true);
    row->setGeometry(r);
    m_updating = was;
}

void AppRowColumn::placeBlock(int b) {
    const int first = firstOf(b);
    const int top = m_index.topOf(first);
    const int end = m_index.topOf(first + m_blocks[size_t(b)].count);
    int bottom = m_room.top() + end;
    if (size_t(b) + 1 == m_blocks.size()) bottom -= m_spacing;  // no gap below the last row
    // The room around its rows, also where it reaches into the next block's.
    bottom = std::max(bottom, m_room.top() + end - m_spacing + m_room.bottom());
    const QRect r(0, top, std::max(0, m_width), std::max(0, bottom - top));
    QWidget* block = m_blocks[size_t(b)].widget;
    if (block->geometry() != r) block->setGeometry(r);
}

void AppRowColumn::placeRows(int first, int end) {
    if (m_width < 0 || m_blocks.empty()) return;
    end = std::min(end, count());
    for (int i = std::max(0, first), b = blockOf(i); i < end; ++i) {
        while (size_t(b) + 1 < m_blocks.size() && i >= firstOf(b + 1)) ++b;
        place(i, b);
    }
}

void AppRowColumn::placeBlocksFrom(int first) {
    if (m_width < 0 || m_blocks.empty()) return;
    for (int b = blockOf(std::max(0, first - 1)); b < int(m_blocks.size()); ++b) placeBlock(b);
}

// Rows from `first` to the end of its block move within it; the blocks below
// move whole, their rows keep their places in them.
void AppRowColumn::placeFrom(int first) {
    if (m_width < 0 || m_blocks.empty()) return;
    if (first >= 0 && first < count()) {
        const int b = blockOf(first);
        placeRows(first, firstOf(b) + m_blocks[size_t(b)].count);
    }
    placeBlocksFrom(first);
}

void AppRowColumn::placeAll() {
    if (m_width < 0) return;
    for (int b = 0; b < int(m_blocks.size()); ++b) {
        const int first = firstOf(b);
        for (int i = first; i < first + m_blocks[size_t(b)].count; ++i) place(i, b);
        placeBlock(b);
    }
}

void AppRowColumn::grown() {
    const int total = (m_rows.isEmpty() ? 0 : std::max(0, m_index.total() - m_spacing)) + m_room.top() + m_room.bottom();
    if (height() != total || minimumHeight() != total) setFixedHeight(total);
}

void AppRowColumn::insertRows(int at, const QList<QWidget*>& rows) {
    namespace d = app_row_column_detail;
    at = std::clamp(at, 0, count());
    if (rows.isEmpty()) return;
    m_updating = true;
    QList<QPointer<QWidget>> focused;
    std::vector<int> heights;
    heights.reserve(size_t(rows.size()));
    // At the end the last block fills up and new ones follow; elsewhere the
    // block holding `at` takes them, split when it grew past twice its size.
    const bool atEnd = at == count();
    int b = atEnd ? int(m_blocks.size()) - 1 : blockOf(at);
    for (QWidget* row : rows) {
        if (b < 0 || (atEnd && m_blocks[size_t(b)].count >= kBlock)) {
            m_blocks.push_back({newBlock(), 0});
            b = int(m_blocks.size()) - 1;
        }
        d::adopt(row, m_blocks[size_t(b)].widget, focused);
        ++m_blocks[size_t(b)].count;
        row->installEventFilter(this);
        heights.push_back(measure(row));
    }
    renumber();
    for (int i = 0; i < rows.size(); ++i) m_rows.insert(at + i, rows.at(i));
    m_index.insert(at, heights);
    if (atEnd) {
        // Every new block's rows are placed, not only the first one's.
        placeRows(at, count());
    } else {
        const int first = blockOf(at);
        const int blocks = int(m_blocks.size());
        split(first);
        const int last = first + int(m_blocks.size()) - blocks;
        placeRows(at, firstOf(last) + m_blocks[size_t(last)].count);
    }
    placeBlocksFrom(at);
    for (QWidget* row : rows)
        if (!row->testAttribute(Qt::WA_WState_ExplicitShowHide)) row->show();
    for (const QPointer<QWidget>& focus : std::as_const(focused))
        if (focus) focus->setFocus(Qt::OtherFocusReason);
    m_updating = false;
    // Outside the update: a row its layout resizes as it settles is seen.
    for (QWidget* row : rows) settle(row);
    grown();
}

void AppRowColumn::replaceRow(int at, QWidget* row) {
    if (at < 0 || at >= count()) return;
    QWidget* old = m_rows.at(at);
    const int b = blockOf(at);
    m_updating = true;
    unmark(old);
    row->setParent(m_blocks[size_t(b)].widget);
    row->installEventFilter(this);
    // The old row stays in the window until it is deleted, hidden, behind the
    // new one (so a search by name meets the new one first): taking it out now
    // would walk every widget of the window.
    if (old->parentWidget() == row->parentWidget()) row->stackUnder(old);
    old->removeEventFilter(this);
    old->hide();
    old->deleteLater();
    const int h = measure(row);
    m_rows[at] = row;
    const bool moved = h != m_index.heightAt(at);
    if (moved) m_index.set(at, h);
    if (moved)
        placeFrom(at);
    else if (m_width >= 0)
        place(at, b);
    if (!row->testAttribute(Qt::WA_WState_ExplicitShowHide)) row->show();
    m_updating = false;
    settle(row);
    grown();
}

void AppRowColumn::unblock(int at, int n) {
    for (int b = blockOf(at), i = at, left = n; left > 0 && b < int(m_blocks.size()); ++b) {
        const int here = std::min(left, firstOf(b) + m_blocks[size_t(b)].count - i);
        m_blocks[size_t(b)].count -= here;
        left -= here;
        i += here;
    }
    dropEmptyBlocks();
}

void AppRowColumn::removeRows(int at, int n) {
    if (at < 0 || n <= 0 || at >= count()) return;
    n = std::min(n, count() - at);
    m_updating = true;
    for (int i = at; i < at + n; ++i) unmark(m_rows.at(i));
    app_row_column_detail::drop(m_rows.mid(at, n), this);
    unblock(at, n);
    m_updating = false;
    m_rows.remove(at, n);
    m_index.remove(at, n);
    placeFrom(at);
    grown();
}

QList<QWidget*> AppRowColumn::takeRows(int at, int n) {
    if (at < 0 || n <= 0 || at >= count()) return {};
    n = std::min(n, count() - at);
    const QList<QWidget*> taken = m_rows.mid(at, n);
    for (QWidget* row : taken) {
        row->removeEventFilter(this);
        unmark(row);
    }
    unblock(at, n);
    m_rows.remove(at, n);
    m_index.remove(at, n);
    placeFrom(at);
    grown();
    return taken;
}

void AppRowColumn::forget(QWidget* row) {
    const int i = indexOf(row);
    if (i < 0) return;
    // Its filter goes with it; only the pointer is used here.
    unmark(row);
    unblock(i, 1);
    m_rows.removeAt(i);
    m_index.remove(i, 1);
    placeFrom(i);
    grown();
}

void AppRowColumn::rowGone(const QObject* child) {
    // A row deleted by its owner leaves its place (found by address: it may be half gone).
    for (int i = int(m_rows.size()) - 1; i >= 0; --i)
        if (static_cast<QObject*>(m_rows.at(i)) == child) {
            forget(m_rows.at(i));
            break;
        }
}

void AppRowColumn::unmark(QWidget* row) {
    m_dirty.remove(row);
    m_resized.remove(row);
}

void AppRowColumn::settle(QWidget* row) {
    if (m_width < 0 || app_row_column_detail::hiddenRow(row)) return;
    QLayout* layout = row->layout();
    if (!layout) return;
    // What the row's layout asked for before now is in the height just measured:
    // its queued request goes, and the layout is brought up to date, so a later
    // change posts a request of its own (one still queued would take it in).
    QCoreApplication::removePostedEvents(row, QEvent::LayoutRequest);
    layout->activate();
}

// Only the rows whose own layout ran are asked again, and those resized that
// are no longer as placed; in each block the rows from its first changed one
// on move, then the blocks below.
void AppRowColumn::remeasure() {
    if (m_dirty.isEmpty() && m_resized.isEmpty()) return;
    const QSet<QWidget*> dirty = std::exchange(m_dirty, {});
    const QSet<QWidget*> resized = std::exchange(m_resized, {});
    // Many rows at once (a column shown for the first time) are found in one
    // walk; a few from the end, where the rows just added are.
    std::vector<int> found;
    const qsizetype marked = dirty.size() + resized.size();
    if (marked > 8) {
        for (int i = 0; i < count(); ++i)
            if (dirty.contains(m_rows.at(i)) || resized.contains(m_rows.at(i))) found.push_back(i);
    } else {
        for (QWidget* row : dirty)
            if (const int i = indexOf(row); i >= 0) found.push_back(i);
        for (QWidget* row : resized)
            if (const int i = indexOf(row); i >= 0 && !dirty.contains(row)) found.push_back(i);
    }
    std::vector<int> changed;
    std::vector<QWidget*> measured;
    for (const int i : found) {
        QWidget* row = m_rows.at(i);
        if (!dirty.contains(row)) {
            const int placed = app_row_column_detail::hiddenRow(row) ? 0 : std::max(0, m_index.heightAt(i) - m_spacing);
            if (row->height() == placed && row->width() == rowWidth()) continue;
        }
        const int h = measure(row);
        measured.push_back(row);
        if (h == m_index.heightAt(i)) continue;
        m_index.set(i, h);
        changed.push_back(i);
    }
    const auto settleMeasured = [this, &measured] {
        for (QWidget* row : measured) settle(row);
    };
    if (changed.empty()) {
        settleMeasured();
        return;
    }
    std::sort(changed.begin(), changed.end());
    for (size_t k = 0; k < changed.size();) {
        const int b = blockOf(changed[k]);
        const int end = firstOf(b) + m_blocks[size_t(b)].count;
        placeRows(changed[k], end);
        while (k < changed.size() && changed[k] < end) ++k;
    }
    placeBlocksFrom(changed.front());
    settleMeasured();
    grown();
}

void AppRowColumn::requestLayout() {
    // Posted once until it is handled: posting to a receiver with events
    // queued makes Qt look through every event queued in the thread.
    if (m_layoutPosted) return;
    m_layoutPosted = true;
    QCoreApplication::postEvent(this, new QEvent(QEvent::LayoutRequest));
}

QSize AppRowColumn::sizeHint() const {
    return {std::max(0, m_width), height()};
}

int AppRowColumn::heightForWidth(int) const { return height(); }

bool AppRowColumn::event(QEvent* e) {
    if (e->type() == QEvent::LayoutRequest) m_layoutPosted = false;
    if (e->type() == QEvent::ChildRemoved && !m_updating) {
        rowGone(static_cast<QChildEvent*>(e)->child());
    } else if (e->type() == QEvent::LayoutRequest && m_width >= 0) {
        remeasure();
    }
    return QWidget::event(e);
}

bool AppRowColumn::eventFilter(QObject* watched, QEvent* e) {
    const QEvent::Type t = e->type();
    if (watched->parent() == this) {
        // One of the blocks: a row deleted by its owner leaves it.
        if (t == QEvent::ChildRemoved && !m_updating) rowGone(static_cast<QChildEvent*>(e)->child());
        return QWidget::eventFilter(watched, e);
    }
    if (m_updating) return QWidget::eventFilter(watched, e);
    auto* row = static_cast<QWidget*>(watched);
    if (t == QEvent::LayoutRequest || t == QEvent::ShowToParent || t == QEvent::HideToParent) {
        if (!m_dirty.contains(row)) {
            m_dirty.insert(row);
            requestLayout();
        }
    } else if (t == QEvent::Resize) {
        // A row resized by itself (its fixed height set anew) is asked again
        // too; one given the size it was placed at (delivered when shown) is not.
        if (!m_resized.contains(row)) {
            m_resized.insert(row);
            requestLayout();
        }
    }
    return QWidget::eventFilter(watched, e);
}

void AppRowColumn::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    if (width() == m_width) return;
    m_width = width();
    relayAll();
}

void AppRowColumn::changeEvent(QEvent* e) {
    QWidget::changeEvent(e);
    if ((e->type() == QEvent::FontChange || e->type() == QEvent::StyleChange) && m_width >= 0) relayAll();
}

}  // namespace zk
