// The address text in a box narrower than the address: it wraps between any
// two characters (marked or not) instead of running out of the box, and a
// selection copied from it reaches the clipboard as the bare text.
#include "page_parts/wallet/ui/wallet_address_text.h"
#include "support/test_util.h"

#include <QClipboard>
#include <QGuiApplication>

#include <gtest/gtest.h>

namespace zk {
namespace {

TEST(WalletAddressTextTest, ALongAddressOrHashWrapsInANarrowBoxAndItsValueStaysBare) {
    const struct {
        WalletAddressKind kind;
        QString text;
    } cases[] = {
        {WalletAddressKind::address, QStringLiteral("0x9858EfFD232B4033E47d90003D41EC34EcaEda94")},
        {WalletAddressKind::hash, QStringLiteral("0x74982e4fcc095ece6d250f11b9a63785314cb43c8ca532f13ec3b90fbafe0011")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        WalletAddressTextArgs args;
        args.text = c.text;
        args.kind = c.kind;
        args.pointSize = 14;
        args.selectable = true;
        WalletAddressText label(args);
        EXPECT_EQ(label.value(), c.text);
        EXPECT_EQ(label.marks().isEmpty(), c.kind == WalletAddressKind::hash);
        const int oneLine = label.heightForWidth(4000);
        const int narrow = label.fontMetrics().horizontalAdvance(c.text) / 3;
        EXPECT_GE(label.heightForWidth(narrow), 3 * oneLine - 4) << "about three lines where a third of it fits";
    }
}

TEST(WalletAddressTextTest, ACopiedSelectionReachesTheClipboardWithoutItsBreakChances) {
    QClipboard* clipboard = QGuiApplication::clipboard();
    ASSERT_TRUE(clipboard);
    WalletAddressTextArgs args;
    args.text = QStringLiteral("TUEZSdKsoDHQMeZwihtdoBiN46zxhGWYdH");
    args.selectable = true;
    WalletAddressText label(args);
    const QChar zw(0x200B);
    clipboard->setText(QStringLiteral("Z") + zw + QStringLiteral("S") + zw + QStringLiteral("d"));
    EXPECT_TRUE(test::spinUntil([&] { return clipboard->text() == QStringLiteral("ZSd"); }, 5000)) << clipboard->text().toStdString();
    // Someone else's text with such a character is left alone.
    const QString other = QStringLiteral("a") + zw + QStringLiteral("b");
    clipboard->setText(other);
    QCoreApplication::processEvents();
    EXPECT_EQ(clipboard->text(), other);
}

}  // namespace
}  // namespace zk
