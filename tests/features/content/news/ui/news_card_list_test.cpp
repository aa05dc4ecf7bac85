#include "features/content/news/news_feed_controller.h"
#include "features/content/news/ui/news_card_list.h"
#include "features/content/news/ui/news_card_tile.h"

#include "services/content/news/news_fixture.h"
#include "themes/themes.h"

#include <QBuffer>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cstdlib>
#include <limits>

#include <gtest/gtest.h>

namespace zk {
namespace news_card_list_test {

NewsCard card(int n, int thumbs = 0, qint64 videosec = 0) {
    NewsCard c;
    c.newsid = QString::number(n);
    c.title = QStringLiteral("An article title long enough to wrap over more than one line of the card #%1").arg(n);
    for (int i = 0; i < thumbs; ++i) c.thumbs << QStringLiteral("t/%1.png").arg(i);
    c.videosec = videosec;
    c.cover = QStringLiteral("c.png");
    c.state = 2;
    return c;
}

// The largest difference of a colour channel between two images of one size.
int worstChannel(const QImage& want, const QImage& got) {
    int worst = 0;
    for (int y = 0; y < want.height(); ++y)
        for (int x = 0; x < want.width(); ++x) {
            const QRgb a = want.pixel(x, y), b = got.pixel(x, y);
            worst = std::max({worst, std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                              std::abs(qBlue(a) - qBlue(b))});
        }
    return worst;
}

TEST(NewsCardTileRules, ThumbnailWidthAndPictures) {
    struct W {
        double available;
        int width;
    };
    for (const W w : {W{300, 104}, W{1000, 200}, W{500, 140}, W{std::numeric_limits<double>::infinity(), 112},
                      W{std::numeric_limits<double>::quiet_NaN(), 112}}) {
        EXPECT_EQ(NewsCardTile::thumbWidth(w.available), w.width) << w.available;
    }
    NewsConfig config;
    config.mediabase = QStringLiteral("https://m.example/news");
    struct P {
        int thumbs;
        qint64 videosec;
        QStringList urls;
    };
    const P cases[] = {
        {0, 0, {}},
        {2, 0, {"https://m.example/news/t/0.png"}},
        {4, 0, {"https://m.example/news/t/0.png", "https://m.example/news/t/1.png", "https://m.example/news/t/2.png"}},
        {3, 1, {"https://m.example/news/c.png"}}};
    for (const P& c : cases) {
        EXPECT_EQ(NewsCardTile::pictureUrls(card(1, c.thumbs, c.videosec), config), c.urls) << c.thumbs << c.videosec;
    }
    EXPECT_EQ(NewsCardTile::pictureUrls(card(1, 1), NewsConfig{}), QStringList{QString()});

    const NewsCardTile tile(nullptr);
    // A video cover takes room a plain card does not.
    EXPECT_GT(tile.height(card(1, 0, 30), 400), tile.height(card(1, 0), 400));
}

// A picture drawn in bands (the rounded clip only on the corners' rows) looks as the whole
// box clipped to its rounded shape at once: cropped, scaled, on any box and radius, with and
// without a picture.
TEST(NewsCardTileRules, APictureInBandsLooksAsOneClippedDraw) {
    QImage source(320, 200, QImage::Format_RGB32);
    for (int y = 0; y < source.height(); ++y)
        for (int x = 0; x < source.width(); ++x) source.setPixel(x, y, qRgb(x % 256, y, (x * y) % 256));
    const QPixmap picture = QPixmap::fromImage(source);
    struct Case {
        QRect box;
        int radius;
        bool picture;
    };
    const Case cases[] = {{QRect(3, 5, 440, 247), 10, true}, {QRect(0, 0, 104, 69), 8, true},
                          {QRect(7, 2, 140, 105), 6, false}, {QRect(4, 4, 300, 300), 0, true},
                          {QRect(2, 3, 30, 12), 8, true},    {QRect(1, 1, 200, 81), 40, true}};
    for (const Case& c : cases) {
        const QPixmap shown = c.picture ? picture : QPixmap();
        auto draw = [&](bool bands) {
            QImage image(460, 320, QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::white);
            QPainter p(&image);
            p.setRenderHint(QPainter::Antialiasing);
            if (bands) {
                NewsCardTile::paintPicture(p, c.box, shown, c.radius);
                return image;
            }
            QPainterPath clip;
            clip.addRoundedRect(QRectF(c.box), c.radius, c.radius);
            p.setClipPath(clip);
            p.fillRect(c.box, presentThemeColor().fieldFill());
            if (!shown.isNull()) {
                const double scale = std::max(c.box.width() / 320.0, c.box.height() / 200.0);
                const QSizeF seen(c.box.width() / scale, c.box.height() / scale);
                p.drawPixmap(QRectF(c.box), shown, QRectF(QPointF((320 - seen.width()) / 2, (200 - seen.height()) / 2), seen));
            }
            return image;
        };
        EXPECT_LE(worstChannel(draw(false), draw(true)), 1)
            << c.box.width() << "x" << c.box.height() << " radius " << c.radius;
    }
}


QImage pattern(int w, int h) {
    QImage source(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) source.setPixel(x, y, qRgb(x % 256, (y * 3) % 256, (x * y) % 256));
    return source;
}

// A picture made once at its box's size draws as the whole picture drawn into the box,
// on wide, tall and tiny boxes and on denser displays (boxes on whole device pixels).
TEST(NewsCardTileRules, APictureFittedToItsBoxLooksAsTheWholeOne) {
    const QImage source = pattern(320, 180);
    const QPixmap whole = QPixmap::fromImage(source);
    struct Case {
        QRect box;
        int radius;
        qreal dpr;
    };
    const Case cases[] = {{QRect(16, 40, 120, 90), 6, 1.0}, {QRect(3, 5, 440, 247), 10, 1.0},
                          {QRect(0, 0, 86, 64), 6, 2.0},    {QRect(4, 4, 300, 300), 8, 1.0},
                          {QRect(2, 3, 30, 12), 8, 2.0},    {QRect(2, 4, 100, 66), 8, 1.5}};
    for (const Case& c : cases) {
        const QPixmap fitted = NewsCardTile::fitPicture(source, c.box.size(), c.dpr);
        EXPECT_EQ(fitted.deviceIndependentSize(), QSizeF(c.box.size())) << c.box.width() << "x" << c.box.height();
        auto draw = [&](const QPixmap& shown) {
            QImage image(qRound(460 * c.dpr), qRound(320 * c.dpr), QImage::Format_ARGB32_Premultiplied);
            image.setDevicePixelRatio(c.dpr);
            image.fill(Qt::white);
            QPainter p(&image);
            p.setRenderHint(QPainter::Antialiasing);
            NewsCardTile::paintPicture(p, c.box, shown, c.radius);
            return image;
        };
        EXPECT_LE(worstChannel(draw(whole), draw(fitted)), 1) << c.box.width() << "x" << c.box.height() << " at " << c.dpr;
    }
}

// The dashboard's cards keep a row of three 320x180 thumbnails at the size of their boxes,
// not as they came, draw as the whole pictures would, and make them again for a new width.
class NewsCardListPictures : public test::NewsFixture {};

TEST_F(NewsCardListPictures, KeepsThumbnailsAtTheirBoxesAndLooksAsTheWholeOnes) {
    news.mediabase = QStringLiteral("https://m.example/news");
    ASSERT_TRUE(test::await(service->ensure()));  // the media base of the pictures' URLs
    const QImage source = pattern(320, 180);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(source.save(&buffer, "PNG"));
    int loads = 0;
    NewsFeedDeps deps;
    deps.repository = repo.get();
    deps.cache = cache;
    deps.service = service;
    deps.thumbs = [&png, &loads](QString, bool) -> QCoro::Task<std::optional<QByteArray>> {
        ++loads;
        co_return QByteArray(png);  // a copy: the task's value is moved out
    };
    NewsFeedController feed(std::move(deps));
    NewsCardList list(feed);
    list.resize(400, 10);
    list.show();
    const NewsCard row = card(1, 3);
    list.setCards({row});
    const auto drawn = [&list] {
        QImage image(list.size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        list.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        return image;
    };
    const auto wholePictures = [&] {
        QImage image(list.size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        QPainter p(&image);
        NewsCardTile(&list).paint(p, list.rect(), row, feed.config(), false,
                                  [&source](const QString&, const QSize&) { return QPixmap::fromImage(source); });
        return image;
    };
    const qint64 wholeBytes = qint64(source.width()) * source.height() * 4;
    drawn();  // the first paint asks for the pictures
    ASSERT_TRUE(test::spinUntil([&] { return !list.picturesPending(); }, 30000));
    EXPECT_EQ(loads, 3);
    EXPECT_LE(worstChannel(wholePictures(), drawn()), 1);
    const qint64 at400 = list.keptPictureBytes();
    EXPECT_GT(at400, 0);
    EXPECT_LT(at400, wholeBytes);  // all three together, less than one as it came

    list.resize(300, list.height());
    drawn();
    ASSERT_TRUE(test::spinUntil([&] { return !list.picturesPending(); }, 30000));
    EXPECT_EQ(loads, 6);
    EXPECT_LE(worstChannel(wholePictures(), drawn()), 1);
    EXPECT_LT(list.keptPictureBytes(), at400);  // the old sizes went
}

TEST(NewsCardListRows, AnAppendedPageMeasuresOnlyItsOwnRows) {
    NewsFeedController feed(NewsFeedDeps{});
    NewsCardList list(feed);
    list.resize(400, 10);
    list.show();  // the width comes with the first resize event
    QList<NewsCard> cards;
    for (int i = 0; i < 20; ++i) cards << card(i, i % 4, i % 7 == 0 ? 12 : 0);
    list.setCards(cards);
    const qint64 first = list.measures();
    EXPECT_EQ(list.rowCount(), 20);
    const int height = list.height();
    EXPECT_GT(height, 20 * 40);
    for (int i = 20; i < 40; ++i) cards << card(i, i % 4);
    list.setCards(cards);
    EXPECT_EQ(list.measures() - first, 20);
    EXPECT_GT(list.height(), height);
    EXPECT_EQ(list.rowTop(20), height);
    EXPECT_EQ(list.rowAt(height), 20);
    // Fresh cards on top measure everything once again.
    cards.prepend(card(99));
    list.setCards(cards);
    EXPECT_EQ(list.measures() - first, 20 + 41);
    // A new width measures every row.
    list.resize(300, list.height());
    EXPECT_EQ(list.measures() - first, 20 + 41 + 41);
}

}  // namespace news_card_list_test
}  // namespace zk
