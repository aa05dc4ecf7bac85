// The console's drawn lines stand in for labels: each line as high as a label
// of its font and line limit at that width, keys reachable with their texts,
// child widgets placed at their rows, a card tapped as a whole.
#include "services/staff/shop_ops/ui/shop_ops_text_column.h"

#include "widgets/ui/text_scale.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace zk {

namespace shop_ops_text_column_test_detail {

// The height a label of that text, font and limit has at width, as the pages built them.
int labelHeight(const QString& text, const QFont& font, int lines, int width) {
    QLabel l(text);
    l.setTextFormat(Qt::PlainText);
    l.setFont(font);
    l.setWordWrap(lines != 1);
    if (lines > 1) l.setMaximumHeight(QFontMetrics(font).lineSpacing() * lines + 2);
    const int h = l.hasHeightForWidth() ? l.heightForWidth(width) : l.sizeHint().height();
    return std::min(h, l.maximumHeight());
}

}  // namespace shop_ops_text_column_test_detail

TEST(ShopOpsTextColumnTest, EachLineIsAsHighAsTheLabelItStandsFor) {
    namespace d = shop_ops_text_column_test_detail;
    QFont caption;
    caption.setPixelSize(KitTextScale::pixels(12));
    QFont bold;
    bold.setPixelSize(KitTextScale::pixels(14));
    bold.setWeight(QFont::DemiBold);
    const QString words = QStringLiteral("Oolong tea from the high slopes, roasted twice, in a tin of one hundred grams");
    // A line as wide as its text, and a little short of it.
    const QString tin = QStringLiteral("Oolong tea, 100 g tin no. 7");
    const int tinWidth = QFontMetrics(bold).horizontalAdvance(tin) + 1;
    struct Case {
        const char* name;
        QString text;
        QFont font;
        int lines;
        int width;
    } cases[] = {
        {"one_line", QStringLiteral("Roasted"), caption, 1, 300},
        {"fits_in_two", QStringLiteral("Oolong tea, 100 g tin"), bold, 2, 400},
        {"wraps_to_two", words, bold, 2, 330},
        {"no_limit_wraps", words, caption, 0, 120},
        {"just_fits", tin, bold, 2, tinWidth},
        {"a_little_short_wraps", tin, bold, 2, tinWidth - 6},
        {"not_ascii_fits", QStringLiteral("Teh tarik \u00e9t\u00e9, 500 g"), bold, 2, 400},
    };
    for (const Case& c : cases) {
        ShopOpsTextColumn column;
        column.lines().addText(c.text, c.font, ShopOpsTextLines::Tone::plain, c.lines);
        EXPECT_EQ(column.heightForWidth(c.width), d::labelHeight(c.text, c.font, c.lines, c.width)) << c.name;
    }
    // A limit of two keeps two lines of a text that would take more.
    ShopOpsTextColumn capped;
    capped.lines().addText(words, caption, ShopOpsTextLines::Tone::plain, 2);
    ShopOpsTextColumn free;
    free.lines().addText(words, caption, ShopOpsTextLines::Tone::plain, 0);
    EXPECT_GT(free.heightForWidth(120), capped.heightForWidth(120));
    EXPECT_EQ(capped.heightForWidth(120), d::labelHeight(QStringLiteral("two\nlines"), caption, 0, 400));
}

TEST(ShopOpsTextColumnTest, KeysHoldTheirTextsAndChildrenSitAtTheirRows) {
    QFont f;
    f.setPixelSize(14);
    ShopOpsTextCard card(QMargins(16, 14, 16, 14));
    card.setObjectName(QStringLiteral("card"));
    int taps = 0;
    card.setOnTap([&taps] { ++taps; });
    ShopOpsTextLines& lines = card.lines();
    lines.addBadged(QStringLiteral("QR-7001"), f, QStringLiteral("New"), BadgeTone::warn, false, 1, QStringLiteral("no"),
                    QStringLiteral("state"));
    lines.addGap(4);
    lines.addText(QStringLiteral("MYR 45.90"), f, ShopOpsTextLines::Tone::plain, 0, QStringLiteral("due"));
    lines.addGap(4);
    QLabel* late = lines.addLabel(QStringLiteral("Decide by 05:28"), f, "danger", QStringLiteral("due_at"));
    lines.addGap(8);
    auto* button = new QPushButton(QStringLiteral("Adjust"));
    lines.addWidget(button, Qt::AlignRight);
    card.resize(420, card.heightForWidth(420));
    card.show();
    QApplication::processEvents();

    for (const auto& [key, text] : {std::pair{"no", "QR-7001"}, {"state", "New"}, {"due", "MYR 45.90"}}) {
        QObject* o = card.findChild<QObject*>(QString::fromLatin1(key));
        ASSERT_NE(o, nullptr) << key;
        EXPECT_EQ(o->property("text").toString(), QString::fromLatin1(text)) << key;
    }
    ASSERT_EQ(card.findChild<QLabel*>(QStringLiteral("due_at")), late);
    EXPECT_TRUE(late->isVisible());
    EXPECT_EQ(late->property("textRole").toString(), QStringLiteral("danger"));
    // Below the head, its gap, the amount and its gap, inside the padding.
    ShopOpsTextColumn above;
    above.lines().addBadged(QStringLiteral("QR-7001"), f, QStringLiteral("New"), BadgeTone::warn, false);
    above.lines().addGap(4);
    above.lines().addText(QStringLiteral("MYR 45.90"), f, ShopOpsTextLines::Tone::plain, 0);
    above.lines().addGap(4);
    EXPECT_EQ(late->geometry().top(), 14 + above.heightForWidth(420 - 32));
    EXPECT_EQ(late->geometry().left(), 16);
    EXPECT_EQ(late->geometry().width(), 420 - 32);
    // The button at the end of its row, at its own width, the card's last row.
    EXPECT_EQ(button->geometry().right(), 420 - 16 - 1);
    EXPECT_EQ(button->geometry().bottom(), card.height() - 14 - 1);

    QTest::mouseClick(&card, Qt::LeftButton, {}, QPoint(12, 5));
    EXPECT_EQ(taps, 1);
}

}  // namespace zk
