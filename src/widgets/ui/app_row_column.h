// A column of row widgets of their own heights, laid out by the column itself
// rather than by a box layout: the heights sit in a running index, so rows
// added at the end are measured and placed alone, the rows above them keep
// their places untouched, and a row replaced (or one whose own contents
// changed size) moves only the rows below it, and those only when its height
// changed. Every row is measured again only when the width, font or style
// changes. Meant as the widget of a scroll area (widget resizable) in lists
// that grow by pages: the merchant's products, stock and refunds.
//
// The rows sit in blocks of about kBlock rows (plain child widgets of the
// column, each as tall as its rows): a frame walks, clips and paints the
// blocks and only the rows of the blocks it touches, and a row that changed
// height moves the rows below it in its block and the blocks below, so the
// cost of a page appended or a row replaced no longer grows with the rows
// above it. A row's parent is its block; rowTop() is its top in the column.
//
// A row added or replaced is current once measured and shown: the layout
// requests it queued before (its parts post them as they are made and shown)
// are dropped, so a page appended measures its own rows once. A width change
// keeps them: dropping each walks the thread's queue, and a long list shown
// for the first time has some queued for every row.
//
// Rows that draw outside their boxes (a form card's shadow) need room around
// them, or the column and its blocks cut what they draw there: addTo() gives
// the column that room outside the place its layout gives the rows.
#pragma once

#include "widgets/height_index.h"

#include <QList>
#include <QMargins>
#include <QPointer>
#include <QSet>
#include <QWidget>

#include <algorithm>
#include <vector>

class QBoxLayout;

namespace zk {

class AppRowColumn : public QWidget {
    Q_OBJECT
public:
    explicit AppRowColumn(QWidget* parent = nullptr);
    ~AppRowColumn() override;

    // The gap between two rows.
    void setSpacing(int px);
    int spacing() const { return m_spacing; }
    // The column added to box with room around its rows: it reaches that far
    // past the place box gives it, where the rows sit as they would in box.
    void addTo(QBoxLayout* box, QMargins room);
    QMargins room() const { return m_room; }
    int count() const { return int(m_rows.size()); }
    QWidget* rowAt(int i) const { return m_rows.at(i); }
    int indexOf(const QWidget* row) const;
    // The column takes the rows and shows them at `at` (0 to count()).
    void insertRows(int at, const QList<QWidget*>& rows);
    void appendRows(const QList<QWidget*>& rows) { insertRows(count(), rows); }
    // The row at `at` replaced by row; the old one is deleted later.
    void replaceRow(int at, QWidget* row);
    // The row at `at` (and count-1 after it) taken out and deleted later.
    void removeRows(int at, int n = 1);
    // The row at `at` (and count-1 after it) taken out but kept, still a child
    // of the column: the caller inserts them again or deletes them.
    QList<QWidget*> takeRows(int at, int n = 1);
    void clear() { removeRows(0, count()); }
    // The top of a row within the column.
    int rowTop(int i) const { return m_room.top() + m_index.topOf(i); }
    // The row that holds y within the column (count() below the last).
    int indexAt(int y) const { return m_index.rowAt(y - m_room.top()); }
    // How many times a row's height was asked (tests and benchmarks).
    qint64 measures() const { return m_measures; }
    // Rows a block holds: a new block starts after kBlock rows, a block past twice that is split.
    static constexpr int kBlock = 64;
    int blockCount() const { return int(m_blocks.size()); }

    QSize sizeHint() const override;
    // No minimum width: the column takes what its viewport gives (a scroll bar
    // appearing narrows it), so it never asks for a sideways scroll.
    QSize minimumSizeHint() const override { return {0, height()}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    struct Block {
        QWidget* widget = nullptr;
        int count = 0;  // rows it holds, in order
    };
    // The rows' width: the column's without the room at its sides.
    int rowWidth() const { return std::max(0, m_width - m_room.left() - m_room.right()); }
    int measure(QWidget* row);
    void measureAll();
    // Every row measured, placed and settled again (a width, font, style or spacing change).
    void relayAll();
    // Places rows from `first` to the end (their tops may have moved): the
    // rows after it in its block, and the blocks below.
    void placeFrom(int first);
    void placeAll();
    // Rows first..end-1 in their blocks; the blocks from the one above `first` on.
    void placeRows(int first, int end);
    void placeBlocksFrom(int first);
    void place(int i, int block);
    void placeBlock(int block);
    // Rows at..at+n-1 leave the blocks' counts (before they leave m_rows).
    void unblock(int at, int n);
    void grown();
    void forget(QWidget* row);
    void unmark(QWidget* row);
    void remeasure();
    void rowGone(const QObject* child);
    // The block holding row i (the last block for i == count()).
    int blockOf(int i) const;
    int firstOf(int block) const { return m_firsts.at(size_t(block)); }
    void renumber();
    QWidget* newBlock();
    // Rows past twice kBlock in block b go to new blocks after it.
    void split(int block);
    // Blocks left without rows go (what else they hold stays in the column).
    void dropEmptyBlocks();
    void requestLayout();
    // After a row was measured, placed and shown: the layout requests it had
    // queued ask nothing again, and its layout is made current.
    void settle(QWidget* row);

    QList<QWidget*> m_rows;
    std::vector<Block> m_blocks;
    std::vector<int> m_firsts;  // each block's first row
    HeightIndex m_index;  // each row's height with the gap below it
    QSet<QWidget*> m_dirty;  // rows whose own layout ran since last measured
    QSet<QWidget*> m_resized;  // rows resized since placed: asked again only when no longer as placed
    int m_spacing = 0;
    QMargins m_room;
    int m_width = -1;
    qint64 m_measures = 0;
    bool m_updating = false;
    bool m_layoutPosted = false;  // a layout request of the column's own is queued
};

}  // namespace zk
