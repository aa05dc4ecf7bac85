// Rows made only in and near the view: a long column holds a screenful of
// rows wherever it is scrolled, each place keeps its row's height, rows alike
// in shape are measured once, and a row holding the focus stays.
#include "widgets/ui/app_lazy_rows.h"

#include "support/pixel_diff.h"
#include "support/test_util.h"
#include "widgets/ui/app_form_card.h"
#include "widgets/ui/app_row_column.h"

#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace zk {
namespace app_lazy_rows_test {

struct List {
    QScrollArea scroll;
    AppRowColumn* column = new AppRowColumn;
    std::shared_ptr<AppLazyHeights> heights = std::make_shared<AppLazyHeights>();
    AppLazyRows* lazy = nullptr;
    int built = 0;  // rows the factories made, to be measured or shown
    static constexpr int kRows = 2000;

    // Every 7th row is 90 px and like no other; the rest 40 or 64 px by shape.
    static int heightOf(int i) { return i % 7 == 0 ? 90 : i % 2 ? 40 : 64; }

    List() {
        column->setSpacing(2);
        scroll.setWidgetResizable(true);
        scroll.setWidget(column);
        QList<QWidget*> rows;
        for (int i = 0; i < kRows; ++i) {
            const QString shape = i % 7 == 0 ? QString() : QString::number(heightOf(i));
            rows << new AppLazyRow(
                [this, i] {
                    ++built;
                    auto* row = new QWidget;
                    row->setObjectName(QStringLiteral("row_%1").arg(i));
                    row->setFixedHeight(heightOf(i));
                    auto* box = new QVBoxLayout(row);
                    box->addWidget(new QLineEdit(row));
                    return row;
                },
                heights, shape);
        }
        column->appendRows(rows);
        lazy = new AppLazyRows(&scroll, column, heights);
        scroll.resize(300, 400);
        scroll.show();
    }
    AppLazyRow* slot(int i) const { return qobject_cast<AppLazyRow*>(column->rowAt(i)); }
    void settle() {
        for (int i = 0; i < 5; ++i) QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
    // The places crossing [top, bottom) in the column have their rows, and none beyond twice the reach is held.
    void expectMadeAround(int top) {
        const int bottom = top + scroll.viewport()->height();
        int made = 0;
        for (int i = 0; i < kRows; ++i) {
            const int y = column->rowTop(i);
            const int h = heightOf(i);
            ASSERT_EQ(slot(i)->height(), h) << "place " << i;
            const bool inView = y + h > top && y < bottom;
            if (inView) ASSERT_TRUE(slot(i)->made() && slot(i)->row()->isVisible()) << "place " << i;
            if (slot(i)->made()) {
                ++made;
                ASSERT_EQ(slot(i)->row()->objectName(), QStringLiteral("row_%1").arg(i));
                ASSERT_EQ(slot(i)->row()->geometry(), slot(i)->rect()) << "place " << i;
                // The one holding the window's focus (its field took it when shown) stays anywhere.
                QWidget* focus = scroll.focusWidget();
                if (focus && slot(i)->row()->isAncestorOf(focus)) continue;
                EXPECT_TRUE(y + h >= top - 2 * AppLazyRows::kAhead && y <= bottom + 2 * AppLazyRows::kAhead) << "place " << i;
            }
        }
        EXPECT_EQ(made, lazy->madeRows());
        EXPECT_LE(made, (400 + 4 * AppLazyRows::kAhead) / 40 + 2);
    }
};

TEST(AppLazyRowsTest, RowsAreMadeOnlyNearTheViewWhereverItIsScrolledAndKeepTheirPlaces) {
    List list;
    ASSERT_TRUE(test::spinUntil([&] { return list.column->height() > 100000; }));
    list.settle();
    // Measured by shape: a row of each shape per width, and each row like no other.
    EXPECT_LT(list.built, List::kRows / 2);
    int top = 0;
    for (int i = 0; i < List::kRows; ++i) {
        ASSERT_EQ(list.column->rowTop(i), top) << "place " << i;
        top += List::heightOf(i) + 2;
    }
    QScrollBar* bar = list.scroll.verticalScrollBar();
    for (const int at : {0, bar->maximum() / 2, bar->maximum(), bar->maximum() / 3, 0}) {
        SCOPED_TRACE(at);
        bar->setValue(at);
        list.settle();
        ASSERT_NO_FATAL_FAILURE(list.expectMadeAround(bar->value()));
    }
}

TEST(AppLazyRowsTest, ARowHoldingTheFocusStaysWhenScrolledFarAway) {
    List list;
    ASSERT_TRUE(test::spinUntil([&] { return list.column->height() > 100000 && list.slot(1)->made(); }));
    list.scroll.activateWindow();
    auto* field = list.slot(1)->row()->findChild<QLineEdit*>();
    ASSERT_NE(field, nullptr);
    field->setFocus();
    ASSERT_TRUE(test::spinUntil([&] { return field->hasFocus(); }));
    QPointer<QLineEdit> kept = field;
    list.scroll.verticalScrollBar()->setValue(list.scroll.verticalScrollBar()->maximum());
    list.settle();
    ASSERT_FALSE(kept.isNull());
    EXPECT_TRUE(list.slot(1)->made());
    EXPECT_FALSE(list.slot(2)->made());
}

// Form cards held with room for their shadow, the gap and the page's insets
// less that room, draw as a plain layout of the cards draws them: the holders
// cut no shadow, and every card stands where the plain layout puts it.
TEST(AppLazyRowsTest, CardsHeldWithRoomDrawTheirShadowsWholeInThePlainLayoutsPlaces) {
    constexpr int kCards = 6;
    constexpr int kGap = 12;
    const QMargins insets(16, 12, 16, 24);
    const QMargins room = appFormCardShadowRoom();
    const auto card = [](int i) {
        auto* c = new AppFormCard;
        c->setFixedHeight(40 + i % 3);
        return c;
    };
    QWidget plain;
    auto* plainBox = new QVBoxLayout(&plain);
    plainBox->setContentsMargins(insets);
    plainBox->setSpacing(kGap);
    QList<QWidget*> plainCards;
    for (int i = 0; i < kCards; ++i) plainBox->addWidget(plainCards.emplaceBack(card(i)));
    plainBox->addStretch(1);

    QWidget held;
    auto* heldBox = new QVBoxLayout(&held);
    heldBox->setContentsMargins(insets - room);
    auto* column = new AppRowColumn;
    column->setSpacing(kGap - room.top() - room.bottom());
    heldBox->addWidget(column);
    heldBox->addStretch(1);
    QList<QWidget*> slots;
    for (int i = 0; i < kCards; ++i) {
        auto* slot = new AppLazyRow([&card, i] { return card(i); });
        slot->setRoom(room);
        slots << slot;
    }
    column->appendRows(slots);
    int tall = insets.top() + insets.bottom();
    for (int i = 0; i < kCards; ++i) tall += 40 + i % 3 + (i ? kGap : 0);
    for (QWidget* w : {&plain, &held}) {
        w->resize(320, tall);
        w->show();
    }
    for (QWidget* slot : slots) qobject_cast<AppLazyRow*>(slot)->make();
    const auto heldCard = [&](int i) { return qobject_cast<AppLazyRow*>(slots[i])->row(); };
    ASSERT_TRUE(test::spinUntil([&] {
        for (int i = 0; i < kCards; ++i)
            if (!heldCard(i) || heldCard(i)->mapTo(&held, QPoint()) != plainCards[i]->mapTo(&plain, QPoint()) ||
                heldCard(i)->size() != plainCards[i]->size())
                return false;
        return true;
    })) << "each card where the plain layout puts it";
    EXPECT_EQ(slots[1]->height(), 41 + room.top() + room.bottom());
    const QImage want = plain.grab().toImage();
    const QImage got = held.grab().toImage();
    ASSERT_EQ(got.size(), want.size());
    const auto [differ, first] = test::differingPixels(got, want);
    EXPECT_EQ(differ, 0) << "pixels drawn otherwise, the first at " << first.x() << "," << first.y();
}

}  // namespace app_lazy_rows_test
}  // namespace zk
