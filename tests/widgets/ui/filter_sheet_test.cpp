// The filter sheet on a window's overlay, driven by object name: the draft the
// page's groups edit and only Confirm hands back, Reset, the ways that answer
// nothing, the two arrangements by window height, the slide from above and the
// focus of a typed box across rebuilds; the choice group's folding and taps.
#include "core/uncaught_error.h"
#include "support/manual_time.h"
#include "support/test_util.h"
#include "widgets/kit_motion.h"
#include "widgets/ui/app_filter_group.h"
#include "widgets/ui/app_filter_sheet.h"
#include "widgets/ui/elided_label.h"
#include "widgets/ui/overlay/overlay_fixture.h"

#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace zk {
namespace {

// Equality is defaulted so that a test compares the whole answer in one EXPECT_EQ, and a field
// changed by mistake shows up as well. An empty string in a field means nothing is chosen or typed
// there.
struct Filter {
    QString kind;
    QString low;
    bool operator==(const Filter&) const = default;
};

// One single choice over the kinds and a typed range over "low"; counts the builds.
AppFilterBuilder<Filter> groups(int* builds) {
    // The counter is captured as a plain pointer, so it has to outlive the sheet; a test that does
    // not count builds passes null. The sheet calls this again for a changed draft, and the
    // widgets made here take what they show from that one draft.
    return [builds](QWidget*, const Filter& draft, std::function<void(Filter)> update) {
        if (builds) ++*builds;
        AppFilterChoice<QString>::Args kind;
        kind.title = QStringLiteral("Kind");
        kind.options = {{QStringLiteral("a"), QStringLiteral("Apples")}, {QStringLiteral("b"), QStringLiteral("Books")}};
        kind.keyPrefix = QStringLiteral("kind_");
        kind.first = true;
        kind.value = draft.kind;
        // The draft is copied into the callback, so a tap edits the very draft these groups were
        // built from. With the draft {a, "5"}, a tap on b hands over {b, "5"}: the field this
        // group does not own is carried along.
        kind.onSelect = [draft, update](QString v) {
            Filter next = draft;
            next.kind = v;
            update(next);
        };
        AppFilterRangeArgs range;
        range.min = draft.low;
        range.minKey = QStringLiteral("low");
        range.maxKey = QStringLiteral("high");
        // The second text is ignored because Filter has no upper bound: typing into "high" would
        // hand over the draft with the "low" text as it stands.
        range.onChanged = [draft, update](const QString& low, const QString&) {
            Filter next = draft;
            next.low = low;
            update(next);
        };
        return QList<QWidget*>{new AppFilterChoice<QString>(kind), new AppFilterRange(range)};
    };
}

class AppFilterSheetTest : public overlay_test::OverlayFixture {
public:
    // Opens the sheet over the fixture's window and keeps its answer.
    void open(Filter initial, int* builds = nullptr) {
        // Both are cleared because some tests open the sheet several times in one fixture. A
        // leftover true would let closed() return before the new sheet has answered.
        answered = false;
        answer.reset();
        // The coroutine runs up to its wait for the answer and stays suspended while the test goes
        // on; the result reaches the test through the fixture's members.
        runDetached(run(std::move(initial), builds));
        QApplication::processEvents();
    }
    // The filter is taken by value, since the coroutine outlives the call to open() that started
    // it and a reference to that call's argument would dangle.
    QCoro::Task<> run(Filter initial, int* builds) {
        auto showing = showAppFilterSheet<Filter>(m_central, groups(builds), QStringLiteral("f"), Filter{},
                                                  std::move(initial), std::nullopt, time.source());
        // The answer is stored before the flag is raised, so once closed() returns true the answer
        // can be read.
        answer = co_await showing;
        answered = true;
    }
    template <typename W = QWidget>
    W* part(const QString& name) const {
        // The lookup happens at the moment of the call and gives null when there is no overlay or
        // no match. A rebuild replaces the widgets of the groups, so a pointer to one of them is
        // good only until the draft changes; ask again after settle().
        return m_host->top() ? m_host->top()->findChild<W*>(name) : nullptr;
    }
    [[nodiscard]] bool closed() { return test::spinUntil([this] { return answered; }); }
    // Lets the components a rebuild replaced go.
    static void settle() {
        QApplication::processEvents();
        // Called outside a running event loop, processEvents() leaves objects passed to
        // deleteLater() alive, so they are flushed by event type. Otherwise a lookup could meet
        // the replaced widget, which bears the same name as its successor.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // The sheet's motion follows this clock, so it moves when a test advances the time and not
    // with the speed of the machine.
    test::ManualTime time;
    std::optional<Filter> answer;
    // Kept apart from the answer, because an empty answer stands both for "not answered yet" and
    // for "left without confirming".
    bool answered = false;
};

TEST_F(AppFilterSheetTest, OnlyConfirmAnswersTheDraftTheGroupsEdited) {
    int builds = 0;
    open(Filter{QStringLiteral("a"), QString()}, &builds);
    ASSERT_NE(part(QStringLiteral("f_sheet")), nullptr);
    for (const char* key : {"f_close", "f_reset", "f_confirm", "f_scroll"}) EXPECT_NE(part(QLatin1String(key)), nullptr) << key;
    EXPECT_EQ(part<ElidedLabel>(QStringLiteral("f_title"))->fullText(), QStringLiteral("filter_title"));
    // Alpha 102 out of 255 is black at 40 per cent.
    EXPECT_EQ(m_host->top()->options().barrierColor, QColor(0, 0, 0, 102));
    EXPECT_EQ(builds, 1);

    // A tap on the chosen chip changes nothing; another chip moves the draft, and the groups show it.
    part<QAbstractButton>(QStringLiteral("kind_a"))->click();
    EXPECT_EQ(builds, 1);
    part<QAbstractButton>(QStringLiteral("kind_b"))->click();
    // The chip is looked up again below, and that has to find the rebuilt one, not the one just
    // clicked.
    settle();
    EXPECT_EQ(builds, 2);
    EXPECT_TRUE(part<AppFilterChip>(QStringLiteral("kind_b"))->isSelected());
    EXPECT_FALSE(answered);

    part<QPushButton>(QStringLiteral("f_confirm"))->click();
    ASSERT_TRUE(closed());
    EXPECT_EQ(answer, (Filter{QStringLiteral("b"), QString()}));
}

TEST_F(AppFilterSheetTest, EveryOtherWayOutAnswersNothing) {
    struct Case {
        const char* name;
        std::function<void(AppFilterSheetTest&)> leave;
    };
    // The window is 600 high and the sheet takes at most 510 of it (0.85), so a click at y 590
    // lands on the barrier below the sheet.
    const Case cases[] = {
        {"back arrow", [](AppFilterSheetTest& t) { t.part<QToolButton>(QStringLiteral("f_close"))->click(); }},
        {"barrier", [](AppFilterSheetTest& t) { QTest::mouseClick(t.m_host->top(), Qt::LeftButton, {}, QPoint(400, 590)); }},
        {"escape", [](AppFilterSheetTest& t) { QTest::keyClick(t.m_host->top(), Qt::Key_Escape); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both fields start filled, so the checks after Reset can tell the empty filter from a
        // return to the initial a and 5.
        open(Filter{QStringLiteral("a"), QStringLiteral("5")});
        part<QAbstractButton>(QStringLiteral("kind_b"))->click();
        settle();
        // Reset puts the page's empty filter back and keeps the sheet open.
        part<QPushButton>(QStringLiteral("f_reset"))->click();
        settle();
        EXPECT_FALSE(part<AppFilterChip>(QStringLiteral("kind_a"))->isSelected());
        EXPECT_TRUE(part<QLineEdit>(QStringLiteral("low"))->text().isEmpty());
        EXPECT_FALSE(answered);
        c.leave(*this);
        ASSERT_TRUE(closed());
        // No value at all, as opposed to an empty Filter: the caller has to tell leaving the sheet
        // from confirming a cleared draft.
        EXPECT_FALSE(answer.has_value());
        // The answer may come while the old sheet is still on the overlay. Waiting for it to go
        // keeps the next round's part() from searching the sheet that is leaving.
        ASSERT_TRUE(test::spinUntil([this] { return !m_host->hasOverlay(); }));
    }
}

TEST_F(AppFilterSheetTest, ATypedBoxKeepsTheFocusAndCaretWhileTheDraftFollowsIt) {
    int builds = 0;
    open(Filter{}, &builds);
    // This pointer serves the first setFocus() alone. The first key already rebuilds the box,
    // which is why the keys go to the focus widget and the result is read through a fresh lookup.
    auto* low = part<QLineEdit>(QStringLiteral("low"));
    ASSERT_NE(low, nullptr);
    low->setFocus();
    // Typed as a user types: into whatever holds the focus.
    for (const char key : {'1', '2'}) {
        ASSERT_NE(QApplication::focusWidget(), nullptr);
        QTest::keyClick(QApplication::focusWidget(), key);
        settle();
    }
    EXPECT_EQ(builds, 3);  // the box is built anew with each change
    auto* now = part<QLineEdit>(QStringLiteral("low"));
    EXPECT_EQ(now->text(), QStringLiteral("12"));
    EXPECT_TRUE(now->hasFocus());
    // Had the caret gone back to 0 after the first rebuild, the second key would have made the
    // text "21"; text and caret together show that the position was carried over.
    EXPECT_EQ(now->cursorPosition(), 2);
    part<QPushButton>(QStringLiteral("f_confirm"))->click();
    ASSERT_TRUE(closed());
    EXPECT_EQ(answer, (Filter{QString(), QStringLiteral("12")}));
}

TEST_F(AppFilterSheetTest, ItSlidesDownFromAboveUnlessMotionIsReduced) {
    for (const bool reduced : {false, true}) {
        SCOPED_TRACE(reduced);
        // Set before the sheet opens, so that the whole entry runs under the one setting.
        KitMotion::reduced().set(reduced);
        open(Filter{});
        auto* sheet = part(QStringLiteral("f_sheet"));
        ASSERT_NE(sheet, nullptr);
        QApplication::processEvents();
        // After 125 the sheet has to be strictly between a full height above the edge and its
        // resting place: already moving, not yet there.
        if (!reduced) {
            EXPECT_LT(sheet->y(), 0);
            time.advance(125);
            EXPECT_LT(sheet->y(), 0);
            EXPECT_GT(sheet->y(), -sheet->height());
        }
        // The moving sheet has now had 125 + 250 = 375, the reduced one 250; both must be at rest.
        time.advance(250);
        QApplication::processEvents();
        EXPECT_EQ(sheet->y(), 0);
        // It hangs from the top edge, as wide as the window, at most 0.85 of its height.
        EXPECT_EQ(sheet->mapTo(m_central, QPoint(0, 0)), QPoint(0, 0));
        EXPECT_EQ(sheet->width(), m_central->width());
        EXPECT_LE(sheet->height(), int(600 * 0.85));
        part<QToolButton>(QStringLiteral("f_close"))->click();
        ASSERT_TRUE(closed());
    }
}

TEST_F(AppFilterSheetTest, InALowWindowHeaderAndButtonsScrollWithTheBody) {
    struct Case {
        int windowHeight;
        bool fixed;
    };
    for (const Case c : {Case{600, true}, Case{220, false}}) {
        SCOPED_TRACE(c.windowHeight);
        // The height is set before opening, so the sheet is laid out for this window from the
        // start.
        m_central->resize(800, c.windowHeight);
        QApplication::processEvents();
        open(Filter{});
        // The cast gives null for a missing part and for one of another class, so the assertion
        // below covers both.
        auto* sheet = qobject_cast<AppFilterSheetFrame*>(part(QStringLiteral("f_sheet")));
        ASSERT_NE(sheet, nullptr);
        EXPECT_EQ(sheet->frameFixed(), c.fixed);
        auto* scroll = part<QScrollArea>(QStringLiteral("f_scroll"));
        // Ancestry tells the arrangements apart without scrolling: at 600 Confirm lies outside the
        // scrolled widget, at 220 inside it.
        const bool buttonsScroll = scroll->widget()->isAncestorOf(part(QStringLiteral("f_confirm")));
        EXPECT_EQ(buttonsScroll, !c.fixed);
        part<QToolButton>(QStringLiteral("f_close"))->click();
        ASSERT_TRUE(closed());
        ASSERT_TRUE(test::spinUntil([this] { return !m_host->hasOverlay(); }));
    }
}

// What the user unfolded stays unfolded while the groups are built anew, and
// the body keeps its scroll position.
TEST_F(AppFilterSheetTest, ARebuildKeepsTheUnfoldedGroupAndTheScroll) {
    m_central->resize(800, 300);  // a body that scrolls
    QApplication::processEvents();
    // The draft is a bare int, so update itself serves as onSelect. Both groups show the same
    // draft, so picking 9 in one makes 9 the chosen option of the other too.
    AppFilterBuilder<int> many = [](QWidget*, const int& draft, std::function<void(int)> update) {
        QList<QWidget*> out;
        for (const char* prefix : {"top_", "long_"}) {
            AppFilterChoice<int>::Args a;
            a.title = QString::fromLatin1(prefix);
            // Twelve options are more than the six a folded group shows, and the starting draft 1
            // is among those six, so both groups begin folded.
            for (int i = 1; i <= 12; ++i) a.options.append({i, QString::number(i)});
            a.keyPrefix = QString::fromLatin1(prefix);
            a.value = draft;
            a.onSelect = update;
            out << new AppFilterChoice<int>(a);
        }
        return out;
    };
    std::optional<int> picked;
    // 0 is the empty value and matches no option; 1 is the draft the sheet starts with.
    OverlayEntry* entry = openAppFilterSheet<int>(m_central, many, QStringLiteral("g"), 0, 1, std::nullopt,
                                                  [&picked](int v) { picked = v; }, time.source());
    ASSERT_NE(entry, nullptr);
    time.advance(300);
    settle();
    // This pointer is used again after the rebuild, so the scroll area itself has to survive it;
    // the groups inside are looked up anew.
    auto* scroll = entry->findChild<QScrollArea*>(QStringLiteral("g_scroll"));
    // An option past the sixth has no chip while its group is folded, so long_9 can be found only
    // after this.
    entry->findChild<AppFilterChoiceFrame*>(QStringLiteral("long_group"))->toggleFold();
    settle();
    // A shorter range would clamp the value set next, and the check after the rebuild would
    // compare with a position the bar had not reached.
    ASSERT_GE(scroll->verticalScrollBar()->maximum(), 100);
    scroll->verticalScrollBar()->setValue(100);
    entry->findChild<QAbstractButton*>(QStringLiteral("long_9"))->click();
    settle();
    auto* longGroup = entry->findChild<AppFilterChoiceFrame*>(QStringLiteral("long_group"));
    EXPECT_TRUE(longGroup->isOpen());
    EXPECT_EQ(longGroup->shownCount(), 12);
    // A group made from scratch opens when its chosen option would be folded away, and 9 is chosen
    // here as well. It stays shut because the rebuild carries over the fold state of the group
    // before it, folded or not.
    EXPECT_FALSE(entry->findChild<AppFilterChoiceFrame*>(QStringLiteral("top_group"))->isOpen());
    EXPECT_EQ(scroll->verticalScrollBar()->value(), 100);
    entry->findChild<QPushButton*>(QStringLiteral("g_confirm"))->click();
    EXPECT_EQ(picked, std::optional<int>(9));
}

TEST(AppFilterChoiceTest, FoldsAfterSixAndOpensForAChosenFoldedOption) {
    struct Case {
        const char* name;
        int options;
        int chosen;
        bool fold;
        int shown;
    };
    // The fold comes with the seventh option. A chosen option is not hidden at the start: with 7
    // chosen out of 7 the group begins open and shows 7.
    const Case cases[] = {
        {"six: no fold", 6, 1, false, 6},
        {"seven: six and a fold", 7, 1, true, 6},
        {"the seventh chosen: open", 7, 7, true, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AppFilterChoice<int>::Args a;
        a.title = QStringLiteral("Numbers");
        for (int i = 1; i <= c.options; ++i) a.options.append({i, QString::number(i)});
        a.keyPrefix = QStringLiteral("n_");
        a.value = c.chosen;
        a.onSelect = [](int) {};
        AppFilterChoice<int> choice(a);
        choice.resize(420, 300);
        choice.show();
        QApplication::processEvents();
        const auto* fold = choice.findChild<QPushButton*>(QStringLiteral("n_fold"));
        EXPECT_EQ(fold != nullptr, c.fold);
        EXPECT_EQ(choice.shownCount(), c.shown);
        // A folded option has no chip in the tree at all, as opposed to a hidden one.
        EXPECT_EQ(choice.findChild<AppFilterChip*>(QStringLiteral("n_7")) != nullptr, c.shown >= 7);
        EXPECT_TRUE(choice.findChild<AppFilterChip*>(QStringLiteral("n_%1").arg(c.chosen))->isSelected());
        // The toggle works both ways: 6 shown become 7, and 7 become 6 even though the chosen
        // option is then folded away. The button stays the same object and changes its caption.
        if (fold) {
            const QString before = fold->text();
            choice.toggleFold();
            EXPECT_EQ(choice.shownCount(), c.shown == 6 ? 7 : 6);
            EXPECT_NE(fold->text(), before);
        }
    }
}

TEST(AppFilterChoiceTest, TapsReportInTheOptionsOrder) {
    const FilterOptions<QString> abc = {{QStringLiteral("a"), QStringLiteral("A")},
                                        {QStringLiteral("b"), QStringLiteral("B")},
                                        {QStringLiteral("c"), QStringLiteral("C")}};
    struct Case {
        const char* name;
        QStringList values;
        const char* tap;
        QStringList reported;
    };
    // The report follows the options and not the order of the values or taps: c and a chosen plus
    // a tap on b give a, b, c. The value x belongs to no option and so drops out of the report.
    const Case cases[] = {
        {"adds in option order", {"c", "a"}, "b", {"a", "b", "c"}},
        {"removes", {"c", "a"}, "a", {"c"}},
        {"drops what is no option", {"x", "a"}, "b", {"a", "b"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AppFilterChoice<QString>::Args a;
        a.options = abc;
        a.keyPrefix = QStringLiteral("m_");
        a.values = c.values;
        // An optional, so that a missing report is told from a report of an empty list.
        std::optional<QStringList> reported;
        a.onValues = [&reported](QStringList v) { reported = v; };
        AppFilterChoice<QString> choice(a);
        // The last value is "a" in all three rows; the first would be x in the third row, which
        // has no option.
        EXPECT_TRUE(choice.isSelected(c.values.last()));
        choice.findChild<QAbstractButton*>(QStringLiteral("m_") + QLatin1String(c.tap))->click();
        EXPECT_EQ(reported, std::optional<QStringList>(c.reported));
    }

    // Single choice: the chosen chip does nothing, another reports itself.
    AppFilterChoice<QString>::Args one;
    one.options = abc;
    one.keyPrefix = QStringLiteral("s_");
    one.value = QStringLiteral("b");
    QStringList picked;
    one.onSelect = [&picked](QString v) { picked << v; };
    AppFilterChoice<QString> single(one);
    single.findChild<QAbstractButton*>(QStringLiteral("s_b"))->click();
    EXPECT_TRUE(picked.isEmpty());
    single.findChild<QAbstractButton*>(QStringLiteral("s_c"))->click();
    EXPECT_EQ(picked, QStringList{QStringLiteral("c")});
    // The tap was reported, yet the group still holds b. Whoever owns the value shows the new one
    // by building the group again with it.
    EXPECT_EQ(single.value(), std::optional<QString>(QStringLiteral("b")));
}

}  // namespace
}  // namespace zk
