// Secret fields keep their text off the clipboard and offer only paste; the
// secure scope hides its words while the window is not the active one or
// another page covers them, and holds the protected mode only while uncovered.
#include "features/wallet/setup/ui/wallet_secret_field.h"

#include "features/wallet/setup/ui/wallet_phrase_input.h"
#include "support/test_util.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QMenu>
#include <QStackedWidget>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace zk {
namespace {

// The secret widgets are driven with the application's clipboard, synthetic key events and window
// activation. The field and phrase tests send copy and cut keys, check that clipboard and text
// stay as they were, and then look at the one-action menu. The scope tests wrap a label in
// WalletSecureScope, change the active window or the current page, and wait with spinUntil,
// because such changes may arrive through the event loop. A counting hold shows when the protected
// mode is taken and given back.
TEST(WalletSecretFieldTest, CopyAndCutLeaveTheClipboardAndTheMenuOffersOnlyPaste) {
    QClipboard* clipboard = QApplication::clipboard();
    clipboard->setText(QStringLiteral("before"));
    WalletSecretField field;
    EXPECT_TRUE(field.inputMethodHints() & Qt::ImhSensitiveData);
    field.setText(QStringLiteral("abandon ability"));
    field.show();
    field.selectAll();
    for (const QKeySequence& keys : {QKeySequence(QKeySequence::Copy), QKeySequence(QKeySequence::Cut)}) {
        // The sequence is split into key and modifiers, so the platform's own shortcut is sent.
        // sendEvent delivers before it returns, which lets the checks follow at once.
        QKeyEvent press(QEvent::KeyPress, keys[0].key(), keys[0].keyboardModifiers());
        QApplication::sendEvent(&field, &press);
        EXPECT_EQ(clipboard->text(), QStringLiteral("before")) << keys.toString().toStdString();
        EXPECT_EQ(field.text(), QStringLiteral("abandon ability")) << "cut removes nothing";
    }

    // The pointer is declared after the field, so the menu is destroyed first and is not deleted
    // twice even if the field is its parent.
    std::unique_ptr<QMenu> menu(field.pasteOnlyMenu());
    ASSERT_TRUE(menu);
    ASSERT_EQ(menu->actions().size(), 1);
    EXPECT_EQ(menu->actions().first()->objectName(), QStringLiteral("menu_paste"));
    // Once the field is empty, the text "before" can only come from the paste action.
    field.clear();
    menu->actions().first()->trigger();
    EXPECT_EQ(field.text(), QStringLiteral("before"));
}

TEST(WalletSecretFieldTest, ThePhraseInputKeepsItsWordsOffTheClipboardToo) {
    QClipboard* clipboard = QApplication::clipboard();
    clipboard->setText(QStringLiteral("before"));
    WalletPhraseEdit edit;
    EXPECT_TRUE(edit.inputMethodHints() & Qt::ImhSensitiveData);
    edit.setPlainText(QStringLiteral("abandon ability able"));
    edit.show();
    edit.selectAll();
    // A QKeySequence made from a standard key holds just its first binding, so Ctrl+Insert, the
    // other common copy shortcut, is listed on its own.
    for (const QKeySequence& keys : {QKeySequence(QKeySequence::Copy), QKeySequence(QKeySequence::Cut),
                                     QKeySequence(Qt::CTRL | Qt::Key_Insert)}) {
        QKeyEvent press(QEvent::KeyPress, keys[0].key(), keys[0].keyboardModifiers());
        QApplication::sendEvent(&edit, &press);
        EXPECT_EQ(clipboard->text(), QStringLiteral("before")) << keys.toString().toStdString();
        EXPECT_EQ(edit.text(), QStringLiteral("abandon ability able"));
    }
    std::unique_ptr<QMenu> menu(edit.pasteOnlyMenu());
    ASSERT_TRUE(menu);
    ASSERT_EQ(menu->actions().size(), 1);
    EXPECT_EQ(menu->actions().first()->objectName(), QStringLiteral("menu_paste"));
}

TEST(WalletSecureScopeTest, WordsHideWhileTheWindowIsNotActive) {
    QWidget window;
    auto* col = new QVBoxLayout(&window);
    auto* words = new QLabel(QStringLiteral("1. abandon"));
    auto* scope = new WalletSecureScope(words);
    col->addWidget(scope);
    window.show();
    window.activateWindow();
    // The starting state has to be settled first. If the platform does not activate the window,
    // the test stops here and does not go on to misleading results.
    ASSERT_TRUE(test::spinUntil([&] { return window.isActiveWindow(); }));
    ASSERT_TRUE(test::spinUntil([&] { return scope->contentVisible(); }));

    QWidget other;
    other.show();
    other.activateWindow();
    ASSERT_TRUE(test::spinUntil([&] { return !window.isActiveWindow(); }));
    EXPECT_TRUE(test::spinUntil([&] { return !scope->contentVisible(); }));
    // isVisibleTo asks about the label relative to its window, so the answer does not depend on
    // how the window itself is shown.
    EXPECT_TRUE(scope->findChild<QLabel*>(QStringLiteral("wallet_words_hidden"))->isVisibleTo(&window));

    window.activateWindow();
    EXPECT_TRUE(test::spinUntil([&] { return scope->contentVisible(); }));
}

TEST(WalletSecureScopeTest, APageOverTheWordsHidesThemAndGivesTheProtectedModeBack) {
    // The counters and the saved check are declared before the window, so they are still there if
    // the scope releases its hold during the window's destruction after an early exit.
    int held = 0;
    int released = 0;
    std::function<bool()> aliveCheck;
    // The hold receives a liveness test and returns the function that releases it. Counting both
    // sides shows whether they pair up.
    const WalletSecureHold hold = [&](std::function<bool()> alive) -> std::function<void()> {
        ++held;
        aliveCheck = std::move(alive);
        return [&] { ++released; };
    };
    QWidget window;
    auto* col = new QVBoxLayout(&window);
    auto* stack = new QStackedWidget;
    col->addWidget(stack);
    auto* scope = new WalletSecureScope(new QLabel(QStringLiteral("1. abandon")), hold);
    auto* other = new QLabel(QStringLiteral("another page"));
    stack->addWidget(scope);
    stack->addWidget(other);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(test::spinUntil([&] { return scope->contentVisible(); }));
    // Showing and activating the window are two events, but they must lead to a single hold.
    EXPECT_EQ(held, 1);
    ASSERT_TRUE(aliveCheck);
    EXPECT_TRUE(aliveCheck());

    // The window stays active here, so the covering page is the one reason left for hiding the
    // words.
    stack->setCurrentWidget(other);
    ASSERT_TRUE(test::spinUntil([&] { return scope->covered(); }));
    EXPECT_FALSE(scope->contentVisible());
    EXPECT_EQ(released, 1);
    EXPECT_FALSE(scope->holding());

    stack->setCurrentWidget(scope);
    ASSERT_TRUE(test::spinUntil([&] { return !scope->covered(); }));
    EXPECT_TRUE(test::spinUntil([&] { return scope->contentVisible(); }));
    // Coming back takes a new hold, since the first was given up when the page was covered.
    EXPECT_EQ(held, 2);

    // Deleting the scope while it is visible must release the second hold, which brings released
    // level with held at 2.
    delete scope;
    EXPECT_EQ(released, 2) << "the hold goes with the scope";
    // The saved callable outlives the scope, so it has to answer false without touching the
    // deleted object.
    EXPECT_FALSE(aliveCheck()) << "a hold left behind is swept as dead";
}

TEST(WalletSecureScopeTest, WithoutAScreenServiceTheWordsStillHide) {
    QWidget window;
    auto* col = new QVBoxLayout(&window);
    auto* stack = new QStackedWidget;
    col->addWidget(stack);
    // No hold is passed, so holding() stays false even while the words are shown; hiding must not
    // depend on having one.
    auto* scope = new WalletSecureScope(new QLabel(QStringLiteral("1. abandon")));
    stack->addWidget(scope);
    stack->addWidget(new QLabel);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(test::spinUntil([&] { return scope->contentVisible(); }));
    EXPECT_FALSE(scope->holding());
    stack->setCurrentIndex(1);
    ASSERT_TRUE(test::spinUntil([&] { return scope->covered(); }));
    EXPECT_FALSE(scope->contentVisible());
}

}  // namespace
}  // namespace zk
