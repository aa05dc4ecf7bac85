// The kit's list of rows of their own heights: one column of the model's
// rows, measured and drawn by the item delegate, no widget per row (chat
// messages, comments, reviews, feed items). Each row's height is asked of
// the delegate once when the row comes or changes (and, where a row's look
// depends on the row above it, when that neighbour changes), and again only
// when the width, font, style or language changes; the heights sit in a
// running index, so the top of a row, the row under a point and the total
// are found without walking the list, and an appended page measures only its
// own rows; a move of rows carries their heights along, measuring nothing.
// A paint draws only the rows in view.
#pragma once

#include "widgets/height_index.h"

#include <QAbstractItemView>

namespace zk {

class RowListView : public QAbstractItemView {
    Q_OBJECT
public:
    explicit RowListView(QWidget* parent = nullptr);

    void setModel(QAbstractItemModel* model) override;
    QRect visualRect(const QModelIndex& index) const override;
    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;
    QModelIndex indexAt(const QPoint& point) const override;
    // Lays out every row again only when the width changed, the model was
    // reset or its layout changed; otherwise the rows are current already.
    void doItemsLayout() override;
    void reset() override;

    // Whether a row's height depends on the row above it (a chat's day divider):
    // then a row's arrival, change or removal measures the row below it again too.
    void setRowsFollowAbove(bool follow) { m_followAbove = follow; }
    // Whether the row under the pointer is painted hovered (State_MouseOver), as a
    // plain list view paints it; off by default.
    void setHoverRows(bool hover);
    // Whether rows that come, go or move above the rows in view leave those rows
    // where they are on screen (a list a push reorders while its reader looks
    // further down); at the very top the list stays at its top. Off by default.
    void setKeepRowsInView(bool keep) { m_keepInView = keep; }

    int contentHeight() const { return m_index.total(); }
    // A widget above the oldest row that scrolls with the rows (the list takes it); its
    // height follows its text while shown; hidden it takes no room.
    void setHeader(QWidget* header);
    int headerHeight() const;
    // How many times a row's height was asked of the delegate (tests and the benchmark).
    qint64 measures() const { return m_measures; }

protected:
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    int horizontalOffset() const override { return 0; }
    int verticalOffset() const override;
    bool isIndexHidden(const QModelIndex&) const override { return false; }
    void setSelection(const QRect&, QItemSelectionModel::SelectionFlags) override {}
    QRegion visualRegionForSelection(const QItemSelection&) const override { return {}; }
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void updateGeometries() override;
    void changeEvent(QEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

protected Q_SLOTS:
    void rowsInserted(const QModelIndex& parent, int first, int last) override;
    void rowsAboutToBeRemoved(const QModelIndex& parent, int first, int last) override;
    void dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight,
                     const QList<int>& roles = QList<int>()) override;

private:
    void rowsRemoved(int first, int last);
    void rowsMoved(int first, int last, int before);
    void hoverAt(const QPoint& point);
    void layoutAll();
    int measure(int row) const;
    // Measures rows first..last again; repaints what moved or changed in view.
    void remeasure(int first, int last);
    int rowWidth() const;
    // Whether the heights hold for the model's rows, rowDelta of them just inserted (or removed, below 0).
    bool current(int rowDelta) const;

    void placeHeader();
    // The row at the top of the view and how far into it the view starts, when
    // rows are to be kept in view and the list is scrolled; -1 otherwise.
    std::pair<int, int> anchor() const;
    // Scrolls so row (the anchor's place after a change) starts at within above the view's top.
    void restoreAnchor(int row, int within);

    HeightIndex m_index;
    QWidget* m_header = nullptr;
    int m_width = -1;  // the width the heights were measured at
    bool m_stale = true;
    const QAbstractItemDelegate* m_measuredBy = nullptr;
    bool m_followAbove = false;
    bool m_keepInView = false;
    std::pair<int, int> m_removalAnchor{-1, 0};  // taken before the view moves its current row away
    bool m_hoverRows = false;
    QPersistentModelIndex m_hover;
    mutable qint64 m_measures = 0;
};

}  // namespace zk
