// The kit's search field and filter button, sort toggle, translate bar, wheel
// sheet, form gaps and notice time, driven by object name.
#include "core/keep_captures.h"
#include "support/kit_fakes.h"
#include "support/test_util.h"
#include "widgets/translate_handle.h"
#include "widgets/ui/app_filter_button.h"
#include "widgets/ui/app_search_field.h"
#include "widgets/ui/app_sort_toggle.h"
#include "widgets/ui/app_switch.h"
#include "widgets/ui/app_translate_bar.h"
#include "widgets/ui/date_time_wheel_sheet.h"
#include "widgets/ui/gap_between.h"
#include "widgets/ui/notice_time_text.h"
#include "widgets/ui/overlay/overlay_dialogs.h"
#include "widgets/ui/overlay/overlay_fixture.h"
#include "widgets/ui/wheel_column.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QRegularExpression>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTimeZone>
#include <QToolButton>

#include <gtest/gtest.h>

namespace zk {
namespace {

// The lookup goes by object name on each call and gives null when no child bears it. Callers use
// the result without a check, so renaming the button means changing this string too.
QToolButton* clearButton(const AppSearchField& f) { return f.findChild<QToolButton*>(QStringLiteral("search_clear")); }

// One switch goes through the whole table, and a local flag mirrors the state it should have. Each
// row therefore starts from the state the row before it left.
TEST(AppSwitchTest, PointerAndKeysFlipItAndToggledReportsEachChange) {
    AppSwitch sw(true);
    sw.resize(sw.sizeHint());
    sw.show();
    EXPECT_EQ(sw.objectName(), QStringLiteral("app_switch"));
    EXPECT_TRUE(sw.isChecked());
    EXPECT_EQ(sw.focusPolicy(), Qt::StrongFocus);  // reached with Tab
    QSignalSpy toggled(&sw, &AppSwitch::toggled);

    struct Case {
        const char* how;
        Qt::Key key;  // Qt::Key_unknown: a click
        bool flips;
    } cases[] = {{"click", Qt::Key_unknown, true}, {"space", Qt::Key_Space, true}, {"return", Qt::Key_Return, true},
                 {"enter", Qt::Key_Enter, true},   {"letter", Qt::Key_A, false},     {"tab", Qt::Key_Tab, false}};
    // Not reset per row: the four flipping rows take it true, false, true, false, true. The two
    // keys that do nothing keep it there, so the disabled checks below start from a switch that is
    // on.
    bool on = true;
    for (const auto& c : cases) {
        toggled.clear();
        if (c.key == Qt::Key_unknown) {
            QTest::mouseClick(&sw, Qt::LeftButton);
        } else {
            QTest::keyClick(&sw, c.key);
        }
        if (c.flips) on = !on;
        EXPECT_EQ(sw.isChecked(), on) << c.how;
        // An assertion that stops the test, because the next line reads the first recorded signal
        // and needs one to exist.
        ASSERT_EQ(toggled.size(), c.flips ? 1 : 0) << c.how;
        if (c.flips) EXPECT_EQ(toggled.first().first().toBool(), on) << c.how;
    }

    // Disabled, nothing flips it; setting it from code reports once, and not again for the same value.
    sw.setEnabled(false);
    toggled.clear();
    QTest::mouseClick(&sw, Qt::LeftButton);
    QTest::keyClick(&sw, Qt::Key_Space);
    QTest::keyClick(&sw, Qt::Key_Return);
    // A click from code is refused like the pointer and the keys, whereas setChecked() below still
    // works while the switch is disabled.
    sw.click();
    EXPECT_EQ(sw.isChecked(), on);
    EXPECT_TRUE(toggled.isEmpty());
    // The flag is true here, so both calls pass false. The first changes the state and is
    // reported; the second finds it already false and stays silent.
    sw.setChecked(!on);
    sw.setChecked(!on);
    EXPECT_EQ(toggled.size(), 1);

    // On and off draw differently: the thumb moves to the other end.
    sw.setEnabled(true);
    // Taken after the switch is enabled again, so that the two pictures differ by the on/off state
    // alone and not by a disabled look.
    const QImage a = sw.grab().toImage();
    sw.toggle();
    EXPECT_NE(sw.grab().toImage(), a);
}

TEST(AppSearchFieldTest, ClearButtonFollowsTheText) {
    QStringList changes;
    FocusNode focus;
    int focused = 0;
    QObject frame;  // dies before the locals the lambdas below write, and ends their connections
    QObject::connect(&focus, &FocusNode::focusRequested, &frame, [&] { ++focused; });
    AppSearchFieldArgs args;
    args.onChanged = [&](const QString& t) { changes << t; };
    args.focusNode = &focus;
    AppSearchField field(args);
    field.show();
    QLineEdit* input = field.findChild<QLineEdit*>(QStringLiteral("app_search_input"));
    ASSERT_NE(input, nullptr);
    EXPECT_EQ(input->placeholderText(), QStringLiteral("search"));
    EXPECT_TRUE(clearButton(field)->isHidden());

    // One letter and one backspace take the text from empty to "a" and back, so the button has to
    // react in both directions.
    QTest::keyClick(input, Qt::Key_A);
    EXPECT_FALSE(clearButton(field)->isHidden());
    QTest::keyClick(input, Qt::Key_Backspace);
    EXPECT_TRUE(clearButton(field)->isHidden());

    // The keys arrive one at a time, so this adds two reports, "k" and then "kl", to the list
    // checked below.
    QTest::keyClicks(input, QStringLiteral("kl"));
    clearButton(field)->click();
    EXPECT_EQ(input->text(), QString());
    EXPECT_EQ(field.controller().value(), QString());
    // In order: the typed letter, the backspace, the two keystrokes and the clear. Clearing
    // empties the input and the controller together, yet is reported just once.
    EXPECT_EQ(changes, QStringList({QStringLiteral("a"), QString(), QStringLiteral("k"), QStringLiteral("kl"), QString()}));
    // Typing asks for no focus. The single request comes from the clear button, which hands the
    // keyboard back to the input.
    EXPECT_EQ(focused, 1);
    EXPECT_TRUE(clearButton(field)->isHidden());
}

TEST(AppSearchFieldTest, ReadOnlyAndEndElementsInOrder) {
    // Declared before the field that points to it, so it is destroyed after the field.
    TextController text(QStringLiteral("query"));
    AppSearchFieldArgs ro;
    ro.controller = &text;
    ro.readOnly = true;
    int taps = 0;
    ro.onTap = [&] { ++taps; };
    AppSearchField readOnly(ro);
    readOnly.show();
    EXPECT_TRUE(clearButton(readOnly)->isHidden());  // even with text
    EXPECT_EQ(readOnly.input()->text(), QStringLiteral("query"));
    // The click is addressed to the field itself, not to the line edit inside it, and must still
    // count as exactly one tap.
    QTest::mouseClick(&readOnly, Qt::LeftButton, {}, QPoint(60, 19));
    EXPECT_EQ(taps, 1);

    AppSearchFieldArgs onlyFilter;
    int filters = 0;
    onlyFilter.onFilter = [&] { ++filters; };
    AppSearchField filterOnly(onlyFilter);
    filterOnly.show();
    EXPECT_TRUE(clearButton(filterOnly)->isHidden());
    auto* filter = filterOnly.findChild<AppFilterButton*>(QStringLiteral("search_filter"));
    ASSERT_NE(filter, nullptr);
    EXPECT_TRUE(filter->isVisible());
    filter->click();
    EXPECT_EQ(filters, 1);

    AppSearchFieldArgs all;
    all.initialText = QStringLiteral("x");
    // Created without a parent. Once it sits in the field's layout, as checked below, it is a
    // child of a widget in the field and is deleted along with it.
    all.trailing = new QLabel(QStringLiteral("T"));
    all.trailing->setObjectName(QStringLiteral("page_trailing"));
    all.onFilter = [] {};
    all.filterCount = 2;
    AppSearchField three(all);
    three.show();
    // The row is reached through the clear button's parent, so the check also requires all three
    // end elements to share one layout. A hidden widget would still hold its place in the count.
    auto* ends = clearButton(three)->parentWidget()->layout();
    ASSERT_EQ(ends->count(), 3);
    EXPECT_EQ(ends->itemAt(0)->widget()->objectName(), QStringLiteral("search_clear"));
    EXPECT_EQ(ends->itemAt(1)->widget()->objectName(), QStringLiteral("page_trailing"));
    EXPECT_EQ(ends->itemAt(2)->widget()->objectName(), QStringLiteral("search_filter"));
    // The initial text alone brings the button out; no keystroke or change report is needed.
    EXPECT_FALSE(clearButton(three)->isHidden());
}

TEST(AppSearchFieldTest, FollowsAReplacedController) {
    // Both controllers are declared before the field, so whichever one it points to at the end is
    // still alive when the field is destroyed.
    TextController first;
    TextController second;
    AppSearchFieldArgs args;
    args.controller = &first;
    AppSearchField field(args);
    field.show();
    field.setController(&second);
    // Written after the switch on purpose: if the field still listened to this controller, the
    // clear button would appear.
    first.setText(QStringLiteral("old"));
    EXPECT_TRUE(clearButton(field)->isHidden());  // the old controller no longer counts
    second.setText(QStringLiteral("new"));
    EXPECT_FALSE(clearButton(field)->isHidden());
    EXPECT_EQ(field.input()->text(), QStringLiteral("new"));
    // The key lands after the last letter, turning "new" into "news" in the controller now in
    // force. The first one keeps "old", so edits do not leak back to it.
    QTest::keyClick(field.input(), Qt::Key_S);
    EXPECT_EQ(second.value(), QStringLiteral("news"));
    EXPECT_EQ(first.value(), QStringLiteral("old"));

    field.setController(nullptr);  // back to its own, which kept no text
    EXPECT_TRUE(clearButton(field)->isHidden());
}

TEST(AppSearchFieldTest, FormattersFilterTypedAndPastedText) {
    QStringList changes;
    AppSearchFieldArgs args;
    // The pattern matches a single digit and is applied to the text piece by piece: of a pasted
    // "2b<3" the 2 and the 3 survive, rather than the whole paste being refused.
    args.inputFormatters = {allowFormatter(QRegularExpression(QStringLiteral("[0-9]")))};
    args.onChanged = [&](const QString& t) { changes << t; };
    AppSearchField field(args);
    field.show();
    QTest::keyClicks(field.input(), QStringLiteral("1a"));
    // The paste lands behind the "1" already typed, giving "123". It counts as one change, so the
    // report goes from "1" straight to "123" without a "12" between them.
    QGuiApplication::clipboard()->setText(QStringLiteral("2b<3"));
    field.input()->paste();
    EXPECT_EQ(field.input()->text(), QStringLiteral("123"));
    EXPECT_EQ(field.controller().value(), QStringLiteral("123"));
    // A refused character reports nothing.
    EXPECT_EQ(changes, QStringList({QStringLiteral("1"), QStringLiteral("123")}));

    // The page search box reports every keystroke at once, inside its 16 / 8 padding.
    QStringList typed;
    // The caller owns the returned box. It is declared after the list its callback writes to, so
    // it is destroyed first.
    std::unique_ptr<QWidget> box(AppSearchField::pageBox(QStringLiteral("contacts_search"),
                                                         [&](const QString& t) { typed << t; }));
    box->show();
    auto* pageField = box->findChild<AppSearchField*>(QStringLiteral("app_search_field"));
    ASSERT_NE(pageField, nullptr);
    EXPECT_EQ(pageField->geometry().topLeft(), QPoint(16, 8));
    EXPECT_EQ(pageField->input()->placeholderText(), QStringLiteral("contacts_search"));
    QTest::keyClicks(pageField->input(), QStringLiteral("ab"));
    EXPECT_EQ(typed, QStringList({QStringLiteral("a"), QStringLiteral("ab")}));
}

// An absent badge and an empty one are different results: nullopt means nothing is shown, while an
// empty string is a badge without a number, as the compact form has for a count of 3. A count of
// -1 behaves like 0, in both badge and tooltip.
TEST(AppFilterButtonTest, BadgeAndTooltip) {
    struct Case {
        int count;
        bool compact;
        std::optional<QString> badge;
        const char* tooltip;
    } cases[] = {
        {0, false, std::nullopt, "filter_title"},
        {3, false, QStringLiteral("3"), "filter_active"},
        {3, true, QString(), "filter_active"},
        {-1, true, std::nullopt, "filter_title"},
    };
    for (const auto& c : cases) {
        AppFilterButton b(c.count, {}, c.compact);
        EXPECT_EQ(b.badgeText(), c.badge) << c.count << c.compact;
        EXPECT_EQ(b.toolTip(), QString::fromUtf8(c.tooltip));
        EXPECT_EQ(b.objectName(), QStringLiteral("search_filter"));
    }
}

// Only the offered orders get a button. A tap is a request to the page and does not move the
// selection by itself.
TEST(AppSortToggleTest, ShowsOfferedOrdersAndReportsTaps) {
    QStringList reported;
    std::unique_ptr<AppSortToggle> toggle(AppSortToggle::of([&](const QString& o) { reported << o; },
                                                            {QStringLiteral("hot"), QStringLiteral("latest")},
                                                            QStringLiteral("hot")));
    toggle->show();
    auto* latest = toggle->findChild<QPushButton*>(QStringLiteral("sort-latest"));
    auto* hot = toggle->findChild<QPushButton*>(QStringLiteral("sort-hot"));
    ASSERT_TRUE(latest && hot);
    EXPECT_EQ(toggle->findChild<QPushButton*>(QStringLiteral("sort-useful")), nullptr);
    EXPECT_LT(latest->x(), hot->x());  // fixed order, not the offered one
    EXPECT_EQ(latest->text(), QStringLiteral("sort_latest"));
    EXPECT_TRUE(hot->isChecked());
    EXPECT_TRUE(hot->font().bold());

    hot->click();  // the order in force
    EXPECT_TRUE(reported.isEmpty());
    EXPECT_TRUE(hot->isChecked());
    latest->click();
    EXPECT_EQ(reported, QStringList{QStringLiteral("latest")});
    EXPECT_FALSE(latest->isChecked());  // the page decides; until then the look stays

    // Read before the toggle is narrowed, as the size to compare with. A font sized in pixels
    // reports -1 here, so the comparison needs the button's font to be sized in points.
    const qreal full = latest->font().pointSizeF();
    toggle->resize(toggle->sizeHint().width() / 2, toggle->height());
    EXPECT_LT(latest->font().pointSizeF(), full);  // shrinks instead of wrapping
}

TEST(AppTranslateBarTest, FollowsTheHandle) {
    test::FakeTranslateService service;
    service.answer = QMap<QString, QString>{{QStringLiteral("body"), QStringLiteral("Hello")}};
    // Holds the service's answer back so that the busy state can be examined; without it the
    // translation could finish before the checks run.
    service.gate.held = true;
    TranslateHandle handle(TranslateHandle::news, QStringLiteral("1"), &service);
    // The bar keeps to a handle it does not own here; the handle and the service are declared
    // earlier and so outlive it.
    AppTranslateBar bar(&handle);
    bar.show();
    auto* text = bar.findChild<QLabel*>(QStringLiteral("app-translate-text"));
    auto* action = bar.findChild<QPushButton*>(QStringLiteral("app-translate-action"));
    ASSERT_TRUE(text && action);
    EXPECT_EQ(text->textFormat(), Qt::PlainText);
    EXPECT_EQ(text->text(), QStringLiteral("translate_offer"));
    EXPECT_EQ(action->text(), QStringLiteral("translate_action"));
    ASSERT_TRUE(test::spinUntil([&] { return handle.restoreTried(); }));  // restored once, after building

    action->click();
    EXPECT_EQ(text->text(), QStringLiteral("translate_busy"));
    EXPECT_TRUE(action->isHidden());
    service.gate.release();
    ASSERT_TRUE(test::spinUntil([&] { return handle.showing().get(); }));
    EXPECT_EQ(text->text(), QStringLiteral("translate_done"));
    EXPECT_EQ(action->text(), QStringLiteral("translate_show_original"));
    // With the translation showing, the same button leads back to the original text.
    action->click();
    EXPECT_EQ(text->text(), QStringLiteral("translate_offer"));
    // Counted over the whole test: neither the restore attempt nor going back to the original adds
    // a fetch.
    EXPECT_EQ(service.fetches, 1);
}

class WheelSheetTest : public overlay_test::OverlayFixture {};

// Columns are moved by index or key, and the read-out must follow at each step, including where a
// move changes another column's length or runs into the maximum.
TEST_F(WheelSheetTest, ReadOutFollowsTheColumns) {
    WheelSheetArgs args;
    args.mode = WheelMode::dateTime;
    args.initial = QDateTime(QDate(2024, 3, 7), QTime(9, 5), Qt::LocalTime);
    args.maximum = QDateTime(QDate(2024, 12, 31), QTime(23, 0), Qt::LocalTime);
    DateTimeWheelSheet sheet(WheelSheetSetup::prepare(args, QDateTime::currentDateTime()), {});
    auto* readout = sheet.findChild<QLabel*>(QStringLiteral("wheel_readout"));
    EXPECT_EQ(readout->text(), QStringLiteral("2024-03-07 09:05"));
    // Hours count from zero, so the index equals the hour. Months and days start at one, so index
    // 1 is February and index 30 is the 31st.
    sheet.column(QStringLiteral("wheel_hour"))->setIndex(17, true);
    EXPECT_EQ(readout->text(), QStringLiteral("2024-03-07 17:05"));
    sheet.column(QStringLiteral("wheel_month"))->setIndex(1, true);  // February: 29 days in 2024
    EXPECT_EQ(sheet.column(QStringLiteral("wheel_day"))->items().size(), 29);
    QTest::keyClick(sheet.column(QStringLiteral("wheel_month")), Qt::Key_PageDown);
    QTest::keyClick(sheet.column(QStringLiteral("wheel_month")), Qt::Key_PageDown);  // past the maximum's month
    EXPECT_EQ(readout->text(), QStringLiteral("2024-12-07 17:05"));
    sheet.column(QStringLiteral("wheel_day"))->setIndex(30, true);
    // With the minutes still at 05 this would be 23:05, five minutes past the maximum, so the
    // value is pulled back to 23:00.
    sheet.column(QStringLiteral("wheel_hour"))->setIndex(23, true);
    EXPECT_EQ(readout->text(), QStringLiteral("2024-12-31 23:00"));  // held at the maximum

    WheelSheetArgs d;
    d.mode = WheelMode::duration;
    // 3725 seconds are 62 minutes and 5 seconds; the minutes run past 59 instead of turning into
    // an hour. Setting the seconds to 0 leaves 62 * 60 = 3720.
    d.initialDurationSec = 3725;
    DateTimeWheelSheet dur(WheelSheetSetup::prepare(d, QDateTime::currentDateTime()), {});
    EXPECT_EQ(dur.findChild<QLabel*>(QStringLiteral("wheel_readout"))->text(), QStringLiteral("62:05"));
    dur.column(QStringLiteral("wheel_seconds"))->setIndex(0, true);
    EXPECT_EQ(dur.state().duration().get(), 3720);
}

// The action is paused on a signal, so the test chooses when it ends. Three rounds follow:
// refused, allowed with another layer on top, and allowed with the sheet on top. Only the last
// closes the sheet.
TEST_F(WheelSheetTest, ConfirmClosesOnlyWhenAllowedAndOnTop) {
    RxNotifier gate;
    bool answer = false;
    std::optional<WheelValue> got;
    WheelSheetArgs args;
    args.title = QStringLiteral("<b>Pick</b>");
    args.mode = WheelMode::date;
    // The late time of day is deliberate: in date mode the confirmed value must come back as
    // midnight of the same day.
    args.initial = QDateTime(QDate(2024, 3, 7), QTime(23, 59, 59), Qt::LocalTime);
    // A coroutine lambda's captures live in the lambda object, not in the coroutine's frame, so
    // that object has to last until the action resumes and reads the answer. The locals captured
    // by reference must last as long.
    args.onConfirm = keepCaptures([&](WheelValue v) -> QCoro::Task<bool> {
        got = v;
        co_await qCoro(&gate, &RxNotifier::changed);
        co_return answer;
    });
    auto shown = showDateTimeWheel(args);
    ASSERT_TRUE(m_host->hasOverlay());
    auto* sheet = m_host->top()->findChild<DateTimeWheelSheet*>(QStringLiteral("wheel_sheet"));
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->findChild<QLabel*>(QStringLiteral("wheel_title"))->textFormat(), Qt::PlainText);
    auto* confirm = sheet->findChild<QPushButton*>(QStringLiteral("wheel_confirm"));
    auto* close = sheet->findChild<QPushButton*>(QStringLiteral("wheel_close"));
    EXPECT_EQ(confirm->text(), QStringLiteral("confirm"));

    confirm->click();
    EXPECT_FALSE(confirm->isEnabled());
    EXPECT_FALSE(close->isEnabled());
    // The signal is not stored for later, so the click above must already have run the action up
    // to its wait. Emitted any earlier, it would be missed and the action would stay paused.
    Q_EMIT gate.changed();
    ASSERT_TRUE(test::spinUntil([&] { return confirm->isEnabled(); }));  // false: stays open
    EXPECT_EQ(got, (WheelValue{QDateTime(QDate(2024, 3, 7), QTime(0, 0), Qt::LocalTime), std::nullopt}));
    ASSERT_TRUE(m_host->hasOverlay());

    answer = true;
    confirm->click();
    auto other = new QLabel(QStringLiteral("on top"));
    m_host->push(other);  // another layer opened while the action ran
    Q_EMIT gate.changed();
    // Waits for the action to finish before looking at the layers; checked sooner, the sheet would
    // be open simply because nothing had been decided yet.
    ASSERT_TRUE(test::spinUntil([&] { return !sheet->state().busy().get(); }));
    EXPECT_EQ(m_host->top()->content(), other);  // not closed in its place
    // Removes the label so that the sheet is on top again. The answer is still true, so the next
    // confirm closes it.
    m_host->closeTop();
    confirm->click();
    Q_EMIT gate.changed();
    // Waits until the call that opened the sheet has completed, which also keeps the captured
    // locals alive for as long as the action needs them.
    test::await(std::move(shown));
    EXPECT_FALSE(m_host->hasOverlay());
}

TEST_F(WheelSheetTest, NarrowSheetScrollsTheWheelSideways) {
    WheelSheetArgs args;
    args.mode = WheelMode::date;
    DateTimeWheelSheet sheet(WheelSheetSetup::prepare(args, QDateTime::currentDateTime()), {});
    // Thirty pixels narrower than the 280 the wheel needs: the content must keep its width and the
    // scroll bar must get a range, instead of the columns being squeezed.
    sheet.resize(250, 420);
    sheet.show();
    QApplication::processEvents();
    auto* area = sheet.findChild<QScrollArea*>(QStringLiteral("wheel_area"));
    EXPECT_EQ(sheet.wheelMinWidth(), 280);
    EXPECT_GE(area->widget()->width(), 280);
    EXPECT_GT(area->horizontalScrollBar()->maximum(), 0);
}

TEST(FormGapsTest, GapsBetweenNeighboursOnly) {
    QWidget a, b, c;
    const QList<QWidget*> out = gapBetween({&a, &b, &c}, 12);
    ASSERT_EQ(out.size(), 5);
    EXPECT_EQ(out[0], &a);
    EXPECT_EQ(out[1]->maximumHeight(), 12);
    EXPECT_EQ(out[2], &b);
    EXPECT_EQ(out[3]->minimumHeight(), 12);
    EXPECT_EQ(out[4], &c);
    // The gap widgets are created by the call and have no parent here, so the test deletes them.
    // The other three entries are the stack widgets passed in.
    delete out[1];
    delete out[3];
    // No widgets give no gaps, and a single widget comes back alone, since a gap needs a neighbour
    // on both sides.
    EXPECT_TRUE(gapBetween({}).isEmpty());
    EXPECT_EQ(gapBetween({&a}), QList<QWidget*>{&a});
}

TEST(NoticeTimeTextTest, DateAloneWhenTheTimeDoesNotFit) {
    // A fixed offset of eight hours, so the expected texts do not depend on the machine's time
    // zone.
    const QTimeZone zone(8 * 3600);
    const TimeBasis basis{QDateTime(QDate(2024, 3, 7), QTime(12, 0), zone), zone};
    // Only 12 hours and 1 minute before the basis time, yet on the previous calendar day. The date
    // must appear, so the day decides and not the time elapsed.
    const qint64 yesterday = QDateTime(QDate(2024, 3, 6), QTime(23, 59), zone).toSecsSinceEpoch();
    NoticeTimeText text;
    text.setSeconds(yesterday, basis);
    text.resize(400, 20);
    text.show();
    EXPECT_EQ(text.text(), QStringLiteral("03-06 23:59"));
    // Room for the date and the first digit of the hour: enough for "03-06", too little for "03-06
    // 23:59". Measuring with the label's own font keeps this true whatever font is in use.
    text.resize(text.fontMetrics().horizontalAdvance(QStringLiteral("03-06 2")), 20);
    EXPECT_EQ(text.text(), QStringLiteral("03-06"));
    EXPECT_EQ(text.textFormat(), Qt::PlainText);

    // A width fixed before the label is first shown is honoured too.
    NoticeTimeText narrow;
    narrow.setSeconds(yesterday, basis);
    narrow.setFixedWidth(text.width());
    narrow.show();
    EXPECT_EQ(narrow.text(), QStringLiteral("03-06"));

    // A time of today has no shorter form: it stays whole and is drawn smaller.
    const qint64 today = QDateTime(QDate(2024, 3, 7), QTime(9, 5), zone).toSecsSinceEpoch();
    NoticeTimeText tight;
    tight.setSeconds(today, basis);
    // Room for four of the five characters, so the text has to shrink a little, but nowhere near
    // to half its size.
    tight.setFixedWidth(tight.fontMetrics().horizontalAdvance(QStringLiteral("09:0")));
    tight.show();
    EXPECT_EQ(tight.text(), QStringLiteral("09:05"));
    EXPECT_LT(tight.shownScale(), 1.0);
    EXPECT_GT(tight.shownScale(), 0.5);
    // The scale is worked out again when the width changes, so a label that was once tight returns
    // to full size.
    tight.setFixedWidth(400);
    EXPECT_EQ(tight.shownScale(), 1.0);
}

}  // namespace
}  // namespace zk
