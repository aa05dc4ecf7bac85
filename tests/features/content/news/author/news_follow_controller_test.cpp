// The follows, likes and rants over the news peer: each cancel removes its row
// at once and puts it back where it was when refused, a failed next page waits
// for its retry, a list stops at 200, and a change made elsewhere reloads a
// tab only when it is shown.
#include "features/content/news/news_follow_controller.h"

#include "services/content/news/news_feed_cache.h"
#include "services/content/news/news_fixture.h"

namespace zk::test {
namespace news_follow_controller_test {

class NewsFollowControllerTest : public NewsFixture {
protected:
    std::unique_ptr<NewsFollowController> make() {
        NewsFollowDeps deps;
        deps.repository = repo.get();
        deps.cache = cache;
        deps.service = service;
        deps.said = [this](const QString& text) { said << text; };
        deps.unrant = [this](QString newsid) -> QCoro::Task<bool> { return rantOff(this, std::move(newsid)); };
        auto c = std::make_unique<NewsFollowController>(std::move(deps));
        c->onInit();
        return c;
    }
    static QCoro::Task<bool> rantOff(NewsFollowControllerTest* self, QString newsid) {
        const Result r = co_await self->repo->like(newsid, false);  // any loud call stands in for the rant's
        if (self->refuseRant || !r.isSuccess()) co_return false;
        for (auto& a : self->news.articles) {
            if (a.newsid == newsid) a.rantedBy.remove(QStringLiteral("1001"));
        }
        co_return true;
    }
    template <typename T>
    static QStringList ids(const NewsPagedList<T>& list) {
        QStringList out;
        for (const T& i : list.items().get()) out << list.idOf()(i);
        return out;
    }
    QStringList said;
    bool refuseRant = false;
};

TEST_F(NewsFollowControllerTest, CancelRemovesAtOnceAndARefusalRestoresTheRowInPlace) {
    auto page = make();
    ASSERT_TRUE(spinUntil([&] { return page->follows().items().get().size() == 2; }, 30000));
    const QStringList before = ids(page->follows());
    const NewsAuthor first = page->follows().items().get().first();

    failNext.insert(QStringLiteral("/news/follow"));
    page->unfollow(first);
    EXPECT_EQ(ids(page->follows()), before.mid(1));  // gone before the reply
    page->unfollow(first);                           // no longer shown: nothing is sent
    ASSERT_TRUE(spinUntil([&] { return ids(page->follows()) == before; }, 30000));
    EXPECT_EQ(news.count(QStringLiteral("/news/follow")), 1);
    EXPECT_TRUE(said.isEmpty());

    page->unfollow(first);
    ASSERT_TRUE(spinUntil([&] { return said == QStringList{zk::tr(QStringLiteral("news_cancelled"))}; }, 30000));
    EXPECT_EQ(ids(page->follows()), before.mid(1));
    EXPECT_FALSE(news.followsOf(QStringLiteral("1001")).contains(NewsChange::authorKey(first)));

    // Likes and rants cancel the same way; a refused rant comes back.
    page->select(1);
    ASSERT_TRUE(spinUntil([&] { return page->liked().items().get().size() == 2; }, 30000));
    page->unlike(page->liked().items().get().first());
    ASSERT_TRUE(spinUntil([&] { return said.size() == 2; }, 30000));
    EXPECT_EQ(page->liked().items().get().size(), 1);
    page->select(2);
    ASSERT_TRUE(spinUntil([&] { return page->ranted().items().get().size() == 1; }, 30000));
    EXPECT_EQ(page->ranted().items().get().first().reason, 2);
    EXPECT_EQ(page->ranted().dict().get(), QStringLiteral("news_rant"));
    refuseRant = true;
    page->unrant(page->ranted().items().get().first().card);
    EXPECT_TRUE(page->ranted().items().get().isEmpty());
    ASSERT_TRUE(spinUntil([&] { return page->ranted().items().get().size() == 1; }, 30000));
    EXPECT_EQ(said.size(), 2);
}

TEST_F(NewsFollowControllerTest, AFailedPageWaitsForItsRetryAndTwoHundredEndsTheList) {
    for (int i = 0; i < 110; ++i)
        news.addArticle(QStringLiteral("70006"), QStringLiteral("4"), QStringLiteral("Liked %1").arg(i));
    for (auto& a : news.articles) a.likedBy.insert(QStringLiteral("1001"));
    auto page = make();
    page->select(1);
    NewsPagedList<NewsCard>& liked = page->liked();
    ASSERT_TRUE(spinUntil([&] { return liked.items().get().size() == 20; }, 30000));

    failNext.insert(QStringLiteral("/news/liked"));
    liked.loadMore();
    ASSERT_TRUE(spinUntil([&] { return liked.moreFailed().get(); }, 30000));
    const int asked = news.count(QStringLiteral("/news/liked"));
    liked.loadMore();  // scrolling to the end asks nothing until the retry
    for (int i = 0; i < 20; ++i) QCoreApplication::processEvents();
    EXPECT_EQ(news.count(QStringLiteral("/news/liked")), asked);
    liked.retryMore();
    ASSERT_TRUE(spinUntil([&] { return liked.items().get().size() == 40; }, 30000));

    while (!liked.noMore().get()) {
        const qsizetype before = liked.items().get().size();
        liked.loadMore();
        ASSERT_TRUE(spinUntil([&] { return liked.items().get().size() > before; }, 30000)) << before;
    }
    EXPECT_EQ(liked.items().get().size(), 200);
    const QStringList shown = ids(liked);
    EXPECT_EQ(QSet<QString>(shown.begin(), shown.end()).size(), 200);
}

TEST_F(NewsFollowControllerTest, AChangeElsewhereReloadsOnlyTheTabShown) {
    auto page = make();
    ASSERT_TRUE(spinUntil([&] { return page->follows().items().get().size() == 2; }, 30000));
    page->select(1);
    ASSERT_TRUE(spinUntil([&] { return page->liked().items().get().size() == 2; }, 30000));
    const int asked = news.count(QStringLiteral("/news/following"));

    // Following on another page while the likes are shown reloads nothing at once.
    notifyNewsChange(NewsChange{NewsChangeKind::follow, QStringLiteral("70004"), true}, QStringLiteral("1001"), cache,
                     service);
    for (int i = 0; i < 20; ++i) QCoreApplication::processEvents();
    EXPECT_EQ(news.count(QStringLiteral("/news/following")), asked);
    EXPECT_FALSE(page->follows().entered());

    // Coming back to the follows enters the list again and reloads it.
    peer::SealedReply failure;
    bool failed = false;
    news.answer(QStringLiteral("/news/follow"), QStringLiteral("1001"),
                Json{{"sn", "70004"}, {"official", false}, {"on", true}}, failure, failed);
    page->select(0);
    ASSERT_TRUE(spinUntil([&] { return page->follows().items().get().size() == 3; }, 30000));
    EXPECT_EQ(news.count(QStringLiteral("/news/following")), asked + 1);
}

}  // namespace news_follow_controller_test
}  // namespace zk::test
