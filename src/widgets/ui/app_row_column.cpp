#include "widgets/ui/app_row_column.h"

#include <QChildEvent>
#include <QCoreApplication>
#include <QEvent>
#include <QLayout>
#include <QResizeEvent>

#include <algorithm>
#include <vector>

namespace zk {

AppRowColumn::AppRowColumn(QWidget* parent) : QWidget(parent) {
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setFixedHeight(0);
}

AppRowColumn::~AppRowColumn() {
    // The rows go with the column: nothing is placed while they do.
    m_updating = true;
    for (QWidget* row : std::as_const(m_rows)) row->removeEventFilter(this);
}

void AppRowColumn::setSpacing(int px) {
    if (px == m_spacing) return;
    m_spacing = px;
    if (m_width < 0) return;
    measureAll();
    placeFrom(0);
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

}  // namespace app_row_column_detail

int AppRowColumn::measure(QWidget* row) {
    if (app_row_column_detail::hiddenRow(row) || m_width < 0) return 0;
    ++m_measures;
    row->ensurePolished();
    int h = row->hasHeightForWidth() ? row->heightForWidth(m_width) : row->sizeHint().height();
    if (h < 0) h = row->sizeHint().height();
    h = std::clamp(h, row->minimumHeight(), row->maximumHeight());
    return h + m_spacing;
}

void AppRowColumn::measureAll() {
    std::vector<int> heights;
    heights.reserve(size_t(m_rows.size()));
    for (QWidget* row : std::as_const(m_rows)) heights.push_back(measure(row));
    m_index.assign(std::move(heights));
    m_dirty.clear();
}

void AppRowColumn::place(int i) {
    QWidget* row = m_rows.at(i);
    const int h = std::max(0, m_index.heightAt(i) - m_spacing);
    const QRect r(0, m_index.topOf(i), std::max(0, m_width), h);
    if (row->geometry() == r) return;
    const bool was = std::exchange(m_updating, true);
    row->setGeometry(r);
    m_updating = was;
}

void AppRowColumn::placeFrom(int first) {
    if (m_width < 0) return;
    for (int i = std::max(0, first); i < m_rows.size(); ++i) place(i);
}

void AppRowColumn::grown() {
    const int total = m_rows.isEmpty() ? 0 : std::max(0, m_index.total() - m_spacing);
    if (height() != total || minimumHeight() != total) setFixedHeight(total);
}

void AppRowColumn::insertRows(int at, const QList<QWidget*>& rows) {
    at = std::clamp(at, 0, count());
    if (rows.isEmpty()) return;
    m_updating = true;
    std::vector<int> heights;
    heights.reserve(size_t(rows.size()));
    for (QWidget* row : rows) {
        row->setParent(this);
        row->installEventFilter(this);
        heights.push_back(measure(row));
    }
    for (int i = 0; i < rows.size(); ++i) m_rows.insert(at + i, rows.at(i));
    m_index.insert(at, heights);
    placeFrom(at);
    for (QWidget* row : rows)
        if (!row->testAttribute(Qt::WA_WState_ExplicitShowHide)) row->show();
    m_updating = false;
    grown();
}

void AppRowColumn::replaceRow(int at, QWidget* row) {
    if (at < 0 || at >= count()) return;
    QWidget* old = m_rows.at(at);
    m_updating = true;
    m_dirty.remove(old);
    row->setParent(this);
    row->installEventFilter(this);
    // The old row stays in the window until it is deleted, hidden, behind the
    // new one (so a search by name meets the new one first): taking it out now
    // would walk every widget of the window.
    row->stackUnder(old);
    old->removeEventFilter(this);
    old->hide();
    old->deleteLater();
    const int h = measure(row);
    m_rows[at] = row;
    const bool moved = h != m_index.heightAt(at);
    if (moved) m_index.set(at, h);
    if (moved)
        placeFrom(at);
    else
        place(at);
    if (!row->testAttribute(Qt::WA_WState_ExplicitShowHide)) row->show();
    m_updating = false;
    grown();
}

void AppRowColumn::removeRows(int at, int n) {
    if (at < 0 || n <= 0 || at >= count()) return;
    n = std::min(n, count() - at);
    m_updating = true;
    for (int i = at; i < at + n; ++i) m_dirty.remove(m_rows.at(i));
    app_row_column_detail::drop(m_rows.mid(at, n), this);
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
        m_dirty.remove(row);
    }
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
    m_dirty.remove(row);
    m_rows.removeAt(i);
    m_index.remove(i, 1);
    placeFrom(i);
    grown();
}

QSize AppRowColumn::sizeHint() const {
    return {std::max(0, m_width), height()};
}

int AppRowColumn::heightForWidth(int) const { return height(); }

bool AppRowColumn::event(QEvent* e) {
    if (e->type() == QEvent::ChildRemoved && !m_updating) {
        // A row deleted by its owner leaves its place (found by address: it may be half gone).
        const QObject* child = static_cast<QChildEvent*>(e)->child();
        for (int i = int(m_rows.size()) - 1; i >= 0; --i)
            if (static_cast<QObject*>(m_rows.at(i)) == child) {
                forget(m_rows.at(i));
                break;
            }
    } else if (e->type() == QEvent::LayoutRequest && !m_dirty.isEmpty() && m_width >= 0) {
        // Only the rows whose own layout ran are asked again.
        int first = count();
        const QSet<QWidget*> dirty = std::exchange(m_dirty, {});
        for (QWidget* row : dirty) {
            const int i = indexOf(row);
            if (i < 0) continue;
            const int h = measure(row);
            if (h == m_index.heightAt(i)) continue;
            m_index.set(i, h);
            first = std::min(first, i);
        }
        if (first < count()) {
            placeFrom(first);
            grown();
        }
    }
    return QWidget::event(e);
}

bool AppRowColumn::eventFilter(QObject* watched, QEvent* e) {
    const QEvent::Type t = e->type();
    // A row resized by itself (its fixed height set anew) is asked again too.
    if ((t == QEvent::LayoutRequest || t == QEvent::ShowToParent || t == QEvent::HideToParent || t == QEvent::Resize) &&
        !m_updating) {
        auto* row = static_cast<QWidget*>(watched);
        if (!m_dirty.contains(row)) {
            m_dirty.insert(row);
            QCoreApplication::postEvent(this, new QEvent(QEvent::LayoutRequest));
        }
    }
    return QWidget::eventFilter(watched, e);
}

void AppRowColumn::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    if (width() == m_width) return;
    m_width = width();
    measureAll();
    placeFrom(0);
    grown();
}

void AppRowColumn::changeEvent(QEvent* e) {
    QWidget::changeEvent(e);
    if ((e->type() == QEvent::FontChange || e->type() == QEvent::StyleChange) && m_width >= 0) {
        measureAll();
        placeFrom(0);
        grown();
    }
}

}  // namespace zk
