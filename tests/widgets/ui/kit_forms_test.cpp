// The kit's form frames and inputs: the sheet title and form sheet on the
// overlay, the visibility gate, the text field with its rules and menu, the
// choice chips and the filter sheet's building blocks, driven by object name.
#include "core/controller/controller_test_env.h"
#include "core/controller/ui/form_scope.h"
#include "support/same_list.h"
#include "support/test_util.h"
#include "themes/theme_data.h"
#include "widgets/form_field_controller.h"
#include "widgets/ui/app_filter_group.h"
#include "widgets/ui/app_pick_field.h"
#include "widgets/ui/app_text_field.h"
#include "widgets/ui/app_form_sheet.h"
#include "widgets/ui/app_sheet_title.h"
#include "widgets/ui/clamped_label.h"
#include "widgets/ui/overlay/overlay_fixture.h"
#include "widgets/ui/pick_reason_sheet.h"
#include "widgets/ui/visibility_gate.h"

#include <QAction>
#include <QClipboard>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <any>

namespace zk {
namespace {

// Each test builds real widgets, drives them with synthetic keys, clicks and clipboard text, and
// reads back their geometry, text and state. The sheet tests share this fixture and push content
// onto its overlay host, while the others construct their widgets directly. Layout settles in the
// event loop, so tests that measure positions run processEvents() after showing or changing
// something. Child widgets are looked up by object name, which makes those names part of the
// contract under test. The clipboard and the application style sheet are shared by the whole
// process, so a test that pastes sets the clipboard itself and the styled test resets the sheet
// when it ends.
class FormFrameTest : public overlay_test::OverlayFixture {
protected:
    // Pushes content at the bottom of the overlay and turns the event loop once, so the caller can
    // read geometry straight from the returned entry. The caller ends the entry with finish().
    OverlayEntry* pushBottom(QWidget* content) {
        OverlayOptions o;
        o.placement = OverlayOptions::Placement::bottom;
        OverlayEntry* e = m_host->push(content, o);
        QApplication::processEvents();
        return e;
    }
};

TEST_F(FormFrameTest, TheCloseButtonShowsOnlyInAPopupAndKeepsTheTitleCentred) {
    // On a page: no button, no indent, the row is just the padded block.
    AppSheetTitleArgs a;
    a.title = QStringLiteral("<b>Title</b>");
    // The title is parented to m_central and never pushed through the host, so no overlay entry
    // surrounds it. That is what separates this half of the test from the sheet cases below.
    AppSheetTitle onPage(a, m_central);
    onPage.show();
    QApplication::processEvents();
    EXPECT_FALSE(onPage.closeShown());
    EXPECT_FALSE(onPage.closeButton()->isVisible());
    EXPECT_EQ(onPage.titleLabel()->text(), QStringLiteral("<b>Title</b>"));  // drawn as plain text
    EXPECT_EQ(onPage.titleLabel()->x(), 0);

    // Inside a sheet: the button at the right edge, the title indented by 48 on both sides.
    struct Case {
        int topSpace;
        // The rows fit max(0, topSpace - 14): 20 gives 6 and 40 gives 26, while 10 would give -4
        // and stays at 0, so the button never leaves the row at the top.
        int buttonTop;
    };
    for (const Case c : {Case{10, 0}, Case{20, 6}, Case{40, 26}}) {
        SCOPED_TRACE(c.topSpace);
        AppSheetTitleArgs s;
        s.title = QStringLiteral("Sheet");
        s.topSpace = c.topSpace;
        auto* title = new AppSheetTitle(s);
        // A fixed width makes the expected button position exact: its left edge is at 400 - 48 =
        // 352.
        title->setFixedWidth(400);
        OverlayEntry* entry = pushBottom(title);
        auto* close = entry->findChild<QToolButton*>(QStringLiteral("app_sheet_close"));
        ASSERT_NE(close, nullptr);
        EXPECT_TRUE(close->isVisible());
        EXPECT_EQ(close->geometry(), QRect(400 - 48, c.buttonTop, 48, 48));
        // The row must grow to hold the whole button: with topSpace 40 it needs at least 26 + 48 =
        // 74.
        EXPECT_GE(title->height(), c.buttonTop + 48);
        const QRect t = title->titleLabel()->geometry();
        EXPECT_EQ(t.left(), 48);
        // QRect::right() is left + width - 1, hence the extra 1. A label from 48 with width 304
        // has right() 351, and 400 - 351 - 1 = 48, the same as the left indent.
        EXPECT_EQ(400 - t.right() - 1, 48);
        // Ending the entry here lets the next case start without this sheet still open under it.
        entry->finish();
    }
}

TEST_F(FormFrameTest, CloseActsOnlyOnTheTopEntryAndRespectsARefusedBack) {
    AppFormSheetArgs args;
    args.title = QStringLiteral("Add");
    auto* sheet = new AppFormSheet(args);
    OverlayEntry* entry = AppFormSheet::present(sheet);
    ASSERT_NE(entry, nullptr);
    QApplication::processEvents();
    // The form sheet's button has its own object name, unlike the "app_sheet_close" of a bare
    // title row, so a lookup by the other name would not find it here.
    auto* close = sheet->findChild<SheetCloseButton*>(QStringLiteral("app_form_sheet_close"));
    ASSERT_NE(close, nullptr);
    EXPECT_TRUE(close->isVisible());

    // Another entry above: the press does nothing.
    OverlayEntry* above = m_host->push(new QLabel(QStringLiteral("above")));
    close->click();
    EXPECT_FALSE(entry->isFinished());
    // With the upper entry gone the form sheet is on top again, so the same click that was ignored
    // before must now end it.
    above->finish();
    QApplication::processEvents();
    close->click();
    EXPECT_TRUE(entry->isFinished());

    // An entry that refuses back stays.
    OverlayOptions stubborn;
    // The refusal is set on the entry, not on the title: the button still exists, but its request
    // to close is turned down.
    stubborn.backClosable = false;
    auto* title = new AppSheetTitle({QStringLiteral("Busy")});
    OverlayEntry* busy = m_host->push(title, stubborn);
    QApplication::processEvents();
    // closeEntry() is called directly because its return value tells a refused close from a
    // successful one, which click() cannot report.
    EXPECT_FALSE(title->closeButton()->closeEntry());
    EXPECT_FALSE(busy->isFinished());
    // The close path refuses this entry, so the test has to end it from code.
    busy->finish();
}

// Runs both ways a sheet can end through open(): finish(7) must arrive as an int in the std::any,
// and the close button must yield an empty one.
TEST_F(FormFrameTest, OpenAnswersWhatTheSheetFinishesWith) {
    struct Case {
        const char* name;
        bool finish;  // else the close button
        // An empty optional stands for an empty std::any, not for a value of 0.
        std::optional<int> answer;
    };
    for (const Case& c : {Case{"finished with a value", true, 7}, Case{"closed", false, std::nullopt}}) {
        SCOPED_TRACE(c.name);
        auto* sheet = new AppFormSheet({QStringLiteral("Pick")});
        // The timer below may fire after the sheet has been deleted. QPointer turns null in that
        // case, where a raw pointer would dangle.
        QPointer<AppFormSheet> guard = sheet;
        const bool finish = c.finish;
        // The ending is queued before the wait starts, since await() holds this function until the
        // sheet has ended and nothing after it could press the button. Using m_host as context
        // drops the timer if the host is destroyed first.
        QTimer::singleShot(0, m_host, [guard, finish] {
            if (!guard) return;
            if (finish) {
                guard->finish(7);
            } else {
                guard->titleRow()->closeButton()->click();
            }
        });
        const std::any got = test::await(AppFormSheet::open(sheet));
        // This must be an ASSERT: std::any_cast on an empty any throws, so the cast below may only
        // run once both sides agree that there is a value.
        ASSERT_EQ(got.has_value(), c.answer.has_value());
        if (c.answer) EXPECT_EQ(std::any_cast<int>(got), *c.answer);
        // A finished sheet must also leave the host, or the second case would open on top of the
        // first.
        EXPECT_FALSE(m_host->hasOverlay());
    }
}

// Checks the vertical order of title, subtitle, fields and footer with and without a subtitle,
// then how a sheet shares its height when the title is far too long.
TEST_F(FormFrameTest, FormSheetOrdersItsBodyAndCapsTheTitleAtHalfTheHeight) {
    // An empty subtitle shows none and leaves 16 under the title.
    for (const QString& subtitle : {QString(), QStringLiteral("Why we ask")}) {
        SCOPED_TRACE(subtitle.toStdString());
        auto* field = new QLineEdit;
        field->setObjectName(QStringLiteral("f1"));
        auto* footer = new QPushButton(QStringLiteral("OK"));
        footer->setObjectName(QStringLiteral("ok"));
        AppFormSheet sheet({QStringLiteral("Title"), subtitle, {field, new QLineEdit}, footer});
        sheet.resize(400, 500);
        sheet.show();
        QApplication::processEvents();
        // Without a subtitle the title row itself keeps the 16 above the fields. With one it keeps
        // only 6, and the 16 moves below the subtitle, as the gap check further down shows.
        EXPECT_EQ(sheet.titleRow()->args().bottomSpace, subtitle.isEmpty() ? 16 : 6);
        auto* shownSubtitle = sheet.body()->findChild<QLabel*>(QStringLiteral("app_sheet_subtitle"));
        // The subtitle label must not exist at all when the text is empty; a hidden or blank label
        // would fail this.
        EXPECT_EQ(shownSubtitle != nullptr, !subtitle.isEmpty());
        if (shownSubtitle) {
            EXPECT_EQ(shownSubtitle->textFormat(), Qt::PlainText);
            // bottom() is top + height - 1, so the extra 1 gives the true number of pixels between
            // the label and the field.
            EXPECT_EQ(field->y() - shownSubtitle->geometry().bottom() - 1, 16);
        }
        // The viewport is measured rather than the sheet, so a scroll bar that takes width would
        // not upset the check. 32 is the two side insets of 16.
        EXPECT_EQ(footer->width(), sheet.body()->viewport()->width() - 32);  // stretched inside the 16 insets
        EXPECT_GT(footer->y(), field->y());
    }

    // A very long title on a short sheet: at most half the height, the fields stay reachable.
    AppFormSheet tall({QString(200, QLatin1Char('w')) + QStringLiteral(" end"), {}, {new QLineEdit}, nullptr});
    // Raising the line limit lets the title ask for far more than half the sheet, so that the
    // height cap is what holds it back and not the label's own limit.
    tall.titleRow()->titleLabel()->setMaxLines(40);
    auto* longTitle = tall.titleRow()->titleLabel();
    // 300 repeats give 1500 characters with a space after each word, so at a width of 200 the text
    // can wrap into a great many lines.
    longTitle->setText(QStringLiteral("word ").repeated(300));
    tall.resize(200, 240);
    tall.show();
    QApplication::processEvents();
    // One more pixel forces a fresh resize event after the sheet has been laid out and shown, so
    // the cap is checked on a later resize too. Integer division makes the limit 241 / 2 = 120.
    tall.resize(200, 241);
    QApplication::processEvents();
    EXPECT_LE(tall.titleArea()->height(), 241 / 2);
    // With the title held to 120, about 121 of the 241 remain, which leaves the scrolling body
    // more than 100.
    EXPECT_GT(tall.body()->height(), 100);
}

// Two gates share the counters below: the page's gate adds 1 and the tab's gate adds 10, so each
// total shows which gate has called.
TEST(VisibilityGateTest, CallsOnceAChangeAndNothingOnTheFirstReading) {
    QStackedWidget stack;
    int hides = 0;
    int shows = 0;
    auto* page = new QWidget;
    auto* gate = new VisibilityGate(new QLabel(QStringLiteral("work")), [&] { ++hides; }, [&] { ++shows; }, page);
    auto* other = new QWidget;
    // Starts hidden inside an inactive tab.
    auto* tabPage = new QWidget;
    // This gate has no child widget and starts on a page that is not current, so its first reading
    // is "hidden", and that too must be recorded without a call.
    auto* tabGate = new VisibilityGate(nullptr, [&] { hides += 10; }, [&] { shows += 10; }, tabPage);
    stack.addWidget(page);
    stack.addWidget(other);
    stack.addWidget(tabPage);
    stack.show();
    QApplication::processEvents();
    // lastVisible() is optional so that "not read yet" differs from "hidden". Both gates hold a
    // value by now, though neither has called back.
    EXPECT_EQ(gate->lastVisible(), std::optional<bool>(true));
    EXPECT_EQ(tabGate->lastVisible(), std::optional<bool>(false));
    EXPECT_EQ(hides + shows, 0);

    // A page pushed over, popped again; rebuilds without a change call nothing.
    stack.setCurrentWidget(other);
    // No event processing lies between the switch and this check, so the gate has to call back
    // during setCurrentWidget() itself.
    EXPECT_EQ(hides, 1);
    stack.setCurrentWidget(page);
    EXPECT_EQ(shows, 1);
    // A recheck that finds the same state must stay silent, as must a repaint: the total remains
    // one hide plus one show.
    gate->recheck();
    page->update();
    QApplication::processEvents();
    EXPECT_EQ(hides + shows, 2);

    // The tab's gate: only onShow once it is shown; a hidden window is no change.
    stack.setCurrentWidget(tabPage);
    // 1 from the page's earlier return plus 10 from the tab's gate.
    EXPECT_EQ(shows, 11);
    EXPECT_EQ(hides, 2);  // the first gate went hidden
    // The tab is the current page here. If hiding the window counted as a change, hides would rise
    // to 12 and shows to 21.
    stack.hide();
    stack.show();
    EXPECT_EQ(hides, 2);
    EXPECT_EQ(shows, 11);
}


// ---- Text field ----

// Puts text on the clipboard and pastes it into the field's input, as Ctrl+V does.
void pasteInto(AppTextField& field, const QString& text) {
    QGuiApplication::clipboard()->setText(text);
    if (QLineEdit* le = field.lineEdit()) {
        le->setFocus();
        // Passing false moves the caret without selecting, and drops any selection that the paste
        // would otherwise replace.
        le->end(false);
        le->paste();
    } else {
        QPlainTextEdit* pe = field.plainEdit();
        pe->moveCursor(QTextCursor::End);
        pe->paste();
    }
}

// Pastes mixed text into single-line, multi-line and digits-only fields and compares what is left,
// once through the input and once through the field's menu.
TEST(AppTextFieldTest, PastedForbiddenCharactersNeverLand) {
    struct Case {
        const char* name;
        int maxLines;
        // An empty pattern leaves the field with its default set of forbidden characters.
        QString allow;
        QString before;
        QString pasted;
        // The whole expected text, with the part that was there before the paste in front.
        QString kept;
    };
    // In the first row "<i>ice</i>;" loses its brackets and semicolon and becomes "iice/i", which
    // lands after "Al". In the second the leading space survives, so " ab" follows "note". In the
    // third only 3, 4 and 5 are digits, so "12" becomes "12345".
    const QList<Case> cases{
        {"single line: brackets and semicolon", 1, QString(), QStringLiteral("Al"), QStringLiteral("<i>ice</i>;"),
         QStringLiteral("Aliice/i")},
        {"multi-line remark", 3, QString(), QStringLiteral("note"), QStringLiteral(" {a}=`b`#%$|^'\""),
         QStringLiteral("note ab")},
        {"digits only", 1, QStringLiteral("[0-9]"), QStringLiteral("12"), QStringLiteral("3x4<5"),
         QStringLiteral("12345")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FormFieldOptions o;
        o.maxLines = c.maxLines;
        o.allowPattern = c.allow;
        o.minLength = 0;
        FormFieldController f(QStringLiteral("Remark"), {}, o);
        // Declared after the controller it uses, so the field is destroyed first.
        std::unique_ptr<AppTextField> field(AppTextField::rule(f));
        field->show();
        EXPECT_EQ(field->isMultiLine(), c.maxLines > 1);
        // A programmatic text is shown as it is; only the user's edits are filtered.
        f.controller().setText(c.before);
        pasteInto(*field, c.pasted);
        EXPECT_EQ(field->text(), c.kept);
        // The field's text and the controller's value must agree; filtering only what is displayed
        // would leave the forbidden characters in the value.
        EXPECT_EQ(f.controller().value(), c.kept);
        // Through the field's own menu too.
        field->clear();
        // The field was cleared just before, so the menu's paste starts from nothing and only the
        // pasted part is expected: for the first row, "Aliice/i" without its first two characters
        // is "iice/i".
        QGuiApplication::clipboard()->setText(c.pasted);
        std::unique_ptr<QMenu> menu(AppTextField::defaultContextMenu(field->input()));
        menu->findChild<QAction*>(QStringLiteral("menu_paste"))->trigger();
        EXPECT_EQ(f.controller().value(), c.kept.mid(c.before.size()));
    }
}

// Follows one error label through typing, a text set from code and the form's own check, to show
// which of these may bring the error up.
TEST(AppTextFieldTest, ValidatesOnInteractionAndWhenTheFormAsks) {
    test::ControllerEnv env;
    BaseController page;
    FormFieldController name(QStringLiteral("Name"), {}, {});
    FormFieldOptions promo;
    // A minimum of 0 takes the length rule out of play for this field, so any error it shows comes
    // from the pattern.
    promo.minLength = 0;
    promo.allowPattern = QStringLiteral("[0-9]");
    FormFieldController code(QStringLiteral("Code"), {}, promo);
    auto* content = new QWidget;
    auto* col = new QVBoxLayout(content);
    AppTextField* nameField = AppTextField::rule(name);
    AppTextField* codeField = AppTextField::rule(code);
    col->addWidget(nameField);
    col->addWidget(codeField);
    // The scope ties the page controller to the fields inside content, which is how validateForm()
    // reaches both of them.
    FormScope form(&page, content);
    form.show();
    QApplication::processEvents();
    auto error = [](AppTextField* f) { return f->findChild<QLabel*>(QStringLiteral("app_text_field_error")); };

    // Nothing shows before the user edits; typing shows the error, fixing it clears it.
    EXPECT_TRUE(error(nameField)->isHidden());
    // Two characters are below the minimum of 3, and the third one typed below brings the text
    // into range.
    QTest::keyClicks(nameField->lineEdit(), QStringLiteral("ab"));
    EXPECT_FALSE(error(nameField)->isHidden());
    EXPECT_EQ(error(nameField)->text(), QStringLiteral("char_limit_lenth [3 - 64]"));
    QTest::keyClicks(nameField->lineEdit(), QStringLiteral("c"));
    EXPECT_TRUE(error(nameField)->isHidden());
    // A text set by the page is not an interaction.
    name.controller().setText(QStringLiteral("x"));
    EXPECT_TRUE(error(nameField)->isHidden());

    // The form's check shows every field's error, edited or not.
    EXPECT_FALSE(page.validateForm());
    EXPECT_EQ(error(nameField)->text(), QStringLiteral("char_limit_lenth [3 - 64]"));
    // The code field was never touched and is still empty. Its minimum length of 0 does not excuse
    // it, because an empty text has no digit to match the pattern.
    EXPECT_EQ(error(codeField)->text(), QStringLiteral("wrong_format"));
    name.controller().setText(QStringLiteral("Bob"));
    code.controller().setText(QStringLiteral("7"));
    // A passing check must also take down the errors that the failed one put up.
    EXPECT_TRUE(page.validateForm());
    EXPECT_TRUE(error(nameField)->isHidden());
    EXPECT_TRUE(error(codeField)->isHidden());
}

// Covers three independent groups: when the clear button shows and what it reports, when the field
// is multi-line, and how the counter and the length limit behave.
TEST(AppTextFieldTest, ClearButtonCounterAndLines) {
    // The clear button: only with text on an enabled, writable field.
    struct ClearCase {
        bool enabled;
        bool readOnly;
        bool shown;
    };
    for (const ClearCase c : {ClearCase{true, false, true}, ClearCase{false, false, false}, ClearCase{true, true, false}}) {
        TextController text(QStringLiteral("abc"));
        AppTextFieldArgs a;
        a.controller = &text;
        a.enabled = c.enabled;
        a.readOnly = c.readOnly;
        AppTextField field(a);
        field.show();
        // isHidden() reads the button's own flag, so the result does not depend on whether its
        // window is really on screen.
        EXPECT_EQ(!field.findChild<QToolButton*>(QStringLiteral("app_text_field_clear"))->isHidden(), c.shown);
    }

    // Typing shows it, emptying by typing hides it; a clear reports "" and focuses the node.
    QWidget window;
    auto* box = new QVBoxLayout(&window);
    FocusNode node;
    QStringList changes;
    AppTextFieldArgs a;
    a.focusNode = &node;
    a.onChanged = [&](const QString& t) { changes << t; };
    auto* field = new AppTextField(a);
    auto* other = new QLineEdit;
    box->addWidget(field);
    box->addWidget(other);
    window.show();
    // hasFocus() is only true inside the active window, so the focus checks further down need
    // this.
    QApplication::setActiveWindow(&window);
    auto* clear = field->findChild<QToolButton*>(QStringLiteral("app_text_field_clear"));
    QTest::keyClick(field->lineEdit(), Qt::Key_A);
    EXPECT_FALSE(clear->isHidden());
    QTest::keyClick(field->lineEdit(), Qt::Key_Backspace);
    EXPECT_TRUE(clear->isHidden());
    QTest::keyClicks(field->lineEdit(), QStringLiteral("xy"));
    // Focus is moved away first; otherwise the field would still have it from the typing, and the
    // later check would prove nothing about the clear.
    other->setFocus();
    clear->click();
    EXPECT_EQ(field->text(), QString());
    // One report per change: "a", the Backspace that empties the field, "x", "xy", and the clear.
    // The clear is reported as an empty string like any other edit.
    EXPECT_EQ(changes, QStringList({QStringLiteral("a"), QString(), QStringLiteral("x"), QStringLiteral("xy"), QString()}));
    EXPECT_TRUE(field->lineEdit()->hasFocus());

    // Without a focus node the field stays unfocused after a clear.
    AppTextField bare;
    bare.show();
    QTest::keyClicks(bare.lineEdit(), QStringLiteral("q"));
    other->setFocus();
    bare.clear();
    EXPECT_FALSE(bare.lineEdit()->hasFocus());

    // Lines: two lines make a multi-line input, an obscured field never is one.
    struct LinesCase {
        // No value means no upper limit on lines, which also makes the input multi-line.
        std::optional<int> maxLines;
        bool obscure;
        bool multi;
    };
    for (const LinesCase c : {LinesCase{1, false, false}, LinesCase{2, false, true}, LinesCase{std::nullopt, false, true},
                              LinesCase{4, true, false}}) {
        AppTextFieldArgs l;
        l.maxLines = c.maxLines;
        l.obscureText = c.obscure;
        AppTextField f(l);
        EXPECT_EQ(f.isMultiLine(), c.multi);
        // plainEdit() is null for a single-line field, and callers such as pasteInto() rely on one
        // of the two inputs being absent.
        EXPECT_EQ(f.plainEdit() != nullptr, c.multi);
    }

    // The counter: only with a limit; counterText replaces it; without enforcement 60 of 50 fit.
    AppTextFieldArgs noLimit;
    // A counter text alone is not enough: with no maxLength set, the label stays hidden.
    noLimit.counterText = QStringLiteral("3/9");
    AppTextField free(noLimit);
    free.show();
    EXPECT_TRUE(free.findChild<QLabel*>(QStringLiteral("app_text_field_counter"))->isHidden());
    AppTextFieldArgs loose;
    loose.maxLength = 50;
    // The limit then serves the counter only, so all 60 typed characters stay and it reads
    // "60/50".
    loose.enforceMaxLength = false;
    AppTextField over(loose);
    over.show();
    QTest::keyClicks(over.lineEdit(), QString(60, QLatin1Char('z')));
    EXPECT_EQ(over.text().size(), 60);
    EXPECT_EQ(over.findChild<QLabel*>(QStringLiteral("app_text_field_counter"))->text(), QStringLiteral("60/50"));
    AppTextFieldArgs strict;
    strict.maxLength = 5;
    AppTextField hard(strict);
    hard.show();
    // Enforcement is on unless it is switched off: of seven typed letters the first five stay and
    // the rest are dropped.
    QTest::keyClicks(hard.lineEdit(), QStringLiteral("abcdefg"));
    EXPECT_EQ(hard.text(), QStringLiteral("abcde"));
}

// Under the app's style sheet a multi-line input is measured with the style's
// font and frame from the start: a page sized to its hint before it is first
// shown is not too short once shown.
TEST(AppTextFieldTest, AMultiLineInputIsAsTallBeforeItIsFirstShownAsAfter) {
    // The sheet has to be in place before the field is built, since the point is whether the very
    // first measurement already uses the styled font and frame.
    qApp->setStyleSheet(themeDataOf(Skins::light).styleSheet);
    for (const int maxLines : {2, 3, 6}) {
        SCOPED_TRACE(maxLines);
        AppTextFieldArgs a;
        a.label = QStringLiteral("Introduction");
        a.maxLines = maxLines;
        // A minimum of 2 is valid for every case, the smallest maximum being 2 as well.
        a.minLines = 2;
        auto* field = new AppTextField(a);
        // Both heights are read while the field has no parent and has never been shown. They are
        // compared again after layout and show, when a late style pass would have changed them.
        const int inputBefore = field->plainEdit()->height();
        const int hintBefore = field->sizeHint().height();
        QWidget window;
        auto* box = new QVBoxLayout(&window);
        box->addWidget(field);
        window.show();
        QApplication::processEvents();
        EXPECT_EQ(field->plainEdit()->height(), inputBefore);
        EXPECT_EQ(field->sizeHint().height(), hintBefore);
    }
    // The style sheet belongs to the application, so leaving it set would change the measurements
    // of tests that run later.
    qApp->setStyleSheet(QString());
}

// The reason a staff member gives is kept to what the server stores: a long
// paste stops at 256 characters, and the counter says so.
TEST(AppTextFieldTest, TheReasonSheetStopsAt256CharactersWithItsCounter) {
    std::unique_ptr<AppFormSheet> sheet(makePickReasonSheet({QStringLiteral("Why")}));
    auto* field = sheet->findChild<AppTextField*>(QStringLiteral("pick_reason_text"));
    ASSERT_NE(field, nullptr);
    sheet->show();
    ASSERT_TRUE(field->isMultiLine());
    EXPECT_FALSE(field->findChild<QLabel*>(QStringLiteral("app_text_field_icon"))->isHidden());
    // pasteInto() gives focus only to a single-line input, so the multi-line one gets it here.
    field->plainEdit()->setFocus();
    pasteInto(*field, QString(300, QLatin1Char('r')));
    EXPECT_EQ(field->text().size(), 256);
    EXPECT_EQ(field->findChild<QLabel*>(QStringLiteral("app_text_field_counter"))->text(), QStringLiteral("256/256"));
}

// A pick field whose open() does nothing, so tests can look at its label, value and error line
// without any picker appearing.
class ErrorRoomPick : public AppPickField {
public:
    using AppPickField::AppPickField;

protected:
    void open() override {}
};

// A field keeps its size, and the field below it its place, when an error
// line shows and clears: a click aimed at the next field never lands in a gap.
TEST(AppTextFieldTest, FieldsKeepTheirPlaceWhenAnErrorComesAndGoes) {
    struct Case {
        const char* name;
        // Builds the widget without a parent; the page's layout takes it over in the loop.
        std::function<QWidget*()> make;
        std::function<void(QWidget*, bool)> showError;
        // The default serves the text field rows; the pick field row names its own label.
        const char* errorKey = "app_text_field_error";
    };
    const auto textError = [](QWidget* w, bool on) {
        // The cast is unchecked, so this may only be paired with a row whose make() builds an
        // AppTextField. An empty string is what clears the error here.
        static_cast<AppTextField*>(w)->setErrorText(on ? QStringLiteral("wrong_format") : QString());
    };
    // Returns a maker rather than a widget, so that each row gets a fresh field. The label is set
    // first and setup then adds what that row is about.
    const auto textField = [](auto setup) {
        return [setup]() -> QWidget* {
            AppTextFieldArgs a;
            a.label = QStringLiteral("Password");
            setup(a);
            return new AppTextField(a);
        };
    };
    const Case cases[] = {
        {"text", textField([](AppTextFieldArgs&) {}), textError},
        {"text with a helper", textField([](AppTextFieldArgs& a) { a.helperText = QStringLiteral("8 or more"); }),
         textError},
        {"text with a counter", textField([](AppTextFieldArgs& a) { a.maxLength = 20; }), textError},
        {"lines", textField([](AppTextFieldArgs& a) { a.maxLines = 4; }), textError},
        {"pick",
         []() -> QWidget* {
             AppPickFieldArgs a;
             a.label = QStringLiteral("Country");
             return new ErrorRoomPick(a);
         },
         [](QWidget* w, bool on) {
             // A pick field takes an optional, so its error is cleared with no value instead of an
             // empty string.
             static_cast<AppPickField*>(w)->setErrorText(on ? std::optional(QStringLiteral("required")) : std::nullopt);
         },
         "app_pick_field_error"},
    };
    for (const Case& c : cases) {
        QWidget page;
        auto* col = new QVBoxLayout(&page);
        QWidget* field = c.make();
        auto* next = new QLineEdit;
        col->addWidget(field);
        col->addWidget(next);
        col->addStretch(1);
        // The height of 400 and the stretch at the bottom leave spare room, so a field that grew
        // would really push the next one down instead of being squeezed back to its old size.
        page.resize(360, 400);
        page.show();
        QApplication::processEvents();
        const QRect before = field->geometry();
        const QPoint nextAt = next->pos();
        // The order matters: the second pass clears the error that the first one showed, so both
        // directions are compared with the same starting geometry.
        for (const bool on : {true, false}) {
            c.showError(field, on);
            QApplication::processEvents();
            const auto* error = field->findChild<QWidget*>(QString::fromLatin1(c.errorKey));
            // The label has to exist while it is hidden too, because the second pass looks it up
            // after the error is cleared.
            ASSERT_TRUE(error) << c.name;
            EXPECT_EQ(error->isVisible(), on) << c.name;
            EXPECT_EQ(field->geometry(), before) << c.name << (on ? " shown" : " cleared");
            EXPECT_EQ(next->pos(), nextAt) << c.name << (on ? " shown" : " cleared");
        }
    }
}

// A pick field under a section's title has no label of its own: its box shows
// the value alone, with no empty caption line over it.
TEST(AppPickFieldTest, WithoutALabelNoEmptyCaptionLineShowsOverTheValue) {
    struct Case {
        const char* label;
        const char* value;
        // The caption depends on the label alone: "Status" with no value still shows it, and
        // "Open" with no label does not.
        bool caption;
    } cases[] = {{"", "Open", false}, {"Status", "Open", true}, {"Status", "", true}, {"", "", false}};
    for (const Case& c : cases) {
        const std::string name = std::string(c.label) + "/" + c.value;
        AppPickFieldArgs a;
        a.label = QString::fromLatin1(c.label);
        ErrorRoomPick field(a);
        field.setText(QString::fromLatin1(c.value));
        // The field gets exactly the height it asks for, so the centring check is not affected by
        // surplus space.
        field.resize(360, field.sizeHint().height());
        field.show();
        QApplication::processEvents();
        auto* caption = field.findChild<QLabel*>(QStringLiteral("app_pick_field_label"));
        ASSERT_TRUE(caption) << name;
        EXPECT_EQ(caption->isVisible(), c.caption) << name;
        // Scans every label rather than just the caption, so any visible one with neither text nor
        // picture fails, whatever its name.
        for (const QLabel* l : field.findChildren<QLabel*>())
            EXPECT_FALSE(l->isVisible() && l->text().isEmpty() && l->pixmap().isNull())
                << name << ": " << l->objectName().toStdString() << " shows an empty line";
        auto* value = field.findChild<QWidget*>(QStringLiteral("app_pick_field_text"));
        ASSERT_TRUE(value) << name;
        // The check needs a value and no label: under a caption the value sits lower and is not
        // meant to be centred.
        if (*c.value && !*c.label) {
            const QWidget* box = value->parentWidget();
            // geometry() is relative to the parent, so it can be compared with half the box's
            // height. Two pixels either way are allowed for rounding: in a box 48 high, a centre
            // from 22 to 26 passes.
            EXPECT_LE(std::abs(value->geometry().center().y() - box->height() / 2), 2)
                << name << ": the value in the middle of its box, at " << value->geometry().y();
        }
    }
}

// Swaps the controller twice and checks that text flows both ways with the current one only, and
// that the ones left behind keep their values.
TEST(AppTextFieldTest, FollowsAReplacedController) {
    // Both controllers are declared before the field, so they outlive it.
    TextController first;
    TextController second;
    AppTextFieldArgs a;
    a.controller = &first;
    AppTextField field(a);
    field.show();
    field.setController(&second);
    first.setText(QStringLiteral("old"));
    EXPECT_FALSE(field.clearShown());  // the old controller no longer counts
    second.setText(QStringLiteral("new"));
    EXPECT_TRUE(field.clearShown());
    EXPECT_EQ(field.text(), QStringLiteral("new"));
    QTest::keyClick(field.lineEdit(), Qt::Key_S);
    // The typed "s" goes to the end of "new" and is written back to the second controller, while
    // the first keeps "old".
    EXPECT_EQ(second.value(), QStringLiteral("news"));
    EXPECT_EQ(first.value(), QStringLiteral("old"));
    // A null controller makes the field fall back to one of its own. The text "news" stays with
    // the second controller and is not carried over.
    field.setController(nullptr);  // its own, empty
    EXPECT_FALSE(field.clearShown());
    EXPECT_EQ(field.text(), QString());
}

// Builds the menu for each state on a one-line and a three-line input, since both kinds must offer
// the same entries.
TEST(AppTextFieldTest, MenuEntriesFollowTheInputsState) {
    struct Case {
        const char* name;
        QString text;
        bool select;
        bool readOnly;
        bool obscure;
        QString clipboard;
        // The enabled state expected of each menu entry.
        bool cut, copy, paste, selectAll;
    };
    // Cut needs a selection in a writable, unobscured field. Copy also works when read-only. Paste
    // needs a writable field and text on the clipboard, and does not mind obscured text. Select
    // all is off when there is no text or all of it is already selected.
    const QList<Case> cases{
        {"empty, clipboard empty", QString(), false, false, false, QString(), false, false, false, false},
        {"empty, clipboard text", QString(), false, false, false, QStringLiteral("p"), false, false, true, false},
        {"text, no selection", QStringLiteral("abc"), false, false, false, QString(), false, false, false, true},
        {"all selected", QStringLiteral("abc"), true, false, false, QStringLiteral("p"), true, true, true, false},
        {"read-only selection", QStringLiteral("abc"), true, true, false, QStringLiteral("p"), false, true, false, false},
        {"obscured selection", QStringLiteral("abc"), true, false, true, QStringLiteral("p"), false, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (int lines : {1, 3}) {
            // An obscured field is single-line whatever maxLines says, so the second round would
            // only repeat the first.
            if (c.obscure && lines > 1) continue;
            TextController text(c.text);
            AppTextFieldArgs a;
            a.controller = &text;
            a.readOnly = c.readOnly;
            a.obscureText = c.obscure;
            a.maxLines = lines;
            AppTextField field(a);
            field.show();
            if (c.select) {
                if (field.lineEdit()) field.lineEdit()->selectAll();
                else field.plainEdit()->selectAll();
            }
            // Clipboard and selection are put in place before the menu is built, so it sees the
            // state that the row describes. Setting the clipboard in each round also removes what
            // an earlier one left there.
            QGuiApplication::clipboard()->setText(c.clipboard);
            std::unique_ptr<QMenu> menu(AppTextField::defaultContextMenu(field.input()));
            const auto on = [&](const char* name) {
                return menu->findChild<QAction*>(QString::fromLatin1(name))->isEnabled();
            };
            EXPECT_EQ(on("menu_cut"), c.cut) << lines;
            EXPECT_EQ(on("menu_copy"), c.copy) << lines;
            EXPECT_EQ(on("menu_paste"), c.paste) << lines;
            EXPECT_EQ(on("menu_select_all"), c.selectAll) << lines;
        }
    }
}

// ---- Choice chips and filter blocks ----

TEST(AppChoiceChipsTest, OnlyAnotherChipReportsAndWithoutACallbackAllAreDisabled) {
    QStringList reported;
    const QList<std::pair<QString, QString>> options{{QStringLiteral("1"), QStringLiteral("One")},
                                                     {QStringLiteral("2"), QStringLiteral("Two")}};
    // The last argument is a prefix: each chip's object name is the prefix followed by its value,
    // such as "chain-2".
    AppChoiceChips chips(options, QStringLiteral("1"), [&](const QString& v) { reported << v; },
                         QStringLiteral("chain-"));
    chips.show();
    auto* one = chips.findChild<AppFilterChip*>(QStringLiteral("chain-1"));
    auto* two = chips.findChild<AppFilterChip*>(QStringLiteral("chain-2"));
    ASSERT_TRUE(one && two);
    EXPECT_TRUE(one->isSelected());
    // Clicking the chip that is already chosen must not report, so a listener is not told of a
    // change that did not happen.
    one->click();
    EXPECT_TRUE(reported.isEmpty());
    two->click();
    EXPECT_EQ(reported, QStringList{QStringLiteral("2")});

    // An empty callback leaves nobody to tell about a choice, so the chips are disabled rather
    // than clickable without effect.
    AppChoiceChips still(options, QStringLiteral("1"), {}, QStringLiteral("c-"));
    auto* stillTwo = still.findChild<AppFilterChip*>(QStringLiteral("c-2"));
    EXPECT_FALSE(stillTwo->isEnabled());
}

// A chosen chip is drawn semi-bold but keeps its width: choosing another chip
// moves none of the chips beside it (roles, filters and choices alike).
TEST(AppChoiceChipsTest, ChoosingAChipMovesNoChipBesideIt) {
    const QList<std::pair<QString, QString>> options{{QStringLiteral("1"), QStringLiteral("Operator")},
                                                     {QStringLiteral("2"), QStringLiteral("Finance reviewer")},
                                                     {QStringLiteral("3"), QStringLiteral("Customer service")},
                                                     {QStringLiteral("4"), QStringLiteral("WWW mmm")}};
    AppChoiceChips chips(options, QStringLiteral("1"), [](const QString&) {}, QStringLiteral("role-"));
    // The chips wrap, so the height is asked for at this very width to give each row its room.
    chips.resize(420, chips.heightForWidth(420));
    chips.show();
    QApplication::processEvents();
    // Flattens x, y and width of each chip into one list. The y values also catch a chip that
    // wraps to another row.
    const auto places = [&] {
        QList<int> out;
        for (const auto& [value, label] : options) {
            const QRect r = chips.findChild<AppFilterChip*>(QStringLiteral("role-") + value)->geometry();
            out << r.x() << r.y() << r.width();
        }
        return out;
    };
    const QList<int> first = places();
    for (const auto& [value, label] : options) {
        // The first pass sets the value that is already chosen and so checks that this too moves
        // nothing.
        chips.setValue(value);
        QApplication::processEvents();
        EXPECT_TRUE(test::sameList(places(), first)) << label.toStdString() << " chosen";
    }
}

// A chip's name from outside shows its "&" and takes no Alt shortcut from it.
TEST(AppFilterBlocksTest, AChipShowsItsNameAsItIsWithNoShortcut) {
    // In a Qt button's text "&C" marks C as the Alt shortcut and hides the "&", so a raw name
    // would read "TeaCoffee" and answer to Alt+C.
    AppFilterChip chip(QStringLiteral("Tea&Coffee"), false, {});
    chip.resize(chip.sizeHint());
    EXPECT_EQ(chip.label(), QStringLiteral("Tea&Coffee"));
    EXPECT_EQ(chip.shownLabel(), QStringLiteral("Tea&Coffee"));
    EXPECT_TRUE(chip.shortcut().isEmpty());
}

// Takes the filter sheet's blocks in turn: the chip grid's columns, the chip's selected colour,
// the range in typed and tap mode, and the group's summary.
TEST(AppFilterBlocksTest, GridColumnsRangeResetAndGroupSummary) {
    // 3 per row where a third is narrower than three text units plus 16: 2 per row.
    QList<QWidget*> chips;
    for (int i = 0; i < 5; ++i) chips << new AppFilterChip(QStringLiteral("Chip %1").arg(i), i == 0, {});
    AppFilterChipGrid grid(chips, 3);
    grid.resize(300, 200);
    grid.show();
    QApplication::processEvents();
    // Two gaps of 8 leave (300 - 16) / 3 = 94.7 for each chip, well above the 55 needed for three
    // in a row.
    EXPECT_EQ(grid.columns(), 3);
    grid.resize(150, 200);  // (150 - 16) / 3 = 44.7 < 55
    QApplication::processEvents();
    EXPECT_EQ(grid.columns(), 2);
    // Here (150 - 8) / 2 is exactly 71. Taking off 0.01 gives 70.99, which floors to 70, so two
    // chips and their gap always fit the row.
    EXPECT_EQ(chips[0]->width(), 70);  // (150 - 8) / 2 - 0.01, floored
    // With two columns the third chip opens the second row, one gap of 8 below the first.
    EXPECT_EQ(chips[2]->y(), chips[0]->y() + chips[0]->height() + 8);
    grid.resize(40, 200);
    QApplication::processEvents();
    // Two columns would leave only (40 - 8) / 2 = 16 for each chip, so the grid falls back to one.
    EXPECT_EQ(grid.columns(), 1);

    // The selected fill over the card surface.
    EXPECT_EQ(AppFilterChip::selectedFill(ThemeColor(QStringLiteral("t"), 0xFF0000FF, false)), QColor(224, 224, 255));
    EXPECT_EQ(AppFilterChip::selectedFill(ThemeColor(QStringLiteral("t"), 0xFF0000FF, true)), QColor(34, 34, 90));

    // A reset of the draft empties a typed box; an equal bound keeps the caret.
    QStringList edits;
    AppFilterRangeArgs r;
    r.min = QStringLiteral("10");
    // Every report carries both bounds, so typing in one box also passes on the current text of
    // the other.
    r.onChanged = [&](const QString& lo, const QString& hi) { edits << lo + QLatin1Char('|') + hi; };
    AppFilterRange range(r);
    range.show();
    auto* low = range.findChild<QLineEdit*>(QStringLiteral("filter_range_min"));
    auto* high = range.findChild<QLineEdit*>(QStringLiteral("filter_range_max"));
    EXPECT_EQ(low->text(), QStringLiteral("10"));
    EXPECT_EQ(high->placeholderText(), QStringLiteral("filter_max"));
    QTest::keyClicks(high, QStringLiteral("99"));
    // Only the last report is compared, since each typed digit may send one of its own.
    EXPECT_EQ(edits.last(), QStringLiteral("10|99"));
    high->setCursorPosition(1);
    // Setting a line edit's text moves its caret to the end, which would be 2 here. The caret
    // staying at 1 shows that an equal bound does not rewrite the box, so someone typing is not
    // interrupted.
    range.setBounds(QStringLiteral("10"), QStringLiteral("99"));
    EXPECT_EQ(high->cursorPosition(), 1);
    // No value for both bounds must empty the boxes, including the "99" that was typed rather than
    // set.
    range.setBounds(std::nullopt, std::nullopt);
    EXPECT_EQ(low->text(), QString());
    EXPECT_EQ(high->text(), QString());

    // Tap mode: buttons with the bound or the hint, a clear button only with a bound.
    int taps = 0;
    AppFilterRangeArgs t;
    t.tapMode = true;
    t.max = QStringLiteral("2024-01-01");
    t.onTapMin = [&] { ++taps; };
    AppFilterRange tap(t);
    tap.show();
    auto* tapLow = tap.findChild<QPushButton*>(QStringLiteral("filter_range_min"));
    // No lower bound is set, so the button shows the hint in its place.
    EXPECT_EQ(tapLow->text(), QStringLiteral("filter_min"));
    tapLow->click();
    EXPECT_EQ(taps, 1);
    EXPECT_TRUE(tap.findChild<QToolButton*>(QStringLiteral("filter_range_min_clear"))->isHidden());
    EXPECT_FALSE(tap.findChild<QToolButton*>(QStringLiteral("filter_range_max_clear"))->isHidden());

    // A group whose summary is empty shows the title alone.
    AppFilterGroup bare({QStringLiteral("Chain"), QString(), nullptr, new QLabel, true});
    // The summary widget must be absent, not just hidden, when its text is empty.
    EXPECT_EQ(bare.findChild<QWidget*>(QStringLiteral("app_filter_group_summary")), nullptr);
    AppFilterGroup withSummary({QStringLiteral("Chain"), QStringLiteral("filter_single"), nullptr, new QLabel, false});
    EXPECT_NE(withSummary.findChild<QWidget*>(QStringLiteral("app_filter_group_summary")), nullptr);
}

}  // namespace
}  // namespace zk
