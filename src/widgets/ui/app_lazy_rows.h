// Rows of an AppRowColumn made only in and near view. Each place in the
// column is an AppLazyRow: a light holder that keeps its row's height and
// makes the row from its factory when AppLazyRows brings it near the
// viewport, and drops it again once it is far out of view. A list of
// thousands of rows then holds a few dozen rows' widgets, whatever its length.
//
// A holder never measured makes its row once to learn the height and drops it
// at once; holders given the same shape (rows alike but for their words, a
// title elided to one line) share that height, so a page of like rows makes
// one to measure. A dropped row keeps the height it was measured at; after a
// width change it is measured again when it is next made.
#pragma once

#include <QMargins>
#include <QObject>
#include <QPointer>
#include <QWidget>

#include <QHash>
#include <QList>

#include <functional>
#include <memory>
#include <utility>

class QScrollArea;
class QVBoxLayout;

namespace zk {

class AppRowColumn;

// Heights of row shapes at a width, shared by a list's holders.
struct AppLazyHeights {
    QHash<QString, std::pair<int, int>> byShape;  // shape -> (width, height)
};

class AppLazyRow : public QWidget {
    Q_OBJECT
public:
    using Factory = std::function<QWidget*()>;
    // shape: empty for a row like no other.
    AppLazyRow(Factory make, std::shared_ptr<AppLazyHeights> heights = {}, QString shape = {}, QWidget* parent = nullptr);

    // Room kept around the row for what it draws outside its box (a form
    // card's shadow), or the holder would cut it. The holder's height counts it.
    void setRoom(QMargins room);

    // The row, made now when it is not; nullptr while dropped.
    QWidget* make();
    QWidget* row() const { return m_row; }
    bool made() const { return m_row != nullptr; }
    // The row deleted; false (and kept) when it holds the focus.
    bool drop();

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return {0, 0}; }

protected:
    void changeEvent(QEvent* event) override;

private:
    int measured(int width) const;
    QWidget* build();

    Factory m_make;
    std::shared_ptr<AppLazyHeights> m_heights;
    QString m_shape;
    QVBoxLayout* m_box = nullptr;
    QMargins m_room;
    QPointer<QWidget> m_row;
    mutable int m_height = -1;
    mutable int m_width = -1;
};

class AppLazyRows : public QObject {
    Q_OBJECT
public:
    // How far beyond the viewport rows are made (above and below); they are
    // dropped past twice that.
    static constexpr int kAhead = 600;

    // Watches scroll, whose widget holds column (anywhere below it).
    AppLazyRows(QScrollArea* scroll, AppRowColumn* column, std::shared_ptr<AppLazyHeights> heights = {});

    // Rows near the view made, those far from it dropped. Runs by itself on a
    // scroll or a resize; the owner calls it after adding or replacing rows.
    void refresh();
    // The rows that fill the list's first screen (firstScreenHeight of its
    // viewport) made now, before the list has its size: a page drawn anew
    // shows its top at once, as a list of made rows did.
    void makeFirst();
    // The holder's row made now and kept with those made near the view (dropped
    // as they are): a row about to be placed in view is then measured as made,
    // not made once to be measured and again to be shown.
    void makeNow(AppLazyRow* slot);
    int madeRows() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void later();

    QPointer<QScrollArea> m_scroll;
    QPointer<AppRowColumn> m_column;
    QList<QPointer<AppLazyRow>> m_made;  // the rows made here and not dropped yet
    std::shared_ptr<AppLazyHeights> m_heights;
    bool m_posted = false;
};

}  // namespace zk
