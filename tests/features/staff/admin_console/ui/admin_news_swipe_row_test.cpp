// The queue row's swipe: a short drag springs back without deciding; a long
// one decides in its direction and stays out only when the entry left the
// queue; while it decides, another drag starts nothing. In a list that pulls
// to refresh, a swipe that drifts down decides as it does without the pull and
// refreshes nothing, and a drag down refreshes and decides nothing.
#include "features/staff/admin_console/ui/admin_news_swipe_row.h"

#include "support/test_util.h"
#include "widgets/ui/pull_refresh.h"

#include <QApplication>
#include <QMouseEvent>
#include <QScrollArea>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <functional>
#include <optional>

namespace zk {
namespace {

// x along the row, which stays put while the card under the pointer moves.
void send(QWidget* card, QEvent::Type type, int x, Qt::MouseButtons buttons) {
    const QPointF global = card->parentWidget()->mapToGlobal(QPointF(x, 10));
    QMouseEvent e(type, card->mapFromGlobal(global), global, Qt::LeftButton, buttons, Qt::NoModifier);
    QApplication::sendEvent(card, &e);
}

void drag(QWidget* card, int from, int to) {
    send(card, QEvent::MouseButtonPress, from, Qt::LeftButton);
    send(card, QEvent::MouseMove, (from + to) / 2, Qt::LeftButton);
    send(card, QEvent::MouseMove, to, Qt::LeftButton);
    send(card, QEvent::MouseButtonRelease, to, Qt::NoButton);
}

TEST(AdminNewsSwipeRow, DecidesPastAThirdInItsDirectionAndStaysOutOnlyWhenTheEntryLeft) {
    std::optional<bool> asked;
    std::function<void(bool)> answer;
    int asks = 0;
    auto* card = new QWidget;
    AdminNewsSwipeRow row(card, [&](bool approve, std::function<void(bool)> done) {
        ++asks;
        asked = approve;
        answer = std::move(done);
    });
    row.resize(300, 120);

    drag(card, 100, 180);  // 80 of 300: short of a third
    EXPECT_EQ(asks, 0);
    EXPECT_EQ(row.offset(), 0);

    drag(card, 100, 220);  // toward the end: approve
    ASSERT_EQ(asks, 1);
    EXPECT_EQ(asked, std::optional<bool>(true));
    EXPECT_EQ(row.offset(), 300) << "out while the decision runs";
    drag(card, 200, 20);
    EXPECT_EQ(asks, 1) << "no second decision while one runs";
    answer(false);
    EXPECT_EQ(row.offset(), 0) << "the queue still holds it: back in place";

    drag(card, 250, 100);  // toward the start: reject
    ASSERT_EQ(asks, 2);
    EXPECT_EQ(asked, std::optional<bool>(false));
    answer(true);
    EXPECT_EQ(row.offset(), -300) << "gone from the queue: it stays out";
}

// The row at the top of a list of more, with or without the pull.
struct Queue {
    QScrollArea area;
    QWidget* card = new QWidget;
    int refreshed = 0;
    QList<bool> decided;

    explicit Queue(bool pull) {
        auto* content = new QWidget;
        auto* col = new QVBoxLayout(content);
        auto* row = new AdminNewsSwipeRow(card, [this](bool approve, std::function<void(bool)> done) {
            decided << approve;
            done(false);
        });
        row->setFixedHeight(120);
        col->addWidget(row);
        for (int i = 0; i < 10; ++i) col->addWidget(new QWidget);
        col->addSpacing(1200);
        area.setWidget(content);
        area.setWidgetResizable(true);
        if (pull) new PullRefresh(&area, [this]() -> QCoro::Task<> {
            ++refreshed;
            co_return;
        });
        area.resize(320, 500);
        area.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&area));
    }
    // From `from` to `to` (in the card) in steps of about 10 points, through the window.
    void drag(QPoint from, QPoint to) {
        QWindow* window = area.windowHandle();
        const QPoint a = card->mapTo(&area, from), b = card->mapTo(&area, to);
        const int steps = std::max(std::abs(b.x() - a.x()), std::abs(b.y() - a.y())) / 10;
        QTest::mousePress(window, Qt::LeftButton, {}, a);
        for (int i = 1; i <= steps; ++i) QTest::mouseMove(window, a + (b - a) * i / steps);
        QTest::mouseRelease(window, Qt::LeftButton, {}, b);
    }
};

TEST(AdminNewsSwipeRow, InAListThatPullsASwipeIsTheRowsAndADragDownTheLists) {
    struct Case {
        const char* name;
        QPoint from, to;
        QList<bool> decided;
        int refreshed;
    };
    const Case cases[] = {
        {"swiped toward the end, drifting down", {20, 20}, {220, 120}, {true}, 0},
        {"swiped toward the start, drifting down", {280, 20}, {60, 120}, {false}, 0},
        {"dragged down, drifting sideways", {150, 20}, {170, 140}, {}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Queue plain(false);
        plain.drag(c.from, c.to);
        EXPECT_EQ(plain.decided, c.decided) << "without the pull";
        Queue q(true);
        q.drag(c.from, c.to);
        EXPECT_EQ(q.decided, c.decided);
        ASSERT_TRUE(test::spinUntil([&] { return q.refreshed == c.refreshed; }));
        for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
        EXPECT_EQ(q.refreshed, c.refreshed);
    }
}

}  // namespace
}  // namespace zk
