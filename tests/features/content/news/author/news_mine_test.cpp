// My articles: the cached part never passes 200 while the open page pages on
// into its overflow, a repeated page adds only what is new, the end comes from
// a short page, and the page over the peer shows every review state and the
// score card's defaults before the first reply.
#include "features/content/news/news_mine_controller.h"

#include "services/content/news/news_fixture.h"

namespace zk::test {
namespace news_mine_test {

NewsMineItem item(int n) {
    NewsMineItem i;
    i.card.newsid = QString::number(n);
    i.card.state = 1 + n % 4;
    i.createtime = QDateTime::fromMSecsSinceEpoch(qint64(1'000'000'000) - n * 1000);
    return i;
}

QList<NewsMineItem> items(int from, int count) {
    QList<NewsMineItem> out;
    for (int n = from; n < from + count; ++n) out << item(n);
    return out;
}

TEST(NewsMineSnapRules, PagingPastTwoHundredFillsTheOverflowAndLeavingDropsIt) {
    NewsMineSnap s;
    s.list = NewsListSnap<NewsMineItem>::of(items(0, 20), {}, false);
    for (int page = 1; page < 12; ++page) s.append(items(page * 20, 20), false);
    EXPECT_EQ(s.list.items.size(), 200);
    EXPECT_EQ(s.overflow.size(), 40);
    EXPECT_EQ(s.all().size(), 240);
    EXPECT_TRUE(s.canMore());
    s.append(items(240, 5), true);  // a short page ends the list through the overflow
    EXPECT_FALSE(s.canMore());
    EXPECT_FALSE(s.list.done);

    s.dropOverflow();  // the page closed: the cached part goes on from its 200th article
    EXPECT_EQ(s.all().size(), 200);
    EXPECT_TRUE(s.canMore());
    EXPECT_EQ(s.all().last().card.newsid, QStringLiteral("199"));
}

TEST(NewsMineSnapRules, ARepeatedPageAddsOnlyWhatIsNew) {
    struct Case {
        const char* name;
        QList<NewsMineItem> page;
        bool done;
        int size;
        bool more;
    };
    const Case cases[] = {
        {"all known, short", items(10, 10), true, 20, false},
        {"all known, full", items(0, 20), false, 20, true},
        {"half new", items(10, 20), false, 30, true},
    };
    for (const Case& c : cases) {
        NewsMineSnap s;
        s.list = NewsListSnap<NewsMineItem>::of(items(0, 20), {}, false);
        s.append(c.page, c.done);
        EXPECT_EQ(s.all().size(), c.size) << c.name;
        EXPECT_EQ(s.canMore(), c.more) << c.name;
    }
}

TEST(NewsMineSnapRules, FreshArticlesGoOnTopAndTheCachedPartStaysAtTwoHundred) {
    NewsMineSnap old;
    old.list = NewsListSnap<NewsMineItem>::of(items(0, 200), {}, false);
    NewsMineSnap fresh;
    fresh.stats.score = 88;
    QList<NewsMineItem> first{item(-1)};
    first += items(0, 19);
    fresh.list = NewsListSnap<NewsMineItem>::of(first, {}, false);
    NewsMineSnap merged = NewsMineSnap::merge(old, fresh);
    EXPECT_EQ(merged.stats.score, 88);
    EXPECT_EQ(merged.list.items.first().card.newsid, QStringLiteral("0"));  // held back
    ASSERT_EQ(merged.list.pending.size(), 1);
    merged.applyPending();
    EXPECT_EQ(merged.list.items.first().card.newsid, QStringLiteral("-1"));
    EXPECT_EQ(merged.list.items.size(), 200);
    EXPECT_TRUE(merged.canMore());
}

class NewsMineControllerTest : public NewsFixture {
protected:
    std::unique_ptr<NewsMineController> make() {
        auto c = std::make_unique<NewsMineController>(NewsMineDeps{repo.get(), cache});
        c->onInit();
        return c;
    }
};

TEST_F(NewsMineControllerTest, ShowsEveryStateFiltersAndPagesByCreationTime) {
    auto page = make();
    EXPECT_EQ(page->stats().get().score, 60);  // before the first reply
    EXPECT_EQ(page->stats().get().submitted, 0);
    ASSERT_TRUE(spinUntil([&] { return !page->items().get().isEmpty(); }, 30000));
    QSet<qint64> states;
    for (const NewsMineItem& i : page->items().get()) states.insert(i.card.state);
    EXPECT_EQ(states, (QSet<qint64>{1, 2, 3, 4}));
    EXPECT_TRUE(page->noMore().get());  // fewer than 20
    for (const NewsMineItem& i : page->items().get()) {
        if (i.card.state == 3) EXPECT_FALSE(i.rejectreason.isEmpty());
    }

    page->setFilter(3);
    ASSERT_EQ(page->visible().size(), 1);
    EXPECT_EQ(page->visible().first().card.state, 3);
    page->setFilter(0);
    EXPECT_EQ(page->visible().size(), 4);

    // Thirty more: the next page is asked for with the time of the last one held.
    for (int i = 0; i < 30; ++i) {
        clock.advance(1000);
        peer::NewsPeer::Article a;
        a.newsid = QStringLiteral("m%1").arg(i, 2, 10, QLatin1Char('0'));
        a.owner = QStringLiteral("1001");
        a.authorKey = QStringLiteral("1001");
        a.title = QStringLiteral("Draft %1").arg(i);
        a.createMs = clock.nowMs();
        a.state = 1;
        news.articles << a;
    }
    page->load();
    ASSERT_TRUE(spinUntil([&] { return page->items().get().size() == 20; }, 30000));
    EXPECT_FALSE(page->noMore().get());
    page->loadMore();
    ASSERT_TRUE(spinUntil([&] { return page->items().get().size() == 34; }, 30000));
    EXPECT_TRUE(page->noMore().get());
    const QList<NewsMineItem> all = page->items().get();
    QSet<QString> unique;
    for (const NewsMineItem& i : all) unique.insert(i.card.newsid);
    EXPECT_EQ(unique.size(), 34);

    // An article deleted on its page leaves the open list through the cache.
    NewsResident::removeCard(*cache, all.first().card.newsid);
    EXPECT_EQ(page->items().get().size(), 33);
}

}  // namespace news_mine_test
}  // namespace zk::test
