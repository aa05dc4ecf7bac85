// The kit's column of row widgets: rows stacked at their own heights, a page
// added at the end measured and placed alone, a replaced or grown row moving
// only the rows below it, a width change measuring every row again.
#include "widgets/ui/app_row_column.h"

#include "support/pixel_diff.h"
#include "support/test_util.h"
#include "widgets/ui/app_form_card.h"

#include <QApplication>
#include <QImage>
#include <QHBoxLayout>
#include <QLabel>
#include <QMoveEvent>
#include <QScrollBar>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <algorithm>

namespace zk {
namespace app_row_column_test {

// A row of a fixed height, counting the moves it is given.
class Row : public QWidget {
public:
    explicit Row(int h) { setFixedHeight(h); }
    int moves = 0;

protected:
    void moveEvent(QMoveEvent* e) override {
        if (e->oldPos() != e->pos()) ++moves;
        QWidget::moveEvent(e);
    }
};

QList<QWidget*> rows(int n, int h, QList<Row*>* out = nullptr) {
    QList<QWidget*> list;
    for (int i = 0; i < n; ++i) {
        auto* r = new Row(h);
        if (out) *out << r;
        list << r;
    }
    return list;
}

// A row of a fixed height, counting the times it is painted.
class PaintedRow : public QWidget {
public:
    explicit PaintedRow(int h) { setFixedHeight(h); }
    int paints = 0;

protected:
    void paintEvent(QPaintEvent*) override { ++paints; }
};

// Counts the paint events of the widgets it watches.
class PaintCount : public QObject {
public:
    int paints = 0;
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (e->type() == QEvent::Paint) ++paints;
        return QObject::eventFilter(watched, e);
    }
};

struct Shown {
    QScrollArea scroll;
    AppRowColumn* column = new AppRowColumn;
    Shown() {
        column->setSpacing(2);
        scroll.setWidgetResizable(true);
        scroll.setWidget(column);
        scroll.resize(300, 400);
        scroll.show();
    }
    void settle() {
        for (int i = 0; i < 3; ++i) QCoreApplication::sendPostedEvents();
    }
    // Every row's top in the column (rows sit in blocks), as the column placed it.
    void expectStacked() const {
        int top = 0;
        for (int i = 0; i < column->count(); ++i) {
            const QWidget* r = column->rowAt(i);
            ASSERT_EQ(r->mapTo(column, QPoint()).y(), top) << "row " << i;
            ASSERT_EQ(column->rowTop(i), top) << "row " << i;
            ASSERT_EQ(r->width(), column->width()) << "row " << i;
            top += r->height() + 2;
        }
        EXPECT_EQ(column->height(), column->count() ? top - 2 : 0);
    }
};

TEST(AppRowColumnTest, APageAddedAtTheEndIsMeasuredAndPlacedAloneAndTheRowsAboveStayPut) {
    Shown shown;
    QList<Row*> first;
    shown.column->appendRows(rows(200, 30, &first));
    shown.settle();
    ASSERT_TRUE(test::spinUntil([&] { return shown.column->width() > 0 && shown.column->height() > 0; }));
    ASSERT_NO_FATAL_FAILURE(shown.expectStacked());
    for (Row* r : first) r->moves = 0;
    const qint64 measured = shown.column->measures();
    shown.column->appendRows(rows(50, 40));
    shown.settle();
    ASSERT_NO_FATAL_FAILURE(shown.expectStacked());
    EXPECT_EQ(shown.column->count(), 250);
    EXPECT_LE(shown.column->measures() - measured, 2 * 50) << "only the new rows are asked";
    int moved = 0;
    for (Row* r : first) moved += r->moves;
    EXPECT_EQ(moved, 0);
    EXPECT_EQ(shown.column->rowTop(200), 200 * 32);
}

TEST(AppRowColumnTest, RowsAddedAtTheEndRepaintOnlyWhatTheyBringIntoView) {
    Shown shown;
    shown.scroll.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    PaintCount barPaints;
    shown.scroll.verticalScrollBar()->installEventFilter(&barPaints);
    const auto painted = [](int n) {
        QList<PaintedRow*> out;
        for (int i = 0; i < n; ++i) out << new PaintedRow(30);
        return out;
    };
    const auto add = [&](const QList<PaintedRow*>& list) {
        shown.column->appendRows(QList<QWidget*>(list.begin(), list.end()));
        shown.settle();
    };
    const QList<PaintedRow*> first = painted(5);
    add(first);
    ASSERT_TRUE(test::spinUntil([&] { return first.last()->paints > 0; }));
    for (PaintedRow* r : first) r->paints = 0;

    const QList<PaintedRow*> inView = painted(3);
    add(inView);
    ASSERT_TRUE(test::spinUntil([&] {
        return std::all_of(inView.begin(), inView.end(), [](const PaintedRow* r) { return r->paints > 0; });
    })) << "rows added in view are drawn";
    for (PaintedRow* r : first) EXPECT_EQ(r->paints, 0) << "a row already drawn is not drawn again";

    for (PaintedRow* r : inView) r->paints = 0;
    barPaints.paints = 0;
    const QList<PaintedRow*> below = painted(40);
    add(below);
    // The bar is drawn for its new range in the same pass as anything the growth asked for.
    ASSERT_TRUE(test::spinUntil([&] { return shown.scroll.verticalScrollBar()->maximum() > 0 && barPaints.paints > 0; }));
    for (PaintedRow* r : first + inView) EXPECT_EQ(r->paints, 0) << "rows in view stay as drawn";
    for (PaintedRow* r : below.mid(20)) EXPECT_EQ(r->paints, 0) << "rows below the view are not drawn";
}

TEST(AppRowColumnTest, AReplacedOrGrownRowMovesOnlyTheRowsBelowAndAWidthChangeMeasuresEveryRow) {
    Shown shown;
    QList<Row*> list;
    shown.column->appendRows(rows(20, 30, &list));
    shown.settle();
    ASSERT_TRUE(test::spinUntil([&] { return shown.column->height() > 0; }));
    const auto movesAbove = [&](int row) {
        int n = 0;
        for (int i = 0; i < row; ++i) n += static_cast<Row*>(shown.column->rowAt(i))->moves;
        return n;
    };
    struct Step {
        const char* name;
        std::function<void()> edit;
        int at;           // rows above it never move
        int movedBelow;   // rows below it that move
    };
    const std::vector<Step> steps = {
        {"replaced by one of its height", [&] { shown.column->replaceRow(5, new Row(30)); }, 5, 0},
        {"replaced by a taller one", [&] { shown.column->replaceRow(8, new Row(50)); }, 8, 11},
        {"its own height grown", [&] { static_cast<Row*>(shown.column->rowAt(12))->setFixedHeight(45); }, 12, 7},
        {"two taken out", [&] { shown.column->removeRows(3, 2); }, 3, 14},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        for (int i = 0; i < shown.column->count(); ++i) static_cast<Row*>(shown.column->rowAt(i))->moves = 0;
        step.edit();
        shown.settle();
        ASSERT_NO_FATAL_FAILURE(shown.expectStacked());
        EXPECT_EQ(movesAbove(step.at), 0);
        int below = 0;
        for (int i = step.at + 1; i < shown.column->count(); ++i) below += static_cast<Row*>(shown.column->rowAt(i))->moves;
        EXPECT_EQ(below, step.movedBelow);
    }
    const qint64 measured = shown.column->measures();
    shown.scroll.resize(360, 400);
    shown.settle();
    ASSERT_TRUE(test::spinUntil([&] { return shown.column->rowAt(0)->width() == shown.column->width() && shown.column->width() > 300; }));
    EXPECT_GE(shown.column->measures() - measured, shown.column->count());
    ASSERT_NO_FATAL_FAILURE(shown.expectStacked());
}

// A replaced row is the one found by its name at once; the old one is hidden and deleted later.
TEST(AppRowColumnTest, AReplacedRowIsFoundByItsNameAtOnce) {
    Shown shown;
    QList<Row*> list;
    shown.column->appendRows(rows(3, 30, &list));
    for (int i = 0; i < 3; ++i) list.at(i)->setObjectName(QStringLiteral("r%1").arg(i));
    shown.settle();
    ASSERT_TRUE(test::spinUntil([&] { return shown.column->height() > 0; }));
    QPointer<QWidget> old = list.at(1);
    auto* fresh = new Row(30);
    fresh->setObjectName(QStringLiteral("r1"));
    shown.column->replaceRow(1, fresh);
    EXPECT_EQ(shown.scroll.findChild<QWidget*>(QStringLiteral("r1")), fresh);
    ASSERT_TRUE(old);
    EXPECT_TRUE(old->isHidden());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(old.isNull());
    EXPECT_EQ(shown.column->rowAt(1), fresh);
    ASSERT_NO_FATAL_FAILURE(shown.expectStacked());
}

// A wrapped text row grows when its text does, and a row deleted by its owner leaves its place.
TEST(AppRowColumnTest, ARowsTextGrowingOrTheRowDeletedByItsOwnerReplacesTheRowsBelow) {
    Shown shown;
    auto* host = new QWidget;
    auto* box = new QVBoxLayout(host);
    auto* label = new QLabel(QStringLiteral("short"), host);
    label->setWordWrap(true);
    box->addWidget(label);
    QList<QWidget*> list = rows(3, 30);
    list.insert(1, host);
    shown.column->appendRows(list);
    shown.settle();
    ASSERT_TRUE(test::spinUntil([&] { return shown.column->height() > 0; }));
    ASSERT_NO_FATAL_FAILURE(shown.expectStacked());
    const int before = host->height();
    label->setText(QString(QStringLiteral("a longer text that wraps over several lines ")).repeated(8));
    ASSERT_TRUE(test::spinUntil([&] { return host->height() > before; }));
    shown.settle();
    ASSERT_NO_FATAL_FAILURE(shown.expectStacked());
    delete shown.column->rowAt(2);
    shown.settle();
    EXPECT_EQ(shown.column->count(), 3);
    ASSERT_NO_FATAL_FAILURE(shown.expectStacked());
}

// A focusable row of a fixed height.
QList<QWidget*> focusRows(int n, int h) {
    QList<QWidget*> list;
    for (int i = 0; i < n; ++i) {
        auto* r = new Row(h);
        r->setFocusPolicy(Qt::StrongFocus);
        r->setObjectName(QStringLiteral("f%1").arg(i));
        list << r;
    }
    return list;
}

// Rows sit in blocks: a grown row moves the blocks below whole, rows far down
// are where the scroll bar takes the view, Tab walks from one block into the
// next, and a focused row moved to another block or a block split keeps the focus.
TEST(AppRowColumnTest, RowsInBlocksStackScrollIntoViewAndKeepTheFocusWhenMoved) {
    Shown shown;
    constexpr int k = AppRowColumn::kBlock;
    shown.column->appendRows(focusRows(3 * k + 5, 20));
    shown.settle();
    ASSERT_TRUE(test::spinUntil([&] { return shown.column->height() > 0; }));
    EXPECT_EQ(shown.column->blockCount(), 4);
    ASSERT_NO_FATAL_FAILURE(shown.expectStacked());
    // A row of the first block grown: every row below, in later blocks too, moves.
    static_cast<Row*>(shown.column->rowAt(3))->setFixedHeight(50);
    shown.settle();
    ASSERT_TRUE(test::spinUntil([&] { return shown.column->rowTop(4) == 3 * 22 + 52; }));
    ASSERT_NO_FATAL_FAILURE(shown.expectStacked());
    // Scrolled to the end: the last block's last row is where the view shows it.
    QWidget* far = shown.column->rowAt(3 * k + 4);
    shown.scroll.verticalScrollBar()->setValue(shown.scroll.verticalScrollBar()->maximum());
    shown.settle();
    const QPoint at = far->mapTo(shown.scroll.viewport(), QPoint(5, 1));
    EXPECT_TRUE(shown.scroll.viewport()->rect().contains(at));
    EXPECT_EQ(shown.scroll.viewport()->childAt(at), far);
    EXPECT_FALSE(far->visibleRegion().isEmpty());

    QApplication::setActiveWindow(&shown.scroll);
    QWidget* last = shown.column->rowAt(k - 1);
    last->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(test::spinUntil([&] { return last->hasFocus(); }));
    ASSERT_TRUE(shown.scroll.focusNextPrevChild(true));
    EXPECT_TRUE(shown.column->rowAt(k)->hasFocus()) << "Tab goes on into the next block";
    EXPECT_NE(shown.column->rowAt(k)->parentWidget(), last->parentWidget());

    // The focused row taken out of the last block and put first.
    QWidget* moved = shown.column->rowAt(3 * k + 1);
    moved->setFocus(Qt::OtherFocusReason);
    ASSERT_TRUE(moved->hasFocus());
    shown.column->insertRows(0, shown.column->takeRows(3 * k + 1));
    shown.settle();
    EXPECT_EQ(shown.column->rowAt(0), moved);
    EXPECT_EQ(moved->parentWidget(), shown.column->rowAt(1)->parentWidget());
    EXPECT_TRUE(moved->hasFocus());
    EXPECT_TRUE(moved->isVisible());
    ASSERT_NO_FATAL_FAILURE(shown.expectStacked());

    // Two blocks' worth put into the first block: it splits, the focus stays.
    const int blocks = shown.column->blockCount();
    shown.column->insertRows(1, rows(2 * k, 20));
    shown.settle();
    EXPECT_GE(shown.column->blockCount(), blocks + 2);
    EXPECT_EQ(shown.column->count(), 5 * k + 5);
    EXPECT_TRUE(moved->hasFocus());
    for (int i = 0; i < shown.column->count(); ++i) ASSERT_TRUE(shown.column->rowAt(i)->isVisible()) << "row " << i;
    ASSERT_NO_FATAL_FAILURE(shown.expectStacked());

    // Emptied blocks go; a row deleted by its owner leaves its block and its place.
    shown.column->removeRows(0, 3 * k);
    delete shown.column->rowAt(shown.column->count() - 1);
    shown.settle();
    EXPECT_EQ(shown.column->count(), 2 * k + 4);
    EXPECT_LE(shown.column->blockCount(), 4);
    ASSERT_NO_FATAL_FAILURE(shown.expectStacked());
}

// A list that grows past its viewport gains a vertical scroll bar, which takes
// width from the viewport: the column follows it instead of keeping the width
// it was laid out at, so no sideways scroll bar appears.
TEST(AppRowColumnTest, AColumnThatGrowsPastItsViewportNarrowsWithoutASidewaysScrollBar) {
    Shown shown;
    shown.scroll.setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    shown.scroll.setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    shown.column->appendRows(rows(3, 30));
    shown.settle();
    ASSERT_TRUE(test::spinUntil([&] { return shown.column->width() > 0; }));
    const int wide = shown.column->width();
    shown.column->appendRows(rows(40, 30));
    ASSERT_TRUE(test::spinUntil([&] { return shown.scroll.verticalScrollBar()->isVisible(); }));
    shown.settle();
    EXPECT_LT(shown.column->width(), wide);
    EXPECT_LE(shown.column->width(), shown.scroll.viewport()->width());
    EXPECT_FALSE(shown.scroll.horizontalScrollBar()->isVisible());
    ASSERT_NO_FATAL_FAILURE(shown.expectStacked());
}

// A row of parts in layouts, as the list pages' tiles are: a head of two
// labels in a widget of its own above a wrapped line; it counts the heights
// asked of it.
class Tile : public QWidget {
public:
    explicit Tile(const QString& text) {
        auto* col = new QVBoxLayout(this);
        auto* head = new QWidget;
        auto* h = new QHBoxLayout(head);
        h->setContentsMargins(0, 0, 0, 0);
        h->addWidget(new QLabel(QStringLiteral("No. 7001")));
        state = new QLabel(QStringLiteral("open"));
        state->setWordWrap(true);
        h->addWidget(state, 1);
        col->addWidget(head);
        line = new QLabel(text);
        line->setWordWrap(true);
        col->addWidget(line);
    }
    int heightForWidth(int w) const override {
        ++asked;
        return QWidget::heightForWidth(w);
    }
    QLabel* state = nullptr;
    QLabel* line = nullptr;
    mutable int asked = 0;
};

QList<QWidget*> tiles(int n, QList<Tile*>& out) {
    QList<QWidget*> list;
    for (int i = 0; i < n; ++i) {
        auto* t = new Tile(QStringLiteral("refund %1, goods not received").arg(i));
        out << t;
        list << t;
    }
    return list;
}

// Every event queued, and those they queue in turn, delivered.
void drain() {
    for (int i = 0; i < 10; ++i) QCoreApplication::sendPostedEvents();
}

// Counts the widths a widget took.
class Widths : public QObject {
public:
    int changes = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (e->type() == QEvent::Resize) {
            const auto* r = static_cast<QResizeEvent*>(e);
            if (r->oldSize().width() != r->size().width()) ++changes;
        }
        return QObject::eventFilter(watched, e);
    }
};

// The layout requests tiles queue as they are made and first shown come after
// the column measured them: they ask nothing again, so showing the list asks
// each tile once per width the column takes, and a page appended later asks
// its own tiles once and none of those above it.
TEST(AppRowColumnTest, TilesAreAskedOncePerWidthAndAnAppendedPageAsksOnlyItsOwn) {
    auto* column = new AppRowColumn;
    column->setSpacing(2);
    QList<Tile*> first;
    column->appendRows(tiles(200, first));  // before the column is in a window, as a list page builds it
    Widths widths;
    column->installEventFilter(&widths);
    QScrollArea scroll;
    scroll.setWidgetResizable(true);
    scroll.setWidget(column);
    scroll.resize(300, 400);
    scroll.show();
    drain();
    ASSERT_TRUE(test::spinUntil([&] { return column->width() > 0 && column->height() > 400; }));
    drain();
    ASSERT_GE(widths.changes, 1);
    for (int i = 0; i < first.size(); ++i) ASSERT_EQ(first.at(i)->asked, widths.changes) << "tile " << i;
    for (Tile* t : first) t->asked = 0;
    const int changes = widths.changes;

    QList<Tile*> page;
    column->appendRows(tiles(50, page));
    drain();
    ASSERT_EQ(widths.changes, changes);
    int askedAbove = 0;
    for (Tile* t : first) askedAbove += t->asked;
    EXPECT_EQ(askedAbove, 0);
    for (int i = 0; i < page.size(); ++i) EXPECT_EQ(page.at(i)->asked, 1) << "new tile " << i;
    int top = 0;
    for (int i = 0; i < column->count(); ++i) {
        ASSERT_EQ(column->rowAt(i)->mapTo(column, QPoint()).y(), top) << "row " << i;
        top += column->rowAt(i)->height() + 2;
    }
}

// A tile whose text grows takes its new height whenever the change comes: in
// the turn it was added (before the requests it queued as it was made have
// come), after the list settled, while the list is hidden, or just after a new
// width while a request it queued before waits (the width's measure came
// first); the line may sit in the tile's own layout or in a part's.
TEST(AppRowColumnTest, ATileWhoseTextGrowsTakesItsNewHeightWhenItWasJustAddedLaterOrHidden) {
    enum class When { sameTurn, settled, hidden, afterWidth, hiddenAfterWidth };
    struct Case {
        const char* name;
        When when;
        bool inPart;
    };
    const QString longText = QString(QStringLiteral("a longer text that wraps over several lines ")).repeated(6);
    for (const Case& c : {Case{"same turn, own line", When::sameTurn, false}, Case{"same turn, in a part", When::sameTurn, true},
                          Case{"settled, own line", When::settled, false}, Case{"settled, in a part", When::settled, true},
                          Case{"hidden, own line", When::hidden, false}, Case{"hidden, in a part", When::hidden, true},
                          Case{"just after a new width, own line", When::afterWidth, false},
                          Case{"just after a new width, in a part", When::afterWidth, true},
                          Case{"hidden just after a new width, own line", When::hiddenAfterWidth, false},
                          Case{"hidden just after a new width, in a part", When::hiddenAfterWidth, true}}) {
        SCOPED_TRACE(c.name);
        Shown shown;
        QList<Tile*> list;
        shown.column->appendRows(tiles(3, list));
        drain();
        ASSERT_TRUE(test::spinUntil([&] { return shown.column->height() > 0; }));
        if (c.when == When::hidden) shown.scroll.hide();
        QList<Tile*> added;
        shown.column->appendRows(tiles(3, added));
        const bool afterWidth = c.when == When::afterWidth || c.when == When::hiddenAfterWidth;
        if (c.when == When::settled || afterWidth) drain();
        // Hidden, the show lays the tile out before its request comes.
        if (afterWidth) {
            added.at(1)->layout()->invalidate();  // a request queued before the new width: the change joins it
            shown.scroll.resize(280, 400);
        }
        if (c.when == When::hiddenAfterWidth) shown.scroll.hide();
        const int before = added.at(1)->height();
        (c.inPart ? added.at(1)->state : added.at(1)->line)->setText(longText);
        if (c.when == When::hidden || c.when == When::hiddenAfterWidth) shown.scroll.show();
        drain();
        ASSERT_TRUE(test::spinUntil([&] { return added.at(1)->height() > before + 20; }));
        drain();
        ASSERT_NO_FATAL_FAILURE(shown.expectStacked());
        EXPECT_EQ(added.at(1)->height(), added.at(1)->heightForWidth(shown.column->width()));
    }
}

// Form cards, whose shadow lies outside their boxes, drawn by the column as a
// plain layout of the page draws them: no shadow cut at the column's sides, at
// its ends, nor where one block of rows ends and the next begins; every card in
// the place the plain layout gives it.
TEST(AppRowColumnTest, CardsShadowsAreDrawnWholeAndTheCardsKeepThePlainLayoutsPlaces) {
    constexpr int kCards = AppRowColumn::kBlock + 3;  // two blocks
    constexpr int kGap = 12;
    const auto cards = [] {
        QList<QWidget*> out;
        for (int i = 0; i < kCards; ++i) {
            auto* card = new AppFormCard;
            card->setFixedHeight(40 + i % 3);
            out << card;
        }
        return out;
    };
    const auto page = [](QWidget& host) {
        auto* box = new QVBoxLayout(&host);
        box->setContentsMargins(16, 8, 16, 8);
        box->setSpacing(0);
        return box;
    };
    QWidget plain;
    QVBoxLayout* plainBox = page(plain);
    plainBox->setSpacing(kGap);
    const QList<QWidget*> plainCards = cards();
    for (QWidget* c : plainCards) plainBox->addWidget(c);
    plainBox->addStretch(1);
    QWidget placed;
    QVBoxLayout* placedBox = page(placed);
    auto* column = new AppRowColumn(&placed);
    column->setSpacing(kGap);
    column->addTo(placedBox, appFormCardShadowRoom());
    placedBox->addStretch(1);
    const QList<QWidget*> placedCards = cards();
    column->appendRows(placedCards);
    ASSERT_EQ(column->blockCount(), 2);
    int tall = 16;
    for (int i = 0; i < kCards; ++i) tall += 40 + i % 3 + (i ? kGap : 0);
    for (QWidget* w : {&plain, &placed}) {
        w->resize(320, tall);
        w->show();
    }
    ASSERT_TRUE(test::spinUntil([&] {
        for (int i = 0; i < kCards; ++i)
            if (placedCards[i]->mapTo(&placed, QPoint()) != plainCards[i]->mapTo(&plain, QPoint()) ||
                placedCards[i]->size() != plainCards[i]->size())
                return false;
        return true;
    })) << "each card where the plain layout puts it";
    const QImage want = plain.grab().toImage();
    const QImage got = placed.grab().toImage();
    ASSERT_EQ(got.size(), want.size());
    const auto [differ, first] = test::differingPixels(got, want);
    EXPECT_EQ(differ, 0) << "pixels drawn otherwise, the first at " << first.x() << "," << first.y();
}

}  // namespace app_row_column_test
}  // namespace zk
