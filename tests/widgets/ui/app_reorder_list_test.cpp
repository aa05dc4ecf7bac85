// The kit's reorder list: a row dragged by its handle reports where its centre
// dropped, counted in the list without it; a release elsewhere or on the same
// place reports nothing, and the rows themselves never start a drag.
#include "widgets/ui/app_reorder_list.h"

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace zk::app_reorder_list_test {

struct Shown {
    Shown() {
        list = std::make_unique<AppReorderList>([this](int from, int to) { moves.append({from, to}); });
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
    Shown s;
    struct Case {
        int from;
        int y;
        int to;
    };
    // Row centres at 20, 60, 100, 140.
    for (const Case& c : {Case{3, 5, 0}, Case{0, 150, 3}, Case{0, 110, 2}, Case{2, 45, 1}}) {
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

}  // namespace zk::app_reorder_list_test
