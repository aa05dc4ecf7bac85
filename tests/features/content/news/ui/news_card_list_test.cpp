#include "features/content/news/news_feed_controller.h"
#include "features/content/news/ui/news_card_list.h"
#include "features/content/news/ui/news_card_tile.h"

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
