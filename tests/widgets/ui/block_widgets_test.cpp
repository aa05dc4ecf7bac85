// The read-only body of blocks: one element per shown block, ratios, marks
// and taps, by objectName.
#include "widgets/ui/app_block_widgets.h"

#include <QLabel>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace zk {
namespace {

AppViewBlock block(const char* kind, int w = 0, int h = 0, int sec = 0) {
    AppViewBlock b;
    b.kind = QString::fromLatin1(kind);
    b.text = QStringLiteral("<b>not rich</b>");
    b.w = w;
    b.h = h;
    b.sec = sec;
    return b;
}

TEST(BlockWidgetsTest, ElementsRatiosMarksAndTaps) {
    AppBlockViewExtras::clearForTests();
    QWidget page;
    auto* column = new QVBoxLayout(&page);
    QList<int> imageTaps;
    AppBlockViewBuilders builders;
    builders.image = [](QWidget*, int, int) { return new QLabel(QStringLiteral("picture")); };
    builders.video = [](QWidget*, int) { return new QLabel(QStringLiteral("poster")); };
    builders.onImageTap = [&](int ordinal) { imageTaps << ordinal; };
    builders.videoLabel = QStringLiteral("video");
    const QList<AppViewBlock> blocks = {block("p"), block("img", 100, 1000), block("video", 10, 1, 3725),
                                        block("img", 4000, 1000), block("shop"), block("q")};
    const auto elements = appBlockWidgets(&page, blocks, builders);
    QStringList names;
    for (QWidget* w : elements) {
        names << w->objectName();
        column->addWidget(w);
    }
    EXPECT_EQ(names.join(QLatin1Char(',')), QStringLiteral("block-0,block-1,block-2,block-3,block-5"));
    page.resize(400, 1600);
    page.show();

    auto* paragraph = page.findChild<QLabel*>(QStringLiteral("block-0"));
    ASSERT_TRUE(paragraph);
    EXPECT_EQ(paragraph->textFormat(), Qt::PlainText);
    auto* tall = page.findChild<AspectBox*>(QStringLiteral("block-1"));
    auto* wide = page.findChild<AspectBox*>(QStringLiteral("block-3"));
    auto* video = page.findChild<AspectBox*>(QStringLiteral("block-2"));
    ASSERT_TRUE(tall && wide && video);
    EXPECT_DOUBLE_EQ(tall->aspect(), 0.4);
    EXPECT_DOUBLE_EQ(wide->aspect(), 3.0);
    EXPECT_DOUBLE_EQ(video->aspect(), 2.4);
    EXPECT_EQ(video->accessibleName(), QStringLiteral("video"));
    auto* chip = video->findChild<QLabel*>(QStringLiteral("block-video-time"));
    ASSERT_TRUE(chip);
    EXPECT_EQ(chip->text(), QStringLiteral("1:02:05"));

    QTest::mouseClick(wide, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(imageTaps, QList<int>{1});
    EXPECT_FALSE(video->onTap);  // no video tap given: not tappable
}

}  // namespace
}  // namespace zk
