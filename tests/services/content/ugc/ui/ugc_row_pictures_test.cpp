// The pictures painted rows draw: what memory holds comes at once and decoded
// within the cap; a miss is fetched once however often rows ask, tells the
// rows when it lands and then paints; a failed fetch is not asked again.
#include "services/content/ugc/ui/ugc_row_pictures.h"

#include "core/async_util.h"
#include "core/keep_captures.h"
#include "support/test_util.h"

#include <QBuffer>
#include <QSignalSpy>

#include <qcoro/qcorosignal.h>

#include <gtest/gtest.h>

namespace zk::ugc_row_pictures_test {

QByteArray png(const QColor& colour, int w = 40, int h = 30) {
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

TEST(UgcRowPicturesTest, MemoryAtOnceAMissFetchedOnceAndAFailureNotAskedAgain) {
    FlightSignal gate;  // the fetches land when it fires
    QStringList loads;
    const QHash<QString, QByteArray> memory{{"held", png(Qt::red)}, {"wide", png(Qt::red, 3000, 100)}};
    UgcRowPictures pictures(
        [&](const QString& url) -> std::optional<QByteArray> {
            if (!memory.contains(url)) return std::nullopt;
            return memory.value(url);
        },
        keepCaptures([&](QString url) -> QCoro::Task<std::optional<QByteArray>> {
            loads << url;
            co_await qCoro(&gate, &FlightSignal::done);
            if (url == QLatin1String("gone")) co_return std::nullopt;
            co_return png(Qt::blue);
        }),
        ImAvatarPorts{});
    QSignalSpy changed(&pictures, &UgcRowPictures::changed);

    EXPECT_EQ(pictures.picture("held").pixelColor(5, 5), QColor(Qt::red));
    EXPECT_LE(pictures.picture("wide").width(), UgcRowPictures::kCap) << "decoded within the cap";
    EXPECT_TRUE(pictures.picture("").isNull());
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(pictures.picture("new").isNull()) << "nothing while it loads";
        EXPECT_TRUE(pictures.picture("gone").isNull());
    }
    EXPECT_EQ(loads, (QStringList{"new", "gone"})) << "one fetch per address, none for what memory holds";

    Q_EMIT gate.done();
    ASSERT_TRUE(test::spinUntil([&] { return !changed.isEmpty(); }, 30000));
    EXPECT_EQ(pictures.picture("new").pixelColor(5, 5), QColor(Qt::blue));
    EXPECT_TRUE(pictures.picture("gone").isNull());
    EXPECT_EQ(loads.size(), 2) << "a failed fetch is not asked again";
    EXPECT_EQ(changed.size(), 1) << "only a picture that landed repaints";
}

}  // namespace zk::ugc_row_pictures_test
