// The chat room's message list: one column of rows of their own heights,
// drawn by the item delegate, no widget per message. Each row's height is
// asked of the delegate once when the row comes, changes or its neighbour
// above changes (its day divider depends on it), and again only when the
// width changes; the heights sit in a running index, so the top of a row,
// the row under a point and the total are found without walking the list.
// A paint draws only the rows in view.
#pragma once

#include <QAbstractItemView>

#include <vector>

namespace zk {

// Row heights with their running sums (a Fenwick tree): the top of a row and
// the row at a height in log time; an append or a change of one height costs
// log time, an insert or removal elsewhere rebuilds the sums once.
class HeightIndex {
public:
    int size() const { return int(m_heights.size()); }
    int heightAt(int row) const { return m_heights[size_t(row)]; }
    // The sum of the heights of the rows above row (row may be size()).
    int topOf(int row) const;
    int total() const { return topOf(size()); }
    // The row that holds y (0 <= y < total()); size() below the last row, 0 above the first.
    int rowAt(int y) const;
    void set(int row, int height);
    void insert(int row, const std::vector<int>& heights);
    void remove(int first, int count);
    void assign(std::vector<int> heights);

private:
    void rebuild();
    std::vector<int> m_heights;
    std::vector<int> m_tree;  // 1-based
};

class MessageListView : public QAbstractItemView {
    Q_OBJECT
public:
    explicit MessageListView(QWidget* parent = nullptr);

    void setModel(QAbstractItemModel* model) override;
    QRect visualRect(const QModelIndex& index) const override;
    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;
    QModelIndex indexAt(const QPoint& point) const override;
    // Lays out every row again only when the width changed or the model was
    // reset or reordered; otherwise the rows are current already.
    void doItemsLayout() override;
    void reset() override;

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
    void dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight,
                     const QList<int>& roles = QList<int>()) override;

private:
    void rowsRemoved(int first, int last);
    void layoutAll();
    int measure(int row) const;
    // Measures rows first..last again; repaints what moved or changed in view.
    void remeasure(int first, int last);
    int rowWidth() const;
    // Whether the heights hold for the model's rows, rowDelta of them just inserted (or removed, below 0).
    bool current(int rowDelta) const;

    void placeHeader();

    HeightIndex m_index;
    QWidget* m_header = nullptr;
    int m_width = -1;  // the width the heights were measured at
    bool m_stale = true;
    const QAbstractItemDelegate* m_measuredBy = nullptr;
    mutable qint64 m_measures = 0;
};

}  // namespace zk
