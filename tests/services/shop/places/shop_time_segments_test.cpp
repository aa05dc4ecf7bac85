// The segments editor: its rows, marks and notes, and the lists it hands on
// after an add, an edit and a delete, with the picker scripted.
#include "services/shop/places/ui/shop_time_segments.h"

#include "core/ready_task.h"
#include "widgets/ui/app_record_row.h"

#include <QCoreApplication>
#include <QLabel>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace zk::test {

namespace {

// Scripts the editor's picker and records what the editor hands on, so a test can press a widget
// or call a method and then compare whole lists. Times are minutes from midnight, and an end above
// 1440 runs into the next day: 1560 is 02:00. The callbacks capture this, so an Editor must
// outlive the widgets it makes. Parts of the widget are found by object name, built from the key
// prefix, the role and the row's index.
struct Editor {
    std::optional<ShopSeg> answer;  // what the picker gives
    QList<std::optional<ShopSeg>> asked;
    std::optional<QList<ShopSeg>> changed;

    std::unique_ptr<ShopTimeSegments> make(QList<ShopSeg> segs, QList<ShopSeg> previous = {}, bool enabled = true) {
        return std::make_unique<ShopTimeSegments>(ShopTimeSegmentsArgs{
            .segments = std::move(segs),
            .onChanged = [this](QList<ShopSeg> next) { changed = std::move(next); },
            .previousDay = std::move(previous),
            .enabled = enabled,
            .keyPrefix = "h",
            .pick = [this](std::optional<ShopSeg> from) {
                // Empty for an add, the row's present segment for an edit. The task returned is
                // already complete, so a change can be checked straight after the key press.
                asked.append(from);
                return readyTask(answer);
            }});
    }
};

// findChild gives null for a name that does not exist, so EXPECT_FALSE on the result means the
// part was never built, not that it is hidden.
template <typename W = QWidget>
W* part(const QWidget& editor, const QString& name) {
    return editor.findChild<W*>(name);
}

}  // namespace

TEST(ShopTimeSegmentsTest, SegmentFromTwoTimes) {
    // An end that is not after the start moves to the next day: 120 + 1440 = 1560. Equal times
    // therefore make a full day, 540 + 1440 = 1980.
    EXPECT_EQ(shopSegFrom(1320, 120), (ShopSeg{1320, 1560}));
    EXPECT_EQ(shopSegFrom(540, 540), (ShopSeg{540, 1980}));
    EXPECT_EQ(shopSegFrom(540, 720), (ShopSeg{540, 720}));
}

TEST(ShopTimeSegmentsTest, RowsMarksAndNotes) {
    Editor e;
    auto editor = e.make({{540, 750}, {720, 1080}, {1080, 1440}}, {{1320, 1560}});
    EXPECT_EQ(part<QLabel>(*editor, "h_text_0")->text(), shopSegText({540, 750}));
    // 09:00-12:30 and 12:00-18:00 clash; 18:00-24:00 only touches.
    EXPECT_TRUE(part(*editor, "h_err_0"));
    EXPECT_TRUE(part(*editor, "h_err_1"));
    EXPECT_FALSE(part(*editor, "h_err_2"));
    EXPECT_FALSE(part(*editor, "h_next_2"));  // ends at 00:00, still the same day
    EXPECT_EQ(part<QLabel>(*editor, "h_text_2")->text(), shopSegText({1080, 1440}));
    EXPECT_TRUE(part(*editor, "h_add"));
    EXPECT_FALSE(part(*editor, "h_full"));

    // The previous day's 1320 to 1560 reaches 1560 - 1440 = 120 into this day. The row starting at
    // 60 falls inside that and is marked; the one starting at 120 only touches it. Four rows are
    // also the limit, so the full note takes the place of the add button.
    auto spill = e.make({{60, 120}, {120, 180}, {1320, 1560}, {200, 300}}, {{1320, 1560}});
    EXPECT_TRUE(part(*spill, "h_err_0"));   // starts at 01:00, before the night before ends
    EXPECT_FALSE(part(*spill, "h_err_1"));  // starts at 02:00
    EXPECT_TRUE(part(*spill, "h_next_2"));
    EXPECT_FALSE(part(*spill, "h_add"));
    EXPECT_TRUE(part(*spill, "h_full"));
    // Called directly, past the missing button, add still has to stop at the limit without opening
    // the picker.
    spill->add();
    EXPECT_TRUE(e.asked.isEmpty());
}

TEST(ShopTimeSegmentsTest, AddSortsAndEditKeepsItsPlace) {
    Editor e;
    e.answer = shopSegFrom(1320, 120);
    auto editor = e.make({{540, 720}, {1380, 1400}});
    QTest::keyClick(part(*editor, "h_add"), Qt::Key_Return);
    ASSERT_EQ(e.asked.size(), 1);
    EXPECT_FALSE(e.asked[0]);
    // The new segment is placed by its start, between 540 and 1380. It overlaps the 1380 row and
    // is handed on all the same: a clash is marked, not refused.
    EXPECT_EQ(e.changed, (QList<ShopSeg>{{540, 720}, {1320, 1560}, {1380, 1400}}));

    e.changed.reset();
    e.answer = ShopSeg{1200, 1260};
    QTest::keyClick(part(*editor, "h_row_0"), Qt::Key_Return);
    EXPECT_EQ(e.asked.last(), (ShopSeg{540, 720}));
    // The segment added above is absent, because reporting a change does not alter the editor's
    // own rows. It goes on from the segments it was made with.
    EXPECT_EQ(e.changed, (QList<ShopSeg>{{1200, 1260}, {1380, 1400}}));

    e.changed.reset();
    e.answer.reset();  // backed out of a wheel
    editor->editRow(1);
    // With no answer from the picker, neither the edit nor the add reports a list, not even an
    // unchanged one.
    editor->add();
    EXPECT_FALSE(e.changed);

    part<QToolButton>(*editor, "h_del_0")->click();
    EXPECT_EQ(e.changed, (QList<ShopSeg>{{1380, 1400}}));
}

TEST(ShopTimeSegmentsTest, DisabledShowsButDoesNothing) {
    Editor e;
    e.answer = ShopSeg{0, 60};
    auto editor = e.make({{540, 750}, {720, 1080}}, {}, false);
    EXPECT_TRUE(part(*editor, "h_err_0"));
    EXPECT_FALSE(part<QToolButton>(*editor, "h_del_0")->isEnabled());
    EXPECT_FALSE(part(*editor, "h_add")->isEnabled());
    QTest::keyClick(part(*editor, "h_row_0"), Qt::Key_Return);
    QTest::keyClick(part(*editor, "h_add"), Qt::Key_Return);
    // No widget stands between this call and the row, so the method itself has to honour the
    // disabled state.
    editor->deleteRow(0);
    EXPECT_TRUE(e.asked.isEmpty());
    EXPECT_FALSE(e.changed);
}

TEST(ShopTimeSegmentsTest, ARowTooNarrowShrinksItsTimesOntoOneLine) {
    Editor e;
    auto editor = e.make({{1320, 1560}});
    editor->resize(400, 200);
    editor->show();
    auto* text = part<QLabel>(*editor, "h_text_0");
    ASSERT_TRUE(text);
    QTRY_VERIFY(text->isVisible());
    const qreal full = text->font().pointSizeF();
    EXPECT_LE(text->fontMetrics().horizontalAdvance(text->text()), text->width());
    // Narrower than the times at full size: the whole text stays, in smaller type.
    const int needed = text->fontMetrics().horizontalAdvance(text->text());
    // Narrows in small steps until the label is slimmer than the text at full size. The events are
    // processed so that layout and font can follow each step, and the lower bound of 60 ends the
    // loop if that never happens; the ASSERT_LT after it tells the two endings apart.
    for (int w = 400; w > 60 && text->width() >= needed; w -= 8) {
        editor->resize(w, 200);
        QCoreApplication::processEvents();
    }
    ASSERT_LT(text->width(), needed);
    EXPECT_LT(text->font().pointSizeF(), full);
    EXPECT_EQ(text->text(), shopSegText({1320, 1560}));
    EXPECT_LE(text->fontMetrics().horizontalAdvance(text->text()), text->width());
    // Room again: back to the full size.
    editor->resize(400, 200);
    // Waits, because the wider layout and the larger font may arrive only through the event loop.
    QTRY_COMPARE(text->font().pointSizeF(), full);
}

}  // namespace zk::test
