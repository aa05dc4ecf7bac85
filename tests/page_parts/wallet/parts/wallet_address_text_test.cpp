// The address text in a box narrower than the address: it wraps between any
// two characters (marked or not) instead of running out of the box, and a
// selection copied from it reaches the clipboard as the bare text.
#include "page_parts/wallet/parts/ui/wallet_address_text.h"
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

// The heights are counted rather than laid out at every width: they must be the
// label's own layout's, or a wrapped address would be cut off.
TEST(WalletAddressTextTest, CountedHeightsAreTheLayoutsOwnAtEveryWidth) {
    const struct {
        WalletAddressKind kind;
        QString text;
        bool selectable;
    } cases[] = {
        {WalletAddressKind::address, QStringLiteral("0x9858EfFD232B4033E47d90003D41EC34EcaEda94"), true},
        {WalletAddressKind::address, QStringLiteral("TUEZSdKsoDHQMeZwihtdoBiN46zxhGWYdH"), false},
        {WalletAddressKind::hash, QStringLiteral("0x74982e4fcc095ece6d250f11b9a63785314cb43c8ca532f13ec3b90fbafe0011"), true},
        {WalletAddressKind::safety, QStringLiteral("4821 0937 5512 8640 3379 1205"), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        WalletAddressTextArgs args;
        args.text = c.text;
        args.kind = c.kind;
        args.selectable = c.selectable;
        WalletAddressText label(args);
        const int full = label.fontMetrics().horizontalAdvance(c.text);
        int widths = 0;
        int same = 0;
        for (int width = 24; width < full + 40; width += 3) {
            SCOPED_TRACE(width);
            const int own = label.QLabel::heightForWidth(width);
            const int counted = label.heightForWidth(width);
            // Never shorter than the layout (that would cut a line off); taller
            // by at most one line where a boundary falls within rounding.
            EXPECT_GE(counted, own);
            EXPECT_LE(counted, own + label.fontMetrics().lineSpacing());
            ++widths;
            same += counted == own ? 1 : 0;
        }
        EXPECT_GE(same * 100, widths * 95) << same << " of " << widths << " widths as laid out";
        EXPECT_LE(label.minimumSizeHint().width(), label.fontMetrics().maxWidth() * 2);
        EXPECT_LE(label.sizeHint().width(), full + 1);
        EXPECT_GE(label.sizeHint().height(), label.heightForWidth(label.sizeHint().width()));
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
