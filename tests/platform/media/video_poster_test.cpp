#include "platform/media/video_poster.h"
#include "support/test_util.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace zk {
namespace {

TEST(VideoPosterTest, EncodesAJpegFittedWithinTheBox) {
    struct Case {
        QSize in;
        QSize out;
    };
    for (const Case& c : {Case{{1280, 720}, {320, 180}}, Case{{720, 1280}, {180, 320}}, Case{{100, 40}, {100, 40}},
                          Case{{320, 320}, {320, 320}}}) {
        QImage frame(c.in, QImage::Format_ARGB32);
        frame.fill(Qt::red);
        const auto jpeg = encodeVideoPoster(frame);
        ASSERT_TRUE(jpeg) << c.in.width();
        EXPECT_TRUE(jpeg->startsWith("\xFF\xD8\xFF"));
        const QImage back = QImage::fromData(*jpeg, "JPEG");
        EXPECT_EQ(back.size(), c.out);
    }
    EXPECT_FALSE(encodeVideoPoster(QImage()));
}

// Only paths that are not files: the player itself needs the GStreamer plugins.
TEST(VideoPosterTest, QtGrabberGivesNoneForWhatIsNoFile) {
    QTemporaryDir dir;
    const auto grabber = qtVideoFrameGrabber(3000);
    ASSERT_TRUE(grabber);  // the backend module is built with the media library
    EXPECT_FALSE(test::await(grabber->firstFrame(dir.filePath(QStringLiteral("missing.mp4")))));
    EXPECT_FALSE(test::await(grabber->firstFrame(dir.path())));
}

}  // namespace
}  // namespace zk
