// Emptying a page's layout to draw it again: the control that had the focus
// leaves with it, and the page stays where the user had scrolled it. A part
// drawn anew in its place: the layout's item that held the old part goes too.
// A layout emptied takes the rows of the layouts inside it along.
#include "widgets/ui/layout_clear.h"

#include "support/test_util.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <algorithm>

namespace zk {
namespace layout_clear_test {

// Forty rows of 40 pixels make at least 1600 pixels of content, so a 400-pixel-high scroll area
// around the host must overflow. The buttons are children of the host, which owns them; the layout
// just places them.
void fill(QVBoxLayout* body, QWidget* host) {
    for (int i = 0; i < 40; ++i) {
        auto* b = new QPushButton(QStringLiteral("Row %1").arg(i), host);
        b->setFixedHeight(40);
        body->addWidget(b);
    }
}

// Qt passes the focus down the tab chain when a focused widget is hidden or deleted, and a scroll
// area scrolls to the control that gets it. The test sets up that situation: the first of forty
// rows holds the focus while the page is emptied and filled again.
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
    // The scroll range appears once the layout has run. Without a range the bar could hold no
    // value but 0, and the last check would pass whatever the clearing did.
    ASSERT_TRUE(test::spinUntil([&] { return scroll.verticalScrollBar()->maximum() > 0; }));
    // The user taps the first row's button at the top of the page.
    auto* first = qobject_cast<QPushButton*>(body->itemAt(0)->widget());
    first->setFocus(Qt::MouseFocusReason);
    ASSERT_TRUE(test::spinUntil([&] { return first->hasFocus(); }));
    scroll.verticalScrollBar()->setValue(0);

    clearLayoutLater(body);
    // The new rows go in before any event is delivered, so nothing posted by the clearing has run
    // yet.
    fill(body, host);
    QCoreApplication::sendPostedEvents();
    // Deferred deletions are asked for by type because a plain sendPostedEvents() leaves them
    // queued when no event loop is running.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(scroll.verticalScrollBar()->value(), 0) << "the page stays at its top";
}

// The layout's item around a widget, counting its own deletion.
class CountedItem : public QWidgetItem {
public:
    // The counter belongs to the caller and must outlive the item, whose destructor writes to it.
    // Deleting a QWidgetItem does not delete its widget, so the count says nothing about the
    // widget itself.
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
    // The first two cases differ in what becomes of the old part; the third passes a part that no
    // layout holds, where the call must return false and change nothing.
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
        // The layout owns the item from here on. The part lands at index 1, after "left", which is
        // where its replacement is expected.
        if (c.inLayout) row->addItem(new CountedItem(part, &deleted));
        page.show();
        QApplication::setActiveWindow(&page);
        part->setFocus(Qt::MouseFocusReason);
        ASSERT_TRUE(test::spinUntil([&] { return part->hasFocus(); }));
        // A QPointer turns null when its widget is deleted, which tells the deleted part from the
        // kept one below.
        const QPointer<QWidget> before = part;
        auto* fresh = new QPushButton(QStringLiteral("fresh"), &page);

        // The search starts at the column although the part sits in the row, so it has to go down
        // into nested layouts.
        const bool replaced = replaceInLayout(column, part, fresh, c.old);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

        EXPECT_EQ(replaced, c.inLayout);
        EXPECT_EQ(deleted, c.inLayout ? 1 : 0) << "the item that held the part";
        EXPECT_EQ(row->count(), c.inLayout ? 2 : 1);
        EXPECT_EQ(row->indexOf(fresh), c.inLayout ? 1 : -1);
        EXPECT_EQ(column->count(), 2);
        // Nothing was replaced: the part must still be alive and showing, and the unused new
        // button is deleted here before the next case.
        if (!c.inLayout) {
            EXPECT_TRUE(before && before->isVisible());
            delete fresh;
            continue;
        }
        // A kept part is hidden but remains a child of the page, so the caller can show it again
        // and the page still deletes it in the end.
        EXPECT_EQ(bool(before), c.old == ReplacedWidget::keep);
        if (before) {
            EXPECT_TRUE(before->isHidden());
            EXPECT_EQ(before->parentWidget(), &page);
        }
        EXPECT_FALSE(top->hasFocus()) << "the focus stays off the page's first control";
        EXPECT_TRUE(page.hasFocus()) << "the page keeps the focus the part had";
    }
}

// The body holds a button, a spacing and a row; the row holds an inner layout with the line edit,
// a stretch and a side button. Clearing must therefore reach widgets at three depths and pass over
// items that have no widget.
TEST(LayoutClearTest, ClearingTakesTheRowsOfNestedLayoutsOutAtOnceAndDeletesThemNextTurn) {
    struct Case {
        const char* name;
        bool ownKeeper;
    };
    const Case cases[] = {{"the page keeps the focus", false}, {"a given keeper takes it", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QWidget page;
        auto* outer = new QVBoxLayout(&page);
        auto* body = new QVBoxLayout;
        outer->addLayout(body);
        auto* keeper = new QPushButton(QStringLiteral("keeper"), &page);
        outer->addWidget(keeper);
        auto* top = new QPushButton(QStringLiteral("top"), &page);
        top->setObjectName(QStringLiteral("row_top"));
        body->addWidget(top);
        body->addSpacing(12);
        // A row of its own, two layouts deep, as a card's buttons sit in a page's column.
        auto* row = new QHBoxLayout;
        body->addLayout(row);
        auto* inner = new QVBoxLayout;
        row->addLayout(inner);
        row->addStretch(1);
        auto* edit = new QLineEdit(&page);
        edit->setObjectName(QStringLiteral("row_edit"));
        inner->addWidget(edit);
        auto* side = new QPushButton(QStringLiteral("side"), &page);
        side->setObjectName(QStringLiteral("row_side"));
        row->addWidget(side);
        page.show();
        QApplication::setActiveWindow(&page);
        edit->setFocus(Qt::MouseFocusReason);
        ASSERT_TRUE(test::spinUntil([&] { return edit->hasFocus(); }));
        const QList<QPointer<QWidget>> rows = {top, edit, side};
        const QPointer<QLayout> nested = row, deeper = inner;

        clearLayoutLater(body, c.ownKeeper ? keeper : nullptr);

        // No event has been delivered since the call, so these checks see what it did by itself:
        // the layouts are gone already, while the widgets are still alive.
        EXPECT_EQ(body->count(), 0);
        EXPECT_FALSE(nested) << "the nested layouts go with their items";
        EXPECT_FALSE(deeper);
        // findChild searches the whole tree under the page, so a null result means the old row is
        // no longer a descendant and a lookup by name cannot return it.
        for (const QString& name : {QStringLiteral("row_top"), QStringLiteral("row_edit"), QStringLiteral("row_side")})
            EXPECT_EQ(page.findChild<QWidget*>(name), nullptr) << name.toStdString() << " is out of the tree";
        for (const QPointer<QWidget>& w : rows) {
            ASSERT_TRUE(w) << "deleted later, not under the event being handled";
            EXPECT_TRUE(w->isHidden());
        }
        EXPECT_EQ(c.ownKeeper ? static_cast<QWidget*>(keeper) : &page, QApplication::focusWidget())
            << "the focus the row had goes to the keeper, not down the tab chain";
        EXPECT_TRUE(test::spinUntil([&] {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            return std::none_of(rows.begin(), rows.end(), [](const QPointer<QWidget>& w) { return bool(w); });
        })) << "every row is deleted once control is back in the event loop";
    }
}

TEST(LayoutClearTest, TakingTheWidgetsLeavesThemInPlaceForTheCallerInOrder) {
    QWidget page;
    auto* body = new QVBoxLayout(&page);
    auto* first = new QPushButton(QStringLiteral("first"), &page);
    body->addWidget(first);
    body->addStretch(1);
    auto* row = new QHBoxLayout;
    body->addLayout(row);
    auto* nested = new QPushButton(QStringLiteral("nested"), &page);
    row->addWidget(nested);
    auto* last = new QPushButton(QStringLiteral("last"), &page);
    body->addWidget(last);
    page.show();
    const QPointer<QLayout> rowLeft = row;

    const QList<QWidget*> taken = takeLayoutWidgets(body);

    // The nested button comes second because its row stands between the other two in the body; the
    // stretch has no widget and adds nothing to the list.
    EXPECT_EQ(taken, (QList<QWidget*>{first, nested, last}));
    EXPECT_EQ(body->count(), 0);
    EXPECT_FALSE(rowLeft);
    for (QWidget* w : taken) {
        // The page is still the parent and owner, so a widget the caller does not put back is
        // deleted with the page.
        EXPECT_EQ(w->parentWidget(), &page);
        EXPECT_FALSE(w->isHidden()) << "kept as it was, to go back in";
    }
    // The emptied layout stays usable: the button that was its fourth item now goes in at index 0.
    body->addWidget(last);
    EXPECT_EQ(body->indexOf(last), 0);
}

}  // namespace layout_clear_test
}  // namespace zk
