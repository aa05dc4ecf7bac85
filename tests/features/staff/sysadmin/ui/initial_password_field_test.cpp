#include "features/staff/sysadmin/initial_password.h"
#include "features/staff/sysadmin/ui/initial_password_field.h"

#include "core/translator.h"
#include "widgets/ui/elided_label.h"
#include "widgets/ui/icon_label.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <QWindow>

#include <string>

namespace zk {

// Selecting the generated password and pressing the copy keys puts nothing on
// the clipboard: only the copy button, through the guard, copies it.
TEST(InitialPasswordField, TheShownPasswordCannotBeCopiedByHand) {
    InitialPassword password([] { return QStringLiteral("Ab3$Ab3$Ab3$Ab3$"); });
    InitialPasswordField field(password, [] { return false; });
    field.show();
    auto* shown = field.findChild<QLabel*>(QStringLiteral("generated-pwd"));
    ASSERT_NE(shown, nullptr);
    ASSERT_EQ(shown->text(), QStringLiteral("Ab3$Ab3$Ab3$Ab3$"));
    QApplication::clipboard()->setText(QStringLiteral("before"));
    QTest::mouseClick(shown, Qt::LeftButton);
    shown->setSelection(0, int(shown->text().size()));
    QTest::keyClick(shown, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("before"));
    EXPECT_FALSE(shown->hasSelectedText());
}

// The head names the mode beside the key icon, and follows a switch of mode.
TEST(InitialPasswordField, TheHeadNamesTheModeBesideTheKey) {
    InitialPassword password([] { return QStringLiteral("Ab3$Ab3$Ab3$Ab3$"); });
    InitialPasswordField field(password, [] { return false; });
    const auto head = [&] {
        auto* title = field.findChild<IconLabel*>(QStringLiteral("pwd-title"));
        return title ? title->label()->fullText() : QStringLiteral("(none)");
    };
    EXPECT_EQ(head(), zk::tr(QStringLiteral("sys_pwd_generated")));
    password.useCustom(true);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(head(), zk::tr(QStringLiteral("sys_pwd_custom")));
}

// Typed as a person types, through the window to the focused field: every
// key lands in the field, which keeps the focus while the rule marks follow.
TEST(InitialPasswordField, TypingGoesOnIntoTheFieldWhileTheMarksFollow) {
    InitialPassword password([] { return QStringLiteral("Ab3$Ab3$Ab3$Ab3$"); });
    QWidget window;
    auto* box = new QVBoxLayout(&window);
    box->addWidget(new InitialPasswordField(password, [] { return false; }));
    window.resize(420, 400);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    QTest::mouseClick(window.findChild<QPushButton*>(QStringLiteral("pwd-mode")), Qt::LeftButton);
    auto* typed = window.findChild<QLineEdit*>(QStringLiteral("custom-pwd"));
    ASSERT_NE(typed, nullptr);
    QTest::mouseClick(typed, Qt::LeftButton);
    ASSERT_TRUE(typed->hasFocus());
    for (char key : std::string("Abcdefg1!")) QTest::keyClick(window.windowHandle(), key);
    EXPECT_EQ(password.typed(), QStringLiteral("Abcdefg1!"));
    EXPECT_EQ(typed->text(), QStringLiteral("Abcdefg1!"));
    EXPECT_TRUE(typed->hasFocus());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    for (const char* rule : {"sys_pwd_rule_len", "sys_pwd_rule_upper", "sys_pwd_rule_lower", "sys_pwd_rule_digit",
                             "sys_pwd_rule_special"}) {
        EXPECT_NE(window.findChild<QWidget*>(QString::fromLatin1(rule) + QStringLiteral("-met")), nullptr) << rule;
        EXPECT_EQ(window.findChild<QWidget*>(QString::fromLatin1(rule) + QStringLiteral("-unmet")), nullptr) << rule;
    }
}

}  // namespace zk
