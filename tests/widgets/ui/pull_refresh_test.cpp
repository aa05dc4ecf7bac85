// A pull to refresh starts on anything in the list (a row's button, a card
// that opens on release, a row that swipes open sideways) and never also clicks
// or opens it; F5 refreshes the list it is pressed in, or every list the window
// shows, and leaves a page's own F5 alone. A control that takes the drag itself
// (a scroll bar, a reorder handle, a slider, text to select, a swipe row swiped,
// a picker wheel, a slide to confirm, stars), a popup opened under the press, a
// sheet over the list, a wheel's notches and a pull whose release never came
// behave as they do in the same list without the refresh, and refresh nothing. A page that draws its list
// anew when a read starts keeps the band, and a second F5 sends no second read.
#include "widgets/ui/pull_refresh.h"

#include "core/async_util.h"
#include "support/test_util.h"
#include "support/manual_time.h"
#include "widgets/ui/app_reorder_list.h"
#include "widgets/ui/app_star_rating.h"
#include "widgets/ui/app_swipe_delete.h"
#include "widgets/ui/layout_clear.h"
#include "widgets/ui/overlay/overlay_host.h"
#include "widgets/ui/slide_confirm.h"
#include "widgets/ui/wheel_column.h"

#include <QApplication>
#include <QAbstractItemView>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QScrollArea>
#include <QShortcut>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTest>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <gtest/gtest.h>
#include <qcoro/qcorosignal.h>

namespace zk {
namespace pull_refresh_test {

// Opens on a release inside itself, as a queue's post card does.
class Card : public QWidget {
public:
    using QWidget::QWidget;
    // Goes up when a release reaches the card inside its own bounds, so a pull that let its
    // release through would show here as a count above 0.
    int opened = 0;

protected:
    // QWidget ignores a press by default and Qt then offers it to the parent; accepting it keeps
    // the gesture with the card.
    void mousePressEvent(QMouseEvent* e) override { e->accept(); }
    void mouseReleaseEvent(QMouseEvent* e) override {
        if (rect().contains(e->position().toPoint())) ++opened;
    }
};

// Callbacks capture this, so a List has to stay at the address it was built at; Page holds its two
// as plain members. The widgets start without a parent: setWidget hands the content to the area,
// and the layout in Page hands the area to the window.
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
        // Thirty more rows make the content taller than the 400-point window, so the scroll bar
        // has a range and the list can be away from its top.
        for (int i = 0; i < 30; ++i) rows->addWidget(new QPushButton(QString::number(i)));
        area->setWidget(content);
        area->setWidgetResizable(true);
        // The body has no co_await, so the whole refresh is over as soon as it is called, and a
        // test can read the count without an answer to wait for.
        pull = new PullRefresh(area, [this]() -> QCoro::Task<> {
            ++refreshed;
            co_return;
        });
        QObject::connect(button, &QPushButton::clicked, [this] { ++clicked; });
    }
};

// Two lists stand side by side with a field that belongs to neither, which lets a test tell "this
// list" from "every list in the window".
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
        // Lets the show and layout events run, since the drags below start from widget centres,
        // which mean nothing until the sizes are set.
        QApplication::processEvents();
    }
};

// What the window sends the widget under the mouse, and then its grabber.
void mouse(QWidget* to, QEvent::Type type, QPoint at, Qt::MouseButtons held) {
    // The event goes straight to the given widget with no hit test, so the caller plays the part
    // of the mouse grabber. held is the state after the event, which is why a release passes
    // NoButton.
    QMouseEvent e(type, at, to->mapToGlobal(at), Qt::LeftButton, held, Qt::NoModifier);
    QApplication::sendEvent(to, &e);
}

// Moves run from offset 0 in steps of 10 up to dy, then the release comes at dy. So 100 gives
// eleven moves, 40 gives five, and 2 gives a single move at offset 0 with the release 2 points
// lower. Each event goes to the widget pressed, even when the point has left it.
void drag(QWidget* from, int dy) {
    const QPoint at = from->rect().center();
    mouse(from, QEvent::MouseButtonPress, at, Qt::LeftButton);
    for (int y = 0; y <= dy; y += 10) mouse(from, QEvent::MouseMove, at + QPoint(0, y), Qt::LeftButton);
    mouse(from, QEvent::MouseButtonRelease, at + QPoint(0, dy), Qt::NoButton);
}

// Sent as a bare key press, this skips Qt's shortcut handling and tests only the path through the
// widget and its parents. A test about a QShortcut has to use QTest::keyClick instead.
void key(QWidget* to) {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_F5, Qt::NoModifier);
    QApplication::sendEvent(to, &press);
}

TEST(PullRefreshTest, APullFromARowsButtonOrCardRefreshesWithoutClickingIt) {
    Page page;
    List& list = page.first;
    drag(list.button, 100);
    // Read before the event loop turns, so the pull has to be reset within the release itself.
    EXPECT_EQ(list.pull->pulled(), 0) << "the band closes on release";
    ASSERT_TRUE(test::spinUntil([&] { return list.refreshed == 1; }));
    EXPECT_EQ(list.clicked, 0);
    // A button that saw the press but not the release would stay drawn as pressed; this checks
    // that taking over the gesture also lets the button up.
    EXPECT_FALSE(list.button->isDown());

    drag(list.card, 100);
    ASSERT_TRUE(test::spinUntil([&] { return list.refreshed == 2; }));
    // The release comes 100 points below the middle of a card at least 300 high, so it is still
    // inside. Only withholding it from the card keeps this count at 0.
    EXPECT_EQ(list.card->opened, 0);

    // A short pull neither refreshes nor clicks; a click with a tremble still clicks.
    drag(list.button, 40);
    // Both 2-point drags let go inside their target, so each accounts for the single click or
    // opening expected below. The 40-point drag before them must add nothing to either count,
    // which puts the pull's threshold above 40 and, by the drags further up, at 100 or less.
    drag(list.button, 2);
    drag(list.card, 2);
    // Gives a refresh queued by mistake the chance to run, without which the unchanged count would
    // prove little.
    QApplication::processEvents();
    EXPECT_EQ(list.refreshed, 2);
    EXPECT_EQ(list.clicked, 1);
    EXPECT_EQ(list.card->opened, 1);
    EXPECT_EQ(page.second.refreshed, 0);

    // Scrolled down, a drag is no pull.
    list.area->verticalScrollBar()->setValue(50);
    // The same 100-point drag refreshed this list at its top, so the scroll position is the one
    // thing that differs.
    drag(list.card, 100);
    QApplication::processEvents();
    EXPECT_EQ(list.refreshed, 2);
}

TEST(PullRefreshTest, F5RefreshesTheListItIsPressedInElseEveryListTheWindowShows) {
    Page page;
    // The counts add up through the test: a key in the first list makes them 1 and 0, one in the
    // search field 2 and 1, one on the window with the second list hidden 3 and 1, and one in
    // another window leaves them there.
    key(page.first.button);
    // Checked with no event loop in between, so F5 has to start its refresh before the key event
    // returns.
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
    QObject frame;  // dies before the count; the shortcut lives on with the page
    auto* f5 = new QShortcut(QKeySequence(Qt::Key_F5), &page.window);
    QObject::connect(f5, &QShortcut::activated, &frame, [&] { ++own; });
    page.window.activateWindow();
    // A shortcut with the default context fires only in the active window, so without this wait
    // the key could miss it and the test would fail for the wrong reason.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&page.window));
    page.search->setFocus();
    // keyClick goes through Qt's shortcut handling, which the key() helper does not, so the page's
    // shortcut gets its chance before any widget sees the key.
    QTest::keyClick(page.search, Qt::Key_F5);
    EXPECT_EQ(own, 1);
    EXPECT_EQ(page.first.refreshed + page.second.refreshed, 0);
}

// ---- against the same controls without the refresh

// A row that opens its menu under the press, as a long press does.
class MenuRow : public QLabel {
public:
    explicit MenuRow(QWidget* parent) : QLabel(QStringLiteral("Conversation"), parent), menu(new QMenu(this)) {
        setFixedHeight(40);
        // The lambda keeps only the pointer, which is fine because the names are string literals
        // and outlive the loop.
        for (const char* name : {"pin", "mute", "archive", "delete"})
            QObject::connect(menu->addAction(QString::fromLatin1(name)), &QAction::triggered, this,
                             [this, name] { picked = QString::fromLatin1(name); });
    }
    QMenu* menu;
    QString picked;

protected:
    // popup() returns at once, where exec() would block the test inside the press. With the row 40
    // high the menu's corner is asked for 80 points below the row's top, clear of the press, so
    // the pointer must travel to reach an entry.
    void mousePressEvent(QMouseEvent*) override { menu->popup(mapToGlobal(QPoint(0, height() + 40))); }
};

// A sheet that has a use for F5 of its own.
class KeySheet : public QWidget {
public:
    KeySheet() : field(new QLineEdit(this)) {
        setFixedSize(300, 120);
        field->move(10, 10);
    }
    QLineEdit* field;
    int f5 = 0;

protected:
    // The line edit has no use for F5 and ignores it, so the key climbs to this parent. Accepting
    // it here ends the climb before the list or window could see it.
    void keyPressEvent(QKeyEvent* e) override {
        if (e->key() != Qt::Key_F5) return QWidget::keyPressEvent(e);
        ++f5;
        e->accept();
    }
};

// One window with a list at its top, over the window's overlay.
struct Bench {
    QWidget window;
    QWidget* central = new QWidget;
    QScrollArea* area = new QScrollArea;
    QVBoxLayout* column = nullptr;
    // Stays null in a bench built without the refresh, so a case's build and act, which run in
    // both kinds, must not touch it.
    PullRefresh* pull = nullptr;
    int refreshed = 0;
    QWidget* control = nullptr;
    // Callbacks write here and act joins the entries, so an event that fires twice or one that
    // should not fire changes the result text.
    QStringList reported;  // what the control told its owner
    test::ManualTime time;

    // The order matters: build runs while the column is still empty, which puts the control at the
    // very top, where a drag down could be a pull. The rows that make the list scroll come after
    // it, and the refresh is attached last, to a finished list. build therefore runs before the
    // window is shown and cannot rely on sizes.
    Bench(bool withRefresh, const std::function<void(Bench&)>& build) {
        auto* box = new QVBoxLayout(&window);
        box->setContentsMargins(0, 0, 0, 0);
        box->addWidget(central);
        auto* inner = new QVBoxLayout(central);
        inner->setContentsMargins(0, 0, 0, 0);
        inner->addWidget(area);
        // The pointer is not kept; a case that needs the overlay asks OverlayHost::of(central) for
        // it.
        new OverlayHost(central);
        auto* content = new QWidget;
        column = new QVBoxLayout(content);
        build(*this);
        for (int i = 0; i < 30; ++i) column->addWidget(new QPushButton(QString::number(i)));
        area->setWidget(content);
        area->setWidgetResizable(true);
        if (withRefresh) pull = new PullRefresh(area, [this]() -> QCoro::Task<> {
            ++refreshed;
            co_return;
        });
        window.resize(400, 600);
        window.show();
        // EXPECT rather than ASSERT, because a fatal assertion returns from the function and gtest
        // does not allow that in a constructor.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    // Turns a point of a widget into one of the window, which is what press, moveTo and release
    // take.
    QPoint at(QWidget* w, QPoint p) const { return w->mapTo(&window, p); }
    // Events go in at the window handle, so Qt itself picks the widget, keeps the grab and routes
    // to an open popup. The cases depend on that, as who gets the drag is what they compare.
    void press(QPoint p) { QTest::mousePress(window.windowHandle(), Qt::LeftButton, {}, p); }
    void moveTo(QPoint p) { QTest::mouseMove(window.windowHandle(), p); }
    void release(QPoint p) { QTest::mouseRelease(window.windowHandle(), Qt::LeftButton, {}, p); }
    // Presses at from and moves by steps of 10 points to to; released there unless told not to.
    void drag(QPoint from, QPoint to, bool letGo = true) {
        press(from);
        // The longer axis sets the number of steps: a move of (150, 100) takes 15, each 10 across
        // and about 7 down. At i == steps the sum is exactly to. A distance under 10 points gives
        // no steps, only a press and a release.
        const int steps = std::max(std::abs(to.x() - from.x()), std::abs(to.y() - from.y())) / 10;
        for (int i = 1; i <= steps; ++i) moveTo(from + (to - from) * i / steps);
        if (letGo) release(to);
    }
};

// The bar's own method for filling a style option is protected, so the fields are copied by hand.
// The range, page step and position decide the thumb's size and place; the result is in the bar's
// own coordinates.
QRect thumbOf(QScrollBar* bar) {
    QStyleOptionSlider o;
    o.initFrom(bar);
    o.subControls = QStyle::SC_All;
    o.orientation = bar->orientation();
    o.minimum = bar->minimum();
    o.maximum = bar->maximum();
    o.sliderPosition = bar->sliderPosition();
    o.sliderValue = bar->value();
    o.singleStep = bar->singleStep();
    o.pageStep = bar->pageStep();
    return bar->style()->subControlRect(QStyle::CC_ScrollBar, &o, QStyle::SC_ScrollBarSlider, bar);
}

// To the viewport: what a row does not take reaches it (a synthetic event would stop at the row).
void wheel(QWidget* on, QPoint angle, Qt::ScrollPhase phase, QPoint pixels = {}) {
    // An angle of 120 is one notch of a common wheel, and a positive y scrolls toward the top.
    // pixels stays null for such a wheel; a touch pad's events carry it together with a phase.
    const QPointF at(10, 10);
    QWheelEvent e(at, on->mapToGlobal(at), pixels, angle, Qt::NoButton, Qt::NoModifier, phase, false);
    QApplication::sendEvent(on, &e);
}

// A case runs twice, on a bench without the refresh and on one with it. expected guards the first
// run: without it, a gesture that did nothing in either bench would pass as equal.
struct Case {
    const char* name;
    std::function<void(Bench&)> build;  // puts the control at the top of the list
    std::function<QString(Bench&)> act;  // the gesture; what came of it
    QString expected;                    // what comes of it without the refresh
};

// Built once and shared. The builders and gestures capture nothing and get everything from the
// Bench passed in, so one case can serve several benches.
const std::vector<Case>& cases() {
    static const std::vector<Case> all{
        {"the list's scroll bar dragged down from the top", [](Bench&) {},
         [](Bench& b) {
             QScrollBar* bar = b.area->verticalScrollBar();
             const QPoint thumb = thumbOf(bar).center();
             // At value 0 the thumb is at the top of its groove, so this is a downward drag in a
             // list at its top, the same shape as a pull.
             b.drag(b.at(bar, thumb), b.at(bar, thumb + QPoint(0, 100)));
             return QString::fromLatin1(bar->value() > 0 ? "scrolled" : "at the top");
         },
         QStringLiteral("scrolled")},
        {"a reorder handle dragged 50 points down",
         [](Bench& b) {
             auto* list = new AppReorderList(
                 [&b](int from, int to) { b.reported << QStringLiteral("%1 to %2").arg(from).arg(to); });
             for (int i = 0; i < 3; ++i) {
                 auto* row = new QWidget;
                 row->setFixedHeight(40);
                 auto* handle = new QLabel(QStringLiteral("="), row);
                 handle->setGeometry(0, 0, 40, 40);
                 list->addRow(row, handle);
             }
             b.column->addWidget(list);
             b.control = list;
         },
         [](Bench& b) {
             QWidget* handle = static_cast<AppReorderList*>(b.control)->handles().at(1);
             // Rows are 40 high, so 50 points carry the second row past one neighbour but not two:
             // index 1 goes to 2.
             b.drag(b.at(handle, QPoint(20, 20)), b.at(handle, QPoint(20, 70)));
             return b.reported.join(QLatin1Char(','));
         },
         QStringLiteral("1 to 2")},
        {"a menu opened under the press, picked by letting go on it",
         [](Bench& b) {
             b.control = new MenuRow(nullptr);
             b.column->addWidget(b.control);
         },
         [](Bench& b) {
             auto* row = static_cast<MenuRow*>(b.control);
             const QPoint from = b.at(row, QPoint(20, 20));
             b.press(from);
             // Returns a text instead of going on, as the entry's place is only meaningful once
             // the menu is up; the mismatch then names the step that failed.
             if (!row->menu->isVisible()) return QStringLiteral("no menu");
             QAction* archive = row->menu->actions().at(2);
             // The entry's rectangle is in menu coordinates and the menu is a window of its own,
             // so the point goes through global coordinates back to the bench's window, where the
             // moves are sent.
             const QPoint to = b.window.mapFromGlobal(row->menu->mapToGlobal(row->menu->actionGeometry(archive).center()));
             // Steps written out here because Bench::drag needs its end point before the press,
             // and this one is known only after the press has opened the menu.
             for (int i = 1; i <= 10; ++i) b.moveTo(from + (to - from) * i / 10);
             b.release(to);
             // A menu left open is added to the text, so picking the right entry without closing
             // the menu still counts as a difference.
             return row->picked + (row->menu->isVisible() ? QStringLiteral(", menu open") : QString());
         },
         QStringLiteral("archive")},
        {"a combo box's pick by press, drag and release",
         [](Bench& b) {
             auto* combo = new QComboBox;
             combo->addItems({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d"),
                              QStringLiteral("e")});
             b.column->addWidget(combo);
             b.control = combo;
         },
         [](Bench& b) {
             auto* combo = static_cast<QComboBox*>(b.control);
             const QPoint from = b.at(combo, combo->rect().center());
             b.press(from);
             QAbstractItemView* view = combo->view();
             if (!view->isVisible()) return QStringLiteral("no popup");
             // Row 3 counts from 0 and is "d". The rectangle is in the coordinates of the view's
             // viewport, hence the mapping through the viewport below.
             const QRect d = view->visualRect(combo->model()->index(3, 0));
             const QPoint to = b.window.mapFromGlobal(view->viewport()->mapToGlobal(d.center()));
             for (int i = 1; i <= 10; ++i) b.moveTo(from + (to - from) * i / 10);
             b.release(to);
             return combo->currentText() + (view->isVisible() ? QStringLiteral(", popup open") : QString());
         },
         QStringLiteral("d")},
        {"a slider moved with 100 points of downward drift",
         [](Bench& b) {
             auto* slider = new QSlider(Qt::Horizontal);
             slider->setRange(0, 100);
             slider->setFixedWidth(300);
             b.column->addWidget(slider);
             b.control = slider;
         },
         [](Bench& b) {
             auto* slider = static_cast<QSlider*>(b.control);
             QStyleOptionSlider o;
             o.initFrom(slider);
             // Minimum, position and value are left at the option's defaults of 0, which match a
             // slider that has not been moved yet.
             o.orientation = slider->orientation();
             o.maximum = slider->maximum();
             const QPoint knob =
                 slider->style()->subControlRect(QStyle::CC_Slider, &o, QStyle::SC_SliderHandle, slider).center();
             // 150 points is about half of a 300-point slider, so the value goes from 0 to around
             // 50. The check asks only for more than 30, since the exact figure depends on the
             // style's handle width.
             b.drag(b.at(slider, knob), b.at(slider, knob + QPoint(150, 100)));
             return QString::fromLatin1(slider->value() > 30 ? "moved" : "stayed");
         },
         QStringLiteral("moved")},
        {"text selected in a field with 100 points of downward drift",
         [](Bench& b) {
             auto* field = new QLineEdit(QStringLiteral("select me and more"));
             b.column->addWidget(field);
             b.control = field;
         },
         [](Bench& b) {
             auto* field = static_cast<QLineEdit*>(b.control);
             // Starts just inside the left edge and ends beyond the last letter, so the whole text
             // is selected if the field keeps the drag.
             b.drag(b.at(field, QPoint(4, field->height() / 2)), b.at(field, QPoint(300, 100)));
             return field->selectedText();
         },
         QStringLiteral("select me and more")},
        {"selectable text in a label with 100 points of downward drift",
         [](Bench& b) {
             auto* label = new QLabel(QStringLiteral("copy this id"));
             // Without this flag a label selects nothing, and the drag over it would be an
             // ordinary pull.
             label->setTextInteractionFlags(Qt::TextSelectableByMouse);
             b.column->addWidget(label);
             b.control = label;
         },
         [](Bench& b) {
             auto* label = static_cast<QLabel*>(b.control);
             b.drag(b.at(label, QPoint(1, label->height() / 2)), b.at(label, QPoint(300, 100)));
             return label->selectedText();
         },
         QStringLiteral("copy this id")},
        {"a swipe row dragged 150 points toward its start with 100 points of downward drift",
         [](Bench& b) {
             AppSwipeDeleteArgs a;
             a.child = new QLabel(QStringLiteral("Notice"));
             a.child->setFixedHeight(56);
             a.onDelete = [&b] { b.reported << QStringLiteral("deleted"); };
             b.control = new AppSwipeDelete(std::move(a));
             b.column->addWidget(b.control);
         },
         [](Bench& b) {
             auto* row = static_cast<AppSwipeDelete*>(b.control);
             b.drag(b.at(row, QPoint(300, 20)), b.at(row, QPoint(150, 120)));
             // Any "deleted" report is appended, so plain "open" also says that swiping the row
             // open did not delete it.
             return QString::fromLatin1(row->isOpen() ? "open" : "closed") + b.reported.join(QLatin1Char(','));
         },
         QStringLiteral("open")},
        {"a picker wheel turned by a 100-point downward drag",
         [](Bench& b) {
             // Starts on index 4, "e", the last entry, so that dragging down has entries to bring
             // in. The 100 points turn it back three, to index 1, "b".
             b.control = new WheelColumn({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d"),
                                          QStringLiteral("e")},
                                         4);
             b.column->addWidget(b.control);
         },
         [](Bench& b) {
             auto* wheel = static_cast<WheelColumn*>(b.control);
             const QPoint mid = wheel->rect().center();
             b.drag(b.at(wheel, mid), b.at(wheel, mid + QPoint(0, 100)));
             return wheel->currentText();
         },
         QStringLiteral("b")},
        {"a slide to confirm slid to its end with 100 points of downward drift",
         [](Bench& b) {
             SlideConfirmArgs a;
             a.label = QStringLiteral("Slide to pay");
             a.onConfirm = [&b] { b.reported << QStringLiteral("confirmed"); };
             // The slide runs on the bench's manual time, which no test here moves on, so the
             // confirmation has to come from the gesture alone.
             a.time = b.time.source();
             b.control = new SlideConfirm(std::move(a));
             b.control->setFixedWidth(SlideConfirm::kMaxWidth);
             b.column->addWidget(b.control);
         },
         [](Bench& b) {
             auto* slide = static_cast<SlideConfirm*>(b.control);
             const QPoint knob(slide->height() / 2, slide->height() / 2);
             // Ten points more than the travel make up for the fraction that int() cuts off and
             // take the knob surely to its end.
             b.drag(b.at(slide, knob), b.at(slide, knob + QPoint(int(slide->travel()) + 10, 100)));
             return b.reported.join(QLatin1Char(','));
         },
         QStringLiteral("confirmed")},
        {"stars picked by a drag across them with 100 points of downward drift",
         [](Bench& b) {
             AppStarRatingArgs a;
             // Assigns instead of appending, so the stars passed on the way are overwritten and
             // only the last pick is compared.
             a.onChanged = [&b](int n) { b.reported = {QString::number(n)}; };
             a.size = 24;
             b.control = new AppStarRating(std::move(a));
             b.column->addWidget(b.control);
         },
         [](Bench& b) {
             auto* stars = static_cast<AppStarRating*>(b.control);
             const QPoint first(int(stars->cellWidth() / 2), stars->height() / 2);
             // From the middle of the first star, three cell widths lead to the middle of the
             // fourth, hence "4".
             b.drag(b.at(stars, first), b.at(stars, first + QPoint(int(stars->cellWidth() * 3), 100)));
             return b.reported.join(QLatin1Char(','));
         },
         QStringLiteral("4")},
        {"three wheel notches past the top, then one down", [](Bench&) {},
         [](Bench& b) {
             QWidget* row = b.area->viewport();
             for (int i = 0; i < 3; ++i) wheel(row, QPoint(0, 120), Qt::NoScrollPhase);
             const bool top = b.area->verticalScrollBar()->value() == 0;
             // The notch down shows that the three before it left nothing behind: it must scroll
             // at once instead of first undoing a pull.
             wheel(row, QPoint(0, -120), Qt::NoScrollPhase);
             return QString::fromLatin1(top && b.area->verticalScrollBar()->value() > 0 ? "stayed, then scrolled" : "?");
         },
         QStringLiteral("stayed, then scrolled")},
        {"F5 typed in a sheet over the list", [](Bench&) {},
         [](Bench& b) {
             auto* sheet = new KeySheet;
             OverlayHost::of(b.central)->push(sheet);
             // The field ignores F5 and the sheet counts it. The count must be 1 in both benches,
             // so the refresh may neither take the key first nor act on it afterwards.
             QTest::keyClick(sheet->field, Qt::Key_F5);
             return QStringLiteral("the sheet took %1").arg(sheet->f5);
         },
         QStringLiteral("the sheet took 1")},
        {"a click after a pull whose release never came",
         [](Bench& b) {
             auto* button = new QPushButton(QStringLiteral("Open"));
             QObject::connect(button, &QPushButton::clicked, button, [&b] { b.reported << QStringLiteral("clicked"); });
             b.column->addWidget(button);
             b.control = button;
         },
         [](Bench& b) {
             const QPoint on = b.at(b.control, b.control->rect().center());
             // The missing release leaves a pull of 100 points standing. The click that follows
             // must drop it, reach the button exactly once and refresh nothing.
             b.drag(on, on + QPoint(0, 100), false);
             QTest::mouseClick(b.window.windowHandle(), Qt::LeftButton, {}, on);
             return b.reported.join(QLatin1Char(','));
         },
         QStringLiteral("clicked")},
    };
    return all;
}

TEST(PullRefreshTest, ControlsThatTakeTheGestureBehaveAsWithoutTheRefreshAndRefreshNothing) {
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.name);
        QString plain;
        {
            // The inner block destroys the plain bench before the second is shown, so two windows
            // never compete for the mouse or for focus.
            Bench b(false, c.build);
            plain = c.act(b);
        }
        EXPECT_EQ(plain.toStdString(), c.expected.toStdString()) << "without the refresh";
        // An open popup takes the mouse for the whole application, so one left by a failed case
        // would spoil the next. Closing one can uncover another, hence the loop.
        for (QWidget* popup = QApplication::activePopupWidget(); popup; popup = QApplication::activePopupWidget())
            popup->close();

        Bench b(true, c.build);
        EXPECT_EQ(c.act(b).toStdString(), plain.toStdString());
        // Lets refreshes that were queued instead of started at once show up before the count is
        // checked.
        for (int i = 0; i < 3; ++i) QApplication::processEvents();
        EXPECT_EQ(b.refreshed, 0);
        EXPECT_EQ(b.pull->pulled(), 0);
        // The band is looked up by object name and has to exist, hidden, even in a list that was
        // never pulled.
        EXPECT_FALSE(b.area->findChild<QLabel*>(QStringLiteral("pull_refresh_band"))->isVisible());
        for (QWidget* popup = QApplication::activePopupWidget(); popup; popup = QApplication::activePopupWidget())
            popup->close();
    }
}

TEST(PullRefreshTest, APlainPullOrATouchPadPullStillRefreshes) {
    Bench b(true, [](Bench& b) {
        auto* button = new QPushButton(QStringLiteral("Open"));
        QObject::connect(button, &QPushButton::clicked, button, [&b] { b.reported << QStringLiteral("clicked"); });
        b.column->addWidget(button);
        b.control = button;
    });
    const QPoint on = b.at(b.control, b.control->rect().center());
    b.drag(on, on + QPoint(0, 100));
    ASSERT_TRUE(test::spinUntil([&] { return b.refreshed == 1; }));
    EXPECT_TRUE(b.reported.isEmpty());

    // A touch pad's gesture has phases: it pulls while the fingers move and lets go when they lift.
    QWidget* row = b.area->viewport();
    wheel(row, {}, Qt::ScrollBegin);
    for (int i = 0; i < 4; ++i) wheel(row, QPoint(0, 120), Qt::ScrollUpdate, QPoint(0, 30));
    // Four updates of 30 pixels make 120, while their angles add up to 480: the pull follows the
    // pixel distance one to one. It is read before the fingers lift, as lifting ends the pull.
    EXPECT_EQ(b.pull->pulled(), 120);
    wheel(row, {}, Qt::ScrollEnd);
    ASSERT_TRUE(test::spinUntil([&] { return b.refreshed == 2; }));

    // Begun below the top, it scrolls and pulls nothing.
    b.area->verticalScrollBar()->setValue(40);
    wheel(row, {}, Qt::ScrollBegin);
    // The updates go further than the 40 points to the top, so the gesture's last part happens
    // with the list at its top. It still must not pull, because what counts is where the gesture
    // began.
    for (int i = 0; i < 4; ++i) wheel(row, QPoint(0, 120), Qt::ScrollUpdate, QPoint(0, 30));
    wheel(row, {}, Qt::ScrollEnd);
    QApplication::processEvents();
    EXPECT_EQ(b.area->verticalScrollBar()->value(), 0);
    EXPECT_EQ(b.refreshed, 2);
    EXPECT_TRUE(b.reported.isEmpty());

    // A row that swipes open sideways pulls when dragged down, with a little sideways drift.
    Bench swipe(true, [](Bench& s) {
        AppSwipeDeleteArgs a;
        a.child = new QLabel(QStringLiteral("Notice"));
        a.child->setFixedHeight(56);
        s.control = new AppSwipeDelete(std::move(a));
        s.column->addWidget(s.control);
    });
    const QPoint from = swipe.at(swipe.control, QPoint(200, 20));
    // Ten steps, each 10 down and 2 to the left: mostly vertical, so the pull wins, and the offset
    // check below makes sure the row did not slide along with it.
    swipe.drag(from, from + QPoint(-20, 100));
    ASSERT_TRUE(test::spinUntil([&] { return swipe.refreshed == 1; }));
    EXPECT_EQ(static_cast<AppSwipeDelete*>(swipe.control)->offset(), 0);
}

TEST(PullRefreshTest, TheBandCoversTheRowsItLiesOverSoItsTextNeverDrawsOnThem) {
    Bench b(true, [](Bench& b) {
        b.control = new QWidget;
        b.control->setFixedHeight(120);
        b.control->setAutoFillBackground(true);
        QPalette red = b.control->palette();
        // A solid red no other part should have makes each red pixel inside the band's area a
        // piece of the row showing through.
        red.setColor(QPalette::Window, Qt::red);
        b.control->setPalette(red);
        b.column->addWidget(b.control);
    });
    const auto* band = b.area->findChild<QLabel*>(QStringLiteral("pull_refresh_band"));
    const auto redUnder = [&] {
        // The band's geometry is relative to its parent while grab takes the area's coordinates,
        // so the count holds only as long as the two share an origin.
        const QImage shot = b.area->grab(band->geometry()).toImage();
        int red = 0;
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x) red += shot.pixelColor(x, y) == QColor(Qt::red);
        return red;
    };
    const QPoint from = b.at(b.control, QPoint(50, 10));
    // The button stays down at 60 points, because the band has to be open while it is
    // photographed.
    b.drag(from, from + QPoint(0, 60), false);
    // These two checks come first because a hidden or very thin band would also give a count of 0
    // red pixels and prove nothing.
    ASSERT_TRUE(band->isVisible());
    ASSERT_GE(band->height(), 60);
    EXPECT_EQ(redUnder(), 0);
    // Lets the button up, so that no press is carried over into the next test.
    b.release(from + QPoint(0, 60));
}

// Draws its list anew on every change, one when a read starts among them.
struct RebuildingPage {
    QWidget window;
    QVBoxLayout* box = new QVBoxLayout(&window);
    FlightSignal answer;  // the server's answer to the read out
    int reads = 0;

    RebuildingPage() {
        rebuild();
        window.resize(300, 400);
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
    }
    // read() calls this while the old list's PullRefresh is still in the middle of starting that
    // read, so the list being replaced must not be deleted within the call.
    void rebuild() {
        clearLayoutLater(box);
        auto* area = new QScrollArea;
        area->setObjectName(QStringLiteral("rows"));
        area->setWidget(new QPushButton(QStringLiteral("row")));
        box->addWidget(area);
        // Not a coroutine itself: the read outlives the list, and with it this lambda.
        new PullRefresh(area, [this] { return read(); });
    }
    // One read draws the list twice: at once, and again when answer fires. The PullRefresh that
    // started it is replaced by the first of these, so while waiting the coroutine uses only the
    // page, which must outlive it.
    QCoro::Task<> read() {
        ++reads;
        rebuild();
        co_await qCoro(&answer, &FlightSignal::done);
        rebuild();
    }
    QScrollArea* shown() const {
        // An area already replaced can still be a child of the window for a while, so the name
        // alone is not enough and the visible one is taken.
        for (auto* area : window.findChildren<QScrollArea*>(QStringLiteral("rows")))
            if (area->isVisible()) return area;
        return nullptr;
    }
    bool bandShown() const {
        QScrollArea* area = shown();
        auto* band = area ? area->findChild<QLabel*>(QStringLiteral("pull_refresh_band")) : nullptr;
        return band && band->isVisible();
    }
};

TEST(PullRefreshTest, AListDrawnAnewWhenAReadStartsKeepsTheBandAndASecondF5WaitsForTheRead) {
    RebuildingPage page;
    // Kept only to be compared with the new area. The old one may be gone by then, so it must not
    // be dereferenced.
    QScrollArea* first = page.shown();
    key(&page.window);
    ASSERT_EQ(page.reads, 1);
    ASSERT_TRUE(test::spinUntil([&] { return page.shown() && page.shown() != first; }));
    EXPECT_TRUE(page.bandShown());
    // This is a different PullRefresh from the one that got the key, so the running read has to be
    // known to the new object as well.
    EXPECT_TRUE(page.shown()->findChild<PullRefresh*>()->busy());
    key(&page.window);
    // Still 1 although the key went to a list that has not started a read itself.
    EXPECT_EQ(page.reads, 1);

    Q_EMIT page.answer.done();
    // The answer makes read() draw a third list, and this one has to come up without the band.
    ASSERT_TRUE(test::spinUntil([&] { return page.shown() && !page.bandShown(); }));
    key(&page.window);
    EXPECT_EQ(page.reads, 2) << "with the read in, F5 reads again";
    // Answers the second read as well, so that its coroutine is not left waiting on a page about
    // to be destroyed.
    Q_EMIT page.answer.done();
}

}  // namespace pull_refresh_test
}  // namespace zk
