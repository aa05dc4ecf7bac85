// Emptying a page's layout to draw it again: the control that had the focus
// leaves with it, and the page stays where the user had scrolled it.
#include "widgets/ui/layout_clear.h"

#include "support/test_util.h"

#include <QApplication>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace zk {
namespace layout_clear_test {

void fill(QVBoxLayout* body, QWidget* host) {
    for (int i = 0; i < 40; ++i) {
        auto* b = new QPushButton(QStringLiteral("Row %1").arg(i), host);
        b->setFixedHeight(40);
        body->addWidget(b);
    }
}

TEST(LayoutClearTest, AFocusedControlLeavingDoesNotScrollThePage) {
    QScrollArea scroll;
    scroll.setWidgetResizable(true);
    auto* host = new QWidget;
    auto* body = new QVBoxLayout(host);
    fill(body, host);
    scroll.setWidget(host);
    scroll.resize(300, 400);
    scroll.show();
    QApplication::setActiveWindow(&scroll);
    ASSERT_TRUE(test::spinUntil([&] { return scroll.verticalScrollBar()->maximum() > 0; }));
    // The user taps the first row's button at the top of the page.
    auto* first = qobject_cast<QPushButton*>(body->itemAt(0)->widget());
    first->setFocus(Qt::MouseFocusReason);
    ASSERT_TRUE(test::spinUntil([&] { return first->hasFocus(); }));
    scroll.verticalScrollBar()->setValue(0);

    clearLayoutLater(body);
    fill(body, host);
    QCoreApplication::sendPostedEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(scroll.verticalScrollBar()->value(), 0) << "the page stays at its top";
}

}  // namespace layout_clear_test
}  // namespace zk
