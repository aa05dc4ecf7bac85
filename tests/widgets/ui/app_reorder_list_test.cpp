// The kit's reorder list: a row dragged by its handle reports where its centre
// dropped, counted in the list without it; a release elsewhere or on the same
// place reports nothing, and the rows themselves never start a drag. Over a
// column the same holds, a handle watched only once its row is made moves the
// row holding it wherever that row now is, and the handles follow row order.
#include "widgets/ui/app_reorder_list.h"

#include "widgets/ui/app_row_column.h"

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace zk::app_reorder_list_test {

struct Shown {
    explicit Shown(bool overColumn = false) {
        auto onMove = [this](int from, int to) { moves.append({from, to}); };
        list = overColumn ? std::make_unique<AppReorderList>(onMove, AppReorderList::OverColumn{})
                          : std::make_unique<AppReorderList>(onMove);
        for (int i = 0; i < 4; ++i) {
            auto* row = new QLabel(QStringLiteral("row ") + QString::number(i));
            row->setFixedHeight(40);
            auto* handle = new QLabel(QStringLiteral("="), row);
            handles << handle;
            rows << row;
            list->addRow(row, handle);
        }
        list->resize(200, 160);
        list->show();
        QApplication::processEvents();
    }
    // Presses row from's handle and releases it at y of the list.
    void drag(int from, int y) {
        QTest::mousePress(handles[from], Qt::LeftButton);
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(1, 1), list->mapToGlobal(QPointF(20, y)),
                            Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(handles[from], &release);
    }

    std::unique_ptr<AppReorderList> list;
    QList<QWidget*> rows;
    QList<QWidget*> handles;
    QList<std::pair<int, int>> moves;
};

TEST(AppReorderListTest, ADropReportsTheNewPlaceWithoutTheMovedRow) {
    for (const bool overColumn : {false, true}) {
        SCOPED_TRACE(overColumn ? "over a column" : "in a box");
        Shown s(overColumn);
        struct Case {
            int from;
            int y;
            int to;
        };
        // Row centres at 20, 60, 100, 140; above the first and below the last as well.
        for (const Case& c : {Case{3, 5, 0}, Case{0, 150, 3}, Case{0, 110, 2}, Case{2, 45, 1}, Case{2, -30, 0}, Case{1, 400, 3}}) {
            SCOPED_TRACE(std::to_string(c.from) + " at " + std::to_string(c.y));
            s.moves.clear();
            EXPECT_EQ(s.list->dropIndex(c.from, c.y), c.to);
            s.drag(c.from, c.y);
            EXPECT_EQ(s.moves, (QList<std::pair<int, int>>{{c.from, c.to}}));
        }
        s.moves.clear();
        s.drag(1, 62);
        EXPECT_TRUE(s.moves.isEmpty()) << "dropped where it was";
        QTest::mousePress(s.rows[2], Qt::LeftButton);
        QTest::mouseRelease(s.rows[2], Qt::LeftButton, {}, QPoint(5, 5));
        EXPECT_TRUE(s.moves.isEmpty()) << "only a handle starts a drag";
    }
}

TEST(AppReorderListTest, OverAColumnAHandleMovesTheRowHoldingItWhereverThatRowNowIs) {
    Shown s(true);
    ASSERT_EQ(s.list->column()->count(), 4);
    s.list->moveRow(3, 0);
    EXPECT_EQ(s.list->column()->rowAt(0), s.rows[3]);
    EXPECT_EQ(s.list->handles(), (QList<QWidget*>{s.handles[3], s.handles[0], s.handles[1], s.handles[2]}));
    // The first row's handle sits at place 1 now: dropped at the bottom it reports 1 to 3.
    s.moves.clear();
    s.drag(0, 150);
    EXPECT_EQ(s.moves, (QList<std::pair<int, int>>{{1, 3}}));

    // A row made later: its handle drags only once watched, and a handle gone leaves the list.
    auto* late = new QLabel(QStringLiteral("late"));
    late->setFixedHeight(40);
    auto* handle = new QLabel(QStringLiteral("="), late);
    s.list->column()->appendRows({late});
    QApplication::processEvents();
    s.moves.clear();
    QTest::mousePress(handle, Qt::LeftButton);
    QTest::mouseRelease(handle, Qt::LeftButton);
    EXPECT_TRUE(s.moves.isEmpty());
    s.list->watch(handle);
    QTest::mousePress(handle, Qt::LeftButton);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(1, 1), s.list->mapToGlobal(QPointF(20, 5)), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(handle, &release);
    EXPECT_EQ(s.moves, (QList<std::pair<int, int>>{{4, 0}}));
    delete s.handles[1];
    EXPECT_EQ(s.list->handles().size(), 4);
}

}  // namespace zk::app_reorder_list_test
