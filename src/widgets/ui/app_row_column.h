// A column of row widgets of their own heights, laid out by the column itself
// rather than by a box layout: the heights sit in a running index, so rows
// added at the end are measured and placed alone, the rows above them keep
// their places untouched, and a row replaced (or one whose own contents
// changed size) moves only the rows below it, and those only when its height
// changed. Every row is measured again only when the width, font or style
// changes. Meant as the widget of a scroll area (widget resizable) in lists
// that grow by pages: the merchant's products, stock and refunds.
#pragma once

#include "widgets/height_index.h"

#include <QList>
#include <QPointer>
#include <QSet>
#include <QWidget>

namespace zk {

class AppRowColumn : public QWidget {
    Q_OBJECT
public:
    explicit AppRowColumn(QWidget* parent = nullptr);
    ~AppRowColumn() override;

    // The gap between two rows.
    void setSpacing(int px);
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
    int rowTop(int i) const { return m_index.topOf(i); }
    // How many times a row's height was asked (tests and benchmarks).
    qint64 measures() const { return m_measures; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    int measure(QWidget* row);
    void measureAll();
    // Places rows from `first` to the end (their tops may have moved).
    void placeFrom(int first);
    void place(int i);
    void grown();
    void forget(QWidget* row);

    QList<QWidget*> m_rows;
    HeightIndex m_index;  // each row's height with the gap below it
    QSet<QWidget*> m_dirty;  // rows whose own layout ran since last measured
    int m_spacing = 0;
    int m_width = -1;
    qint64 m_measures = 0;
    bool m_updating = false;
};

}  // namespace zk
