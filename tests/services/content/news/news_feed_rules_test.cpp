#include "core/cache/resident_cache.h"
#include "core/kv_box.h"
#include "core/registry.h"
#include "services/content/news/news_feed_cache.h"
#include "services/content/news/news_resident.h"
#include "services/content/news/news_service.h"
#include "support/manual_time.h"

#include <QTemporaryDir>

#include <QTimeZone>

#include <gtest/gtest.h>

namespace zk {
namespace news_feed_rules_test {

const QDateTime kBase(QDate(2026, 1, 10), QTime(12, 0), Qt::UTC);

// Card n, published n hours before the base time (so higher n is older).
NewsCard card(int n, std::optional<int> hoursBack = std::nullopt) {
    NewsCard c;
    c.newsid = QString::number(n);
    c.title = QStringLiteral("t") + c.newsid;
    c.publishedat = kBase.addSecs(-3600LL * hoursBack.value_or(n));
    return c;
}

QList<NewsCard> cards(int from, int to) {
    QList<NewsCard> out;
    for (int i = from; i < to; ++i) out << card(i);
    return out;
}

QStringList ids(const QList<NewsCard>& list) {
    QStringList out;
    for (const NewsCard& c : list) out << c.newsid;
    return out;
}

TEST(NewsFeedPageRules, MergeHoldsFreshCardsBackAndMarksGoneInsideTheWindow) {
    const NewsFeedPage old = NewsFeedPage::first(cards(10, 40), QStringLiteral("c1"));
    // The same first page again: nothing waits, nothing is gone.
    const NewsFeedPage same = NewsFeedPage::mergeFresh(old, NewsFeedPage::first(cards(10, 30), QStringLiteral("x")));
    EXPECT_FALSE(same.hasPending());
    EXPECT_EQ(ids(same.items), ids(old.items));
    EXPECT_EQ(same.next, QStringLiteral("c1"));

    // Fresh: two new cards on top; card 12 deleted (inside the window, position 2); the fresh page
    // reaches card 29, so card 35 (position 25) is outside both the window and the first 20.
    QList<NewsCard> fresh{card(1), card(2)};
    for (const NewsCard& c : cards(10, 30)) {
        if (c.newsid != QLatin1String("12")) fresh << c;
    }
    NewsCard liked = card(11);
    liked.likes = 9;
    fresh[3] = liked;
    const NewsFeedPage merged = NewsFeedPage::mergeFresh(old, NewsFeedPage::first(fresh, QStringLiteral("y")));
    EXPECT_EQ(ids(merged.pending), (QStringList{"1", "2"}));
    EXPECT_EQ(merged.gone, (QSet<QString>{"12"}));
    EXPECT_EQ(merged.items.size(), old.items.size());  // nothing moves under the reader
    EXPECT_EQ(merged.items[1].likes, 9);               // a fresh copy replaces the cached one
    EXPECT_NE(merged.listId, old.listId);

    const NewsFeedPage applied = merged.withPendingApplied();
    EXPECT_EQ(ids(applied.items).mid(0, 4), (QStringList{"1", "2", "10", "11"}));
    EXPECT_FALSE(applied.hasPending());
    EXPECT_EQ(applied.items.size(), old.items.size() + 1);

    // A card older than every fresh one is never judged gone; nor is one at position 20 or later.
    const NewsFeedPage older = NewsFeedPage::mergeFresh(old, NewsFeedPage::first(cards(10, 20), {}));
    EXPECT_EQ(older.gone.size(), 0) << "cards 20..39 are older than the window";
    NewsFeedPage late = NewsFeedPage::first(cards(10, 40), {});
    late.items[25] = card(99, 15);  // position 25, inside the window's times
    const NewsFeedPage lateMerge = NewsFeedPage::mergeFresh(late, NewsFeedPage::first(cards(10, 30), {}));
    EXPECT_FALSE(lateMerge.gone.contains("99"));

    // Pending is capped at 160; an empty cached tab takes the fresh page as it is.
    const NewsFeedPage many = NewsFeedPage::mergeFresh(old, NewsFeedPage::first(cards(1000, 1170), {}));
    EXPECT_EQ(many.pending.size(), NewsFeedPage::kMaxPending);
    const NewsFeedPage blank = NewsFeedPage::first({}, {});
    const NewsFeedPage taken = NewsFeedPage::mergeFresh(blank, old);
    EXPECT_EQ(taken.listId, old.listId);
}

TEST(NewsFeedPageRules, AppendMarksAndTheCutAtTwoHundred) {
    // 190 cards in pages of 20 (the last one of 10).
    NewsFeedPage page = NewsFeedPage::first(cards(1000, 1020), QStringLiteral("c1"));
    for (int p = 1; p < 10; ++p) {
        const int n = p == 9 ? 10 : 20;
        page.appendPage(QStringLiteral("c%1").arg(p), cards(1000 + 20 * p, 1000 + 20 * p + n),
                        QStringLiteral("c%1").arg(p + 1));
    }
    ASSERT_EQ(page.items.size(), 190);
    ASSERT_EQ(page.marks.size(), 9);
    EXPECT_EQ(page.marks.last(), qMakePair(180, QStringLiteral("c9")));
    // A repeat of a shown or pending card is not added again.
    page.pending = cards(1, 31);
    page.appendPage(QStringLiteral("c10"), {card(1005), card(3)}, QStringLiteral("c11"));
    EXPECT_EQ(page.items.size(), 190);
    page.marks.removeLast();
    page.next = QStringLiteral("c10");

    const NewsFeedPage applied = page.withPendingApplied();
    // 220 cards are cut back at the last page starting at or before 200: old mark 160 now starts at 190.
    EXPECT_EQ(applied.items.size(), 190);
    EXPECT_EQ(applied.next, QStringLiteral("c8"));
    EXPECT_EQ(applied.marks.size(), 7);
    EXPECT_EQ(applied.marks.last(), qMakePair(170, QStringLiteral("c7")));
    EXPECT_EQ(applied.items.first().newsid, QStringLiteral("1"));

    // Gone cards before a mark pull it up.
    NewsFeedPage small = NewsFeedPage::first(cards(100, 120), QStringLiteral("a"));
    small.appendPage(QStringLiteral("a"), cards(120, 140), QStringLiteral("b"));
    small.gone = {QStringLiteral("101"), QStringLiteral("130")};
    small.pending = {card(1)};
    EXPECT_EQ(small.withPendingApplied().marks.first().first, 20);  // 20 + 1 pending - 1 gone before it

    // Removing the first card of an appended page leaves its mark; an earlier one moves it up.
    NewsFeedPage removal = NewsFeedPage::first(cards(100, 120), QStringLiteral("a"));
    removal.appendPage(QStringLiteral("a"), cards(120, 140), QStringLiteral("b"));
    EXPECT_TRUE(removal.each(QStringLiteral("120"), [](const NewsCard&) { return std::optional<NewsCard>(); }));
    EXPECT_EQ(removal.marks.first().first, 20);
    EXPECT_TRUE(removal.each(QStringLiteral("105"), [](const NewsCard&) { return std::optional<NewsCard>(); }));
    EXPECT_EQ(removal.marks.first().first, 19);
    EXPECT_FALSE(removal.each(QStringLiteral("nope"), [](const NewsCard& c) { return std::optional<NewsCard>(c); }));
}

TEST(NewsListSnapRules, MergeCapsPendingAndForgivesReturningIds) {
    using Snap = NewsListSnap<NewsCard>;
    const auto idOf = &NewsResident::cardId;
    const Snap old = Snap::of(cards(100, 130), QStringLiteral("n"));
    // Fresh is not done: without times nothing is gone; 45 new items leave 40 pending.
    QList<NewsCard> fresh = cards(1, 46);
    fresh << cards(101, 121);
    const Snap merged = Snap::mergeFresh(old, Snap::of(fresh, QStringLiteral("m")), idOf);
    EXPECT_EQ(merged.pending.size(), Snap::kMaxPending);
    EXPECT_TRUE(merged.pendingGone.isEmpty());
    EXPECT_EQ(merged.next, QStringLiteral("n"));
    EXPECT_FALSE(merged.done);
    // A done fresh page is the whole list: every missing item is gone, at any position.
    const Snap whole = Snap::mergeFresh(old, Snap::of(cards(101, 129)), idOf);
    EXPECT_EQ(whole.pendingGone, (QSet<QString>{"100", "129"}));
    // An id that came back is no longer gone.
    const Snap back = Snap::mergeFresh(whole, Snap::of(cards(100, 128), QStringLiteral("m")), idOf);
    EXPECT_EQ(back.pendingGone, (QSet<QString>{"129"}));
    // With times (author lists) an item inside the fresh window among the first 20 is gone.
    const Snap timed =
        Snap::mergeFresh(old, Snap::of(cards(101, 110), QStringLiteral("m")), idOf, &NewsResident::cardTime);
    EXPECT_TRUE(timed.pendingGone.isEmpty()) << "card 100 is newer than the window";
    QList<NewsCard> gap = cards(100, 110);
    gap.removeAt(4);
    const Snap gapped = Snap::mergeFresh(old, Snap::of(gap, QStringLiteral("m")), idOf, &NewsResident::cardTime);
    EXPECT_EQ(gapped.pendingGone, (QSet<QString>{"104"}));
    EXPECT_EQ(ids(gapped.withPendingApplied(idOf).items).size(), 29);
    // An empty cached list takes the fresh one as it came.
    const Snap empty = Snap::mergeFresh(Snap::of({}), Snap::of(fresh, QStringLiteral("m")), idOf);
    EXPECT_EQ(empty.items.size(), fresh.size());
    EXPECT_FALSE(empty.hasPending());
    // appendPage skips an id already pending.
    Snap withPending = merged;
    withPending.appendPage({card(1), card(200)}, idOf, QString());
    EXPECT_EQ(withPending.items.last().newsid, QStringLiteral("200"));
    EXPECT_TRUE(withPending.done);
    EXPECT_EQ(withPending.items.size(), old.items.size() + 1);
}

class NewsChangeTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        KvBox::setDirectory(dir.path());
        cache = Registry::instance().put(std::make_unique<ResidentCache>(&clock), {}, true);
        service = Registry::instance().put(
            std::make_unique<NewsService>(nullptr, &KvBox::defaultBox(), [this] { return account; }), {}, true);
        cache->put(NewsFeedCache::zone(), QStringLiteral("hot:"), NewsFeedPage::first({card(1), card(2)}, {}));
        cache->put(NewsFeedCache::zone(), NewsFeedCache::kFollowingKey, NewsFeedPage::first({card(1)}, {}));
        NewsAuthorSnap author;
        author.author.sn = QStringLiteral("77");
        author.followers = 0;
        author.list = NewsListSnap<NewsCard>::of({card(1)});
        cache->put(NewsResident::authorZone(), QStringLiteral("77"), author);
        cache->put(NewsResident::followZone(), NewsResident::kLike, NewsListSnap<NewsCard>::of({card(1), card(2)}));
    }
    void TearDown() override {
        Registry::instance().clear();
        KvBox::closeAll();
    }
    qint64 likesIn(const QString& key, const QString& newsid) {
        const std::optional<NewsFeedPage> p = cache->peek<NewsFeedPage>(NewsFeedCache::zone(), key);
        for (const NewsCard& c : p->items) {
            if (c.newsid == newsid) return c.likes;
        }
        return -1;
    }

    QTemporaryDir dir;
    test::ManualClock clock;
    QString account = QStringLiteral("A");
    ResidentCache* cache = nullptr;
    NewsService* service = nullptr;
};

TEST_F(NewsChangeTest, ChangesApplyOnlyForTheAccountSignedInNow) {
    // A reply that arrives after an account switch changes nothing.
    notifyNewsChange({NewsChangeKind::like, QStringLiteral("1"), true}, QStringLiteral("B"), cache, service);
    EXPECT_EQ(likesIn(QStringLiteral("hot:"), QStringLiteral("1")), 0);
    EXPECT_FALSE(service->lastChange().get());

    notifyNewsChange({NewsChangeKind::like, QStringLiteral("1"), true}, QStringLiteral("A"), cache, service);
    EXPECT_EQ(likesIn(QStringLiteral("hot:"), QStringLiteral("1")), 1);
    EXPECT_EQ(likesIn(NewsFeedCache::kFollowingKey, QStringLiteral("1")), 1);
    EXPECT_EQ(cache->peek<NewsAuthorSnap>(NewsResident::authorZone(), QStringLiteral("77"))->list.items[0].likes, 1);
    EXPECT_TRUE(cache->read<NewsListSnap<NewsCard>>(NewsResident::followZone(), NewsResident::kLike).stale);
    ASSERT_TRUE(service->lastChange().get());
    EXPECT_EQ(service->lastChange().get()->id, QStringLiteral("1"));
    // An unlike returns to the start and never goes below 0; the unliked card leaves the likes list.
    notifyNewsChange({NewsChangeKind::like, QStringLiteral("2"), false}, QStringLiteral("A"), cache, service);
    EXPECT_EQ(likesIn(QStringLiteral("hot:"), QStringLiteral("2")), 0);
    EXPECT_EQ(ids(cache->peek<NewsListSnap<NewsCard>>(NewsResident::followZone(), NewsResident::kLike)->items),
              (QStringList{"1"}));
    notifyNewsChange({NewsChangeKind::like, QStringLiteral("1"), false}, QStringLiteral("A"), cache, service);
    EXPECT_EQ(likesIn(QStringLiteral("hot:"), QStringLiteral("1")), 0);

    // A follow invalidates only the followed authors' tab and moves the author's count once.
    notifyNewsChange({NewsChangeKind::follow, QStringLiteral("77"), true}, QStringLiteral("A"), cache, service);
    notifyNewsChange({NewsChangeKind::follow, QStringLiteral("77"), true}, QStringLiteral("A"), cache, service);
    EXPECT_TRUE(cache->read<NewsFeedPage>(NewsFeedCache::zone(), NewsFeedCache::kFollowingKey).stale);
    EXPECT_FALSE(cache->read<NewsFeedPage>(NewsFeedCache::zone(), QStringLiteral("hot:")).stale);
    const std::optional<NewsAuthorSnap> author = cache->peek<NewsAuthorSnap>(NewsResident::authorZone(), "77");
    EXPECT_TRUE(author->following);
    EXPECT_EQ(author->followers, 1);

    // A replaced card reaches every tab and the lists; a removed one leaves them.
    NewsCard fresh = card(2);
    fresh.title = QStringLiteral("edited");
    NewsFeedSync::syncToFeed(*cache, fresh);
    EXPECT_EQ(cache->peek<NewsFeedPage>(NewsFeedCache::zone(), QStringLiteral("hot:"))->items[1].title, "edited");
    NewsFeedCache::removeCard(*cache, QStringLiteral("1"));
    NewsResident::removeCard(*cache, QStringLiteral("1"));
    EXPECT_EQ(ids(cache->peek<NewsFeedPage>(NewsFeedCache::zone(), QStringLiteral("hot:"))->items), (QStringList{"2"}));
    EXPECT_TRUE(cache->peek<NewsAuthorSnap>(NewsResident::authorZone(), "77")->list.items.isEmpty());
}

TEST_F(NewsChangeTest, ReadMarksPerAccountNeverUnderAnEmptySn) {
    const QString keyA = NewsService::kReadPrefix + QStringLiteral("A");
    service->markRead(QStringLiteral("n1"));
    EXPECT_EQ(service->readRev().get(), 1);
    service->markRead(QStringLiteral("n1"));  // already marked: nothing written
    EXPECT_EQ(service->readRev().get(), 1);
    for (int i = 2; i <= 501; ++i) service->markRead(QStringLiteral("n%1").arg(i));
    EXPECT_FALSE(service->isRead(QStringLiteral("n1")));  // the 501st id drops the oldest
    EXPECT_TRUE(service->isRead(QStringLiteral("n501")));
    EXPECT_EQ(KvBox::defaultBox().get(keyA)->size(), 500u);

    account = QStringLiteral("B");
    EXPECT_FALSE(service->isRead(QStringLiteral("n501")));
    account.clear();
    service->markRead(QStringLiteral("guest"));
    EXPECT_FALSE(KvBox::defaultBox().contains(NewsService::kReadPrefix));
    account = QStringLiteral("A");
    EXPECT_TRUE(service->isRead(QStringLiteral("n501")));
}

}  // namespace news_feed_rules_test
}  // namespace zk
