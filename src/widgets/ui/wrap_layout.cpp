/*
 * Lays items out left to right and starts a new run when the next one does not fit. Measuring and
 * positioning share place, so the height reported for a width matches the layout later applied at
 * that width. wrapRuns applies the same wrapping rule to bare sizes, without items, margins or
 * alignment.
 */
#include "widgets/ui/wrap_layout.h"

#include "widgets/ui/layout_clear.h"

#include <QWidget>

#include <algorithm>

namespace zk {

WrapLayout::WrapLayout(QWidget* parent, int gap, int runGap) : QLayout(parent), m_gap(gap), m_runGap(runGap) {
    setContentsMargins(0, 0, 0, 0);
}

WrapLayout::~WrapLayout() {
    // Has to happen here: once the QLayout destructor runs, virtual calls no longer reach this
    // class and its item list.
    takeLayoutWidgets(this);
}

void WrapLayout::addItem(QLayoutItem* item) { m_items.append(item); }

QLayoutItem* WrapLayout::takeAt(int index) {
    if (index < 0 || index >= m_items.size()) return nullptr;
    // Ownership of the item passes to the caller.
    return m_items.takeAt(index);
}

// A dry run: the rectangle's height is irrelevant because place derives it from the runs.
int WrapLayout::heightForWidth(int width) const { return place(QRect(0, 0, width, 0), false); }

QSize WrapLayout::minimumSize() const {
    QSize s;
    // The widest item sets the minimum width, since in the tightest case each item has a run to
    // itself.
    for (const QLayoutItem* item : m_items) s = s.expandedTo(item->minimumSize());
    const QMargins m = contentsMargins();
    return s + QSize(m.left() + m.right(), m.top() + m.bottom());
}

QSize WrapLayout::sizeHint() const {
    // One run as wide as all items.
    int w = 0;
    int h = 0;
    for (const QLayoutItem* item : m_items) {
        if (item->isEmpty()) continue;
        // The gap goes between items: widths 40, 30 and 20 with a gap of 10 give 110.
        if (w > 0) w += m_gap;
        w += item->sizeHint().width();
        h = std::max(h, item->sizeHint().height());
    }
    const QMargins m = contentsMargins();
    return QSize(w + m.left() + m.right(), h + m.top() + m.bottom());
}

void WrapLayout::setGeometry(const QRect& rect) {
    QLayout::setGeometry(rect);
    place(rect, true);
}

// Returns the total height including margins, and moves items only when apply is set. Three items
// of 40 by 20 in a width of 100, with gap 10 and runGap 6, make two runs: the third would end at
// 140, so it starts at y 26 and the height is 46.
int WrapLayout::place(const QRect& rect, bool apply) const {
    const QRect area = rect.marginsRemoved(contentsMargins());
    const bool centred = alignment() & Qt::AlignHCenter;
    const bool toEnd = alignment() & Qt::AlignRight;
    const bool middle = alignment() & Qt::AlignVCenter;
    int x = area.x();
    int y = area.y();
    int runHeight = 0;
    QList<std::pair<QLayoutItem*, QRect>> run;
    // A centred run moves right by half of the room it leaves, one aligned to the end by all of it; a lower item of a middled run moves down by half of its.
    const auto finishRun = [&] {
        if (!apply || run.isEmpty()) return;
        // QRect::right() is the last pixel inside the rectangle, hence the + 1. Two items of 40
        // with a gap of 10 use 90 of 100, so a centred run shifts by 5 and an end-aligned one by
        // 10.
        const int used = run.last().second.right() + 1 - area.x();
        const int room = std::max(0, area.width() - used);
        const int shift = centred ? room / 2 : toEnd ? room : 0;
        for (const auto& [item, geometry] : run) {
            const int down = middle ? (runHeight - geometry.height()) / 2 : 0;
            item->setGeometry(geometry.translated(shift, down));
        }
        run.clear();
    };
    for (QLayoutItem* item : m_items) {
        if (item->isEmpty()) continue;
        // An item wider than the area is cut to its width and so fills a run by itself.
        const QSize hint = item->sizeHint().boundedTo(QSize(std::max(0, area.width()), QWIDGETSIZE_MAX));
        // The first item of a run does not wrap, which avoids leaving an empty run above it.
        if (x > area.x() && x + hint.width() > area.x() + area.width()) {
            // Must come before the reset, because vertical centring reads the height of the run
            // being closed.
            finishRun();
            x = area.x();
            y += runHeight + m_runGap;
            runHeight = 0;
        }
        if (apply) run.push_back({item, QRect(QPoint(x, y), hint)});
        x += hint.width() + m_gap;
        runHeight = std::max(runHeight, hint.height());
    }
    // The last run is not followed by a wrap, so it is positioned here.
    finishRun();
    const QMargins m = contentsMargins();
    return y + runHeight - rect.y() + m.bottom();
}

// The result has one rectangle per size, in the same order, so indexes match; zero sizes are kept
// too. The caller supplies the origin.
QList<QRect> wrapRuns(const QList<QSize>& sizes, int x0, int y0, int width, int gap, int runGap, int* bottom) {
    QList<QRect> out;
    out.reserve(sizes.size());
    int x = x0, y = y0, runHeight = 0;
    for (const QSize& s : sizes) {
        const QSize hint = s.boundedTo(QSize(std::max(0, width), QWIDGETSIZE_MAX));
        if (x > x0 && x + hint.width() > x0 + width) {
            x = x0;
            y += runHeight + runGap;
            runHeight = 0;
        }
        out.append(QRect(QPoint(x, y), hint));
        x += hint.width() + gap;
        runHeight = std::max(runHeight, hint.height());
    }
    // A coordinate, not a height: it includes y0, and equals y0 when sizes is empty.
    if (bottom) *bottom = y + runHeight;
    return out;
}

}  // namespace zk
