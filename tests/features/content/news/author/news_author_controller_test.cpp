// The author page's controller over the news peer: which two authors are one
// page, who may be followed or tipped, the optimistic follow and its undo, the
// 200-article end, fresh articles held until the top, and when coming back
// asks the server again.
#include "features/content/news/news_author_controller.h"

#include "services/content/news/news_fixture.h"

namespace zk::test {
namespace news_author_controller_test {

NewsAuthor person(const QString& sn, bool official = false) {
    NewsAuthor a;
    a.sn = sn;
    a.official = official;
    return a;
}

TEST(NewsAuthorSame, OfficialAuthorsShareOnePageAndEmptySnsNever) {
    struct Case {
        NewsAuthor a, b;
        bool same;
    };
    const Case cases[] = {
        {person("", true), person("x", true), true},  // every official author is one page
        {person("7", true), person("7"), false},      // official and not never
        {person("7"), person("7", true), false},     {person("7"), person("7"), true},
        {person("7"), person("8"), false},           {person(""), person(""), false},  // no sn: not the same page
    };
    for (const Case& c : cases) {
        EXPECT_EQ(NewsAuthorController::same(c.a, c.b), c.same) << c.a.sn.toStdString() << "/" << c.b.sn.toStdString();
    }
    EXPECT_EQ(NewsAuthorController::argAuthor(std::any(QStringLiteral("7"))), NewsAuthor{});
    EXPECT_EQ(NewsAuthorController::argAuthor(std::any(person("7"))).sn, QStringLiteral("7"));
}

class NewsAuthorControllerTest : public NewsFixture {
protected:
    std::unique_ptr<NewsAuthorController> make(const NewsAuthor& a) {
        NewsAuthorDeps deps;
        deps.repository = repo.get();
        deps.cache = cache;
        deps.service = service;
        deps.isOn = [this](const QString& key) { return !off.contains(key); };
        deps.tip = [this](const QString& sn, const QString&) {
            tipped << sn;
            return true;
        };
        auto c = std::make_unique<NewsAuthorController>(std::move(deps), a);
        c->onInit();
        return c;
    }
    [[nodiscard]] bool loaded(NewsAuthorController& c) {
        return spinUntil([&] { return c.loaded().get() && !c.loading().get(); }, 30000);
    }
    int authorCalls() const { return news.count(QStringLiteral("/news/author")); }
    QSet<QString> off;
    QStringList tipped;
};

TEST_F(NewsAuthorControllerTest, WhoMayBeFollowedAndTipped) {
    struct Case {
        const char* name;
        NewsAuthor author;
        QSet<QString> off;
        bool follow, tip;
    };
    const Case cases[] = {
        {"a writer", person("70002"), {}, true, true},
        {"the official author", person("official", true), {}, true, false},
        {"oneself", person("1001"), {}, false, false},
        {"tips off", person("70002"), {QStringLiteral("tip")}, true, false},
        {"wallet off", person("70002"), {QStringLiteral("wallet")}, true, false},
        {"no sn", person(""), {}, false, false},
    };
    for (const Case& c : cases) {
        off = c.off;
        auto page = make(c.author);
        ASSERT_TRUE(loaded(*page)) << c.name;
        EXPECT_EQ(page->canFollow(), c.follow) << c.name;
        EXPECT_EQ(page->canTip(), c.tip) << c.name;
        page->tip();
        page->onClose();
    }
    EXPECT_EQ(tipped, QStringList({QStringLiteral("70002")}));
}

TEST_F(NewsAuthorControllerTest, FollowCountsAtOnceAndARefusalPutsItBack) {
    auto page = make(person("70003"));
    ASSERT_TRUE(loaded(*page));
    ASSERT_FALSE(page->following().get());
    const qint64 before = page->followers().get();

    failNext.insert(QStringLiteral("/news/follow"));
    page->toggleFollow();
    EXPECT_TRUE(page->following().get());  // at once, before the reply
    EXPECT_EQ(page->followers().get(), before + 1);
    page->toggleFollow();  // a second tap while the first runs does nothing
    ASSERT_TRUE(spinUntil([&] { return !page->following().get(); }, 30000));
    EXPECT_EQ(page->followers().get(), before);
    EXPECT_EQ(news.count(QStringLiteral("/news/follow")), 1);

    page->toggleFollow();
    // The change reaches the service, and a second page of the same author shows it from the cache.
    ASSERT_TRUE(spinUntil([&] { return service->lastChange().get().has_value(); }, 30000));
    EXPECT_TRUE(news.followsOf(QStringLiteral("1001")).contains(QStringLiteral("70003")));
    EXPECT_TRUE(page->following().get());
    EXPECT_EQ(page->followers().get(), before + 1);
    EXPECT_EQ(*service->lastChange().get(), (NewsChange{NewsChangeKind::follow, QStringLiteral("70003"), true}));
    const int asked = authorCalls();
    auto again = make(person("70003"));
    EXPECT_TRUE(again->following().get());
    EXPECT_EQ(authorCalls(), asked);
}

TEST_F(NewsAuthorControllerTest, UnfollowingNeverShowsANegativeCount) {
    const QString key = news.authors[1].key();  // followed from the start, by this account only
    auto page = make(person(key));
    ASSERT_TRUE(loaded(*page));
    ASSERT_TRUE(page->following().get());
    ASSERT_EQ(page->followers().get(), 1);
    page->toggleFollow();
    EXPECT_EQ(page->followers().get(), 0);
    ASSERT_TRUE(spinUntil([&] { return !news.followsOf(QStringLiteral("1001")).contains(key); }, 30000));
    EXPECT_EQ(page->followers().get(), 0);
}

TEST_F(NewsAuthorControllerTest, PagesStopAtTwoHundredEvenWithACursor) {
    for (int i = 0; i < 200; ++i)
        news.addArticle(QStringLiteral("70004"), QStringLiteral("3"), QStringLiteral("More %1").arg(i));
    auto page = make(person("70004"));
    ASSERT_TRUE(loaded(*page));
    while (!page->noMore().get()) {
        const qsizetype before = page->items().get().size();
        page->loadMore();
        page->loadMore();  // one page at a time
        ASSERT_TRUE(spinUntil([&] { return page->items().get().size() > before; }, 30000)) << before;
    }
    EXPECT_EQ(page->items().get().size(), 200);
    const int asked = authorCalls();
    page->loadMore();
    for (int i = 0; i < 20; ++i) QCoreApplication::processEvents();
    EXPECT_EQ(authorCalls(), asked);
}

TEST_F(NewsAuthorControllerTest, AFailedPageRetriesOnTheNextScroll) {
    for (int i = 0; i < 30; ++i)
        news.addArticle(QStringLiteral("70005"), QStringLiteral("3"), QStringLiteral("Note %1").arg(i));
    auto page = make(person("70005"));
    ASSERT_TRUE(loaded(*page));
    ASSERT_EQ(page->items().get().size(), 20);
    failNext.insert(QStringLiteral("/news/author"));
    page->loadMore();
    ASSERT_TRUE(spinUntil([&] { return page->moreFailed().get(); }, 30000));
    page->loadMore();  // unlike the follow lists, scrolling retries a failed page
    ASSERT_TRUE(spinUntil([&] { return page->items().get().size() > 20; }, 30000));
    EXPECT_FALSE(page->moreFailed().get());
}

TEST_F(NewsAuthorControllerTest, FreshArticlesWaitUntilTheTopAndComingBackAsksOnlyWhenDue) {
    const QString key = news.authors[3].key();
    auto page = make(person(key));
    ASSERT_TRUE(loaded(*page));
    const QString top = page->items().get().first().newsid;
    page->onClose();

    // Within 300 s the cached list shows without a request.
    int asked = authorCalls();
    page = make(person(key));
    EXPECT_EQ(page->items().get().first().newsid, top);
    EXPECT_EQ(authorCalls(), asked);

    // Later, scrolled down, a merging refresh holds the new article back.
    page->onScroll(400);
    page->onClose();
    clock.advance(301'000);
    const QString fresh = news.addArticle(key, QStringLiteral("3"), QStringLiteral("Fresh from the desk"));
    page = make(person(key));
    page->onScroll(400);
    ASSERT_TRUE(spinUntil([&] { return authorCalls() > asked; }, 30000));
    for (int i = 0; i < 20; ++i) QCoreApplication::processEvents();
    ASSERT_TRUE(spinUntil([&] { return !page->loading().get(); }, 30000));
    // The refresh landed; the list did not move under the reader.
    ASSERT_TRUE(spinUntil(
        [&] {
            auto snap = cache->peek<NewsAuthorSnap>(NewsResident::authorZone(), key);
            return snap && !snap->list.pending.isEmpty();
        },
        30000));
    EXPECT_EQ(page->items().get().first().newsid, top);
    page->onScroll(0);
    EXPECT_EQ(page->items().get().first().newsid, fresh);

    // An invalidated entry reloads when the page shows again.
    asked = authorCalls();
    page->onShown();
    EXPECT_EQ(authorCalls(), asked);
    cache->invalidate(NewsResident::authorZone(), key);
    page->onShown();
    ASSERT_TRUE(spinUntil([&] { return authorCalls() == asked + 1; }, 30000));
}

}  // namespace news_author_controller_test
}  // namespace zk::test
