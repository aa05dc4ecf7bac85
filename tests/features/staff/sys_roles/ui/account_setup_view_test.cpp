/*
 * Drives the account setup page with a real ClipboardGuard behind the controller's copy and
 * clearCopy ports. The test fills in the password steps to reach the secret, tries a copy by mouse
 * and keys, then copies through the controller and closes it. Both ways end at QApplication's
 * clipboard, so one text tells what got through.
 */
#include "core/ready_task.h"
#include "features/staff/sys_roles/account_setup_controller.h"
#include "features/staff/sys_roles/ui/account_setup_view.h"
#include "services/clipboard/clipboard_guard.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QTest>

namespace zk {

// The authenticator secret selected and copied by hand never reaches the
// clipboard, and the page's end takes a copy of it off.
TEST(AccountSetupView, TheSecretIsNotCopiedByHandAndLeavesWithThePage) {
    const QString secret = QStringLiteral("JBDUJ6KNLOQU7WGFHDTLU1RE");
    ClipboardGuard clipboard;
    Rx<bool> front{true};
    clipboard.setForeground([&] { return &front; });
    AccountSetupDeps deps;
    deps.sn = QStringLiteral("100046");
    // Answers through readyTask, as the test looks for the label right after next() without
    // running the event loop.
    deps.generateTotp = [secret] {
        TotpInfo info;
        info.secret = secret;
        info.url = QStringLiteral("otpauth://totp/zemko:100046?secret=") + secret;
        return readyTask(std::optional<TotpInfo>(info));
    };
    deps.copy = [&](QString text) { clipboard.copy(text); };
    deps.clearCopy = [&](QString text) { clipboard.clearIfHolds(text); };
    AccountSetupController controller(deps);
    AccountSetupView view(controller);
    view.show();
    controller.setPwd(QStringLiteral("Strong#Pass1"));
    controller.setConfirm(QStringLiteral("Strong#Pass1"));
    controller.next();
    auto* shown = view.findChild<QLabel*>(QStringLiteral("setup_secret"));
    ASSERT_NE(shown, nullptr);
    // The label may show the secret with spaces between its characters; they are taken out of a
    // copy of its text.
    ASSERT_EQ(shown->text().remove(QLatin1Char(' ')), secret);

    // A known text goes on first, so a copy that got through would show as a change.
    QApplication::clipboard()->setText(QStringLiteral("before"));
    QTest::mouseClick(shown, Qt::LeftButton);
    shown->setSelection(0, int(shown->text().size()));
    QTest::keyClick(shown, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("before"));

    // The copy button's copy, still there when the page goes.
    controller.copySecret();
    ASSERT_EQ(QApplication::clipboard()->text(), secret);
    controller.onClose();
    EXPECT_TRUE(QApplication::clipboard()->text().isEmpty());
}

}  // namespace zk
