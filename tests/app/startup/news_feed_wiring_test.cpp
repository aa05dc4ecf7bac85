// The dashboard's news feed through the app's own composition root against the
// test peer: the feed pages to its 200-card end without a repeat while the
// server adds articles, and a refresh in the background holds its fresh cards
// back behind the pill until the reader asks for them.
#include "core/registry.h"
#include "features/content/news/news_feed_controller.h"
#include "features/content/news/ui/news_card_list.h"
#include "support/composed_app_test.h"

#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>

namespace zk::test {
namespace news_feed_wiring_test {

class NewsFeedWiringTest : public ComposedAppTest {
protected:
    // The rows the feed's card list holds (drawn, not built of widgets).
    int cardsShown() {
        auto* list = dynamic_cast<NewsCardList*>(shown<QWidget>(QStringLiteral("news_cards")));
        return list ? list->rowCount() : -1;
    }
    void shoot(const char* name) {
        // The pictures a paint asked for, once they came.
        window->repaint();
        auto* list = dynamic_cast<NewsCardList*>(shown<QWidget>(QStringLiteral("news_cards")));
        ASSERT_TRUE(spinUntil([&] { return list && !list->picturesPending(); }, 15000));
        QCoreApplication::processEvents();
        window->grab().save(test::shotPath(QString::fromLatin1(name)));
    }
    QScrollArea* scroll() { return shown<QScrollArea>(QStringLiteral("dashboard_scroll"), 15000); }
};

TEST_F(NewsFeedWiringTest, FeedPagesToTheEndAndFreshCardsWaitBehindThePill) {
    peer::NewsPeer& news = freshAccount.newsPeer();
    for (int i = 0; i < 100; ++i) news.tick();
    news.servePictures(peer);
    composeSignedInWithRoles(QStringLiteral("1001"), {});
    if (HasFatalFailure()) return;
    auto* feed = Registry::instance().tryFind<NewsFeedController>();
    ASSERT_NE(feed, nullptr);
    ASSERT_NE(shown<QWidget>(QStringLiteral("news_feed"), 15000), nullptr);
    ASSERT_TRUE(spinUntil([&] { return feed->items().get().size() == 20; }, 30000));
    ASSERT_NO_FATAL_FAILURE(shoot("01-dashboard-feed"));

    // Scrolling to the end asks for the next page until the feed holds 200 cards.
    while (feed->items().get().size() < NewsFeedController::kMaxCards) {
        const qsizetype before = feed->items().get().size();
        news.tick();
        ASSERT_TRUE(spinUntil(
            [&] {
                QScrollBar* bar = scroll()->verticalScrollBar();
                bar->setValue(bar->maximum());
                return feed->items().get().size() > before;
            },
            30000))
            << before;
    }
    const QStringList ids = [&] {
        QStringList out;
        for (const NewsCard& c : feed->items().get()) out << c.newsid;
        return out;
    }();
    EXPECT_EQ(QSet<QString>(ids.begin(), ids.end()).size(), 200);
    ASSERT_TRUE(spinUntil([&] { return cardsShown() == 200; }, 30000));
    const int asked = news.count(QStringLiteral("/news/feed"));
    scroll()->verticalScrollBar()->setValue(scroll()->verticalScrollBar()->maximum());
    for (int i = 0; i < 20; ++i) QCoreApplication::processEvents();
    EXPECT_EQ(news.count(QStringLiteral("/news/feed")), asked);

    // Down the list, a background refresh holds the new articles back.
    scroll()->verticalScrollBar()->setValue(1200);
    ASSERT_TRUE(spinUntil([&] { return feed->offset() > 1; }));
    const QString fresh = news.tick();
    feed->refreshCurrent(true);  // what a return after the page's 300 s runs
    // The articles added while paging and the one just now wait above the list.
    ASSERT_TRUE(spinUntil([&] { return feed->pendingCount().get() >= 1; }, 30000));
    const int waiting = feed->pendingCount().get();
    EXPECT_EQ(feed->items().get().first().newsid, ids.first());
    auto* pill = shown<QPushButton>(QStringLiteral("news_fresh_pending"));
    ASSERT_NE(pill, nullptr);
    EXPECT_TRUE(pill->text().contains(QString::number(waiting)));
    ASSERT_NO_FATAL_FAILURE(shoot("02-fresh-pending-pill"));
    pill->click();
    ASSERT_TRUE(
        spinUntil([&] { return !feed->items().get().isEmpty() && feed->items().get().first().newsid == fresh; }));
    EXPECT_EQ(feed->pendingCount().get(), 0);
    EXPECT_TRUE(spinUntil([&] { return scroll()->verticalScrollBar()->value() == 0; }, 30000));
}

}  // namespace news_feed_wiring_test
}  // namespace zk::test
