// Every gallery section builds, shows and grabs into a picture (saved where
// test::shotPath says, to be looked at).
#include "gallery/gallery_section.h"
#include "support/manual_time.h"
#include "support/test_util.h"

#include <QApplication>
#include <QImage>
#include <QSet>

#include <gtest/gtest.h>

namespace zk {
namespace {

TEST(KitGalleryTest, EverySectionGrabsIntoAPicture) {
    test::ManualTime time;
    gallery::GalleryEnv env{time.source()};
    const auto all = gallery::sections();
    ASSERT_FALSE(all.empty());
    QSet<QString> names;
    for (const auto& s : all) {
        SCOPED_TRACE(s.name.toStdString());
        EXPECT_FALSE(names.contains(s.name)) << "two sections share a name";
        names.insert(s.name);
        std::unique_ptr<QWidget> page(s.build(env));
        ASSERT_NE(page, nullptr);
        page->resize(page->sizeHint().expandedTo(QSize(480, 120)));
        page->show();
        time.advance(1000);  // delayed and animated parts settle
        QApplication::processEvents();
        const QImage shot = page->grab().toImage();
        ASSERT_FALSE(shot.isNull());
        EXPECT_TRUE(shot.save(test::shotPath(QStringLiteral("gallery_") + s.name)));
        // Something is drawn: the picture is not one flat colour.
        const QRgb first = shot.pixel(0, 0);
        bool varied = false;
        for (int y = 0; y < shot.height() && !varied; y += 3) {
            for (int x = 0; x < shot.width() && !varied; x += 3) varied = shot.pixel(x, y) != first;
        }
        EXPECT_TRUE(varied);
    }
}

}  // namespace
}  // namespace zk
