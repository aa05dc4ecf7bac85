// The dashboard's news feed through the app's own composition root against the
// test peer: the feed pages to its 200-card end without a repeat while the
// server adds articles, and a refresh in the background holds its fresh cards
// back behind the pill until the reader asks for them.
#include "core/registry.h"
#include "features/news/news_feed_controller.h"
#include "support/composed_app_test.h"

#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>

namespace zk::test {
namespace news_feed_wiring_test {

class NewsFeedWiringTest : public ComposedAppTest {
protected:
    QStringList cardsShown() const {
        QStringList out;
        const QString prefix = QStringLiteral("news_card_");
        for (QWidget* w : window->findChildren<QWidget*>()) {
            if (w->objectName().startsWith(prefix)) out << w->objectName().mid(prefix.size());
        }
        return out;
    }
    QScrollArea* scroll() { return shown<QScrollArea>(QStringLiteral("dashboard_scroll"), 15000); }
};

TEST_F(NewsFeedWiringTest, FeedPagesToTheEndAndFreshCardsWaitBehindThePill) {
    peer::NewsPeer& news = freshAccount.newsPeer();
    for (int i = 0; i < 100; ++i) news.tick();
    composeSignedInWithRoles(QStringLiteral("1001"), {});
    if (HasFatalFailure()) return;
    auto* feed = Registry::instance().tryFind<NewsFeedController>();
    ASSERT_NE(feed, nullptr);
    ASSERT_NE(shown<QWidget>(QStringLiteral("news_feed"), 15000), nullptr);
    ASSERT_TRUE(spinUntil([&] { return feed->items().get().size() == 20; }, 30000));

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
    ASSERT_TRUE(spinUntil([&] { return cardsShown().size() == 200; }, 30000));
    const int asked = news.count(QStringLiteral("/news/feed"));
    scroll()->verticalScrollBar()->setValue(scroll()->verticalScrollBar()->maximum());
    for (int i = 0; i < 20; ++i) QCoreApplication::processEvents();
    EXPECT_EQ(news.count(QStringLiteral("/news/feed")), asked);

    // Down the list, a background refresh holds the new articles back.
    scroll()->verticalScrollBar()->setValue(1200);
    ASSERT_TRUE(spinUntil([&] { return feed->offset() > 1; }));
    const QString fresh = news.tick();
    feed->refreshCurrent(true);  // what a return after the page's 300 s runs
    ASSERT_TRUE(spinUntil([&] { return feed->pendingCount().get() == 1; }, 30000));
    EXPECT_EQ(feed->items().get().first().newsid, ids.first());
    auto* pill = shown<QPushButton>(QStringLiteral("news_pending_button"));
    ASSERT_NE(pill, nullptr);
    EXPECT_TRUE(pill->text().contains(QLatin1String("1")));
    pill->click();
    ASSERT_TRUE(spinUntil([&] { return !feed->items().get().isEmpty() && feed->items().get().first().newsid == fresh; }));
    EXPECT_EQ(feed->pendingCount().get(), 0);
    EXPECT_TRUE(spinUntil([&] { return scroll()->verticalScrollBar()->value() == 0; }, 30000));
}

}  // namespace news_feed_wiring_test
}  // namespace zk::test
