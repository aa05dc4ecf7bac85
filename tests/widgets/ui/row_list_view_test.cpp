// The kit's row list asks the delegate for a height only for rows that came,
// changed or (where rows follow the row above) sit under one that did; a
// paint draws only the rows in view, and points map to the rows under them;
// moved rows keep their heights, and hovered rows are painted hovered.
#include "widgets/ui/row_list_view.h"

#include <QApplication>
#include <QHoverEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QStringListModel>
#include <QStyledItemDelegate>

#include <gtest/gtest.h>

#include <functional>
#include <set>

namespace zk {
namespace {

// Rows 20 + (number in the text) px high; counts what it measures and paints.
class CountingDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // The height comes from the row's text: "3" gives 23 px, and an empty text reads as 0 and
    // gives 20. The tests work out their expected rects from the same sum, so a change here must
    // be made in them too.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        // Base class overrides are const, which is why the three sets are mutable. A set holds row
        // numbers, so a row measured twice looks the same as one measured once; these tests prove
        // which rows were asked for, not how often.
        measured.insert(index.row());
        return {option.rect.width(), 20 + index.data().toString().toInt()};
    }
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        painted.insert(index.row());
        if (option.state & QStyle::State_MouseOver) hovered.insert(index.row());
        painter->drawText(option.rect, index.data().toString());
    }
    mutable std::set<int> measured;
    mutable std::set<int> painted;
    mutable std::set<int> hovered;
};

// A shown list of 40 rows, 20 to 24 px high, 880 px in all, so a 200 px view has to scroll. The
// list is declared last and so is destroyed first, while the model and delegate it points to are
// still alive.
struct Shown {
    explicit Shown(bool followAbove) {
        for (int i = 0; i < 40; ++i) model.appendRow(new QStandardItem(QString::number(i % 5)));
        // Set before the model arrives, so the first layout already runs under the mode being
        // tested.
        list.setRowsFollowAbove(followAbove);
        list.setItemDelegate(&delegate);
        list.setModel(&model);
        list.resize(300, 200);
        list.show();
        QApplication::processEvents();
        // The first layout has measured the rows by now. Clearing here leaves the set holding only
        // what the test itself causes.
        delegate.measured.clear();
    }
    QStandardItemModel model;
    CountingDelegate delegate;
    RowListView list;
};

// Runs each edit twice, on a fresh list each time, once with rows that stand alone and once with
// rows that depend on the row above. The set of measured rows must match exactly: a missing row
// would keep a stale height, an extra one is wasted work.
TEST(RowListViewTest, AnEditMeasuresOnlyItsRowsAndTheRowBelowWhereRowsFollowAbove) {
    struct Case {
        const char* name;
        std::function<void(QStandardItemModel&)> edit;
        std::set<int> alone;        // measured when rows stand alone
        std::set<int> followAbove;  // measured when a row depends on the one above
    };
    // Inserts one row at a time, so the list gets three separate insertions and must still end
    // with one correct set. Using at + i keeps the new rows side by side: at 0 they land on 0, 1
    // and 2.
    const auto page = [](QStandardItemModel& m, int at) {
        for (int i = 0; i < 3; ++i) m.insertRow(at + i, new QStandardItem(QStringLiteral("7")));
    };
    // Row numbers are those after the edit. With three rows put on top, the old row 0 becomes row
    // 3 and has a new row above it, so it is measured too. With rows 5 and 6 removed, the old row
    // 7 becomes row 5 under row 4: nothing new came, but its neighbour changed. Rows appended at
    // 40 have nothing below them.
    const std::vector<Case> cases = {
        {"appended page", [&](QStandardItemModel& m) { page(m, 40); }, {40, 41, 42}, {40, 41, 42}},
        {"older page on top", [&](QStandardItemModel& m) { page(m, 0); }, {0, 1, 2}, {0, 1, 2, 3}},
        {"changed row", [](QStandardItemModel& m) { m.item(10)->setText(QStringLiteral("9")); }, {10}, {10, 11}},
        {"removed rows", [](QStandardItemModel& m) { m.removeRows(5, 2); }, {}, {5}},
    };
    for (const bool follow : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (follow ? " following" : " alone"));
            Shown s(follow);
            c.edit(s.model);
            QApplication::processEvents();
            EXPECT_EQ(s.delegate.measured, follow ? c.followAbove : c.alone);
            // The sums still match the rows as they now are.
            int total = 0;
            // Adds up the heights the texts call for and compares every row with that running sum.
            // visualRect answers in viewport coordinates, so the scroll offset is taken off the
            // sum first. A height left on the wrong row shows up here even where the measured set
            // is right.
            for (int row = 0; row < s.model.rowCount(); ++row) {
                const QRect r = s.list.visualRect(s.model.index(row, 0));
                ASSERT_EQ(r.top(), total - s.list.verticalScrollBar()->value()) << row;
                ASSERT_EQ(r.height(), 20 + s.model.item(row)->text().toInt()) << row;
                total += r.height();
            }
            EXPECT_EQ(s.list.contentHeight(), total);
        }
    }
    // A new width measures every row again.
    Shown s(false);
    // The width goes from 300 to 220. A delegate may wrap text to the width it is offered, so no
    // stored height can be kept; a set of 40 means all rows.
    s.list.resize(220, 200);
    QApplication::processEvents();
    EXPECT_EQ(int(s.delegate.measured.size()), 40);
}

// A move changes no row's content, so rows that stand alone must not be measured at all. Where
// rows follow the one above, only those with a new upper neighbour are.
TEST(RowListViewTest, AMoveCarriesTheHeightsAndMeasuresOnlyNewNeighboursWhereRowsFollowAbove) {
    struct Case {
        const char* name;
        // The target is counted before the move, as QAbstractItemModel::moveRows counts it. Moving
        // rows 2 to 4 before 20 therefore puts them at 17 to 19, since their own three places
        // close up.
        int first, count, before;   // as a model's move names it
        std::set<int> followAbove;  // measured when a row depends on the one above (alone: none)
    };
    // In the block move, old row 5 arrives at 2 under row 1, the block's head lands at 17 under
    // old row 19, and row 20 now sits under the block's tail. Rows 18 and 19 keep the neighbours
    // they had and are left out. Lifting row 30 to the top likewise touches rows 0 and 1 and the
    // gap it left, at 31.
    const std::vector<Case> cases = {
        {"lifted to the top", 30, 1, 0, {0, 1, 31}},
        {"a block down", 2, 3, 20, {2, 17, 20}},
        {"the last row up one", 39, 1, 38, {38, 39}},
    };
    for (const bool follow : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (follow ? " following" : " alone"));
            QStringList texts;
            for (int i = 0; i < 40; ++i) texts << QString::number(i % 7);
            QStringListModel model(texts);
            CountingDelegate delegate;
            RowListView list;
            list.setRowsFollowAbove(follow);
            list.setItemDelegate(&delegate);
            list.setModel(&model);
            list.resize(300, 200);
            list.show();
            QApplication::processEvents();
            delegate.measured.clear();
            // moveRows returns false when the model refuses a move; without the assert, a refused
            // move would pass the "alone" runs unnoticed.
            ASSERT_TRUE(model.moveRows({}, c.first, c.count, {}, c.before));
            QApplication::processEvents();
            EXPECT_EQ(delegate.measured, follow ? c.followAbove : std::set<int>{});
            int total = 0;
            for (int row = 0; row < model.rowCount(); ++row) {
                const QRect r = list.visualRect(model.index(row, 0));
                ASSERT_EQ(r.top(), total - list.verticalScrollBar()->value()) << row;
                ASSERT_EQ(r.height(), 20 + model.index(row, 0).data().toInt()) << row;
                total += r.height();
            }
            EXPECT_EQ(list.contentHeight(), total);
        }
    }
}

// A list that keeps its rows in view: rows that come, go or move above the view
// leave the rows in view where they were on screen; one at its top stays at its top.
TEST(RowListViewTest, RowsChangedAboveTheViewLeaveTheRowsInViewInPlace) {
    // With heights of 20 to 26 px, an offset of 230 puts row 10 at the top, starting 6 px above
    // the edge, and row 16 under y = 150. Each edit takes and places its rows outside that span,
    // so the rows in view have no reason to shift.
    struct Case {
        const char* name;
        int scrolled;  // the view's offset before the change
        std::function<void(QStringListModel&)> edit;
    };
    // Inserted rows have empty texts and are 20 px high, so three of them at the top must raise
    // the scroll offset by 60. Moving row 30 down to 38 happens wholly below the view and must
    // leave the offset alone.
    const std::vector<Case> cases = {
        {"a row from below lifted to the top", 230, [](QStringListModel& m) { m.moveRows({}, 35, 1, {}, 0); }},
        {"a row from above moved below", 230, [](QStringListModel& m) { m.moveRows({}, 1, 1, {}, 36); }},
        {"a block above moved within the rows above", 230, [](QStringListModel& m) { m.moveRows({}, 0, 2, {}, 5); }},
        {"rows inserted at the top", 230, [](QStringListModel& m) { m.insertRows(0, 3); }},
        {"rows removed above", 230, [](QStringListModel& m) { m.removeRows(0, 2); }},
        {"a row below moved further down", 230, [](QStringListModel& m) { m.moveRows({}, 30, 1, {}, 38); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QStringList texts;
        for (int i = 0; i < 40; ++i) texts << QString::number(i % 7);
        QStringListModel model(texts);
        CountingDelegate delegate;
        RowListView list;
        list.setKeepRowsInView(true);
        list.setItemDelegate(&delegate);
        list.setModel(&model);
        list.resize(300, 200);
        list.show();
        QApplication::processEvents();
        list.verticalScrollBar()->setValue(c.scrolled);
        // Persistent indexes follow their rows through moves, insertions and removals. Plain row
        // numbers would name other rows after the edit.
        const QPersistentModelIndex top = list.indexAt(QPoint(10, 0));
        const QPersistentModelIndex lower = list.indexAt(QPoint(10, 150));
        ASSERT_TRUE(top.isValid() && lower.isValid());
        // Two rows are checked because the upper one alone could stay put while the rows beneath
        // it slid.
        const int topAt = list.visualRect(top).top(), lowerAt = list.visualRect(lower).top();
        c.edit(model);
        QApplication::processEvents();
        ASSERT_TRUE(top.isValid() && lower.isValid());
        EXPECT_EQ(list.visualRect(top).top(), topAt);
        EXPECT_EQ(list.visualRect(lower).top(), lowerAt);
    }
    // At its very top the list stays there, so what comes at the top shows.
    QStringListModel model(QStringList(40, QStringLiteral("1")));
    CountingDelegate delegate;
    RowListView list;
    list.setKeepRowsInView(true);
    list.setItemDelegate(&delegate);
    list.setModel(&model);
    list.resize(300, 200);
    list.show();
    QApplication::processEvents();
    // Both ways for a row to reach the top are tried, a move and an insertion. Holding the old
    // rows in place would push the offset above 0 and hide the newcomers.
    ASSERT_TRUE(model.moveRows({}, 30, 1, {}, 0));
    model.insertRows(0, 1);
    QApplication::processEvents();
    EXPECT_EQ(list.verticalScrollBar()->value(), 0);
    EXPECT_EQ(list.indexAt(QPoint(10, 0)).row(), 0);
}

// Hover is asked of the list, not of the delegate: the delegate records a row only when the list
// hands it State_MouseOver. Row 3 covers 63 to 86 px and so is in view without scrolling.
TEST(RowListViewTest, HoveredRowsArePaintedHoveredOnlyWhereTheListAsks) {
    for (const bool hover : {false, true}) {
        SCOPED_TRACE(hover ? "asked" : "not asked");
        Shown s(false);
        s.list.setHoverRows(hover);
        const QRect r = s.list.visualRect(s.model.index(3, 0));
        QHoverEvent move(QEvent::HoverMove, QPointF(r.center()), QPointF(s.list.viewport()->mapToGlobal(r.center())), QPointF(-1, -1));
        QApplication::sendEvent(s.list.viewport(), &move);
        // The hover event may itself lead to a paint. Clearing after it and calling repaint, which
        // paints at once, makes the set the result of a single known paint.
        s.delegate.hovered.clear();
        s.list.viewport()->repaint();
        EXPECT_EQ(s.delegate.hovered, hover ? std::set<int>{3} : std::set<int>{});
        // The leave event must drop the hovered row; otherwise the row would stay lit after the
        // pointer has gone.
        QHoverEvent leave(QEvent::HoverLeave, QPointF(-1, -1), QPointF(-1, -1), QPointF(r.center()));
        QApplication::sendEvent(s.list.viewport(), &leave);
        s.delegate.hovered.clear();
        s.list.viewport()->repaint();
        EXPECT_TRUE(s.delegate.hovered.empty());
    }
}

// Scrolled to the middle, there are rows hidden at both ends, so painting too far up or too far
// down would both be caught.
TEST(RowListViewTest, APaintDrawsOnlyTheRowsInViewAndPointsFindTheirRow) {
    Shown s(false);
    s.list.verticalScrollBar()->setValue(s.list.verticalScrollBar()->maximum() / 2);
    s.delegate.painted.clear();
    s.list.viewport()->repaint();
    ASSERT_FALSE(s.delegate.painted.empty());
    const QModelIndex top = s.list.indexAt(QPoint(10, 0));
    const QModelIndex bottom = s.list.indexAt(QPoint(10, s.list.viewport()->height() - 1));
    ASSERT_TRUE(top.isValid());
    ASSERT_TRUE(bottom.isValid());
    // std::set keeps its numbers sorted, so begin and rbegin are the first and last rows painted.
    // They must be the rows under the viewport's first and last pixel lines.
    EXPECT_EQ(*s.delegate.painted.begin(), top.row());
    EXPECT_EQ(*s.delegate.painted.rbegin(), bottom.row());
    EXPECT_LT(int(s.delegate.painted.size()), 40);
    // The row after the top one is used because the top one may be partly cut off. QRect's bottom
    // is its last row of pixels, so both corners belong to the same list row, and an error of one
    // pixel at either edge would find a neighbour.
    const QRect r = s.list.visualRect(s.model.index(top.row() + 1, 0));
    EXPECT_EQ(s.list.indexAt(r.topLeft()).row(), top.row() + 1);
    EXPECT_EQ(s.list.indexAt(r.bottomLeft()).row(), top.row() + 1);
}

}  // namespace
}  // namespace zk
