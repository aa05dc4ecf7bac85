#include "features/content/news/news_feed_controller.h"

#include "services/content/news/news_fixture.h"

#include <QSet>

namespace zk::test {
namespace news_feed_controller_test {

class NewsFeedControllerTest : public NewsFixture {
protected:
    std::unique_ptr<NewsFeedController> make() {
        NewsFeedDeps deps;
        deps.repository = repo.get();
        deps.cache = cache;
        deps.service = service;
        deps.signedIn = [this] { return session.loggedIn; };
        return std::make_unique<NewsFeedController>(std::move(deps));
    }
    int feeds() const { return news.count(QStringLiteral("/news/feed")); }
    QStringList ids(const NewsFeedController& feed) const {
        QStringList out;
        for (const NewsCard& c : feed.items().get()) out << c.newsid;
        return out;
    }
};

TEST_F(NewsFeedControllerTest, PagesToTwoHundredWithoutARepeatWhileArticlesArrive) {
    for (int i = 0; i < 100; ++i) news.tick();  // 220 published
    auto feed = make();
    feed->open();
    ASSERT_TRUE(spinUntil([&] { return feed->items().get().size() == 20; }, 30000));
    EXPECT_EQ(news.count(QStringLiteral("/news/config")), 1);
    EXPECT_FALSE(feed->loading().get());
    while (feed->items().get().size() < NewsFeedController::kMaxCards) {
        const qsizetype before = feed->items().get().size();
        clock.advance(1000);
        news.tick();  // a fresh article on top never shifts the next page
        feed->loadMore();
        feed->loadMore();  // a second call while the first runs sends nothing
        ASSERT_TRUE(spinUntil([&] { return feed->items().get().size() > before; }, 30000)) << before;
    }
    const QStringList shown = ids(*feed);
    EXPECT_EQ(shown.size(), 200);
    EXPECT_EQ(QSet<QString>(shown.begin(), shown.end()).size(), 200);
    EXPECT_EQ(feeds(), 10);
    feed->loadMore();  // at 200 no next page is asked for
    for (int i = 0; i < 20; ++i) QCoreApplication::processEvents();
    EXPECT_EQ(feeds(), 10);
    EXPECT_FALSE(feed->loadingMore().get());
}

TEST_F(NewsFeedControllerTest, BackgroundRefreshHoldsFreshCardsBackUntilTheTop) {
    auto feed = make();
    feed->open();
    ASSERT_TRUE(spinUntil([&] { return feed->items().get().size() == 20; }, 30000));
    const QStringList first = ids(*feed);
    feed->noteOffset(600);  // the user reads further down
    const QString a = news.tick();
    const QString b = news.tick();
    clock.advance(301'000);  // the page outlived its 300 s
    feed->open();            // back to the dashboard: a merging refresh
    ASSERT_TRUE(spinUntil([&] { return feed->pendingCount().get() == 2; }, 30000));
    EXPECT_EQ(ids(*feed), first);  // nothing jumped in above what is read
    EXPECT_EQ(feed->freshCount().get(), 0);
    const int ticks = feed->scrollToTop().get();
    feed->noteOffset(1);  // exactly 1 still counts as the top: applied without scrolling
    EXPECT_EQ(feed->pendingCount().get(), 0);
    EXPECT_EQ(ids(*feed).mid(0, 2), (QStringList{b, a}));
    EXPECT_EQ(ids(*feed).mid(2, 20), first);
    EXPECT_EQ(feed->freshCount().get(), 2);
    EXPECT_EQ(feed->scrollToTop().get(), ticks);

    // At the top a refresh's fresh cards are applied at once.
    const QString c = news.tick();
    clock.advance(301'000);
    feed->open();
    ASSERT_TRUE(spinUntil([&] { return !ids(*feed).isEmpty() && ids(*feed).first() == c; }, 30000));
    EXPECT_EQ(feed->pendingCount().get(), 0);

    // The pill applies them with a jump to the top.
    feed->noteOffset(900);
    const QString d = news.tick();
    clock.advance(301'000);
    feed->open();
    ASSERT_TRUE(spinUntil([&] { return feed->pendingCount().get() == 1; }, 30000));
    feed->applyPending();
    EXPECT_EQ(ids(*feed).first(), d);
    EXPECT_EQ(feed->scrollToTop().get(), ticks + 1);
}

TEST_F(NewsFeedControllerTest, FailedFirstPageRetriesAndTabsKeepTheirCards) {
    failNext.insert(QStringLiteral("/news/feed"));
    auto feed = make();
    feed->open();
    ASSERT_TRUE(spinUntil([&] { return feed->failed().get(); }, 30000));
    EXPECT_TRUE(feed->items().get().isEmpty());
    feed->refreshCurrent();
    ASSERT_TRUE(spinUntil([&] { return feed->items().get().size() == 20; }, 30000));
    EXPECT_FALSE(feed->failed().get());
    const QStringList whole = ids(*feed);

    // The followed authors' tab: only the two authors a new account follows.
    feed->selectTop(1);
    EXPECT_EQ(feed->currentTab().key(), QStringLiteral("following:"));
    ASSERT_TRUE(spinUntil([&] { return !feed->loading().get() && ids(*feed) != whole; }, 30000));
    for (const NewsCard& c : feed->items().get()) {
        EXPECT_TRUE(c.author.sn == QLatin1String("70001") || c.author.sn == QLatin1String("70002"))
            << c.author.sn.toStdString();
    }
    // Back to the whole feed: its cached cards at once, no request while fresh.
    const int before = feeds();
    feed->selectTop(0);
    EXPECT_EQ(ids(*feed), whole);
    for (int i = 0; i < 20; ++i) QCoreApplication::processEvents();
    EXPECT_EQ(feeds(), before);

    // An account switch empties the list and loads the tab again.
    cache->accountChanged(QStringLiteral("other"));
    cache->accountChanged(QStringLiteral("1002"));
    EXPECT_TRUE(spinUntil([&] { return feeds() > before && feed->items().get().size() == 20; }, 30000));
}

TEST_F(NewsFeedControllerTest, SettingsLoadOnceAndPublishingFollowsAFreshCheck) {
    struct Case {
        const char* block;
        bool liftOnReload;
        bool may;
        int configCalls;
    };
    const Case cases[] = {{"", false, true, 1},
                          {"pro", true, true, 2},
                          {"pro", false, false, 2},
                          {"rank", false, false, 2},
                          {"other", false, true, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.block);
        news.calls.clear();
        news.publishblock = QString::fromLatin1(c.block);
        news.publishrank = 7;
        afterCall = [&](const QString& path) {
            if (path == QLatin1String("/news/config") && c.liftOnReload) news.publishblock.clear();
        };
        NewsService fresh(repo.get(), &KvBox::defaultBox(), [] { return QStringLiteral("1001"); });
        EXPECT_EQ(await(fresh.canPublish()), c.may);
        EXPECT_EQ(news.count(QStringLiteral("/news/config")), c.configCalls);
    }
    EXPECT_TRUE(NewsService::publishBlockText(NewsConfig::fromMap(Json{{"publishblock", "rank"}, {"publishrank", 7}}))
                    .contains(QLatin1String("7")));
    afterCall = nullptr;

    // Concurrent calls share one request; a failure lets the next call ask again; a success is kept.
    news.calls.clear();
    NewsService svc(repo.get(), &KvBox::defaultBox(), [] { return QStringLiteral("1001"); });
    failNext.insert(QStringLiteral("/news/config"));
    auto one = svc.ensure();
    auto two = svc.ensure();
    EXPECT_FALSE(await(std::move(one)));
    EXPECT_FALSE(await(std::move(two)));
    EXPECT_EQ(news.count(QStringLiteral("/news/config")), 1);
    EXPECT_TRUE(await(svc.ensure()));
    EXPECT_TRUE(await(svc.ensure()));
    EXPECT_EQ(news.count(QStringLiteral("/news/config")), 2);
    EXPECT_EQ(svc.config().get().mediabase, news.mediabase);
    EXPECT_TRUE(await(svc.ensure(true)));
    EXPECT_EQ(news.count(QStringLiteral("/news/config")), 3);
}

}  // namespace news_feed_controller_test
}  // namespace zk::test
