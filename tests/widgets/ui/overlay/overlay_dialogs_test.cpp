/*
 * Opens confirm, prompt, busy and sheet overlays, closes them by different routes and checks what
 * the waiting task receives. An overlay is on the host as soon as the opening call returns, so a
 * test finds its controls by object name in the top entry, closes it, and only then awaits the
 * task; awaiting first would wait for an answer that nothing gives. The fixture supplies the host
 * through kitPorts() and the registry. The later tests cover where the focus goes, a window that
 * disappears, and how an untyped answer is read as a typed one.
 */
#include "overlay_fixture.h"

#include "core/registry.h"
#include "core/translator.h"
#include "support/test_util.h"
#include "widgets/kit_ports.h"
#include "widgets/ui/overlay/overlay_answer.h"
#include "widgets/ui/overlay/overlay_dialogs.h"

#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

namespace zk::overlay_test {

ConfirmDialogArgs titled(const QString& title) {
    ConfirmDialogArgs args;
    args.title = title;
    return args;
}

BusyOptions withHint(const QString& hint) {
    BusyOptions o;
    o.hint = hint;
    return o;
}

// Looks controls up in the top entry only. With two dialogs stacked, the same object name gives
// the upper one's control, so a pointer into the lower dialog has to be taken before the second
// opens.
class DialogsTest : public OverlayFixture {
public:
    // Gives null both when no overlay is open and when the top entry has no child of that name and
    // type. Tests use the null to show that a control was left out, so check the result before
    // using it where that is in doubt.
    template <typename W = QPushButton>
    W* control(const char* name) const {
        OverlayEntry* top = m_host->top();
        return top ? top->findChild<W*>(QString::fromLatin1(name)) : nullptr;
    }
    // A click on the barrier, outside the dialog.
    void clickOutside() { QTest::mouseClick(m_host->top(), Qt::LeftButton, {}, QPoint(3, 3)); }
};

// A widget's overlay is its own window's; outside a window, the app's (the kit's port).
TEST(OverlayOfTest, TheWidgetsWindowFirstThenTheAppsOverlay) {
    // The label sits two levels below the second window's central widget, so finding its host
    // means climbing through its parents. The loose widget has no host above it.
    QWidget first;
    QWidget second;
    auto* firstCentral = new QWidget(&first);
    auto* secondCentral = new QWidget(&second);
    // Declared after the windows, so both hosts are destroyed first, while the widgets they were
    // built on still exist.
    OverlayHost firstHost(firstCentral);
    OverlayHost secondHost(secondCentral);
    auto* deep = new QLabel(new QWidget(secondCentral));
    QWidget loose;

    EXPECT_EQ(OverlayHost::of(deep), &secondHost);
    EXPECT_EQ(OverlayHost::of(firstCentral), &firstHost);
    // These two null checks hold only while the port is unset, so they have to come before the
    // assignment below.
    EXPECT_EQ(OverlayHost::of(&loose), nullptr);
    EXPECT_EQ(OverlayHost::of(), nullptr);
    kitPorts().overlay = &firstHost;
    EXPECT_EQ(OverlayHost::of(&loose), &firstHost);
    EXPECT_EQ(OverlayHost::of(), &firstHost);
    EXPECT_EQ(OverlayHost::of(deep), &secondHost) << "the app's overlay only for widgets outside a window";
}

// Only the OK button answers true. Cancel, a click on the barrier and the back request all answer
// false, so a caller can't tell them apart.
TEST_F(DialogsTest, ConfirmAnswers) {
    struct Case {
        const char* name;
        std::function<void(DialogsTest&)> act;
        bool expected;
    };
    const std::vector<Case> cases{
        {"confirm", [](DialogsTest& t) { t.control("confirm_dialog_ok")->click(); }, true},
        {"cancel", [](DialogsTest& t) { t.control("confirm_dialog_cancel")->click(); }, false},
        {"outside", [](DialogsTest& t) { t.clickOutside(); }, false},
        {"back", [](DialogsTest& t) { t.m_host->popTop(); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto task = confirmDialog([] { auto a = titled(QStringLiteral("Title")); a.content = QStringLiteral("Sure?"); return a; }());
        ASSERT_TRUE(m_host->hasOverlay());
        EXPECT_EQ(control<QLabel>("dialog_title")->text(), QStringLiteral("Title"));
        // The close comes before the await, which then has an answer to collect. The task is moved
        // because awaiting uses it up.
        c.act(*this);
        EXPECT_EQ(test::await(std::move(task)), c.expected);
        EXPECT_FALSE(m_host->hasOverlay());
    }
}

TEST_F(DialogsTest, ConfirmThroughTheControllersInterface) {
    OverlayDialogs dialogs(m_host);
    auto task = dialogs.confirmDialog([] { auto a = titled(QStringLiteral("Log out")); a.confirmText = QStringLiteral("Yes"); a.danger = true; return a; }());
    EXPECT_EQ(control("confirm_dialog_ok")->text(), QStringLiteral("Yes"));
    // No cancel text was given, so the button falls back to the translated "cancel", while the OK
    // button takes the given "Yes".
    EXPECT_EQ(control("confirm_dialog_cancel")->text(), zk::tr(QStringLiteral("cancel")));
    // No button is clicked here: the true inside the QVariant becomes the dialog's answer.
    dialogs.closeGetDialog(QVariant(true));
    EXPECT_TRUE(test::await(std::move(task)));
}

// The text comes back untrimmed: two leading spaces and one trailing space survive. Cancel and a
// click outside give nullopt, not an empty string.
TEST_F(DialogsTest, PromptAnswersTheTextAsTyped) {
    auto task = promptDialog(QStringLiteral("Name"), [] { PromptOptions o; o.initial = QStringLiteral("a"); return o; }());
    auto* input = control<QLineEdit>("prompt_dialog_input");
    ASSERT_NE(input, nullptr);
    EXPECT_EQ(input->text(), QStringLiteral("a"));
    input->setText(QStringLiteral("  typed "));
    control("prompt_dialog_ok")->click();
    EXPECT_EQ(test::await(std::move(task)), std::optional<QString>(QStringLiteral("  typed ")));

    auto cancelled = promptDialog(QStringLiteral("Name"));
    control("prompt_dialog_cancel")->click();
    EXPECT_EQ(test::await(std::move(cancelled)), std::nullopt);

    auto outside = promptDialog(QStringLiteral("Name"));
    clickOutside();
    EXPECT_EQ(test::await(std::move(outside)), std::nullopt);
}

// An email account gets 256 without an explicit limit, and a given limit of 20 or 10 is used as it
// is. With neither, the field keeps 32767, the default of QLineEdit.
TEST_F(DialogsTest, PromptLengthLimits) {
    struct Case {
        UserNameType account;
        std::optional<int> maxLength;
        int expected;
    };
    const std::vector<Case> cases{
        {UserNameType::email, std::nullopt, 256},
        {UserNameType::phone, 20, 20},
        {UserNameType::none, 10, 10},
        {UserNameType::none, std::nullopt, 32767},
    };
    for (const Case& c : cases) {
        auto task = promptDialog(QStringLiteral("Account"), [&] { PromptOptions o; o.account = c.account; o.maxLength = c.maxLength; return o; }());
        EXPECT_EQ(control<QLineEdit>("prompt_dialog_input")->maxLength(), c.expected);
        // Ends this round's prompt; otherwise the await below would never finish and the next
        // prompt would stack on top of this one.
        m_host->popTop();
        EXPECT_EQ(test::await(std::move(task)), std::nullopt);
    }
}

// closeOverlay acts only when the widget's own entry is on top, while closeOwnRoute also takes an
// entry out from beneath another. Both find the entry from the widget they are given.
TEST_F(DialogsTest, CloseFunctionsOnlyCloseTheirOwnOverlay) {
    auto below = confirmDialog(titled(QStringLiteral("below")));
    // Taken now because control() would find the upper dialog's button once that one is open.
    QPushButton* belowOk = control("confirm_dialog_ok");
    auto above = confirmDialog(titled(QStringLiteral("above")));
    OverlayEntry* aboveEntry = m_host->top();

    // A late close from beneath does not close the newer dialog.
    closeOverlay(belowOk, true);
    EXPECT_EQ(m_host->entries().size(), 2);
    // closeOwnRoute removes it from beneath and leaves the top one alone.
    closeOwnRoute(belowOk, true);
    EXPECT_EQ(m_host->top(), aboveEntry);
    EXPECT_EQ(m_host->entries().size(), 1);
    EXPECT_TRUE(test::await(std::move(below)));

    // A page that is no overlay closes nothing.
    closeOverlay(m_central, true);
    EXPECT_TRUE(m_host->hasOverlay());
    // closeThen only builds a callable, and the second pair of parentheses runs it. It closes the
    // dialog without a value, which a confirm reads as false.
    closeThen(control("confirm_dialog_cancel"), [] {})();
    EXPECT_FALSE(test::await(std::move(above)));
}

// closeAfter runs the action first and then closes the overlay of ctx, but only if that overlay is
// still the top one.
TEST_F(DialogsTest, CloseAfterSkipsWhenSomethingElseIsOnTop) {
    auto first = confirmDialog(titled(QStringLiteral("first")));
    QPushButton* ctx = control("confirm_dialog_ok");
    QPointer<OverlayEntry> firstEntry = m_host->top();
    auto closing = closeAfter(ctx, [this]() -> QCoro::Task<> {
        // Something opens above while the action runs.
        auto second = confirmDialog(titled(QStringLiteral("second")));
        // The task is dropped when the coroutine returns, yet its dialog stays open, which is what
        // keeps the first one from being on top.
        Q_UNUSED(second);
        co_return;
    });
    test::await(std::move(closing));
    EXPECT_TRUE(firstEntry && !firstEntry->isFinished());

    // Takes the second dialog away so that the first is on top again. The same call with an empty
    // action now does close it, and without a value the confirm answers false.
    m_host->closeTop();
    auto closing2 = closeAfter(ctx, []() -> QCoro::Task<> { co_return; });
    test::await(std::move(closing2));
    EXPECT_FALSE(test::await(std::move(first)));
    EXPECT_FALSE(m_host->hasOverlay());
}

// The busy overlay: its closer closes it whenever it runs, and only it.
TEST_F(DialogsTest, BusyCloserRules) {
    // Shared by the blocks below and declared outside them, so it outlives each busy overlay that
    // follows its text.
    Rx<QString> message(QStringLiteral("Working"));
    {
        BusyCloser close = showBusy(message, withHint(QStringLiteral("a hint")));
        ASSERT_TRUE(m_host->hasOverlay());
        EXPECT_EQ(control<QLabel>("busy_dialog_message")->text(), QStringLiteral("Working"));
        // The label follows the value while the overlay is open; no second showBusy call is
        // needed.
        message.set(QStringLiteral("Still working"));
        EXPECT_EQ(control<QLabel>("busy_dialog_message")->text(), QStringLiteral("Still working"));
        EXPECT_EQ(control<QLabel>("busy_dialog_hint")->text(), QStringLiteral("a hint"));
        // The cancel button exists only when the options carry an onCancel.
        EXPECT_EQ(control("busy_dialog_cancel"), nullptr);
        // Neither a click outside nor the back request closes it.
        clickOutside();
        EXPECT_FALSE(m_host->popTop());
        EXPECT_TRUE(m_host->hasOverlay());
        close();
        EXPECT_FALSE(m_host->hasOverlay());
        close();  // twice: nothing more
    }
    {
        // Closed at once, before the window drew it.
        BusyCloser close = showBusy(message);
        close();
        EXPECT_FALSE(m_host->hasOverlay());
    }
    {
        // A dialog opened above stays; the busy overlay goes from beneath.
        BusyCloser close = showBusy(message);
        auto above = confirmDialog(titled(QStringLiteral("above")));
        OverlayEntry* aboveEntry = m_host->top();
        close();
        EXPECT_EQ(m_host->entries(), QList<OverlayEntry*>{aboveEntry});
        m_host->popTop();
        EXPECT_FALSE(test::await(std::move(above)));
    }
    {
        // Already closed by someone else: the closer leaves the next overlay alone.
        BusyCloser close = showBusy(message);
        // Closes the busy overlay behind the closer's back. The closer must remember its own
        // entry: if it simply closed the top one, it would take down the confirm opened next.
        OverlayDialogs(m_host).closeGetDialog({});
        auto next = confirmDialog(titled(QStringLiteral("next")));
        close();
        EXPECT_TRUE(m_host->hasOverlay());
        m_host->popTop();
        EXPECT_FALSE(test::await(std::move(next)));
    }
    // Without a window there is nothing to close.
    delete m_host;
    // Deleting the host cleared the port through the fixture's destroyed handler, so no overlay
    // can open. The call still has to return a closer that can be run.
    BusyCloser none = showBusy(message);
    none();
}

// Cancel only reports the wish. The overlay stays until the closer runs, so the work can wind down
// behind it.
TEST_F(DialogsTest, BusyCancelRunsTheActionWithoutClosing) {
    Rx<QString> message(QStringLiteral("Downloading"));
    int cancels = 0;
    BusyCloser close = showBusy(message, [&] { BusyOptions o; o.onCancel = [&] { cancels++; }; return o; }());
    control("busy_dialog_cancel")->click();
    EXPECT_EQ(cancels, 1);
    EXPECT_TRUE(m_host->hasOverlay());
    close();
}

// Stands in for a running download: the test sets the two public values, and the overlay reads
// them through the interface.
class FakeProgress : public DownloadProgressSource {
public:
    const Rx<qint64>& received() const override { return m_received; }
    const Rx<qint64>& total() const override { return m_total; }
    Rx<qint64> m_received{0};
    Rx<qint64> m_total{0};
};

TEST_F(DialogsTest, BusyProgress) {
    struct Case {
        qint64 received, total;
        const char* text;
        double ratio;
    };
    // One MB is 1048576 bytes here: 1572864 gives 1.5, 10485760 gives 10.0, and their ratio is
    // 0.15. A total of 0 means the size is unknown, so the ratio is -1 and the text shows only the
    // received part. Receiving 20 of 10 is capped at 1 and 100%.
    const std::vector<Case> cases{
        {314573, 0, "0.3 MB", -1},
        {1572864, 10485760, "1.5 / 10.0 MB · 15%", 0.15},
        {20, 10, "0.0 / 0.0 MB · 100%", 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(progressText(c.received, c.total), QString::fromUtf8(c.text));
        EXPECT_DOUBLE_EQ(progressRatio(c.received, c.total), c.ratio);
    }

    // The options hold only a pointer to it, so it has to outlive the overlay; close() at the end
    // of the test runs before it leaves scope.
    FakeProgress progress;
    Rx<QString> message(QStringLiteral("Downloading"));
    BusyCloser close = showBusy(message, [&] { BusyOptions o; o.progress = &progress; return o; }());
    auto* bar = control<QProgressBar>("busy_dialog_progress");
    auto* text = control<QLabel>("busy_dialog_progress_text");
    ASSERT_TRUE(bar && text);
    progress.m_received.set(314573);
    EXPECT_EQ(bar->maximum(), 0);  // indeterminate while the size is unknown
    EXPECT_EQ(text->text(), QStringLiteral("0.3 MB"));
    progress.m_total.set(10485760);
    progress.m_received.set(1572864);
    // The ratio 0.15 shows as 150, so the bar counts in thousandths once the total is known.
    EXPECT_EQ(bar->value(), 150);
    EXPECT_EQ(text->text(), QString::fromUtf8("1.5 / 10.0 MB · 15%"));
    close();
}

TEST_F(DialogsTest, SheetAnswersWhatItWasClosedWith) {
    auto* row = new QPushButton(QStringLiteral("Share"));
    QObject::connect(row, &QPushButton::clicked, row, closeThen(row, [] {}));
    auto task = showSheet(row);
    auto* sheet = control<QWidget>("overlay_sheet");
    ASSERT_NE(sheet, nullptr);
    // The sheet rests on the bottom edge of its entry, and the barrier above it is what
    // clickOutside() hits.
    EXPECT_EQ(sheet->geometry().bottom(), m_host->top()->rect().bottom());
    closeOverlay(row, QStringLiteral("share"));
    const std::any answer = test::await(std::move(task));
    // any_cast throws when the type differs, so this line also checks that the answer is still a
    // QString.
    EXPECT_EQ(std::any_cast<QString>(answer), QStringLiteral("share"));

    auto dismissed = showSheet(new QLabel(QStringLiteral("x")));
    clickOutside();
    // A dismissed sheet answers with an empty std::any, so callers have to check has_value()
    // before casting.
    EXPECT_FALSE(test::await(std::move(dismissed)).has_value());
}

// A value of another type is dropped, not converted: an int 7 read as QString gives nullopt, the
// same as an empty answer or a dismissal.
TEST_F(DialogsTest, ASheetsTypedAnswerIsItsValueOfThatTypeAndNothingElse) {
    struct Case {
        const char* name;
        std::optional<std::any> closedWith;  // none: dismissed by a click outside
        std::optional<QString> answer;
    };
    const QList<Case> cases{
        {"a text", std::any(QStringLiteral("kick")), QStringLiteral("kick")},
        {"another type", std::any(7), std::nullopt},
        {"empty", std::any(), std::nullopt},
        {"dismissed", std::nullopt, std::nullopt},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        auto* body = new QLabel(QStringLiteral("menu"));
        auto task = sheetAnswer<QString>(body);
        ASSERT_NE(control<QWidget>("overlay_sheet"), nullptr);
        // The outer optional picks the route: without a value the sheet is dismissed from outside,
        // while one holding an empty std::any still goes through closeOverlay.
        if (k.closedWith) {
            closeOverlay(body, *k.closedWith);
        } else {
            clickOutside();
        }
        EXPECT_EQ(test::await(std::move(task)), k.answer);
    }
    auto* notice = new QLabel(QStringLiteral("notice"));
    // sheetShown finishes when the sheet closes and ignores the value it was closed with.
    auto shown = sheetShown(notice);
    closeOverlay(notice, QStringLiteral("anything"));
    test::await(std::move(shown));
    EXPECT_EQ(control<QWidget>("overlay_sheet"), nullptr);
}

TEST_F(DialogsTest, EscapeIsTheBackRequest) {
    auto task = confirmDialog(titled(QStringLiteral("t")));
    QTest::keyClick(m_host->top(), Qt::Key_Escape);
    EXPECT_FALSE(test::await(std::move(task)));
    EXPECT_FALSE(m_host->hasOverlay());
}

// Closing a dialog hands the focus back to what had it, not on to the page's
// first control as a Tab press would (which draws a keyboard focus ring there).
TEST_F(DialogsTest, ClosingGivesTheFocusBackInsteadOfTabbingOn) {
    // Qt gives keyboard focus only within the active window, so without this the focus checks
    // below would say nothing.
    m_window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(m_window.get()));
    auto* first = new QPushButton(QStringLiteral("first"), m_central);
    auto* second = new QPushButton(QStringLiteral("second"), m_central);
    first->show();
    second->show();
    // The second button holds the focus, so a Tab-like move on closing would land on the first one
    // and be recorded.
    second->setFocus(Qt::MouseFocusReason);
    QList<Qt::FocusReason> firstGot;
    struct Recorder : QObject {
        QList<Qt::FocusReason>* into;
        bool eventFilter(QObject*, QEvent* e) override {
            if (e->type() == QEvent::FocusIn) into->append(static_cast<QFocusEvent*>(e)->reason());
            // Returning false lets the event go on to the button; the filter only watches.
            return false;
        }
    } recorder;
    recorder.into = &firstGot;
    first->installEventFilter(&recorder);

    auto task = promptDialog(QStringLiteral("Name"));
    ASSERT_TRUE(control<QLineEdit>("prompt_dialog_input")->hasFocus());
    control("prompt_dialog_cancel")->click();
    EXPECT_EQ(test::await(std::move(task)), std::nullopt);
    EXPECT_EQ(QApplication::focusWidget(), second);
    EXPECT_TRUE(firstGot.isEmpty());

    // With what had the focus gone, the focus rests on the host's widget.
    auto again = promptDialog(QStringLiteral("Name"));
    // Deleted while the prompt is open, so the host has to notice that the widget it would return
    // to is gone.
    delete second;
    control("prompt_dialog_cancel")->click();
    EXPECT_EQ(test::await(std::move(again)), std::nullopt);
    EXPECT_EQ(QApplication::focusWidget(), m_central);
    EXPECT_TRUE(firstGot.isEmpty());
}

TEST_F(DialogsTest, AwaitersGetAnEmptyAnswerWhenTheWindowGoes) {
    auto task = promptDialog(QStringLiteral("t"));
    // Destroys the host along with the window while the prompt still waits. The task must finish
    // anyway, or its awaiter would hang.
    m_window.reset();
    EXPECT_EQ(test::await(std::move(task)), std::nullopt);
}

// Nothing is converted between types: true is not read as 1, the text "3" is not read as 3, and 3
// does not count as true. A mismatch is treated like a dismissal, giving nullopt, the fallback 7
// or false.
TEST_F(DialogsTest, TypedAnswersReadOnlyTheirTypeAndADismissedEntryAnswersTheFallback) {
    struct Case {
        const char* name;
        std::any answer;  // what the entry is closed with; empty: dismissed by back
        std::optional<int> asInt;
        int orSeven;
        bool isTrue;
    };
    const Case cases[] = {
        {"an int", std::any(3), 3, 3, false},
        {"true", std::any(true), std::nullopt, 7, true},
        {"false", std::any(false), std::nullopt, 7, false},
        {"another type", std::any(QStringLiteral("3")), std::nullopt, 7, false},
        {"dismissed", std::any(), std::nullopt, 7, false},
    };
    const auto close = [this](const std::any& answer) {
        if (answer.has_value()) m_host->top()->finish(answer);
        else m_host->popTop();
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each reader gets an entry of its own, since an entry is finished once. The order is
        // push, close, await.
        auto asInt = overlayAnswerAs<int>(overlayEntryAnswer(m_host->push(new QLabel)));
        close(c.answer);
        EXPECT_EQ(test::await(std::move(asInt)), c.asInt);
        auto orSeven = overlayAnswerOr<int>(overlayEntryAnswer(m_host->push(new QLabel)), 7);
        close(c.answer);
        EXPECT_EQ(test::await(std::move(orSeven)), c.orSeven);
        auto isTrue = overlayAnsweredTrue(overlayEntryAnswer(m_host->push(new QLabel)));
        close(c.answer);
        EXPECT_EQ(test::await(std::move(isTrue)), c.isTrue);
    }
    // Opens no entry, so the task finishes by itself with an empty value.
    EXPECT_EQ(test::await(overlayNoAnswer<std::optional<int>>()), std::nullopt);
}

}  // namespace zk::overlay_test
