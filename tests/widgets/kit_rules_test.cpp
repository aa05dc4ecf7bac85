// The kit's small rules: per-language names, wheel values and the wheel
// sheet's confirm, notice times, sort words and the filter sheet's taps and sizes.
#include "core/keep_captures.h"
#include "core/rx.h"
#include "core/text/time_format.h"
#include "support/test_util.h"
#include "widgets/date_time_wheel.h"
#include "widgets/filter_sheet_rules.h"
#include "widgets/form_field_controller.h"
#include "widgets/text_input_formatter.h"
#include "widgets/lang_names.h"
#include "widgets/sort_toggle.h"

#include <QTimeZone>

#include <qcoro/qcorosignal.h>

#include <gtest/gtest.h>

#include <stdexcept>

namespace zk {
namespace {

// Pins the rules behind small form and sheet widgets by calling them directly, with no view built.
// Most tests run a table of inputs through one function and print the row's label or input on a
// mismatch. The wheel and filter sheets are driven through their state objects instead: a setup
// step normalises the arguments, edits change a draft value, and confirm or dismiss ends the
// sheet. The tests share no state, just two helpers that build local times and strings of emoji.
QDateTime local(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) {
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s), Qt::LocalTime);
}

// One emoji is one code point but two UTF-16 units, so emoji(64) has a QString size of 128. That
// gap is what lets a limit of 64 show which unit it counts in.
QString emoji(int count) {
    QString s;
    for (int i = 0; i < count; ++i) s += QString::fromUtf8("\xF0\x9F\x98\x80");
    return s;
}

// The first list holds " en " and "en", which become one entry once trimmed. "default" and the
// empty string are dropped, and zh moves to the front although it came third.
TEST(LangNamesTest, OrdersAndCompactsInputs) {
    EXPECT_EQ(orderLangNames({QStringLiteral(" en "), QStringLiteral("default"), QStringLiteral("zh"), QString(),
                              QStringLiteral("en"), QStringLiteral("ms")}),
              QStringList({QStringLiteral("zh"), QStringLiteral("en"), QStringLiteral("ms")}));
    // An empty list still yields zh, so a caller has at least one language to show.
    EXPECT_EQ(orderLangNames({}), QStringList{QStringLiteral("zh")});

    // Compacting trims the values and drops those left blank, so en disappears here. Keys are not
    // trimmed: " ms " keeps its spaces in the result, and a lookup for "ms" would miss it.
    const LangNames names{{QStringLiteral("zh"), QStringLiteral(" 名字 ")},
                          {QStringLiteral("en"), QStringLiteral("   ")},
                          {QStringLiteral(" ms "), QStringLiteral("nama ")}};
    const LangNames expected{{QStringLiteral("zh"), QStringLiteral("名字")}, {QStringLiteral(" ms "), QStringLiteral("nama")}};
    EXPECT_EQ(compactLangNames(names), expected);
}

// A name set needs a zh text that is not blank, while other languages may be blank and are then
// skipped. Texts are trimmed before the character check, so tabs at the ends pass and a tab inside
// is "bad". Length counts code points: 64 emoji pass although they take 128 UTF-16 units, and 65
// fail.
TEST(LangNamesTest, ValidationTable) {
    const QString zh = QStringLiteral("zh");
    const QString en = QStringLiteral("en");
    const QString ms = QStringLiteral("ms");
    // The two mixed rows fix which error wins when two languages fail. With en too long and ms
    // holding a brace the answer is "long"; with the faults swapped it is "bad". So the first
    // failing language decides, not a ranking of the error kinds.
    struct Case {
        const char* what;
        LangNames names;
        std::optional<QString> error;
    } cases[] = {
        {"only en", {{en, QStringLiteral("Name")}}, QStringLiteral("required")},
        {"blank zh", {{zh, QStringLiteral("  ")}, {en, QStringLiteral("Name")}}, QStringLiteral("required")},
        {"forbidden char", {{zh, QStringLiteral("a<b")}}, QStringLiteral("bad")},
        {"backtick", {{zh, QStringLiteral("a`b")}}, QStringLiteral("bad")},
        {"65 emoji", {{zh, emoji(65)}}, QStringLiteral("long")},
        {"64 emoji", {{zh, emoji(64)}}, std::nullopt},
        {"tab inside", {{zh, QStringLiteral("a\tb")}}, QStringLiteral("bad")},
        {"DEL inside", {{zh, QStringLiteral("a") + QChar(127) + QStringLiteral("b")}}, QStringLiteral("bad")},
        {"tab at the ends", {{zh, QStringLiteral("\tab\t")}}, std::nullopt},
        {"long before bad", {{zh, QStringLiteral("ok")}, {en, emoji(65)}, {ms, QStringLiteral("{")}}, QStringLiteral("long")},
        {"bad before long", {{zh, QStringLiteral("ok")}, {en, QStringLiteral("{")}, {ms, emoji(65)}}, QStringLiteral("bad")},
        {"blank others skipped", {{zh, QStringLiteral("ok")}, {en, QStringLiteral("  ")}}, std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(langNamesError(c.names), c.error) << c.what;
}

// The rows walk down the order of preference: the exact locale key, then a key with the same base
// language, then zh, then some text that is not blank. For en_US the key "en_US" beats "en", and
// "en_GB" still serves when neither is there. The old code iw has to find a name stored under he.
// Without a locale zh wins over en, and an empty map gives an empty string.
TEST(LangNamesTest, PicksTheNameOfTheLocale) {
    const QString zh = QStringLiteral("zh");
    struct Case {
        const char* what;
        QString locale;
        LangNames names;
        QString shown;
    } cases[] = {
        {"same base language", QStringLiteral("en_US"), {{zh, QStringLiteral("中")}, {QStringLiteral("en_GB"), QStringLiteral("Colour")}}, QStringLiteral("Colour")},
        {"other language falls back to zh", QStringLiteral("en_US"), {{zh, QStringLiteral(" 中 ")}, {QStringLiteral("fr"), QStringLiteral("Bonjour")}}, QStringLiteral("中")},
        {"first non-blank", QStringLiteral("en_US"), {{QStringLiteral("fr"), QStringLiteral("  ")}, {QStringLiteral("de"), QStringLiteral("Hallo")}}, QStringLiteral("Hallo")},
        {"exact key first", QStringLiteral("en_US"), {{QStringLiteral("en"), QStringLiteral("Plain")}, {QStringLiteral("en_US"), QStringLiteral("US")}}, QStringLiteral("US")},
        {"outdated subtag", QStringLiteral("iw_IL"), {{zh, QStringLiteral("中")}, {QStringLiteral("he"), QStringLiteral("שלום")}}, QStringLiteral("שלום")},
        {"no locale", QString(), {{QStringLiteral("en"), QStringLiteral("E")}, {zh, QStringLiteral("中")}}, QStringLiteral("中")},
        {"empty map", QStringLiteral("en_US"), {}, QString()},
    };
    for (const auto& c : cases) EXPECT_EQ(pickLangName(c.names, c.locale), c.shown) << c.what;
}

// Each mode cuts a time to what its wheels can show: date mode goes back to midnight and time mode
// drops the seconds. Duration mode does not use the date-time, so it comes back unchanged.
TEST(DateTimeWheelTest, NormalisesBoundsAndFormats) {
    EXPECT_EQ(DateTimeWheel::normalize(WheelMode::date, local(2024, 3, 7, 23, 59, 59)), local(2024, 3, 7));
    EXPECT_EQ(DateTimeWheel::normalize(WheelMode::time, local(2024, 3, 7, 10, 30, 45)), local(2024, 3, 7, 10, 30));
    EXPECT_EQ(DateTimeWheel::normalize(WheelMode::duration, local(2024, 3, 7, 10, 30, 45)), local(2024, 3, 7, 10, 30, 45));

    // Durations are held between 0 and 86,399 seconds, one second short of a day. 25 hours is
    // 90,000 seconds and comes down to the upper end, and -5 goes up to 0.
    struct Dur {
        qint64 in, out;
    } durations[] = {{-5, 0}, {25 * 3600, 86'399}, {86'399, 86'399}, {90, 90}};
    for (const auto& d : durations) EXPECT_EQ(DateTimeWheel::normalizeDuration(d.in), d.out) << d.in;

    // The year is padded to four digits, so 987 becomes 0987 and the date texts keep one width.
    EXPECT_EQ(DateTimeWheel::formatDate(local(987, 1, 2)), QStringLiteral("0987-01-02"));
    EXPECT_EQ(DateTimeWheel::formatTime(local(2024, 3, 7, 9, 5)), QStringLiteral("09:05"));
    EXPECT_EQ(DateTimeWheel::formatDateTime(local(2024, 3, 7, 9, 5)), QStringLiteral("2024-03-07 09:05"));
    // Minutes do not roll over into hours: 3725 seconds is 62 * 60 + 5, shown as 62:05.
    EXPECT_EQ(DateTimeWheel::formatDuration(3725), QStringLiteral("62:05"));
    EXPECT_EQ(DateTimeWheel::formatDuration(0), QStringLiteral("00:00"));
}

// The start value is the given time, or now when none is given, cut for the mode and then held
// within the bounds. Passing now as an argument keeps the test independent of the clock; its 30
// seconds are there to show that the default is cut as well.
TEST(DateTimeWheelTest, SheetStartsNormalisedWithinItsBounds) {
    const QDateTime now = local(2024, 3, 7, 9, 5, 30);
    // In the last row the minimum 10:30:45 is itself cut to 10:30 before it is applied. Clamping
    // to the raw bound would start the sheet on seconds that its wheels cannot show.
    struct Case {
        const char* what;
        WheelMode mode;
        std::optional<QDateTime> initial, minimum, maximum;
        QDateTime start;
    } cases[] = {
        {"date cuts to the day", WheelMode::date, local(2024, 3, 7, 23, 59, 59), {}, {}, local(2024, 3, 7)},
        {"now by default", WheelMode::dateTime, {}, {}, {}, local(2024, 3, 7, 9, 5)},
        {"before the minimum", WheelMode::dateTime, local(2024, 1, 1), local(2024, 2, 1, 8, 0), {}, local(2024, 2, 1, 8, 0)},
        {"after the maximum", WheelMode::dateTime, local(2024, 5, 1), {}, local(2024, 4, 1, 8, 0), local(2024, 4, 1, 8, 0)},
        {"minimum cut to the minute", WheelMode::time, local(2024, 3, 7, 10, 0), local(2024, 3, 7, 10, 30, 45), {}, local(2024, 3, 7, 10, 30)},
    };
    for (const auto& c : cases) {
        WheelSheetArgs args;
        args.mode = c.mode;
        args.initial = c.initial;
        args.minimum = c.minimum;
        args.maximum = c.maximum;
        EXPECT_EQ(WheelSheetSetup::prepare(args, now).initial, c.start) << c.what;
    }

    // A duration goes through the same clamp during setup, so -5 starts at 0. The confirm text was
    // left unset in the arguments, and setup fills in the key "confirm".
    WheelSheetArgs d;
    d.mode = WheelMode::duration;
    d.initialDurationSec = -5;
    EXPECT_EQ(WheelSheetSetup::prepare(d, now).initialDurationSec, 0);
    EXPECT_EQ(WheelSheetSetup::prepare(d, now).confirmText, QStringLiteral("confirm"));

    // Bounds in the wrong order are an error of the caller and throw, rather than being swapped.
    // Both are noon here but the message shows midnight, because they are cut to the day before
    // they are compared. Two bounds on the same day would therefore not count as reversed in date
    // mode, whatever their hours.
    WheelSheetArgs wrong;
    wrong.mode = WheelMode::date;
    wrong.minimum = local(2024, 3, 8, 12, 0);
    wrong.maximum = local(2024, 3, 7, 12, 0);
    try {
        WheelSheetSetup::prepare(wrong, now);
        // Reached when prepare returns normally. Without this line a missing exception would let
        // the test pass.
        FAIL() << "bounds in the wrong order were accepted";
    } catch (const WheelArgumentError& e) {
        EXPECT_STREQ(e.what(), "minimum 2024-03-08 00:00:00.000 is after maximum 2024-03-07 00:00:00.000");
    }
}

// The bounds hold after setup too. Turning the wheels to 07:15 under a minimum of 08:00 leaves the
// state at 08:00, and the same corrected time is what value() hands out.
TEST(DateTimeWheelTest, WheelsStayWithinTheBoundsAndReadOut) {
    WheelSheetArgs args;
    args.mode = WheelMode::time;
    args.initial = local(2024, 3, 7, 9, 5);
    args.minimum = local(2024, 3, 7, 8, 0);
    WheelSheetState state(WheelSheetSetup::prepare(args, local(2024, 3, 7)), {});
    EXPECT_EQ(state.display(), QStringLiteral("09:05"));
    state.setDateTime(local(2024, 3, 7, 7, 15));
    EXPECT_EQ(state.dateTime().get(), local(2024, 3, 7, 8, 0));
    EXPECT_EQ(state.value(), (WheelValue{local(2024, 3, 7, 8, 0), std::nullopt}));

    // A WheelValue fills one of its two slots according to the mode: a date-time with no duration
    // above, a duration with no date-time here.
    WheelSheetArgs dur;
    dur.mode = WheelMode::duration;
    WheelSheetState ds(WheelSheetSetup::prepare(dur, local(2024, 3, 7)), {});
    ds.setDuration(3725);
    EXPECT_EQ(ds.display(), QStringLiteral("62:05"));
    EXPECT_EQ(ds.value(), (WheelValue{std::nullopt, 3725}));
}

// The confirm handler is held at a gate, so the test can look at the sheet while the handler is
// still running. Three rounds follow: an answer of false, an exception, and an answer of true. The
// sheet has to accept a new press after each of the first two.
TEST(DateTimeWheelTest, ConfirmRunsOnceAndReleasesTheButtons) {
    RxNotifier gate;
    bool answer = false;
    bool fail = false;
    int calls = 0;
    std::optional<WheelValue> seen;
    // The handler captures by reference and reads fail and answer after the gate opens. Changing
    // those two variables between rounds is therefore enough to script the next outcome.
    auto onConfirm = keepCaptures([&](WheelValue v) -> QCoro::Task<bool> {
        ++calls;
        seen = v;
        co_await qCoro(&gate, &RxNotifier::changed);
        if (fail) throw std::runtime_error("refused");
        co_return answer;
    });
    WheelSheetArgs args;
    args.mode = WheelMode::date;
    args.initial = local(2024, 3, 7);
    WheelSheetState state(WheelSheetSetup::prepare(args, local(2024, 3, 7)), onConfirm);

    // QCoro tasks start at once, so by the time confirm() returns the handler has counted its call
    // and is waiting on the signal. The signal has to be emitted after this point: one sent
    // earlier would have no listener, and the await would hang.
    auto first = state.confirm();
    EXPECT_TRUE(state.busy().get());
    // The second press answers false at once without reaching the handler, which is why the call
    // count stays at 1.
    EXPECT_FALSE(test::await(state.confirm()));  // a second press while the first runs
    EXPECT_EQ(calls, 1);
    Q_EMIT gate.changed();
    EXPECT_FALSE(test::await(std::move(first)));  // false keeps the sheet open
    EXPECT_FALSE(state.busy().get());
    EXPECT_EQ(seen, (WheelValue{local(2024, 3, 7), std::nullopt}));

    // An exception from the handler passes through confirm() to whoever awaits it. Busy must be
    // cleared on that path as well, or the buttons would stay locked after a refused request.
    fail = true;
    auto failing = state.confirm();
    Q_EMIT gate.changed();
    EXPECT_THROW(test::await(std::move(failing)), std::runtime_error);
    EXPECT_FALSE(state.busy().get());

    fail = false;
    answer = true;
    auto closing = state.confirm();
    Q_EMIT gate.changed();
    EXPECT_TRUE(test::await(std::move(closing)));
}

// The basis carries its own now and a fixed zone of eight hours east, so the results do not depend
// on the zone of the machine. The comparison is on the whole calendar date: 7 March 2023 gets its
// date shown on 7 March 2024, though the text leaves out the year. A time later than now on the
// same day still shows the time alone.
TEST(NoticeTimeTest, TimeAloneOnlyOnTheSameLocalDay) {
    TimeBasis basis{QDateTime(QDate(2024, 3, 7), QTime(12, 0), QTimeZone(8 * 3600)), QTimeZone(8 * 3600)};
    // Turns a wall clock time in the basis zone into epoch milliseconds, the form the function
    // under test takes.
    auto at = [&](QDate d, QTime t) { return QDateTime(d, t, basis.zone).toSecsSinceEpoch() * 1000; };
    struct Case {
        const char* what;
        qint64 ms;
        QString text;
    } cases[] = {
        {"23:59 yesterday", at(QDate(2024, 3, 6), QTime(23, 59)), QStringLiteral("03-06 23:59")},
        {"00:01 today", at(QDate(2024, 3, 7), QTime(0, 1)), QStringLiteral("00:01")},
        {"same day, another year", at(QDate(2023, 3, 7), QTime(10, 0)), QStringLiteral("03-07 10:00")},
        {"later today (clock skew)", at(QDate(2024, 3, 7), QTime(23, 0)), QStringLiteral("23:00")},
    };
    for (const auto& c : cases) EXPECT_EQ(localShortTimeText(c.ms, basis), c.text) << c.what;
}

// The options come out in a fixed order whatever order they were given in. Repeats are merged and
// unknown words such as "newest" dropped, yet the label of an unknown word falls back to the one
// for latest. Tapping the word already chosen returns an empty string, meaning no change.
TEST(SortToggleTest, FixedOrderLabelsAndTaps) {
    EXPECT_EQ(sortToggleOptions({QStringLiteral("hot"), QStringLiteral("latest")}),
              QStringList({QStringLiteral("latest"), QStringLiteral("hot")}));
    EXPECT_EQ(sortToggleOptions({QStringLiteral("hot"), QStringLiteral("hot"), QStringLiteral("newest")}),
              QStringList{QStringLiteral("hot")});
    EXPECT_EQ(sortToggleLabelKey(QStringLiteral("hot")), QStringLiteral("sort_hot"));
    EXPECT_EQ(sortToggleLabelKey(QStringLiteral("useful")), QStringLiteral("sort_useful"));
    EXPECT_EQ(sortToggleLabelKey(QStringLiteral("anything")), QStringLiteral("sort_latest"));
    EXPECT_EQ(sortToggleTap(QStringLiteral("hot"), QStringLiteral("hot")), QString());
    EXPECT_EQ(sortToggleTap(QStringLiteral("hot"), QStringLiteral("latest")), QStringLiteral("latest"));
}

// The constructor takes the page's current filter and then the value a reset goes back to. Reset
// changes the draft alone; the page hears of it through confirm().
TEST(FilterSheetTest, DraftIsHandedBackOnlyOnConfirm) {
    FilterDraft<QString> draft(QStringLiteral("page"), QString());
    draft.update(QStringLiteral("edited"));
    draft.reset();
    EXPECT_EQ(draft.draft().get(), QString());
    EXPECT_EQ(draft.dismiss(), std::nullopt);  // reset then close: the page keeps its filter
    // After dismiss() the draft is closed, so a late write from a box still losing focus is
    // ignored.
    draft.update(QStringLiteral("late"));
    EXPECT_EQ(draft.draft().get(), QString());

    FilterDraft<int> counts(1, 0);
    counts.update(5);
    // The first confirm hands over the value and closes the draft. A second tap gets nothing, so
    // the page cannot apply the filter twice.
    EXPECT_EQ(counts.confirm(), 5);
    EXPECT_EQ(counts.confirm(), std::nullopt);
}

// In a multiple choice the result follows the order of the options, not of the taps: c and a with
// b added gives a, b, c. Tapping a held value takes it out. A held value that is no longer an
// option, x here, is dropped at the next tap.
TEST(FilterSheetTest, ChoiceTapsAndFolding) {
    const QString a = QStringLiteral("a"), b = QStringLiteral("b"), c = QStringLiteral("c"), x = QStringLiteral("x");
    const FilterOptions<QString> abc{{a, QStringLiteral("A")}, {b, QStringLiteral("B")}, {c, QStringLiteral("C")}};
    struct Multi {
        QList<QString> values;
        QString tapped;
        QList<QString> passed;
    } multis[] = {
        {{c, a}, b, {a, b, c}},
        {{c, a}, a, {c}},
        {{x, a}, b, {a, b}},
    };
    for (const auto& m : multis) EXPECT_EQ(filterChoiceTap(abc, m.values, m.tapped), m.passed) << m.tapped.toStdString();
    // In a single choice, tapping the value already held returns no value, so the caller can tell
    // "nothing changed" from a new pick.
    EXPECT_EQ(filterChoiceTap<QString>(a, a), std::nullopt);
    EXPECT_EQ(filterChoiceTap<QString>(a, b), b);

    // Up to six options are shown in full, and a seventh makes the list fold back to six. The list
    // starts open when the selected option would be hidden: the sixth is still visible and leaves
    // it folded, the seventh opens it.
    FilterOptions<int> seven;
    for (int i = 1; i <= 7; ++i) seven.append({i, QString::number(i)});
    EXPECT_FALSE(filterChoiceFoldable(6));
    EXPECT_TRUE(filterChoiceFoldable(7));
    EXPECT_EQ(filterChoiceShown(7, false), 6);
    EXPECT_EQ(filterChoiceShown(7, true), 7);
    EXPECT_FALSE(filterChoiceStartsOpen(seven, [](int v) { return v == 6; }));
    EXPECT_TRUE(filterChoiceStartsOpen(seven, [](int v) { return v == 7; }));
}

// Of the parts of the fixed height, just the 46 grows with the text scale, to 58 at double size,
// so the sums are 128 and 140. The maximum height is 850 of 1000 when nothing is taken away, 600
// when 400 is, and stops at 0 instead of going negative.
TEST(FilterSheetTest, SizesDecideTheLayout) {
    EXPECT_DOUBLE_EQ(FilterSheetSizes::fixedHeight(1.0), 48 + 8 + (46 + 24) + 2);
    EXPECT_DOUBLE_EQ(FilterSheetSizes::fixedHeight(2.0), 48 + 8 + (58 + 24) + 2);
    EXPECT_DOUBLE_EQ(FilterSheetSizes::maxHeight(1000, 0), 850);
    EXPECT_DOUBLE_EQ(FilterSheetSizes::maxHeight(1000, 400), 600);
    EXPECT_DOUBLE_EQ(FilterSheetSizes::maxHeight(100, 400), 0);
    // Fixed header and buttons need the fixed height plus 96 of body below the status bar.
    EXPECT_TRUE(FilterSheetSizes::fixedFrame(850, 24, 1.0));
    // The limit is inclusive: 24 + 128 + 96 is exactly 248, and one less falls back to the other
    // layout.
    EXPECT_TRUE(FilterSheetSizes::fixedFrame(248, 24, 1.0));
    EXPECT_FALSE(FilterSheetSizes::fixedFrame(247, 24, 1.0));
}

// Each box is rewritten only when the draft's text differs from what it holds. Writing the same
// "10" back would disturb the caret of someone typing, so the test counts writes to the low box. A
// missing bound shows as an empty text.
TEST(FilterSheetTest, RangeBoxesFollowTheDraft) {
    FilterRangeTexts range(QStringLiteral("10"), std::nullopt);
    EXPECT_EQ(range.low().value(), QStringLiteral("10"));
    EXPECT_EQ(range.high().value(), QString());
    int lowWrites = 0;
    QObject ctx;
    range.low().text().changes(&ctx, [&](const QString&) { ++lowWrites; });
    range.follow(QStringLiteral("10"), QStringLiteral("20"));
    EXPECT_EQ(lowWrites, 0);  // the box being typed in is left alone
    EXPECT_EQ(range.high().value(), QStringLiteral("20"));
    range.follow(std::nullopt, std::nullopt);  // the draft was reset
    EXPECT_EQ(range.low().value(), QString());
    EXPECT_EQ(range.high().value(), QString());
}

// Boxes that are tapped need more width than boxes that are typed in: 200 is enough side by side
// for typing but not for tapping.
TEST(FilterSheetTest, RangeBoxesAndChipColumns) {
    struct Range {
        double width;
        bool tap;
        bool side;
    } ranges[] = {{400, false, true}, {400, true, true}, {200, false, true}, {200, true, false}, {100, false, false}};
    for (const auto& r : ranges) EXPECT_EQ(filterRangeSideBySide(r.width, 1.0, r.tap), r.side) << r.width << r.tap;

    // The column count starts from the wanted number per row and falls as width shrinks or text
    // grows, down to one. Even a width of 10 gives one column, so a caller may divide by the
    // result.
    struct Grid {
        double width;
        int perRow;
        double scale;
        int columns;
    } grids[] = {{400, 3, 1.0, 3}, {150, 3, 1.0, 2}, {300, 3, 5.0, 1}, {10, 3, 1.0, 1}};
    for (const auto& g : grids) EXPECT_EQ(filterChipColumns(g.width, g.perRow, g.scale), g.columns) << g.width;
    // Three chips have two gaps of 8, which leaves 384 / 3 = 128, less 0.01. Three such chips and
    // their gaps come to 399.97, so they stay inside 400 and the last one does not wrap.
    EXPECT_NEAR(filterChipWidth(400, 3), (400 - 16) / 3.0 - 0.01, 1e-9);
    // A width of 4 is less than the gaps alone, and the result stops at 0 rather than going
    // negative.
    EXPECT_DOUBLE_EQ(filterChipWidth(4, 3), 0.0);
}


// What a paste or a keystroke leaves in a field bound to a field controller.
TEST(FormFieldControllerTest, FormattersFilterTypedAndPastedText) {
    struct Case {
        const char* name;
        FormFieldOptions options;
        QString before;
        QString pasted;
        QString kept;
    };
    // The minimum length plays no part while typing; it matters in validation. The allow pattern
    // and the maximum are what the formatters apply.
    FormFieldOptions digits;
    digits.allowPattern = QStringLiteral("[0-9]");
    digits.minLength = 3;
    digits.maxLength = 13;
    FormFieldOptions short5;
    short5.maxLength = 5;
    const QList<Case> cases{
        {"angle brackets and semicolon dropped", {}, QString(), QStringLiteral("<b>bob</b>;drop"),
         QStringLiteral("bbob/bdrop")},
        {"every forbidden character dropped, the backslash kept", {}, QStringLiteral("a"),
         QStringLiteral("'\";{}[]<>`#%$|^=\\z"), QStringLiteral("a\\z")},
        {"allow pattern keeps only digits", digits, QStringLiteral("1"), QStringLiteral("2a3-b4"),
         QStringLiteral("1234")},
        {"length limit cuts a long paste", short5, QStringLiteral("ab"), QStringLiteral("cdefgh"),
         QStringLiteral("abcde")},
        {"a full field stays as it was", short5, QStringLiteral("abcde"), QStringLiteral("x"),
         QStringLiteral("abcde")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FormFieldController f(QStringLiteral("Name"), {}, c.options);
        // Formatters see the whole text before and after the edit, not the pasted piece, so the
        // paste is joined on at the end with the caret behind it.
        const QString next = c.before + c.pasted;
        const TextEditValue out =
            applyFormatters(f.inputFormatters(), {c.before, int(c.before.size())}, {next, int(next.size())});
        EXPECT_EQ(out.text, c.kept);
        EXPECT_EQ(out.cursor, c.kept.size());
    }
    // The caret keeps its place among the kept characters.
    FormFieldController plain(QStringLiteral("Name"));
    // The caret stands at 4, after the x. Two of the characters before it are dropped, so it moves
    // to 4 - 2 = 2 and is still right after the x.
    const TextEditValue mid = applyFormatters(plain.inputFormatters(), {QStringLiteral("ab"), 1},
                                              {QStringLiteral("a<;xb"), 4});
    EXPECT_EQ(mid, (TextEditValue{QStringLiteral("axb"), 2}));
    // A surrogate pair is never split by the limit.
    const TextEditValue emoji =
        lengthLimitFormatter(2)({QString(), 0}, {QStringLiteral("a\U0001F600"), 3});
    EXPECT_EQ(emoji.text, QStringLiteral("a"));
}

// A limit counts in its unit: two emoji are 2 code points, 4 UTF-16 units and
// 8 UTF-8 bytes, and a cut never ends inside a character.
TEST(TextInputFormatterTest, LengthLimitCountsInItsUnit) {
    const QString two = QStringLiteral("\U0001F600\U0001F601");
    EXPECT_EQ(textLength(two, TextUnit::codePoints), 2);
    EXPECT_EQ(textLength(two, TextUnit::utf16), 4);
    EXPECT_EQ(textLength(two, TextUnit::utf8Bytes), 8);
    struct Case {
        TextUnit unit;
        int max;
        QString pasted;
        QString kept;
    };
    const QString e = QStringLiteral("\U0001F600");
    // Rows where the limit falls inside a character give up the rest of it: three UTF-16 units
    // hold one emoji of two units, not one and a half. Where it falls on a border the room is used
    // in full: "a" and an emoji are 1 + 4 = 5 bytes, and two accented letters are 2 + 2 = 4.
    const Case cases[] = {
        {TextUnit::codePoints, 2, e + e + e, e + e},
        {TextUnit::codePoints, 3, QStringLiteral("ab") + e + e, QStringLiteral("ab") + e},
        {TextUnit::utf16, 3, e + e, e},
        {TextUnit::utf8Bytes, 5, QStringLiteral("a") + e + QStringLiteral("b"), QStringLiteral("a") + e},
        {TextUnit::utf8Bytes, 4, QStringLiteral("\u00e9\u00e9\u00e9"), QStringLiteral("\u00e9\u00e9")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pasted.toStdString());
        const TextEditValue out = lengthLimitFormatter(c.max, c.unit)({QString(), 0}, {c.pasted, int(c.pasted.size())});
        EXPECT_EQ(out.text, c.kept);
        EXPECT_EQ(out.cursor, c.kept.size());
    }
}

// An empty text is "required" when the minimum is above 0 and passes when it is 0 and no pattern
// is set. A text of the wrong length gets the limits in its message, and one without a match for
// the pattern gets "wrong_format". The pattern is searched for anywhere in the text, unlike while
// typing, where it filters character by character.
TEST(FormFieldControllerTest, ValidationAnswersInOrder) {
    FormFieldOptions optional;
    optional.minLength = 0;
    FormFieldOptions code;
    code.allowPattern = QStringLiteral("[0-9]");
    code.minLength = 3;
    code.maxLength = 13;
    // Just the maximum is set, so the 3 in the expected "[3 - 4]" comes from the default minimum.
    FormFieldOptions noPatternShort;
    noPatternShort.maxLength = 4;
    struct Case {
        FormFieldOptions options;
        QString text;
        std::optional<QString> error;
    };
    const QString limit64 = QStringLiteral("char_limit_lenth [3 - 64]");
    const QList<Case> cases{
        {{}, QString(), QStringLiteral("required")},
        {{}, QStringLiteral("ab"), limit64},
        {{}, QStringLiteral("abc"), std::nullopt},
        {{}, QString(65, QLatin1Char('x')), limit64},
        {{}, QString(64, QLatin1Char('x')), std::nullopt},
        {optional, QString(), std::nullopt},
        {noPatternShort, QStringLiteral("abcde"), QStringLiteral("char_limit_lenth [3 - 4]")},
        {code, QStringLiteral("abc"), QStringLiteral("wrong_format")},
        {code, QStringLiteral("ab1"), std::nullopt},  // one digit anywhere is enough
        {code, QString(), QStringLiteral("required")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        FormFieldController f(QStringLiteral("Code"), {}, c.options);
        EXPECT_EQ(f.textValid(c.text), c.error);
    }
    // An optional field with a pattern: the empty text never passes the pattern.
    FormFieldOptions optionalCode = code;
    optionalCode.minLength = 0;
    EXPECT_EQ(FormFieldController(QStringLiteral("Code"), {}, optionalCode).textValid(QString()),
              std::optional<QString>(QStringLiteral("wrong_format")));
}

}  // namespace
}  // namespace zk
