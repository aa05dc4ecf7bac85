#include "features/staff/sysadmin/initial_password.h"
#include "features/staff/sysadmin/ui/initial_password_field.h"

#include "core/translator.h"
#include "widgets/ui/elided_label.h"
#include "widgets/ui/icon_label.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QTest>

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

}  // namespace zk
