// The queue row's swipe: a short drag springs back without deciding; a long
// one decides in its direction and stays out only when the entry left the
// queue; while it decides, another drag starts nothing.
#include "features/staff/admin_console/ui/admin_news_swipe_row.h"

#include <QApplication>
#include <QMouseEvent>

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

}  // namespace
}  // namespace zk
