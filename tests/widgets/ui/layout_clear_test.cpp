// Emptying a page's layout to draw it again: the control that had the focus
// leaves with it, and the page stays where the user had scrolled it. A part
// drawn anew in its place: the layout's item that held the old part goes too.
#include "widgets/ui/layout_clear.h"

#include "support/test_util.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QPointer>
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

// The layout's item around a widget, counting its own deletion.
class CountedItem : public QWidgetItem {
public:
    CountedItem(QWidget* w, int* deleted) : QWidgetItem(w), m_deleted(deleted) {}
    ~CountedItem() override { ++*m_deleted; }

private:
    int* m_deleted;
};

TEST(LayoutClearTest, ReplacingAPartDeletesTheItemThatHeldIt) {
    struct Case {
        const char* name;
        bool inLayout;
        ReplacedWidget old;
    };
    const Case cases[] = {
        {"deleted later", true, ReplacedWidget::deleteLater},
        {"kept for later", true, ReplacedWidget::keep},
        {"not in the layout", false, ReplacedWidget::deleteLater},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QWidget page;
        auto* column = new QVBoxLayout(&page);
        auto* top = new QPushButton(QStringLiteral("top"), &page);
        column->addWidget(top);
        // The part sits in a row inside the page's column, as a header's buttons do.
        auto* row = new QHBoxLayout;
        column->addLayout(row);
        auto* left = new QPushButton(QStringLiteral("left"), &page);
        row->addWidget(left);
        int deleted = 0;
        auto* part = new QPushButton(QStringLiteral("part"), &page);
        if (c.inLayout) row->addItem(new CountedItem(part, &deleted));
        page.show();
        QApplication::setActiveWindow(&page);
        part->setFocus(Qt::MouseFocusReason);
        ASSERT_TRUE(test::spinUntil([&] { return part->hasFocus(); }));
        const QPointer<QWidget> before = part;
        auto* fresh = new QPushButton(QStringLiteral("fresh"), &page);

        const bool replaced = replaceInLayout(column, part, fresh, c.old);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

        EXPECT_EQ(replaced, c.inLayout);
        EXPECT_EQ(deleted, c.inLayout ? 1 : 0) << "the item that held the part";
        EXPECT_EQ(row->count(), c.inLayout ? 2 : 1);
        EXPECT_EQ(row->indexOf(fresh), c.inLayout ? 1 : -1);
        EXPECT_EQ(column->count(), 2);
        if (!c.inLayout) {
            EXPECT_TRUE(before && before->isVisible());
            delete fresh;
            continue;
        }
        EXPECT_EQ(bool(before), c.old == ReplacedWidget::keep);
        if (before) {
            EXPECT_TRUE(before->isHidden());
            EXPECT_EQ(before->parentWidget(), &page);
        }
        EXPECT_FALSE(top->hasFocus()) << "the focus stays off the page's first control";
        EXPECT_TRUE(page.hasFocus()) << "the page keeps the focus the part had";
    }
}

}  // namespace layout_clear_test
}  // namespace zk
