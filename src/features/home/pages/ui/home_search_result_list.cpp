/*
 * Lays out a long list of hits by arithmetic and keeps real widgets for just a window of them.
 * setGroups moves the old rows into a pool, takes over headings by key and calls relayout, which
 * measures one row, positions the headings and sizes the column before it calls fill. Scrolling
 * goes straight to fill; resizes and font changes pass through relayout first. Positions come from
 * m_firstHit, m_rowsTop and m_rowHeight, which must agree with m_groups when fill runs, so
 * m_relaying blocks nested calls until they do.
 */
#include "features/home/pages/ui/home_search_result_list.h"

#include "widgets/ui/app_page_frame.h"

#include <QEvent>
#include <QScrollBar>

#include <algorithm>

namespace zk {

namespace home_search_result_list_detail {

constexpr int kBottom = 32;

int heightAt(QWidget* w, int width) { return w->hasHeightForWidth() ? w->heightForWidth(width) : w->sizeHint().height(); }

void drop(QWidget* w) {
    // Later: the row may be the one whose event is being handled.
    w->hide();
    w->deleteLater();
}

}  // namespace home_search_result_list_detail

HomeSearchResultList::HomeSearchResultList(QList<Group> groups, RowFactory makeRow, RowReuse reuse, QWidget* parent)
    : QScrollArea(parent), m_body(new QWidget), m_makeRow(std::move(makeRow)), m_reuse(std::move(reuse)) {
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The column is sized here: its height is the hits', not its children's.
    setWidgetResizable(false);
    setWidget(m_body);
    AppPageFrame::scroll(m_body, [this](QMargins m) {
        const QMargins insets(m.left(), 0, m.right(), 0);
        // Unchanged side margins need no new layout. Otherwise m_width becomes -1, which no
        // viewport width equals, so relayout measures the row height again.
        if (insets == m_insets) return;
        m_insets = insets;
        m_width = -1;
        relayout();
    });
    setGroups(std::move(groups));
}

void HomeSearchResultList::setGroups(QList<Group> groups) {
    namespace d = home_search_result_list_detail;
    m_held = false;
    // Rows leave m_rows before the groups change, because their hit numbers mean nothing under the
    // new ones. The group is part of the key, so an entry hit in two groups keeps a row for each.
    for (auto& [i, row] : m_rows) m_pool.insert({row.group, row.entry.id}, std::move(row));
    m_rows.clear();
    QHash<QString, QWidget*> headings;
    m_firstHit.clear();
    qsizetype first = 0;
    for (const Group& g : std::as_const(groups)) {
        // A running total of the counts: groups of 3, 5 and 2 hits start at hits 0, 3 and 8.
        m_firstHit << first;
        first += g.count;
        QWidget* heading = m_headings.take(g.key);
        if (!heading) {
            heading = g.heading();
            heading->setParent(m_body);
            heading->show();
        }
        headings.insert(g.key, heading);
    }
    for (QWidget* left : std::as_const(m_headings)) d::drop(left);
    m_headings = std::move(headings);
    m_groups = std::move(groups);
    // New hits read from the top, as a list made for them would.
    m_relaying = true;
    // Moving the bar leads to scrollContentsBy, where fill would mix the new groups with the old
    // m_rowsTop; m_relaying makes it return at once.
    verticalScrollBar()->setValue(0);
    m_relaying = false;
    relayout();
    // Must follow relayout, which builds the rows in view and lets them claim from the pool. Rows
    // built ahead later find it empty and are made new.
    dropPool();
}

qsizetype HomeSearchResultList::hitCount() const {
    qsizetype n = 0;
    for (const Group& g : m_groups) n += g.count;
    return n;
}

QWidget* HomeSearchResultList::rowOf(qsizetype i) const {
    const auto it = m_rows.find(i);
    return it == m_rows.end() ? nullptr : it->second.widget;
}

// Finds the last group starting at or before i: with starts 0, 3 and 8, hit 7 is in group 1. With
// no groups it still gives 0, so entryOf needs a valid hit number.
int HomeSearchResultList::groupOf(qsizetype i) const {
    int g = 0;
    while (g + 1 < m_groups.size() && i >= m_firstHit[g + 1]) ++g;
    return g;
}

const ServiceEntry& HomeSearchResultList::entryOf(qsizetype i) const {
    const int g = groupOf(i);
    return m_groups[g].at(i - m_firstHit[g]);
}

int HomeSearchResultList::hitTop(qsizetype i) const {
    const int g = groupOf(i);
    if (g >= m_rowsTop.size()) return 0;
    return m_rowsTop[g] + int(i - m_firstHit[g]) * m_rowHeight;
}

void HomeSearchResultList::place(qsizetype i, QWidget* row) const {
    // The probe row can be built before relayout has worked out m_rowsTop; the last loop of
    // relayout places it.
    if (groupOf(i) >= m_rowsTop.size()) return;
    const int inner = std::max(0, m_body->width() - m_insets.left() - m_insets.right());
    row->setGeometry(m_insets.left(), hitTop(i), inner, m_rowHeight);
}

QWidget* HomeSearchResultList::build(qsizetype i) {
    namespace d = home_search_result_list_detail;
    const ServiceEntry& entry = entryOf(i);
    const QString& group = m_groups[groupOf(i)].key;
    Row row;
    const auto kept = m_pool.find({group, entry.id});
    if (kept != m_pool.end()) {
        Row was = std::move(kept.value());
        m_pool.erase(kept);
        if (m_reuse && m_reuse(was.widget, was.entry, entry)) row.widget = was.widget;
        else d::drop(was.widget);
    }
    if (!row.widget) {
        row.widget = m_makeRow(entry);
        row.widget->setParent(m_body);
    }
    row.entry = entry;
    row.group = group;
    QWidget* widget = row.widget;
    m_rows[i] = std::move(row);
    place(i, widget);
    widget->show();
    return widget;
}

void HomeSearchResultList::dropPool() {
    for (const Row& row : std::as_const(m_pool)) home_search_result_list_detail::drop(row.widget);
    m_pool.clear();
}

void HomeSearchResultList::relayout() {
    using namespace home_search_result_list_detail;
    if (m_relaying) return;
    m_relaying = true;
    const int width = viewport()->width();
    const int inner = std::max(0, width - m_insets.left() - m_insets.right());
    if (width != m_width) {
        m_width = width;
        m_rowHeight = 0;
    }
    m_body->resize(width, m_body->height());
    // One measurement serves all rows, taken from hit 0 even when that is out of view; fill drops
    // the probe again if it lies too far away. The minimum of 1 keeps the divisions in fill valid.
    if (m_rowHeight == 0 && hitCount() > 0) {
        QWidget* probe = rowOf(0);
        if (!probe) probe = build(0);
        m_rowHeight = std::max(1, heightAt(probe, inner));
    }
    m_rowsTop.clear();
    qint64 y = 0;
    for (const Group& g : std::as_const(m_groups)) {
        QWidget* heading = m_headings.value(g.key);
        const int h = heightAt(heading, inner);
        heading->setGeometry(m_insets.left(), int(y), inner, h);
        y += h;
        // A heading of 40 pixels and 3 rows of 56 put this group's rows at 40 and the next heading
        // at 208.
        m_rowsTop << int(std::min<qint64>(y, QWIDGETSIZE_MAX));
        y += g.count * m_rowHeight;
    }
    // A widget is at most QWIDGETSIZE_MAX tall: about 300,000 rows.
    m_body->resize(width, int(std::min<qint64>(y + kBottom, QWIDGETSIZE_MAX)));
    for (const auto& [i, row] : m_rows) place(i, row.widget);
    m_relaying = false;
    fill();
}

bool HomeSearchResultList::fill(bool ahead) {
    using namespace home_search_result_list_detail;
    if (m_relaying || m_rowHeight <= 0 || m_rowsTop.size() != m_groups.size()) return false;
    if (ahead && m_held) return false;
    const qint64 top = verticalScrollBar()->value();
    // [first, end) hit numbers of the rows to build now and of those to keep.
    const auto rangesOf = [this](qint64 from, qint64 to) {
        QList<std::pair<qsizetype, qsizetype>> out;
        for (int g = 0; g < m_groups.size(); ++g) {
            const qsizetype count = m_groups[g].count;
            const qint64 rowsTop = m_rowsTop[g];
            // With rows of 56 starting at 40, the span 200 to 500 gives lo = 160 / 56 = 2 and hi =
            // (460 + 55) / 56 = 9, so hits 2 to 8, partly visible ones included. For a group
            // outside the span the clamp makes lo equal hi.
            const qsizetype lo = std::clamp<qint64>(std::max<qint64>(0, from - rowsTop) / m_rowHeight, 0, count);
            const qsizetype hi =
                std::clamp<qint64>((std::max<qint64>(0, to - rowsTop) + m_rowHeight - 1) / m_rowHeight, 0, count);
            if (lo < hi) out.append({m_firstHit[g] + lo, m_firstHit[g] + hi});
        }
        return out;
    };
    const qint64 bottom = top + std::max(viewport()->height(), 1);
    const auto inView = rangesOf(top, bottom);
    const auto kept = rangesOf(top - kAhead, top + std::max(viewport()->height(), kAhead) + kAhead);
    const auto isKept = [&kept](qsizetype i) {
        return std::any_of(kept.cbegin(), kept.cend(), [i](const auto& r) { return i >= r.first && i < r.second; });
    };
    for (auto it = m_rows.begin(); it != m_rows.end();) {
        if (isKept(it->first)) {
            ++it;
            continue;
        }
        drop(it->second.widget);
        it = m_rows.erase(it);
    }
    bool missing = false;
    // An ahead call builds one missing row and stops at the next gap; the result says whether
    // another call is needed.
    if (ahead) {
        bool built = false;
        for (const auto& [first, end] : std::as_const(kept))
            for (qsizetype i = first; i < end && !missing; ++i) {
                if (m_rows.count(i)) continue;
                if (built) {
                    missing = true;
                } else {
                    build(i);
                    built = true;
                }
            }
        return missing;
    }
    for (const auto& [first, end] : inView)
        for (qsizetype i = first; i < end; ++i)
            if (!m_rows.count(i)) build(i);
    for (const auto& [first, end] : std::as_const(kept))
        for (qsizetype i = first; i < end && !missing; ++i) missing = !m_rows.count(i);
    if (missing && !m_fillAhead.running()) m_fillAhead.startWhile([this] { return fill(true); });
    return missing;
}

bool HomeSearchResultList::viewportEvent(QEvent* event) {
    const bool handled = QScrollArea::viewportEvent(event);
    if (event->type() == QEvent::Resize) relayout();
    return handled;
}

void HomeSearchResultList::changeEvent(QEvent* event) {
    QScrollArea::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
        // Heights depend on font and style even at an unchanged width, so the width is forgotten
        // to force a new measurement.
        m_width = -1;
        relayout();
    }
}

void HomeSearchResultList::scrollContentsBy(int dx, int dy) {
    QScrollArea::scrollContentsBy(dx, dy);
    fill();
}

}  // namespace zk
