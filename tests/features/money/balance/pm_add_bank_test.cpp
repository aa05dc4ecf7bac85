// The add-bank page's plain-text rule for names, and the card number field's
// guards: copy and cut give nothing out, the menu offers paste alone.
#include "features/money/balance/paymethod/pm_add_bank_controller.h"
#include "widgets/ui/wallet_no_copy.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMenu>
#include <QTest>

#include <gtest/gtest.h>

namespace zk::test {

// Checks two input rules of the add-bank page. pmPlainText() is run over a table of names with a
// limit of 128, which is counted in code points. The card field is a plain QLineEdit guarded by
// WalletNoCopy and driven with real key events against the system clipboard.
TEST(PmAddBankTest, PlainTextRefusesInvisibleAndDirectionCharacters) {
    struct Case {
        QString text;
        bool ok;
    };
    // Outer spaces are accepted around a name, but spaces alone are not a name.
    const Case cases[] = {
        {QStringLiteral("Maybank"), true},
        {QStringLiteral("  中国银行  "), true},
        {QStringLiteral("   "), false},
        {QStringLiteral("Bank\u200B"), false},
        {QStringLiteral("Bank\u202EX"), false},
        {QStringLiteral("Bank\u061C"), false},
        {QStringLiteral("Ba\tnk"), false},
        {QString(128, u'b'), true},
        {QString(129, u'b'), false},
        {QString(64, u'b') + QStringLiteral("\U0001F3E6").repeated(64), true},  // 128 code points, 192 units
    };
    for (const Case& c : cases) EXPECT_EQ(pmPlainText(c.text, 128), c.ok) << c.text.toStdString();
}

TEST(PmAddBankTest, CardFieldTakesPastesButGivesNothingOut) {
    QLineEdit field;
    new WalletNoCopy(&field);
    field.setText(QStringLiteral("4111 1111 1111 1111"));
    field.show();
    QClipboard* clip = QApplication::clipboard();
    // A known text on the clipboard makes any leak from the field visible.
    clip->setText(QStringLiteral("before"));
    field.selectAll();
    QTest::keyClick(&field, Qt::Key_C, Qt::ControlModifier);
    QTest::keyClick(&field, Qt::Key_X, Qt::ControlModifier);
    // Ctrl+Insert is a second copy shortcut, so blocking Ctrl+C alone would not do.
    QTest::keyClick(&field, Qt::Key_Insert, Qt::ControlModifier);
    EXPECT_EQ(clip->text(), QStringLiteral("before"));
    // A cut must not erase the number either.
    EXPECT_EQ(field.text(), QStringLiteral("4111 1111 1111 1111"));
    // Pasting still works.
    field.clear();
    QTest::keyClick(&field, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(field.text(), QStringLiteral("before"));

    // The caller owns the returned menu.
    std::unique_ptr<QMenu> menu(walletPasteOnlyMenu(&field));
    ASSERT_NE(menu, nullptr);
    QStringList names;
    for (QAction* a : menu->actions()) names << a->objectName();
    EXPECT_EQ(names, QStringList{QStringLiteral("menu_paste")});
}

}  // namespace zk::test
