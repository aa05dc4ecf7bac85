#include "features/home/pages/ui/home_search_result_list.h"

#include "widgets/ui/app_page_frame.h"

#include <QEvent>
#include <QScrollBar>

#include <algorithm>

namespace zk {

namespace home_search_result_list_detail {

constexpr int kBottom = 32;

int heightAt(QWidget* w, int width) { return w->hasHeightForWidth() ? w->heightForWidth(width) : w->sizeHint().height(); }

}  // namespace home_search_result_list_detail

HomeSearchResultList::HomeSearchResultList(QList<Group> groups, RowFactory makeRow, QWidget* parent)
    : QScrollArea(parent), m_body(new QWidget), m_groups(std::move(groups)), m_makeRow(std::move(makeRow)) {
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The column is sized here: its height is the hits', not its children's.
    setWidgetResizable(false);
    setWidget(m_body);
    qsizetype first = 0;
    for (const Group& g : std::as_const(m_groups)) {
        m_firstHit << first;
        first += g.count;
        g.heading->setParent(m_body);
    }
    AppPageFrame::scroll(m_body, [this](QMargins m) {
        const QMargins insets(m.left(), 0, m.right(), 0);
        if (insets == m_insets) return;
        m_insets = insets;
        m_width = -1;
        relayout();
    });
    relayout();
}

qsizetype HomeSearchResultList::hitCount() const {
    qsizetype n = 0;
    for (const Group& g : m_groups) n += g.count;
    return n;
}

QWidget* HomeSearchResultList::rowOf(qsizetype i) const {
    const auto it = m_rows.find(i);
    return it == m_rows.end() ? nullptr : it->second;
}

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
    if (groupOf(i) >= m_rowsTop.size()) return;
    const int inner = std::max(0, m_body->width() - m_insets.left() - m_insets.right());
    row->setGeometry(m_insets.left(), hitTop(i), inner, m_rowHeight);
}

QWidget* HomeSearchResultList::build(qsizetype i) {
    QWidget* row = m_makeRow(entryOf(i));
    row->setParent(m_body);
    m_rows[i] = row;
    place(i, row);
    row->show();
    return row;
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
    if (m_rowHeight == 0 && hitCount() > 0) {
        QWidget* probe = rowOf(0);
        if (!probe) probe = build(0);
        m_rowHeight = std::max(1, heightAt(probe, inner));
    }
    m_rowsTop.clear();
    qint64 y = 0;
    for (const Group& g : std::as_const(m_groups)) {
        const int h = heightAt(g.heading, inner);
        g.heading->setGeometry(m_insets.left(), int(y), inner, h);
        y += h;
        m_rowsTop << int(std::min<qint64>(y, QWIDGETSIZE_MAX));
        y += g.count * m_rowHeight;
    }
    // A widget is at most QWIDGETSIZE_MAX tall: about 300,000 rows.
    m_body->resize(width, int(std::min<qint64>(y + kBottom, QWIDGETSIZE_MAX)));
    for (const auto& [i, row] : m_rows) place(i, row);
    m_relaying = false;
    fill();
}

void HomeSearchResultList::fill() {
    if (m_relaying || m_rowHeight <= 0 || m_rowsTop.size() != m_groups.size()) return;
    const qint64 top = verticalScrollBar()->value();
    const qint64 from = top - kAhead;
    const qint64 to = top + std::max(viewport()->height(), kAhead) + kAhead;
    QList<std::pair<qsizetype, qsizetype>> wanted;  // [first, end) hit numbers
    for (int g = 0; g < m_groups.size(); ++g) {
        const qsizetype count = m_groups[g].count;
        const qint64 rowsTop = m_rowsTop[g];
        const qsizetype lo = std::clamp<qint64>(std::max<qint64>(0, from - rowsTop) / m_rowHeight, 0, count);
        const qsizetype hi =
            std::clamp<qint64>((std::max<qint64>(0, to - rowsTop) + m_rowHeight - 1) / m_rowHeight, 0, count);
        if (lo < hi) wanted.append({m_firstHit[g] + lo, m_firstHit[g] + hi});
    }
    const auto isWanted = [&wanted](qsizetype i) {
        return std::any_of(wanted.cbegin(), wanted.cend(), [i](const auto& r) { return i >= r.first && i < r.second; });
    };
    for (auto it = m_rows.begin(); it != m_rows.end();) {
        if (isWanted(it->first)) {
            ++it;
            continue;
        }
        // Later: the row may be the one whose event is being handled.
        it->second->hide();
        it->second->deleteLater();
        it = m_rows.erase(it);
    }
    for (const auto& [first, end] : std::as_const(wanted))
        for (qsizetype i = first; i < end; ++i)
            if (!m_rows.count(i)) build(i);
}

bool HomeSearchResultList::viewportEvent(QEvent* event) {
    const bool handled = QScrollArea::viewportEvent(event);
    if (event->type() == QEvent::Resize) relayout();
    return handled;
}

void HomeSearchResultList::changeEvent(QEvent* event) {
    QScrollArea::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
        m_width = -1;
        relayout();
    }
}

void HomeSearchResultList::scrollContentsBy(int dx, int dy) {
    QScrollArea::scrollContentsBy(dx, dy);
    fill();
}

}  // namespace zk
