// Every gallery section builds, shows and grabs into a picture (saved where
// test::shotPath says, to be looked at).
#include "gallery/gallery_section.h"
#include "support/manual_time.h"
#include "support/test_util.h"
#include "themes/theme_data.h"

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

// The app runs under a style sheet, which repolishes a widget that changes
// parent and then puts back the palette and font it had at its first polish:
// components must look the same after a move.
TEST(KitGalleryTest, UnderTheAppStyleSheetAMovedSectionLooksTheSame) {
    qApp->setStyleSheet(themeDataOf(Skins::light).styleSheet);
    test::ManualTime time;
    gallery::GalleryEnv env{time.source()};
    for (const auto& s : gallery::sections()) {
        SCOPED_TRACE(s.name.toStdString());
        QWidget first;
        QWidget second;
        QWidget* page = s.build(env);
        page->setParent(&first);
        page->resize(page->sizeHint().expandedTo(QSize(480, 120)));
        first.resize(page->size());
        first.show();
        time.advance(1000);
        QApplication::processEvents();
        const QImage before = page->grab().toImage();
        page->setParent(&second);
        second.resize(page->size());
        page->show();
        second.show();
        QApplication::processEvents();
        const QImage after = page->grab().toImage();
        EXPECT_TRUE(before == after) << "see " << test::shotPath(QStringLiteral("moved_") + s.name).toStdString()
                                     << " (_before, _after)";
        if (before != after) {
            before.save(test::shotPath(QStringLiteral("moved_") + s.name + QStringLiteral("_before")));
            after.save(test::shotPath(QStringLiteral("moved_") + s.name + QStringLiteral("_after")));
        }
    }
    qApp->setStyleSheet(QString());
}

}  // namespace
}  // namespace zk
