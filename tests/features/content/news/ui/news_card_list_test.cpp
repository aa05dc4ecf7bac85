#include "features/content/news/news_feed_controller.h"
#include "features/content/news/ui/news_card_list.h"
#include "features/content/news/ui/news_card_tile.h"

#include "themes/themes.h"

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
        const QImage want = draw(false), got = draw(true);
        int worst = 0;
        for (int y = 0; y < want.height(); ++y)
            for (int x = 0; x < want.width(); ++x) {
                const QRgb a = want.pixel(x, y), b = got.pixel(x, y);
                worst = std::max({worst, std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                                  std::abs(qBlue(a) - qBlue(b))});
            }
        EXPECT_LE(worst, 1) << c.box.width() << "x" << c.box.height() << " radius " << c.radius;
    }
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
