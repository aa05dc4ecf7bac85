// A pull to refresh starts on anything in the list (a row's button, a card
// that opens on release) and never also clicks it; F5 refreshes the list it is
// pressed in, or every list the window shows, and leaves a page's own F5 alone.
#include "widgets/ui/pull_refresh.h"

#include "support/test_util.h"

#include <QApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QScrollArea>
#include <QShortcut>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace zk {
namespace pull_refresh_test {

// Opens on a release inside itself, as a queue's post card does.
class Card : public QWidget {
public:
    using QWidget::QWidget;
    int opened = 0;

protected:
    void mousePressEvent(QMouseEvent* e) override { e->accept(); }
    void mouseReleaseEvent(QMouseEvent* e) override {
        if (rect().contains(e->position().toPoint())) ++opened;
    }
};

struct List {
    QScrollArea* area = new QScrollArea;
    QPushButton* button = new QPushButton(QStringLiteral("Approve"));
    Card* card = new Card;
    PullRefresh* pull = nullptr;
    int refreshed = 0;
    int clicked = 0;

    List() {
        auto* content = new QWidget;
        auto* rows = new QVBoxLayout(content);
        card->setMinimumHeight(300);
        rows->addWidget(button);
        rows->addWidget(card);
        for (int i = 0; i < 30; ++i) rows->addWidget(new QPushButton(QString::number(i)));
        area->setWidget(content);
        area->setWidgetResizable(true);
        pull = new PullRefresh(area, [this]() -> QCoro::Task<> {
            ++refreshed;
            co_return;
        });
        QObject::connect(button, &QPushButton::clicked, [this] { ++clicked; });
    }
};

struct Page {
    QWidget window;
    QLineEdit* search = new QLineEdit;
    List first;
    List second;

    Page() {
        auto* box = new QHBoxLayout(&window);
        box->addWidget(search);
        box->addWidget(first.area);
        box->addWidget(second.area);
        window.resize(900, 400);
        window.show();
        QApplication::processEvents();
    }
};

// What the window sends the widget under the mouse, and then its grabber.
void mouse(QWidget* to, QEvent::Type type, QPoint at, Qt::MouseButtons held) {
    QMouseEvent e(type, at, to->mapToGlobal(at), Qt::LeftButton, held, Qt::NoModifier);
    QApplication::sendEvent(to, &e);
}

void drag(QWidget* from, int dy) {
    const QPoint at = from->rect().center();
    mouse(from, QEvent::MouseButtonPress, at, Qt::LeftButton);
    for (int y = 0; y <= dy; y += 10) mouse(from, QEvent::MouseMove, at + QPoint(0, y), Qt::LeftButton);
    mouse(from, QEvent::MouseButtonRelease, at + QPoint(0, dy), Qt::NoButton);
}

void key(QWidget* to) {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_F5, Qt::NoModifier);
    QApplication::sendEvent(to, &press);
}

TEST(PullRefreshTest, APullFromARowsButtonOrCardRefreshesWithoutClickingIt) {
    Page page;
    List& list = page.first;
    drag(list.button, 100);
    EXPECT_EQ(list.pull->pulled(), 0) << "the band closes on release";
    ASSERT_TRUE(test::spinUntil([&] { return list.refreshed == 1; }));
    EXPECT_EQ(list.clicked, 0);
    EXPECT_FALSE(list.button->isDown());

    drag(list.card, 100);
    ASSERT_TRUE(test::spinUntil([&] { return list.refreshed == 2; }));
    EXPECT_EQ(list.card->opened, 0);

    // A short pull neither refreshes nor clicks; a click with a tremble still clicks.
    drag(list.button, 40);
    drag(list.button, 2);
    drag(list.card, 2);
    QApplication::processEvents();
    EXPECT_EQ(list.refreshed, 2);
    EXPECT_EQ(list.clicked, 1);
    EXPECT_EQ(list.card->opened, 1);
    EXPECT_EQ(page.second.refreshed, 0);

    // Scrolled down, a drag is no pull.
    list.area->verticalScrollBar()->setValue(50);
    drag(list.card, 100);
    QApplication::processEvents();
    EXPECT_EQ(list.refreshed, 2);
}

TEST(PullRefreshTest, F5RefreshesTheListItIsPressedInElseEveryListTheWindowShows) {
    Page page;
    key(page.first.button);
    EXPECT_EQ(page.first.refreshed, 1);
    EXPECT_EQ(page.second.refreshed, 0);

    key(page.search);
    EXPECT_EQ(page.first.refreshed, 2);
    EXPECT_EQ(page.second.refreshed, 1);

    // Nothing focused: the window itself gets the key. A hidden list is not read.
    page.second.area->hide();
    key(&page.window);
    EXPECT_EQ(page.first.refreshed, 3);
    EXPECT_EQ(page.second.refreshed, 1);

    // Another window's lists stay as they are.
    QWidget other;
    auto* field = new QLineEdit(&other);
    other.show();
    key(field);
    EXPECT_EQ(page.first.refreshed, 3);
}

TEST(PullRefreshTest, APagesOwnF5KeepsTheKey) {
    Page page;
    int own = 0;
    auto* f5 = new QShortcut(QKeySequence(Qt::Key_F5), &page.window);
    QObject::connect(f5, &QShortcut::activated, [&] { ++own; });
    page.window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&page.window));
    page.search->setFocus();
    QTest::keyClick(page.search, Qt::Key_F5);
    EXPECT_EQ(own, 1);
    EXPECT_EQ(page.first.refreshed + page.second.refreshed, 0);
}

}  // namespace pull_refresh_test
}  // namespace zk
