// The media grid: the picture count against the set-up, the add tile gone
// at the limit, and an image attribute's value both ways.
#include "page_parts/shop/editing/ui/shop_media_grid.h"

#include "support/block_fakes.h"
#include "support/test_util.h"

#include <QLabel>
#include <QToolButton>

#include <gtest/gtest.h>

namespace zk::test {

// Gives each test an editing model that runs on fake uploads and a fake platform. The fakes are
// members, so they outlive the editing and the grid, which are locals of the test body and hold on
// to them.
class ShopMediaGridTest : public ::testing::Test {
protected:
    std::unique_ptr<AppBlockEditing> make(int maxImages) {
        AppBlockSetup s;
        s.maxImages = maxImages;
        // The setup is captured by value, because the editing may ask for it long after this
        // function has returned.
        return std::make_unique<AppBlockEditing>([s] { return s; }, std::function<void()>(),
                                                 AppBlockServices{&uploads, &platform, nullptr});
    }
    FakeBlockUploads uploads;
    FakeBlockPlatform platform;
};

TEST_F(ShopMediaGridTest, CountShowsPicturesOverTheLimitAndTheAddTileGoesAtIt) {
    auto editing = make(2);
    QMap<QString, ShopMedia> known;
    shopEditSeedImages(*editing, Json::array({Json{{"k", "a"}, {"t", 1}, {"th", "a_t"}, {"w", 10}, {"h", 20}}}), known);
    int changes = 0;
    // The cards are blank widgets, as only the count and the add tiles are looked at here.
    ShopMediaGrid grid(*editing, [](QWidget*, const AppEditBlockPtr&, const QString&) { return new QWidget; }, std::nullopt,
                       [&] { ++changes; });
    EXPECT_EQ(grid.findChild<QLabel*>(QStringLiteral("shop_media_count"))->text(), QStringLiteral("1 / 2"));
    ASSERT_NE(grid.findChild<QToolButton*>(QStringLiteral("shop_media_add_img")), nullptr);
    EXPECT_EQ(grid.findChild<QToolButton*>(QStringLiteral("shop_media_add_video")), nullptr);

    // One pick round with one file, which takes the count from 1 to the limit of 2.
    platform.picks = {{QByteArray("jpeg")}};
    await(editing->addImages());
    // The block can be in the list before its upload ends, so both conditions are awaited.
    ASSERT_TRUE(spinUntil([&] { return editing->blocks().get().size() == 2 && !editing->uploading(); }));
    EXPECT_EQ(grid.findChild<QLabel*>(QStringLiteral("shop_media_count"))->text(), QStringLiteral("2 / 2"));
    EXPECT_EQ(grid.findChild<QToolButton*>(QStringLiteral("shop_media_add_img")), nullptr);
    // How many reports one upload makes is left open; at least one must come.
    EXPECT_GE(changes, 1);
    EXPECT_EQ(shopEditImagesValue(*editing).size(), 2u);
}

TEST_F(ShopMediaGridTest, ImageValueSeedsOnceAndWritesFinishedPicturesOnly) {
    auto editing = make(9);
    QMap<QString, ShopMedia> known;
    // Only the first entry can become a picture: the second has an empty key and the third is no
    // object.
    const Json value = Json::array({Json{{"k", "a"}, {"t", 1}, {"th", "a_t"}, {"w", 10}, {"h", 20}}, Json{{"k", ""}}, "x"});
    shopEditSeedImages(*editing, value, known);
    shopEditSeedImages(*editing, value, known);  // a reload does not seed again
    ASSERT_EQ(editing->blocks().get().size(), 1);
    EXPECT_TRUE(known.contains(QStringLiteral("a")));
    EXPECT_EQ(shopEditImagesValue(*editing), Json::array({Json{{"k", "a"}, {"t", 1}, {"th", "a_t"}, {"w", 10}, {"h", 20}}}));

    // Holds the upload open so that the block exists while its picture is unfinished. The value
    // must leave it out until the gate opens, then grow from 1 to 2.
    uploads.gate.held = true;
    platform.picks = {{QByteArray("jpeg")}};
    await(editing->addImages());
    EXPECT_EQ(shopEditImagesValue(*editing).size(), 1u);  // still uploading
    uploads.gate.open();
    ASSERT_TRUE(spinUntil([&] { return !editing->uploading(); }));
    EXPECT_EQ(shopEditImagesValue(*editing).size(), 2u);
}

}  // namespace zk::test
